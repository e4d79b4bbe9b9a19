// Rally Calls: cutting heard words, sending with retries, answers into touches,
// the winner question and the actions on one Rally Call.
#include "WorkspaceFixture.h"

#include "api/APIError.h"

#include <QJsonArray>

using namespace wsfx;
using State = RallyCall::State;

namespace {

// The word number is an index into the call's own words, and the touch takes its video time from
// that word. The player key is left out when no number is given, so the answer reads as a touch
// without a player, not as player 0.
QJsonObject rallyTouch(int word, const char* side, std::optional<int> player, const char* skill, const char* quality,
                       QJsonArray guessed = {}) {
    QJsonObject t{{"word", word}, {"side", side}, {"skill", skill}, {"quality", quality}, {"guessed", guessed}};
    if (player)
        t.insert("player", *player);
    return t;
}

// Without a winner the pointWinner key is absent, so the point has to follow from the touches: in
// rallyOpponentKill the last touch, the opponent's "#", gives it to away.
QJsonObject rallyResult(QJsonArray touches, std::optional<const char*> winner = std::nullopt) {
    QJsonObject o{{"touches", touches}};
    if (winner)
        o.insert("pointWinner", *winner);
    return o;
}

// The body is the same for each status. The retry rows expect a different text for each, and none
// of them expects "Nope".
FakeReply rallyStatus(int status) {
    return FakeReply::json(status, QJsonObject{{"error", "Nope"}});
}

// The request ends in an exception here and carries no HTTP status, which is a different path from
// the one rallyStatus drives.
FakeReply rallyOffline() {
    return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline")));
}

// The size is read before the append, so three words get 10000, 11000 and 12000 ms. The count
// starts again with each call of this helper: two batches built with the default start both begin
// at 10000.
QList<TimedWord> rallyWords(const QStringList& texts, qint64 start = 10000) {
    QList<TimedWord> out;
    for (const auto& t : texts)
        out.append(TimedWord{t, start + 1000 * out.size()});
    return out;
}

// Drops the times, so that a comparison is about the words and their order alone.
QStringList rallyTexts(const QList<TimedWord>& words) {
    QStringList out;
    for (const auto& w : words)
        out.append(w.text);
    return out;
}

// Serve, reception and a kill of the opponent: the rally goes to away.
const QJsonArray rallyOpponentKill{rallyTouch(0, "own", 1, "S", "!"), rallyTouch(1, "opponent", 12, "R", "!"),
                                   rallyTouch(2, "opponent", 14, "A", "#")};

} // namespace

// ---- hearing ---------------------------------------------------------------------------------

struct HearingRow {
    // Shown by SCOPED_TRACE when a check fails, as the test itself is known just by the row's
    // index.
    const char* name;
    // Each inner list goes to hearWords in one call, so where a batch ends is part of the input:
    // it stands for a pause in the speech.
    QList<QStringList> batches;
    // The words of the draft's Rally Calls, oldest first, once all batches were heard.
    QList<QStringList> closed;
    // What is left in the open call, heard but not yet cut off.
    QStringList open;
};

class RallyCallHearing : public WorkspaceTest, public ::testing::WithParamInterface<int> {};

