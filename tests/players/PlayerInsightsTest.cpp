// Ranking a leaderboard by a metric (order, ties and competition ranks), a player's
// insights as the server sends them, the comparison sentence, and the insights path.
#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "club/leagues/RankMetric.h"
#include "players/PlayerInsights.h"

#include <gtest/gtest.h>

namespace {

// Checks how members are ranked and how a player's insights are decoded, worded and addressed, all
// on values built in memory. The entry helper leaves sessions unset unless a test passes them,
// which lets the attendance tests reach both sources of that figure. The ranks helper cuts a
// ranked list down to rank and name, so one equality covers order and ties together.
Leaderboard::Entry entry(const QString& id, const QString& name, qint64 points, qint64 monthly = 0,
                         std::optional<qint64> sessions = std::nullopt, qint64 streak = 0) {
    Leaderboard::Entry e;
    e.id = id;
    e.name = name;
    e.totalPoints = points;
    e.monthlyAttendance = monthly;
    e.sessionsAttended = sessions;
    e.currentStreak = streak;
    return e;
}

// The id is dropped here, so a tie between members of the same name has to be checked on the
// ranked list itself.
QList<std::pair<qint64, QString>> ranks(RankMetric metric, const QList<Leaderboard::Entry>& entries) {
    QList<std::pair<qint64, QString>> out;
    for (const auto& r : RankMetrics::ranked(metric, entries))
        out.append({r.rank, r.entry.name});
    return out;
}

TEST(RankMetricTest, OrdersByValueThenNameThenIdWithCompetitionRanks) {
    using R = QList<std::pair<qint64, QString>>;
    EXPECT_TRUE(RankMetrics::ranked(RankMetric::points, {}).isEmpty());
    // Bea and Bob share 20 points and rank 2, with "bea" first because case is ignored. Dan has
    // three members ahead of him, so he is 4, not 3. The extra parentheses keep the macro from
    // splitting the braced list at its commas.
    EXPECT_EQ(ranks(RankMetric::points, {entry("a", "Cleo", 30), entry("b", "Bob", 20), entry("c", "bea", 20),
                                         entry("d", "Dan", 10)}),
              (R{{1, "Cleo"}, {2, "bea"}, {2, "Bob"}, {4, "Dan"}}));
    // Digits in a name compare as a number, so 2 comes before 10. The name settles only the order:
    // both keep rank 1.
    EXPECT_EQ(ranks(RankMetric::points, {entry("a", "Player 10", 5), entry("b", "Player 2", 5)}),
              (R{{1, "Player 2"}, {1, "Player 10"}}));
    const auto byID = RankMetrics::ranked(RankMetric::points, {entry("z", "Sam", 1), entry("y", "Sam", 1)});
    EXPECT_EQ(byID.first().entry.id, "y");
    QList<qint64> numbers;
    // Two streaks of 10 stand ahead of the 9s, which gives them rank 3, and five members stand
    // ahead of the 1, which gives it rank 6.
    for (const auto& r : RankMetrics::ranked(RankMetric::streak,
                                             {entry("1", "a", 0, 0, {}, 10), entry("2", "b", 0, 0, {}, 10),
                                              entry("3", "c", 0, 0, {}, 9), entry("4", "d", 0, 0, {}, 9),
                                              entry("5", "e", 0, 0, {}, 9), entry("6", "f", 0, 0, {}, 1)}))
        numbers << r.rank;
    EXPECT_EQ(numbers, (QList<qint64>{1, 1, 3, 3, 3, 6}));
}

TEST(RankMetricTest, AttendanceCountsSessionsWhenSentAndLabelsAreExact) {
    EXPECT_EQ(RankMetrics::value(RankMetric::attendance, entry("a", "A", 0, 9, 4)), 4);
    EXPECT_EQ(RankMetrics::value(RankMetric::attendance, entry("a", "A", 0, 9)), 9);
    // A counts 5 from its sessions, not its monthly 1, and B falls back to its monthly 5, so they
    // tie across the two sources.
    const auto tied = RankMetrics::ranked(RankMetric::attendance, {entry("a", "A", 0, 1, 5), entry("b", "B", 0, 5)});
    EXPECT_EQ(tied.at(0).rank, tied.at(1).rank);
    EXPECT_EQ(RankMetrics::valueText(RankMetric::points, entry("a", "A", 0)), "0 Team Points");
    EXPECT_EQ(RankMetrics::valueText(RankMetric::streak, entry("a", "A", 0, 0, {}, 1)), "1 sessions");
    EXPECT_EQ(RankMetrics::fromRawValue("Team Points"), RankMetric::points);
    EXPECT_FALSE(RankMetrics::fromRawValue("team points"));
}

TEST(PlayerInsightsTest, ComparisonSentences) {
    struct Case {
        qint64 rank;
        qint64 group;
        bool tied;
        QString text;
    };
    // A group of one gives the "Only" sentence even when tied is set. Endings follow the last
    // digit, as in 21st and 101st, except that 11, 12, 13 and 111 take "th".
    const Case cases[] = {{2, 5, true, "Tied for 2nd of 5 setters"}, {1, 1, true, "Only setter on this team"},
                          {11, 20, false, "11th of 20 setters"},     {12, 20, false, "12th of 20 setters"},
                          {13, 20, false, "13th of 20 setters"},     {111, 200, false, "111th of 200 setters"},
                          {21, 30, false, "21st of 30 setters"},     {22, 30, false, "22nd of 30 setters"},
                          {23, 30, false, "23rd of 30 setters"},     {101, 200, false, "101st of 200 setters"},
                          {0, 3, false, "0th of 3 setters"},         {-1, 3, false, "-1th of 3 setters"},
                          {1, 0, false, "1st of 0 setters"}};
    for (const Case& c : cases)
        EXPECT_EQ((PlayerInsights::Comparison{"Setter", c.rank, c.group, c.tied}.text()), c.text) << c.text.toStdString();
}

TEST(PlayerInsightsTest, DecodesWithOptionalComparisonAndRequiredSessions) {
    const QByteArray full = R"({"player":{"id":"p1","name":"Ana","totalPoints":30,"monthlyAttendance":3,
        "currentStreak":2,"position":"SETTER"},"positionComparison":null,
        "scoringSessions":[{"id":"s1","title":"Training","date":"2026-10-01T18:00:00Z","points":10},
                           {"id":"s2","title":"Training","date":"2026-10-03T18:00:00.250Z","points":5}]})";
    const auto insights = coding::decode<PlayerInsights>(full, coding::wire());
    EXPECT_FALSE(insights.positionComparison);
    ASSERT_EQ(insights.scoringSessions.size(), 2);
    // The first session's date has no fraction and this one has .250, so both forms must decode
    // and the milliseconds must survive.
    EXPECT_EQ(insights.scoringSessions.at(1).date.time().msec(), 250);
    EXPECT_THROW(coding::decode<PlayerInsights>(QByteArray(R"({"player":{"id":"p1","name":"Ana","totalPoints":1,
        "monthlyAttendance":1,"currentStreak":1}})"), coding::wire()),
                 coding::DecodeError);
    // An escaped slash keeps the id within one path segment.
    EXPECT_EQ(PlayerInsightsRequest::path("a/b", "p 1"), "teams/a%2Fb/players/p%201/insights");
    // Escaping would leave two dots unchanged, and they mean the parent folder in a path, so such
    // an id throws.
    EXPECT_THROW(PlayerInsightsRequest::path("..", "p1"), APIError);
}

} // namespace
