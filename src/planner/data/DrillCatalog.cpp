/*
 * Filters and orders a library of drills and holds the logic of the palette's search.
 * DrillCatalog::apply() walks the positions that a DrillCatalogIndex gives for the chosen sort and
 * keeps the drills that pass every active filter, so the result needs no sorting. The index
 * prepares search texts and fit ranks once and remembers orders and counts between calls. For the
 * palette, LibrarySearchState builds the query, narrows the sections that come back, flattens them
 * into options and moves the highlight through these by index.
 */
#include "planner/data/DrillCatalog.h"

#include "base/NameOrder.h"

#include <QHash>
#include <algorithm>
#include <numeric>

using PlannerContracts::DrillCategory;
using PlannerContracts::LibraryDrill;
using PlannerContracts::LibrarySearch;

namespace {

// Lower-cased (locale-free) and composed, so canonically equivalent forms compare equal.
QString searchable(const QString& text) { return text.toLower().normalized(QString::NormalizationForm_C); }

// Folded by the same function as the texts it is looked up in, or matches would be missed. Blank
// input gives an empty needle, which apply() takes as no filter and matchingCategories() as no
// match.
QString needleOf(const QString& text) { return searchable(text.trimmed()); }

// Plain text order of canonically composed texts, by Unicode scalar value.
bool plainLess(const QString& a, const QString& b) {
    // Whole code points are compared because UTF-16 order differs beyond the basic plane: U+1F600
    // starts with the unit D83D and would sort before U+FF21.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

// --- Sources --------------------------------------------------------------------------------

namespace librarysource {

// fromRawValue() and counts() go through this list, so a new source has to be added here as well
// as in the switches.
const QList<LibrarySource>& allCases() {
    static const QList<LibrarySource> cases{LibrarySource::all, LibrarySource::mine, LibrarySource::team,
                                            LibrarySource::club};
    return cases;
}

QString rawValue(LibrarySource source) {
    switch (source) {
    case LibrarySource::all:
        return QStringLiteral("all");
    case LibrarySource::mine:
        return QStringLiteral("mine");
    case LibrarySource::team:
        return QStringLiteral("team");
    case LibrarySource::club:
        return QStringLiteral("club");
    }
    return {};
}

// Exact match, including case: "Mine" gives none.
std::optional<LibrarySource> fromRawValue(const QString& text) {
    for (const LibrarySource source : allCases())
        if (rawValue(source) == text)
            return source;
    return std::nullopt;
}

// The case for all gives an empty list, not the text "all".
QList<QString> querySources(LibrarySource source) {
    if (source == LibrarySource::all)
        return {};
    return {rawValue(source)};
}

// The narrower cases test different fields, so they can overlap: a drill with source "mine" and
// scope "TEAM" belongs to both mine and team.
bool includes(LibrarySource source, const LibraryDrill& drill) {
    switch (source) {
    case LibrarySource::all:
        return true;
    case LibrarySource::mine:
        return drill.source == u"mine";
    case LibrarySource::team:
        return drill.scope == u"TEAM";
    case LibrarySource::club:
        return drill.scope == u"ORGANIZATION";
    }
    return false;
}

// Every source gets an entry, with 0 where nothing matches. Because of the overlap the narrower
// counts need not add up to the one for all.
QMap<LibrarySource, int> counts(const QList<LibraryDrill>& drills) {
    QMap<LibrarySource, int> result;
    for (const LibrarySource source : allCases())
        result.insert(source, int(std::count_if(drills.begin(), drills.end(),
                                                [source](const LibraryDrill& d) { return includes(source, d); })));
    return result;
}

} // namespace librarysource

// --- Category groups ----------------------------------------------------------------------

namespace drillcategorygroup {

const QList<DrillCategoryGroup>& allCases() {
    static const QList<DrillCategoryGroup> cases{DrillCategoryGroup::skill,       DrillCategoryGroup::format,
                                                 DrillCategoryGroup::groupSize,   DrillCategoryGroup::sessionPart,
                                                 DrillCategoryGroup::needs,       DrillCategoryGroup::level,
                                                 DrillCategoryGroup::custom};
    return cases;
}

// These codes are what categories() compares with a category's group, so they must match the data
// exactly.
QString rawValue(DrillCategoryGroup group) {
    switch (group) {
    case DrillCategoryGroup::skill:
        return QStringLiteral("SKILL");
    case DrillCategoryGroup::format:
        return QStringLiteral("FORMAT");
    case DrillCategoryGroup::groupSize:
        return QStringLiteral("GROUP_SIZE");
    case DrillCategoryGroup::sessionPart:
        return QStringLiteral("SESSION_PART");
    case DrillCategoryGroup::needs:
        return QStringLiteral("NEEDS");
    case DrillCategoryGroup::level:
        return QStringLiteral("LEVEL");
    case DrillCategoryGroup::custom:
        return QStringLiteral("CUSTOM");
    }
    return {};
}

std::optional<DrillCategoryGroup> fromRawValue(const QString& text) {
    for (const DrillCategoryGroup group : allCases())
        if (rawValue(group) == text)
            return group;
    return std::nullopt;
}

// Display text only; fromRawValue() knows "CUSTOM" but not "Yours".
QString title(DrillCategoryGroup group) {
    switch (group) {
    case DrillCategoryGroup::skill:
        return QStringLiteral("Skill");
    case DrillCategoryGroup::format:
        return QStringLiteral("Format");
    case DrillCategoryGroup::groupSize:
        return QStringLiteral("Size");
    case DrillCategoryGroup::sessionPart:
        return QStringLiteral("Part");
    case DrillCategoryGroup::needs:
        return QStringLiteral("Needs");
    case DrillCategoryGroup::level:
        return QStringLiteral("Level");
    case DrillCategoryGroup::custom:
        return QStringLiteral("Yours");
    }
    return {};
}

// Returns a sorted copy and leaves the given list as it is. A category whose group equals none of
// the codes turns up in no group.
QList<DrillCategory> categories(DrillCategoryGroup group, const QList<DrillCategory>& all) {
    const QString code = rawValue(group);
    QList<DrillCategory> result;
    for (const DrillCategory& category : all)
        if (category.group == code)
            result.append(category);
    sortCategories(result);
    return result;
}

} // namespace drillcategorygroup

void sortCategories(QList<DrillCategory>& categories) {
    // Labels decide only between equal sort orders: (2, A), (1, B), (1, A) becomes (1, A), (1, B),
    // (2, A). Full ties keep their incoming order.
    std::stable_sort(categories.begin(), categories.end(), [](const DrillCategory& a, const DrillCategory& b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return plainLess(a.label, b.label);
    });
}

// --- The catalogue ------------------------------------------------------------------------

QString DrillCatalog::rawValue(Sort sort) {
    switch (sort) {
    case Sort::fit:
        return QStringLiteral("fit");
    case Sort::used:
        return QStringLiteral("used");
    case Sort::recent:
        return QStringLiteral("recent");
    case Sort::name:
        return QStringLiteral("name");
    }
    return {};
}

int DrillCatalog::fitRank(const std::optional<PlannerContracts::DrillFit>& fit) {
    static const QHash<QString, int> ranks{{QStringLiteral("ok"), 0}, {QStringLiteral("short"), 1},
                                           {QStringLiteral("size"), 2}};
    // A drill without fit data ranks with the fitting ones, and an unknown status goes last with
    // 3. The fitsOnly filter is stricter and drops a drill that has no fit.
    if (!fit)
        return 0;
    return ranks.value(fit->status, 3);
}

QList<LibraryDrill> DrillCatalog::apply(const QList<LibraryDrill>& drills,
                                        const QList<DrillCategory>& categories) const {
    // Builds an index for this one call. To filter the same drills repeatedly, keep an index and
    // use the other overload, which reuses its orders and search texts.
    return apply(DrillCatalogIndex(drills), categories);
}

QList<LibraryDrill> DrillCatalog::apply(const DrillCatalogIndex& index, const QList<DrillCategory>& categories) const {
    QHash<QString, QString> groupOf;
    // The first entry wins if an id occurs twice.
    for (const DrillCategory& category : categories)
        if (!groupOf.contains(category.id))
            groupOf.insert(category.id, category.group);
    QHash<QString, QSet<QString>> chosen; // group code → chosen ids
    for (const QString& id : categoryIDs) {
        const auto found = groupOf.constFind(id);
        // Ids missing from the given categories are skipped, so a choice made up only of such ids
        // filters nothing.
        if (found != groupOf.constEnd())
            chosen[*found].insert(id);
    }
    const QString needle = needleOf(query);

    // Cheap tests come first. Within a group one chosen category is enough, but each group with a
    // choice must be met: with s1 and s2 chosen under SKILL and l1 under LEVEL, a drill with s2
    // and l1 passes and one with s1 and s2 does not.
    const auto passes = [&](qsizetype position) {
        const LibraryDrill& drill = index.drills()[position];
        if (!librarysource::includes(source, drill))
            return false;
        if (fitsOnly && (!drill.fit || drill.fit->status != u"ok"))
            return false;
        if (!needle.isEmpty() && !index.searchable(position).contains(needle))
            return false;
        for (auto group = chosen.constBegin(); group != chosen.constEnd(); ++group) {
            // Without category data no choice can be met; this is reached only when something is
            // chosen.
            if (!drill.categories)
                return false;
            const bool any = std::any_of(drill.categories->begin(), drill.categories->end(),
                                         [&](const DrillCategory& c) { return group->contains(c.id); });
            if (!any)
                return false;
        }
        return true;
    };

    QList<LibraryDrill> kept;
    kept.reserve(index.drills().size());
    // The order covers all drills, so filtering after it leaves the result sorted.
    for (const qsizetype position : index.order(sort))
        if (passes(position))
            kept.append(index.drills()[position]);
    return kept;
}

// Fills two lists parallel to m_drills: entry i of each belongs to drill i, and all lookups go by
// that position.
DrillCatalogIndex::DrillCatalogIndex(QList<LibraryDrill> drills) : m_drills(std::move(drills)) {
    m_searchable.reserve(m_drills.size());
    m_fitRanks.reserve(m_drills.size());
    for (const LibraryDrill& drill : std::as_const(m_drills)) {
        QStringList parts{drill.name, drill.objective.value_or(QString())};
        if (drill.categories)
            for (const DrillCategory& category : *drill.categories)
                parts.append(category.label);
        // The line feed keeps neighbouring fields apart, so name "Pass" and objective "Age" do not
        // match "passage". The leading colons pick the free function, which the member of the same
        // name would hide.
        m_searchable.append(::searchable(parts.join(QLatin1Char('\n'))));
        m_fitRanks.append(DrillCatalog::fitRank(drill.fit));
    }
}

const QMap<LibrarySource, int>& DrillCatalogIndex::sourceCounts() const {
    // Counted on the first request and then kept. This writes inside a const method, so threads
    // sharing an index must not make that call at the same time.
    if (!m_sourceCounts)
        m_sourceCounts = librarysource::counts(m_drills);
    return *m_sourceCounts;
}

// Returns positions into m_drills, not drills. Each sort has its own cache slot, filled on first
// use and refilled when the default locale has changed, because name order depends on it. Like
// sourceCounts(), it writes to the object although it is const.
const QList<qsizetype>& DrillCatalogIndex::order(DrillCatalog::Sort sort) const {
    std::optional<Order>& kept = m_orders[std::size_t(sort)];
    const QLocale locale;
    if (kept && kept->locale == locale)
        return kept->positions;
    QList<qsizetype> positions(m_drills.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    // Names in the user's locale, ignoring case; digits as characters.
    QCollator collator = nameCollator(locale);
    // With this off, "Drill 10" comes before "Drill 2".
    collator.setNumericMode(false);
    const auto byName = [&](qsizetype a, qsizetype b) {
        return collator.compare(m_drills[a].name, m_drills[b].name) < 0;
    };
    // A missing run count is treated as 0.
    const auto runs = [&](qsizetype d) { return m_drills[d].runCount.value_or(0); };
    switch (sort) {
    case DrillCatalog::Sort::fit:
        // Fit rank first, then more runs, then name: a drill that fits but was never run precedes
        // a short one with 9 runs.
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            if (m_fitRanks[a] != m_fitRanks[b])
                return m_fitRanks[a] < m_fitRanks[b];
            if (runs(a) != runs(b))
                return runs(a) > runs(b);
            return byName(a, b);
        });
        break;
    case DrillCatalog::Sort::used:
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            if (runs(a) != runs(b))
                return runs(a) > runs(b);
            return byName(a, b);
        });
        break;
    case DrillCatalog::Sort::recent:
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            const std::optional<QDateTime>& left = m_drills[a].lastRunAt;
            const std::optional<QDateTime>& right = m_drills[b].lastRunAt;
            if (left != right) {
                // Exactly one date is missing here; the drill that has been run goes first, so
                // those never run end up last, by name.
                if (!left || !right)
                    return left.has_value();
                if (*left != *right)
                    return *left > *right;
            }
            return byName(a, b);
        });
        break;
    case DrillCatalog::Sort::name:
        std::stable_sort(positions.begin(), positions.end(), byName);
        break;
    }
    // Stored before returning, because the caller receives a reference into the cache and not to
    // the local list.
    kept = Order{locale, std::move(positions)};
    return kept->positions;
}