// A serve word cuts the open call, and the words naming its server or side go with it: "attack
// twenty three" then "serve" closes "attack" and leaves "twenty three serve" open. A name outside
// the roster, like "Lisa", stays with the old rally. A point word closes the call at the end of
// its batch, so a "wir" in the next batch opens a new one, while in "Punkt wir Aufschlag P1" it is
// still taken as the winner. "Aufschlagfehler" both starts a rally and ends it, so it closes two
// calls.
static const QList<HearingRow>& hearingRows() {
    // A local static is built on first use, so both the test and the instantiation below can ask
    // for the rows whatever the order of static initialization.
    static const QList<HearingRow> rows{
        {"one batch closes at its end", {{"Aufschlag", "P1", "Annahme", "gut", "Punkt", "wir"}},
         {{"Aufschlag", "P1", "Annahme", "gut", "Punkt", "wir"}}, {}},
        {"the next batch starts a new call", {{"Aufschlag", "P1", "Punkt"}, {"wir"}}, {{"Aufschlag", "P1", "Punkt"}},
         {"wir"}},
        {"the winner after a point word stays", {{"Angriff"}, {"Punkt", "wir", "Aufschlag", "P1"}},
         {{"Angriff", "Punkt", "wir"}}, {"Aufschlag", "P1"}},
        {"a side word moves to the next rally", {{"Angriff", "Ben"}, {"Gegner", "Aufschlag"}}, {{"Angriff", "Ben"}},
         {"Gegner", "Aufschlag"}},
        {"an English side word moves to the next rally", {{"attack", "Ben"}, {"them", "serve"}},
         {{"attack", "Ben"}}, {"them", "serve"}},
        {"a roster name moves to the next rally", {{"Angriff", "Ben"}, {"P2", "Aufschlag"}}, {{"Angriff", "Ben"}},
         {"P2", "Aufschlag"}},
        {"another name stays", {{"Angriff", "Ben"}, {"Lisa", "Aufschlag"}}, {{"Angriff", "Ben", "Lisa"}},
         {"Aufschlag"}},
        {"a serve error closes twice", {{"Angriff"}, {"Aufschlagfehler"}}, {{"Angriff"}, {"Aufschlagfehler"}}, {}},
        {"punctuation and capitals", {{"Block"}, {"SERVICE.", "Reservation"}}, {{"Block"}},
         {"SERVICE.", "Reservation"}},
        {"an empty batch changes nothing", {{"Block"}, {}}, {}, {"Block"}},
        // The server's number, said before the serve word, is the new call's.
        {"a number moves to the next rally", {{"Angriff", "kill"}, {"7", "serve"}}, {{"Angriff", "kill"}},
         {"7", "serve"}},
        {"a number word moves to the next rally", {{"Angriff", "seven"}, {"serve"}}, {{"Angriff"}},
         {"seven", "serve"}},
        {"a number said in two words moves whole", {{"attack", "twenty", "three"}, {"serve"}}, {{"attack"}},
         {"twenty", "three", "serve"}},
    };
    return rows;
}

// The draft is opened without starting a set, which keeps the cutting apart from the sending:
// calls pile up as waiting and no request may go out.
TEST_P(RallyCallHearing, WordsAreCutIntoRallyCalls) {
    const HearingRow& row = hearingRows().at(GetParam());
    SCOPED_TRACE(row.name);
    auto ws = open(newDraft());
    for (const auto& batch : row.batches)
        ws->hearWords(rallyWords(batch));
    QList<QStringList> closed;
    // The list is optional and stays unset until a call is closed, as in the row with an empty
    // batch. value_or lets that row compare with an empty list.
    for (const auto& call : ws->draft().rallyCalls.value_or(QList<RallyCall>{})) {
        closed.append(rallyTexts(call.words));
        EXPECT_EQ(call.state, State::waiting); // no set: nothing is sent
    }
    EXPECT_EQ(closed, row.closed);
    EXPECT_EQ(rallyTexts(ws->openRallyCall()), row.open);
    EXPECT_EQ(rallyCallRequests, 0);
    // The cut calls are on disk as well as in memory. With none closed, both sides are unset.
    EXPECT_EQ(stored(ws->draft()).rallyCalls, ws->draft().rallyCalls);
}

// The range excludes its end, so a row added to the table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, RallyCallHearing, ::testing::Range(0, int(hearingRows().size())));

// Two effects of the same switch: words heard afterwards are dropped without opening a call, and a
// call already in the draft fails with a note in place of being sent.
TEST_F(WorkspaceTest, UnavailableRallyCallsHearNothingAndFailWaitingOnes) {
    auto ws = started();
    library->setRallyCallsAvailable(false);
    ws->hearWords(rallyWords({"Aufschlag", "Punkt"}));
    EXPECT_TRUE(ws->openRallyCall().isEmpty());
    EXPECT_EQ(ws->draft().rallyCalls, std::nullopt);

    // The call is put into the draft by hand, because hearWords makes none while Rally Calls are
    // unavailable. It has an id and words, and its state keeps the default.
    ws->changeRallyCalls([](QList<RallyCall>& calls) {
        RallyCall call;
        call.id = QUuid::createUuid();
        call.words = rallyWords({"Aufschlag"});
        calls.append(call);
    });
    // This is the step that looks at the calls in the draft. It fails this one without asking the
    // server, so the request count stays at 0.
    ws->advanceRallyCalls();
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::failed);
    EXPECT_EQ(call.note, QStringLiteral("This server doesn’t turn Rally Calls into Touches right now."));
    EXPECT_EQ(rallyCallRequests, 0);
}

