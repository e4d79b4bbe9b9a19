/*
 * Turns a path into a small JSON record with the file's device, inode, size and modification time,
 * and later checks that record against the file now at the path. Both directions take the identity
 * from one stat-based helper, so they compare like with like.
 */
#include "platform/FileBookmark.h"

#include "platform/PlatformError.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <sys/stat.h>

namespace {

struct Identity {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
};

// Follows symbolic links, so the identity is the target's. Only regular files have one; on failure
// the reason goes to error, which may be null.
std::optional<Identity> identity(const QString& path, int* error) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (error)
            *error = EISDIR;
        return std::nullopt;
    }
    // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
    return Identity{qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
                    qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

namespace FileBookmark {

QByteArray make(const QString& path) {
    int error = 0;
    const auto id = identity(path, &error);
    if (!id)
        throw PlatformError(QStringLiteral("POSIX"), error, QStringLiteral("The file can't be examined."));
    // The numbers are stored as text, because a JSON number read as a double is exact only up to
    // 2^53, which a present-day time in nanoseconds exceeds.
    QJsonObject object{{QStringLiteral("path"), path},
                       {QStringLiteral("dev"), QString::number(id->device)},
                       {QStringLiteral("ino"), QString::number(id->inode)},
                       {QStringLiteral("size"), QString::number(id->size)},
                       {QStringLiteral("mtime"), QString::number(id->mtimeNs)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Resolved> resolve(const QByteArray& bookmark) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bookmark, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString path = object.value(QStringLiteral("path")).toString();
    if (path.isEmpty() || !path.startsWith(u'/'))
        return std::nullopt;
    const auto id = identity(path, nullptr);
    if (!id)
        return std::nullopt;
    const auto number = [&](const char* key) { return object.value(QLatin1String(key)).toString(); };
    // Compared as text; a missing field reads as an empty string, matches no number and so makes
    // the bookmark stale.
    const bool stale = number("dev") != QString::number(id->device) || number("ino") != QString::number(id->inode) ||
                       number("size") != QString::number(id->size) || number("mtime") != QString::number(id->mtimeNs);
    return Resolved{path, stale};
}

} // namespace FileBookmark
