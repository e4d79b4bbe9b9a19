// Marking done, reopening and deleting; set-end warnings, done checks and
// their texts; theater; the Scouting Remote served through the adapter.
#include "WorkspaceFixture.h"

#include "base/async/Sleep.h"

#include "scouting/workspace/ScoutingRemoteWorkspaceAdapter.h"

using namespace wsfx;
using DoneCheck = ScoutingWorkspace::DoneCheck;

// Runs markDone twice on one workspace, first with the store failing and then with it working. The
// order it proves is save first, status second, so a scout can't be marked done while its last
// actions exist only in memory.
TEST_F(WorkspaceTest, MarkingDoneSavesTheLogFirstAndStopsWhenThatFails) {
    serveDrafts();
    const MatchScoutDraft draft = newDraft();
    auto ws = open(draft);
    ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home);
    // The hook runs before the store replaces the draft's file, so throwing here makes saves fail
    // until it is cleared further down.
    library->store().beforeReplace = [](const QString&) { throw APIError::storage(); };
    ws->appendPoint(ScoutSide::home); // applied, not saved
    testsupport::await(ws->markDone());
    EXPECT_EQ(ws->draft().status, MatchScoutDraft::Status::draft);
    // Only the start of the text is compared, since the rest comes from the storage error.
    EXPECT_TRUE(ws->failure()->startsWith(QStringLiteral("Couldn’t save on this computer. ")));
    // The file still ends at the set although the session already holds the point: the failed save
    // left the earlier content intact.
    EXPECT_EQ(describe(stored(draft).record.actions), "set");

    library->store().beforeReplace = {};
    testsupport::await(ws->markDone());
    EXPECT_EQ(ws->failure(), std::nullopt);
    // The send pass may already be under way here, so this only asks that the status has left
    // draft; synced is waited for below.
    EXPECT_NE(ws->draft().status, MatchScoutDraft::Status::draft);
    EXPECT_TRUE(ws->statusMessage().has_value());
    // The point that could not be saved before is now in the file: the second markDone wrote the
    // whole log, not only the new status.
    EXPECT_EQ(describe(stored(draft).record.actions), "set pt:h");
    // The reload after the send pass shows the delivered scout.
    ASSERT_TRUE(testsupport::spinUntil([&] { return ws->draft().status == MatchScoutDraft::Status::synced; }));
    EXPECT_EQ(ws->statusMessage(), QStringLiteral("Done and saved for the team."));
    EXPECT_EQ(ws->appendPoint(ScoutSide::home), ScoutingWorkspace::Outcome::refused);

    // Done again does nothing; reopening makes it a draft with the same session.
    ScoutingSession* before = &ws->session();
    testsupport::await(ws->markDone());
    ws->reopen();
    EXPECT_EQ(ws->draft().status, MatchScoutDraft::Status::draft);
    // Addresses are compared, not contents: reopening has to keep the same session object, or
    // references to it held elsewhere would dangle.
    EXPECT_EQ(&ws->session(), before);
    EXPECT_EQ(ws->statusMessage(), std::nullopt);
    EXPECT_EQ(ws->appendPoint(ScoutSide::away), ScoutingWorkspace::Outcome::applied);
}

// The reload after marking done waits for the library's send pass to end. A workspace that
// goes meanwhile ends that wait at once: otherwise its frames wait for the library's next
// change, and stay for good when the library goes first (the sanitized run's leak check
// finds them).
TEST_F(WorkspaceTest, TheReloadAfterDoneStopsWithTheWorkspace) {
    // The fixture's library is replaced by one whose waits between tries last an hour. The sleep
    // takes the cancellation token, so it can end early only by being cancelled, which keeps the
    // send pass pending for the whole test.
    library.reset();
    makeLibrary(false, [](std::chrono::milliseconds, CancellationToken token) {
        return sleepFor(std::chrono::hours(1), std::move(token));
    });
    // Every save fails for now, so the send pass waits to try again.
    serveDrafts();
    // With reads and writes of drafts all answered 503, the scout can't reach synced, and the
    // reload after marking done has nothing to finish on.
    for (const char* method : {"GET", "POST", "PUT"})
        transport->on(method, kApi + "match-scout-drafts/*",
                      [](const HTTPRequest&) { return FakeReply::json(503, QJsonObject{{"error", "Down"}}); });
    auto ws = open(newDraft());
    ws->startSet({1, 2, 3, 4, 5, 6}, {}, ScoutSide::home);
    ws->appendPoint(ScoutSide::home);
    testsupport::await(ws->markDone());
    EXPECT_NE(ws->draft().status, MatchScoutDraft::Status::draft);
    // Without a retry still pending, the reload would have nothing to wait for and the teardown
    // below would prove nothing.
    ASSERT_TRUE(library->retryRunning());
    // The order matters: the workspace goes while the library is still waiting to retry, and the
    // library goes after it. This is the case where the reload's wait has to be ended by the
    // workspace itself.
    ws.reset();
    library.reset();
}