TEST_F(WorkspaceTest, AvailabilityIsAskedAndRemembered) {
    // Unset means not known yet, a third state besides offered and not offered. The check must
    // turn it into one of these.
    library->setRallyCallsAvailable(std::nullopt);
    auto ws = open(newDraft());
    available = false;
    testsupport::await(ws->refreshRallyCallAvailability());
    EXPECT_EQ(library->rallyCallsAvailable(), false);
    // The answer is kept in two places, the library and its store, and both have to agree.
    EXPECT_EQ(library->store().rallyCallsAvailable(), false);
    available = true;
    testsupport::await(ws->refreshRallyCallAvailability());
    EXPECT_EQ(library->rallyCallsAvailable(), true);
}

// Two checks on their way at once: the answer of the one asked later holds, though the
// older one lands after it.
TEST_F(WorkspaceTest, AnAvailabilityAnswerAskedBeforeANewerOneLandedIsDropped) {
    auto ws = open(newDraft());
    int asked = 0;
    // Takes over the route for this test. The first request reads asked as 0: it answers false and
    // is held. The increment then makes it 1, so the second request answers true at once.
    transport->on("GET", kApi + "rally-calls", [&asked](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(200, QJsonObject{{"available", asked > 0}});
        reply.hold = asked++ == 0; // the first check's "not offered" waits for release()
        return reply;
    });
    library->setRallyCallsAvailable(std::nullopt);
    QCoro::Task<void> older = ws->refreshRallyCallAvailability();
    // The older check must have reached the transport before the newer one starts, or the two
    // would swap their answers.
    ASSERT_TRUE(testsupport::spinUntil([&] { return asked == 1; }));
    testsupport::await(ws->refreshRallyCallAvailability());
    EXPECT_EQ(library->rallyCallsAvailable(), true);
    transport->release();
    // Waits until the older check has dealt with its late "false". Without this the checks below
    // could pass before that answer arrived.
    testsupport::await(std::move(older));
    EXPECT_EQ(library->rallyCallsAvailable(), true);
    EXPECT_EQ(library->store().rallyCallsAvailable(), true);
}

// ---- sending and entering --------------------------------------------------------------------

TEST_F(WorkspaceTest, AnsweredRallyCallBecomesTouchesAndIsSaved) {
    // describe() writes a touch as skill, side, number and quality, so the own team's #1 with "S"
    // and "!" becomes "Sh1!". In score(), the number after r is the rally to be played next, one
    // more than the points given: 0:1 is r2.
    auto ws = started();
    ws->input(ScoutingInput::player(2)); // a half-entered touch does not hold the call back
    rallyCallReplies.push_back(rallyAnswer(rallyResult(rallyOpponentKill)));
    ws->closeRallyCall(rallyWords({"Aufschlag", "Annahme", "Angriff"}));
    testsupport::await(ws->waitForRallyCalls());

    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12! Aa14#");
    EXPECT_EQ(score(*ws), "0:1 r2");
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::applied);
    // One id for each touch entered from the answer, which ties the touches to their call.
    EXPECT_EQ(call.touchIDs.size(), 3);
    // The answer is kept no longer than needed: once its touches are entered, the call drops it.
    EXPECT_EQ(call.result, std::nullopt);
    const auto& touches = ws->session().state().touches;
    // Touch 1 names word 1, and rallyWords timed that word at 10000 + 1 * 1000.
    EXPECT_EQ(touches.at(1).videoTimeMs, 11000);
    EXPECT_EQ(stored(ws->draft()).rallyCalls, ws->draft().rallyCalls);
    EXPECT_EQ(stored(ws->draft()).record.actions, ws->session().actions());

    // The request: the words and the named roster, those on court marked.
    ASSERT_EQ(rallyCallBodies.size(), 1);
    const QJsonObject body = rallyCallBodies.first();
    EXPECT_EQ(body.value("words").toArray().size(), 3);
    const QJsonArray roster = body.value("roster").toArray();
    // Eight entries are the own team's numbers 1 to 8, with the six on court first and the bench
    // last. The opponent's players, known by number, are not sent.
    ASSERT_EQ(roster.size(), 8);
    EXPECT_TRUE(roster.at(0).toObject().value("onCourt").toBool());
    EXPECT_FALSE(roster.at(7).toObject().value("onCourt").toBool());
    EXPECT_TRUE(ws->sendingRallyCalls().isEmpty());
}

