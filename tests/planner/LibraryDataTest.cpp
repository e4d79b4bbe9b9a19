// What the planner shows of its wire values, the drill catalogue and the palette's
// search, and casting the going players onto a drill.
#include "planner/data/DrillCatalog.h"
#include "planner/data/DrillPlacement.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace PlannerContracts;

namespace {

// The optional arguments keep absent apart from empty: std::nullopt means the player gave no name,
// while "" is a name that is there but blank. The fourth Participant field stays unset for
// everyone built here.
Participant person(const QString& id, std::optional<QString> name, std::optional<QString> position = std::nullopt,
                   std::optional<QList<QString>> secondary = std::nullopt) {
    return Participant{id, std::move(name), std::move(position), std::nullopt, std::move(secondary)};
}

// The id doubles as the third field, between group and label, so two categories with the same id
// also agree there. A default order of 0 leaves sorting to the label and then to the position in
// the list.
DrillCategory category(const QString& id, const QString& group, const QString& label, qint64 order = 0) {
    return DrillCategory{id, group, id, label, std::nullopt, order};
}

// Source, fit, run count, last run and duration keep their defaults, so a test sets just the
// fields it is about. With no source, the TEAM scope set here makes the drill count as a team
// drill.
LibraryDrill drill(const QString& id, const QString& name) {
    LibraryDrill d;
    d.id = id;
    d.name = name;
    d.scope = QStringLiteral("TEAM");
    d.drillContent = DrillContent::make();
    return d;
}

// Keeps the order of the drills, so comparing the result checks the sorting as well as which
// drills were let through.
QStringList ids(const QList<LibraryDrill>& drills) {
    QStringList result;
    for (const auto& d : drills)
        result.append(d.id);
    return result;
}

// Each missing entry reads as position, needed, going: {"SETTER", 2, 1} means two setters wanted
// and one coming.
DrillFit fit(const QString& status, QList<DrillFit::Missing> missing = {}, qint64 slotTotal = 0, qint64 going = 0) {
    return DrillFit{status, std::move(missing), slotTotal, going};
}

// Each slot reads as id, position, role label. A slot without a position accepts anyone.
DrillContent withSlots(const QList<DrillContent::Slot>& list) {
    DrillContent content = DrillContent::make();
    content.participantSlots = list;
    return content;
}

} // namespace

// --- Display helpers --------------------------------------------------------------------

TEST(PlannerDisplay, ParticipantNames) {
    struct Case {
        std::optional<QString> name;
        QString first;
        QString initials;
    };
    // Initials take the first letter of the first and the last word, so "anna maria schmidt" skips
    // the middle name and gives AS. firstName cuts at spaces but not at a tab, while initials
    // split at both, hence "Ann\tBell" next to AB. Capitals can grow: ß becomes SS, which gives
    // SSÉ from two words. A combining accent stays with its base letter instead of being cut off.
    const QList<Case> cases{
        {"anna maria schmidt", "anna", "AS"},
        {"mia", "mia", "M"},
        {"  mia  ", "mia", "M"},
        {"Ann\tBell", "Ann\tBell", "AB"},
        {std::nullopt, "Team", "TM"},
        {"", "Team", "TM"},
        {"   ", "Team", "TM"},
        {QString::fromUtf8("ßara Élan"), QString::fromUtf8("ßara"), QString::fromUtf8("SSÉ")},
        {QString::fromUtf8("e\u0301mile"), QString::fromUtf8("e\u0301mile"), QString::fromUtf8("E\u0301")},
    };
    for (const Case& c : cases) {
        const Participant p = person("p", c.name);
        // value_or is there for the failure message, since an absent name has no text to print.
        EXPECT_EQ(p.firstName(), c.first) << c.name.value_or("<none>").toStdString();
        EXPECT_EQ(p.initials(), c.initials) << c.name.value_or("<none>").toStdString();
    }
}