// Three workspaces cover the three outcomes: a touch without a player refuses, a call in flight is
// awaited, and a call that can't be sent refuses. Both refusals leave the status at draft.
TEST_F(WorkspaceTest, MarkingDoneNeedsPlayersAndEnteredRallyCalls) {
    serveDrafts();
    auto ws = started();
    ws->input(ScoutingInput::player(2));
    ws->clearPlayer();
    ws->input(ScoutingInput::quality(ScoutQuality::ok));
    // An own touch without a player cannot be entered by hand; one read from a Rally Call can.
    rallyCallReplies.push_back(rallyAnswer(QJsonObject{
        {"touches", QJsonArray{QJsonObject{{"word", 0}, {"side", "own"}, {"skill", "D"}, {"quality", "!"},
                                           {"guessed", QJsonArray{"player"}}}}}}));
    ws->closeRallyCall({TimedWord{"Abwehr", 1000}});
    testsupport::await(ws->waitForRallyCalls());
    // The log holds the call's dig alone, with ? in the player's place. The quality put in by hand
    // after clearing the player entered no touch.
    ASSERT_EQ(describe(ws->session().actions()), "set Dh!?");
    testsupport::await(ws->markDone());
    EXPECT_EQ(ws->failure(), QStringLiteral("1 of your team’s Touches has no player. Choose one before marking done."));
    EXPECT_EQ(ws->draft().status, MatchScoutDraft::Status::draft);

    // A Rally Call still on its way is waited for; one that cannot be entered is named.
    auto other = started();
    FakeReply held = FakeReply::json(200, QJsonObject{{"touches", QJsonArray()}});
    // A held reply stays back until transport->release(), so markDone can be observed in the
    // middle of its wait.
    held.hold = true;
    rallyCallReplies.push_back(held);
    other->closeRallyCall({TimedWord{"Aufschlag", 1000}});
    auto marking = other->markDone();
    // markDone has started but not finished. If it didn't wait for the call, the status could
    // already have changed here.
    EXPECT_EQ(other->draft().status, MatchScoutDraft::Status::draft);
    transport->release();
    testsupport::await(std::move(marking));
    // The reply carried no touches, yet the call counts as applied: an empty answer is still an
    // answer and doesn't block marking done.
    EXPECT_EQ(other->draft().rallyCalls->first().state, RallyCall::State::applied);
    EXPECT_NE(other->draft().status, MatchScoutDraft::Status::draft);

    auto waiting = open(newDraft()); // no set: its Rally Call cannot be sent
    waiting->closeRallyCall({TimedWord{"Aufschlag", 1000}});
    testsupport::await(waiting->markDone());
    EXPECT_EQ(waiting->failure(), QStringLiteral("1 Rally Call isn’t entered yet. Wait for it or delete it first."));
    EXPECT_EQ(waiting->draft().status, MatchScoutDraft::Status::draft);
}

// After discard the stored draft is gone and the workspace is closed. The later calls check that
// no change through the old object brings the draft back to the store.
TEST_F(WorkspaceTest, DiscardedWorkspaceRefusesEveryChange) {
    serveDrafts();
    auto ws = started();
    const MatchScoutDraft draft = ws->draft();
    EXPECT_TRUE(testsupport::await(ws->discard()));
    EXPECT_TRUE(library->store().drafts(draft.teamID, draft.eventID).isEmpty());
    EXPECT_EQ(ws->appendPoint(ScoutSide::home), ScoutingWorkspace::Outcome::refused);
    EXPECT_TRUE(ws->isClosed());
    ws->closeRallyCall({TimedWord{"Aufschlag", 1}});
    // The call isn't even recorded as waiting: the list stays unset rather than holding an unsent
    // call.
    EXPECT_EQ(ws->draft().rallyCalls, std::nullopt);
    EXPECT_TRUE(library->store().drafts(draft.teamID, draft.eventID).isEmpty());
}

