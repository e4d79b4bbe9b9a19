/*
 * Exercises the host side of the Scouting Remote against an in-memory network, a fake workspace
 * and a clock moved by hand, so leases and lost links need neither sockets nor real waiting. The
 * fixture starts one host for a fresh pairing, and simulated phones reach it through the same
 * network object; their requests act on the workspace, and the host's events collect in each
 * phone's list. Replies to something a phone says are checked straight away. Desktop changes and
 * timers are checked after settle(), because the host answers those through the event loop.
 */
#include "FakeRemoteWorkspace.h"
#include "RemotePhone.h"
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "LeaseClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace remotefx;
using namespace std::chrono_literals;
using State = ScoutingRemoteHost::State;
using Event = ScoutingRemoteEvent;

// The host tells phones apart by this id and not by the device name: the same id under a new name
// takes the session over, while another id is refused as busy during a session.
const QUuid phoneA(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"));
const QUuid phoneB(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002"));

// Runs what is queued in the event loop. Call it after moving the clock or changing the workspace
// directly, before checking the host's reaction.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The host works on the workspace by reference and sleeps through the clock, so it is declared
// after both and would be destroyed before them even without TearDown.
struct HostTest : testing::Test {
    // Host and phones must take their transport from this one object; that is how a phone finds
    // the host's service by name.
    std::shared_ptr<InMemoryScoutingRemoteNetwork> network = InMemoryScoutingRemoteNetwork::make();
    // The listener the host made last, kept so that a test can report a failure on it as the
    // network would.
    std::shared_ptr<ScoutingRemoteListener> lastListener;
    ScoutingRemoteTransport transport;
    LeaseClock clock;
    std::unique_ptr<FakeRemoteWorkspace> workspace;
    ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    std::unique_ptr<ScoutingRemoteHost> host;
    QList<ScoutingVideoCommand> videoCommands;

    void SetUp() override {
        ScoutRecord r = sampleRecord();
        // The record holds nothing but a set start, so a first touch or first point shows up later
        // as a plain count or score of 1.
        r.actions = {startSet()};
        workspace = std::make_unique<FakeRemoteWorkspace>(r);
        const ScoutingRemoteTransport inner = network->transport();
        // Wraps only the making of listeners, to remember each one; connecting goes straight to
        // the network. The inner transport is captured by value because the lambda is called after
        // this local has gone.
        transport = {[this, inner] {
                         lastListener = inner.makeListener();
                         return lastListener;
                     },
                     inner.connect};
        // The lease is 60 seconds, but the sleep function passed in belongs to the test clock, so
        // no lease or display time runs out until a test advances it.
        host = std::make_unique<ScoutingRemoteHost>(
            pairing, *workspace, transport, 60s,
            [this](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); });
        // Set before start(), so the callback is in place before a phone can connect.
        host->performVideoCommand = [this](const ScoutingVideoCommand& c) { videoCommands.append(c); };
        host->start();
    }
    void TearDown() override {
        // The host goes first and the queue is drained after it, while the workspace and clock
        // that queued work might still touch are alive.
        host.reset();
        settle();
    }

    // The hello is already answered when this returns, so callers can check the state and events
    // without settle(). It doesn't check that the phone was accepted; a test expecting a refusal
    // would have to look at the events itself.
    std::unique_ptr<RemotePhone> connectPhone(const QUuid& id = phoneA, const QString& device = "Anna’s phone") {
        auto phone = std::make_unique<RemotePhone>(network->transport(), pairing);
        phone->hello(pairing, QStringLiteral("account-1"), id, device);
        return phone;
    }
};

TEST_F(HostTest, StartListensOnceAndFinishIsFinal) {
    EXPECT_TRUE(network->hasListener(pairing.serviceName));
    EXPECT_EQ(host->state(), State::makeWaiting());
    // A second start() on a listening host does nothing. It must not try to take the name again,
    // since taking a name in use throws, as the next test shows.
    host->start();
    EXPECT_TRUE(host->hasListener());
    host->finish(State::makeEnded());
    EXPECT_FALSE(network->hasListener(pairing.serviceName));
    // The first final state wins: a failure reported after the end changes neither the state nor
    // its text.
    host->finish(State::makeFailed("late"));
    EXPECT_EQ(host->state(), State::makeEnded());
    // A finished host can't be revived; start() returns without making a listener.
    host->start();
    EXPECT_FALSE(host->hasListener());
    RemotePhone late(network->transport(), pairing);
    EXPECT_EQ(late.closes, 1) << "no service after the end";
}

TEST_F(HostTest, AFailedStartLeavesTheHostWaitingWithoutListener) {
    // Uses the fixture's pairing, and so the service name that the running host already holds.
    ScoutingRemoteHost second(pairing, *workspace, network->transport());
    EXPECT_THROW(second.start(), ScoutingRemoteUnavailable); // the name is taken
    EXPECT_FALSE(second.hasListener());
    // A throwing start() leaves no half-started state behind: no listener, and still waiting.
    EXPECT_EQ(second.state(), State::makeWaiting());
    ScoutingRemoteHost unavailable(pairing, *workspace, ScoutingRemoteTransport::unavailable());
    EXPECT_THROW(unavailable.start(), PlatformError);
}

TEST_F(HostTest, AnAcceptedHelloGetsTheWholeSnapshot) {
    auto phone = connectPhone();
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s phone"));
    ASSERT_EQ(phone->events.size(), 1);
    const auto* accepted = std::get_if<Event::Accepted>(&phone->events[0].value);
    ASSERT_TRUE(accepted);
    // The phone gets the full state at once, equal to a snapshot built directly from the
    // workspace, so it needs no earlier message to draw its screen.
    EXPECT_EQ(accepted->_0, makeRemoteSnapshot(*workspace));
    EXPECT_EQ(host->lastSent(), accepted->_0);
    // An accepted connection leaves the group of those that have not yet said a valid hello.
    EXPECT_EQ(host->arrivingCount(), 0);
}

// Rows that are wrong in several ways prove the order of the checks. A bad secret with account-2
// and phoneB yields wrongSecret, so a caller without the secret learns nothing about the user or a
// running session. A good secret with "Account-1" and phoneB yields wrongUser, not busy, and also
// shows that user names are compared with their case.
TEST_F(HostTest, HellosAreCheckedSecretFirstThenUserThenPhone) {
    // Without a phone already in the session, the last row would be accepted instead of refused as
    // busy.
    auto first = connectPhone();
    QString oneByte = pairing.secret;
    // Changes one character and keeps the length. Swapping to '1' when the character is '0', and
    // to '0' otherwise, makes sure that the result differs whatever the random secret holds.
    oneByte[10] = oneByte[10] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const struct {
        QString secret;
        QString user;
        QUuid id;
        ScoutingRemoteRefusal refusal;
    } rows[] = {
        {oneByte, "account-1", phoneA, ScoutingRemoteRefusal::wrongSecret},
        {pairing.secret.toUpper(), "account-1", phoneA, ScoutingRemoteRefusal::wrongSecret},
        {pairing.secret.left(63), "account-1", phoneA, ScoutingRemoteRefusal::wrongSecret},
        {pairing.secret + "0", "account-1", phoneA, ScoutingRemoteRefusal::wrongSecret},
        {oneByte, "account-2", phoneB, ScoutingRemoteRefusal::wrongSecret},
        {pairing.secret, "account-2", phoneA, ScoutingRemoteRefusal::wrongUser},
        {pairing.secret, "Account-1", phoneB, ScoutingRemoteRefusal::wrongUser},
        {pairing.secret, "account-1", phoneB, ScoutingRemoteRefusal::busy},
    };
    // Each row needs its own connection, because the host closes one after refusing it. The
    // connected phone must notice none of this.
    for (const auto& row : rows) {
        RemotePhone other(network->transport(), pairing);
        other.say(ScoutingRemoteRequest::hello({row.secret, row.user, row.id, "Other"}));
        ASSERT_EQ(other.events.size(), 1);
        EXPECT_EQ(other.events[0], Event::refused(row.refusal)) << row.secret.toStdString() << row.user.toStdString();
        EXPECT_EQ(other.closes, 1) << "the host closes after refusing";
        EXPECT_EQ(host->state(), State::makeConnected("Anna’s phone"));
    }
    EXPECT_EQ(first->closes, 0);
    EXPECT_EQ(host->arrivingCount(), 0);
}

TEST_F(HostTest, RequestsDriveTheWorkspaceAndEachChangeSendsOneSnapshot) {
    auto phone = connectPhone();
    phone->input(ScoutingRemoteInput::player(1));
    // One event for the accepted hello and one for the input.
    ASSERT_EQ(phone->events.size(), 2);
    EXPECT_TRUE(phone->lastIs(Event::Snapshot{}));
    EXPECT_EQ(phone->lastSnapshot()->pending.player, 1);
    EXPECT_EQ(workspace->session().pending().player->number, 1);

    // No skill is sent, yet the confirmed touch gives the home side a point as an ace: the first
    // touch of the rally counts as a serve unless told otherwise.
    phone->input(ScoutingRemoteInput::quality(ScoutQuality::perfect));
    phone->input(ScoutingRemoteInput::startZone(1));
    phone->input(ScoutingRemoteInput::endZone(6));
    phone->input(ScoutingRemoteInput::confirm());
    EXPECT_EQ(workspace->session().state().touches.size(), 1);
    EXPECT_EQ(phone->lastSnapshot()->touchCount, 1);
    EXPECT_EQ(phone->lastSnapshot()->homeScore, 1) << "an ace";
    const qsizetype before = phone->events.size();
    settle(); // the tracked change after a request it already answered sends nothing more
    EXPECT_EQ(phone->events.size(), before);

    // A point awarded by hand goes through the workspace's own awardPoint, not through the touch
    // being entered.
    phone->say(ScoutingRemoteRequest::awardPoint(ScoutSide::away));
    EXPECT_EQ(phone->lastSnapshot()->awayScore, 1);
    EXPECT_TRUE(workspace->log.contains("awardPoint"));
}

// Video commands go to the performVideoCommand callback and leave the snapshot as it was, so the
// accepted event remains the only one the phone has.
TEST_F(HostTest, VideoRequestsRunOnceAndSendNothingWhenNothingShownChanged) {
    auto phone = connectPhone();
    phone->say(ScoutingRemoteRequest::video(ScoutingVideoCommand::skip(-5)));
    phone->say(ScoutingRemoteRequest::video(ScoutingVideoCommand::togglePlayback()));
    EXPECT_EQ(videoCommands, (QList<ScoutingVideoCommand>{ScoutingVideoCommand::skip(-5),
                                                          ScoutingVideoCommand::togglePlayback()}));
    EXPECT_EQ(phone->events.size(), 1);
    // Sent as raw text because JSON has no way to write infinity, while 1e999 is valid JSON syntax
    // for a number too large for a double.
    phone->sayRaw(R"({"video":{"_0":{"skip":{"seconds":1e999}}}})");
    EXPECT_EQ(videoCommands.size(), 2) << "a skip without finite seconds moves nothing";
}

// The first refusal puts a failure into the snapshot, which makes it differ from the last one
// sent. The second leads to an equal snapshot, and equal snapshots are not sent.
TEST_F(HostTest, RefusedInputsSendASnapshotOnlyWhenTheFailureChanged) {
    auto phone = connectPhone();
    phone->input(ScoutingRemoteInput::player(99)); // not on the roster
    ASSERT_EQ(phone->events.size(), 2);
    ASSERT_TRUE(phone->lastSnapshot()->failure);
    phone->input(ScoutingRemoteInput::player(99));
    EXPECT_EQ(phone->events.size(), 2) << "the same refusal again changes nothing";
}

// A connection that has not said hello has no power over the session: its input doesn't reach the
// workspace and its bye doesn't end anything. Unreadable text is dropped even from the accepted
// phone, without an answer.
TEST_F(HostTest, StrangersAndGarbageAreIgnoredWithoutClosing) {
    auto phone = connectPhone();
    const PendingTouch before = workspace->session().pending();
    RemotePhone stranger(network->transport(), pairing);
    stranger.input(ScoutingRemoteInput::player(1));
    stranger.say(ScoutingRemoteRequest::bye());
    stranger.sayRaw("not json");
    phone->sayRaw(R"({"input":{}})");
    phone->sayRaw("");
    EXPECT_TRUE(stranger.events.isEmpty());
    EXPECT_EQ(stranger.closes, 0);
    EXPECT_EQ(phone->events.size(), 1);
    EXPECT_EQ(phone->closes, 0);
    EXPECT_EQ(workspace->session().pending(), before);
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s phone"));
    // The stranger was neither accepted nor closed, so it still counts as arriving.
    EXPECT_EQ(host->arrivingCount(), 1);
}

TEST_F(HostTest, DesktopChangesReachTheConnectedPhoneButNotAnInterruptedOne) {
    auto phone = connectPhone();
    // Two changes before the loop runs become one snapshot that shows the later state.
    workspace->desktopInput(ScoutingInput::player(2));
    workspace->desktopInput(ScoutingInput::quality(ScoutQuality::ok));
    settle();
    ASSERT_EQ(phone->events.size(), 2) << "one snapshot for one batch of desktop changes";
    EXPECT_EQ(phone->lastSnapshot()->pending.quality, ScoutQuality::ok);

    phone->connection->close();
    EXPECT_EQ(host->state(), State::makeInterrupted("Anna’s phone"));
    // Changed while no phone is linked. Nothing is queued for the old connection; the returning
    // phone sees the change in the snapshot that accepts it.
    workspace->setFailure(QStringLiteral("Something on the desktop"));
    settle();
    EXPECT_EQ(phone->events.size(), 2);

    auto back = connectPhone(phoneA, "Anna’s phone");
    ASSERT_EQ(back->events.size(), 1);
    const auto* accepted = std::get_if<Event::Accepted>(&back->events[0].value);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->_0.failure, QStringLiteral("Something on the desktop"));
}

