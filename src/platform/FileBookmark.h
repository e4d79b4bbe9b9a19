#pragma once
// A lasting reference to a file the user picked, so it can be opened again after a
// restart. The bytes are a small JSON record of the path and the file's identity;
// a file that was replaced or changed since resolves as stale.
#include <QByteArray>
#include <QString>
#include <optional>

namespace FileBookmark {

struct Resolved {
    QString path;
    bool isStale = false;
};

// Throws PlatformError ("POSIX", errno) when the file can't be examined.
QByteArray make(const QString& path);
// None when the bytes are no bookmark or the file is gone.
std::optional<Resolved> resolve(const QByteArray& bookmark);

} // namespace FileBookmark
