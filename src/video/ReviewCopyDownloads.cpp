#include "video/ReviewCopyDownloads.h"

#include "api/APIError.h"
#include "api/URLError.h"
#include "api/URLSessionTransport.h"
#include "base/Hashing.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"
#include "video/PlayerMatchReadURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStorageInfo>
#include <QUuid>
#include <algorithm>

namespace {

bool withinSizeBounds(qint64 size) {
    return size >= 1 && size <= ReviewCopyDownloads::maxSizeBytes;
}

QString sidecarName(const QString& videoID) {
    return ReviewCopyDownloads::sha256Hex(videoID) + QStringLiteral(".json");
}

// The extension as the file manager sees it: the text after the last dot; a name's
// leading dot (".json") does not start one.
QString pathExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

// The size of a regular file, or none when it is missing or unreadable.
std::optional<qint64> regularFileSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    return info.size();
}

// A downloaded copy is readable by this user only.
void restrictToOwner(const QString& path) {
    QFile::setPermissions(path, userOnlyFileAccess);
}

// The first non-empty piece of a Content-Type value split at ";", untrimmed.
QString mediaType(const QString& contentType) {
    const QStringList parts = contentType.split(u';', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.front();
}

bool belongsTo(const ReviewCopyDownloads::Saved& saved, const LocalVideoGrant& grant) {
    return saved.accountID == grant.accountID && saved.teamID == grant.teamID &&
           saved.video.eventId == grant.eventID;
}

[[noreturn]] void downloadDidNotFinish(int status) {
    throw APIError::server(status, QString::fromUtf8(ReviewCopyDownloads::downloadFailedText));
}

} // namespace

ReviewCopyDownloads::ReviewCopyDownloads(QString root, std::shared_ptr<MobileAPI> api,
                                         std::shared_ptr<LocalVideoLibrary> access)
    : m_root(std::move(root)), m_api(std::move(api)), m_access(std::move(access)) {}

QString ReviewCopyDownloads::rootFor(const QString& applicationSupport, const QString& apiOrigin) {
    return QDir(applicationSupport).filePath(QStringLiteral("ReviewCopies/") + sha256Hex(apiOrigin));
}

QString ReviewCopyDownloads::sha256Hex(const QString& text) {
    return ::sha256Hex(text);
}

QString ReviewCopyDownloads::eventFolder(const LocalVideoGrant& grant) const {
    return m_root + u'/' + sha256Hex(grant.accountID) + u'/' + sha256Hex(grant.teamID) + u'/' +
           sha256Hex(grant.eventID);
}

void ReviewCopyDownloads::removeAccount(const QString& accountID) const {
    QDir(m_root + u'/' + sha256Hex(accountID)).removeRecursively();
}

std::optional<qint64> ReviewCopyDownloads::volumeBytesAvailable(const QString& folder) {
    const QStorageInfo volume(folder);
    if (!volume.isValid() || !volume.isReady())
        throw FileError(folder, QStringLiteral("The free space of the volume could not be read."));
    const qint64 available = volume.bytesAvailable();
    if (available < 0)
        return std::nullopt;
    return available;
}

QCoro::Task<std::optional<QString>> ReviewCopyDownloads::savedCopy(QString videoID, LocalVideoGrant grant) {
    co_await m_access->hasFreshGrant(grant);
    co_return intactCopy(videoID, grant);
}

std::optional<QString> ReviewCopyDownloads::intactCopy(const QString& videoID, const LocalVideoGrant& grant) const {
    const QString folder = eventFolder(grant);
    const QString sidecar = folder + u'/' + sidecarName(videoID);
    if (!QFileInfo::exists(sidecar))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readWholeFile(sidecar);
    if (!bytes) // removed since the look
        return std::nullopt;
    const Saved saved = coding::decode<Saved>(*bytes, coding::file());

    if (saved.video.id != videoID || saved.accountID != grant.accountID || saved.teamID != grant.teamID ||
        saved.video.eventId != grant.eventID)
        throw APIError::invalidResponse();

    // The name must be exactly an upper-case UUID and ".mp4": nothing else in (or
    // outside) the folder is ever handed out.
    const std::optional<QUuid> uuid =
        saved.file.size() > 4 ? parseUuidStrict(QStringView(saved.file).chopped(4)) : std::nullopt;
    if (!uuid || uuidText(*uuid) + QStringLiteral(".mp4") != saved.file)
        throw APIError::invalidResponse();

    const QString path = folder + u'/' + saved.file;
    const std::optional<qint64> size = regularFileSize(path);
    if (!size)
        return std::nullopt;
    const qint64 expected = saved.sizeBytes.value_or(saved.video.sizeBytes);
    if (*size != expected)
        return std::nullopt;
    return path;
}

void ReviewCopyDownloads::removeLeftovers(const LocalVideoGrant& grant) const {
    const QString folder = eventFolder(grant);
    if (const auto busy = m_downloading.find(folder); busy != m_downloading.end() && busy->second > 0)
        return;
    // Only names this class gives a copy: an upper-case UUID and ".mp4".
    const auto isCopyName = [](const QString& name) {
        const std::optional<QUuid> uuid =
            name.size() > 4 ? parseUuidStrict(QStringView(name).chopped(4)) : std::nullopt;
        return uuid && uuidText(*uuid) + QStringLiteral(".mp4") == name;
    };
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QSet<QString> named;
    for (const QString& name : names) {
        if (pathExtension(name) != u"json")
            continue;
        // A sidecar that does not read as one of this folder's leaves every copy where it is:
        // which one it meant is not known.
        try {
            const std::optional<QByteArray> bytes = readWholeFile(dir.filePath(name));
            if (!bytes)
                continue;
            const Saved saved = coding::decode<Saved>(*bytes, coding::file());
            if (!belongsTo(saved, grant) || !isCopyName(saved.file))
                return;
            named.insert(saved.file);
        } catch (...) {
            return;
        }
    }
    const QString staged = QStringLiteral(".") + QString::fromLatin1(URLSessionTransport::stagingPrefix);
    for (const QString& name : names)
        if (name.startsWith(staged) || (isCopyName(name) && !named.contains(name)))
            QFile::remove(dir.filePath(name));
}

