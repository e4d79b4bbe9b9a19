// The hall planner's calendar (days as texts at midnight UTC, seasons from 1 August) and the
// grid it lays out for a week or a season.
#include "club/HallGrid.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Leaving out the time gives midnight UTC, the form in which HallGrid::date returns days by
// default.
QDateTime hallGridUtc(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

// Hall and team are fixed, so tests vary just the section, weekday and times. The default season
// covers 2025-08-01 to 2026-07-31, and a test about season ends has to pass its own dates. Weekday
// 0 is Sunday, 1 Monday, 2 Tuesday.
HallTimes::Slot hallGridSlot(const QString& id, const QString& section, int weekday, const QString& start, const QString& end,
                     const QString& from = "2025-08-01", const QString& to = "2026-07-31") {
    HallTimes::Slot s;
    s.id = id;
    s.hallId = "h1";
    s.hallSectionId = section;
    s.teamId = "t1";
    s.weekday = weekday;
    s.startTime = start;
    s.endTime = end;
    s.seasonStartsOn = from;
    s.seasonEndsOn = to;
    return s;
}

// One hall with two sections gives a day at most two lanes, a at index 0 and b at index 1. The
// layout tests index lanes by that order.
const QList<HallTimes::Hall> hallGridTwoSections{HallTimes::Hall{"h1", "North", {}, {{"a", "A"}, {"b", "B"}}}};

QStringList hallGridIds(const QList<HallTimes::Slot>& hallSlots) {
    QStringList out;
    for (const auto& s : hallSlots)
        out << s.id;
    return out;
}

} // namespace

TEST(HallGridCalendar, ReadsDayTexts) {
    struct Row {
        const char* text;
        QDateTime expected;
    };
    const QDateTime epoch = hallGridUtc(1970, 1, 1);
    // Three numbers between the dashes make a day. Pieces that aren't numbers are passed over, as
    // the doubled dash and the leading x show, while two or four numbers give the epoch. A day
    // past the end of its month rolls on: 30 February 2026 is two days after the 28th, so 2 March.
    for (const Row& row : {Row{"2026-03-14", hallGridUtc(2026, 3, 14)}, Row{"2026-3-14", hallGridUtc(2026, 3, 14)},
                           Row{"2026--03-14", hallGridUtc(2026, 3, 14)}, Row{"+2026-03-14", hallGridUtc(2026, 3, 14)},
                           Row{"x-2026-03-14", hallGridUtc(2026, 3, 14)}, Row{"2026-02-30", hallGridUtc(2026, 3, 2)},
                           Row{"2026-03", epoch}, Row{"2026-03-14-01", epoch}, Row{"", epoch},
                           // Far beyond the calendar: read as no day, never an overflow.
                           Row{"9223372036854775807-12-31", epoch}, Row{"2026-9223372036854775807-01", epoch},
                           Row{"2026-01-9223372036854775807", epoch}, Row{"99999999999999999999-01-01", epoch}})
        EXPECT_EQ(HallGrid::date(row.text), row.expected) << row.text;

    // With a zone passed in, an unreadable day gives a moment no earlier than now instead of 1970.
    // The clock is read before the call, so the comparison holds however long the call takes.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    EXPECT_GE(HallGrid::date("no day", QTimeZone("Europe/Berlin")), before);
    // Berlin is one hour ahead of UTC in mid-March, so its midnight is 23:00 UTC on the day
    // before.
    EXPECT_EQ(HallGrid::date("2026-03-14", QTimeZone("Europe/Berlin")), hallGridUtc(2026, 3, 13, 23));
}

