#include "server/LoopbackServer.h"

#include <QMetaMethod>

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTcpSocket>
#include <stdexcept>

namespace devserver {

namespace {

// Compared with >=, so a body of exactly 1048576 bytes already closes its connection.
constexpr qsizetype kLoopbackLargeBodyBytes = 1024 * 1024;

// Only the hand-written status line of loopbackClosingAnswer needs this. A status without a case
// falls back by range: 204 gives "OK", 500 gives "Error".
const char* loopbackReason(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    default: return status < 400 ? "OK" : "Error";
    }
}

// A whole answer that closes its connection.
QByteArray loopbackClosingAnswer(const ServerReply& reply) {
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + loopbackReason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        answer += name + ": " + value + "\r\n";
    answer += "Connection: close\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    return answer + reply.body;
}

} // namespace

// The first field of that name wins. A field that is present but empty gives an empty string, not
// std::nullopt.
std::optional<QString> ServerRequest::header(const QString& name) const {
    for (const auto& [key, value] : headers) {
        if (QString::fromUtf8(key).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return std::nullopt;
}

// A body that is not JSON, or is an array, gives an empty object, so a handler reads missing
// values instead of failing.
QJsonObject ServerRequest::json() const { return QJsonDocument::fromJson(body).object(); }

std::optional<QString> ServerRequest::bearer() const {
    const auto value = header("Authorization");
    if (!value || !value->startsWith("Bearer "))
        return std::nullopt;
    // "Bearer " has seven characters: "Bearer access-3" gives "access-3".
    return value->mid(7);
}

ServerReply ServerReply::json(int status, const QJsonValue& value) {
    ServerReply reply;
    reply.status = status;
    // A value that is neither array nor object (a string, a number, null) ends as "{}", since
    // toObject() then returns an empty object.
    reply.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    reply.headers = {{"Content-Type", "application/json"}};
    return reply;
}

ServerReply ServerReply::text(int status, QByteArray body, QByteArray contentType) {
    ServerReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = {{"Content-Type", contentType}};
    return reply;
}

LoopbackServer::LoopbackServer(quint16 port) : m_tcp(new GuardedTcpServer(this, this)) {
    // Read through the lambda at each call, so a bodyLimit set after construction still counts.
    m_tcp->bodyLimit = [this] { return bodyLimit; };
    m_tcp->headAnswer = [this](const GuardedTcpServer::Head& head) -> std::optional<QByteArray> {
        ServerRequest request;
        request.method = QString::fromLatin1(head.method).toUpper();
        // The target is split as handleRequest's URL is: "/a?b=1" gives path "/a" and query "b=1".
        const qsizetype question = head.target.indexOf('?');
        request.path = QString::fromLatin1(question < 0 ? head.target : head.target.left(question));
        if (question >= 0)
            request.query = QString::fromLatin1(head.target.mid(question + 1));
        request.headers = head.fields;
        const std::optional<ServerReply> reply = answerHead(request);
        if (!reply)
            return std::nullopt;
        return loopbackClosingAnswer(*reply);
    };
    if (!m_tcp->listen(QHostAddress::LocalHost, port)) {
        if (port != 0)
            throw std::runtime_error(QStringLiteral("127.0.0.1:%1 is already in use").arg(port).toStdString());
        throw std::runtime_error("loopback server could not listen");
    }
    // With port 0 the system picks the port, so the number has to be read back after listen().
    m_port = m_tcp->serverPort();
    // Last, because bind() expects a server that is already listening.
    bind(m_tcp);
}

LoopbackServer::~LoopbackServer() = default;

QUrl LoopbackServer::origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

void LoopbackServer::route(const QString& method, const QString& path, Handler handler) {
    Route route{method, path, false, std::move(handler)};
    if (route.path.endsWith('*')) {
        route.path.chop(1);
        route.prefix = true;
    }
    // handleRequest stops at the first match. Prepending lets a newer route win, even a newer
    // prefix over an older exact path.
    m_routes.prepend(std::move(route));
}

int LoopbackServer::count(const QString& method, const QString& path) const {
    return int(matching(method, path).size());
}

QList<ServerRequest> LoopbackServer::matching(const QString& method, const QString& path) const {
    QList<ServerRequest> result;
    for (const ServerRequest& request : requests) {
        if (request.method == method && request.path == path)
            result << request;
    }
    return result;
}

void LoopbackServer::write(QHttpServerResponder& responder, const ServerReply& reply) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
}

// The list is emptied before anything is written, so heldCount() is already 0 during the writes.
// Replies go out in the order they were held.
void LoopbackServer::release() {
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& entry : held)
        write(entry->responder, entry->reply);
}

bool LoopbackServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // A WebSocket handshake is taken as handled, unanswered: the server then upgrades the
    // socket and hands it out through newWebSocketConnection, when someone listens for it.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0 &&
        isSignalConnected(QMetaMethod::fromSignal(&QAbstractHttpServer::newWebSocketConnection)))
        return true;
    ServerRequest recorded;
    const char* method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    recorded.method = QString::fromLatin1(method).toUpper();
    recorded.path = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.url().query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    // This measures the body that arrived; one of exactly bodyLimit bytes passes. A refused
    // request is not added to `requests`.
    if (bodyLimit > 0 && request.body().size() > bodyLimit) {
        // The connection closes too, so that nothing of the body stays with it.
        {
            QHttpServerResponder responder = makeResponder(request, socket);
            ServerReply refusal = ServerReply::error(413, "PayloadTooLarge");
            refusal.headers.append(std::pair<QByteArray, QByteArray>("Connection", "close"));
            write(responder, refusal);
        }
        socket->disconnectFromHost();
        return true;
    }
    recorded.body = request.body();
    // Recorded before routing, so requests that end in 404 or a dropped connection can be read
    // too.
    if (keepRequests)
        requests << recorded;

    ServerReply reply = ServerReply::error(404, "NotFound");
    for (const Route& route : m_routes) {
        if (route.method != recorded.method)
            continue;
        if (route.prefix ? recorded.path.startsWith(route.path) : recorded.path == route.path) {
            reply = route.handler(recorded);
            break;
        }
    }
    // Checked before hold: a reply with both flags set drops the connection.
    if (reply.dropConnection) {
        socket->abort();
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    if (reply.hold) {
        m_held.push_back(std::make_unique<Held>(Held{std::move(responder), reply}));
        return true;
    }
    // The HTTP server keeps a request's body until the connection's next request: after a
    // large one the connection closes, so that its memory goes back at once.
    const bool large = request.body().size() >= kLoopbackLargeBodyBytes;
    if (large)
        reply.headers.append(std::pair<QByteArray, QByteArray>("Connection", "close"));
    write(responder, reply);
    if (large)
        socket->disconnectFromHost();
    return true;
}

std::optional<ServerReply> LoopbackServer::answerHead(const ServerRequest&) {
    return std::nullopt;
}

// handleRequest returns true on each of its paths, so this matters only to a subclass whose
// override returns false.
void LoopbackServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    write(responder, ServerReply::error(404, "NotFound"));
}

} // namespace devserver
