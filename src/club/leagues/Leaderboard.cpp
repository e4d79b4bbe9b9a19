#include "club/leagues/Leaderboard.h"

// The records are header-only; this unit gives the library its object and checks that
// the tables compile on their own.
template Leaderboard coding::decode<Leaderboard>(QByteArrayView, coding::Context);

bool Leaderboard::isIdleGuest(const Entry& entry) {
    return entry.isGuest.value_or(false) && entry.totalPoints == 0 && entry.monthlyAttendance == 0 &&
           entry.sessionsAttended.value_or(0) == 0 && entry.currentStreak == 0;
}

Leaderboard Leaderboard::withoutIdleGuests() const {
    Leaderboard board = *this;
    board.leaderboard.removeIf([](const Entry& entry) { return isIdleGuest(entry); });
    return board;
}
