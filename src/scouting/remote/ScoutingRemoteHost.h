#pragma once
// The desktop side of one Scouting Remote session. It listens under the
// pairing's service name, keeps each arriving connection waiting for its hello,
// admits one phone after checking secret, user and remote identifier, turns the
// phone's requests into workspace operations and video commands, and keeps the
// phone's picture current with snapshots. A phone whose connection drops may
// come back within the reconnection lease.
//
// Main thread only. The workspace must outlive the host. Destroying a live host
// withdraws the service and closes every connection (leaving the screen).
#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "scouting/ScoutingVideoCommand.h"
#include "scouting/remote/ScoutingRemoteMessages.h"
#include "scouting/remote/ScoutingRemoteSnapshot.h"
#include "scouting/remote/ScoutingRemoteTransport.h"

#include <QBindable>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ScoutingRemoteWorkspace;

class ScoutingRemoteHost : public QObject {
    Q_OBJECT

public:
    struct State {
        enum Kind { connected, interrupted, failed, waiting, ended };
        // What brought a final state about, which its title says: the listener (failed) or
        // this computer (ended), the phone that did not come back within the lease, or the
        // phone's own end.
        enum Cause { byThisComputer, leaseRanOut, endedByPhone };
        Kind kind = waiting;
        // The device name (connected, interrupted), the failure sentence (failed), or why the
        // session ended when the phone ended it (ended; empty when this computer ended it).
        QString text;
        Cause cause = byThisComputer;

        bool operator==(const State&) const = default;
        bool isLive() const { return kind == waiting || kind == connected || kind == interrupted; }

        static State makeConnected(QString device) { return {connected, std::move(device), byThisComputer}; }
        static State makeInterrupted(QString device) { return {interrupted, std::move(device), byThisComputer}; }
        static State makeFailed(QString text) { return {failed, std::move(text), byThisComputer}; }
        static State makeWaiting() { return {waiting, {}, byThisComputer}; }
        static State makeEnded() { return {ended, {}, byThisComputer}; }
        // The lease ran out: said where the pairing is (leaseEndedText).
        static State makeLeaseRanOut(const QString& device);
        // The phone said bye: the session and its pairing end (byeText).
        static State makeEndedByPhone(const QString& device);
    };

    // Waits out a lease; returns early (or throws CancelledError) when the token is cancelled.
    using LeaseSleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    static constexpr std::chrono::milliseconds defaultReconnectionLease{60'000};
    // How long the phone shows a refusal of what it sent ("Choose the player first.").
    static constexpr std::chrono::milliseconds failureShownFor{6'000};
    // The end of the lease, said where the pairing is (the session ends with it).
    static QString leaseEndedText(const QString& device);
    // The phone's own end ("bye"), said where the pairing is: the session and its pairing end.
    static QString byeText(const QString& device);
    // Connections still owing their hello; the oldest is turned away beyond this.
    static constexpr qsizetype maxArriving = 8;

    ScoutingRemoteHost(ScoutingRemotePairing pairing, ScoutingRemoteWorkspace& workspace,
                       ScoutingRemoteTransport transport,
                       std::chrono::milliseconds reconnectionLease = defaultReconnectionLease,
                       LeaseSleep leaseSleep = {}, QObject* parent = nullptr);
    ~ScoutingRemoteHost() override;

    State state() const { return m_state.value(); }
    QBindable<State> bindableState() { return &m_state; }
    const ScoutingRemotePairing& pairing() const { return m_pairing; }

    // Called once for each video request of the accepted remote (skips carry finite seconds).
    std::function<void(const ScoutingVideoCommand&)> performVideoCommand = [](const ScoutingVideoCommand&) {};

    // Starts listening; only from `waiting` without a listener, else nothing.
    // Throws the listener's PlatformError; the host then stays `waiting` without one.
    void start();
    // Ends a live session with `ended` or `failed(text)`; nothing in a final state.
    void finish(const State& final);

    bool hasListener() const { return m_listener != nullptr; }
    qsizetype arrivingCount() const { return m_arriving.size(); }
    const std::optional<ScoutingRemoteSnapshot>& lastSent() const { return m_lastSent; }

    // Constant-time comparison of two secrets' UTF-8 bytes (length is not hidden).
    static bool secretsMatch(const QString& a, const QString& b);

signals:
    void stateChanged();

private:
    using Connection = std::shared_ptr<ScoutingRemoteConnection>;
    struct Remote {
        Connection connection;
        QUuid id;
        QString device;
    };

    void connectionArrived(const Connection& connection);
    void receiveRemoteMessage(const QByteArray& message, const Connection& from);
    void handleHello(const ScoutingRemoteRequest::Hello& hello, const Connection& from);
    std::optional<ScoutingRemoteRefusal> checkHello(const ScoutingRemoteRequest::Hello& hello) const;
    void applyRemoteInput(const ScoutingRemoteInput& input);
    void answerBatch();
    void sendSnapshot();
    void send(const Connection& connection, const ScoutingRemoteEvent& event);
    void trackWorkspace();
    void stopTracking();
    void scheduleSnapshot();
    void connectionClosed(const Connection& connection);
    void startLease();
    void tearDown();

    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ScoutingRemoteHost, State, m_state, State::makeWaiting(),
                                         &ScoutingRemoteHost::stateChanged)
    const ScoutingRemotePairing m_pairing;
    ScoutingRemoteWorkspace& m_workspace;
    const ScoutingRemoteTransport m_transport;
    const std::chrono::milliseconds m_reconnectionLease;
    const LeaseSleep m_leaseSleep;
    std::shared_ptr<ScoutingRemoteListener> m_listener;
    QList<Connection> m_arriving;
    std::optional<Remote> m_remote;
    // The workspace's snapshot as the phone is to see it: a refusal shown long enough left out.
    ScoutingRemoteSnapshot phoneSnapshot();
    std::optional<ScoutingRemoteSnapshot> m_lastSent;
    TaskHandle m_reconnectionExpiry;
    // A refusal the phone has shown for a while leaves its screen (the workspace keeps it).
    TaskHandle m_failureExpiry;
    std::optional<QString> m_failureShown;   // the failure the phone shows, whose time runs
    std::optional<QString> m_failureExpired; // the failure the phone no longer shows
    QProperty<quint64> m_tracked;
    quint64 m_trackedChanges = 0;
    bool m_trackingArmed = false;
    QPropertyNotifier m_trackNotifier;
    bool m_snapshotQueued = false;
    // A request of the read being handled changed what the phone may see: one snapshot
    // answers the whole read once it is handled, so a burst of inputs gets the last state
    // and not one snapshot each, which would pile up faster than any phone reads them.
    bool m_snapshotOwed = false;
    quint64 m_leaseGeneration = 0; // a lease's queued end acts only if no hello came since
};