// Coming back has to cancel the lease. 59 s before the return and 5 s after make 64 s, past the 60
// s limit, so a lease still running would end the session here.
TEST_F(HostTest, APhoneMayReturnWithinTheLease) {
    auto phone = connectPhone();
    phone->connection->close();
    EXPECT_EQ(host->state(), State::makeInterrupted("Anna’s phone"));
    clock.advance(59s);
    settle();
    auto back = connectPhone(phoneA, "Anna’s tablet");
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s tablet"));
    clock.advance(5s);
    settle();
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s tablet")) << "the old lease was cancelled";
    EXPECT_TRUE(network->hasListener(pairing.serviceName));
}

TEST_F(HostTest, TheSessionEndsWhenTheLeaseRunsOut) {
    auto phone = connectPhone();
    phone->connection->close();
    // Exactly the lease length is enough to end it; the service is withdrawn too, so the same
    // pairing can't be used again.
    clock.advance(60s);
    settle();
    // Said where the pairing is: the "Reconnecting…" panel no longer just goes.
    EXPECT_EQ(host->state(), State::makeLeaseRanOut("Anna’s phone"));
    EXPECT_EQ(host->state().text, QString::fromUtf8("Anna’s phone didn’t come back within a minute, so the Scouting "
                                                    "Remote session ended. Start a new pairing to connect it again."));
    EXPECT_FALSE(network->hasListener(pairing.serviceName));
    RemotePhone late(network->transport(), pairing);
    EXPECT_EQ(late.closes, 1);
}

