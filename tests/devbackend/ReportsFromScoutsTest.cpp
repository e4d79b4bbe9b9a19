// The development backend's reports count the scouts a coach records: a match scouted
// rally by rally in the scouting workspace and published has two scouts to choose from,
// and once chosen every report kind shows its numbers, counted alike wherever two kinds
// count the same thing.
#include "DevBackendFixture.h"
#include "reports/ReportStore.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using devbackendtest::printingInto;
using devbackendtest::signedInAPI;
using testsupport::await;
using testsupport::spinUntil;
using namespace Report;

namespace {

// One touch as the coach enters it: side, skill, the lineup place of our player (none for
// theirs) and quality.
struct Entered {
    ScoutSide side;
    ScoutSkill skill;
    // An index into the lineup, or -1 for a touch of theirs, which is entered without a player.
    int place;
    ScoutQuality quality;
};

constexpr auto H = ScoutSide::home;
constexpr auto A = ScoutSide::away;
using S = ScoutSkill;
using Q = ScoutQuality;

// Fourteen rallies of one set, we at home: each list ends the rally by itself, or with
// the point given to `award`. Places 0 to 5 are the lineup's players.
struct EnteredRally {
    QList<Entered> touches;
    // Set only where the last touch leaves the rally open, as in rally 10, whose final attack is
    // merely ok.
    std::optional<ScoutSide> award;
};
// The order matters: the side that wins a rally serves the next one, and our server changes when
// we win on their serve. So place 0 serves rallies 1 and 2, place 1 serves rally 4 after the
// side-out in rally 3, and place 2 serves rallies 9 to 12 after the one in rally 8. We win rallies
// 1, 3, 8, 9, 10 and 11, which makes 6 to 8. Changing a rally's winner moves the servers after it
// and the expected numbers in the test.
const QList<EnteredRally> kReportsFromScoutsRallies = {
    {{{H, S::serve, 0, Q::perfect}}, {}},                                                        // ace
    {{{H, S::serve, 0, Q::positive}, {A, S::reception, -1, Q::ok}, {A, S::set, -1, Q::ok},
      {A, S::attack, -1, Q::ok}, {H, S::dig, 5, Q::error}}, {}},                                 // their kill, dug in error
    {{{A, S::serve, -1, Q::ok}, {H, S::reception, 1, Q::perfect}, {H, S::set, 2, Q::ok},
      {H, S::attack, 3, Q::perfect}}, {}},                                                       // first-ball kill
    {{{H, S::serve, 1, Q::error}}, {}},                                                          // serve error
    {{{A, S::serve, -1, Q::perfect}}, {}},                                                       // their ace
    {{{A, S::serve, -1, Q::positive}, {H, S::reception, 4, Q::positive}, {H, S::set, 2, Q::ok},
      {H, S::attack, 3, Q::poor}, {A, S::block, -1, Q::perfect}}, {}},                           // blocked
    {{{A, S::serve, -1, Q::ok}, {H, S::reception, 1, Q::positive}, {H, S::set, 2, Q::error}}, {}}, // set error
    {{{A, S::serve, -1, Q::error}}, {}},                                                         // their serve error
    {{{H, S::serve, 2, Q::ok}, {A, S::reception, -1, Q::ok}, {A, S::set, -1, Q::ok},
      {A, S::attack, -1, Q::ok}, {H, S::block, 5, Q::perfect}}, {}},                             // stuff block
    {{{H, S::serve, 2, Q::positive}, {A, S::reception, -1, Q::negative}, {A, S::set, -1, Q::ok},
      {A, S::attack, -1, Q::ok}, {H, S::dig, 4, Q::positive}, {H, S::set, 2, Q::ok},
      {H, S::attack, 3, Q::ok}}, H},                                                             // won, no credit
    {{{H, S::serve, 2, Q::ok}, {A, S::reception, -1, Q::error}}, {}},                            // their error
    {{{H, S::serve, 2, Q::positive}, {A, S::reception, -1, Q::positive}, {A, S::set, -1, Q::ok},
      {A, S::attack, -1, Q::perfect}}, {}},                                                      // their kill
    {{{A, S::serve, -1, Q::ok}, {H, S::reception, 1, Q::positive}, {H, S::set, 2, Q::ok},
      {H, S::attack, 4, Q::error}}, {}},                                                         // attack error
    {{{A, S::serve, -1, Q::ok}, {H, S::reception, 4, Q::error}}, {}},                            // reception error
};

qint64 reportsFromScoutsQuality(const SkillNumbers& numbers, ScoutQuality quality) {
    return numbers.count(quality);
}

} // namespace

