#pragma once
#include "base/coding/Coding.h"
#include "scouting/ScoutEngineRun.h"
#include "scouting/ScoutRosterEntry.h"
#include "scouting/ScoutingAction.h"
#include "scouting/ScoutingState.h"
#include "scouting/SetRules.h"

// A stored scout: who scouts, the names, rules and roster, the setters and the
// action log. Nothing of the state is stored; it is always the log's replay.
// The same JSON form lives in draft files and in the exchanged document.
struct ScoutRecord {
    ScoutSide ownSide = ScoutSide::home;
    QString homeName;
    QString awayName;
    SetRules rules;
    QList<ScoutRosterEntry> roster;
    std::optional<qint64> homeSetter;
    std::optional<qint64> awaySetter;
    QList<ScoutingAction> actions;
    std::optional<bool> readFromVideo;
    std::optional<ScoutEngineRun> scoutEngine;

    bool operator==(const ScoutRecord&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("ownSide", &ScoutRecord::ownSide), coding::field("homeName", &ScoutRecord::homeName),
        coding::field("awayName", &ScoutRecord::awayName), coding::field("rules", &ScoutRecord::rules),
        coding::field("roster", &ScoutRecord::roster), coding::field("homeSetter", &ScoutRecord::homeSetter),
        coding::field("awaySetter", &ScoutRecord::awaySetter),
        coding::field("actions", &ScoutRecord::actions),
        coding::field("readFromVideo", &ScoutRecord::readFromVideo),
        coding::field("scoutEngine", &ScoutRecord::scoutEngine));

    // The state before the first action: own side, the roster's players in
    // roster order and the rules.
    ScoutingState initialState() const;

    // The record's JSON text (compact) and back; decoding throws coding::DecodeError.
    QByteArray toJson() const;
    static ScoutRecord fromJson(QByteArrayView json);

    class VideoReadFailure;
};
