#pragma once
#include "scouting/ScoutPlayer.h"

// A player of the scouting team with his shirt number and, when known, names
// and position (any text is read; this system writes one of six positions).
struct ScoutRosterEntry {
    ScoutPlayer player;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> position;

    bool operator==(const ScoutRosterEntry&) const = default;

    static constexpr auto coding = coding::fields(coding::field("player", &ScoutRosterEntry::player),
                                                  coding::field("firstName", &ScoutRosterEntry::firstName),
                                                  coding::field("lastName", &ScoutRosterEntry::lastName),
                                                  coding::field("position", &ScoutRosterEntry::position));
};
