#pragma once
#include "scouting/ScoutSide.h"
#include <QUuid>

// A rally decided by a Rally Call whose words produced no touch.
struct PointWithoutTouches {
    qint64 setNumber = 0;
    qint64 rallyNumber = 0;
    ScoutSide winner = ScoutSide::home;
    QUuid rallyCall;
    bool operator==(const PointWithoutTouches&) const = default;
};