TEST(PlannerDisplay, FitTextsSectionTitlesAndCourtFrames) {
    const QString dot = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(fit("ok").shortText(), "Fits tonight");
    // With no missing positions listed, a short fit can name none, and the five players going are
    // left out of the text.
    EXPECT_EQ(fit("short", {}, 0, 5).shortText(), "Needs other positions");
    // The first missing entry alone makes the text, so MIDDLE does not appear. SETTER is shortened
    // to S; the next two lines show that a code not in the table, including lower-case "setter",
    // is printed as it came.
    EXPECT_EQ(fit("short", {{"SETTER", 2, 1}, {"MIDDLE", 1, 0}}).shortText(), "Needs 2 S" + dot + "1 going");
    EXPECT_EQ(fit("short", {{"WING", 1, 0}}).shortText(), "Needs 1 WING" + dot + "0 going");
    EXPECT_EQ(fit("short", {{"setter", 1, 0}}).shortText(), "Needs 1 setter" + dot + "0 going");
    EXPECT_EQ(fit("size", {}, 12, 9).shortText(), "Made for 12" + dot + "9 going");
    // The status is compared with its case, so "OK" is as unknown as "odd", and both fall back to
    // the plain count of players going.
    EXPECT_EQ(fit("OK", {}, 0, 7).shortText(), "7 going");
    EXPECT_EQ(fit("odd", {}, 0, 0).shortText(), "0 going");

    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces. An unknown kind, such as "Fits" with a capital, serves as its own title.
    EXPECT_EQ((LibrarySearch::Section{"fits", {}}.title()), "Best for tonight");
    EXPECT_EQ((LibrarySearch::Section{"needs-other-positions", {}}.title()), "Needs other positions");
    EXPECT_EQ((LibrarySearch::Section{"Fits", {}}.title()), "Fits");

    // The first flag asks for a square, whose side is the smaller edge: 400 from 600 by 400.
    // Without it the court is 2:1, lying when the second flag is set and upright when not. A 600
    // wide box gives 600 by 300, but a 1000 wide one is held back by its height to 800 by 400. A
    // negative or NaN edge gives an empty size, not a negative or NaN one.
    EXPECT_EQ(fittedCourtSize(true, true, 600, 400), QSizeF(400, 400));
    EXPECT_EQ(fittedCourtSize(false, true, 600, 400), QSizeF(600, 300));
    EXPECT_EQ(fittedCourtSize(false, true, 1000, 400), QSizeF(800, 400));
    EXPECT_EQ(fittedCourtSize(false, false, 600, 400), QSizeF(200, 400));
    EXPECT_EQ(fittedCourtSize(false, false, -1, 400), QSizeF(0, 0));
    EXPECT_EQ(fittedCourtSize(true, false, 600, std::nan("")), QSizeF(0, 0));
}

TEST(PlannerDisplay, LibraryDrillTexts) {
    const QString dot = QStringLiteral(" \u00B7 ");
    LibraryDrill d = drill("d", "Pepper");
    // A drill without slots sets no head count, so the text says any players and not zero.
    EXPECT_EQ(d.playersText(), "Any players");
    d.drillContent = withSlots({{"a", std::nullopt, std::nullopt}});
    EXPECT_EQ(d.playersText(), "1 player");
    d.drillContent = withSlots({{"a", std::nullopt, std::nullopt}, {"b", std::nullopt, std::nullopt}});
    EXPECT_EQ(d.playersText(), "2 players");

    struct Source {
        std::optional<QString> source;
        QString scope;
        QString label;
    };
    // A known source wins over the scope: "club" with TEAM is still Club. Without a source,
    // ORGANIZATION means Club and TEAM means Team. An unknown source with an unknown scope ends at
    // Team.
    for (const Source& s : QList<Source>{{"mine", "TEAM", "My drill"},
                                         {"team", "ORGANIZATION", "Team"},
                                         {"club", "TEAM", "Club"},
                                         {std::nullopt, "ORGANIZATION", "Club"},
                                         {std::nullopt, "TEAM", "Team"},
                                         {"other", "x", "Team"}}) {
        d.source = s.source;
        d.scope = s.scope;
        EXPECT_EQ(d.sourceLabel(), s.label);
    }
    // The loop above left its last source and scope in the drill, so the source is set again
    // before the longer texts are checked. The run count is still unset here, which drops the run
    // part.
    d.source = "mine";
    EXPECT_EQ(d.sourceAndRunsText(), "My drill");
    d.runCount = 3;
    EXPECT_EQ(d.sourceAndRunsText(), "My drill" + dot + QString::fromUtf8("run 3×"));
    EXPECT_EQ(d.detailLine(), "My drill" + dot + QString::fromUtf8("run 3×"));
    // Zero is treated differently in the two fields: a duration of 0 is printed as "0 min", while
    // 0 runs is left out just like an unset count.
    d.defaultDurationMin = 0;
    d.runCount = 0;
    EXPECT_EQ(d.detailLine(), "0 min" + dot + "My drill");
    // The two players come from the slots set near the top of this test, so that content has to
    // stay in place until here.
    EXPECT_EQ(d.durationAndPlayersText(), "0 min" + dot + "2 players");
    d.defaultDurationMin.reset();
    EXPECT_EQ(d.durationAndPlayersText(), "2 players");
}

// --- Catalogue ----------------------------------------------------------------------------