TEST_F(WorkspaceTest, StatusMessages) {
    MatchScoutDraft draft = newDraft();
    draft.status = MatchScoutDraft::Status::queued;
    draft.lastSyncError = QStringLiteral("No connection.");
    auto ws = open(library->store().write(draft));
    EXPECT_EQ(ws->statusMessage(), QStringLiteral("Done and saved on this computer. Not yet sent to the team: No connection."));
    draft.status = MatchScoutDraft::Status::synced;
    // This draft still carries the earlier sync error, but the text for a synced scout leaves it
    // out. Only the queued text above appends it.
    ws->replaceDraft(draft);
    EXPECT_EQ(ws->statusMessage(), QStringLiteral("Done and saved for the team."));
}

TEST_F(WorkspaceTest, DoneCheckTexts) {
    struct Row {
        std::optional<DoneCheck> check;
        std::optional<QString> text;
    };
    // Builds a check with its kind left at the default and only the counts set. Each count above
    // zero adds one sentence, in the order touches, points, sets, so (2, 0, 1) gives two sentences
    // and nothing about points.
    auto unchecked = [](qint64 u, qint64 r, qint64 s) {
        DoneCheck c;
        c.uncertainTouches = u;
        c.ralliesWithoutTouches = r;
        c.setEnds = s;
        return std::optional(c);
    };
    DoneCheck players;
    players.kind = DoneCheck::Kind::touchesWithoutPlayer;
    players.touchesWithoutPlayer = 3;
    const QList<Row> rows{
        {std::nullopt, std::nullopt},
        {players, QStringLiteral("3 of your team’s Touches have no player. Choose them before marking done.")},
        {unchecked(2, 0, 1),
         QStringLiteral("2 Uncertain Touches aren’t checked yet. 1 set’s score doesn’t end where the rules say.")},
        {unchecked(1, 1, 2), QStringLiteral("1 Uncertain Touch isn’t checked yet. 1 point has no Touches yet. 2 sets’ "
                                            "scores don’t end where the rules say.")},
        {unchecked(0, 4, 0), QStringLiteral("4 points have no Touches yet.")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DoneCheck::message(row.check), row.text);

    SetEndIssue early;
    early.setNumber = 2;
    early.homeScore = 24;
    early.awayScore = 25;
    // At 24:25 one side has 25 points but leads by only one, so the set isn't over by the rules.
    // The set said to start there is the issue's number plus one, here 3.
    EXPECT_EQ(setEndIssueMessage(early), "Set 2 ended at 24:25, before the rules end it: set 3 starts there.");
    SetEndIssue after;
    after.setNumber = 1;
    after.homeScore = 25;
    after.awayScore = 20;
    after.kind = SetEndIssue::Kind::ralliesAfterEnd(3);
    EXPECT_EQ(setEndIssueMessage(after), "Set 1 ended at 25:20 by the rules but has 3 more Rallies.");
    // The same issue with a count of one checks the singular, Rally instead of Rallies.
    after.kind = SetEndIssue::Kind::ralliesAfterEnd(1);
    EXPECT_EQ(setEndIssueMessage(after), "Set 1 ended at 25:20 by the rules but has 1 more Rally.");
}

TEST_F(WorkspaceTest, SetEndWarningsAreKeptReviewedAndHidden) {
    const ScoutRecord record = setEndOverrunRecord();
    auto ws = open(newDraft(record));
    ws->awardPoint(ScoutSide::home);
    const auto issues = ws->session().state().setEndIssues;
    ASSERT_FALSE(issues.isEmpty()) << describe(ws->session().actions()).toStdString();
    EXPECT_EQ(ws->setEndWarnings(), issues);
    EXPECT_EQ(ws->doneCheck()->setEnds, 1);

    ws->reviewSetEnd(issues.first());
    // Reviewing an issue selects a touch of the set concerned, which takes the scout to the place
    // to look at.
    EXPECT_EQ(ws->selectedTouch()->setNumber, issues.first().setNumber);
    ws->keepSetEnd(issues.first());
    EXPECT_TRUE(ws->setEndWarnings().isEmpty());
    EXPECT_EQ(ws->doneCheck()->setEnds, 1); // kept ends still count

    // While a touch is edited there are no warnings.
    ws->bindableKeptSetEnds().setValue({});
    // The kept ends have just been cleared, so the warning would show again; the empty list below
    // is therefore due to the open edit and not to the earlier keep.
    ws->editTouch(ws->session().state().touches.first().id);
    EXPECT_TRUE(ws->setEndWarnings().isEmpty());
}

// Builds three rallies in a row, one entered, one failed and one on its way, so that each part of
// the theater has a different rally to show.
TEST_F(WorkspaceTest, TheaterShowsLastEnteredNextAndFailed) {
    auto ws = started();
    EXPECT_EQ(ws->theater(), ScoutingWorkspace::Theater{});
    rallyCallReplies.push_back(rallyAnswer(QJsonObject{
        {"touches", QJsonArray{QJsonObject{{"word", 0}, {"side", "own"}, {"player", 1}, {"skill", "S"},
                                           {"quality", "#"}, {"guessed", QJsonArray()}}}}}));
    // The second call never reaches the reader: its rally waits for its point.
    rallyCallReplies.push_back(FakeReply::json(502, QJsonObject{{"error", "Nope"}}));
    // A second failure is queued for the same call, so another attempt at it would fail too.
    rallyCallReplies.push_back(FakeReply::json(502, QJsonObject{{"error", "Nope"}}));
    ws->closeRallyCall({TimedWord{"Ass", 1000}});
    testsupport::await(ws->waitForRallyCalls());
    ws->closeRallyCall({TimedWord{"mumble", 2000}});
    testsupport::await(ws->waitForRallyCalls());
    FakeReply held = FakeReply::json(200, QJsonObject{{"touches", QJsonArray()}});
    held.hold = true;
    rallyCallReplies.push_back(held);
    // The rally numbers below depend on this point. The ace ends rally 1, the failed call belongs
    // to rally 2, and awarding it to the opponent ends that one, so the next call falls in rally
    // 3.
    ws->awardPoint(ScoutSide::away); // the failed call's rally
    ws->closeRallyCall({TimedWord{"Aufschlag", 3000}});

    const auto theater = ws->theater();
    ASSERT_TRUE(theater.lastEntered);
    EXPECT_EQ(theater.lastEntered->rallyNumber, 1);
    EXPECT_EQ(theater.lastEntered->touches.size(), 1);
    ASSERT_TRUE(theater.failed);
    EXPECT_EQ(theater.failed->rallyNumber, 2);
    ASSERT_TRUE(theater.next);
    EXPECT_EQ(theater.next->rallyNumber, 3);
    EXPECT_EQ(theater.next->rallyCall.state, RallyCall::State::sending);
    // The held reply is let go so that the wait for the calls can finish before the workspace is
    // destroyed.
    transport->release();
    testsupport::await(ws->waitForRallyCalls());
}

TEST_F(WorkspaceTest, RemoteIsServedThroughTheAdapter) {
    auto ws = started();
    // The adapter is given the workspace by reference and is declared after it, so it is destroyed
    // first. What it is told shows up in the workspace's own session, as the logs below check.
    ScoutingRemoteWorkspaceAdapter remote(*ws);
    EXPECT_EQ(remote.draftAccountID(), "u1");
    EXPECT_TRUE(remote.isDraft());
    EXPECT_FALSE(remote.needsSetup());
    EXPECT_EQ(remote.teamName(ScoutSide::home), "Lions");
    remote.input(ScoutingInput::quality(ScoutQuality::ok));
    // Giving the serve's quality moves on to its start zone, on the own half because the home team
    // serves. Confirming then enters the serve without a zone having been chosen.
    EXPECT_EQ(remote.step(), ScoutingStep::startZone);
    EXPECT_EQ(remote.zoneHalf(), ScoutCourtGeometry::Half::own);
    remote.input(ScoutingInput::confirm());
    remote.awardPoint(ScoutSide::home);
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1! pt:h");
    remote.undo();
    EXPECT_EQ(describe(ws->session().actions()), "set Sh1!");

    // A binding on the remote's reads follows the workspace.
    QProperty<QString> failureText;
    // A property binding runs again only when bindable properties it read have changed, so the
    // adapter's failure has to be read through one.
    failureText.setBinding([&] { return remote.failure().value_or(QString()); });
    // The running set makes this start fail. The call goes to the workspace directly, so the new
    // text can reach the property only through the binding.
    ws->startSet({1}, {}, ScoutSide::home);
    EXPECT_EQ(failureText.value(), QStringLiteral("Finish the current set first."));
}
