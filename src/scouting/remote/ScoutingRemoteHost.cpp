/*
 * Runs the computer's end of a Scouting Remote session, from listening to one accepted phone and
 * on to a final state. New connections wait in m_arriving until a valid hello moves one into
 * m_remote; only that one may then send input, video commands, points or a goodbye. Requests
 * change the workspace, and the phone is answered with snapshots, sent once per batch of messages
 * or after a tracked workspace value changes. A lost link keeps the phone's identity and starts a
 * lease during which it may return. finish() is the single way into a final state and releases
 * everything.
 */
#include "scouting/remote/ScoutingRemoteHost.h"

#include "base/async/Sleep.h"
#include "scouting/remote/ScoutingRemoteWorkspace.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(remoteLog, "brindlecot.scouting-remote")

QCoro::Task<void> sleepOnMonotonicClock(std::chrono::milliseconds duration, CancellationToken token) {
    // Cancellation ends the sleep like a normal return, so whoever awaits it must check the token
    // before acting.
    try {
        co_await sleepFor(duration, token);
    } catch (const CancelledError&) {
    }
}

} // namespace

ScoutingRemoteHost::ScoutingRemoteHost(ScoutingRemotePairing pairing, ScoutingRemoteWorkspace& workspace,
                                       ScoutingRemoteTransport transport,
                                       std::chrono::milliseconds reconnectionLease, LeaseSleep leaseSleep,
                                       QObject* parent)
    : QObject(parent), m_pairing(std::move(pairing)), m_workspace(workspace), m_transport(std::move(transport)),
      m_reconnectionLease(reconnectionLease),
      m_leaseSleep(leaseSleep ? std::move(leaseSleep) : LeaseSleep(sleepOnMonotonicClock)) {}

ScoutingRemoteHost::~ScoutingRemoteHost() {
    stopTracking();
    tearDown();
}

bool ScoutingRemoteHost::secretsMatch(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char accumulator = 0;
    // Differences are gathered over the full length instead of stopping at the first, so the time
    // taken doesn't tell where two secrets of equal length part. One differing bit anywhere leaves
    // the accumulator non-zero.
    for (qsizetype i = 0; i < x.size(); ++i)
        accumulator |= static_cast<unsigned char>(x[i] ^ y[i]);
    return accumulator == 0;
}

// ---- starting and finishing ------------------------------------------------------------

void ScoutingRemoteHost::start() {
    // Listens once, and only from the waiting state; a finished session is not started again.
    if (m_listener || m_state.value().kind != State::waiting)
        return;
    std::shared_ptr<ScoutingRemoteListener> listener = m_transport.makeListener();
    QPointer<ScoutingRemoteHost> guard(this);
    listener->onConnection = [guard](std::shared_ptr<ScoutingRemoteConnection> connection) {
        if (guard)
            guard->connectionArrived(connection);
        else if (connection)
            connection->close();
    };
    listener->onFailure = [guard](const QString& text) {
        if (guard)
            guard->finish(State::makeFailed(text));
    };
    listener->start(m_pairing.serviceName); // throws: the listener is dropped
    // Kept only after start() has succeeded. If it throws, m_listener stays empty and start() may
    // be called again.
    m_listener = std::move(listener);
    if (m_state.value().isLive())
        trackWorkspace();
}

void ScoutingRemoteHost::finish(const State& final) {
    // The first final state wins; a later reason to finish changes nothing.
    if (!m_state.value().isLive())
        return;
    // Set before anything is closed, so that callbacks arriving during the teardown see a session
    // that is no longer live and don't start a lease.
    m_state = final;
    stopTracking();
    tearDown();
}

