#pragma once
#include "base/coding/CodingTypes.h"
#include <QHashFunctions>
#include <QString>
#include <QtGlobal>
#include <optional>

// A player as a scout knows him. Placeholder players of a scout read from video
// carry the numbers -1 to -6.
struct ScoutPlayer {
    qint64 number = 0;
    std::optional<QString> teamMemberID;

    bool operator==(const ScoutPlayer&) const = default;

    static constexpr auto coding = coding::fields(coding::field("number", &ScoutPlayer::number),
                                                  coding::field("teamMemberID", &ScoutPlayer::teamMemberID));
};

inline size_t qHash(const ScoutPlayer& player, size_t seed = 0) {
    return qHashMulti(seed, player.number, player.teamMemberID.value_or(QString()),
                      player.teamMemberID.has_value());
}
