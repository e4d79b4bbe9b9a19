#include "api/URLSessionTransport.h"

#include "api/APIError.h"
#include "api/FileSystemError.h"
#include "api/URLError.h"
#include "base/async/SignalOrCancellation.h"

#include <coroutine>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// Keeps no cookie: the session is ephemeral.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

constexpr auto kTimedOut = "bcTimedOut";

int urlErrorCode(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return URLError::cancelled;
    case QNetworkReply::TimeoutError:
        return URLError::timedOut;
    case QNetworkReply::RemoteHostClosedError:
        return URLError::networkConnectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return URLError::notConnectedToInternet;
    case QNetworkReply::ConnectionRefusedError:
        return URLError::cannotConnectToHost;
    case QNetworkReply::SslHandshakeFailedError:
        return URLError::secureConnectionFailed;
    case QNetworkReply::ProtocolUnknownError:
        return URLError::unsupportedURL;
    default:
        return URLError::unknown;
    }
}

QNetworkRequest buildRequest(const HTTPRequest& request) {
    QNetworkRequest built(request.url);
    for (const auto& [name, value] : request.headers)
        built.setRawHeader(name.toUtf8(), value.toUtf8());
    // The stack never follows a redirect: the transport does, hop by hop.
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    built.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    built.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    built.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    built.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    built.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return built;
}

constexpr auto kTooLarge = "bcTooLarge";

QNetworkReply* start(QNetworkAccessManager& session, const HTTPRequest& request) {
    if (!URLSessionTransport::isSendableURL(request.url))
        throw APIError::invalidResponse();
    const QNetworkRequest built = buildRequest(request);
    QNetworkReply* reply =
        session.sendCustomRequest(built, request.method.toUtf8(), request.body.value_or(QByteArray()));
    // Our own inactivity timer: Qt reports its transfer time-out as a plain cancellation.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(request.timeout);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    const auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
    if (request.maxBodyBytes > 0) {
        const qint64 limit = request.maxBodyBytes;
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
            if (received > limit && !reply->property(kTooLarge).toBool()) {
                reply->setProperty(kTooLarge, true);
                reply->abort();
            }
        });
    }
    return reply;
}

QMap<QString, QString> textHeaders(const QNetworkReply& reply) {
    QMap<QString, QString> headers;
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        QStringDecoder nameDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QStringDecoder valueDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString textName = nameDecoder.decode(name);
        const QString textValue = valueDecoder.decode(value);
        if (nameDecoder.hasError() || valueDecoder.hasError())
            continue;
        headers.insert(textName, textValue);
    }
    return headers;
}

// True for the errors that mean the exchange did not complete (no connection, cut,
// stalled, cancelled, broken framing), as opposed to those Qt derives from a 4xx or 5xx
// status whose body arrived whole.
bool isTransferFailure(QNetworkReply::NetworkError error, int status) {
    if (error == QNetworkReply::NoError)
        return false;
    if (error < QNetworkReply::ProxyConnectionRefusedError) // the network layer
        return true;
    if (error < QNetworkReply::ContentAccessDenied) // proxy errors; a proxy's 407 is a status
        return !(error == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
    return error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

[[noreturn]] void throwURLError(const QNetworkReply& reply) {
    int code = urlErrorCode(reply.error());
    if (reply.property(kTimedOut).toBool())
        code = URLError::timedOut;
    else if (reply.property(kTooLarge).toBool())
        code = URLError::dataLengthExceedsMaximum;
    // The stack's own text names the URL, which may carry a code: keep only the error's name.
    throw URLError(code, QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error())),
                   int(reply.error()));
}

// The status of a reply that arrived whole, or the error the reply stands for.
int statusOrThrow(const QNetworkReply& reply) {
    // Cut short for its size: even when the body had all arrived by then.
    if (reply.property(kTooLarge).toBool())
        throwURLError(reply);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransferFailure(reply.error(), status.isValid() ? status.toInt() : 0))
        throwURLError(reply);
    if (status.isValid())
        return status.toInt();
    if (reply.error() != QNetworkReply::NoError)
        throwURLError(reply);
    throw APIError::invalidResponse();
}