// --- The palette's search -----------------------------------------------------------------

QString LibrarySearchState::Option::id() const {
    // The section is part of the id, since one drill may be listed in several sections and each
    // row needs its own: drill 12 under "fits" becomes "drill-fits-12". The prefixes keep drills
    // and categories apart.
    if (const auto* drill = std::get_if<DrillOption>(&value))
        return QStringLiteral("drill-") + drill->section + QLatin1Char('-') + drill->drillID;
    return QStringLiteral("category-") + std::get<CategoryOption>(value).categoryID;
}

// The text is trimmed but keeps its case. The fitsOnly and fitsTime switches are not passed on;
// filter() applies them to the sections afterwards.
PlannerContracts::LibraryQuery LibrarySearchState::libraryQuery() const {
    PlannerContracts::LibraryQuery query;
    query.text = text.trimmed();
    for (const DrillCategory& token : tokens)
        query.categoryIDs.append(token.id);
    query.sources = librarysource::querySources(scope);
    return query;
}

QList<LibrarySearch::Section> LibrarySearchState::filter(const std::optional<LibrarySearch>& search,
                                                         std::optional<qint64> minutesLeft) const {
    QList<LibrarySearch::Section> result;
    if (!search)
        return result;
    for (const LibrarySearch::Section& section : search->sections) {
        LibrarySearch::Section kept{section.kind, {}};
        for (const LibraryDrill& drill : section.drills) {
            // With fitsOnly set, every section except "fits" loses its drills and is then left out
            // as empty.
            if (fitsOnly && section.kind != u"fits")
                continue;
            // With 15 minutes left a 15-minute drill stays and a 16-minute one goes. An unknown
            // duration counts as 0 and stays, and without minutesLeft there is no limit.
            if (fitsTime && minutesLeft && drill.defaultDurationMin.value_or(0) > *minutesLeft)
                continue;
            kept.drills.append(drill);
        }
        if (!kept.drills.isEmpty())
            result.append(kept);
    }
    return result;
}

