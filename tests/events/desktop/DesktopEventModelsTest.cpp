// What the desktop event screens derive from the store: texts, rows, columns and weeks.
#include "events/desktop/DesktopEventModels.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <algorithm>

using namespace desktopevents;

namespace {

// An empty title falls back to "Event " plus the id, so tests that don't sort by title can leave
// it out. The team id is the same for every event built here.
Event modelsEvent(const QString& id, const QString& type, const QDateTime& date, const QString& title = {}) {
    Event e;
    e.id = id;
    e.type = type;
    e.date = date;
    e.title = title.isEmpty() ? "Event " + id : title;
    e.teamId = QStringLiteral("t1");
    return e;
}

// Keeps the list's order, so one comparison of ids checks both which events came back and how they
// are sorted.
QStringList modelsIDs(const QList<Event>& events) {
    QStringList ids;
    for (const Event& e : events)
        ids << e.id;
    return ids;
}

// A Monday, fixed in UTC so that the instants built from it don't shift with the time zone of the
// machine running the tests.
const QDateTime kModelsDay(QDate(2026, 3, 2), QTime(18, 0), Qt::UTC);

// The count decides between singular and plural ("1 event … needs", "3 events … need"), zero has a
// sentence of its own, and 1200 is written without a group separator. For past events the count
// doesn't appear at all.
TEST(DesktopEventModels, CalendarSubtitleCountsTheEventsToAnswer) {
    const struct {
        bool past;
        qsizetype n;
        const char* text;
    } cases[] = {
        {false, 0, "Nothing to answer in the next two weeks"},
        {false, 1, "1 event in the next two weeks needs your response"},
        {false, 3, "3 events in the next two weeks need your response"},
        {false, 1200, "1200 events in the next two weeks need your response"},
        {true, 4, "Past events"},
    };
    // The streamed count tells which case failed, as the loop carries on after a failed EXPECT.
    for (const auto& c : cases)
        EXPECT_EQ(calendarSubtitle(c.past, c.n), QString::fromUtf8(c.text)) << c.n;
}

TEST(DesktopEventModels, CalendarRowsFilterByExactTypeAndSortStably) {
    // Listed out of date order on purpose. "a" and "d" share one instant, so their relative order
    // shows whether the sort is stable.
    const QList<Event> period{
        modelsEvent("b", "GAME", kModelsDay.addDays(2), "Bravo"),
        modelsEvent("a", "TRAINING", kModelsDay, "alpha"),
        modelsEvent("c", "MEETING", kModelsDay.addDays(1), "Charlie"),
        modelsEvent("d", "TRAINING", kModelsDay, "Delta"),
    };
    // The default sort is by date, ascending: "a" and "d" on day 0, "c" on day 1, "b" on day 2.
    EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {})), (QStringList{"a", "d", "c", "b"}));
    EXPECT_EQ(modelsIDs(calendarRows(period, "TRAINING", {})), (QStringList{"a", "d"}));
    EXPECT_EQ(modelsIDs(calendarRows(period, "GAME", {})), (QStringList{"b"}));
    // A type that is neither training nor match is only under all events.
    EXPECT_TRUE(calendarRows(period, "training", {}).isEmpty());
    // Descending reverses the days but not the tie: "a" still comes before "d". Reversing the
    // finished ascending list would give "d", "a" and fail here.
    EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {CalendarSortKey::date, false})), (QStringList{"b", "c", "a", "d"}));
    // The lower-case "alpha" must come before "Bravo". A plain comparison by character code would
    // put the capitals first.
    EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {CalendarSortKey::title, true})).constFirst(), "a");
}

