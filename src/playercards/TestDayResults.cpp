/*
 * Reads single cells and the absent members out of the results grid.
 */
#include "playercards/TestDayResults.h"

BC_CODING_INSTANTIATE(PlayerCards::TestDayResultsResult);

namespace PlayerCards {

// The first match wins and is returned as a copy; empty means that this member has no result
// there.
std::optional<TestDayResults::Entry> TestDayResults::entry(const QString& memberID, const QString& benchmarkID) const {
    for (const Entry& e : entries)
        if (e.memberId == memberID && e.benchmarkId == benchmarkID)
            return e;
    return std::nullopt;
}

QList<Member> TestDayResults::awayMembers() const {
    QList<Member> away;
    for (const Row& row : rows)
        if (!row.present)
            away.append(row.member);
    return away;
}

} // namespace PlayerCards