TEST(DrillCatalogRules, SourcesGroupsAndCategoryOrder) {
    LibraryDrill mine = drill("m", "M");
    mine.source = "mine";
    LibraryDrill teamScope = drill("t", "T"); // no source
    LibraryDrill clubButTeam = drill("c", "C");
    // Source and scope disagree on purpose. The filter puts this drill under club because of its
    // ORGANIZATION scope, although its source says "team".
    clubButTeam.source = "team";
    clubButTeam.scope = "ORGANIZATION";
    const QList<LibraryDrill> drills{mine, teamScope, clubButTeam};
    using librarysource::includes;
    EXPECT_TRUE(includes(LibrarySource::mine, mine));
    EXPECT_FALSE(includes(LibrarySource::mine, teamScope));
    EXPECT_TRUE(includes(LibrarySource::club, clubButTeam));
    EXPECT_FALSE(includes(LibrarySource::team, clubButTeam));
    const auto counts = librarysource::counts(drills);
    EXPECT_EQ(counts.value(LibrarySource::all), 3);
    EXPECT_EQ(counts.value(LibrarySource::mine), 1);
    // The counts overlap. Drill m counts as mine by its source and as team by its scope, so mine
    // 1, team 2 and club 1 add up to 4 for three drills.
    EXPECT_EQ(counts.value(LibrarySource::team), 2);
    EXPECT_EQ(counts.value(LibrarySource::club), 1);
    const auto none = librarysource::counts({});
    EXPECT_EQ(none.size(), 4);
    // The fallback of -1 tells a stored zero from a missing key: even with no drills, all four
    // sources have an entry.
    EXPECT_EQ(none.value(LibrarySource::club, -1), 0);
    // Choosing all sources is expressed as an empty list, so a caller must read empty as no
    // restriction and not as no results.
    EXPECT_EQ(librarysource::querySources(LibrarySource::all), QList<QString>{});
    EXPECT_EQ(librarysource::querySources(LibrarySource::club), QList<QString>{"club"});

    // Raw values must match exactly, so lower-case "skill" yields no group.
    EXPECT_EQ(drillcategorygroup::fromRawValue("GROUP_SIZE"), DrillCategoryGroup::groupSize);
    EXPECT_EQ(drillcategorygroup::fromRawValue("skill"), std::nullopt);
    EXPECT_EQ(drillcategorygroup::title(DrillCategoryGroup::custom), "Yours");
    EXPECT_EQ(drillcategorygroup::title(DrillCategoryGroup::sessionPart), "Part");

    // x drops out because its group is LEVEL. That a1 stays ahead of a0 shows that the id is no
    // tie-breaker; the place in this list is.
    const QList<DrillCategory> all{category("b", "SKILL", "beta", 1), category("x", "LEVEL", "x", 0),
                                   category("a2", "SKILL", "Zed", 0), category("a1", "SKILL", "alpha", 0),
                                   category("a0", "SKILL", "alpha", 0)};
    const auto skill = drillcategorygroup::categories(DrillCategoryGroup::skill, all);
    QStringList order;
    for (const auto& c : skill)
        order.append(c.id);
    // Capitals before lower case in plain text order; equal keys keep their order.
    EXPECT_EQ(order, (QStringList{"a2", "a1", "a0", "b"}));
}

TEST(DrillCatalogRules, FiltersCombineAcrossAndWithinGroups) {
    const DrillCategory serve = category("serve", "SKILL", "Serve");
    const DrillCategory pass = category("pass", "SKILL", "Passing");
    const DrillCategory warm = category("warm", "SESSION_PART", "Warm-up");
    // The same id in a second group must not change what "serve" filters. The first entry stands
    // for the id: if this LEVEL entry counted, "serve" and "pass" would sit in different groups
    // and would have to hold together, leaving no drill.
    const QList<DrillCategory> categories{serve, pass, warm, category("serve", "LEVEL", "duplicate id")};
    LibraryDrill a = drill("a", "Serve ladder");
    a.categories = QList<DrillCategory>{serve, warm};
    a.objective = "Aim deep";
    LibraryDrill b = drill("b", "Butterfly");
    b.categories = QList<DrillCategory>{pass};
    LibraryDrill c = drill("c", "Tags only");
    c.categoryTags = {"serve"};
    const QList<LibraryDrill> drills{a, b, c};

    const auto shown = [&](DrillCatalog catalog) { return ids(catalog.apply(drills, categories)); };
    DrillCatalog catalog;
    catalog.sort = DrillCatalog::Sort::name;
    EXPECT_EQ(shown(catalog), (QStringList{"b", "a", "c"}));
    catalog.categoryIDs = {"serve", "pass"};
    EXPECT_EQ(shown(catalog), (QStringList{"b", "a"})) << "OR within a group; tags are not categories";
    catalog.categoryIDs = {"serve", "warm"};
    EXPECT_EQ(shown(catalog), (QStringList{"a"})) << "AND across groups";
    // Drill b has "pass" but no warm-up part, and a has the warm-up but not "pass", so each fails
    // one of the two groups.
    catalog.categoryIDs = {"pass", "warm"};
    EXPECT_EQ(shown(catalog), QStringList{});
    catalog.categoryIDs = {"gone"};
    EXPECT_EQ(shown(catalog), (QStringList{"b", "a", "c"})) << "an unknown id constrains nothing";
    catalog.categoryIDs.clear();

    struct Query {
        QString text;
        QStringList found;
    };
    // Blank text filters nothing. Otherwise the query is looked for, ignoring case, in the name,
    // the objective and the category labels: "aim" hits the objective of a, "warm-" its label
    // Warm-up. The text is matched as one piece, so "ladder aim" finds nothing although a holds
    // both words in different fields.
    for (const Query& q : QList<Query>{{" \n ", {"b", "a", "c"}},
                                       {"LADDER", {"a"}},
                                       {"aim", {"a"}},
                                       {"warm-", {"a"}},
                                       {"ladder aim", {}},
                                       {"passing", {"b"}}}) {
        catalog.query = q.text;
        EXPECT_EQ(shown(catalog), q.found) << q.text.toStdString();
    }
    // The query has é as one character, while the drill's name spells it as e plus a combining
    // accent.
    catalog.query = QString::fromUtf8("caf\u00e9");
    LibraryDrill decomposed = drill("d", QString::fromUtf8("Cafe\u0301 rally"));
    EXPECT_EQ(ids(catalog.apply({decomposed}, {})), QStringList{"d"}) << "canonically equivalent forms match";
}

