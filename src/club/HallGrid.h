#pragma once
// The calendar of the hall planner and the grid it lays out. Day texts stand for midnight
// UTC, so stepping through days never meets a daylight-saving change; the club's own day
// is taken in "Europe/Berlin". Seasons run from 1 August to 31 July. All arithmetic is
// checked: a text too large for the calendar reads like an unreadable one.
#include "club/HallTimes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace HallGrid {

// The span the planner shows: a week from its Monday, or a season.
struct Period {
    enum class Kind { week, season };
    Kind kind = Kind::week;
    QString startsOn; // the Monday of a week
    QString endsOn;   // the season's last day; empty for a week

    static Period week(QString monday) { return {Kind::week, std::move(monday), {}}; }
    static Period season(QString startsOn, QString endsOn) { return {Kind::season, std::move(startsOn), std::move(endsOn)}; }
    bool isWeek() const { return kind == Kind::week; }
    // The first and last day the period covers.
    QString firstDay() const;
    QString lastDay() const;
    Period shifted(qint64 steps) const;
    bool operator==(const Period&) const = default;
};

struct Gap {
    QString startTime;
    QString endTime;
    bool operator==(const Gap&) const = default;
};

struct Lane {
    HallTimes::Hall hall;
    HallTimes::Section section;
    QList<HallTimes::Slot> hallSlots;
    QList<Gap> gaps;
    std::optional<HallTimes::Closure> closure;
    bool operator==(const Lane&) const = default;
};

struct Day {
    int weekday = 0;
    std::optional<QString> date;
    QList<Lane> lanes;
    bool operator==(const Day&) const = default;
};

struct Grid {
    qint64 startMinutes = 960;
    qint64 endMinutes = 1320;
    QList<Day> days;
    qint64 closureCount = 0;
    bool operator==(const Grid&) const = default;
};

// Midnight UTC of the day; 1970-01-01 when the text is no day. Month and day carry over
// ("2026-02-30" is 2 March).
QDateTime date(const QString& day);
// The text reads as a day: three numbers between "-", within the calendar's range.
bool isDay(const QString& day);
// The start of the day in `zone`; the current instant when the text is no day.
QDateTime date(const QString& day, const QTimeZone& zone);
QString utcDayString(const QDateTime& instant);
// The club's day at the instant ("Europe/Berlin").
QString dayString(const QDateTime& instant);
QString dayString(const QDateTime& instant, const QTimeZone& zone);
QString dayString(const QString& day, qint64 addingDays);
// Minutes since midnight of "HH:mm"; 0 when the text is not two numbers.
qint64 minutes(const QString& time);
Period season(const QString& containing);
int weekNumber(const QString& monday);
QString seasonLabel(const QString& startsOn);
// "%04d-%02d-%02d" of year, month and day ("-001-08-01" for the year −1).
QString dayText(qint64 year, qint64 month, qint64 day);
// "%02d:%02d" of minutes since midnight.
QString timeText(qint64 minutes);

// The grid of a period: weekdays with hall times, Monday first, one lane per section that
// has hall times or is closed that day, the free gaps of at least an hour.
Grid grid(const QList<HallTimes::Hall>& halls, const QList<HallTimes::Slot>& hallSlots, const Period& period,
          const QList<HallTimes::Closure>& closures);
// The free stretches of one lane; `hallSlots` sorted by start.
QList<Gap> gaps(const QList<HallTimes::Slot>& hallSlots, qint64 startMinutes, qint64 endMinutes);

} // namespace HallGrid
