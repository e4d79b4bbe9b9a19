#include "scouting/ScoutRecord.h"

ScoutingState ScoutRecord::initialState() const {
    QList<ScoutPlayer> players;
    players.reserve(roster.size());
    for (const auto& entry : roster)
        players.append(entry.player);
    return ScoutingState(ownSide, players, rules);
}

// The record carries no dates, so the wire and file contexts write it alike.
QByteArray ScoutRecord::toJson() const {
    return coding::encode(*this, coding::file());
}

ScoutRecord ScoutRecord::fromJson(QByteArrayView json) {
    return coding::decode<ScoutRecord>(json, coding::file());
}
