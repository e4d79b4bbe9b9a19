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
// What the links of one listener may hold together, whatever the machine's speed: frames
// being received with what their sockets read ahead, and what waits to be sent. A link
// whose frame does not fit reads nothing more (its peer waits in the kernel's flow
// control) until another's frame is handed on; a link whose unsent answers would pass
// the total is the one dropped.
inline constexpr qsizetype largestReadInAll = 8 * largestMessage;
inline constexpr qsizetype largestUnsentInAll = 2 * largestUnsent;
// Links one listener keeps at once, closing ones included: past it the oldest closing
// link is ended before its goodbye is flushed, and without one the new link is refused.
inline constexpr int mostLinks = 16;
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

class ScoutingRemoteNetworkConnection;

// The bytes that the links sharing it hold, and the room each may take: one for the links
// a listener accepted, one of its own for a dialled link. Main thread only.
class ScoutingRemoteHeldBytes : public std::enable_shared_from_this<ScoutingRemoteHeldBytes> {
public:
    static std::shared_ptr<ScoutingRemoteHeldBytes> make(qsizetype readLimit = ScoutingRemoteFraming::largestReadInAll,
                                                         qsizetype unsentLimit = ScoutingRemoteFraming::largestUnsentInAll,
                                                         int linkLimit = ScoutingRemoteFraming::mostLinks);

    // Now, over every link: the frames being received, what the sockets read ahead and
    // what waits to be sent.
    qsizetype held() const;
    // The most held() was at any read or write so far.
    qsizetype mostHeld() const { return m_mostHeld; }
    qsizetype bound() const { return m_readLimit + m_unsentLimit; }
    int links() const { return int(m_links.size()); }
    // Whether one more link may be taken; ends the oldest closing link to make room.
    bool makeRoomForLink();

private:
    friend class ScoutingRemoteNetworkConnection;
    ScoutingRemoteHeldBytes(qsizetype readLimit, qsizetype unsentLimit, int linkLimit);
    qsizetype unsent() const;
    bool reserve(qsizetype bytes);
    void release(qsizetype bytes);
    void wait(const std::shared_ptr<ScoutingRemoteNetworkConnection>& link);
    void resumeWaiting();
    void note();

    const qsizetype m_readLimit;
    const qsizetype m_unsentLimit;
    const int m_linkLimit;
    qsizetype m_reserved = 0;
    qsizetype m_mostHeld = 0;
    bool m_resumeQueued = false;
    QList<ScoutingRemoteNetworkConnection*> m_links;
    QList<std::weak_ptr<ScoutingRemoteNetworkConnection>> m_waiting;
};

// One link over TCP: the accepted form wraps a socket the listener took; the
// dialling form finds the host by service name and connects to it.
class ScoutingRemoteNetworkConnection final : public ScoutingRemoteConnection,
                                              public std::enable_shared_from_this<ScoutingRemoteNetworkConnection> {
public:
    explicit ScoutingRemoteNetworkConnection(QString serviceName, ScoutingRemoteNetworkSettings settings = {});
    // Takes ownership of the socket.
    // `held` is shared by the links of one listener; a link without one holds its own.
    explicit ScoutingRemoteNetworkConnection(QTcpSocket* acceptedSocket, ScoutingRemoteNetworkSettings settings = {},
                                             std::shared_ptr<ScoutingRemoteHeldBytes> held = {});
    ~ScoutingRemoteNetworkConnection() override;

    void start() override;
    void send(const QByteArray& message) override;
    void close() override;
    void firstMessageAccepted() override;

    bool isTerminated() const { return m_terminated; }
    const std::shared_ptr<ScoutingRemoteHeldBytes>& heldBytes() const { return m_held; }
    // Before start(); 15 seconds unless set.
    void setFirstMessageDeadline(int milliseconds) { m_settings.firstMessageDeadlineMs = milliseconds; }

private:
    friend class ScoutingRemoteHeldBytes;
    void findHost();
    void connectSocket();
    void becomeReady();
    void writeFrame(const QByteArray& frame);
    void receive();
    bool readFrames();
    void releaseFrame();
    qsizetype holding() const;
    qsizetype unsent() const;
    bool keepUnsentWithinTotal(qsizetype adding);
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
    bool m_accepted = false; // the receiver took its first message: its frames wait first
    bool m_waitingForRoom = false;
    // The frame being received: its header, then its body read in bounded pieces into a
    // buffer of the announced size, once the shared room holds it (m_reserved).
    QByteArray m_header;
    QByteArray m_body;
    qsizetype m_bodyLength = -1;
    qsizetype m_reserved = 0;
    std::shared_ptr<ScoutingRemoteHeldBytes> m_held;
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
    // What the links it accepted hold, together.
    const ScoutingRemoteHeldBytes& heldBytes() const { return *m_held; }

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
    const std::shared_ptr<ScoutingRemoteHeldBytes> m_held = ScoutingRemoteHeldBytes::make();
};