void ScoutingRemoteHost::tearDown() {
    m_reconnectionExpiry.cancel();
    // Members are emptied before their objects are stopped or closed, so a nested call finds
    // nothing left to do.
    if (const auto listener = std::exchange(m_listener, nullptr)) {
        listener->stop();
        listener->onConnection = nullptr;
        listener->onFailure = nullptr;
    }
    // A phone that is still linked is told the session ended before its connection closes. After a
    // goodbye the link is already empty and nothing is sent.
    if (m_remote && m_remote->connection) {
        const Connection connection = m_remote->connection;
        send(connection, ScoutingRemoteEvent::ended());
        connection->close();
    }
    m_remote.reset();
    const QList<Connection> arriving = std::exchange(m_arriving, {});
    for (const Connection& connection : arriving)
        connection->close();
}

// ---- connections and messages ------------------------------------------------------------

void ScoutingRemoteHost::connectionArrived(const Connection& connection) {
    if (!connection)
        return;
    if (!m_state.value().isLive()) {
        connection->close();
        return;
    }
    // A bounded waiting room: the oldest silent connection makes way.
    while (m_arriving.size() >= maxArriving) {
        // Removed from the list before it is closed, so the loop advances whether or not closing
        // calls back.
        const Connection oldest = m_arriving.takeFirst();
        oldest->close();
    }
    m_arriving.append(connection);
    QPointer<ScoutingRemoteHost> guard(this);
    // The connection stores these callbacks, so holding it strongly in them would be a cycle that
    // keeps it alive for good.
    std::weak_ptr<ScoutingRemoteConnection> weak = connection;
    connection->onReceive = [guard, weak](const QByteArray& message) {
        const Connection from = weak.lock();
        if (guard && from)
            guard->receiveRemoteMessage(message, from);
    };
    connection->onReceivedBatch = [guard] {
        if (guard)
            guard->answerBatch();
    };
    connection->onClose = [guard, weak] {
        const Connection closed = weak.lock();
        if (guard && closed)
            guard->connectionClosed(closed);
    };
    // Started last, because messages may be delivered inside this very call and need the callbacks
    // in place.
    connection->start();
}

void ScoutingRemoteHost::receiveRemoteMessage(const QByteArray& message, const Connection& from) {
    std::optional<ScoutingRemoteRequest> decoded;
    try {
        decoded = ScoutingRemoteCoding::decodeRequest(message);
    } catch (const coding::DecodeError&) {
        return; // not a request: no answer, the connection stays
    }
    const ScoutingRemoteRequest& request = *decoded;
    // A hello is taken from any connection, since that is how one becomes accepted. Every other
    // request is dropped unless it comes from the accepted connection.
    if (const auto* hello = std::get_if<ScoutingRemoteRequest::HelloCase>(&request.value)) {
        handleHello(hello->_0, from);
        return;
    }
    if (!m_remote || !m_remote->connection || m_remote->connection != from)
        return;
    if (const auto* input = std::get_if<ScoutingRemoteRequest::Input>(&request.value)) {
        applyRemoteInput(input->_0);
        // Only noted here and paid in answerBatch: three inputs in one batch lead to at most one
        // snapshot, taken after the third.
        m_snapshotOwed = true;
    } else if (const auto* video = std::get_if<ScoutingRemoteRequest::Video>(&request.value)) {
        // Seconds that are not finite move nothing.
        if (const auto* skip = std::get_if<ScoutingVideoCommand::Skip>(&video->_0.value);
            skip && !std::isfinite(skip->seconds))
            return;
        if (performVideoCommand)
            performVideoCommand(video->_0);
        m_snapshotOwed = true;
    } else if (const auto* award = std::get_if<ScoutingRemoteRequest::AwardPoint>(&request.value)) {
        m_workspace.awardPoint(award->_0);
        m_snapshotOwed = true;
    } else if (std::holds_alternative<ScoutingRemoteRequest::Bye>(request.value)) {
        // Detached before closing, so the goodbye is not taken for a lost link and finish() sends
        // no ended event back.
        const Connection connection = std::exchange(m_remote->connection, nullptr);
        connection->close();
        finish(State::makeEndedByPhone(m_remote->device));
    }
}

void ScoutingRemoteHost::answerBatch() {
    // The debt is cleared even if the session has ended meanwhile and nothing is sent.
    if (!std::exchange(m_snapshotOwed, false))
        return;
    if (m_state.value().isLive())
        sendSnapshot();
}

