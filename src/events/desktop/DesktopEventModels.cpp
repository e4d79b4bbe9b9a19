/*
 * Turns lists of events and answers already held in memory into the rows, labels, counts and week
 * groups that event screens show. Nothing here loads or saves data; apart from one remembered
 * calendar result per thread, each answer is worked out afresh from the arguments. The history
 * functions build on one another: historyTrainings picks the columns, historyPeople collects the
 * rows for those trainings, and historyMark fills a cell and feeds historyRate. The trainings list
 * goes through upcomingTrainings, then trainingWeeks, whose week starts weekTitle can name.
 */
#include "events/desktop/DesktopEventModels.h"
#include "base/Counted.h"

#include "base/DateFieldFormat.h"
#include "events/HallMove.h"
#include "store/AppStore.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace desktopevents {

// ---- Calendar ----

namespace {

QList<Event> calendarRowsOf(const QList<Event>& periodEvents, const QString& filter, const CalendarSort& sort);

// The rows made last, with the list they were made from: held here, that list cannot change
// without becoming another one (a list shared is copied before it is changed), so the same
// list, filter and order (and the locale titles are ordered in) give the same rows. A
// calendar made again (each appearance, each render of one) lists the period it listed before.
struct LastCalendarRows {
    QList<Event> from;
    QString filter;
    CalendarSort sort;
    QLocale locale;
    QList<Event> rows;
};

} // namespace

QList<Event> calendarRows(const QList<Event>& periodEvents, const QString& filter, const CalendarSort& sort) {
    // One result is remembered per thread, so no lock is needed. Switching back and forth between
    // two filters or two periods works the rows out each time, as each call replaces the last.
    thread_local LastCalendarRows last;
    const QLocale locale;
    // Comparing the element address and the size avoids comparing the events one by one. An empty
    // list has no elements to be recognised by, so it goes the ordinary way, which costs next to
    // nothing.
    if (!periodEvents.isEmpty() && periodEvents.constData() == last.from.constData() &&
        periodEvents.size() == last.from.size() && filter == last.filter && sort == last.sort &&
        locale == last.locale)
        return last.rows;
    QList<Event> rows = calendarRowsOf(periodEvents, filter, sort);
    last = {periodEvents, filter, sort, locale, rows};
    return rows;
}

namespace {

QList<Event> calendarRowsOf(const QList<Event>& periodEvents, const QString& filter, const CalendarSort& sort) {
    // The events are put in order by reference and copied once, in that order: a season's
    // events moved about by the sort cost more than the sort.
    // By date each instant is read once, as milliseconds since the epoch (the order of two
    // valid instants); an invalid one is compared as the instants compare.
    struct Kept {
        // Points into the caller's list, so it is good only while that list is neither changed nor
        // released; the events are copied out before calendarRowsOf returns.
        const Event* event;
        // Meaningful only where `valid` is true; it stays 0 for an invalid date and when sorting
        // by title.
        qint64 at;
        bool valid;
    };
    const bool byDate = sort.key == CalendarSortKey::date;
    QList<Kept> kept;
    kept.reserve(periodEvents.size());
    // The filter is matched exactly against the event's type, so a value that no event carries
    // gives no rows.
    for (const Event& event : periodEvents)
        if (filter == u"ALL" || event.type == filter) {
            const bool valid = byDate && event.date.isValid();
            kept.append(Kept{&event, valid ? event.date.toMSecsSinceEpoch() : 0, valid});
        }
    // Descending order swaps the two operands instead of negating the result. Equal events then
    // come before neither way, which the sort requires, and they keep the order they arrived in
    // for both directions.
    const auto before = [&sort, byDate](const Kept& a, const Kept& b) {
        if (byDate) {
            if (a.valid && b.valid)
                return sort.ascending ? a.at < b.at : b.at < a.at;
            return sort.ascending ? a.event->date < b.event->date : b.event->date < a.event->date;
        }
        return sort.ascending ? attendance::namesInOrder(a.event->title, b.event->title)
                              : attendance::namesInOrder(b.event->title, a.event->title);
    };
    // A period arrives in order as a rule: then there is nothing to sort, and where the
    // filter keeps every event the rows are the period's own list (shared, not copied).
    if (std::is_sorted(kept.begin(), kept.end(), before)) {
        // When the filter dropped something, the kept events are in order but still have to be
        // copied into a list of their own below.
        if (kept.size() == periodEvents.size())
            return periodEvents;
    } else {
        std::stable_sort(kept.begin(), kept.end(), before);
    }
    QList<Event> rows;
    rows.reserve(kept.size());
    for (const Kept& entry : kept)
        rows.append(*entry.event);
    return rows;
}

} // namespace