TEST(DevBackendReportsFromScouts, AScoutedAndPublishedMatchCountsInEveryReportKindAlike) {
    PrintedLines printed;
    DevBackend backend(printingInto(printed));
    auto api = signedInAPI(backend, printed, DemoWorld::coachEmail);
    const QString coach = *api->tokens()->verifiedAccountID;
    const DemoWorld& world = backend.world();
    const devbackend::DemoTeam& team = world.teams.first();
    QStringList matches;
    for (const Event& event : world.events)
        if (event.teamId == team.id && event.type == u"GAME" && event.date < QDateTime::currentDateTimeUtc())
            matches << event.id;
    ASSERT_GE(matches.size(), 4);
    const QString match = matches[1]; // its demo scout is the only one so far

    // The coach scouts the match against "Valley Blockers" with the team's players.
    ScoutRecord record;
    record.homeName = team.name;
    record.awayName = QStringLiteral("Valley Blockers");
    record.rules = SetRules::standard();
    QList<qint64> lineup;
    // Distinct numbers are needed because a touch names its player by jersey number alone, and the
    // checks find a player's line by it. The position in `lineup` is the `place` used in the
    // rallies.
    for (const TeamMember& member : team.members)
        if (member.jerseyNumber && lineup.size() < 6 && !lineup.contains(*member.jerseyNumber)) {
            lineup.append(*member.jerseyNumber);
            record.roster.append({ScoutPlayer{*member.jerseyNumber, member.id}, member.user.name, std::nullopt,
                                  member.position});
        }
    ASSERT_EQ(lineup.size(), 6);
    // Declared before the library and the workspace, so the directory with the drafts is removed
    // only after both are gone.
    QTemporaryDir support;
    MatchScoutLibrary library(MatchScoutDraftStore(support.path(), backend.origin().toString(), coach, "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    ScoutingWorkspace workspace(library.store().create(team.id, match, record, std::nullopt, std::nullopt), library);
    // Their lineup stays empty, as their touches carry no player. We serve first, as the first
    // rally expects.
    ASSERT_EQ(workspace.startSet(lineup, {}, H), ScoutingWorkspace::Outcome::applied);
    for (qsizetype r = 0; r < kReportsFromScoutsRallies.size(); ++r) {
        SCOPED_TRACE(r + 1);
        for (const Entered& touch : kReportsFromScoutsRallies[r].touches) {
            workspace.input(ScoutingInput::side(touch.side));
            workspace.input(ScoutingInput::skill(touch.skill));
            // Place -1 would index outside the lineup, so the player step is left out for their
            // touches.
            if (touch.place >= 0)
                workspace.input(ScoutingInput::player(lineup[touch.place]));
            workspace.input(ScoutingInput::quality(touch.quality));
            workspace.input(ScoutingInput::confirm());
            // Checked after each touch, so that a refused entry stops the test at its own rally
            // and not at a wrong total later.
            ASSERT_FALSE(workspace.failure()) << workspace.failure()->toStdString();
        }
        if (const auto award = kReportsFromScoutsRallies[r].award)
            workspace.awardPoint(*award);
        // The number of the rally now open: after the first rally (r = 0) it is 2, after the last
        // it is 15. This proves that each list ended its rally, and ended it once; a rally left
        // open would swallow the touches of the next.
        ASSERT_EQ(workspace.session().state().current->rallyNumber, r + 2);
    }
    // The set is still running at 6 to 8; the scout is marked done without a finished set.
    ASSERT_EQ(workspace.session().state().current->homeScore, 6);
    ASSERT_EQ(workspace.session().state().current->awayScore, 8);
    await(workspace.markDone());
    ASSERT_FALSE(workspace.failure()) << workspace.failure()->toStdString();
    ASSERT_TRUE(workspace.draft().remoteScoutID);
    const QString published = *workspace.draft().remoteScoutID;

    // Two published scouts: the one just marked done counts, without waiting for a choice.
    QList<QString> errors;
    ReportStore reports(team.id, api.get(), Kind::boxScore,
                        [&errors](std::exception_ptr e) { errors << APIError::userMessage(e); });
    await(reports.load());
    ASSERT_TRUE(reports.boxScore()) << errors.join("; ").toStdString();
    const auto counting = reports.boxScore()->frame.countedMatches();
    const auto found = std::find_if(counting.cbegin(), counting.cend(), [&](const Match& m) { return m.eventId == match; });
    ASSERT_NE(found, counting.cend());
    // The demo's scout and the one just published.
    EXPECT_EQ(found->candidateCount, 2);
    ASSERT_TRUE(found->counted);
    EXPECT_EQ(found->counted->id, published);
    // Asked before any choice is made, so `chosen` must be false although a scout already counts.
    const CountedScout unchosen = await(reports.countedScout(match));
    EXPECT_EQ(unchosen.counted, (Ref{CandidateKind::scout, published}));
    EXPECT_FALSE(unchosen.chosen);
    // The coach may still choose it, or another.
    const CountedScout choice = await(reports.chooseCountedScout(Ref{CandidateKind::scout, published}, match));
    ASSERT_EQ(choice.candidates.size(), 2);
    EXPECT_EQ(choice.counted, (Ref{CandidateKind::scout, published}));

    // Every kind of the match, from the rallies above.
    reports.setScope(ReportStore::Scope::match(match));
    await(reports.load());
    ASSERT_TRUE(reports.selectedMatch() && reports.selectedMatch()->counted);
    EXPECT_EQ(reports.selectedMatch()->counted->setScores, (QList<SetScore>{{1, 6, 8}}));
    // The results are copied out one kind at a time, because the store moves on to another
    // sentence with each setSentence and the comparison below needs them all together.
    const BoxScore box = *reports.boxScore();
    await(reports.setSentence(Sentence(Kind::serve)));
    const SkillNumbers serve = reports.skillReport()->total;
    // Read while the serve sentence is still the current one, so its total can be compared with
    // the serves.
    const ZoneMap serveZones = *reports.zones();
    await(reports.setSentence(Sentence(Kind::reception)));
    const SkillNumbers reception = reports.skillReport()->total;
    await(reports.setSentence(Sentence(Kind::attack)));
    const SkillReport attackReport = *reports.skillReport();
    const SkillNumbers attack = attackReport.total;
    await(reports.setSentence(Sentence(Kind::pointDifferential)));
    const PointDifferential points = *reports.pointDifferential();
    await(reports.setSentence(Sentence(Kind::sideOut)));
    const SideOutReport sideOut = *reports.sideOut();
    await(reports.setSentence(Sentence(Kind::defense)));
    const DefenseReport defense = *reports.defense();
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    const auto won = [&](WonSource s) { return points.total.wonCount(s); };
    const auto lost = [&](LostSource s) { return points.total.lostCount(s); };
    struct Row {
        const char* what;
        qint64 expected;
        // A failure prints the index in this list, which tells which report disagrees.
        QList<qint64> counts; // every kind's count of it
    };
    // The numbers follow from the rallies. Our own points are the ace, the kill and the block
    // (rallies 1, 3, 9); rallies 8 and 11 are their errors and rally 10 has no credit: 3 + 2 + 1 =
    // 6 won. Our errors are in rallies 4, 6, 7, 13 and 14; their kills and ace in 2, 5 and 12: 5 +
    // 3 = 8 lost. The dig error of rally 2 is their kill, not one of our five. Only 5 of 7
    // received rallies have a reception, as their ace and serve error were entered without one.
    const std::vector<Row> rows{
        {"kills", 1, {box.total.attack.kills, reportsFromScoutsQuality(attack, Q::perfect), won(WonSource::kill)}},
        {"attack errors and blocked attacks", 2,
         {box.total.attack.errors + box.total.attack.blocked, qRound64(attack.errorRate.value_or(0) * attack.total),
          reportsFromScoutsQuality(attack, Q::error) + reportsFromScoutsQuality(attack, Q::poor),
          lost(LostSource::attackError) + lost(LostSource::blocked)}},
        {"blocked attacks", 1, {box.total.attack.blocked, lost(LostSource::blocked)}},
        {"attacks", 4, {box.total.attack.total, attack.total}},
        {"aces", 1, {box.total.serve.aces, reportsFromScoutsQuality(serve, Q::perfect), won(WonSource::ace)}},
        {"serve errors", 1, {box.total.serve.errors, reportsFromScoutsQuality(serve, Q::error), lost(LostSource::serveError)}},
        {"serves", 7, {box.total.serve.total, serve.total, serveZones.total.total}},
        {"receptions", 5, {box.total.reception.total, reception.total}},
        {"positive receptions", 4, {box.total.reception.positive, qRound64(reception.positiveRate.value_or(0) * 5)}},
        {"reception errors", 1,
         {box.total.reception.errors, reportsFromScoutsQuality(reception, Q::error), lost(LostSource::receptionError)}},
        {"stuff blocks", 1, {box.total.block.points, won(WonSource::block)}},
        {"dig errors", 1, {box.total.dig.errors, defense.total.digError}},
        {"set errors", 1, {lost(LostSource::otherError)}},
        {"points won by own actions", 3, {box.total.points, points.total.actionPoints()}},
        {"points given away by errors", 5, {box.total.pointErrors, points.total.errorPoints()}},
        {"rallies won", 6, {points.total.points, sideOut.total.sideOuts + sideOut.total.breakPoints}},
        {"rallies lost", 8, {points.total.pointsLost}},
        {"rallies", 14, {points.total.points + points.total.pointsLost, sideOut.total.received + sideOut.total.served}},
        {"rallies received", 7, {sideOut.total.received}},
        {"side-outs", 2, {sideOut.total.sideOuts}},
        {"first-ball side-outs", 1, {sideOut.total.firstBallSideOuts}},
        {"opponent errors", 2, {won(WonSource::opponentError)}},
        {"opponent kills and aces", 3, {lost(LostSource::opponentKill) + lost(LostSource::opponentAce)}},
        {"opponent attacks", 4, {defense.total.attacks}},
        {"opponent attacks dug, blocked, not dug", 3,
         {defense.total.dug + defense.total.blocked + defense.total.notDug}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (qsizetype k = 0; k < row.counts.size(); ++k)
            EXPECT_EQ(row.counts[k], row.expected) << "count " << k;
    }
    // Blocked attacks count as errors in both figures: (1 + 1) / 4 is 50%, and (1 kill - 2) / 4 is
    // -.250. The text has a typographic minus sign, not a hyphen.
    EXPECT_EQ(Report::percentText(attack.errorRate), "50%");
    EXPECT_EQ(Report::efficiencyText(attack.efficiency), "−.250");

    // Per player: the box score's +/− is the point differential's.
    ASSERT_EQ(box.players.size(), 6);
    for (const auto& line : box.players) {
        SCOPED_TRACE(line.name.toStdString());
        const auto credited = std::find_if(points.players.cbegin(), points.players.cend(),
                                           [&](const auto& p) { return p.key == line.key; });
        // A player without a line in the point differential is taken as 0, so the box score must
        // show as many points as errors for them.
        const qint64 differential = credited == points.players.cend() ? 0 : credited->numbers.differential;
        EXPECT_EQ(line.numbers.points - line.numbers.pointErrors, differential);
    }
    // Place 0 has the ace, place 1 the serve error, place 2 the set error. Place 3 has the kill
    // and the blocked attack, which cancel out. Place 4 has an attack error and a reception error.
    // Place 5 has the stuff block, and the dig error costs nothing. The sum is -2, the 3 own
    // points less the 5 errors.
    const QList<qint64> expected{+1, -1, -1, 0, -2, +1}; // places 0 to 5
    for (qsizetype place = 0; place < 6; ++place) {
        const auto line = std::find_if(box.players.cbegin(), box.players.cend(),
                                       [&](const auto& l) { return l.number == lineup[place]; });
        ASSERT_NE(line, box.players.cend());
        EXPECT_EQ(line->numbers.points - line->numbers.pointErrors, expected[place]) << place;
    }

    // The rallies behind the blocked attacks: the attack that was blocked.
    const TouchList blocked = await(reports.touches(Cell::lost(LostSource::blocked)));
    ASSERT_EQ(blocked.results.size(), 1);
    const auto& rally = blocked.results.first();
    EXPECT_EQ(rally.scoutId, published);
    // The rally is the sixth, which ends with their block. The focus must be on our attack before
    // it, hit by place 3, since the lost point is charged to the attacker.
    EXPECT_EQ(rally.touches.at(rally.focus.value_or(-1)).skill, ScoutSkill::attack);
    EXPECT_EQ(rally.touches.at(rally.focus.value_or(-1)).playerNumber, lineup[3]);

    // Every rally counts under the rotation it was played in, also those we never touched:
    // their ace (rally 5) and their serve error (rally 8), both received in rotation 2.
    EXPECT_EQ(sideOut.unassigned.received, 0);
    EXPECT_EQ(sideOut.unassigned.served, 0);
    struct Rotation {
        qint64 received, sideOuts, served, breakPoints;
    };
    // The rotation advances with each side-out. Rotation 1 serves rallies 1 and 2 and receives 3;
    // rotation 2 serves 4 and receives 5 to 8; rotation 3 serves 9 to 12, winning three of them,
    // and receives 13 and 14. The columns add up to the totals above: 7 received, 2 side-outs, 7
    // served, 4 break points.
    const QList<Rotation> byRotation{{1, 1, 2, 1}, {4, 1, 1, 0}, {2, 0, 4, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(sideOut.rotations.size(), 6);
    for (qsizetype r = 0; r < 6; ++r) {
        SCOPED_TRACE(r + 1);
        const RotationNumbers& n = sideOut.rotations[r];
        // All six rotations are listed in order, also the three that were never reached, with
        // zeros.
        EXPECT_EQ(n.rotation, r + 1);
        EXPECT_EQ(n.received, byRotation[r].received);
        EXPECT_EQ(n.sideOuts, byRotation[r].sideOuts);
        EXPECT_EQ(n.served, byRotation[r].served);
        EXPECT_EQ(n.breakPoints, byRotation[r].breakPoints);
    }
    const TouchList received = await(reports.touches(Cell::sideOut(2, false, Cell::Phase::received, "Received")));
    QList<qint64> rallies;
    for (const auto& result : received.results)
        rallies << result.rallyNumber;
    // The comparison includes the order, so the rallies must come back as they were played.
    EXPECT_EQ(rallies, (QList<qint64>{5, 6, 7, 8}));
}