// Under load Qt can finish a reply whose connection closed before the body it announced
// had all arrived, without an error. A body shorter than its Content-Length is a cut
// exchange, never a result. (A body Qt decompressed is measured by no header of its own:
// it is left alone, as are the answers that carry no body.)
void throwIfCutShort(const QNetworkReply& reply, const HTTPRequest& request, int status, qint64 received) {
    if (request.method.compare(u"HEAD", Qt::CaseInsensitive) == 0 || status < 200 || status == 204 || status == 304)
        return;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
        return;
    bool ok = false;
    const qint64 announced = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    if (ok && received < announced)
        throw URLError(URLError::networkConnectionLost, QStringLiteral("RemoteHostClosedError"),
                       int(QNetworkReply::RemoteHostClosedError));
}

// Waits for the reply to finish or for the request's token. A cancelled reply is aborted
// and ends here as a cancellation.
QCoro::Task<void> finishedOrAborted(QNetworkReply* reply, const CancellationToken& cancel) {
    SignalOrCancellation done(reply, &QNetworkReply::finished, cancel, reply->isFinished());
    co_await done;
    if (!reply->isFinished())
        reply->abort();
}

// How far the network thread reads a download or a stream ahead of what was taken.
constexpr qint64 kReadAhead = qint64(1) << 20;

QNetworkReply* exchange(QNetworkAccessManager& session, const HTTPRequest& request) {
    if (request.cancel.isCancelled())
        throw URLError(URLError::cancelled, QStringLiteral("OperationCanceledError"));
    return start(session, request);
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request for the next hop, or none when `reply` is the answer. Every hop meets the
// rules of the first URL, never downgrades from https, and never carries credentials.
std::optional<HTTPRequest> nextHop(const HTTPRequest& current, const QNetworkReply& reply, int status) {
    if (!current.followRedirects || current.hasCredentials() || !isRedirect(status))
        return std::nullopt;
    const QByteArray location = reply.rawHeader("Location");
    if (location.isEmpty())
        return std::nullopt;
    const QUrl target = current.url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
    if (!URLSessionTransport::isSendableURL(target) || !target.userInfo().isEmpty() ||
        (current.url.scheme() == u"https" && target.scheme() != u"https"))
        throw APIError::invalidResponse();
    HTTPRequest next = current;
    next.url = target;
    // 303 always, and 301/302 after a POST, go on as a GET without a body.
    if (status == 303 || ((status == 301 || status == 302) && current.method == u"POST")) {
        next.method = QStringLiteral("GET");
        next.body.reset();
        next.headers.removeIf([](const auto& field) {
            return field.first.compare(u"Content-Type", Qt::CaseInsensitive) == 0 ||
                   field.first.compare(u"Content-Length", Qt::CaseInsensitive) == 0;
        });
    }
    return next;
}

} // namespace

URLSessionTransport::URLSessionTransport(std::shared_ptr<QNetworkAccessManager> session)
    : m_session(std::move(session)) {}

std::shared_ptr<QNetworkAccessManager> URLSessionTransport::makeEphemeralSession() {
    auto session = std::make_shared<QNetworkAccessManager>();
    session->setCookieJar(new NoCookies(session.get()));
    session->setCache(nullptr);
    // Time-outs are per request (HTTPRequest::timeout), enforced by the transport.
    session->setTransferTimeout(0);
    session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    session->setAutoDeleteReplies(false);
    return session;
}

bool URLSessionTransport::isLoopbackHost(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool URLSessionTransport::isSendableURL(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == u"https")
        return true;
    return scheme == u"http" && isLoopbackHost(url.host());
}