TEST(HallGridCalendar, WritesAndMovesDays) {
    // The same instant falls on two different days: 23:30 UTC is 00:30 on the 11th in Berlin.
    // Swapping the two functions would shift late evening times by a day.
    EXPECT_EQ(HallGrid::utcDayString(hallGridUtc(2026, 1, 10, 23, 30)), "2026-01-10");
    EXPECT_EQ(HallGrid::dayString(hallGridUtc(2026, 1, 10, 23, 30)), "2026-01-11"); // the club is in Berlin
    struct Row {
        const char* day;
        qint64 n;
        const char* expected;
    };
    // The steps cross a month end, a leap day and a year end in both directions. Unreadable text
    // counts from 1970-01-01, so three days on is 1970-01-04. A step too large for the calendar
    // returns the starting day unchanged.
    for (const Row& row : {Row{"2026-02-28", 1, "2026-03-01"}, Row{"2024-02-28", 1, "2024-02-29"},
                           Row{"2025-12-29", 7, "2026-01-05"}, Row{"2026-03-01", -1, "2026-02-28"},
                           Row{"nothing", 3, "1970-01-04"},
                           Row{"2026-03-01", std::numeric_limits<qint64>::max(), "2026-03-01"},
                           Row{"2026-03-01", std::numeric_limits<qint64>::min(), "2026-03-01"}})
        EXPECT_EQ(HallGrid::dayString(row.day, row.n), row.expected) << row.day << " + " << row.n;
    // The minus sign takes one of the year's four places, so -1 becomes -001 and not -0001.
    EXPECT_EQ(HallGrid::dayText(-1, 8, 1), "-001-08-01");
}

TEST(HallGridCalendar, ReadsTimes) {
    struct Row {
        const char* text;
        qint64 minutes;
    };
    // Two numbers make a time and three give 0, while a piece that isn't a number is passed over.
    // Hours and minutes aren't held to clock ranges: 25:75 is 25 * 60 + 75 = 1575.
    for (const Row& row : {Row{"18:30", 1110}, Row{"07:05", 425}, Row{"7:5", 425}, Row{"18:30:00", 0},
                           Row{"a:18:30", 1110}, Row{"", 0}, Row{"25:75", 1575},
                           Row{"999999999999999999:00", 0}}) // beyond 64 bits in minutes
        EXPECT_EQ(HallGrid::minutes(row.text), row.minutes) << row.text;
}

TEST(HallGridCalendar, SeasonsWeeksAndLabels) {
    struct SeasonRow {
        const char* day;
        const char* starts;
        const char* ends;
    };
    // An empty day counts as year 0 before August, so its season starts in year -1. 2025-7-31
    // lands in the season from August 2025 although 31 July 2025 belongs to the one before:
    // without its leading zero, month 7 sorts after 08 as text.
    for (const SeasonRow& row : {SeasonRow{"2025-07-31", "2024-08-01", "2025-07-31"},
                                 SeasonRow{"2025-08-01", "2025-08-01", "2026-07-31"},
                                 SeasonRow{"2025-12-31", "2025-08-01", "2026-07-31"},
                                 SeasonRow{"", "-001-08-01", "0000-07-31"},
                                 SeasonRow{"2025-7-31", "2025-08-01", "2026-07-31"}})
        EXPECT_EQ(HallGrid::season(row.day), HallGrid::Period::season(row.starts, row.ends)) << row.day;

    // A week moves by seven days per step and a season by one year at both ends. A step beyond the
    // calendar leaves the period as it was.
    const auto week = HallGrid::Period::week("2026-03-02");
    EXPECT_EQ(week.shifted(1), HallGrid::Period::week("2026-03-09"));
    EXPECT_EQ(week.shifted(-1), HallGrid::Period::week("2026-02-23"));
    const auto season = HallGrid::Period::season("2025-08-01", "2026-07-31");
    EXPECT_EQ(season.shifted(1), HallGrid::Period::season("2026-08-01", "2027-07-31"));
    EXPECT_EQ(season.shifted(-1), HallGrid::Period::season("2024-08-01", "2025-07-31"));
    EXPECT_EQ(season.shifted(std::numeric_limits<qint64>::max()), season);
    // Both periods start on the same day, so the kind of period has to take part in the
    // comparison.
    EXPECT_NE(HallGrid::Period::week("2025-08-01"), HallGrid::Period::season("2025-08-01", ""));

    // The week belongs to the year that holds its Thursday. Monday 2024-12-30 has its Thursday on
    // 2 January 2025 and is week 1, while the Thursday after 2026-12-28 is 31 December, which
    // makes that week 53.
    for (const auto& [monday, number] : std::vector<std::pair<const char*, int>>{
             {"2024-12-30", 1}, {"2025-12-29", 1}, {"2026-03-02", 10}, {"2026-12-28", 53}, {"2021-01-04", 1}})
        EXPECT_EQ(HallGrid::weekNumber(monday), number) << monday;

    // The second part is the following year's last two digits, padded to two, so 2099 is followed
    // by 00. An empty start counts as year 0.
    for (const auto& [starts, label] : std::vector<std::pair<const char*, const char*>>{
             {"2025-08-01", "2025/26"}, {"2099-08-01", "2099/00"}, {"1999-08-01", "1999/00"}, {"", "0/01"}})
        EXPECT_EQ(HallGrid::seasonLabel(starts), label) << starts;
}