QString calendarSubtitle(bool showingPast, qsizetype needingResponse) {
    // For past events the count of unanswered ones is ignored.
    if (showingPast)
        return QStringLiteral("Past events");
    if (needingResponse == 0)
        return QStringLiteral("Nothing to answer in the next two weeks");
    return counted(needingResponse, QStringLiteral("event in the next two weeks needs your response"),
                   QStringLiteral("events in the next two weeks need your response"));
}

ResponseCell responseCell(const std::optional<ResponseStatus>& status) {
    if (!status)
        return {QStringLiteral("No response"), QStringLiteral("ellipsis.circle"), true};
    switch (*status) {
    case ResponseStatus::going:
        return {QStringLiteral("Going"), QStringLiteral("checkmark.circle.fill"), false};
    case ResponseStatus::maybe:
        return {QStringLiteral("Maybe"), QStringLiteral("questionmark.circle.fill"), false};
    case ResponseStatus::notGoing:
        // Leaves the switch for the return at the end, so every path returns a value without a
        // default label.
        break;
    }
    return {QStringLiteral("Not going"), QStringLiteral("minus.circle.fill"), false};
}

// No value means the event's detail is not there yet, while 0 means it is there and nobody gave
// that answer. A cell must keep the two apart, or it would show a zero that is not known.
std::optional<qint64> answerCount(const QHash<QString, EventDetail>& details, const QString& eventID,
                                  const QString& wireStatus) {
    const auto found = details.constFind(eventID);
    if (found == details.cend())
        return std::nullopt;
    const auto count = found->rsvpSummary.find(wireStatus);
    return count == found->rsvpSummary.end() ? 0 : count->second;
}

WhereCell whereCell(const Event& event) {
    WhereCell cell;
    cell.text = event.location.value_or(QString());
    if (event.hallClosure) {
        cell.closed = true;
        cell.tooltip = event.hallClosure->title();
        cell.accessibleText = cell.text + QStringLiteral(", ") + cell.tooltip;
    } else {
        cell.accessibleText = cell.text;
    }
    return cell;
}

QString hallClosureLine(const HallClosureNote& note) {
    return note.title() + QString::fromUtf8(" · ") + HallTimes::closureReasonText(note);
}

QString stillMarkedSentence(const std::optional<ResponseStatus>& current) {
    if (!current)
        return QStringLiteral("You still have no saved response.");
    // The label is lower-cased because it stands mid-sentence. The sentence ends with its own full
    // stop, as the pane's runSave puts the error's message after it.
    return QString::fromUtf8("You’re still marked as ") + ResponseStatuses::label(*current).toLower() + QStringLiteral(".");
}

// ---- Attendance history ----

int attendanceCount(const QVariant& stored) {
    bool ok = false;
    const int value = stored.toInt(&ok);
    // A stored 7, or text that is no number, falls through to 10; the text "20" converts and is
    // accepted.
    if (ok && (value == 5 || value == 10 || value == 20))
        return value;
    return 10;
}

