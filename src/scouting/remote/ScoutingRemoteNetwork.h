#pragma once
// The network forms of the Scouting Remote seam: plain TCP on the local network,
// each message one frame of a 4-byte big-endian length and the message bytes;
// the host's listener is advertised over DNS-SD as `_brindle-scout._tcp`.
#include "scouting/remote/ScoutingRemoteTransport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;
namespace dnssd {
class ServiceFinder;
class ServicePublication;
} // namespace dnssd

namespace ScoutingRemoteFraming {
inline constexpr qsizetype largestMessage = 1'048'576;
inline constexpr qsizetype largestQueueBeforeReady = 2'097'152;
inline constexpr qint64 largestRead = 65'536;
inline constexpr int firstMessageDeadlineMs = 15'000;
// A frame whose first bytes came must be whole within this, the hello's rule for every
// later frame: a peer that stops inside one would otherwise hold a dead link open.
inline constexpr int frameDeadlineMs = 15'000;
// What may wait to be sent to a peer that reads too slowly (or not at all): past it the link
// is dropped rather than buffered without end.
inline constexpr qsizetype largestUnsent = 4 * largestMessage;
inline constexpr int closeLimitMs = 2'000;
inline constexpr auto serviceType = "_brindle-scout._tcp";

QByteArray frame(const QByteArray& message);

// The next whole message at the front of `incoming`, taken out of it. `refused` when the
// frame's length alone passes largestMessage (the stream is then ended); no message while
// the frame is still incomplete.
struct Taken {
    std::optional<QByteArray> message;
    bool refused = false;
};
Taken takeFrame(QByteArray& incoming);
} // namespace ScoutingRemoteFraming

// How long a link waits on its peer; tests make them short.
struct ScoutingRemoteNetworkSettings {
    int firstMessageDeadlineMs = ScoutingRemoteFraming::firstMessageDeadlineMs;
    int frameDeadlineMs = ScoutingRemoteFraming::frameDeadlineMs;
};

// One link over TCP: the accepted form wraps a socket the listener took; the
// dialling form finds the host by service name and connects to it.
class ScoutingRemoteNetworkConnection final : public ScoutingRemoteConnection,
                                              public std::enable_shared_from_this<ScoutingRemoteNetworkConnection> {
public:
    explicit ScoutingRemoteNetworkConnection(QString serviceName, ScoutingRemoteNetworkSettings settings = {});
    // Takes ownership of the socket.
    explicit ScoutingRemoteNetworkConnection(QTcpSocket* acceptedSocket, ScoutingRemoteNetworkSettings settings = {});
    ~ScoutingRemoteNetworkConnection() override;

    void start() override;
    void send(const QByteArray& message) override;
    void close() override;
    void firstMessageAccepted() override;

    bool isTerminated() const { return m_terminated; }
    // Before start(); 15 seconds unless set.
    void setFirstMessageDeadline(int milliseconds) { m_settings.firstMessageDeadlineMs = milliseconds; }

private:
    void findHost();
    void connectSocket();
    void becomeReady();
    void writeFrame(const QByteArray& frame);
    void receive();
    void streamEnded();
    void endWriting();
    void terminate();

    const std::optional<QString> m_serviceName;
    QTcpSocket* m_socket = nullptr;
    std::unique_ptr<dnssd::ServiceFinder> m_finder;
    QTimer* m_deadline = nullptr;
    QTimer* m_closeLimit = nullptr;
    QTimer* m_frameDeadline = nullptr; // runs while a frame is begun but not whole
    ScoutingRemoteNetworkSettings m_settings;
    bool m_started = false;
    bool m_ready = false;
    bool m_locallyClosed = false;
    bool m_terminated = false;
    bool m_writeEnded = false;
    QByteArray m_incoming;
    QList<QByteArray> m_pending;
    qsizetype m_pendingBytes = 0;
    // A closing link finishes its close even when its owner lets go of it.
    std::shared_ptr<ScoutingRemoteNetworkConnection> m_keepWhileClosing;
};

// Listens for TCP on a port the system chooses and advertises it under the
// service name; hands each connection from the local network over unstarted.
class ScoutingRemoteNetworkListener final : public ScoutingRemoteListener {
public:
    explicit ScoutingRemoteNetworkListener(ScoutingRemoteNetworkSettings settings = {});
    ~ScoutingRemoteNetworkListener() override;

    void start(const QString& serviceName) override;
    void stop() override;

    // The port while listening, else 0.
    quint16 port() const;

    // Peers on loopback or on a subnet of this machine's interfaces.
    static bool isLocalPeer(const QHostAddress& address);

    static const QString failedText;
    static const QString stoppedText;
    static const QString nameInUseText;

private:
    void acceptConnections();
    void fail(const QString& text);

    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<dnssd::ServicePublication> m_publication;
    const ScoutingRemoteNetworkSettings m_settings;
};
