/*
 * Plays the phone's side of a session: construction dials at once, requests go out encoded, and
 * whatever comes back is kept both as bytes and as decoded events for a test to query.
 */
#pragma once
// A phone for the host's tests: a dialling connection that records what the host
// sends and speaks requests through the product's coder.
#include "scouting/remote/ScoutingRemoteMessages.h"
#include "scouting/remote/ScoutingRemoteTransport.h"

#include <QList>
#include <memory>

namespace remotefx {

struct RemotePhone {
    std::shared_ptr<ScoutingRemoteConnection> connection;
    QList<ScoutingRemoteEvent> events;
    QList<QByteArray> raw;
    int closes = 0;

    RemotePhone(const ScoutingRemoteTransport& transport, const ScoutingRemotePairing& pairing) {
        connection = transport.connect(pairing);
        connection->onReceive = [this](const QByteArray& message) {
            raw.append(message);
            events.append(ScoutingRemoteCoding::decodeEvent(message));
        };
        connection->onClose = [this] { ++closes; };
        // Both callbacks are in place first, because start() itself may already report a close.
        connection->start();
    }

    ~RemotePhone() {
        // The callbacks capture this object, and the connection may be shared, so they are cleared
        // before closing.
        connection->onReceive = nullptr;
        connection->onClose = nullptr;
        connection->close();
    }
    // A copy's connection would go on reporting to the original.
    RemotePhone(const RemotePhone&) = delete;
    RemotePhone& operator=(const RemotePhone&) = delete;

    void say(const ScoutingRemoteRequest& request) { connection->send(ScoutingRemoteCoding::encodeRequest(request)); }
    void sayRaw(const QByteArray& bytes) { connection->send(bytes); }
    void hello(const ScoutingRemotePairing& pairing, const QString& user, const QUuid& id, const QString& device) {
        say(ScoutingRemoteRequest::hello({pairing.secret, user, id, device}));
    }
    void input(const ScoutingRemoteInput& input) { say(ScoutingRemoteRequest::input(input)); }

    // Only the argument's type matters; its value is ignored.
    bool lastIs(auto caseTag) const {
        return !events.isEmpty() && std::holds_alternative<decltype(caseTag)>(events.last().value);
    }
    // Searches from the newest event back, as Accepted carries a snapshot too. The pointer leads
    // into events, so use it before more arrive; null means none yet.
    const ScoutingRemoteSnapshot* lastSnapshot() const {
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (const auto* s = std::get_if<ScoutingRemoteEvent::Snapshot>(&it->value))
                return &s->_0;
            if (const auto* a = std::get_if<ScoutingRemoteEvent::Accepted>(&it->value))
                return &a->_0;
        }
        return nullptr;
    }
};

} // namespace remotefx
