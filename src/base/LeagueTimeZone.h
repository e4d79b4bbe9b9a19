#pragma once
// The one zone league fixture and result dates, and the dates of matches offered for match
// plans, are shown in: "Europe/Berlin", or this computer's zone where the system does not
// know that identifier. Made on first use and kept for the life of the process.
#include <QTimeZone>

const QTimeZone& leagueTimeZone();
