// What a Rally Call did once the server read it: the note of a call that made no touch, the
// reader's own reason for a call it refused, no held queue and no invented point behind a call
// that names no rally, and the uncertain mark of a touch the rules would not let happen.
#include "WorkspaceFixture.h"

#include <QJsonArray>

using namespace wsfx;
using State = RallyCall::State;

namespace {

QJsonObject outcomeTouch(int word, const char* side, std::optional<int> player, const char* skill,
                         const char* quality) {
    QJsonObject t{{"word", word}, {"side", side}, {"skill", skill}, {"quality", quality}, {"guessed", QJsonArray()}};
    if (player)
        t.insert("player", *player);
    return t;
}

QJsonObject outcomeResult(QJsonArray touches, std::optional<const char*> winner = std::nullopt) {
    QJsonObject o{{"touches", touches}};
    if (winner)
        o.insert("pointWinner", *winner);
    return o;
}

QList<TimedWord> outcomeWords(const QString& typed) {
    QList<TimedWord> out;
    for (const QString& t : typed.split(u' ', Qt::SkipEmptyParts))
        out.append(TimedWord{t, 5000});
    return out;
}

FakeReply outcomeRefusal(const QString& reason) { return FakeReply::json(422, QJsonObject{{"error", reason}}); }

} // namespace

// "point us" gave the point: the call says so, for the own team by its name.
TEST_F(WorkspaceTest, ACallThatOnlyGaveThePointSaysToWhom) {
    auto ws = started();
    rallyCallReplies.push_back(rallyAnswer(outcomeResult({}, "own")));
    ws->closeRallyCall(outcomeWords("point us"));
    testsupport::await(ws->waitForRallyCalls());
    EXPECT_EQ(score(*ws), "1:0 r2");
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::applied);
    EXPECT_EQ(call.note, QStringLiteral("Point to Lions"));
    EXPECT_EQ(stored(ws->draft()).rallyCalls->first().note, QStringLiteral("Point to Lions"));
}

// The reader's reason names the words; the call fails with it, and nothing of it is entered.
TEST_F(WorkspaceTest, ARefusedCallFailsWithTheReadersReason) {
    auto ws = started();
    const QString reason = QStringLiteral("Its words disagree: \u201cserve ace\u201d gives the point to us, "
                                          "\u201cpoint them\u201d to them.");
    rallyCallReplies.push_back(outcomeRefusal(reason));
    rallyCallReplies.push_back(outcomeRefusal(reason));
    ws->closeRallyCall(outcomeWords("serve ace point them"));
    testsupport::await(ws->waitForRallyCalls());
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::failed);
    EXPECT_EQ(call.note, reason);
    EXPECT_EQ(ws->failure(), reason);
    EXPECT_EQ(describe(ws->session().actions()), "set");
    // Words read and refused claim no rally's point: none waits for the next serve or a question.
    EXPECT_FALSE(ws->failedRallyCallAwaitingPoint());
    EXPECT_TRUE(ws->draft().rallyCalls->first().refused);
}

// A refused call that names something outside a rally holds nothing: the next call is entered at
// once, with no question who won and no point for a rally that was never played.
TEST_F(WorkspaceTest, ARefusedCallThatNamesNoRallyHoldsNoQueueAndGetsNoPoint) {
    const struct {
        const char* said;
        QJsonArray next;
        const char* log;
    } cases[] = {
        {"timeout", {outcomeTouch(1, "opponent", 14, "A", "#")}, "set Aa14#"},
        {"them timeout", {outcomeTouch(1, "opponent", 14, "A", "#")}, "set Aa14#"},
        {"substitution 7 for 2", {outcomeTouch(1, "opponent", 14, "A", "#")}, "set Aa14#"},
        {"score 20 15", {outcomeTouch(0, "own", 1, "S", "!"), outcomeTouch(1, "opponent", 14, "A", "#")},
         "set Sh1! Aa14#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        auto ws = started();
        const QString reason = QStringLiteral("Not a rally: ") + QString::fromUtf8(c.said);
        rallyCallReplies.push_back(outcomeRefusal(reason));
        rallyCallReplies.push_back(outcomeRefusal(reason));
        rallyCallReplies.push_back(rallyAnswer(outcomeResult(c.next)));
        ws->closeRallyCall(outcomeWords(QString::fromUtf8(c.said)));
        testsupport::await(ws->waitForRallyCalls());
        ws->closeRallyCall(outcomeWords("them attack kill"));
        testsupport::await(ws->waitForRallyCalls());
        const QList<RallyCall> calls = *ws->draft().rallyCalls;
        EXPECT_EQ(calls.at(0).state, State::failed);
        EXPECT_EQ(calls.at(0).note, reason);
        EXPECT_EQ(calls.at(1).state, State::applied);
        EXPECT_EQ(ws->winnerQuestion(), std::nullopt);
        EXPECT_EQ(describe(ws->session().actions()), c.log);
        EXPECT_FALSE(ws->failedRallyCallAwaitingPoint());
        rallyCallReplies.clear();
    }
}

// Touches are entered as said; only what the program guessed is marked uncertain ("?"): a player
// the coach named is not, on or off court, while a serve by the side that does not serve leaves
// its rally's winner a guess. A number the scout has no player for is not kept, on either side,
// and the call says so. Own team home, 1 to 6 on court with #1 serving, 7 and 8 on the bench;
// the opponent 11 to 16.
TEST_F(WorkspaceTest, TouchesAreEnteredAsSaidAndOnlyTheProgramsGuessesAreMarked) {
    const struct {
        const char* said;
        QJsonArray touches;
        const char* log;
        std::optional<QString> note;
    } cases[] = {
        {"1 serve ace", {outcomeTouch(1, "own", 1, "S", "#")}, "set Sh1#", std::nullopt},
        {"2 serve ace", {outcomeTouch(1, "own", 2, "S", "#")}, "set Sh2#", std::nullopt},
        {"7 serve ace", {outcomeTouch(1, "own", 7, "S", "#")}, "set Sh7#", std::nullopt},
        {"them serve error", {outcomeTouch(1, "opponent", std::nullopt, "S", "=")}, "set Sa=?", std::nullopt},
        {"1 serve, them 12 reception, them 14 attack, 8 block perfect",
         {outcomeTouch(1, "own", 1, "S", "!"), outcomeTouch(4, "opponent", 12, "R", "!"),
          outcomeTouch(7, "opponent", 14, "A", "!"), outcomeTouch(9, "own", 8, "B", "#")},
         "set Sh1! Ra12! Aa14! Bh8#", std::nullopt},
        {"1 serve, them 25 reception error",
         {outcomeTouch(1, "own", 1, "S", "!"), outcomeTouch(4, "opponent", 25, "R", "=")}, "set Sh1! Ra=",
         QStringLiteral("Bears #25 not kept: no such player in this scout.")},
        // The serve without a number kept is the server's, as a serve typed without one.
        {"99 serve ace", {outcomeTouch(1, "own", 99, "S", "#")}, "set Sh1#",
         QStringLiteral("Lions #99 not kept: no such player in this scout.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        auto ws = started();
        rallyCallReplies.push_back(rallyAnswer(outcomeResult(c.touches)));
        ws->closeRallyCall(outcomeWords(QString::fromUtf8(c.said)));
        testsupport::await(ws->waitForRallyCalls());
        EXPECT_EQ(ws->draft().rallyCalls->first().state, State::applied);
        EXPECT_EQ(ws->draft().rallyCalls->first().note, c.note);
        EXPECT_EQ(describe(ws->session().actions()), c.log);
    }
}