// Listing the same period again gives its rows; a period changed meanwhile (a copy of it
// changed, or the list itself) gives its new rows, never the ones listed before.
TEST(DesktopEventModels, CalendarRowsFollowAChangedPeriod) {
    QList<Event> period{
        modelsEvent("b", "GAME", kModelsDay.addDays(2), "Bravo"),
        modelsEvent("a", "TRAINING", kModelsDay, "alpha"),
    };
    EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {})), (QStringList{"a", "b"}));
    EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {})), (QStringList{"a", "b"}));
    // The copy shares its data with the period until the non-const access on the next line
    // detaches it, so only the copy's "a" moves to day 3, behind "b" on day 2.
    QList<Event> moved = period;
    moved[1].date = kModelsDay.addDays(3);
    EXPECT_EQ(modelsIDs(calendarRows(moved, "ALL", {})), (QStringList{"b", "a"}));
    // Here the same list object changes while its size and ids stay as they were, so neither is
    // enough to tell that earlier rows are still valid.
    period[0].date = kModelsDay.addDays(-1);
    EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {})), (QStringList{"b", "a"}));
    // A change of type alone must also show: no GAME is left, and "b", now on day -1, joins the
    // trainings.
    period[0].type = QStringLiteral("TRAINING");
    EXPECT_EQ(modelsIDs(calendarRows(period, "GAME", {})), QStringList{});
    EXPECT_EQ(modelsIDs(calendarRows(period, "TRAINING", {CalendarSortKey::date, false})), (QStringList{"a", "b"}));
}

// The date order is the instants' own whatever the zone each was given in, with an
// instant that is not valid where the instants put it, ties kept in the period's order.
TEST(DesktopEventModels, CalendarRowsByDateFollowTheInstantsOrder) {
    const QDateTime utc(QDate(2026, 3, 2), QTime(18, 0), Qt::UTC);
    const QDateTime earlierElsewhere(QDate(2026, 3, 2), QTime(19, 30), QTimeZone(2 * 3600)); // 17:30 UTC
    const QDateTime sameElsewhere(QDate(2026, 3, 2), QTime(20, 0), QTimeZone(2 * 3600));     // 18:00 UTC
    // The first period has a tie across zones ("a" and "c"), the second has two dates that are not
    // valid, and the third needs no move when ascending.
    const QList<QList<Event>> periods{
        {modelsEvent("a", "TRAINING", utc), modelsEvent("b", "TRAINING", earlierElsewhere),
         modelsEvent("c", "GAME", sameElsewhere), modelsEvent("d", "GAME", utc.addDays(-1))},
        {modelsEvent("a", "TRAINING", utc), modelsEvent("b", "TRAINING", QDateTime()),
         modelsEvent("c", "GAME", earlierElsewhere), modelsEvent("d", "GAME", QDateTime())},
        // Already in order, ties among them.
        {modelsEvent("a", "TRAINING", earlierElsewhere), modelsEvent("b", "TRAINING", utc),
         modelsEvent("c", "GAME", sameElsewhere), modelsEvent("d", "GAME", utc.addDays(1))},
    };
    for (const QList<Event>& period : periods)
        for (const bool ascending : {true, false}) {
            QList<Event> expected = period;
            // Descending swaps the operands instead of negating the result. Negation would make
            // equal dates each come before the other, which is not a valid ordering for
            // std::stable_sort and would not keep ties in place.
            std::stable_sort(expected.begin(), expected.end(), [ascending](const Event& x, const Event& y) {
                return ascending ? x.date < y.date : y.date < x.date;
            });
            EXPECT_EQ(modelsIDs(calendarRows(period, "ALL", {CalendarSortKey::date, ascending})), modelsIDs(expected))
                << modelsIDs(period).join(',').toStdString() << (ascending ? " ascending" : " descending");
        }
    // Spelled out so that one result doesn't rest on the computed expectation: "d" is a day
    // earlier, "b" is at 17:30 UTC, then "a" and "c" tie at 18:00 UTC.
    EXPECT_EQ(modelsIDs(calendarRows(periods[0], "ALL", {})), (QStringList{"d", "b", "a", "c"}));
}

