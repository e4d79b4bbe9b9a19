/*
 * Supplies two transports that need no real network: one that refuses everything and one that
 * links both sides inside the process. In the latter a listener registers under its service name,
 * and a connecting end looks that name up when it starts, creates its counterpart and hands it to
 * the listener. The two ends know each other only weakly; the network's list of open ends owns
 * them until they close. Everything runs synchronously, so callbacks fire inside the caller's
 * start(), send() or close().
 */
#include "scouting/remote/ScoutingRemoteTransport.h"
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"

ScoutingRemoteUnavailable::ScoutingRemoteUnavailable()
    : PlatformError(QStringLiteral("Brindlecot.ScoutingRemoteUnavailable"), 0,
                    QStringLiteral("The Scouting Remote isn’t available on this device.")) {}

namespace {

class UnavailableListener final : public ScoutingRemoteListener {
public:
    void start(const QString&) override { throw ScoutingRemoteUnavailable(); }
    void stop() override {}
};

// Reports its end from within start(), so an owner that sets onClose only afterwards hears
// nothing.
class UnavailableConnection final : public ScoutingRemoteConnection {
public:
    void start() override {
        if (onClose) {
            auto callback = onClose; // the callback may replace itself
            callback();
        }
    }
    void send(const QByteArray&) override {}
    void close() override {}
};

} // namespace

ScoutingRemoteTransport ScoutingRemoteTransport::unavailable() {
    return {[] { return std::make_shared<UnavailableListener>(); },
            [](const ScoutingRemotePairing&) { return std::make_shared<UnavailableConnection>(); }};
}

// ---- in-process network ----------------------------------------------------------------

class InMemoryScoutingRemoteNetwork::Listener final : public ScoutingRemoteListener,
                                                      public std::enable_shared_from_this<Listener> {
public:
    // The network's map holds started listeners strongly, so the way back must be weak, or the two
    // would keep each other alive.
    explicit Listener(std::weak_ptr<InMemoryScoutingRemoteNetwork> network) : m_network(std::move(network)) {}

    void start(const QString& serviceName) override {
        const auto network = m_network.lock();
        // A name can be held by one listener at a time; the second start() under it throws and
        // leaves the first in place.
        if (!network || network->m_listeners.contains(serviceName))
            throw ScoutingRemoteUnavailable();
        network->m_listeners.insert(serviceName, shared_from_this());
    }

    void stop() override {
        const auto network = m_network.lock();
        if (!network)
            return;
        // The listener does not remember its name, so it searches for itself by identity. Stopping
        // one that never started removes nothing.
        for (auto it = network->m_listeners.begin(); it != network->m_listeners.end();) {
            if (it.value().get() == this)
                it = network->m_listeners.erase(it);
            else
                ++it;
        }
    }

private:
    std::weak_ptr<InMemoryScoutingRemoteNetwork> m_network;
};

class InMemoryScoutingRemoteNetwork::End final : public ScoutingRemoteConnection,
                                                 public std::enable_shared_from_this<End> {
public:
    End(std::weak_ptr<InMemoryScoutingRemoteNetwork> network, QString service)
        : m_service(std::move(service)), m_network(std::move(network)) {}

    void start() override {
        if (m_started || m_closed)
            return;
        m_started = true;
        // A known peer marks the accepting end, which dial() linked before handing it over. The
        // dialling end has no peer yet and goes on to look for a listener.
        if (!m_peer.expired()) {
            // The inbox is emptied before the first callback, so the loop walks a list that no
            // callback can change. Three waiting messages give three onReceive calls and one
            // onReceivedBatch.
            const QList<QByteArray> taken = std::exchange(m_inbox, {});
            for (const QByteArray& message : taken)
                if (onReceive)
                    onReceive(message);
            if (!taken.isEmpty() && onReceivedBatch)
                onReceivedBatch();
            return;
        }
        if (const auto network = m_network.lock())
            dial(*network);
    }

    void send(const QByteArray& message) override {
        if (m_closed)
            return;
        const auto peer = m_peer.lock();
        if (!peer || peer->m_closed)
            return;
        // A peer that has not started may not have its callbacks yet, so its messages wait in the
        // inbox until its start().
        if (peer->m_started) {
            if (peer->onReceive)
                peer->onReceive(message);
            if (peer->onReceivedBatch)
                peer->onReceivedBatch();
        } else {
            peer->m_inbox.append(message);
        }
    }

    void close() override {
        if (m_closed)
            return;
        // Set before the peer is told, so that anything the peer sends or closes in reply finds
        // this end closed. This end's own onClose is not called.
        m_closed = true;
        const auto self = shared_from_this(); // removal from the network may drop the last owner
        removeFromNetwork();
        if (const auto peer = m_peer.lock())
            peer->closedByPeer();
    }

private:
    void dial(InMemoryScoutingRemoteNetwork& network) {
        // The copied pointer keeps the listener alive even if its onConnection callback stops it
        // and so removes it from the map.
        const auto listener = network.m_listeners.value(m_service);
        if (!network.isReachable || !listener) {
            closedByPeer();
            return;
        }
        // Both ends are linked and owned by the network before onConnection runs, because the
        // receiver may start, send on or close its end right inside that callback.
        auto accepting = std::make_shared<End>(m_network, m_service);
        m_peer = accepting;
        accepting->m_peer = weak_from_this();
        network.m_open.append(shared_from_this());
        network.m_open.append(accepting);
        if (listener->onConnection)
            listener->onConnection(accepting);
    }

    // Also used when dialling finds no listener or an unreachable network. The m_closed check
    // limits onClose to one call.
    void closedByPeer() {
        if (m_closed)
            return;
        m_closed = true;
        const auto self = shared_from_this();
        removeFromNetwork();
        if (onClose) {
            auto callback = onClose;
            callback();
        }
    }

    void removeFromNetwork() {
        if (const auto network = m_network.lock())
            network->m_open.removeIf([this](const std::shared_ptr<End>& e) { return e.get() == this; });
    }

    const QString m_service;
    std::weak_ptr<End> m_peer;
    std::weak_ptr<InMemoryScoutingRemoteNetwork> m_network;
    bool m_started = false;
    bool m_closed = false;
    QList<QByteArray> m_inbox;
};

std::shared_ptr<InMemoryScoutingRemoteNetwork> InMemoryScoutingRemoteNetwork::make(bool reachable) {
    auto network = std::shared_ptr<InMemoryScoutingRemoteNetwork>(new InMemoryScoutingRemoteNetwork);
    network->isReachable = reachable;
    return network;
}

ScoutingRemoteTransport InMemoryScoutingRemoteNetwork::transport() {
    // The factories hold the network weakly, so a copied transport does not prolong its life.
    std::weak_ptr<InMemoryScoutingRemoteNetwork> weak = weak_from_this();
    return {[weak] { return std::make_shared<Listener>(weak); },
            [weak](const ScoutingRemotePairing& pairing) {
                return std::make_shared<End>(weak, pairing.serviceName);
            }};
}