QList<DrillCategory> LibrarySearchState::matchingCategories(const QList<DrillCategory>& all) const {
    QList<DrillCategory> result;
    const QString needle = needleOf(text);
    if (needle.isEmpty())
        return result;
    for (const DrillCategory& category : all) {
        const bool chosen = std::any_of(tokens.begin(), tokens.end(),
                                        [&](const DrillCategory& token) { return token.id == category.id; });
        // A category that is already a token is not offered again.
        if (chosen || !searchable(category.label).contains(needle))
            continue;
        result.append(category);
        // Ends the search at six suggestions, the first ones in the order of the given list.
        if (result.size() == 6)
            break;
    }
    return result;
}

// Drills come first, section by section, and categories after them. A drill found in two sections
// gives two options.
QList<LibrarySearchState::Option> LibrarySearchState::options(const QList<LibrarySearch::Section>& sections,
                                                              const QList<DrillCategory>& categories) {
    QList<Option> result;
    for (const LibrarySearch::Section& section : sections)
        for (const LibraryDrill& drill : section.drills)
            result.append(Option::drill(drill.id, section.kind));
    for (const DrillCategory& category : categories)
        result.append(Option::category(category.id));
    return result;
}

void LibrarySearchState::moveActive(int delta, int count) {
    if (count <= 0) {
        activeIndex = 0;
        return;
    }
    // The list may have shrunk since the last move, so the old index is brought into range before
    // stepping.
    const int current = std::clamp(activeIndex, 0, count - 1);
    // Wraps at both ends; the added count is needed because % keeps a negative sign in C++. With 5
    // options, 4 plus 1 gives 0, and 0 minus 1 gives -1, then 4.
    activeIndex = ((current + delta) % count + count) % count;
}

bool LibrarySearchState::removeLastToken() {
    // A token goes only when the text is completely empty; even a single space blocks it. The
    // result tells the caller whether one was removed.
    if (!text.isEmpty() || tokens.isEmpty())
        return false;
    tokens.removeLast();
    activeIndex = 0;
    return true;
}

std::optional<int> LibrarySearchState::highlighted(int count) const {
    if (count <= 0)
        return std::nullopt;
    // Clamps for the answer only and leaves activeIndex unchanged: index 7 with 3 options gives 2.
    return std::clamp(activeIndex, 0, count - 1);
}