TEST(DesktopEventModels, CellsOfTheCalendarTable) {
    EXPECT_EQ(responseCell(std::nullopt).text, "No response");
    EXPECT_TRUE(responseCell(std::nullopt).secondary);
    EXPECT_EQ(responseCell(ResponseStatus::notGoing).symbol, "minus.circle.fill");

    QHash<QString, EventDetail> details;
    EventDetail detail;
    detail.rsvpSummary = {{"YES", 4}};
    details.insert("e1", detail);
    EXPECT_EQ(answerCount(details, "e1", "YES"), 4);
    // Zero and unknown differ: a loaded detail without the key gives 0, while an event that has no
    // detail gives no value.
    EXPECT_EQ(answerCount(details, "e1", "NO"), 0);
    EXPECT_EQ(answerCount(details, "e2", "YES"), std::nullopt);

    Event closed = modelsEvent("e1", "TRAINING", kModelsDay);
    // The markup here and the "%1" in the hall name below must come out unchanged. Text built by
    // chained QString::arg calls could take that "%1" for a placeholder and fill it with the next
    // argument.
    closed.location = "Hall <b>A</b>";
    closed.hallClosure = HallClosureNote{"h", "Hall %1", "Floor works", "2026-03-02", "2026-03-04"};
    const WhereCell cell = whereCell(closed);
    EXPECT_TRUE(cell.closed);
    EXPECT_EQ(cell.text, "Hall <b>A</b>");
    EXPECT_EQ(cell.tooltip, "Hall %1 closed");
    EXPECT_EQ(cell.accessibleText, "Hall <b>A</b>, Hall %1 closed");
    // Only the start is compared; the text after the last separator is left open.
    EXPECT_TRUE(hallClosureLine(*closed.hallClosure).startsWith(QString::fromUtf8("Hall %1 closed · Floor works · ")));

    EXPECT_EQ(stillMarkedSentence(std::nullopt), "You still have no saved response.");
    EXPECT_EQ(stillMarkedSentence(ResponseStatus::notGoing), QString::fromUtf8("You’re still marked as not going."));
}

TEST(DesktopEventModels, StoredTrainingCountIsFiveTenOrTwentyElseTen) {
    // The stored value may be of any type: the string "20" is converted and accepted, while other
    // numbers, text that isn't a number and an unset value all give 10.
    const struct {
        QVariant stored;
        int count;
    } cases[] = {{5, 5}, {10, 10}, {20, 20}, {"20", 20}, {7, 10}, {-5, 10}, {0, 10}, {"lots", 10}, {QVariant(), 10}};
    for (const auto& c : cases)
        EXPECT_EQ(attendanceCount(c.stored), c.count) << c.stored.toString().toStdString();
}

TEST(DesktopEventModels, HistoryColumnsAreTheNewestTrainingsOldestFirst) {
    QList<Event> past;
    // Id "0" is the newest training and each later id is one day older.
    for (int i = 0; i < 6; ++i)
        past << modelsEvent(QString::number(i), "TRAINING", kModelsDay.addDays(-i));
    // Newer than all the trainings, so it shows that the type filter runs before the limit. Taking
    // the newest three first would leave only "1" and "0".
    past << modelsEvent("m", "GAME", kModelsDay.addDays(1));
    EXPECT_EQ(modelsIDs(historyTrainings(past, 3)), (QStringList{"2", "1", "0"}));
    // A limit above the number of trainings gives all there are.
    EXPECT_EQ(historyTrainings(past, 20).size(), 6);
    EXPECT_EQ(historySubtitle(1), "Last training");
    EXPECT_EQ(historySubtitle(0), "Last 0 trainings");
    EXPECT_EQ(historySubtitle(3), "Last 3 trainings");
}

