// Every Team Point a member is given counts where Team Points show: a coach's award as
// corrected, a duty's reward and a Test Day's payout reach the leaderboard, the player's
// insights and, for the duty, the player's card.
#include "DevBackendFixture.h"

#include "api/contracts/Events.h"
#include "api/contracts/TeamPointContracts.h"
#include "club/leagues/Leaderboard.h"
#include "playercards/Benchmark.h"
#include "playercards/BenchmarkRewards.h"
#include "playercards/DutyRewards.h"
#include "playercards/TestDay.h"
#include "players/PlayerInsights.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

const QDate kTeamPointsToday(2026, 3, 11);
// Built from the date above so that the backend's day and its clock agree: 10:00 UTC on that day.
const QDateTime kTeamPointsNow(kTeamPointsToday, QTime(10, 0), Qt::UTC);

// Talks to the backend through API clients instead of the application's store, so the tests can
// see each route's own answer. Every test has its own backend with a fixed clock, and several
// clients can be signed in to it side by side.
class TeamPointsRoutesTest : public ::testing::Test {
protected:
    // Must stay declared before backend: members are constructed in order and destroyed in
    // reverse, and the backend's print callback writes into this object.
    PrintedLines printed;
    // The options are filled in by a lambda called on the spot, which lets the backend be
    // initialised as a member. The callbacks keep a pointer to the fixture or return the fixed
    // time.
    DevBackend backend{[this] {
        DevBackend::Options o;
        o.today = kTeamPointsToday;
        o.zone = QTimeZone::utc();
        o.print = [this](const QString& line) { printed.lines << line; };
        o.now = [] { return kTeamPointsNow; };
        return o;
    }()};
    // The hyphen is percent-encoded, so the path segment decodes to "team-first". The trailing
    // slash lets callers append the rest of the route directly.
    const QString team = QStringLiteral("teams/team%2Dfirst/");

    // The sign-in code is taken from the lines the backend prints. It is passed as a function so
    // that it can be looked up after the client has asked for it.
    void signIn(Client& client, const QString& email) {
        client.signIn(email, [&] { return printed.codeFor(email); });
    }
    // Fetches the leaderboard afresh on each call, so it reflects the writes made just before. A
    // missing member throws instead of giving 0, which could pass for a real total.
    qint64 totalOf(MobileAPI& api, const QString& userId) {
        const auto board = await(api.get<Leaderboard>(team + QStringLiteral("leaderboard")));
        for (const Leaderboard::Entry& entry : board.leaderboard)
            if (entry.id == userId)
                return entry.totalPoints;
        throw std::runtime_error("not on the leaderboard");
    }
};