// A refusal of what the phone sent leaves its screen after a few seconds (the desktop keeps
// its own), and shows again when the phone's next input is refused alike. A refusal from
// before the session began never reaches the phone.
TEST_F(HostTest, ARefusalLeavesThePhoneAfterAWhileAndOneFromBeforeTheSessionNeverReachesIt) {
    // Set before the hello, so the accepted snapshot leaves it out although the workspace still
    // has it.
    workspace->setFailure(QStringLiteral("Something from before"));
    auto phone = connectPhone();
    const auto* accepted = std::get_if<Event::Accepted>(&phone->events[0].value);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->_0.failure, std::nullopt);
    // Cleared so that the next failure can only come from the phone's own input.
    workspace->setFailure(std::nullopt);
    settle();

    phone->input(ScoutingRemoteInput::player(99)); // not on the roster
    ASSERT_TRUE(phone->lastSnapshot()->failure);
    const qsizetype shown = phone->events.size();
    // One second short of the limit the refusal is still there; the next second reaches it
    // exactly, and one further snapshot takes it away.
    clock.advance(ScoutingRemoteHost::failureShownFor - 1s);
    settle();
    EXPECT_TRUE(phone->lastSnapshot()->failure) << "still shown";
    clock.advance(1s);
    settle();
    ASSERT_EQ(phone->events.size(), shown + 1);
    EXPECT_FALSE(phone->lastSnapshot()->failure);
    EXPECT_TRUE(workspace->failure()) << "the workspace keeps it";
    // The workspace's failure has not changed since the first refusal, so the refused input itself
    // must bring it back to the phone, not a change in the workspace.
    phone->input(ScoutingRemoteInput::player(99));
    EXPECT_TRUE(phone->lastSnapshot()->failure) << "refused again, said again";
}