void ScoutingRemoteHost::handleHello(const ScoutingRemoteRequest::Hello& hello, const Connection& from) {
    // Its hello has come, so it leaves the waiting room whatever the answer; otherwise it could
    // later be closed to make way for another.
    m_arriving.removeAll(from);
    if (const auto refusal = checkHello(hello)) {
        send(from, ScoutingRemoteEvent::refused(*refusal));
        from->close();
        // Closing our own end calls no onClose: the accepted phone's link is gone all the same.
        if (m_remote && m_remote->connection == from)
            connectionClosed(from);
        return;
    }
    if (m_remote && m_remote->connection && m_remote->connection != from) {
        // The same phone may come back on a new connection before the old one is known to be lost.
        // Detaching the old one first keeps its closing from being read as an interruption.
        const Connection older = std::exchange(m_remote->connection, nullptr);
        older->close();
    }
    from->firstMessageAccepted();
    m_reconnectionExpiry.cancel();
    // Cancelling can't call back a lease step already queued in the event loop; the new generation
    // makes that step do nothing.
    ++m_leaseGeneration;
    // Read before m_remote is replaced, since it tells a phone resuming its session from a first
    // arrival.
    const bool returning = m_remote.has_value();
    m_remote = Remote{from, hello.remoteID, hello.deviceName};
    m_state = State::makeConnected(hello.deviceName);
    // A refusal from before the session began is none of the phone's business (one while it
    // was away within the lease is: it returns to it).
    if (const auto before = m_workspace.failure(); before && !returning)
        m_failureExpired = before;
    const ScoutingRemoteSnapshot snapshot = phoneSnapshot();
    // The accepted event carries this snapshot, so sendSnapshot has to send only what differs from
    // it.
    m_lastSent = snapshot;
    send(from, ScoutingRemoteEvent::accepted(snapshot));
}

// Returns why the hello is refused, or nothing when it is accepted. The secret is checked first,
// so a hello without it learns nothing about the account or about a session in progress.
std::optional<ScoutingRemoteRefusal> ScoutingRemoteHost::checkHello(const ScoutingRemoteRequest::Hello& hello) const {
    if (!secretsMatch(hello.secret, m_pairing.secret))
        return ScoutingRemoteRefusal::wrongSecret;
    if (hello.userID != m_workspace.draftAccountID())
        return ScoutingRemoteRefusal::wrongUser;
    // m_remote outlives a lost link, so during the lease the phone with the same ID may return
    // while a different one is told the host is busy.
    if (!m_remote || hello.remoteID == m_remote->id)
        return std::nullopt;
    return ScoutingRemoteRefusal::busy;
}

void ScoutingRemoteHost::applyRemoteInput(const ScoutingRemoteInput& input) {
    // A refusal of this input shows again, though it says what an earlier one said.
    m_failureExpired.reset();
    m_failureShown.reset();
    // An open touch edit and a rally insert are ended before any phone input is applied, undo
    // included.
    if (m_workspace.hasTouchEdit())
        m_workspace.closeTouchEdit();
    m_workspace.finishRallyInsert();
    // An alternative without a branch below still compiles and does nothing, so a new kind of
    // input needs its own branch here.
    std::visit(
        [this](const auto& c) {
            using Case = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Case, ScoutingRemoteInput::Side>)
                m_workspace.input(ScoutingInput::side(c._0));
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::Player>)
                m_workspace.input(ScoutingInput::player(c._0));
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::Skill>)
                m_workspace.input(ScoutingInput::skill(c._0));
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::Quality>)
                m_workspace.input(ScoutingInput::quality(c._0));
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::StartZone>)
                m_workspace.input(ScoutingInput::startZone(c._0));
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::EndZone>)
                m_workspace.input(ScoutingInput::endZone(c._0));
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::Confirm>)
                m_workspace.input(ScoutingInput::confirm());
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::ClearPlayer>)
                m_workspace.clearPlayer();
            else if constexpr (std::is_same_v<Case, ScoutingRemoteInput::Undo>) {
                // Finishing the insert above may leave one that can be reopened. Undo then goes to
                // that insert rather than to the workspace's general undo.
                if (m_workspace.hasRallyInsert() || m_workspace.canReopenRallyInsert())
                    m_workspace.inputIntoRallyInsert(ScoutingInput::undo());
                else
                    m_workspace.undo();
            }
        },
        input.value);
}