TEST(HallGridLayout, BoundsFollowTheEarliestAndLatestHallTime) {
    const auto season = HallGrid::Period::season("2025-08-01", "2026-07-31");
    // Without hall times the grid has no days but still a window, 16:00 to 22:00, written as
    // minutes 960 and 1320.
    const auto empty = HallGrid::grid(hallGridTwoSections, {}, season, {});
    EXPECT_TRUE(empty.days.isEmpty());
    EXPECT_EQ(empty.startMinutes, 960);
    EXPECT_EQ(empty.endMinutes, 1320);

    struct Row {
        QString start, end;
        qint64 first, last;
    };
    // Hall times widen the default window to whole hours and don't narrow it. 07:30 moves the
    // start down to 420 (07:00), 22:10 moves the end up to 1380 (23:00), and an end at 09:15
    // leaves 1320. An unreadable start counts as minute 0 and so opens the window at midnight.
    for (const Row& row : {Row{"07:30", "09:15", 420, 1320}, Row{"18:00", "22:10", 960, 1380},
                           Row{"20:00", "23:30", 960, 1440}, Row{"??", "18:00", 0, 1320}}) {
        const auto g = HallGrid::grid(hallGridTwoSections, {hallGridSlot("s", "a", 1, row.start, row.end)}, season, {});
        EXPECT_EQ(g.startMinutes, row.first) << row.start.toStdString();
        EXPECT_EQ(g.endMinutes, row.last) << row.end.toStdString();
    }

    const auto late = HallGrid::grid(hallGridTwoSections,
                                     {hallGridSlot("s1", "a", 1, "20:00", "23:30"), hallGridSlot("s2", "b", 1, "18:00", "22:30")},
                                     season, {});
    // Both lanes share one window. The 23:30 end in lane a stretches it to 24:00, so lane b, free
    // from 22:30, gets a gap of 90 minutes. Midnight at the end of the day is written 24:00, not
    // 00:00.
    EXPECT_EQ(late.days.first().lanes[1].gaps.last(), (HallGrid::Gap{"22:30", "24:00"}));
}

TEST(HallGridLayout, GapsNeedAFullFreeHour) {
    const QList<HallTimes::Slot> lane{hallGridSlot("1", "a", 1, "16:00", "18:00"), hallGridSlot("2", "a", 1, "19:00", "20:00")};
    // Exactly 60 free minutes count as a gap; in the next list one minute less, 18:01 to 19:00,
    // doesn't. Time before the first and after the last hall time counts too, up to the window's
    // bounds of 16:00 and 22:00.
    EXPECT_EQ(HallGrid::gaps(lane, 960, 1320),
              (QList<HallGrid::Gap>{{"18:00", "19:00"}, {"20:00", "22:00"}}));
    const QList<HallTimes::Slot> tight{hallGridSlot("1", "a", 1, "16:00", "18:01"), hallGridSlot("2", "a", 1, "19:00", "20:00")};
    EXPECT_EQ(HallGrid::gaps(tight, 960, 1320), (QList<HallGrid::Gap>{{"20:00", "22:00"}}));
    // The second hall time lies inside the first. The lane stays taken until the latest end so
    // far, 19:00; going by the end of the last one in the list would wrongly free it from 18:00.
    const QList<HallTimes::Slot> overlap{hallGridSlot("1", "a", 1, "17:00", "19:00"), hallGridSlot("2", "a", 1, "17:30", "18:00")};
    EXPECT_EQ(HallGrid::gaps(overlap, 960, 1320),
              (QList<HallGrid::Gap>{{"16:00", "17:00"}, {"19:00", "22:00"}}));
}

