/*
 * Checks that Event decodes strictly from wire JSON, survives a round trip through the encoder,
 * finds a user's saved response and words its date for display. The JSON tests go through
 * decodeEvent, and the text tests build local times with berlin and expected strings from kDot and
 * kNarrowSpace. Time zone, locale and, where it matters, the current time are passed in, so
 * results don't depend on the machine's clock or settings.
 */
#include "records/Event.h"

#include <gtest/gtest.h>

namespace {

Event decodeEvent(const QByteArray& json) {
    return coding::decode<Event>(json, coding::wire());
}

// Takes wall-clock time, so the UTC offset follows the date: 00:10 on 2 September is 22:10 UTC on
// 1 September.
QDateTime berlin(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
}

const QString kDot = QStringLiteral(" \u00b7 ");
// The US time format puts U+202F before AM and PM; an ordinary space looks alike but would not
// compare equal.
const QString kNarrowSpace = QStringLiteral("\u202f");

} // namespace

TEST(Event, OptionalKeysMissingOrNullAreAbsent) {
    const QByteArray bare = R"({"id":"e1","title":"Training","date":"2025-09-03T16:30:00Z","type":"TRAINING"})";
    const QByteArray nulls = R"({"id":"e1","title":"Training","date":"2025-09-03T16:30:00Z","type":"TRAINING",
        "description":null,"location":null,"teamId":null,"rsvps":null,"team":null,
        "rsvpReminderMinutesBefore":null,"hallClosure":null,"unknown":{"x":1}})";
    // Optional fields keep their defaults here, so equality proves that a null ends up the same as
    // a missing key, and that the unknown object is skipped.
    Event expected;
    expected.id = "e1";
    expected.title = "Training";
    expected.date = QDateTime(QDate(2025, 9, 3), QTime(16, 30), Qt::UTC);
    expected.type = "TRAINING";
    EXPECT_EQ(decodeEvent(bare), expected);
    EXPECT_EQ(decodeEvent(nulls), expected);
}

TEST(Event, FullEventRoundTripsWithItsNestedRecords) {
    // Both responses belong to u1, so the final comparison also shows that duplicates and their
    // order are kept.
    const QByteArray json = R"({"id":"e2","title":"Cup","description":"Bring shirts","date":"2025-09-03T16:30:00.250Z",
        "type":"TOURNAMENT","location":"Hall 2","teamId":"t1",
        "rsvps":[{"status":"NO","userId":"u1"},{"status":"YES","userId":"u1"}],
        "team":{"id":"t1","name":"U18"},"rsvpReminderMinutesBefore":1440,
        "hallClosure":{"id":"c1","place":"Hall 2","reason":"Floor","startsOn":"2025-09-01","endsOn":"2025-09-05"}})";
    const Event event = decodeEvent(json);
    EXPECT_EQ(event.type, QStringLiteral("TOURNAMENT"));
    EXPECT_EQ(event.date.toMSecsSinceEpoch() % 1000, 250);
    // ASSERT ends the test here, before the next line would dereference an empty optional.
    ASSERT_TRUE(event.hallClosure);
    EXPECT_EQ(event.hallClosure->endsOn, QStringLiteral("2025-09-05"));
    EXPECT_EQ(event.team, (Event::TeamContext{"t1", "U18"}));
    EXPECT_EQ(event.rsvpReminderMinutesBefore, 1440);
    // Whole seconds on the way out; everything else survives.
    Event back = decodeEvent(coding::encode(event, coding::wire()));
    EXPECT_EQ(back.date.toMSecsSinceEpoch(), event.date.toMSecsSinceEpoch() - 250);
    // The lost 250 ms are put back so that the comparison covers the remaining fields.
    back.date = event.date;
    EXPECT_EQ(back, event);
    EXPECT_EQ(qHash(back), qHash(event));
}

TEST(Event, BrokenBodiesFailWhole) {
    // In order: no date, a date without a time, a null type, a status in the wrong case, a number
    // as location, a string as reminder and a closure without endsOn. A malformed optional field
    // fails the whole event instead of being treated as absent.
    const char* rows[] = {
        R"({"id":"e1","title":"T","type":"TRAINING"})",
        R"({"id":"e1","title":"T","date":"2025-09-03","type":"TRAINING"})",
        R"({"id":"e1","title":"T","date":"2025-09-03T16:30:00Z","type":null})",
        R"({"id":"e1","title":"T","date":"2025-09-03T16:30:00Z","type":"TRAINING","rsvps":[{"status":"maybe","userId":"u"}]})",
        R"({"id":"e1","title":"T","date":"2025-09-03T16:30:00Z","type":"TRAINING","location":5})",
        R"({"id":"e1","title":"T","date":"2025-09-03T16:30:00Z","type":"TRAINING","rsvpReminderMinutesBefore":"60"})",
        R"({"id":"e1","title":"T","date":"2025-09-03T16:30:00Z","type":"TRAINING","hallClosure":{"id":"c","place":"P","reason":"R","startsOn":"2025-01-01"}})",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        EXPECT_THROW(decodeEvent(row), coding::DecodeError);
    }
}