void ScoutingRemoteHost::send(const Connection& connection, const ScoutingRemoteEvent& event) {
    QByteArray bytes;
    try {
        bytes = ScoutingRemoteCoding::encodeEvent(event);
    } catch (const coding::EncodeError& error) {
        // Never an empty frame in its place: the phone would read it as a broken message.
        qCWarning(remoteLog) << "An event could not be encoded at" << error.pathText();
        return;
    }
    connection->send(bytes);
}

// ---- snapshots -------------------------------------------------------------------------------

void ScoutingRemoteHost::sendSnapshot() {
    if (!m_remote || !m_remote->connection)
        return;
    // Built even when nothing is sent in the end, because phoneSnapshot also keeps the failure
    // bookkeeping up to date.
    const ScoutingRemoteSnapshot snapshot = phoneSnapshot();
    if (m_lastSent && *m_lastSent == snapshot)
        return;
    m_lastSent = snapshot;
    send(m_remote->connection, ScoutingRemoteEvent::snapshot(snapshot));
}

// Not a plain getter: it decides how long the phone sees a failure. A new text is remembered as
// shown and a timer starts; when that runs out the text becomes expired and is left out while the
// workspace still holds it. Once the workspace has another failure or none, the expired text is
// forgotten, so the same words can show again later.
ScoutingRemoteSnapshot ScoutingRemoteHost::phoneSnapshot() {
    ScoutingRemoteSnapshot snapshot = makeRemoteSnapshot(m_workspace);
    if (snapshot.failure && snapshot.failure == m_failureExpired) {
        snapshot.failure.reset();
        return snapshot;
    }
    m_failureExpired.reset();
    // Only a changed text restarts the timer, so repeated snapshots with the same failure don't
    // prolong it.
    if (snapshot.failure != m_failureShown) {
        m_failureShown = snapshot.failure;
        m_failureExpiry.cancel();
        // A refusal that waits on Rally Calls stays until the phone's next input: its reason
        // outlasts any few seconds, and a phone whose keys do nothing must still say why.
        if (m_failureShown && !m_workspace.waitsForRallyCalls()) {
            QPointer<ScoutingRemoteHost> guard(this);
            const LeaseSleep sleep = m_leaseSleep;
            const QString shown = *m_failureShown;
            m_failureExpiry = TaskHandle([guard, sleep, shown](CancellationToken token) -> QCoro::Task<void> {
                co_await sleep(failureShownFor, token);
                if (token.isCancelled() || !guard)
                    co_return;
                // Run from the event loop, because sending a snapshot may cancel m_failureExpiry,
                // the task this code is in.
                QMetaObject::invokeMethod(
                    guard.data(),
                    [guard, shown] {
                        // Another failure, or a new input that reset the shown text, makes this
                        // expiry out of date.
                        if (!guard || guard->m_failureShown != shown)
                            return;
                        guard->m_failureShown.reset();
                        guard->m_failureExpired = shown;
                        if (guard->state().isLive())
                            guard->sendSnapshot();
                    },
                    Qt::QueuedConnection);
            });
        }
    }
    return snapshot;
}

QString ScoutingRemoteHost::leaseEndedText(const QString& device) {
    return (device.isEmpty() ? QStringLiteral("The phone") : device) +
           QString::fromUtf8(" didn’t come back within a minute, so the Scouting Remote session ended. Start a new "
                             "pairing to connect it again.");
}

ScoutingRemoteHost::State ScoutingRemoteHost::State::makeLeaseRanOut(const QString& device) {
    return {failed, leaseEndedText(device), leaseRanOut};
}

