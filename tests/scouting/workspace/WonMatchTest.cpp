// A match one side has won offers no next set: starting one is refused, a touch or a
// point after it says the match is over (on the desktop and from the phone), and a score
// fixed so that nobody has won yet offers the next set again.
#include "WorkspaceFixture.h"

#include "scouting/remote/ScoutingRemoteSnapshot.h"
#include "scouting/workspace/ScoutingRemoteWorkspaceAdapter.h"

using namespace wsfx;

namespace {

const QString wonMatchMatchOver = QStringLiteral("This match is over. Correct the score to go on.");
const QString wonMatchSetOver = QStringLiteral("This set is over. Start the next set or correct the score.");

// One set per winner, each ended by the rules at 25:20.
void wonMatchPlay(ScoutingWorkspace& ws, const QList<ScoutSide>& winners) {
    for (ScoutSide w : winners) {
        ws.startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
        ws.correctScore(w == ScoutSide::home ? 25 : 20, w == ScoutSide::home ? 20 : 25, std::nullopt);
    }
}

ScoutRecord wonMatchRecord(qint64 decidingSet) {
    ScoutRecord record = workspaceRecord();
    record.rules.decidingSetNumber = decidingSet;
    return record;
}

constexpr ScoutSide H = ScoutSide::home;
constexpr ScoutSide A = ScoutSide::away;

} // namespace