// Order matters because each answer is entered on the state the earlier one leaves. The serve
// error gives away the point and the serve, away rotates, and so #12 is the right server for the
// ace. Entered the other way round, the ace would come from a side that is not serving.
TEST_F(WorkspaceTest, AnswersAreEnteredInTheOrderOfTheCalls) {
    auto ws = started();
    FakeReply first = rallyAnswer(rallyResult({rallyTouch(0, "own", 1, "S", "=")})); // serve error: away
    first.hold = true;
    rallyCallReplies.push_back(first);
    rallyCallReplies.push_back(rallyAnswer(rallyResult({rallyTouch(0, "opponent", 12, "S", "#")}))); // ace: away
    ws->closeRallyCall(rallyWords({"Aufschlag", "Fehler"}));
    ws->closeRallyCall(rallyWords({"Gegner", "Ass"}));
    // The second answer has been received and stored with its call, but waits as answered while
    // the call before it is still sending.
    ASSERT_TRUE(testsupport::spinUntil([&] { return ws->draft().rallyCalls->at(1).state == State::answered; }));
    EXPECT_EQ(describe(ws->session().actions()), "set"); // the later answer waits for the first
    EXPECT_EQ(ws->draft().rallyCalls->at(0).state, State::sending);
    EXPECT_EQ(ws->sendingRallyCalls().size(), 1);
    transport->release();
    testsupport::await(ws->waitForRallyCalls());
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1= Sa12#");
    EXPECT_EQ(score(*ws), "0:2 r3");
}

// One kind of failure, repeated for as long as the workspace asks, and what the person sees in the
// end.
struct RetryRow {
    const char* name;
    std::function<FakeReply()> reply;
    // Requests in total, the first one included: six waits make seven attempts.
    int attempts;
    // The waits double from 2 s and stop growing at 30. An empty list means that the second try
    // follows at once.
    QList<int> waitsSeconds;
    QString text;
    // What the call counts as failures, which is not its number of requests: being offline through
    // seven requests counts once, while each of two 422 answers counts.
    qint64 failures;
};

class RallyCallRetries : public WorkspaceTest, public ::testing::WithParamInterface<int> {};

static const QList<RetryRow>& retryRows() {
    static const QList<RetryRow> rows{
        {"offline", rallyOffline, 7, {2, 4, 8, 16, 30, 30},
         QStringLiteral("Couldn’t reach the server. Try again when you’re connected."), 1},
        {"scout not on the server yet", [] { return rallyStatus(404); }, 7, {2, 4, 8, 16, 30, 30},
         QStringLiteral("The scout hasn’t reached the server yet. Try again in a moment."), 1},
        {"busy", [] { return rallyStatus(429); }, 4, {2, 4, 8},
         QStringLiteral("The speech service is busy. Try again in a moment."), 1},
        {"not understood twice", [] { return rallyStatus(422); }, 2, {}, QStringLiteral("Couldn’t understand these words."),
         2},
        {"speech service unreachable", [] { return rallyStatus(502); }, 2, {},
         QStringLiteral("Couldn’t reach the speech service."), 2},
        {"anything else", [] { return rallyStatus(500); }, 2, {}, QStringLiteral("Something went wrong. Try again."), 2},
    };
    return rows;
}

// Each row runs until the workspace gives up by itself. The call then carries the row's text as
// its note, the workspace shows the same text, and no touch is entered.
TEST_P(RallyCallRetries, FailuresAreRetriedThenShown) {
    const RetryRow& row = retryRows().at(GetParam());
    SCOPED_TRACE(row.name);
    auto ws = started();
    // More replies than the longest row needs, which is 7, so a retry too many shows up as a wrong
    // count.
    for (int i = 0; i < 10; ++i)
        rallyCallReplies.push_back(row.reply());
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    testsupport::await(ws->waitForRallyCalls());
    EXPECT_EQ(rallyCallRequests, row.attempts);
    QList<int> waits;
    // The recorded waits are in milliseconds, so 2000 becomes 2 as in the table.
    for (auto d : sleeps)
        waits.append(int(d.count() / 1000));
    EXPECT_EQ(waits, row.waitsSeconds);
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::failed);
    EXPECT_EQ(call.note, row.text);
    EXPECT_EQ(call.failures, row.failures);
    EXPECT_EQ(ws->failure(), row.text);
    EXPECT_EQ(describe(ws->session().actions()), "set");
}