// While Rally Calls are being entered every input of the phone is refused: that refusal stays
// on the phone past the few seconds until its next input, so keys that do nothing say why.
TEST_F(HostTest, ARefusalWaitingOnRallyCallsStaysOnThePhoneUntilItsNextInput) {
    auto phone = connectPhone();
    workspace->waitingForRallyCalls = true;
    phone->input(ScoutingRemoteInput::player(3));
    ASSERT_EQ(phone->lastSnapshot()->failure, "Wait until the Rally Calls are entered.");
    // Three times the usual display time, to show that this refusal has no timer ending it.
    clock.advance(ScoutingRemoteHost::failureShownFor * 3);
    settle();
    EXPECT_EQ(phone->lastSnapshot()->failure, "Wait until the Rally Calls are entered.") << "still shown";

    workspace->waitingForRallyCalls = false;
    // The same input is now accepted, and that clears the refusal.
    phone->input(ScoutingRemoteInput::player(3));
    EXPECT_EQ(phone->lastSnapshot()->failure, std::nullopt);
}

TEST_F(HostTest, ByeEndsWithoutAnEndedEventAndTheDesktopEndSendsOne) {
    auto phone = connectPhone();
    phone->say(ScoutingRemoteRequest::bye());
    // The phone's own end, and who ended it, for the computer to say.
    EXPECT_EQ(host->state(), State::makeEndedByPhone("Anna’s phone"));
    // Still only the accepted event: a phone that says goodbye itself is closed without being told
    // that the session ended.
    EXPECT_EQ(phone->events.size(), 1);
    EXPECT_EQ(phone->closes, 1);
    EXPECT_FALSE(network->hasListener(pairing.serviceName));
}