QCoro::Task<QList<MatchVideo>> ReviewCopyDownloads::savedVideos(LocalVideoGrant grant) {
    co_await m_access->hasFreshGrant(grant);

    const QString folder = eventFolder(grant);
    removeLeftovers(grant);
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);

    QList<MatchVideo> videos;
    for (const QString& name : names) {
        if (pathExtension(name) != u"json")
            continue;
        Saved saved;
        try {
            const std::optional<QByteArray> bytes = readWholeFile(folder + u'/' + name);
            if (!bytes)
                continue;
            saved = coding::decode<Saved>(*bytes, coding::file());
        } catch (...) {
            continue;
        }
        if (!belongsTo(saved, grant))
            continue;
        // The grant was checked once for the whole listing.
        bool intact = false;
        try {
            intact = intactCopy(saved.video.id, grant).has_value();
        } catch (...) {
            // One bad entry never fails the listing.
        }
        if (intact)
            videos.append(saved.video);
    }
    std::stable_sort(videos.begin(), videos.end(),
                     [](const MatchVideo& a, const MatchVideo& b) { return a.createdAt < b.createdAt; });
    co_return videos;
}

QCoro::Task<QString> ReviewCopyDownloads::download(MatchVideo video, LocalVideoGrant grant,
                                                   CancellationToken cancel) {
    co_await m_access->hasFreshGrant(grant);
    cancel.throwIfCancelled();

    if (video.eventId != grant.eventID || video.status != MatchVideo::Status::ready ||
        !withinSizeBounds(video.sizeBytes))
        throw APIError::invalidResponse();

    const QString folder = eventFolder(grant);
    makeFolders(folder);
    // Backups: Linux has no per-folder exclusion flag, so there is nothing to set.
    removeLeftovers(grant);
    ++m_downloading[folder];
    const auto finished = qScopeGuard([this, folder] {
        if (const auto busy = m_downloading.find(folder); busy != m_downloading.end() && --busy->second <= 0)
            m_downloading.erase(busy);
    });

    const QString videoID = video.id;
    // The grant was checked at the start.
    const std::optional<QString> previous = intactCopy(videoID, grant);

    const QString fileName = uuidText(QUuid::createUuid()) + QStringLiteral(".mp4");
    const QString destination = folder + u'/' + fileName;
    try {
        const QString path =
            QStringLiteral("match-videos/") + MobileAPI::pathSegment(videoID) + QStringLiteral("/read-url");
        PlayerMatch::ReadURL link;
        bool denied = false;
        try {
            link = co_await m_api->get<PlayerMatch::ReadURL>(path);
        } catch (const APIError& error) {
            if (error.kind() != APIError::Kind::accessDenied)
                throw;
            denied = true;
        }
        if (denied) {
            // The server no longer lets this account coach the event: drop its grants.
            co_await m_access->revokeGrant(grant.eventID);
            throw APIError::accessDenied();
        }
        cancel.throwIfCancelled();

        const qint64 expected = link.sizeBytes.value_or(video.sizeBytes);
        if (!withinSizeBounds(expected))
            throw APIError::invalidResponse();

        const std::optional<qint64> available = freeSpace(folder);
        if (available && *available < expected + expected / 10)
            throw LocalVideoLibrary::Failure(LocalVideoLibrary::Failure::Case::lowStorage);

        // A server-given link is fetched only over https (plain http to this machine only
        // against a development backend on this machine), and carries neither the bearer
        // token nor the API's headers.
        if (!URLSessionTransport::isServerGivenURLAllowed(link.readUrl, m_api->baseURL()))
            throw APIError::invalidResponse();
        HTTPRequest request;
        request.url = link.readUrl;
        request.method = QStringLiteral("GET");
        request.timeout = std::chrono::seconds(60);
        request.followRedirects = true;
        // Reading stops as soon as the body passes the expected size: a host that sends more
        // would otherwise fill the disk before the size check below.
        HTTPResult result;
        bool oversized = false;
        try {
            result = co_await m_api->downloadRaw(request, destination, expected);
        } catch (const URLError& error) {
            if (error.code() != URLError::dataLengthExceedsMaximum)
                throw;
            oversized = true;
        }
        if (oversized)
            downloadDidNotFinish(502);

        cancel.throwIfCancelled();
        // A download that outlived its grant is not kept.
        co_await m_access->hasFreshGrant(grant);
        cancel.throwIfCancelled();

        if (result.status != 200)
            downloadDidNotFinish(result.status);
        const std::optional<QString> contentType = result.header(QStringLiteral("Content-Type"));
        if (!contentType || mediaType(*contentType) != u"video/mp4")
            downloadDidNotFinish(502);
        const std::optional<qint64> size = regularFileSize(destination);
        if (!size || *size != expected)
            downloadDidNotFinish(502);
        restrictToOwner(destination);

        const Saved saved{grant.accountID, grant.teamID, video, fileName, expected};
        const QString sidecar = folder + u'/' + sidecarName(videoID);
        writeJsonFile(sidecar, saved, coding::file());
    } catch (...) {
        QFile::remove(destination);
        throw;
    }

    if (previous)
        QFile::remove(*previous);
    co_return destination;
}