TEST_F(TeamPointsRoutesTest, AnAwardAsCorrectedADutyRewardAndATestDayPayoutAllCount) {
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));

    // The player whose duty waits for its reward.
    const auto duties = await(coach.api->get<DutyRewards::List>(team + QStringLiteral("duty-rewards")));
    // The first open duty decides who the test is about; all later steps and totals concern that
    // member.
    const auto open = std::find_if(duties.duties.cbegin(), duties.duties.cend(),
                                   [](const DutyRewards::Duty& d) { return d.status == DutyRewards::Status::open; });
    ASSERT_NE(open, duties.duties.cend());
    const QString player = open->member.id;
    const qint64 before = totalOf(*coach.api, player);
    const auto insightsBefore = await(coach.api->get<PlayerInsights>(team + QStringLiteral("players/") +
                                                                     MobileAPI::pathSegment(player) +
                                                                     QStringLiteral("/insights")));
    EXPECT_EQ(insightsBefore.player.totalPoints, before);
    qint64 listed = 0;
    for (const PlayerInsights::ScoringSession& session : insightsBefore.scoringSessions)
        listed += session.points;
    EXPECT_EQ(listed, before) << "the sessions that scored add up to the total";

    // 2 awarded at a training where she is going, once it has begun, corrected to 7.
    std::optional<QString> eventPath;
    QString eventID;
    std::optional<QString> cursor;
    // Goes through the events page by page until one lists the player among its candidates or no
    // cursor is left. Once a match is found, the remaining events of the page are skipped without
    // further requests.
    do {
        QString page = QStringLiteral("events?limit=20&dayStart=2026%2D03%2D11T00%3A00%3A00Z");
        if (cursor)
            page += QStringLiteral("&cursor=") + *cursor;
        const auto events = await(coach.api->get<APIContracts::Events>(page));
        for (const Event& event : events.events) {
            if (eventPath || event.teamId != u"team-first")
                continue;
            const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(event.id);
            const auto candidates = await(coach.api->get<APIContracts::GroupCandidates>(path + QStringLiteral("/teams")));
            for (const TrainingPlayer& candidate : candidates.players)
                if (candidate.id == player) {
                    eventPath = path;
                    eventID = event.id;
                }
        }
        cursor = events.nextCursor;
    } while (cursor && !eventPath);
    ASSERT_TRUE(eventPath);
    // Moves the start to 09:30, half an hour before the fixed clock, because points are refused
    // for an event that has not begun.
    devbackendtest::beginEvent(backend.world(), eventID, kTeamPointsNow.addSecs(-1800));
    await(coach.api->requestWith<APIContracts::PointMutation>(*eventPath + QStringLiteral("/points"), "POST",
                                                             APIContracts::PointRequest{player, 2}));
    // The correction names the new amount, a reason and the 2 it replaces. The total then rises by
    // 7 and not by 2 + 7 = 9.
    await(coach.api->requestWith<APIContracts::PointMutation>(
        *eventPath + QStringLiteral("/points"), "PATCH",
        APIContracts::PointCorrectionRequest{player, 7, QStringLiteral("Served the whole drill"), 2}));
    EXPECT_EQ(totalOf(*coach.api, player), before + 7);

    // +5 for the duty.
    await(coach.api->requestWith<DutyRewards::Given>(
        team + QStringLiteral("duty-rewards"), "POST",
        DutyRewards::Give{open->duty, open->id, PlayerCards::RewardKind::teamPoints, 5, std::nullopt}));
    EXPECT_EQ(totalOf(*coach.api, player), before + 12);

    // +20 for beating her best at a Test Day.
    const QString cards = team + QStringLiteral("player-cards/");
    const auto benchmarks = await(coach.api->get<PlayerCards::BenchmarkList>(cards + QStringLiteral("benchmarks")));
    ASSERT_FALSE(benchmarks.benchmarks.isEmpty());
    const PlayerCards::Benchmark& benchmark = benchmarks.benchmarks.first();
    // The reward for this benchmark is chosen before the Test Day is opened and finished, so the
    // payout has an amount to use.
    await(coach.api->requestWith<PlayerCards::Rewards>(
        cards + QStringLiteral("members/") + MobileAPI::pathSegment(player) + QStringLiteral("/rewards/") +
            MobileAPI::pathSegment(benchmark.id),
        "PUT", PlayerCards::RewardChoice{PlayerCards::RewardKind::teamPoints, 20}));
    const auto day = await(coach.api->requestWith<PlayerCards::TestDayResult>(
        cards + QStringLiteral("test-days"), "POST", PlayerCards::Attendance{{player}}));
    const QString dayPath = cards + QStringLiteral("test-days/") + MobileAPI::pathSegment(day.testDay.id);
    // The value 1.0 is a placeholder entry: the response to it carries the player's previous best,
    // which the test needs to work out a better result.
    auto entered = await(coach.api->requestWith<PlayerCards::TestDayResult>(
        dayPath + QStringLiteral("/results"), "PUT", PlayerCards::ResultEntry{player, benchmark.id, 1.0}));
    std::optional<double> best;
    for (const auto& entry : entered.testDay.entries)
        if (entry.memberId == player && entry.benchmarkId == benchmark.id)
            best = entry.previousBest;
    ASSERT_TRUE(best) << "she has a result to beat";
    // Whether more or less is better depends on the benchmark. From a best of 12 the result is 13
    // where higher wins, and 6 where lower wins.
    const double better = benchmark.isBetter(*best + 1, *best) ? *best + 1 : *best * 0.5;
    entered = await(coach.api->requestWith<PlayerCards::TestDayResult>(
        dayPath + QStringLiteral("/results"), "PUT", PlayerCards::ResultEntry{player, benchmark.id, better}));
    await(coach.api->request<PlayerCards::TestDayResult>(dayPath + QStringLiteral("/finish"), "POST"));
    // The three sources together: 7 for the corrected award, 5 for the duty and 20 for the Test
    // Day make 32.
    EXPECT_EQ(totalOf(*coach.api, player), before + 32);

    // She reads the same: her ranks, the sessions that scored, and the duty on her card.
    Client her(backend.origin());
    signIn(her, backend.world().person(player)->email.value());
    EXPECT_EQ(totalOf(*her.api, player), before + 32);
    const auto insights = await(her.api->get<PlayerInsights>(team + QStringLiteral("players/") +
                                                             MobileAPI::pathSegment(player) + QStringLiteral("/insights")));
    EXPECT_EQ(insights.player.totalPoints, before + 32);
    ASSERT_GE(insights.scoringSessions.size(), 3);
    QList<qint64> latest;
    // Takes the last three sessions; the size check above keeps the start index from going
    // negative. They are sorted afterwards, so the order among the three does not matter.
    for (const PlayerInsights::ScoringSession& session : insights.scoringSessions.mid(insights.scoringSessions.size() - 3))
        latest.append(session.points);
    std::sort(latest.begin(), latest.end());
    EXPECT_EQ(latest, (QList<qint64>{5, 7, 20}));
    const auto rewards = await(her.api->get<PlayerCards::Rewards>(cards + QStringLiteral("members/") +
                                                                  MobileAPI::pathSegment(player) +
                                                                  QStringLiteral("/rewards")));
    ASSERT_FALSE(rewards.dutyRewards.isEmpty());
    EXPECT_EQ(rewards.dutyRewards.first().amount, 5);
    EXPECT_EQ(rewards.dutyRewards.first().dutyTitle, open->title);
    EXPECT_EQ(rewards.payouts.size(), 1);
}

