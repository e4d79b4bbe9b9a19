#pragma once
// The leaderboard entry a player peek shows, with the team it belongs to.
#include "club/leagues/Leaderboard.h"

struct PlayerPeekSelection {
    Leaderboard::Entry entry;
    QString teamID;
    QString teamName;

    // The team and the entry: "<team>:<entry>".
    QString id() const { return teamID + u':' + entry.id; }
    bool operator==(const PlayerPeekSelection&) const = default;
};