TEST(DrillCatalogRules, OrdersAreStableAndFitsOnlyNeedsAnOkFit) {
    // Name order follows the default locale, which belongs to the whole process, so it is fixed
    // here instead of taken from the machine.
    QLocale::setDefault(QLocale(QLocale::English));
    LibraryDrill noFit = drill("noFit", "Echo");
    LibraryDrill ok = drill("ok", "Delta");
    ok.fit = fit("ok");
    ok.runCount = 1;
    LibraryDrill shortFit = drill("short", "Alpha");
    shortFit.fit = fit("short");
    LibraryDrill size = drill("size", "Bravo");
    size.fit = fit("size");
    LibraryDrill odd = drill("odd", "Able");
    odd.fit = fit("weird");
    const QList<LibraryDrill> drills{noFit, ok, shortFit, size, odd};

    DrillCatalog catalog;
    // No sort is set, so this is the default order by fit: ok, no fit at all, short, size, then
    // unknown statuses. The rank beats the name, which is why Able comes last with its "weird"
    // status.
    EXPECT_EQ(ids(catalog.apply(drills, {})), (QStringList{"ok", "noFit", "short", "size", "odd"}));
    catalog.fitsOnly = true;
    // A drill without a fit is hidden as well; not knowing whether it fits is not enough.
    EXPECT_EQ(ids(catalog.apply(drills, {})), QStringList{"ok"});
    catalog.fitsOnly = false;

    LibraryDrill lower = drill("lower", "apple");
    lower.runCount = 3;
    LibraryDrill upper = drill("upper", "Banana");
    upper.runCount = 3;
    catalog.sort = DrillCatalog::Sort::used;
    // More runs come first, and an unset count sorts below 1. The two drills with 3 runs go by
    // name without regard to case; plain character order would put Banana before apple.
    EXPECT_EQ(ids(catalog.apply({upper, noFit, lower, ok}, {})), (QStringList{"lower", "upper", "ok", "noFit"}));

    LibraryDrill ranEarly = drill("early", "Zulu");
    ranEarly.lastRunAt = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
    LibraryDrill ranLate = drill("late", "Yankee");
    ranLate.lastRunAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    catalog.sort = DrillCatalog::Sort::recent;
    // The latest run comes first. Drills that were never run follow, by name, so Alpha precedes
    // Echo.
    EXPECT_EQ(ids(catalog.apply({noFit, ranEarly, shortFit, ranLate}, {})),
              (QStringList{"late", "early", "short", "noFit"}));

    LibraryDrill twin = drill("twin", "delta");
    catalog.sort = DrillCatalog::Sort::name;
    EXPECT_EQ(ids(catalog.apply({ok, twin, odd}, {})), (QStringList{"odd", "ok", "twin"}))
        << "names equal but for case keep their order";
}