TEST(HallGridLayout, WeeksKeepTheSeasonsAndClosuresOfTheirDays) {
    // The week of Monday 2026-07-27, whose Tuesday is the last day of these hall times' season.
    const auto week = HallGrid::Period::week("2026-07-27");
    const QString from = "2025-08-01";
    const QString to = "2026-07-28";
    // Sunday closes the week on 2 August, after the season of the other hall times, so this one
    // needs a longer season to show up at all.
    const QList<HallTimes::Slot> hallSlots{hallGridSlot("sun", "a", 0, "10:00", "12:00", from, "2026-08-31"),
                                       hallGridSlot("tue", "a", 2, "18:00", "20:00", from, to),
                                       hallGridSlot("wed", "a", 3, "18:00", "20:00", from, to),
                                       hallGridSlot("tue-b", "b", 2, "17:00", "18:00", from, to),
                                       hallGridSlot("tue-a-early", "a", 2, "16:00", "17:00", from, to)};
    const auto g = HallGrid::grid(hallGridTwoSections, hallSlots, week, {});
    ASSERT_EQ(g.days.size(), 2); // Tuesday, then Sunday; Wednesday is past the season
    EXPECT_EQ(g.days[0].weekday, 2);
    EXPECT_EQ(g.days[0].date, QString("2026-07-28"));
    // The earlier hall time is last in the input, so the lane has to sort by start and can't keep
    // the order given.
    EXPECT_EQ(hallGridIds(g.days[0].lanes[0].hallSlots), (QStringList{"tue-a-early", "tue"}));
    EXPECT_EQ(g.days[1].weekday, 0);
    EXPECT_EQ(g.days[1].date, QString("2026-08-02"));

    // A closure of the whole hall on Tuesday closes both lanes; one of section b only that lane.
    const HallTimes::Closure whole{"c1", "h1", std::nullopt, "2026-07-28", "2026-07-28", "Works", "North", {}};
    // This closure starts before the week and ends on its Tuesday; overlapping the day is enough
    // to close the lane.
    const HallTimes::Closure onlyB{"c2", "h1", QString("b"), "2026-07-20", "2026-07-28", "Leak", "North, B", {}};
    const HallTimes::Closure elsewhere{"c3", "h1", std::nullopt, "2026-07-29", "2026-07-29", "Floor", "North", {}};
    const auto closedAll = HallGrid::grid(hallGridTwoSections, {hallGridSlot("tue", "a", 2, "18:00", "20:00")}, week, {whole, elsewhere});
    ASSERT_EQ(closedAll.days.size(), 1); // no day for Wednesday's closure alone
    ASSERT_EQ(closedAll.days[0].lanes.size(), 2);
    // Lane b has no hall time and is there because of the closure. A closed lane offers no gaps,
    // even in hours nobody booked.
    for (const auto& lane : closedAll.days[0].lanes) {
        EXPECT_EQ(lane.closure->id, "c1");
        EXPECT_TRUE(lane.gaps.isEmpty());
    }
    // The count covers closures within the period, not lanes marked closed: Wednesday's closure
    // brings no day into the grid and is still counted.
    EXPECT_EQ(closedAll.closureCount, 2);
    const auto closedB = HallGrid::grid(hallGridTwoSections, {hallGridSlot("tue", "a", 2, "18:00", "20:00")}, week, {onlyB});
    ASSERT_EQ(closedB.days[0].lanes.size(), 2);
    EXPECT_FALSE(closedB.days[0].lanes[0].closure);
    EXPECT_FALSE(closedB.days[0].lanes[0].gaps.isEmpty());
    EXPECT_EQ(closedB.days[0].lanes[1].closure->id, "c2");

    const auto season = HallGrid::grid(hallGridTwoSections, {hallGridSlot("tue", "a", 2, "18:00", "20:00")},
                                       HallGrid::Period::season("2025-08-01", "2026-07-31"), {whole, onlyB});
    // A season's days are weekdays without a date, so a closure has no single day to close. Lane b
    // therefore doesn't appear and lane a stays open, yet both closures are counted.
    EXPECT_FALSE(season.days[0].date);
    EXPECT_EQ(season.days[0].lanes.size(), 1);
    EXPECT_FALSE(season.days[0].lanes[0].closure);
    EXPECT_EQ(season.closureCount, 2);
}
