/*
 * Hashes drill categories for use in sets and maps, and builds the query string of a library
 * search from the parts that are given.
 */
#include "planner/data/PlannerContracts.h"

#include "base/PercentEncoding.h"

#include <QStringList>

namespace PlannerContracts {

// Covers the same fields as operator==, so equal categories hash alike. Hashing has_value() too
// tells an absent teamId from an empty one.
size_t qHash(const DrillCategory& c, size_t seed) {
    return qHashMulti(seed, c.id, c.group, c.key, c.label, c.teamId.value_or(QString()), c.teamId.has_value(),
                      c.sortOrder);
}

QString LibraryQuery::queryString() const {
    QStringList pairs;
    auto add = [&pairs](const QString& name, const QString& value) {
        // Only text that is not valid UTF-16 fails; it is left out rather than sent raw.
        if (const auto encoded = percentEncodeQuery(value, QueryEncoding::Library))
            pairs.append(name + QLatin1Char('=') + *encoded);
    };
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        add(QStringLiteral("query"), trimmed);
    // The ids are joined before encoding, so the whole list goes through add() as one value.
    if (!categoryIDs.isEmpty())
        add(QStringLiteral("categories"), QStringList(categoryIDs).join(QLatin1Char(',')));
    if (!sources.isEmpty())
        add(QStringLiteral("sources"), QStringList(sources).join(QLatin1Char(',')));
    // Without pairs the result is empty, with no lone "?".
    if (pairs.isEmpty())
        return {};
    return QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

} // namespace PlannerContracts
