#pragma once
// What the desktop event screens derive from the store, as plain functions: the calendar's
// rows and texts, the attendance history's columns, rows and marks, and the trainings
// list's weeks. Screens recompute them on every store change and keep no copies.
#include "api/contracts/Attendee.h"
#include "club/leagues/Leaderboard.h"
#include "events/EventDetail.h"
#include "records/Event.h"
#include "records/ResponseStatus.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

class AppStore;

namespace desktopevents {

// ---- Calendar ----

enum class CalendarSortKey { date, title };
struct CalendarSort {
    CalendarSortKey key = CalendarSortKey::date;
    bool ascending = true;
    bool operator==(const CalendarSort&) const = default;
};

// The events of the period that pass the type filter ("ALL", "TRAINING" or "GAME"), sorted.
QList<Event> calendarRows(const QList<Event>& periodEvents, const QString& filter, const CalendarSort& sort);
// The window subtitle for the period and the number of events needing an answer.
QString calendarSubtitle(bool showingPast, qsizetype needingResponse);
// The "Your response" cell: label and symbol.
struct ResponseCell {
    QString text;
    QString symbol;
    bool secondary = false;
};
ResponseCell responseCell(const std::optional<ResponseStatus>& status);
// An answer count cell: the count under the wire status, or none while the detail is not loaded.
std::optional<qint64> answerCount(const QHash<QString, EventDetail>& details, const QString& eventID,
                                  const QString& wireStatus);
// The "Where" cell's text and, with a hall closure, its tooltip and accessibility label.
struct WhereCell {
    QString text;
    bool closed = false;
    QString tooltip;
    QString accessibleText;
};
WhereCell whereCell(const Event& event);
// The hall closure line of the summary pane.
QString hallClosureLine(const HallClosureNote& note);
// The first sentence of a failed answer save.
QString stillMarkedSentence(const std::optional<ResponseStatus>& current);

// ---- Attendance history ----

// The stored number of shown trainings: 5, 10 or 20; anything else reads as 10.
int attendanceCount(const QVariant& stored);
// The newest `count` past trainings, oldest first.
QList<Event> historyTrainings(const QList<Event>& pastEvents, int count);
struct HistoryPerson {
    QString id;
    QString name;
    std::optional<QString> image;
    bool isGuest = false;
    bool operator==(const HistoryPerson&) const = default;
};
QList<HistoryPerson> historyPeople(const AppStore& store, const QList<Event>& trainings);
std::optional<ResponseStatus> historyMark(const QHash<QString, QList<Attendee>>& attendees, const QString& personID,
                                          const QString& trainingID);
// Attended count and rate (0 with no trainings).
struct HistoryRate {
    int attended = 0;
    double rate = 0;
};
HistoryRate historyRate(const QHash<QString, QList<Attendee>>& attendees, const QString& personID,
                        const QList<Event>& trainings);
std::optional<qint64> historyStreak(const std::optional<Leaderboard>& leaderboard, const QString& personID);
int historyGoingCount(const QHash<QString, QList<Attendee>>& attendees, const QString& trainingID);
QString historySubtitle(qsizetype trainings);
// A mark's word, symbol and colour token name.
struct MarkLook {
    QString word;
    QString symbol;
};
MarkLook markLook(const std::optional<ResponseStatus>& mark);

// ---- Trainings ----

QList<Event> upcomingTrainings(const QList<Event>& events);
QList<Event> pastTrainings(const QList<Event>& pastEvents);
// The start of the week (local time, the locale's first weekday) that holds `date`.
QDateTime weekStart(const QDateTime& date, Qt::DayOfWeek firstDay);
// "This week", "Next week" or "Week of " and the week start's day and month.
QString weekTitle(const QDateTime& weekStart, const QDateTime& now, Qt::DayOfWeek firstDay, const QLocale& locale);
struct TrainingWeek {
    QDateTime start;
    QList<Event> trainings;
};
QList<TrainingWeek> trainingWeeks(const QList<Event>& upcoming, Qt::DayOfWeek firstDay);

} // namespace desktopevents
