#pragma once
// League dates as the league screens show them: every date in this computer's zone, as the
// calendar shows the same matches (a time names its zone where the league's would differ),
// with the fields named and the locale choosing their order and wording.
#include "base/LeagueTimeZone.h"
#include "club/leagues/TeamLeague.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

// The hour (12- or 24-hour as the locale has it) and minute, and the zone's name where the
// league's zone reads another hour ("16:00 UTC").
QString leagueTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// Day of the month and abbreviated month.
QString leagueShortDateText(const QDateTime& date, const QLocale& locale = QLocale());
// Abbreviated weekday, day and abbreviated month.
QString leagueDayText(const QDateTime& date, const QLocale& locale = QLocale());
// Abbreviated weekday alone.
QString leagueWeekdayText(const QDateTime& date, const QLocale& locale = QLocale());
// Wide weekday, day and wide month, with the time when the fixture has one.
QString leagueLongDateText(const TeamLeague::Fixture& fixture, const QLocale& locale = QLocale());
// "Today", "Tomorrow", "In 3 days", "In 2 weeks", counted in this computer's days; none for a past day.
std::optional<QString> leagueRelativeDayText(const QDateTime& date, const QDateTime& now);