TEST_F(HostTest, FinishingFromTheDesktopTellsThePhoneBeforeClosing) {
    auto phone = connectPhone();
    // Connected but silent. It is closed with the rest, but gets no ended event because it was
    // never part of the session.
    RemotePhone waiting(network->transport(), pairing);
    host->finish(State::makeEnded());
    // The event must go out before the close, or it could not reach the phone.
    EXPECT_TRUE(phone->lastIs(Event::Ended{}));
    EXPECT_EQ(phone->raw.last(), R"({"ended":{}})");
    EXPECT_EQ(phone->closes, 1);
    EXPECT_EQ(waiting.closes, 1);
    EXPECT_TRUE(waiting.events.isEmpty());
}

// A phone that lost its link may return before the host has noticed, so a hello with the same id
// replaces the old connection instead of being refused as busy.
TEST_F(HostTest, TheSamePhoneSayingHelloAgainTakesTheSessionOver) {
    auto phone = connectPhone();
    auto again = connectPhone(phoneA, "Anna’s new phone");
    EXPECT_EQ(phone->closes, 1) << "the older connection is closed";
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s new phone"));
    ASSERT_EQ(again->events.size(), 1);
    EXPECT_TRUE(again->lastIs(Event::Accepted{}));
    again->input(ScoutingRemoteInput::player(3));
    EXPECT_EQ(workspace->session().pending().player->number, 3);
    // The same connection may say hello again, too.
    again->hello(pairing, "account-1", phoneA, "Anna’s new phone");
    EXPECT_TRUE(again->lastIs(Event::Accepted{}));
    EXPECT_EQ(again->closes, 0);
}