TEST(DrillCatalogRules, AKeptIndexShowsWhatSortingTheMatchesShows) {
    QLocale::setDefault(QLocale(QLocale::English));
    const DrillCategory passing = category("passing", "SKILL", "Passing");
    // Unset values stay unset, so a drill without a run count remains distinct from one with 0
    // runs, and both can be sorted against each other below.
    const auto make = [](const QString& id, const QString& name, std::optional<QString> status,
                         std::optional<qint64> runs, std::optional<QDate> ran) {
        LibraryDrill d = drill(id, name);
        if (status)
            d.fit = fit(*status);
        d.runCount = runs;
        if (ran)
            d.lastRunAt = QDateTime(*ran, QTime(10, 0), Qt::UTC);
        return d;
    };
    LibraryDrill aepfel = make("aepfel", QString::fromUtf8("\u00c4pfel serve"), "ok", 2, QDate(2026, 1, 5));
    LibraryDrill apple = make("apple", "apple", "short", 5, std::nullopt);
    apple.objective = "Serve deep";
    const LibraryDrill capital = make("Apple", "Apple", "ok", 5, QDate(2026, 2, 1));
    LibraryDrill block = make("block", "Block", std::nullopt, std::nullopt, std::nullopt);
    block.categories = QList<DrillCategory>{passing};
    const LibraryDrill twin = make("twin", "Block", "ok", 2, QDate(2026, 3, 1));
    const LibraryDrill cafe = make("cafe", QString::fromUtf8("Cafe\u0301 rally"), "size", 0, QDate(2026, 1, 5));
    const LibraryDrill zebra = make("zebra", "zebra", "weird", 2, QDate(2026, 1, 5));
    const LibraryDrill eclair = make("eclair", QString::fromUtf8("\u00e9clair"), "ok", 2, std::nullopt);
    // The input order matters for ties: apple stands before Apple and twin before block. Both
    // pairs have names that compare equal, so this order shows through in the expected lists.
    const DrillCatalogIndex index({zebra, aepfel, apple, twin, cafe, capital, block, eclair});

    struct Case {
        DrillCatalog::Sort sort;
        QString query;
        QStringList shown;
    };
    // By fit, equal ranks go by run count and then by name: Apple with 5 runs leads the ok drills,
    // and the three with 2 follow as Äpfel, Block, éclair. By use, an unset count equals 0, so
    // block precedes cafe by name. By date, the three drills run on 5 January go by name, as do
    // the three without a date. "SERVE" finds apple through its objective, and "pass" finds block
    // through its category label.
    const QList<Case> cases{
        {DrillCatalog::Sort::fit, "", {"Apple", "aepfel", "twin", "eclair", "block", "apple", "cafe", "zebra"}},
        {DrillCatalog::Sort::used, "", {"apple", "Apple", "aepfel", "twin", "eclair", "zebra", "block", "cafe"}},
        {DrillCatalog::Sort::recent, "", {"twin", "Apple", "aepfel", "cafe", "zebra", "apple", "block", "eclair"}},
        {DrillCatalog::Sort::name, "", {"aepfel", "apple", "Apple", "twin", "block", "cafe", "eclair", "zebra"}},
        {DrillCatalog::Sort::name, "  \t", {"aepfel", "apple", "Apple", "twin", "block", "cafe", "eclair", "zebra"}},
        {DrillCatalog::Sort::fit, "SERVE", {"aepfel", "apple"}},
        {DrillCatalog::Sort::used, QString::fromUtf8("\u00e4pfel"), {"aepfel"}},
        {DrillCatalog::Sort::name, QString::fromUtf8("\u00c9CLAIR"), {"eclair"}},
        {DrillCatalog::Sort::name, QString::fromUtf8("caf\u00e9"), {"cafe"}},
        {DrillCatalog::Sort::recent, "pass", {"block"}},
        {DrillCatalog::Sort::fit, "block", {"twin", "block"}},
        {DrillCatalog::Sort::fit, "nothing", {}},
    };
    DrillCatalog catalog;
    for (const Case& c : cases) {
        catalog.sort = c.sort;
        catalog.query = c.query;
        // The same index serves every keystroke and sort, as the list does on its own.
        EXPECT_EQ(ids(catalog.apply(index, {passing})), c.shown) << int(c.sort) << " " << c.query.toStdString();
        // Filtering and sorting the plain list is the yardstick: the index may save work but must
        // not change the result, ties included.
        EXPECT_EQ(ids(catalog.apply(index.drills(), {passing})), c.shown) << int(c.sort) << " " << c.query.toStdString();
    }
    // The last case left a query that matches nothing, so it has to go first. Its sort by fit
    // stays in force, which gives the order expected here.
    catalog.query.clear();
    catalog.fitsOnly = true;
    EXPECT_EQ(ids(catalog.apply(index, {})), (QStringList{"Apple", "aepfel", "twin", "eclair"}));

    // An order made in one locale is made again in another.
    catalog.fitsOnly = false;
    catalog.sort = DrillCatalog::Sort::name;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // Swedish treats Ä as a letter of its own after z, so Äpfel moves from first to last, while é
    // still sorts with e.
    EXPECT_EQ(ids(catalog.apply(index, {})), (QStringList{"apple", "Apple", "twin", "block", "cafe", "eclair", "zebra", "aepfel"}));
    // Going back restores the locale for later tests in the same process, and it also shows that
    // the order made for Swedish is not used again for English.
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(ids(catalog.apply(index, {})), (QStringList{"aepfel", "apple", "Apple", "twin", "block", "cafe", "eclair", "zebra"}));
}

// --- The palette's search -----------------------------------------------------------------