TEST_F(WorkspaceTest, AWonMatchStartsNoFurtherSet) {
    const struct {
        const char* name;
        qint64 decidingSet;
        QList<ScoutSide> winners;
        bool offers;
    } rows[] = {
        {"3:0", 5, {H, H, H}, false},
        {"3:2 for them", 5, {A, H, A, H, A}, false},
        {"2:1, open", 5, {H, A, H}, true},
        {"best of three, 2:0", 3, {A, A}, false},
        {"best of three, 1:1, open", 3, {H, A}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MatchScoutDraft draft = newDraft(wonMatchRecord(row.decidingSet));
        auto ws = open(draft);
        wonMatchPlay(*ws, row.winners);
        ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
        EXPECT_TRUE(ws->needsSetup());
        EXPECT_EQ(ws->offersNextSet(), row.offers);
        // Opened again from what was stored, the scout says the same.
        EXPECT_EQ(open(stored(draft))->offersNextSet(), row.offers);

        const QList<ScoutingAction> before = ws->session().actions();
        const auto outcome = ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
        EXPECT_EQ(ScoutingWorkspace::isApplied(outcome), row.offers);
        if (row.offers) {
            EXPECT_FALSE(ws->failure());
            EXPECT_TRUE(ws->session().state().setInProgress());
        } else {
            EXPECT_EQ(ws->failure(), wonMatchMatchOver);
            EXPECT_EQ(ws->session().actions(), before);
        }
    }
}

// A stored log that went on with a set after the match was won keeps it; once that set
// ends no further set is offered.
TEST_F(WorkspaceTest, ASetPlayedAfterAWonMatchIsKeptButLeadsNowhere) {
    ScoutRecord record = wonMatchRecord(5);
    for (int i = 0; i < 4; ++i)
        record.actions << ScoutingAction::startSet(lineupOf(1), lineupOf(11), ScoutSide::home)
                       << ScoutingAction::correctScore(25, 20, std::nullopt);
    record.actions.removeLast();
    auto ws = open(newDraft(record));
    EXPECT_TRUE(ws->session().state().setInProgress());
    EXPECT_FALSE(ws->needsSetup());
    ws->correctScore(25, 20, std::nullopt);
    ASSERT_FALSE(ws->failure());
    EXPECT_EQ(ws->session().state().sets.size(), 4);
    EXPECT_FALSE(ws->offersNextSet());
}

TEST_F(WorkspaceTest, ATouchOrPointAfterAWonMatchSaysTheMatchIsOver) {
    const auto serve = [](const std::function<void(const ScoutingInput&)>& in) {
        in(ScoutingInput::side(ScoutSide::home));
        in(ScoutingInput::skill(ScoutSkill::serve));
        in(ScoutingInput::player(1));
        in(ScoutingInput::quality(ScoutQuality::ok));
        in(ScoutingInput::confirm());
    };
    const struct {
        const char* name;
        std::function<void(ScoutingWorkspace&, ScoutingRemoteWorkspaceAdapter&)> act;
    } paths[] = {
        {"touch on the desktop", [&](ScoutingWorkspace& ws, auto&) { serve([&](auto i) { ws.input(i); }); }},
        {"point on the desktop", [](ScoutingWorkspace& ws, auto&) { ws.awardPoint(ScoutSide::home); }},
        {"touch from the phone", [&](auto&, ScoutingRemoteWorkspaceAdapter& r) { serve([&](auto i) { r.input(i); }); }},
        {"point from the phone", [](auto&, ScoutingRemoteWorkspaceAdapter& r) { r.awardPoint(ScoutSide::away); }},
    };
    const struct {
        const char* name;
        QList<ScoutSide> winners;
        QString says;
        bool phoneNeedsSetup;
    } matches[] = {
        {"won 3:0", {H, H, H}, wonMatchMatchOver, false},
        {"2:0, a set to come", {H, H}, wonMatchSetOver, true},
    };
    for (const auto& match : matches)
        for (const auto& path : paths) {
            SCOPED_TRACE(std::string(match.name) + ", " + path.name);
            auto ws = open(newDraft());
            wonMatchPlay(*ws, match.winners);
            ASSERT_FALSE(ws->failure());
            ScoutingRemoteWorkspaceAdapter remote(*ws);
            const QList<ScoutingAction> before = ws->session().actions();
            path.act(*ws, remote);
            EXPECT_EQ(ws->failure(), match.says);
            EXPECT_EQ(ws->session().actions(), before);
            // What the phone is sent.
            const ScoutingRemoteSnapshot snapshot = makeRemoteSnapshot(remote);
            EXPECT_EQ(snapshot.failure, match.says);
            EXPECT_EQ(snapshot.needsSetup, match.phoneNeedsSetup);
        }
}

TEST_F(WorkspaceTest, FixingTheScoreOfAWonMatchOffersTheNextSetAgain) {
    auto ws = open(newDraft());
    wonMatchPlay(*ws, {H, H, H});
    ASSERT_FALSE(ws->offersNextSet());
    // Set 3 was theirs after all: 2:1, and set 4 is next.
    ws->correctScore(20, 25, std::nullopt);
    ASSERT_FALSE(ws->failure());
    EXPECT_TRUE(ws->offersNextSet());
    EXPECT_TRUE(ScoutingWorkspace::isApplied(
        ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away)));
    EXPECT_EQ(ws->session().state().current->number, 4);
}

// A rally inserted after the match's last rally is refused the same way.
TEST_F(WorkspaceTest, ARallyInsertedAfterTheMatchsLastRallySaysTheMatchIsOver) {
    const auto serve = [](ScoutingWorkspace& ws, ScoutQuality quality) {
        ws.input(ScoutingInput::side(ScoutSide::home));
        ws.input(ScoutingInput::skill(ScoutSkill::serve));
        ws.input(ScoutingInput::player(1));
        ws.input(ScoutingInput::quality(quality));
        ws.input(ScoutingInput::confirm());
    };
    auto ws = open(newDraft());
    wonMatchPlay(*ws, {H, H});
    ws->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::home);
    ws->correctScore(24, 20, std::nullopt);
    serve(*ws, ScoutQuality::perfect); // the ace that wins set and match
    ASSERT_FALSE(ws->failure()) << ws->failure()->toStdString();
    ASSERT_EQ(ws->session().state().matchWinner(), H);
    ws->startRallyInsert(ws->session().state().touches.last().id);
    ASSERT_TRUE(ws->rallyInsert());
    serve(*ws, ScoutQuality::ok);
    EXPECT_EQ(ws->failure(), wonMatchMatchOver);
}
