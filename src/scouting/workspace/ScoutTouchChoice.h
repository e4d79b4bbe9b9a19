#pragma once
#include "scouting/ScoutRecord.h"
#include "scouting/ScoutTouch.h"
#include "scouting/ScoutTouchInput.h"

#include <QMap>

// A flat, editable picture of one entered touch, as the touch edit and the
// theater's touch editor change it. Zones are 0 for none.
struct ScoutTouchChoice {
    ScoutSide side = ScoutSide::home;
    std::optional<qint64> number;
    ScoutSkill skill = ScoutSkill::serve;
    ScoutQuality quality = ScoutQuality::ok;
    qint64 startZone = 0;
    qint64 endZone = 0;

    bool operator==(const ScoutTouchChoice&) const = default;

    // The choice of an entered touch.
    static ScoutTouchChoice of(const ScoutTouch& touch);

    // Writes side, skill, quality, zones and player into `input`; id, video time
    // and guessed fields stay as they are.
    ScoutTouchInput touchInput(const ScoutRecord& record, ScoutTouchInput input) const;
};
