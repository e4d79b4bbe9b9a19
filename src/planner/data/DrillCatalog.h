#pragma once
// Finding drills in the library: the desktop catalogue's filters and order, the
// planner palette's keyboard search, the source filter and the category groups.
// Plain values and pure functions; views call them while they draw.
#include "planner/data/PlannerContracts.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <variant>

// Whose drills to show.
enum class LibrarySource { all, mine, team, club };

namespace librarysource {
const QList<LibrarySource>& allCases();
QString rawValue(LibrarySource source);
std::optional<LibrarySource> fromRawValue(const QString& text);
// The sources of a library query: none for all, else the raw value.
QList<QString> querySources(LibrarySource source);
bool includes(LibrarySource source, const PlannerContracts::LibraryDrill& drill);
// For each of the four sources, how many of the drills it admits (zeros included).
QMap<LibrarySource, int> counts(const QList<PlannerContracts::LibraryDrill>& drills);
} // namespace librarysource

enum class DrillCategoryGroup { skill, format, groupSize, sessionPart, needs, level, custom };

namespace drillcategorygroup {
const QList<DrillCategoryGroup>& allCases();
QString rawValue(DrillCategoryGroup group);
// Exactly the seven codes, case-sensitive.
std::optional<DrillCategoryGroup> fromRawValue(const QString& text);
QString title(DrillCategoryGroup group);
// The categories of this group, in category order.
QList<PlannerContracts::DrillCategory> categories(DrillCategoryGroup group,
                                                  const QList<PlannerContracts::DrillCategory>& all);
} // namespace drillcategorygroup

// Category order: sortOrder, then label (plain text order), stable.
void sortCategories(QList<PlannerContracts::DrillCategory>& categories);

class DrillCatalogIndex;

struct DrillCatalog {
    enum class Sort { fit, used, recent, name };

    LibrarySource source = LibrarySource::all;
    QString query;
    QSet<QString> categoryIDs;
    bool fitsOnly = false;
    Sort sort = Sort::fit;
    bool operator==(const DrillCatalog&) const = default;

    static QString rawValue(Sort sort);
    // "ok" 0, "short" 1, "size" 2, any other 3; no fit counts as "ok".
    static int fitRank(const std::optional<PlannerContracts::DrillFit>& fit);

    // The drills that pass the filters, in the catalogue's order. Chosen categories
    // combine with AND across groups and OR within one.
    QList<PlannerContracts::LibraryDrill> apply(const QList<PlannerContracts::LibraryDrill>& drills,
                                                const QList<PlannerContracts::DrillCategory>& categories) const;
    // The same over an index kept while the drills stay the same: each keystroke then only
    // filters an order already made.
    QList<PlannerContracts::LibraryDrill> apply(const DrillCatalogIndex& index,
                                                const QList<PlannerContracts::DrillCategory>& categories) const;
};

// A list of drills with what the catalogue filters and orders them by, worked out once
// per drill (the searchable text, the fit rank), and each sort's order made once per
// locale. Filtering keeps a stable order's relative order, so filtering the whole list in
// order gives what sorting the drills that pass would.
class DrillCatalogIndex {
public:
    DrillCatalogIndex() = default;
    explicit DrillCatalogIndex(QList<PlannerContracts::LibraryDrill> drills);

    const QList<PlannerContracts::LibraryDrill>& drills() const { return m_drills; }
    // The drill's name, objective and category labels, lower-cased and composed.
    const QString& searchable(qsizetype position) const { return m_searchable[position]; }
    // Positions in drills(), in the sort's order for the default locale.
    const QList<qsizetype>& order(DrillCatalog::Sort sort) const;
    // How many of the drills each source admits (librarysource::counts), counted when first asked.
    const QMap<LibrarySource, int>& sourceCounts() const;

private:
    struct Order {
        QLocale locale;
        QList<qsizetype> positions;
    };
    QList<PlannerContracts::LibraryDrill> m_drills;
    QList<QString> m_searchable;
    QList<int> m_fitRanks;
    mutable std::array<std::optional<Order>, 4> m_orders;
    mutable std::optional<QMap<LibrarySource, int>> m_sourceCounts;
};

struct LibrarySearchState {
    struct DrillOption {
        QString drillID;
        QString section;
        bool operator==(const DrillOption&) const = default;
    };
    struct CategoryOption {
        QString categoryID;
        bool operator==(const CategoryOption&) const = default;
    };
    // One row of the palette's option list.
    struct Option {
        std::variant<DrillOption, CategoryOption> value;
        bool operator==(const Option&) const = default;
        static Option drill(QString drillID, QString section) { return {DrillOption{drillID, section}}; }
        static Option category(QString categoryID) { return {CategoryOption{categoryID}}; }
        // "drill-<section>-<id>" or "category-<id>".
        QString id() const;
    };

    QString text;
    QList<PlannerContracts::DrillCategory> tokens;
    LibrarySource scope = LibrarySource::all;
    bool fitsOnly = false;
    bool fitsTime = false;
    int activeIndex = 0;
    bool operator==(const LibrarySearchState&) const = default;

    PlannerContracts::LibraryQuery libraryQuery() const;
    // The sections the palette shows; `minutesLeft` only counts with fitsTime on.
    QList<PlannerContracts::LibrarySearch::Section>
    filter(const std::optional<PlannerContracts::LibrarySearch>& search,
           std::optional<qint64> minutesLeft = std::nullopt) const;
    // At most six suggestions for the text, chosen tokens left out.
    QList<PlannerContracts::DrillCategory> matchingCategories(const QList<PlannerContracts::DrillCategory>& all) const;
    // Every drill of every section, then the suggested categories.
    static QList<Option> options(const QList<PlannerContracts::LibrarySearch::Section>& sections,
                                 const QList<PlannerContracts::DrillCategory>& categories);
    // Moves the highlight by `delta`, wrapping around.
    void moveActive(int delta, int count);
    // The delete-backward key on an empty field: true when it took the last token.
    bool removeLastToken();
    // The highlighted option's position, clamped; none for an empty list.
    std::optional<int> highlighted(int count) const;
};