INSTANTIATE_TEST_SUITE_P(Rows, RallyCallRetries, ::testing::Range(0, int(retryRows().size())));

// A 503 is no passing failure: it is not retried, it leaves the call's failures at 0, and it
// switches Rally Calls off in the library and its store, so the next call is not even added to the
// draft.
TEST_F(WorkspaceTest, NotOfferedMarksEveryWaitingCall) {
    auto ws = started();
    rallyCallReplies.push_back(rallyStatus(503));
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    testsupport::await(ws->waitForRallyCalls());
    ws->closeRallyCall(rallyWords({"Gegner"})); // dropped: no longer available
    EXPECT_EQ(library->rallyCallsAvailable(), false);
    EXPECT_EQ(library->store().rallyCallsAvailable(), false);
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::failed);
    EXPECT_EQ(call.failures, 0);
    EXPECT_EQ(ws->draft().rallyCalls->size(), 1);
}

// An answer can arrive intact and still be refused when its touches are entered. That is handled
// like an unreadable one, with one more request and then failure, and it must leave the session
// and the stored actions as they were.
TEST_F(WorkspaceTest, AnswersThatDoNotFitAreSentAgainThenFail) {
    auto ws = started();
    // A zone off the court does not fit the match: sent again, then failed with the scout's
    // reason; words read and refused claim no point.
    QJsonObject offCourt = rallyTouch(0, "own", 1, "S", "!");
    offCourt.insert("startZone", 12);
    rallyCallReplies.push_back(rallyAnswer(rallyResult({offCourt})));
    rallyCallReplies.push_back(rallyAnswer(rallyResult({offCourt})));
    ws->closeRallyCall(rallyWords({"Aufschlag", "Zone", "12"}));
    testsupport::await(ws->waitForRallyCalls());
    EXPECT_EQ(rallyCallRequests, 2);
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::failed);
    EXPECT_EQ(call.failures, 2);
    EXPECT_TRUE(call.refused);
    EXPECT_EQ(describe(ws->session().actions()), "set");
    EXPECT_EQ(stored(ws->draft()).record.actions, ws->session().actions());
    EXPECT_FALSE(ws->failedRallyCallAwaitingPoint());

    // More touches than a rally holds never fit: the call says the limit.
    QJsonArray many;
    // 101 is the smallest number over the limit of 100 that the note names.
    for (int i = 0; i < 101; ++i)
        many.append(rallyTouch(0, "opponent", 11, "D", "!"));
    rallyCallReplies.push_back(rallyAnswer(rallyResult(many)));
    rallyCallReplies.push_back(rallyAnswer(rallyResult(many)));
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    testsupport::await(ws->waitForRallyCalls());
    // The first call is still in the list as failed, so the new one is the last. It was sent
    // regardless: a refused call does not block those after it.
    const RallyCall big = ws->draft().rallyCalls->last();
    EXPECT_EQ(big.state, State::failed);
    EXPECT_EQ(big.note, QStringLiteral("101 Touches; a Rally Call holds at most 100."));
    EXPECT_EQ(describe(ws->session().actions()), "set");
    // Neither failed call asks who won, as both had their words read and refused.
    EXPECT_EQ(ws->winnerQuestion(), std::nullopt);
}

TEST_F(WorkspaceTest, LateAnswerActsOnlyWhileItsCallIsSending) {
    auto ws = started();
    FakeReply held = rallyAnswer(rallyResult(rallyOpponentKill));
    held.hold = true;
    rallyCallReplies.push_back(held);
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    // The state is checked without running events in between, so closeRallyCall itself has started
    // the send.
    ASSERT_EQ(ws->draft().rallyCalls->first().state, State::sending);
    // The call is changed while its answer is on the way. The answer must find it no longer
    // sending and be dropped whole: the state and note stay, no result is stored and nothing is
    // entered.
    ws->changeRallyCalls([](QList<RallyCall>& calls) {
        calls.first().state = State::failed;
        calls.first().note = QStringLiteral("given up");
    });
    transport->release();
    testsupport::await(ws->waitForRallyCalls());
    const RallyCall call = ws->draft().rallyCalls->first();
    EXPECT_EQ(call.state, State::failed);
    EXPECT_EQ(call.result, std::nullopt);
    EXPECT_EQ(describe(ws->session().actions()), "set");
}

