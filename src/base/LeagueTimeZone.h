#pragma once
// League fixtures and results, and the matches offered for match plans, are instants the
// league gives in its own zone ("Europe/Berlin"). They are shown as every other screen shows
// an instant, in this computer's zone, so the calendar and the league agree; where the
// league's zone would read another hour at that instant, the time names the zone it is in.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The league's own zone: "Europe/Berlin", or this computer's zone where the system does not
// know that identifier. Made on first use and kept for the life of the process.
const QTimeZone& leagueTimeZone();
// The zone league dates are shown in: this computer's, read at each call.
QTimeZone leagueShownZone();
// " " and the shown zone's abbreviation at `instant` (" UTC"), when the league's zone is at
// another offset then; otherwise empty.
QString leagueZoneSuffix(const QDateTime& instant);
