/*
 * Searches a Test Day's entries and picks whom to measure next.
 */
#include "playercards/TestDay.h"

BC_CODING_INSTANTIATE(PlayerCards::TestDayResult);
BC_CODING_INSTANTIATE(PlayerCards::RunningTestDay);

namespace PlayerCards {

std::optional<TestDay::Entry> TestDay::entry(const QString& memberID, const QString& benchmarkID) const {
    for (const Entry& e : entries)
        if (e.memberId == memberID && e.benchmarkId == benchmarkID)
            return e;
    return std::nullopt;
}

std::optional<Member> TestDay::nextMember(const std::optional<QString>& after, const QString& benchmarkID) const {
    const qsizetype count = attendees.size();
    // Stays 0 when `after` is empty or no longer attends, so the search begins with the first
    // attendee.
    qsizetype start = 0;
    if (after) {
        for (qsizetype i = 0; i < count; ++i) {
            if (attendees[i].id == *after) {
                start = i + 1;
                break;
            }
        }
    }
    for (qsizetype step = 0; step < count; ++step) {
        // The remainder wraps the search: of A, B and C with `after` B, start is 2 and the order
        // is C, A, B. Without attendees the loop never runs, so nothing is divided by zero.
        const Member& candidate = attendees[(start + step) % count];
        if (after && candidate.id == *after)
            continue;
        const auto found = entry(candidate.id, benchmarkID);
        // An entry may exist without a value; it counts as not measured.
        if (!found || !found->value)
            return candidate;
    }
    return std::nullopt;
}

qsizetype TestDay::personalBestCount() const {
    return std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.isPersonalBest; });
}

} // namespace PlayerCards