TEST(LibrarySearchStateRules, QueryFilterSuggestionsAndOptions) {
    LibrarySearchState state;
    state.text = "  Serve \n";
    state.tokens = {category("t1", "SKILL", "Serve"), category("t2", "LEVEL", "Level 1")};
    state.scope = LibrarySource::mine;
    // The query text is trimmed, the tokens give their ids in the order they were picked, and the
    // scope becomes the list of sources.
    const LibraryQuery query = state.libraryQuery();
    EXPECT_EQ(query.text, "Serve");
    EXPECT_EQ(query.categoryIDs, (QList<QString>{"t1", "t2"}));
    EXPECT_EQ(query.sources, QList<QString>{"mine"});

    LibraryDrill ten = drill("ten", "Ten");
    ten.defaultDurationMin = 10;
    LibraryDrill fifteen = drill("fifteen", "Fifteen");
    fifteen.defaultDurationMin = 15;
    LibraryDrill open = drill("open", "No length");
    // Drill ten sits in both sections on purpose, and open has no duration; the time filter and
    // the option ids below depend on this.
    const LibrarySearch search{{{"fits", {ten, fifteen, open}}, {"needs-other-positions", {ten}}}};
    const auto kinds = [](const QList<LibrarySearch::Section>& sections) {
        QStringList result;
        for (const auto& s : sections)
            result.append(s.kind + ":" + ids(s.drills).join(","));
        return result;
    };
    LibrarySearchState filter;
    // No search result at all gives no sections, the same as a result in which nothing is left.
    EXPECT_EQ(kinds(filter.filter(std::nullopt)), QStringList{});
    EXPECT_EQ(kinds(filter.filter(search)), (QStringList{"fits:ten,fifteen,open", "needs-other-positions:ten"}));
    filter.fitsOnly = true;
    EXPECT_EQ(kinds(filter.filter(search)), QStringList{"fits:ten,fifteen,open"});
    // A section left without drills is dropped whole. Otherwise "fits:" would remain as a heading
    // with nothing under it.
    EXPECT_EQ(kinds(filter.filter(LibrarySearch{{{"fits", {}}, {"needs-other-positions", {ten}}}})), QStringList{});
    filter.fitsOnly = false;
    filter.fitsTime = true;
    EXPECT_EQ(kinds(filter.filter(search)), (QStringList{"fits:ten,fifteen,open", "needs-other-positions:ten"}))
        << "without minutes left the switch does nothing";
    // The limit is inclusive, so a drill of 10 minutes fits into 10. A drill without a length
    // stays, as nothing says it is too long.
    EXPECT_EQ(kinds(filter.filter(search, 10)), (QStringList{"fits:ten,open", "needs-other-positions:ten"}));
    // Once the time has run over, even the drill without a length goes.
    EXPECT_EQ(kinds(filter.filter(search, -5)), QStringList{});

    QList<DrillCategory> many;
    for (int i = 0; i < 7; ++i)
        many.append(category(QString("c%1").arg(i), "SKILL", QString("Serve %1").arg(i)));
    LibrarySearchState suggest;
    suggest.text = "SERVE";
    // All seven labels match, ignoring case, but at most six are suggested.
    EXPECT_EQ(suggest.matchingCategories(many).size(), 6);
    suggest.tokens = {many[0]};
    // A category already picked as a token is not offered again, so the list now starts at c1.
    EXPECT_EQ(suggest.matchingCategories(many).first().id, "c1");
    suggest.text = "   ";
    // Blank text gives no suggestions, although in the catalogue a blank query matches everything.
    EXPECT_TRUE(suggest.matchingCategories(many).isEmpty());

    const auto options = LibrarySearchState::options(search.sections, {many[0]});
    QStringList optionIDs;
    for (const auto& o : options)
        optionIDs.append(o.id());
    // Drills come first, section by section, then the categories. The section kind is part of the
    // id because one drill can be listed twice; without it both rows for ten would share an id.
    EXPECT_EQ(optionIDs, (QStringList{"drill-fits-ten", "drill-fits-fifteen", "drill-fits-open",
                                      "drill-needs-other-positions-ten", "category-c0"}));
    // These are the two rows for drill ten. They must differ, or highlighting one would highlight
    // the other.
    EXPECT_NE(options[0], options[3]);
}

TEST(LibrarySearchStateRules, HighlightAndTokens) {
    struct Move {
        int from;
        int delta;
        int count;
        int to;
    };
    // Moving wraps at both ends. An index left over from a longer list is first pulled back to the
    // last row: 7 of 3 becomes 2, and one step on wraps to 0, whereas plain modulo would give 2.
    // An empty list sets the index to 0.
    for (const Move& m : QList<Move>{{0, -1, 3, 2}, {7, 1, 3, 0}, {2, 1, 3, 0}, {1, 1, 3, 2}, {4, 1, 0, 0}}) {
        LibrarySearchState state;
        state.activeIndex = m.from;
        state.moveActive(m.delta, m.count);
        EXPECT_EQ(state.activeIndex, m.to) << m.from << " " << m.delta << " " << m.count;
    }
    LibrarySearchState state;
    state.activeIndex = 9;
    // A stale index is read as the last row, and an empty list has no highlight at all.
    EXPECT_EQ(state.highlighted(3), 2);
    EXPECT_EQ(state.highlighted(0), std::nullopt);

    state.tokens = {category("a", "SKILL", "A"), category("b", "SKILL", "B")};
    state.text = " ";
    // The text is not trimmed here: a single space still counts as typed text, so the token stays
    // until the field is really empty.
    EXPECT_FALSE(state.removeLastToken());
    EXPECT_EQ(state.tokens.size(), 2);
    state.text.clear();
    EXPECT_TRUE(state.removeLastToken());
    EXPECT_EQ(state.tokens.size(), 1);
    // Removing a token changes the results, and the highlight stands at the first row afterwards.
    EXPECT_EQ(state.activeIndex, 0);
    state.tokens.clear();
    EXPECT_FALSE(state.removeLastToken());
}

// --- Drill placement -------------------------------------------------------------------------