// A draft can hold a call marked sending whose task is gone, as when a workspace is destroyed
// during a send. Such a call would stay stuck unless it were sent anew, so it gets exactly one
// fresh request and is then entered.
TEST_F(WorkspaceTest, CallLeftSendingWithoutATaskIsSentAgain) {
    auto ws = started();
    ws->changeRallyCalls([](QList<RallyCall>& calls) {
        RallyCall call;
        call.id = QUuid::createUuid();
        call.words = rallyWords({"Aufschlag"});
        call.state = State::sending;
        calls.append(call);
    });
    rallyCallReplies.push_back(rallyAnswer(rallyResult(rallyOpponentKill)));
    testsupport::await(ws->waitForRallyCalls());
    EXPECT_EQ(rallyCallRequests, 1);
    EXPECT_EQ(ws->draft().rallyCalls->first().state, State::applied);
}

// Closing empties the list of sends at once, and waiting then returns although the reply is still
// held. An answer released later changes nothing, and new points are refused both in the session
// and on disk.
TEST_F(WorkspaceTest, ClosingCancelsSendsAndRefusesChanges) {
    auto ws = started();
    FakeReply held = rallyAnswer(rallyResult(rallyOpponentKill));
    held.hold = true;
    rallyCallReplies.push_back(held);
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    ASSERT_EQ(ws->sendingRallyCalls().size(), 1);
    ws->close();
    EXPECT_TRUE(ws->sendingRallyCalls().isEmpty());
    testsupport::await(ws->waitForRallyCalls());
    transport->release();
    // The condition is never true, so this just runs events for 50 ms and gives the released
    // answer time to do harm if it could.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(describe(ws->session().actions()), "set");
    EXPECT_EQ(ws->appendPoint(ScoutSide::home), ScoutingWorkspace::Outcome::refused);
    EXPECT_EQ(describe(stored(ws->draft()).record.actions), "set");

    // A workspace that goes away while its send waits leaves the answer alone.
    auto other = started();
    rallyCallReplies.push_back(held);
    other->closeRallyCall(rallyWords({"Aufschlag"}));
    // Copied before the workspace goes, since the stored draft is looked up with it afterwards.
    const MatchScoutDraft draft = other->draft();
    other.reset();
    transport->release();
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    // The call stays as it was when the send began, which lets a later workspace send it again.
    EXPECT_EQ(stored(draft).rallyCalls->first().state, State::sending);
}

// ---- points of rallies -----------------------------------------------------------------------

TEST_F(WorkspaceTest, NextServeCorrectsThePreviousPoint) {
    auto ws = started();
    // A rally the words say home won, then an answer that opens with the opponent's serve.
    rallyCallReplies.push_back(
        rallyAnswer(rallyResult({rallyTouch(0, "own", 1, "S", "!"), rallyTouch(1, "opponent", 12, "R", "+")}, "own")));
    // The opponent won the serve back and rotated: #12 serves.
    rallyCallReplies.push_back(rallyAnswer(rallyResult({rallyTouch(0, "opponent", 12, "S", "#")})));
    ws->closeRallyCall(rallyWords({"Aufschlag", "Annahme", "Punkt", "wir"}));
    testsupport::await(ws->waitForRallyCalls());
    // A "+" reception does not end a rally, so the point comes from pointWinner. "@rc" marks a
    // point tied to a Rally Call.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12+ pt:h@rc");
    ws->closeRallyCall(rallyWords({"Gegner", "Aufschlag", "Ass"}));
    testsupport::await(ws->waitForRallyCalls());
    // The side that serves next must have won the rally before, so away's serve turns the home
    // point into an away point. The reception before it becomes uncertain, "?", as it no longer
    // explains the result. With the ace that makes 0:2.
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12+? pt:a@rc Sa12#");
    EXPECT_EQ(score(*ws), "0:2 r3");
}

