#pragma once
// A bare TCP server on 127.0.0.1 that answers each request with scripted raw bytes, so
// tests can send what a well-behaved HTTP server never does: a body cut short, a body
// that stalls, headers that lie about the length.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

namespace testsupport {

struct RawRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body; // read only when the server reads bodies
};

struct RawScript {
    RawScript(QByteArray bytes = {}, bool closeAfterwards = true, std::function<QByteArray()> more = {})
        : bytes(std::move(bytes)), closeAfterwards(closeAfterwards), more(std::move(more)) {}

    QByteArray bytes;            // written as given, status line and headers included
    bool closeAfterwards = true; // false: the connection stays open, silent
    // Written after `bytes`, one piece each time the system took the last, until it gives
    // an empty piece or the peer goes; the close (or silence) comes after that.
    std::function<QByteArray()> more;
};

class RawLoopbackServer : public QObject {
public:
    using Handler = std::function<RawScript(const RawRequest&)>;

    explicit RawLoopbackServer(Handler handler);
    ~RawLoopbackServer() override;

    quint16 port() const;
    QUrl url(const QString& target) const;
    QList<RawRequest> requests;
    // Read each request's body (by its Content-Length) before answering.
    bool readBodies = false;
    // Asked once the head is in: true drops the connection before the body is read.
    std::function<bool(const RawRequest&)> cutBeforeBody;
    int cuts = 0;
    // Bytes of the scripts' `more` pieces written, over all connections (each written only
    // once the system took all before it).
    qint64 streamed = 0;
    // Each answered connection: its request's target, the `more` bytes written to it, and
    // whether it has ended (the peer closed it, or the server did).
    struct Answered {
        QByteArray target;
        qint64 streamed = 0;
        bool ended = false;
    };
    std::vector<Answered> answered;

    // A reply that announces `announced` bytes of body and sends `body`.
    static QByteArray reply(int status, const QByteArray& body, qint64 announced,
                            const QByteArray& contentType = "application/octet-stream");

private:
    void serve(QTcpSocket* socket);
    QTcpServer m_server;
    Handler m_handler;
};

} // namespace testsupport
