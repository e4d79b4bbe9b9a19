#pragma once
// A new scout's first set, started as the sheets that need a running set (substitution, lineup
// fix, correction) expect it: the first six of the roster against the numbers 1 to 6, home
// serving.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QList>

inline void startScoutFirstSet(ScoutingWorkspace& scout) {
    QList<qint64> own;
    for (const auto& entry : scout.draft().record.roster)
        if (own.size() < 6)
            own.append(entry.player.number);
    const QList<qint64> theirs{1, 2, 3, 4, 5, 6};
    const bool home = scout.draft().record.ownSide == ScoutSide::home;
    scout.startSet(home ? own : theirs, home ? theirs : own, ScoutSide::home);
}