// A call that never reached the reader (the speech service unreachable) may still stand for a
// rally: its point is asked for.
TEST_F(WorkspaceTest, FailedCallAsksWhoWonAndThePointCarriesIt) {
    // Two 502 answers use up the tries for this kind of failure, so the call is failed when the
    // wait returns.
    auto ws = started();
    rallyCallReplies.push_back(rallyStatus(502));
    rallyCallReplies.push_back(rallyStatus(502));
    ws->closeRallyCall(rallyWords({"Aufschlag", "mumble"}));
    testsupport::await(ws->waitForRallyCalls());
    ASSERT_TRUE(ws->failedRallyCallAwaitingPoint());
    // An ordinary entry is turned away while the point is open, and what comes up is the question
    // itself, with the rally's number.
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    const QString question =
        QStringLiteral("Choose who won Rally 1 first. Its Rally Call couldn’t be turned into Touches.");
    EXPECT_EQ(ws->failure(), question);
    ASSERT_TRUE(ws->winnerQuestion());
    EXPECT_EQ(ws->winnerQuestion()->rallyNumber, 1);
    ws->awardPoint(ScoutSide::away);
    EXPECT_EQ(ws->winnerQuestion(), std::nullopt);
    // The point answers the question and is tied to the failed call, which is how the rally
    // without touches can be listed with both its point and its call.
    EXPECT_EQ(describe(ws->session().actions()), "set pt:a@rc");
    EXPECT_EQ(ws->session().state().pointsWithoutTouches.size(), 1);

    // The rally without touches is listed, and keeping its point unties it.
    ASSERT_EQ(ws->ralliesWithoutTouches().size(), 1);
    EXPECT_TRUE(ws->ralliesWithoutTouches().first().point.has_value());
    EXPECT_TRUE(ws->ralliesWithoutTouches().first().rallyCall.has_value());
    const QUuid id = ws->draft().rallyCalls->first().id;
    ws->keepPointWithoutTouches(id);
    // Keeping the point cuts its tie to the call, so "@rc" goes while the point stays. The call
    // counts as applied and leaves the list.
    EXPECT_EQ(describe(ws->session().actions()), "set pt:a");
    EXPECT_EQ(ws->draft().rallyCalls->first().state, State::applied);
    EXPECT_TRUE(ws->ralliesWithoutTouches().isEmpty());
}

// A touch entered now could land ahead of those the call will still bring, so it must wait. A
// point is accepted all the same, and clears the message the refused entry left.
TEST_F(WorkspaceTest, WaitingCallsRefuseEntryButNotPoints) {
    auto ws = started();
    FakeReply held = rallyAnswer(rallyResult({}));
    held.hold = true;
    rallyCallReplies.push_back(held);
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    EXPECT_TRUE(ws->rallyCallsInProgress());
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    EXPECT_EQ(ws->failure(), QStringLiteral("Wait until the Rally Calls are entered."));
    ws->awardPoint(ScoutSide::home);
    EXPECT_EQ(ws->failure(), std::nullopt);
    EXPECT_EQ(describe(ws->session().actions()), "set pt:h");
}

// ---- actions on a failed Rally Call --------------------------------------------------------

TEST_F(WorkspaceTest, CorrectedWordsKeepTheirTimesAndAreSentAgain) {
    auto ws = started();
    rallyCallReplies.push_back(rallyStatus(422));
    rallyCallReplies.push_back(rallyStatus(422));
    ws->closeRallyCall(rallyWords({"a", "b", "c"}));
    testsupport::await(ws->waitForRallyCalls());
    const QUuid id = ws->draft().rallyCalls->first().id;
    ASSERT_EQ(ws->draft().rallyCalls->first().state, State::failed);

    FakeReply held = rallyAnswer(rallyResult(rallyOpponentKill));
    held.hold = true;
    rallyCallReplies.push_back(held);
    // The task is kept and not awaited, so the call can be looked at after its words changed and
    // before the held answer arrives.
    auto edit = ws->editRallyCallWords(id, QStringLiteral(" Aufschlag  Annahme Angriff Punkt Gegner "));
    const RallyCall sent = ws->draft().rallyCalls->first();
    QList<std::optional<qint64>> times;
    for (const auto& w : sent.words)
        times.append(w.videoTimeMs);
    // New words take the old times by position: three words had 10000, 11000 and 12000, so the
    // fourth and fifth repeat the last one. Extra spaces in the text make no empty words.
    EXPECT_EQ(times, (QList<std::optional<qint64>>{10000, 11000, 12000, 12000, 12000}));
    // A corrected call starts afresh, without the two failures and the note of its earlier words.
    EXPECT_EQ(sent.failures, 0);
    EXPECT_EQ(sent.note, std::nullopt);
    transport->release();
    testsupport::await(std::move(edit));
    EXPECT_EQ(ws->draft().rallyCalls->first().state, State::applied);
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! Ra12! Aa14#");

    // A call that is not failed is neither corrected nor deleted.
    testsupport::await(ws->editRallyCallWords(id, QStringLiteral("x")));
    ws->deleteRallyCall(id);
    // The call is applied by now, so both the edit to "x" and the deletion were ignored and its
    // five words remain.
    EXPECT_EQ(rallyTexts(ws->draft().rallyCalls->first().words).size(), 5);
}

