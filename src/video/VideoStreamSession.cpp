/*
 * Chooses between a local caching proxy and the plain address for each video URL. playbackURL()
 * lets a URL through to the cache only if its host, its suffix and the expiry read by
 * tokenExpiry() all fit, and creates m_cache when there is none. If the cache fails, it is ended
 * and the original URL returned; a cancellation is passed on instead and leaves the cache in
 * place. After close() the next fitting URL makes a new cache in a new folder.
 */
#include "video/VideoStreamSession.h"

#include "api/URLSessionTransport.h"
#include "base/JsonFiles.h"
#include "base/async/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QUuid>
#include <unistd.h>

namespace {

// A token payload longer than this is no link of ours.
constexpr qsizetype kMaxTokenPayload = 8192;

// deleteLater() puts the deletion off until control is back in the event loop, so the object is
// not destroyed under a call still on the stack.
void endCache(HLSPlaybackCache* cache) {
    if (!cache)
        return;
    cache->close();
    cache->deleteLater();
}

} // namespace

QString VideoStreamSession::configuredStreamHost() {
    // A variable set to an empty string counts as unset and gives the build's value.
    const QString value = qEnvironmentVariable("BrindleVideoStreamHost");
    return value.isEmpty() ? QStringLiteral(BC_VIDEO_STREAM_HOST) : value;
}

QString VideoStreamSession::configuredVideoHostDomain() {
    const QString value = qEnvironmentVariable("BrindleVideoHostDomain");
    return value.isEmpty() ? QStringLiteral(BC_VIDEO_HOST_DOMAIN) : value;
}

VideoStreamSession::VideoStreamSession(QString streamHost, QString videoHostDomain)
    : m_streamHost(std::move(streamHost)), m_videoHostDomain(std::move(videoHostDomain)) {}

VideoStreamSession::~VideoStreamSession() {
    close();
}

QString VideoStreamSession::sessionsFolder() {
    // Per user: the temporary folder is shared.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("BrindleVideoSessions-") + QString::number(::getuid()));
    // The static initializer runs on the first call only. Emptying the folder again later would
    // delete the folders of caches in use by this process.
    static const bool prepared = [folder] {
        const QFileInfo info(folder);
        // The link test has to come first: isDir() and ownerId() follow a link and would describe
        // its target.
        if (info.isSymLink())
            QFile::remove(folder); // the link only, never what it points to
        else if (info.isDir() && info.ownerId() == ::getuid())
            QDir(folder).removeRecursively();
        try {
            makePrivateFolder(folder);
        } catch (const FileError&) {
            // The cache reports its own failure; the stream then plays directly.
        }
        return true;
    }();
    Q_UNUSED(prepared);
    return folder;
}

QCoro::Task<QUrl> VideoStreamSession::playbackURL(QUrl url) {
    if (url.host().isEmpty() || m_streamHost.isEmpty() || url.host() != m_streamHost)
        co_return url;
    // path() leaves out the query, so "/a/master.m3u8?token=x" still has the suffix "m3u8".
    if (QFileInfo(url.path()).suffix() != QLatin1String("m3u8"))
        co_return url;
    const auto expiry = tokenExpiry(url);
    if (!expiry)
        co_return url;
    if (!m_cache) {
        const QString folder =
            QDir(sessionsFolder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        std::shared_ptr<HTTPTransport> transport =
            makeTransport ? makeTransport()
                          : std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
        // The cache gets a copy of the clock and no pointer to the session, so replacing `now`
        // later affects only caches made after that.
        const auto clock = now;
        m_cache = new HLSPlaybackCache(folder, transport, [clock] { return clock(); }, m_videoHostDomain);
    }
    // close() may run during the wait below, and another call may then make a new cache. This
    // pointer turns null if its cache is deleted, and comparing it with m_cache keeps a newer
    // cache from being dropped by an older failure.
    QPointer<HLSPlaybackCache> cache = m_cache;
    std::exception_ptr error;
    QUrl local;
    try {
        local = co_await cache->playbackURL(url, *expiry);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        co_return local;
    if (isCancellation(error))
        throw CancelledError();
    // A refusing cache is dropped; the player streams straight from the host.
    if (m_cache == cache)
        m_cache.clear();
    endCache(cache);
    co_return url;
}

void VideoStreamSession::close() {
    HLSPlaybackCache* cache = m_cache;
    m_cache.clear();
    endCache(cache);
}

std::optional<QDateTime> VideoStreamSession::tokenExpiry(const QUrl& url) {
    if (!url.isValid() || !url.hasQuery())
        return std::nullopt;
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("token")))
        return std::nullopt;
    const QString token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (token.isEmpty())
        return std::nullopt;
    // Empty parts are skipped before counting, so "header.payload." has two parts and gives no
    // expiry.
    const QStringList parts = token.split(u'.', Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[1].size() > kMaxTokenPayload)
        return std::nullopt;
    QString payload = parts[1];
    // JWTs use the URL-safe base64 alphabet without padding. Both are converted back for the
    // decoder: 42 characters get two "=", 43 get one, 44 none.
    payload.replace(u'-', u'+').replace(u'_', u'/');
    payload.append(QString((4 - payload.size() % 4) % 4, u'='));
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue exp = document.object().value(QStringLiteral("exp"));
    if (!exp.isDouble())
        return std::nullopt;
    const double seconds = exp.toDouble();
    // The bound keeps the conversion below in range: 1e13 seconds are 1e16 milliseconds, well
    // within qint64. A fraction survives to the millisecond, so 1700000000.5 becomes
    // 1700000000500.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e13)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}