ScoutingRemoteHost::State ScoutingRemoteHost::State::makeEndedByPhone(const QString& device) {
    return {ended, byeText(device), endedByPhone};
}

QString ScoutingRemoteHost::byeText(const QString& device) {
    return (device.isEmpty() ? QStringLiteral("The phone") : device) +
           QString::fromUtf8(" ended the Scouting Remote session. Start a new pairing to connect it again.");
}

void ScoutingRemoteHost::trackWorkspace() {
    // The first evaluation builds a snapshot and so reads every value a snapshot
    // reads. The first change of any of them re-evaluates the binding, which now
    // reads nothing (tracking ends there) and moves the counter, so the notifier
    // queues one step that sends a fresh snapshot and tracks again. Reading
    // nothing on re-evaluation also keeps Qt from growing the binding's
    // dependency list in the middle of an update group. Qt 6.4 does not always
    // notify a binding's observers when an update group re-evaluates it, so the
    // re-evaluation queues the step itself (queuing touches no property).
    m_trackingArmed = true;
    m_tracked.setBinding([this] {
        if (!m_trackingArmed) {
            scheduleSnapshot();
            return ++m_trackedChanges;
        }
        m_trackingArmed = false;
        (void)makeRemoteSnapshot(m_workspace);
        return m_trackedChanges;
    });
    m_tracked.value();
    m_trackNotifier = m_tracked.addNotifier([this] { scheduleSnapshot(); });
}

void ScoutingRemoteHost::stopTracking() {
    // The notifier goes first, so removing the binding can't queue a step through it. A step
    // queued earlier still runs but stops at its isLive check.
    m_trackNotifier = QPropertyNotifier();
    m_tracked.takeBinding();
    m_trackingArmed = false;
}

void ScoutingRemoteHost::scheduleSnapshot() {
    // Several changes before the event loop runs share one step, and so one snapshot.
    if (m_snapshotQueued)
        return;
    m_snapshotQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before sending, so a change made while the snapshot goes out can queue the
            // next step.
            m_snapshotQueued = false;
            if (!m_state.value().isLive())
                return;
            sendSnapshot();
            // Checked again, since sending runs the connection's code and the session may have
            // ended in it.
            if (m_state.value().isLive())
                trackWorkspace();
        },
        Qt::QueuedConnection);
}

// ---- a lost connection and the lease -----------------------------------------------------------

void ScoutingRemoteHost::connectionClosed(const Connection& connection) {
    m_arriving.removeAll(connection);
    // A connection that was only waiting, or was already replaced, just leaves the list. Losing
    // the accepted one is what interrupts the session.
    if (!m_remote || m_remote->connection != connection)
        return;
    // Only the link is dropped; ID and name stay, so checkHello can recognise the phone and the
    // state can name it.
    m_remote->connection = nullptr;
    if (!m_state.value().isLive())
        return;
    m_state = State::makeInterrupted(m_remote->device);
    startLease();
}

void ScoutingRemoteHost::startLease() {
    QPointer<ScoutingRemoteHost> guard(this);
    // If this lease is number 5 and the phone returns, handleHello moves the count to 6, and a
    // step still carrying 5 no longer ends the session.
    const quint64 generation = ++m_leaseGeneration;
    const LeaseSleep sleep = m_leaseSleep;
    const std::chrono::milliseconds lease = m_reconnectionLease;
    m_reconnectionExpiry = TaskHandle([guard, sleep, lease, generation](CancellationToken token) -> QCoro::Task<void> {
        co_await sleep(lease, token);
        // The sleep also returns on cancellation, so a phone that came back in time is told apart
        // here from a lease that ran out.
        if (token.isCancelled() || !guard)
            co_return;
        // Finishing cancels this very task: do it from the event loop, not from inside it.
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, generation] {
                // Said, not just gone: the "Reconnecting…" panel gives way to why.
                if (guard && guard->m_leaseGeneration == generation && guard->state().kind == State::interrupted)
                    guard->finish(State::makeLeaseRanOut(guard->state().text));
            },
            Qt::QueuedConnection);
    });
}