// A bad hello costs even the accepted phone its link, but not the session: the host treats it like
// a dropped connection, and the phone has the lease to return in.
TEST_F(HostTest, ARefusedHelloOnTheAcceptedConnectionInterruptsWithTheLease) {
    auto phone = connectPhone();
    phone->say(ScoutingRemoteRequest::hello({"wrong", "account-1", phoneA, "Anna’s phone"}));
    EXPECT_EQ(phone->events.last(), Event::refused(ScoutingRemoteRefusal::wrongSecret));
    EXPECT_EQ(host->state(), State::makeInterrupted("Anna’s phone"));
    const PendingTouch before = workspace->session().pending();
    phone->input(ScoutingRemoteInput::player(3)); // the link is gone
    EXPECT_EQ(workspace->session().pending(), before);
    clock.advance(60s);
    settle();
    EXPECT_EQ(host->state(), State::makeLeaseRanOut("Anna’s phone"));
}

// The log fixes the order of the workspace calls. A touch edit and a rally insert left open on the
// desktop are dealt with before the input is applied, so it can't land in the wrong place.
TEST_F(HostTest, InputsCloseADesktopTouchEditAndUndoGoesToTheRallyInsert) {
    auto phone = connectPhone();
    workspace->openTouchEdit(PendingTouch{ScoutSide::home, ScoutPlayer{4, {}}, ScoutSkill::dig, {}, {}, {}, false});
    workspace->log.clear();
    phone->input(ScoutingRemoteInput::clearPlayer());
    EXPECT_EQ(workspace->log, (QStringList{"closeTouchEdit", "finishRallyInsert", "clearPlayer"}));
    EXPECT_FALSE(workspace->hasTouchEdit());

    // With an insert that finishing doesn't commit, undo works inside the insert and leaves the
    // record alone.
    workspace->openRallyInsert(false);
    workspace->log.clear();
    phone->input(ScoutingRemoteInput::undo());
    EXPECT_EQ(workspace->log, (QStringList{"finishRallyInsert", "inputIntoRallyInsert"}));

    // Finishing commits this insert and it can't be reopened, so undo falls through to the record.
    workspace->openRallyInsert(true);
    workspace->setCanReopenRallyInsert(false);
    workspace->log.clear();
    phone->input(ScoutingRemoteInput::undo());
    EXPECT_EQ(workspace->log, (QStringList{"finishRallyInsert", "rallyInsertCommitted", "undo"}));

    // No insert is open now, but the last one may be reopened, so undo goes back into it rather
    // than to the record.
    workspace->setCanReopenRallyInsert(true);
    workspace->log.clear();
    phone->input(ScoutingRemoteInput::undo());
    EXPECT_EQ(workspace->log, (QStringList{"finishRallyInsert", "inputIntoRallyInsert"}));
}

