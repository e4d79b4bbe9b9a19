#pragma once
// The seam between the Scouting Remote host and the network: a listener that
// offers a session under a service name and hands over each arriving
// connection, and connections that carry whole messages. Three forms keep one
// contract: the network (DNS-SD advertised TCP), the unavailable form and the
// in-process network.
//
// Contract: main thread only, every callback on the main thread. Objects come
// back unstarted; the owner sets the callbacks, then starts. onReceive gets each
// whole message once, in order. onClose says the link ended for any reason but
// this side's own close(), at most once; after close() the closing side hears
// nothing more. send() never fails towards its caller.
#include "platform/PlatformError.h"
#include "scouting/remote/ScoutingRemotePairing.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

struct ScoutingRemoteNetworkSettings;

class ScoutingRemoteConnection {
public:
    virtual ~ScoutingRemoteConnection() = default;

    std::function<void(const QByteArray& message)> onReceive;
    std::function<void()> onClose;
    // After the messages of one read were each handed to onReceive: a receiver that answers
    // with the latest state answers once for all of them, not once for each. Forms that
    // deliver messages one by one call it after each.
    std::function<void()> onReceivedBatch;

    virtual void start() = 0;
    virtual void send(const QByteArray& message) = 0;
    virtual void close() = 0;
    // The receiver took the peer's first message as the one it waits for (a phone's hello):
    // a link that must speak first within a time stops counting it. Any other message,
    // one byte of it or many, stops nothing.
    virtual void firstMessageAccepted() {}
};

class ScoutingRemoteListener {
public:
    virtual ~ScoutingRemoteListener() = default;

    // Each new connection, not yet started: the receiver starts or closes it.
    std::function<void(std::shared_ptr<ScoutingRemoteConnection>)> onConnection;
    // A sentence for the user when the listener stops by itself.
    std::function<void(const QString& text)> onFailure;

    // Throws PlatformError (its description is for the user) when it cannot listen.
    virtual void start(const QString& serviceName) = 0;
    // Ends listening; no callback follows.
    virtual void stop() = 0;
};

// "The Scouting Remote isn’t available on this device."
class ScoutingRemoteUnavailable : public PlatformError {
public:
    ScoutingRemoteUnavailable();
};

// Makes listeners and connections; a plain value that may be copied.
struct ScoutingRemoteTransport {
    std::function<std::shared_ptr<ScoutingRemoteListener>()> makeListener;
    std::function<std::shared_ptr<ScoutingRemoteConnection>(const ScoutingRemotePairing&)> connect;

    // DNS-SD advertised TCP on the local network (ScoutingRemoteNetwork.h): the default.
    static ScoutingRemoteTransport network();
    static ScoutingRemoteTransport network(const ScoutingRemoteNetworkSettings& settings);
    // Listeners refuse to start; connections end at once.
    static ScoutingRemoteTransport unavailable();
};