TEST(DesktopEventModels, HistoryRateMarksAndStreaks) {
    QList<Event> trainings;
    for (int i = 0; i < 5; ++i)
        trainings << modelsEvent(QString::number(i), "TRAINING", kModelsDay.addDays(i));
    QHash<QString, QList<Attendee>> attendees;
    const auto answer = [](const QString& person, ResponseStatus status, bool guest = false) {
        Attendee a;
        // Differs from the user id, so looking up "p" works only through the user, not through the
        // attendee row.
        a.id = "row-" + person;
        a.status = status;
        a.user.id = person;
        a.user.isGuest = guest;
        return a;
    };
    attendees["0"] = {answer("p", ResponseStatus::going), answer("g", ResponseStatus::going, true)};
    attendees["1"] = {answer("p", ResponseStatus::going), answer("q", ResponseStatus::maybe)};
    attendees["2"] = {answer("p", ResponseStatus::going)};
    attendees["3"] = {answer("p", ResponseStatus::notGoing)};
    EXPECT_EQ(historyRate(attendees, "p", trainings).attended, 3);
    // Three of five. The declined training and training "4", which has no attendee list, both
    // count in the divisor.
    EXPECT_DOUBLE_EQ(historyRate(attendees, "p", trainings).rate, 0.6);
    EXPECT_DOUBLE_EQ(historyRate(attendees, "q", trainings).rate, 0.0);
    // Without trainings the rate is 0, not the result of a division by zero.
    EXPECT_DOUBLE_EQ(historyRate(attendees, "p", {}).rate, 0.0);
    EXPECT_EQ(historyMark(attendees, "q", "1"), ResponseStatus::maybe);
    // No mark results both when the training's list lacks the person, as here, and when the
    // training has no list, as with "4" below.
    EXPECT_EQ(historyMark(attendees, "q", "0"), std::nullopt);
    EXPECT_EQ(historyMark(attendees, "p", "4"), std::nullopt);
    EXPECT_EQ(historyGoingCount(attendees, "0"), 2); // the guest counts
    EXPECT_EQ(historyGoingCount(attendees, "4"), 0);
    EXPECT_EQ(markLook(std::nullopt).word, "No response");
    EXPECT_EQ(markLook(ResponseStatus::going).word, "Attended");

    Leaderboard board;
    Leaderboard::Entry entry;
    entry.id = "p";
    entry.currentStreak = 4;
    board.leaderboard << entry;
    EXPECT_EQ(historyStreak(board, "p"), 4);
    // A person who isn't on the board and a board that isn't there both give no streak, rather
    // than a streak of 0.
    EXPECT_EQ(historyStreak(board, "q"), std::nullopt);
    EXPECT_EQ(historyStreak(std::nullopt, "p"), std::nullopt);
}

TEST(DesktopEventModels, WeeksFollowTheFirstWeekday) {
    // Sunday 8 March 2026 at noon, local time.
    const QDateTime sunday(QDate(2026, 3, 8), QTime(12, 0));
    // With Monday first, Sunday closes its week and the start lies six days back; with Sunday
    // first, it is its own start.
    EXPECT_EQ(weekStart(sunday, Qt::Monday).date(), QDate(2026, 3, 2));
    EXPECT_EQ(weekStart(sunday, Qt::Sunday).date(), QDate(2026, 3, 8));
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 0)); // a Wednesday
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(weekTitle(weekStart(now, Qt::Monday), now, Qt::Monday, english), "This week");
    // Tuesday 10 March is only six days ahead but falls in the week of 9 March, so the title goes
    // by calendar weeks, not by days elapsed.
    EXPECT_EQ(weekTitle(weekStart(now.addDays(6), Qt::Monday), now, Qt::Monday, english), "Next week");
    EXPECT_EQ(weekTitle(weekStart(now.addDays(14), Qt::Monday), now, Qt::Monday, english), "Week of 16 Mar");
    // Day and month in the locale's own order.
    EXPECT_EQ(weekTitle(weekStart(now.addDays(14), Qt::Monday), now, Qt::Monday, QLocale(QLocale::English, QLocale::UnitedStates)),
              "Week of Mar 16");

    // The game is dropped and the rest sorted by date; "early" and "same" share an instant and
    // keep the order given.
    const QList<Event> upcoming = upcomingTrainings({modelsEvent("late", "TRAINING", QDateTime(QDate(2026, 3, 9), QTime(18, 0))),
                                                     modelsEvent("m", "GAME", QDateTime(QDate(2026, 3, 3), QTime(18, 0))),
                                                     modelsEvent("early", "TRAINING", QDateTime(QDate(2026, 3, 3), QTime(18, 0))),
                                                     modelsEvent("same", "TRAINING", QDateTime(QDate(2026, 3, 3), QTime(18, 0)))});
    EXPECT_EQ(modelsIDs(upcoming), (QStringList{"early", "same", "late"}));
    const QList<TrainingWeek> weeks = trainingWeeks(upcoming, Qt::Monday);
    // ASSERT stops the test here, because the lines below index both weeks and would read out of
    // range on a shorter list.
    ASSERT_EQ(weeks.size(), 2);
    EXPECT_EQ(modelsIDs(weeks[0].trainings), (QStringList{"early", "same"}));
    // 9 March is itself a Monday, so that training opens a new week instead of ending the one that
    // began on 2 March.
    EXPECT_EQ(weeks[1].start.date(), QDate(2026, 3, 9));
}

} // namespace