// Team Points are for what happened: before a training or match begins, neither an award nor
// a correction is taken; once it has begun, both are.
TEST_F(TeamPointsRoutesTest, NoTeamPointsBeforeTheEventBegins) {
    // Each case moves one upcoming event to a chosen start, then tries an award and a correction
    // and compares both outcomes with the same expected refusal.
    Client coach(backend.origin());
    signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    struct Case {
        const char* name;
        const char* type;
        qint64 startsInSeconds; // from now; negative: begun
        const char* refusal;    // "" when taken
    };
    const QList<Case> cases{
        {"a training to come", "TRAINING", 3600, "EventNotStarted"},
        {"a match to come", "GAME", 3600, "EventNotStarted"},
        {"a training that starts this minute", "TRAINING", 0, ""},
        {"a training begun half an hour ago", "TRAINING", -1800, ""},
    };
    // Events used by earlier cases are left out, as they may already carry an award that would
    // change the count at the end.
    QSet<QString> used;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An event of that type still to come whose Going players have no award yet.
        QString eventID;
        TrainingPlayer player;
        for (const Event& event : backend.world().events) {
            // Takes the first upcoming first-team event of the case's type that has candidates.
            // Its start is moved after the loop, when the list is no longer being walked.
            if (!eventID.isEmpty() || event.teamId != u"team-first" || event.type != QLatin1String(c.type) ||
                event.date <= kTeamPointsNow || used.contains(event.id))
                continue;
            const QString path = QStringLiteral("events/") + MobileAPI::pathSegment(event.id);
            const auto candidates = await(coach.api->get<APIContracts::GroupCandidates>(path + QStringLiteral("/teams")));
            if (!candidates.players.isEmpty()) {
                eventID = event.id;
                player = candidates.players.first();
            }
        }
        ASSERT_FALSE(eventID.isEmpty());
        used.insert(eventID);
        // An offset of 0 puts the start exactly at the clock's 10:00, and that case expects the
        // points to be taken: the starting moment counts as begun.
        devbackendtest::beginEvent(backend.world(), eventID, kTeamPointsNow.addSecs(c.startsInSeconds));
        const QString points = QStringLiteral("events/") + MobileAPI::pathSegment(eventID) + QStringLiteral("/points");
        // Turns the outcome into text that can be compared with the case: an empty string when the
        // call succeeds, the error's code when it is refused. The task is moved in because it is
        // awaited once.
        const auto refusalOf = [&](auto task) -> std::string {
            try {
                await(std::move(task));
                return {};
            } catch (const APIError& error) {
                return error.code().toStdString();
            }
        };
        EXPECT_EQ(refusalOf(coach.api->requestWith<APIContracts::PointMutation>(points, "POST",
                                                                               APIContracts::PointRequest{player.id, 2})),
                  c.refusal);
        // A correction of the award just given; before the start it is refused for the start
        // first, whatever it corrects.
        EXPECT_EQ(refusalOf(coach.api->requestWith<APIContracts::PointMutation>(
                      points, "PATCH",
                      APIContracts::PointCorrectionRequest{player.id, 3, QStringLiteral("Stayed for the drill"), 2})),
                  c.refusal);
        const auto awards = await(coach.api->get<APIContracts::PointAwards>(points));
        // The first character of an empty refusal is the terminating zero, so accepted cases
        // expect 1 award and refused ones 0. It stays at 1 after the correction, which changes the
        // award instead of adding another.
        EXPECT_EQ(awards.awards.size(), *c.refusal ? 0 : 1);
    }
}

} // namespace