TEST_F(HostTest, AListenerFailureWhileInterruptedEndsQuietly) {
    auto phone = connectPhone();
    phone->connection->close();
    const qsizetype before = phone->events.size();
    // Calls the handler the host set on its listener, as a failing network would. The phone's link
    // has already gone, so no event may be sent.
    lastListener->onFailure(QStringLiteral("The Scouting Remote connection stopped. Start a new pairing on the computer."));
    EXPECT_EQ(host->state(),
              State::makeFailed("The Scouting Remote connection stopped. Start a new pairing on the computer."));
    EXPECT_EQ(phone->events.size(), before);
    clock.advance(60s);
    settle();
    EXPECT_EQ(host->state().kind, State::failed) << "a late lease end leaves the first final state";
}

TEST_F(HostTest, TheWaitingRoomIsBounded) {
    std::vector<std::unique_ptr<RemotePhone>> silent;
    // One connection more than the limit, none of them saying hello.
    for (qsizetype i = 0; i < ScoutingRemoteHost::maxArriving + 1; ++i)
        silent.push_back(std::make_unique<RemotePhone>(network->transport(), pairing));
    EXPECT_EQ(host->arrivingCount(), ScoutingRemoteHost::maxArriving);
    EXPECT_EQ(silent.front()->closes, 1) << "the oldest silent connection makes way";
    EXPECT_EQ(silent.back()->closes, 0);
    silent.back()->hello(pairing, "account-1", phoneA, "Late phone");
    EXPECT_EQ(host->state(), State::makeConnected("Late phone"));
    host->finish(State::makeEnded());
    // Exactly one close each, including the one pushed out earlier and the accepted one: finishing
    // doesn't close a connection twice.
    for (const auto& p : silent)
        EXPECT_EQ(p->closes, 1);
}

TEST_F(HostTest, DestroyingTheHostWithdrawsTheService) {
    auto phone = connectPhone();
    // Destruction ends the session as finish() does: the phone is told, then closed, and the name
    // is freed.
    host.reset();
    EXPECT_FALSE(network->hasListener(pairing.serviceName));
    EXPECT_TRUE(phone->lastIs(Event::Ended{}));
    EXPECT_EQ(phone->closes, 1);
    EXPECT_EQ(network->openEnds(), 0);
}

TEST(ScoutingRemoteHostHelpers, SecretsAndSkips) {
    // Secrets match only if length, case and every character agree.
    EXPECT_TRUE(ScoutingRemoteHost::secretsMatch("abc", "abc"));
    EXPECT_FALSE(ScoutingRemoteHost::secretsMatch("abc", "abd"));
    EXPECT_FALSE(ScoutingRemoteHost::secretsMatch("abc", "ab"));
    EXPECT_FALSE(ScoutingRemoteHost::secretsMatch("abc", "ABC"));
    EXPECT_TRUE(ScoutingRemoteHost::secretsMatch("", ""));
    const double inf = std::numeric_limits<double>::infinity();
    // Normally the target is position plus seconds, kept between 0 and the duration: 10 - 15 gives
    // 0, and 58 + 5 gives 60. A skip that isn't finite stays at the position. A position that
    // isn't finite, or a duration that is zero or not finite, gives 0.
    const struct {
        double position, seconds, duration, expected;
    } rows[] = {{10, 5, 60, 15}, {10, -15, 60, 0}, {58, 5, 60, 60}, {10, inf, 60, 10},
                {10, -inf, 60, 10}, {10, std::nan(""), 60, 10}, {10, 5, 0, 0},
                {std::nan(""), 5, 60, 0}, {inf, 5, 60, 0}, {10, 5, inf, 0}, {10, 5, std::nan(""), 0}};
    // One clamp for a skip from a key and from the Scouting Remote.
    for (const auto& r : rows)
        EXPECT_EQ(ScoutingVideoCommand::skipTarget(r.position, r.seconds, r.duration), r.expected)
            << r.position << " " << r.seconds << " " << r.duration;
}

} // namespace
