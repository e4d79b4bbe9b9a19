/*
 * Answers HTTP requests from memory, so tests need no network. A request is appended to
 * `requests`, then its key is looked up among the registered routes, and the handler found there
 * yields a FakeReply; without a match the 404 is used. The reply may wait for release(), and then
 * either throws its error or becomes an HTTPResult. download() goes through send() and adds the
 * file, while stream() takes the same steps itself because it hands the body on in pieces.
 */
#include "support/api/FakeTransport.h"

#include "api/URLError.h"
#include "base/async/SignalOrCancellation.h"

#include <QPointer>
#include <coroutine>
#include <QFile>
#include <QJsonArray>
#include <memory>

namespace testsupport {

FakeReply FakeReply::json(int status, const QJsonValue& value) {
    FakeReply reply;
    // A value that is neither an object nor an array gives the body `[]`, because toArray()
    // returns an empty array for it.
    reply.status = status;
    reply.body = value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                  : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    reply.headers.insert("Content-Type", "application/json");
    return reply;
}

FakeReply FakeReply::text(int status, QByteArray body) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::failure(std::exception_ptr error) {
    FakeReply reply;
    reply.error = std::move(error);
    return reply;
}

void FakeTransport::on(const QString& method, const QString& path, Handler handler) {
    Route route{method, path, false, std::move(handler)};
    if (route.path.endsWith('*')) {
        route.path.chop(1);
        route.prefix = true;
    }
    // Later registrations win over earlier ones.
    m_routes.prepend(std::move(route));
}

void FakeTransport::queue(const QString& method, const QString& path, QList<FakeReply> replies) {
    // Copying a std::function copies its captures, so the replies sit behind a shared pointer and
    // all copies of the handler draw from one queue.
    auto pending = std::make_shared<std::deque<FakeReply>>(replies.begin(), replies.end());
    on(method, path, [pending](const HTTPRequest&) {
        FakeReply next = pending->front();
        if (pending->size() > 1)
            pending->pop_front();
        return next;
    });
}

QString FakeTransport::routeKey(const HTTPRequest& request) {
    // Escapes stay encoded and the query is part of the key: "/a%20b?x=1" is not matched by an
    // exact route for "/a%20b".
    QString path = request.url.path(QUrl::FullyEncoded);
    if (request.url.hasQuery())
        path += '?' + request.url.query(QUrl::FullyEncoded);
    return path;
}

QJsonObject FakeTransport::bodyObject(const HTTPRequest& request) {
    // A missing body, invalid JSON or a top-level array all give an empty object.
    return QJsonDocument::fromJson(request.body.value_or(QByteArray())).object();
}

int FakeTransport::count(const QString& method, const QString& path) const {
    return matching(method, path).size();
}

QList<HTTPRequest> FakeTransport::matching(const QString& method, const QString& path) const {
    QList<HTTPRequest> result;
    for (const HTTPRequest& request : requests) {
        // Whole keys are compared, so a trailing star has no special meaning here, unlike in on().
        if (request.method == method && routeKey(request) == path)
            result << request;
    }
    return result;
}

FakeReply FakeTransport::notFound() {
    // Built once: most unrouted requests in a run are the same 404.
    static const FakeReply reply = FakeReply::json(404, QJsonObject{{"error", "NotFound"}});
    return reply;
}

std::optional<FakeReply> FakeTransport::answer(const HTTPRequest& request) {
    const QString key = routeKey(request);
    for (const Route& route : m_routes) {
        if (route.method != request.method)
            continue;
        if (route.prefix ? key.startsWith(route.path) : key == route.path)
            return route.handler(request);
    }
    return std::nullopt;
}

QCoro::Task<void> FakeTransport::holdUntilReleased(CancellationToken cancel) {
    ++m_held;
    // The count goes down however the wait ends; the transport may be gone by then.
    struct Unhold {
        QPointer<FakeTransport> transport;
        ~Unhold() {
            if (transport)
                --transport->m_held;
        }
    } unhold{this};
    // A cancellation resumes at once, as the real transport's does.
    SignalOrCancellation released(this, &FakeTransport::released, std::move(cancel));
    const bool wasReleased = co_await released;
    if (!wasReleased)
        throw URLError(URLError::cancelled, QStringLiteral("cancelled"));
}

QCoro::Task<HTTPResult> FakeTransport::send(HTTPRequest request) {
    requests << request;
    // The handler runs before any hold, so routes registered during the wait do not change this
    // reply.
    std::optional<FakeReply> answered = answer(request);
    FakeReply reply = answered ? std::move(*answered) : notFound();
    if (reply.hold)
        co_await holdUntilReleased(request.cancel);
    // Checked after the hold, so a held failure is thrown only once it is released.
    if (reply.error)
        std::rethrow_exception(reply.error);
    co_return HTTPResult{reply.body, reply.status, reply.headers};
}

QCoro::Task<HTTPResult> FakeTransport::download(HTTPRequest request, QString destination,
                                                std::optional<qint64> maxBytes) {
    downloads << destination;
    downloadLimits << maxBytes;
    HTTPResult result = co_await send(std::move(request));
    // The limit is inclusive: with maxBytes 10, a body of 10 bytes is written and one of 11 throws
    // before the file is opened.
    if (result.status == 200 && maxBytes && result.data.size() > *maxBytes)
        throw URLError(URLError::dataLengthExceedsMaximum, QStringLiteral("OperationCanceledError"));
    if (result.status == 200) {
        QFile file(destination);
        // NewOnly makes open() fail when the file is already there, so an existing destination is
        // not overwritten.
        if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw std::runtime_error("destination exists");
        file.write(result.data);
    }
    result.data.clear();
    co_return result;
}

QCoro::Task<HTTPResult> FakeTransport::stream(HTTPRequest request, std::function<void(const HTTPResult&)> head,
                                              std::function<void(const QByteArray&)> body) {
    requests << request;
    std::optional<FakeReply> answered = answer(request);
    FakeReply reply = answered ? std::move(*answered) : notFound();
    qsizetype sent = 0;
    const bool early = reply.hold && reply.streamedBeforeHold > 0;
    if (early) {
        head(HTTPResult{{}, reply.status, reply.headers});
        // With streamedBeforeHold 4 and a body of 10 bytes, 4 go out before the wait and 6 after
        // it. A value past the body's end is cut to its size, and then nothing is left to send
        // afterwards.
        sent = std::min(reply.streamedBeforeHold, reply.body.size());
        body(reply.body.left(sent));
    }
    if (reply.hold)
        co_await holdUntilReleased(request.cancel);
    if (reply.error)
        std::rethrow_exception(reply.error);
    if (!early)
        head(HTTPResult{{}, reply.status, reply.headers});
    if (sent < reply.body.size())
        body(reply.body.mid(sent));
    co_return HTTPResult{{}, reply.status, reply.headers};
}

} // namespace testsupport
