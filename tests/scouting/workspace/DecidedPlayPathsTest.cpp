// The contacts that continue a decided rally's play join that rally, whichever way they
// come in: typed or from the phone, in a Rally Call, inserted after the deciding touch,
// edited, undone, and read back from the stored scout; also at the point that ends the set.
#include "WorkspaceFixture.h"

#include <QJsonArray>

using namespace wsfx;

namespace {

constexpr auto Us = ScoutSide::home;
constexpr auto Them = ScoutSide::away;
using Skill = ScoutSkill;
using Q = ScoutQuality;

QJsonObject playTouch(int word, const char* side, std::optional<int> player, const char* skill, const char* quality) {
    QJsonObject t{{"word", word}, {"side", side}, {"skill", skill}, {"quality", quality}, {"guessed", QJsonArray()}};
    if (player)
        t.insert("player", *player);
    return t;
}

QList<TimedWord> playWords(int count) {
    QList<TimedWord> out;
    for (int i = 0; i < count; ++i)
        out.append(TimedWord{QStringLiteral("word"), 5000 + i});
    return out;
}

QList<qint64> playRallies(const ScoutingWorkspace& ws) {
    QList<qint64> out;
    for (const ScoutTouch& t : ws.session().state().touches)
        out.append(t.rallyNumber);
    return out;
}

} // namespace

class DecidedPlayPaths : public WorkspaceTest {
protected:
    // Our serve, their reception, set and attack, stuffed by our #3; the point that can end
    // the set when `setPoint` (24:20 before it).
    std::unique_ptr<ScoutingWorkspace> stuffBlock(bool setPoint) {
        auto ws = started();
        if (setPoint)
            ws->correctScore(24, 20, Us);
        theirAttack(*ws, Q::poor);
        enter(*ws, Us, Skill::block, 3, Q::perfect);
        EXPECT_EQ(ws->failure(), std::nullopt);
        return ws;
    }

    // Our serve, their reception, set and attack.
    static void theirAttack(ScoutingWorkspace& ws, Q quality) {
        ws.input(ScoutingInput::quality(Q::ok));
        ws.input(ScoutingInput::confirm());
        enter(ws, Them, Skill::reception, 12, Q::ok);
        enter(ws, Them, Skill::set, 11, Q::ok);
        enter(ws, Them, Skill::attack, 14, quality);
    }
};

// The cover dig, its error and every other contact of the stuffed attackers join the
// rally by every way of entry, at a set point too: one point, the set won once.
TEST_F(DecidedPlayPaths, TheAttackersCoverContactsJoinTheStuffBlocksRally) {
    enum class Path { typed, rallyCall, rallyCallOfTheWholeRally, insertedAfterTheBlock };
    const struct {
        const char* name;
        Path path;
    } paths[] = {
        {"typed, as the phone's inputs come in too", Path::typed},
        {"one Rally Call of the cover contacts", Path::rallyCall},
        {"one Rally Call of the whole rally", Path::rallyCallOfTheWholeRally},
        {"inserted after the stuff block", Path::insertedAfterTheBlock},
    };
    for (const bool setPoint : {false, true}) {
        for (const auto& path : paths) {
            SCOPED_TRACE(std::string(path.name) + (setPoint ? ", at a set point" : ""));
            std::unique_ptr<ScoutingWorkspace> ws;
            if (path.path == Path::rallyCallOfTheWholeRally) {
                ws = started();
                if (setPoint)
                    ws->correctScore(24, 20, Us);
                rallyCallReplies.push_back(rallyAnswer(QJsonObject{
                    {"touches", QJsonArray{playTouch(0, "own", 1, "S", "!"), playTouch(1, "opponent", 12, "R", "!"),
                                           playTouch(2, "opponent", 11, "E", "!"), playTouch(3, "opponent", 14, "A", "/"),
                                           playTouch(4, "own", 3, "B", "#"), playTouch(5, "opponent", 15, "D", "-"),
                                           playTouch(6, "opponent", 16, "D", "=")}},
                    {"pointWinner", "own"}}));
                ws->closeRallyCall(playWords(7));
                testsupport::await(ws->waitForRallyCalls());
            } else {
                ws = stuffBlock(setPoint);
                const QUuid block = ws->session().state().touches.last().id;
                switch (path.path) {
                case Path::typed:
                    enter(*ws, Them, Skill::dig, 15, Q::negative);
                    enter(*ws, Them, Skill::dig, 16, Q::error);
                    break;
                case Path::rallyCall:
                    rallyCallReplies.push_back(rallyAnswer(QJsonObject{
                        {"touches",
                         QJsonArray{playTouch(0, "opponent", 15, "D", "-"), playTouch(1, "opponent", 16, "D", "=")}},
                        {"pointWinner", "own"}}));
                    ws->closeRallyCall(playWords(2));
                    testsupport::await(ws->waitForRallyCalls());
                    break;
                case Path::insertedAfterTheBlock:
                    ws->startRallyInsert(block);
                    ws->input(ScoutingInput::side(Them));
                    ws->input(ScoutingInput::skill(Skill::dig));
                    ws->input(ScoutingInput::quality(Q::negative));
                    ws->input(ScoutingInput::confirm());
                    ws->input(ScoutingInput::side(Them));
                    ws->input(ScoutingInput::skill(Skill::dig));
                    ws->input(ScoutingInput::quality(Q::error));
                    ws->input(ScoutingInput::confirm());
                    ws->finishRallyInsert();
                    break;
                default:
                    break;
                }
            }
            EXPECT_EQ(ws->failure(), std::nullopt);
            const ScoutingState state = ws->session().state();
            ASSERT_EQ(state.touches.size(), 7);
            EXPECT_EQ(playRallies(*ws), (QList<qint64>(7, 1)));
            if (setPoint) {
                const QList<ScoutSetResult> won = {{1, 25, 20, Us, ScoutSetResult::Reason::rules}};
                EXPECT_EQ(state.sets, won);
                EXPECT_TRUE(state.setEndIssues.isEmpty());
            } else {
                EXPECT_EQ(score(*ws), "1:0 r2");
            }
            // The stored scout reads back to the same state.
            const MatchScoutDraft file = stored(ws->draft());
            EXPECT_EQ(file.record.actions, ws->session().actions());
            auto again = open(file);
            EXPECT_EQ(again->session().state(), state);
        }
    }
}

