#pragma once
// League fixtures and results, and the matches offered for match plans, are instants the
// league gives in its own zone ("Europe/Berlin"). They are shown as every other screen shows
// an instant, in this computer's zone and with no zone named, so the calendar and the league
// write the same time the same way.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The league's own zone: "Europe/Berlin", or this computer's zone where the system does not
// know that identifier. Made on first use and kept for the life of the process.
const QTimeZone& leagueTimeZone();
// The zone league dates are shown in: this computer's, read at each call.
QTimeZone leagueShownZone();
