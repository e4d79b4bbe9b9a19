/*
 * Derives team names, the need for setup and the zone half from the workspace's virtual reads,
 * keeping no state of its own.
 */
#include "scouting/remote/ScoutingRemoteWorkspace.h"

#include "scouting/ScoutingSession.h"

QString ScoutingRemoteWorkspace::teamName(ScoutSide side) const {
    const ScoutRecord r = record();
    const QString& name = side == ScoutSide::home ? r.homeName : r.awayName;
    // Trimming serves only the test: " Lions " is returned with its spaces, while "   " falls
    // back.
    if (!name.trimmed().isEmpty())
        return name;
    return side == r.ownSide ? QStringLiteral("Our team") : QStringLiteral("Opponent");
}

bool ScoutingRemoteWorkspace::needsSetup() const {
    if (!isDraft())
        return false;
    // A won match needs no next set.
    return session().state().awaitsNextSet();
}

std::optional<ScoutCourtGeometry::Half> ScoutingRemoteWorkspace::zoneHalf() const {
    return ScoutCourtGeometry::zoneHalf(step(), entryPending().side == record().ownSide);
}