TEST(DrillPlacementRules, CastingByTiers) {
    const DrillContent twoSetters =
        withSlots({{"s1", "SETTER", std::nullopt}, {"s2", "SETTER", std::nullopt}});
    struct Case {
        const char* what;
        QList<Participant> going;
        QString secondPlayer;
        bool secondFillIn;
    };
    const Participant setter = person("set", "Sam", "SETTER");
    // Sam takes the first slot by his exact position; Oli competes for the second in each case. A
    // secondary position or UNIVERSAL beats him even though Zoe and Uma come later by name, and
    // neither counts as filling in. A player with no position also goes before him but is marked
    // as a fill-in, as is Oli when nobody else is left.
    const QList<Case> cases{
        {"secondary", {setter, person("o", "Oli", "OUTSIDE"), person("sec", "Zoe", "MIDDLE", QList<QString>{"SETTER"})},
         "sec", false},
        {"universal", {setter, person("o", "Oli", "OUTSIDE"), person("u", "Uma", "UNIVERSAL")}, "u", false},
        {"no position", {setter, person("o", "Oli", "OUTSIDE"), person("n", "Nia")}, "n", true},
        {"anyone", {setter, person("o", "Oli", "OUTSIDE")}, "o", true},
    };
    for (const Case& c : cases) {
        const auto cast = DrillPlacement::cast(twoSetters, c.going);
        // This has to stop the test, since the entries are read by index right after it.
        ASSERT_EQ(cast.size(), 2) << c.what;
        EXPECT_EQ(cast[0].playerID, "set") << c.what;
        EXPECT_FALSE(cast[0].fillIn);
        EXPECT_EQ(cast[1].playerID, c.secondPlayer) << c.what;
        EXPECT_EQ(cast[1].fillIn, c.secondFillIn) << c.what;
    }

    // Related positions are one-way.
    const auto outsideSlot = DrillPlacement::cast(withSlots({{"o", "OUTSIDE", std::nullopt}}),
                                                  {person("l", "Lia", "LIBERO"), person("op", "Opa", "OPPOSITE")});
    // Lia comes first by name, so it is the related position that gives Opa the slot. She still
    // counts as a fill-in and keeps her usual position for display.
    EXPECT_EQ(outsideSlot[0].playerID, "op");
    EXPECT_TRUE(outsideSlot[0].fillIn);
    EXPECT_EQ(outsideSlot[0].usual, "OPPOSITE");
    // The same pair, asked both ways: an outside is related to a LIBERO slot, but a libero is just
    // anyone for an OUTSIDE slot.
    EXPECT_EQ(DrillPlacement::candidates(QString("LIBERO"), {person("o", "O", "OUTSIDE")}).fit, "RELATED");
    EXPECT_EQ(DrillPlacement::candidates(QString("OUTSIDE"), {person("l", "L", "LIBERO")}).fit, "ANY");
    EXPECT_EQ(DrillPlacement::candidates(QString("SETTER"), {}).fit, "ANY");

    // Name order ignores case and accents; ids decide ties.
    const auto order = DrillPlacement::candidates(
        std::nullopt, {person("3", QString::fromUtf8("\u00C4nna")), person("1", "anna"), person("2", "Anna"),
                       person("0", "   "), person("4", "Bea")});
    QStringList orderIDs;
    for (const auto& p : order.participants)
        orderIDs.append(p.id);
    // The names anna, Anna and Änna compare equal, so ids 1, 2 and 3 order them. The blank name
    // goes last although its id "0" is the lowest.
    EXPECT_EQ(orderIDs, (QStringList{"1", "2", "3", "4", "0"}));
    // With no position asked for, everybody is an exact fit.
    EXPECT_EQ(order.fit, "EXACT");
}