bool URLSessionTransport::isServerGivenURLAllowed(const QUrl& url, const QUrl& apiOrigin) {
    if (!isSendableURL(url))
        return false;
    return url.scheme() == u"https" || (apiOrigin.isValid() && isLoopbackHost(apiOrigin.host()));
}

QCoro::Task<HTTPResult> URLSessionTransport::send(HTTPRequest request) {
    // The exchange keeps the session (the replies' parent) alive, whatever becomes of this transport.
    const std::shared_ptr<QNetworkAccessManager> session = m_session;
    HTTPRequest current = std::move(request);
    for (int hop = 0;; ++hop) {
        const std::unique_ptr<QNetworkReply> owned(exchange(*session, current));
        QNetworkReply* reply = owned.get();
        co_await finishedOrAborted(reply, current.cancel);
        const int status = statusOrThrow(*reply);
        const std::optional<HTTPRequest> next = nextHop(current, *reply, status);
        if (!next) {
            HTTPResult result;
            result.status = status;
            result.data = reply->readAll();
            throwIfCutShort(*reply, current, status, result.data.size());
            if (current.maxBodyBytes > 0 && result.data.size() > current.maxBodyBytes)
                throw URLError(URLError::dataLengthExceedsMaximum, QStringLiteral("OperationCanceledError"));
            result.headers = textHeaders(*reply);
            co_return result;
        }
        if (hop == maxRedirects)
            throw URLError(URLError::httpTooManyRedirects, QStringLiteral("TooManyRedirectsError"));
        current = *next;
    }
}

QCoro::Task<HTTPResult> URLSessionTransport::download(HTTPRequest request, QString destination,
                                                      std::optional<qint64> maxBytes) {
    const std::shared_ptr<QNetworkAccessManager> session = m_session;
    // Staged beside the destination, on its volume, so the final rename is atomic.
    const QFileInfo target(destination);
    auto staged = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") +
                                                   QString::fromLatin1(stagingPrefix) + QStringLiteral("XXXXXX"));
    if (!staged->open())
        throw FileSystemError(QStringLiteral("Could not create a temporary download file."));
    QTemporaryFile* file = staged.get();

    HTTPRequest current = std::move(request);
    for (int hop = 0;; ++hop) {
        const std::unique_ptr<QNetworkReply> owned(exchange(*session, current));
        QNetworkReply* reply = owned.get();
        // The network thread reads ahead of this one only so far: a busy moment here does not
        // pile the body up in memory (nor read a body far past its bound before it is refused).
        reply->setReadBufferSize(kReadAhead);
        bool writeFailed = false;
        qint64 received = 0;
        const auto kept = [raw = reply] {
            return raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        };
        // A kept body past the bound ends the exchange at once, whatever the host goes on
        // sending: the free-space check only allowed for the bound.
        const auto refuse = [raw = reply] {
            if (raw->property(kTooLarge).toBool())
                return;
            raw->setProperty(kTooLarge, true);
            raw->abort();
        };
        const auto refuseAnnouncedExcess = [raw = reply, maxBytes, kept, refuse] {
            if (!maxBytes || !kept())
                return;
            const QByteArray encoding = raw->rawHeader("Content-Encoding").trimmed();
            if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
                return; // the announced length is not the file's
            bool ok = false;
            const qint64 announced = raw->rawHeader("Content-Length").trimmed().toLongLong(&ok);
            if (ok && announced > *maxBytes)
                refuse();
        };
        // Only a 200 body is kept; a redirect's or an error's is read and dropped.
        const auto drain = [file, raw = reply, maxBytes, kept, refuse, &writeFailed, &received] {
            if (raw->property(kTooLarge).toBool())
                return;
            const QByteArray chunk = raw->readAll();
            received += chunk.size();
            if (!kept())
                return;
            if (maxBytes && received > *maxBytes) {
                refuse();
                return;
            }
            if (!writeFailed && file->write(chunk) != chunk.size())
                writeFailed = true;
        };
        const QMetaObject::Connection heading =
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, refuseAnnouncedExcess);
        const QMetaObject::Connection draining = QObject::connect(reply, &QIODevice::readyRead, reply, drain);
        co_await finishedOrAborted(reply, current.cancel);
        QObject::disconnect(heading);
        QObject::disconnect(draining);
        refuseAnnouncedExcess();
        drain();

        // A transfer that did not complete, or was cut off for its size, throws here; the
        // staged file goes with `staged`.
        const int status = statusOrThrow(*reply);
        const std::optional<HTTPRequest> next = nextHop(current, *reply, status);
        if (!next) {
            throwIfCutShort(*reply, current, status, received);
            HTTPResult result;
            result.status = status;
            result.headers = textHeaders(*reply);
            if (status == 200) {
                if (writeFailed || !file->flush())
                    throw FileSystemError(QStringLiteral("Could not write the downloaded file."));
                file->close();
                // QFile::rename never replaces an existing destination.
                if (QFile::exists(destination) || !file->rename(destination))
                    throw FileSystemError(QStringLiteral("Could not move the download to %1.").arg(destination));
                file->setAutoRemove(false);
            }
            co_return result;
        }
        if (hop == maxRedirects)
            throw URLError(URLError::httpTooManyRedirects, QStringLiteral("TooManyRedirectsError"));
        current = *next;
    }
}