TEST(Event, SavedStatusIsTheFirstExactMatch) {
    Event event;
    EXPECT_EQ(event.savedStatus(QStringLiteral("u1")), std::nullopt);
    // u1 answers twice, so getting notGoing rather than going shows that the first entry wins.
    event.rsvps = QList<Event::SavedResponse>{{ResponseStatus::notGoing, "u1"}, {ResponseStatus::going, "u1"},
                                              {ResponseStatus::maybe, "u2"}};
    EXPECT_EQ(event.savedStatus(QStringLiteral("u1")), ResponseStatus::notGoing);
    EXPECT_EQ(event.savedStatus(QStringLiteral("u2")), ResponseStatus::maybe);
    // Identifiers are compared with case, and a missing user id matches nobody.
    EXPECT_EQ(event.savedStatus(QStringLiteral("U1")), std::nullopt);
    EXPECT_EQ(event.savedStatus(std::nullopt), std::nullopt);
}

TEST(Event, DayTimeTextByCalendarDays) {
    const QTimeZone zone("Europe/Berlin");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Row {
        QDateTime now, date;
        QLocale locale;
        QString expected;
    };
    // Monday 1 September 2025.
    const QDateTime monday = berlin(2025, 9, 1, 23, 50);
    // Days are counted by calendar date, not by 24 hours: 23:50 to 00:10 is twenty minutes but
    // already "Tomorrow". Up to six days ahead (7 September) the weekday is enough; at seven days
    // it would repeat today's name, so a short date takes over, as it does for past days. The year
    // appears only on a short date in another year: 10 January has it, 2 January is five days off
    // and doesn't. "Tomorrow" stays English in the German locale.
    const Row rows[] = {
        {monday, berlin(2025, 9, 2, 0, 10), us, "Tomorrow" + kDot + "12:10" + kNarrowSpace + "AM"},
        {monday, berlin(2025, 9, 2, 0, 10), de, "Tomorrow" + kDot + "00:10"},
        {monday, berlin(2025, 9, 1, 8, 0), us, "Today" + kDot + "8:00" + kNarrowSpace + "AM"},
        {monday, berlin(2025, 9, 7, 18, 30), us, "Sunday" + kDot + "6:30" + kNarrowSpace + "PM"},
        {monday, berlin(2025, 9, 7, 18, 30), de, "Sonntag" + kDot + "18:30"},
        {monday, berlin(2025, 9, 8, 18, 30), us, "Mon, Sep 8" + kDot + "6:30" + kNarrowSpace + "PM"},
        {monday, berlin(2025, 8, 31, 18, 30), us, "Sun, Aug 31" + kDot + "6:30" + kNarrowSpace + "PM"},
        {berlin(2025, 12, 28, 12, 0), berlin(2026, 1, 2, 18, 30), us, "Friday" + kDot + "6:30" + kNarrowSpace + "PM"},
        {berlin(2025, 12, 28, 12, 0), berlin(2026, 1, 10, 18, 30), us,
         "Sat, Jan 10 2026" + kDot + "6:30" + kNarrowSpace + "PM"},
        {berlin(2025, 12, 28, 12, 0), berlin(2026, 1, 10, 18, 30), de, "Sa., 10. Jan. 2026" + kDot + "18:30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        // The date goes before now, the reverse of the order in Row; both are QDateTime, so a swap
        // would still compile.
        EXPECT_EQ(Event::dayTimeText(row.date, row.now, zone, row.locale), row.expected);
    }
    // The day follows the calendar's zone, not UTC: 00:10 in Berlin is still the previous day in UTC.
    EXPECT_EQ(Event::dayTimeText(berlin(2025, 9, 2, 0, 10), monday, QTimeZone::utc(), de),
              "Today" + kDot + "22:10");
}

TEST(Event, WeekdayTimeTextFollowsTheLocale) {
    const QTimeZone zone("Europe/Berlin");
    const QDateTime saturday = berlin(2025, 9, 6, 18, 30);
    // No current time is involved, so the weekday is shown however far away the date is.
    EXPECT_EQ(weekdayTimeText(saturday, zone, QLocale(QLocale::English, QLocale::UnitedStates)),
              "Sat 6:30" + kNarrowSpace + "PM");
    EXPECT_EQ(weekdayTimeText(saturday, zone, QLocale(QLocale::German, QLocale::Germany)), "Sa., 18:30");
}
