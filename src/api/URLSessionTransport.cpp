#include "api/URLSessionTransport.h"

#include "api/APIError.h"
#include "api/FileSystemError.h"
#include "api/URLError.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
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
    // Credentials never follow a redirect to wherever it points.
    const bool follow = request.followRedirects && !request.hasCredentials();
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       follow ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    built.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    built.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    built.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    built.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    built.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return built;
}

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

// The status of an HTTP reply, or the error the reply stands for.
int statusOrThrow(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        return status.toInt();
    if (reply.error() != QNetworkReply::NoError)
        // The stack's own text names the URL, which may carry a code: keep only the error's name.
        throw URLError(reply.property(kTimedOut).toBool() ? int(URLError::timedOut) : urlErrorCode(reply.error()),
                       QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error())),
                       int(reply.error()));
    throw APIError::invalidResponse();
}

QCoro::Task<void> finished(QNetworkReply* reply) {
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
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

QCoro::Task<HTTPResult> URLSessionTransport::send(HTTPRequest request) {
    std::unique_ptr<QNetworkReply> reply(start(*m_session, request));
    co_await finished(reply.get());
    HTTPResult result;
    result.status = statusOrThrow(*reply);
    result.data = reply->readAll();
    result.headers = textHeaders(*reply);
    co_return result;
}

QCoro::Task<HTTPResult> URLSessionTransport::download(HTTPRequest request, QString destination) {
    auto temporary = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/brindlecot-download-XXXXXX"));
    if (!temporary->open())
        throw FileSystemError(QStringLiteral("Could not create a temporary download file."));
    std::unique_ptr<QNetworkReply> reply(start(*m_session, request));
    bool writeFailed = false;
    QTemporaryFile* file = temporary.get();
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), [file, raw = reply.get(), &writeFailed] {
        const QByteArray chunk = raw->readAll();
        if (!writeFailed && file->write(chunk) != chunk.size())
            writeFailed = true;
    });
    co_await finished(reply.get());
    const QByteArray rest = reply->readAll();
    if (!writeFailed && file->write(rest) != rest.size())
        writeFailed = true;
    QObject::disconnect(reply.get(), nullptr, nullptr, nullptr);

    HTTPResult result;
    result.status = statusOrThrow(*reply); // the temporary file goes with `temporary`
    result.headers = textHeaders(*reply);
    if (result.status == 200) {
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
