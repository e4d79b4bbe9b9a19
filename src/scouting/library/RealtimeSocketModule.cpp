// The realtime socket library: QWebSocket behind RealtimeSocketCore. Only this library
// links Qt WebSockets.
#include "scouting/library/RealtimeSocketCore.h"

#include <QWebSocket>

namespace {

// Passes the signals of one QWebSocket on to the callbacks given at construction. The callbacks
// are called without a check, so all four must be set: calling an empty std::function throws.
class QtRealtimeSocketCore final : public RealtimeSocketCore {
public:
    QtRealtimeSocketCore(qint64 maxMessage, Events events) : m_events(std::move(events)) {
        m_socket.setMaxAllowedIncomingMessageSize(quint64(maxMessage));
        // A frame may be as large as a whole message, so a message sent in a single frame can
        // still use the full limit.
        m_socket.setMaxAllowedIncomingFrameSize(quint64(maxMessage));
        // Text goes on as UTF-8 through the same callback as binary data, so the receiver gets
        // bytes either way and cannot tell which kind arrived. The socket is also the context
        // object, which ends these connections with it.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString& text) { m_events.message(text.toUtf8()); });
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &m_socket,
                         [this](const QByteArray& data) { m_events.message(data); });
        QObject::connect(&m_socket, &QWebSocket::connected, &m_socket, [this] { m_events.connected(); });
        QObject::connect(&m_socket, &QWebSocket::disconnected, &m_socket, [this] { m_events.disconnected(); });
        // TLS errors are never ignored: the handshake fails and the error follows.
        QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &m_socket,
                         [this](QAbstractSocket::SocketError) { m_events.failed(m_socket.errorString()); });
    }

    void open(const QUrl& url) override { m_socket.open(url); }
    void close() override {
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    qint64 sendText(const QString& text) override { return m_socket.sendTextMessage(text); }

private:
    // Declared before the socket and therefore destroyed after it: a signal raised while the
    // socket is torn down still finds its callbacks.
    Events m_events;
    QWebSocket m_socket;
};

} // namespace

// The caller owns the returned object and can delete it through the interface, whose destructor is
// virtual.
extern "C" Q_DECL_EXPORT RealtimeSocketCore* brindlecot_make_realtime_socket_core(qint64 maxMessage,
                                                                                 RealtimeSocketCore::Events events) {
    return new QtRealtimeSocketCore(maxMessage, std::move(events));
}