// Them kill, the blockers' touch and the dig error behind it: one point however the touches
// are changed afterwards, and undone one by one each takes back only what it did.
TEST_F(DecidedPlayPaths, EditsAndUndoKeepTheKillsPlayInItsRally) {
    auto ws = started();
    theirAttack(*ws, Q::perfect);
    enter(*ws, Us, Skill::block, 3, Q::poor);
    enter(*ws, Us, Skill::dig, 5, Q::error);
    ASSERT_EQ(ws->failure(), std::nullopt);
    EXPECT_EQ(score(*ws), "0:1 r2");
    const QUuid blockTouch = ws->session().state().touches.at(4).id;
    // The block touch becomes an invasion, a touch that decides nothing, and back.
    for (const Q quality : {Q::error, Q::positive, Q::poor}) {
        SCOPED_TRACE(int(quality));
        ASSERT_NE(ws->updateTouch(blockTouch, [quality](ScoutTouchInput& in) { in.quality = quality; }),
                  ScoutingWorkspace::Outcome::refused);
        EXPECT_EQ(score(*ws), "0:1 r2");
        EXPECT_EQ(playRallies(*ws), (QList<qint64>(6, 1)));
    }
    for (const char* before : {"0:1 r2", "0:1 r2", "0:0 r1"}) {
        ws->undo();
        EXPECT_EQ(score(*ws), before);
    }
}

// Them scout read from video: a kill and the blockers' touch behind it are one rally, which
// its kill decides; it asks nobody who won.
TEST_F(DecidedPlayPaths, AVideoDraftsRallyIsDecidedByTheTouchBeforeItsPlaysContacts) {
    ScoutRecord record = workspaceRecord();
    record.readFromVideo = true;
    record.actions.append(ScoutingAction::startSet(lineupOf(1), lineupOf(11), Us));
    qint64 time = 10000;
    for (const auto& [side, skill, player, quality] :
         {std::tuple{Us, Skill::serve, std::optional<qint64>(1), Q::ok}, std::tuple{Them, Skill::reception, std::optional<qint64>(12), Q::ok},
          std::tuple{Them, Skill::attack, std::optional<qint64>(14), Q::perfect},
          std::tuple{Us, Skill::block, std::optional<qint64>(3), Q::poor}}) {
        ScoutTouchInput input;
        input.id = QUuid::createUuid();
        input.side = side;
        input.player = ScoutPlayer{*player, side == Us ? std::optional(QStringLiteral("m%1").arg(*player)) : std::nullopt};
        input.skill = skill;
        input.quality = quality;
        input.videoTimeMs = time += 1000;
        record.actions.append(ScoutingAction::touch(input));
    }
    auto ws = open(newDraft(record));
    const auto rallies = ws->rallyChecks();
    ASSERT_EQ(rallies.size(), 1);
    EXPECT_EQ(rallies.at(0).touches.size(), 4);
    EXPECT_TRUE(rallies.at(0).isDecidedByLastTouch());
    EXPECT_FALSE(ws->currentRallyNeedsWinner());
    EXPECT_EQ(score(*ws), "0:1 r2");
}