QCoro::Task<HTTPResult> URLSessionTransport::stream(HTTPRequest request, std::function<void(const HTTPResult&)> head,
                                                    std::function<void(const QByteArray&)> body) {
    const std::shared_ptr<QNetworkAccessManager> session = m_session;
    HTTPRequest current = std::move(request);
    for (int hop = 0;; ++hop) {
        // Deleted later: a handler may end the exchange from inside the reply's own signal.
        const std::shared_ptr<QNetworkReply> reply(exchange(*session, current), [](QNetworkReply* r) { r->deleteLater(); });
        reply->setReadBufferSize(kReadAhead); // as a download's
        // Shared with the handler so that it outlives this frame.
        struct Passing {
            bool decided = false;
            bool onward = false; // this hop's reply is the answer, not a redirect to follow
            qint64 received = 0;
        };
        const auto passing = std::make_shared<Passing>();
        const bool mayFollow = current.followRedirects && !current.hasCredentials();
        const auto decide = [passing, raw = reply.get(), mayFollow, head] {
            const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (passing->decided || !status.isValid())
                return;
            passing->decided = true;
            // The same test as nextHop's, which follows the redirect once the hop ends.
            passing->onward = !(mayFollow && isRedirect(status.toInt()) && !raw->rawHeader("Location").isEmpty());
            if (passing->onward)
                head(HTTPResult{{}, status.toInt(), textHeaders(*raw)});
        };
        const auto drain = [passing, raw = reply.get(), decide, body] {
            decide();
            if (!passing->decided)
                return;
            const QByteArray chunk = raw->readAll();
            passing->received += chunk.size();
            if (passing->onward && !chunk.isEmpty())
                body(chunk);
        };
        const QMetaObject::Connection draining = QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), drain);
        co_await finishedOrAborted(reply.get(), current.cancel);
        QObject::disconnect(draining);

        const int status = statusOrThrow(*reply);
        const std::optional<HTTPRequest> next = nextHop(current, *reply, status);
        if (!next) {
            drain();
            throwIfCutShort(*reply, current, status, passing->received);
            if (current.maxBodyBytes > 0 && passing->received > current.maxBodyBytes)
                throw URLError(URLError::dataLengthExceedsMaximum, QStringLiteral("OperationCanceledError"));
            co_return HTTPResult{{}, status, textHeaders(*reply)};
        }
        if (hop == maxRedirects)
            throw URLError(URLError::httpTooManyRedirects, QStringLiteral("TooManyRedirectsError"));
        current = *next;
    }
}