// The point given for the failed call belongs to it, so deleting the call must take that point out
// of the session and the stored record too. Otherwise the score would count a rally nobody can
// trace.
TEST_F(WorkspaceTest, DeletingAFailedCallRemovesWhatItEntered) {
    auto ws = started();
    rallyCallReplies.push_back(rallyStatus(502));
    rallyCallReplies.push_back(rallyStatus(502));
    ws->closeRallyCall(rallyWords({"mumble"}));
    testsupport::await(ws->waitForRallyCalls());
    ws->awardPoint(ScoutSide::home);
    ASSERT_EQ(describe(ws->session().actions()), "set pt:h@rc");
    const QUuid id = ws->draft().rallyCalls->first().id;
    QList<qint64> plays;
    ws->playVideo = [&](qint64 t) { plays.append(t); };
    ws->playRallyCall(id);
    // Playback starts 3 s ahead of the first word, to show what led up to it: 10000 - 3000.
    EXPECT_EQ(plays, QList<qint64>{7000});
    ws->deleteRallyCall(id);
    EXPECT_EQ(describe(ws->session().actions()), "set");
    // The list is now empty but still set, unlike in a draft that never had a call.
    EXPECT_TRUE(ws->draft().rallyCalls->isEmpty());
    EXPECT_EQ(stored(ws->draft()).record.actions, ws->session().actions());
}

// Typed words have no times of their own, so each takes the video's position at that moment. No
// set is started here, so the calls stay unsent and their words can be checked as typed.
TEST_F(WorkspaceTest, TypedRallyCallCarriesTheVideoTime) {
    auto ws = open(newDraft());
    ws->currentVideoTimeMs = [] { return std::optional<qint64>(61200); };
    testsupport::await(ws->closeTypedRallyCall(QStringLiteral("Aufschlag  Anna")));
    const MatchScoutDraft typed = ws->draft();
    ASSERT_EQ(typed.rallyCalls->size(), 1);
    for (const auto& w : typed.rallyCalls->first().words)
        EXPECT_EQ(w.videoTimeMs, 61200);
    testsupport::await(ws->closeTypedRallyCall(QStringLiteral("   ")));
    // Blank text holds no word and adds no call.
    EXPECT_EQ(ws->draft().rallyCalls->size(), 1);
    // Punctuation separates typed words as spaces do.
    testsupport::await(ws->closeTypedRallyCall(QStringLiteral("7 serve, 2 set; 9 attack kill.")));
    ASSERT_EQ(ws->draft().rallyCalls->size(), 2);
    EXPECT_EQ(rallyTexts(ws->draft().rallyCalls->last().words),
              (QStringList{"7", "serve", "2", "set", "9", "attack", "kill"}));
}

// Signing out drops the library while a call is still being sent: the late answer (here a
// refusal that would mark Rally Calls unavailable in the library) touches nothing of it.
TEST_F(WorkspaceTest, ASendAnsweredAfterTheLibraryWentLeavesItAlone) {
    auto ws = started();
    ws->closeRallyCall(rallyWords({"Aufschlag"}));
    // Both conditions are needed: the request must be out and its reply held, so that the library
    // goes away in the middle of the send.
    ASSERT_TRUE(testsupport::spinUntil([&] { return rallyCallRequests == 1 && transport->heldCount() > 0; }));
    // The workspace outlives its library here, so the code that resumes after the send must not
    // reach for the library without checking that it still exists.
    library.reset();
    transport->release();
    EXPECT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 0; }));
    // The late answer did not touch the call either: it is still marked as sending.
    EXPECT_EQ(ws->draft().rallyCalls->first().state, State::sending);
}