// Sorts newest first to cut off the older trainings, then turns the rest round. With eight
// trainings and a count of 5, the three oldest go and the fifth newest comes first.
QList<Event> historyTrainings(const QList<Event>& pastEvents, int count) {
    QList<Event> trainings;
    for (const Event& event : pastEvents)
        if (event.type == u"TRAINING")
            trainings.append(event);
    std::stable_sort(trainings.begin(), trainings.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
    if (trainings.size() > count)
        trainings.resize(std::max(0, count));
    std::reverse(trainings.begin(), trainings.end());
    return trainings;
}

QList<HistoryPerson> historyPeople(const AppStore& store, const QList<Event>& trainings) {
    QList<HistoryPerson> people;
    QSet<QString> seen;
    for (const Event& training : trainings) {
        // A person is listed once however many trainings name them. The first training that does
        // supplies the name, image and guest flag, so the order of `trainings` matters.
        for (const AttendanceEntry& entry : store.attendanceEntries(training.id)) {
            if (seen.contains(entry.user.id))
                continue;
            seen.insert(entry.user.id);
            people.append({entry.user.id, entry.user.displayName(), entry.user.image, entry.user.isGuest});
        }
    }
    std::stable_sort(people.begin(), people.end(), [](const HistoryPerson& a, const HistoryPerson& b) {
        // Members come before guests, and names are compared only within each group.
        if (a.isGuest != b.isGuest)
            return !a.isGuest;
        return attendance::namesInOrder(a.name, b.name);
    });
    return people;
}

// No value covers both a training whose attendees are not in the hash and a person who is not
// among them.
std::optional<ResponseStatus> historyMark(const QHash<QString, QList<Attendee>>& attendees, const QString& personID,
                                          const QString& trainingID) {
    const auto found = attendees.constFind(trainingID);
    if (found == attendees.cend())
        return std::nullopt;
    for (const Attendee& attendee : *found)
        if (attendee.user.id == personID)
            return attendee.status;
    return std::nullopt;
}

HistoryRate historyRate(const QHash<QString, QList<Attendee>>& attendees, const QString& personID,
                        const QList<Event>& trainings) {
    HistoryRate result;
    for (const Event& training : trainings)
        if (historyMark(attendees, personID, training.id) == ResponseStatus::going)
            ++result.attended;
    result.rate = trainings.isEmpty() ? 0.0 : double(result.attended) / double(trainings.size());
    return result;
}

// No value is returned both without a leaderboard and for a person it does not list; a streak of 0
// is a real value.
std::optional<qint64> historyStreak(const std::optional<Leaderboard>& leaderboard, const QString& personID) {
    if (!leaderboard)
        return std::nullopt;
    for (const Leaderboard::Entry& entry : leaderboard->leaderboard)
        if (entry.id == personID)
            return entry.currentStreak;
    return std::nullopt;
}

int historyGoingCount(const QHash<QString, QList<Attendee>>& attendees, const QString& trainingID) {
    const auto found = attendees.constFind(trainingID);
    if (found == attendees.cend())
        return 0;
    return int(std::count_if(found->cbegin(), found->cend(),
                             [](const Attendee& a) { return a.status == ResponseStatus::going; }));
}

QString historySubtitle(qsizetype trainings) {
    if (trainings == 1)
        return QStringLiteral("Last training");
    return QStringLiteral("Last ") + counted(trainings, QStringLiteral("training"), QStringLiteral("trainings"));
}

MarkLook markLook(const std::optional<ResponseStatus>& mark) {
    if (!mark)
        return {QStringLiteral("No response"), QStringLiteral("circle.dashed")};
    switch (*mark) {
    case ResponseStatus::going:
        return {QStringLiteral("Attended"), QStringLiteral("checkmark.circle.fill")};
    case ResponseStatus::maybe:
        return {QStringLiteral("Maybe"), QStringLiteral("questionmark.circle")};
    case ResponseStatus::notGoing:
        break;
    }
    return {QStringLiteral("Not going"), QStringLiteral("minus.circle")};
}

// ---- Trainings ----

QList<Event> upcomingTrainings(const QList<Event>& events) {
    // Nothing is compared with the current time: the caller must pass events that are still to
    // come. Trainings at the same instant keep their given order.
    QList<Event> trainings;
    for (const Event& event : events)
        if (event.type == u"TRAINING")
            trainings.append(event);
    std::stable_sort(trainings.begin(), trainings.end(), [](const Event& a, const Event& b) { return a.date < b.date; });
    return trainings;
}

QList<Event> pastTrainings(const QList<Event>& pastEvents) {
    QList<Event> trainings;
    for (const Event& event : pastEvents)
        if (event.type == u"TRAINING")
            trainings.append(event);
    // Newest first, the reverse of upcomingTrainings.
    std::stable_sort(trainings.begin(), trainings.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
    return trainings;
}

QDateTime weekStart(const QDateTime& date, Qt::DayOfWeek firstDay) {
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    // Days run from Monday as 1 to Sunday as 7, and adding 7 keeps the remainder from going
    // negative. With weeks starting on Sunday, a Monday gives (1 - 7 + 7) % 7 = 1 day back; with
    // weeks starting on Monday, a Sunday gives 6.
    const int back = (day.dayOfWeek() - int(firstDay) + 7) % 7;
    // Asks for the day's first moment instead of assuming 00:00, which a clock change can skip in
    // some time zones.
    return day.addDays(-back).startOfDay();
}

QString weekTitle(const QDateTime& start, const QDateTime& now, Qt::DayOfWeek firstDay, const QLocale& locale) {
    // `start` must come from weekStart with the same first day, because the match is on the exact
    // instant; any other moment of this week would get the "Week of" text.
    if (weekStart(now, firstDay) == start)
        return QStringLiteral("This week");
    if (weekStart(now.addDays(7), firstDay) == start)
        return QStringLiteral("Next week");
    return QStringLiteral("Week of ") + formatDateFields(start, "dMMM", QTimeZone::systemTimeZone(), locale);
}

QList<TrainingWeek> trainingWeeks(const QList<Event>& upcoming, Qt::DayOfWeek firstDay) {
    // The map keeps its keys sorted, so the weeks come out earliest first and a week without
    // trainings is absent. Within a week the trainings keep the order of `upcoming`, so that list
    // should be sorted beforehand, as upcomingTrainings does.
    QMap<QDateTime, QList<Event>> groups;
    for (const Event& training : upcoming)
        groups[weekStart(training.date, firstDay)].append(training);
    QList<TrainingWeek> weeks;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        weeks.append({it.key(), it.value()});
    return weeks;
}

} // namespace desktopevents