TEST(DrillPlacementRules, EntriesAssignmentsAndRows) {
    const DrillContent content = withSlots({{"a", std::nullopt, "  "},
                                        {"b", std::nullopt, "Feeder"},
                                        {"c", "MIDDLE", std::nullopt},
                                        {"d", "MIDDLE", std::nullopt},
                                        {"e", "UNIVERSAL", std::nullopt}});
    EXPECT_TRUE(DrillPlacement::cast(withSlots({}), {person("x", "X")}).isEmpty());

    const auto empty = DrillPlacement::cast(content, {});
    // Without players the cast still has one entry per slot, with nothing filled in.
    for (const auto& entry : empty) {
        EXPECT_FALSE(entry.playerID || entry.name || entry.usual || entry.fillIn);
    }
    // A blank role label counts as none, and with no position either the role falls back to
    // "Player".
    EXPECT_EQ(empty[0].role, "Player");
    EXPECT_EQ(empty[1].role, "Feeder");
    const auto openRows = DrillPlacement::rows(empty);
    // Five slots make four rows, because the two open MIDDLE slots share a role and merge into one
    // row with open set to 2.
    ASSERT_EQ(openRows.size(), 4);
    EXPECT_EQ(openRows[2].role, "MIDDLE");
    EXPECT_EQ(openRows[2].open, 2);
    EXPECT_EQ(openRows[2].id(), "role-MIDDLE");
    for (const auto& a : DrillPlacement::assignments(content, {}))
        EXPECT_EQ(a.status, "UNFILLED");

    const QList<Participant> going{person("m", " Mo ", "MIDDLE"), person("o", "Oli", "OUTSIDE"),
                                   person("o", "Duplicate", "SETTER")};
    const auto cast = DrillPlacement::cast(content, going);
    // Slot a takes the first in name order: "Duplicate" (id o) and Mo, Oli → Duplicate/Oli share id o.
    EXPECT_EQ(cast[0].playerID, "o");
    EXPECT_EQ(cast[0].name, "Oli") << "the first participant with an id stands for it";
    // Slot b asks for no position, so Mo is no fill-in there even though he has a usual one. His
    // name is shown without its outer spaces.
    EXPECT_EQ(cast[1].playerID, "m");
    EXPECT_EQ(cast[1].name, "Mo");
    EXPECT_EQ(cast[1].usual, "MIDDLE");
    EXPECT_FALSE(cast[1].fillIn);
    // Slots are served in list order. Mo is a middle, but slot b has already used him, so the
    // MIDDLE slot c stays open.
    EXPECT_EQ(cast[2].playerID, std::nullopt) << "each participant plays one slot";

    const auto assignments = DrillPlacement::assignments(content, going);
    EXPECT_EQ(assignments[0].status, "MATCHED");
    EXPECT_EQ(assignments[0].fit, "EXACT");
    EXPECT_EQ(assignments[0].labelSnapshot, "Oli");
    EXPECT_EQ(assignments[2].status, "UNFILLED");
    // An open slot has no fit at all, which keeps it apart from a poor fit such as "ANY".
    EXPECT_EQ(assignments[2].fit, std::nullopt);

    const auto fillCast = DrillPlacement::cast(withSlots({{"x", "OUTSIDE", std::nullopt}, {"y", "OUTSIDE", std::nullopt}}),
                                               {person("o1", "Opal", "OPPOSITE"), person("k", "Kim")});
    // An assignment reports this related fill-in as "ANY"; it does not pass on the finer "RELATED"
    // that candidates can return.
    EXPECT_EQ(DrillPlacement::assignments(withSlots({{"x", "OUTSIDE", std::nullopt}}), {person("o1", "Opal", "OPPOSITE")})[0].fit,
              "ANY");
    const auto fillRows = DrillPlacement::rows(fillCast);
    // Fill-ins are not merged by role as open slots are: both slots here are OUTSIDE, yet each
    // gets a row with an id made from its slot.
    ASSERT_EQ(fillRows.size(), 2);
    EXPECT_EQ(fillRows[0].id(), "fill-x");
    EXPECT_EQ(fillRows[0].names, QList<QString>{"Opal"});
    EXPECT_EQ(fillRows[1].fillIn->slotID, "y");
}

TEST(DrillPlacementRules, FitNotesAndInitials) {
    // The fields are slot id, role, player id, name, fill-in flag and usual position. fitNote
    // picks the fill-ins whose role is the missing position, so Ola, who plays her own position,
    // is not mentioned.
    const QList<DrillPlacement::CastEntry> cast{
        {"x", "OUTSIDE", "p1", "Mia", true, "OPPOSITE"},
        {"y", "OUTSIDE", "p2", "Kit", true, "WING"},
        {"z", "OUTSIDE", "p3", "Ola", false, "OUTSIDE"},
        {"w", "SETTER", "p4", "Sue", true, std::nullopt},
    };
    struct Case {
        std::optional<DrillFit> fit;
        std::optional<QString> note;
    };
    // No fit and an ok fit give no note, even if positions are listed as missing. A short fit gets
    // one sentence per missing position, followed by its fill-ins. The usual position is added if
    // it is a known one: Mia's OPPOSITE is, Kit's WING is not. WING as a missing position is
    // likewise printed raw, with no plural. The verb follows the number going: 1 is, 0 are, 2 are.
    const QList<Case> cases{
        {std::nullopt, std::nullopt},
        {fit("ok", {{"OUTSIDE", 2, 0}}), std::nullopt},
        {fit("size", {}, 6, 1), "Made for 6 players, 1 is going. Some spots stay open."},
        {fit("short", {{"MIDDLE", 1, 0}}), "Needs 1 middle, 0 are going."},
        {fit("short", {{"OUTSIDE", 3, 1}}),
         "Needs 3 outsides, 1 is going. Mia (usually opposite) fills in as an outside. Kit fills in as an outside."},
        {fit("short", {{"SETTER", 2, 1}, {"WING", 1, 2}}),
         "Needs 2 setters, 1 is going. Sue fills in as a setter. Needs 1 WING, 2 are going."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrillPlacement::fitNote(c.fit, cast), c.note) << c.note.value_or("<none>").toStdString();

    // A single word gives its first two letters here, unlike Participant::initials, where "mia"
    // gives M. Several words give the first and last initial, and a blank or absent name gives an
    // empty text instead of "TM".
    EXPECT_EQ(DrillPlacement::initials(QString("anna")), "AN");
    EXPECT_EQ(DrillPlacement::initials(QString("Anna Maria Schmidt")), "AS");
    EXPECT_EQ(DrillPlacement::initials(QString("j")), "J");
    EXPECT_EQ(DrillPlacement::initials(QString("  ")), "");
    EXPECT_EQ(DrillPlacement::initials(std::nullopt), "");
}
