/*
 * Creates, replaces, reads and tidies whole files and their folders, with access for the user
 * alone. An atomic write enters its target in a table shared by the process for as long as it
 * runs. The leftover removers gather names by pattern, then delete under that table's mutex and
 * pass over targets still entered, so they can run beside writes in other threads. Failures mostly
 * leave as FileError; openUserOnlyFile() returns false instead.
 */
#include "base/JsonFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <cerrno>

FileError::FileError(QString p, QString m) : path(std::move(p)), message(std::move(m)) {
    // Built once and kept, because what() hands out a pointer into it.
    m_what = (message + QStringLiteral(" (") + path + u')').toUtf8();
}

namespace {

// The files an atomic write of this run is making now, each with how many writes make it.
struct JsonFilesWritesInFlight {
    QMutex mutex;
    QHash<QString, int> targets;
};

JsonFilesWritesInFlight& writesInFlight() {
    static JsonFilesWritesInFlight shared;
    return shared;
}

class JsonFilesWriting {
public:
    // The key is absolute and cleaned, as removeLeftoversIn() builds its own, so "x/../a.json" and
    // "a.json" meet in one entry.
    explicit JsonFilesWriting(const QString& path) : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) {
        QMutexLocker lock(&writesInFlight().mutex);
        ++writesInFlight().targets[m_path];
    }
    ~JsonFilesWriting() {
        QMutexLocker lock(&writesInFlight().mutex);
        auto& targets = writesInFlight().targets;
        // Counted, since two threads may write one target: the first to finish takes 2 down to 1
        // and the entry stays for the other.
        if (const auto found = targets.find(m_path); found != targets.end() && --*found <= 0)
            targets.erase(found);
    }
    JsonFilesWriting(const JsonFilesWriting&) = delete;
    JsonFilesWriting& operator=(const JsonFilesWriting&) = delete;

private:
    QString m_path;
};

// "<target>.XXXXXX": the name a save file takes beside its target.
bool isWriteLeftoverName(const QString& name, qsizetype targetLength) {
    // Seven is the dot and six characters: for "a.json" (6) a leftover such as "a.json.Ab12Cd" has
    // 13.
    if (name.size() != targetLength + 7 || name.at(targetLength) != u'.')
        return false;
    for (qsizetype i = targetLength + 1; i < name.size(); ++i)
        if (const QChar c = name.at(i); !(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

// Removes the leftovers named in `folder`; the lock keeps a write of the same target from
// starting meanwhile.
void removeLeftoversIn(const QDir& folder, const QStringList& names) {
    QMutexLocker lock(&writesInFlight().mutex);
    for (const QString& name : names) {
        const QString target = QDir::cleanPath(folder.absoluteFilePath(name.left(name.size() - 7)));
        // The names were listed before the lock was taken; a write begun since then shows up here.
        if (writesInFlight().targets.contains(target))
            continue;
        const QString path = folder.absoluteFilePath(name);
        // isFile() follows links, so a link to a file has to be excluded separately.
        if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            QFile::remove(path);
    }
}

} // namespace

void makeFolders(const QString& folder) {
    QStringList missing;
    // Climbs to the nearest existing folder, putting parents first: with only /a there, /a/b/c
    // gives /a/b, then /a/b/c.
    for (QString current = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(current);) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        // The root is its own parent; without this the climb would not end.
        if (parent == current)
            break;
        current = parent;
    }
    // Each made 0700 from the start, never open for a moment.
    for (const QString& made : missing) {
        const QByteArray native = QFile::encodeName(made);
        // Another thread or process may have made the folder since the climb; that counts as
        // success.
        if (::mkdir(native.constData(), 0700) != 0 && !(errno == EEXIST && QFileInfo(made).isDir()))
            throw FileError(folder, QStringLiteral("Could not create the folder"));
        QFile::setPermissions(made, userOnlyFolderAccess); // whatever the umask took away
    }
    // A path that exists as a plain file leaves nothing missing above and is caught here.
    if (!QFileInfo(folder).isDir())
        throw FileError(folder, QStringLiteral("Could not create the folder"));
}

void makePrivateFolder(const QString& folder) {
    makeFolders(folder);
    struct stat info {};
    const QByteArray native = QFile::encodeName(folder);
    // makeFolders() accepts a folder that was already there, whoever owns it, so the owner is
    // checked afterwards. lstat() looks at a link itself, not at its target.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw FileError(folder, QStringLiteral("The folder is not this user's own"));
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw FileError(folder, QStringLiteral("The folder's access could not be restricted"));
}

void writeFileAtomically(const QString& path, QByteArrayView data, const std::function<void()>& beforeReplace) {
    makeFolders(QFileInfo(path).absolutePath());
    // Declared before `file`, so it is destroyed after it: the target stays entered until the
    // temporary file has been renamed or removed.
    const JsonFilesWriting writing(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    // The temporary file is the one renamed into place: restricted before a byte is written.
    file.setPermissions(userOnlyFileAccess);
    // The flush brings out a write error, such as a full disk, before `beforeReplace` runs.
    if (file.write(data.data(), data.size()) != data.size() || !file.flush()) {
        // Read before cancelling, so that the reason is that of the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    // If this throws, the uncommitted QSaveFile discards its temporary file and the old file
    // stays.
    if (beforeReplace)
        beforeReplace();
    if (!file.commit())
        throw FileError(path, file.errorString());
}

void replaceWithWrittenFile(const QString& written, const QString& path) {
    const QByteArray from = QFile::encodeName(written);
    const QByteArray to = QFile::encodeName(path);
    const int file = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        throw FileError(written, QStringLiteral("The written file could not be opened"));
    // The result is held so that the descriptor is closed on failure too.
    const bool flushed = ::fsync(file) == 0;
    ::close(file);
    if (!flushed)
        throw FileError(written, QStringLiteral("The written file could not be flushed to the disk"));
    if (::rename(from.constData(), to.constData()) != 0)
        throw FileError(path, QStringLiteral("The written file could not take its place"));
    // The rename itself survives a power cut only once the folder is synced.
    const QByteArray parent = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folder = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0)
        ::close(folder);
    if (!synced)
        throw FileError(path, QStringLiteral("The folder could not be flushed to the disk"));
}

bool openUserOnlyFile(QFile& file, QIODevice::OpenMode mode) {
    if (!file.open(mode, userOnlyFileAccess))
        return false;
    // A file that was there keeps its access on opening: narrowed here.
    if (file.permissions() != userOnlyFileAccess && !file.setPermissions(userOnlyFileAccess)) {
        // Closed again, so the caller is not left holding an open file with wider access.
        file.close();
        return false;
    }
    return true;
}

void removeWriteLeftovers(const QString& folder, const QString& suffix) {
    const QDir dir(folder);
    QStringList names;
    // For ".json", "a.json.Ab12Cd" passes: 13 is more than 12 and its first 6 characters end in
    // the suffix. The length test comes first because first() needs a length within the name.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() > suffix.size() + 7 && QStringView(name).first(name.size() - 7).endsWith(suffix) &&
            isWriteLeftoverName(name, name.size() - 7))
            names.append(name);
    if (!names.isEmpty())
        removeLeftoversIn(dir, names);
}

void removeWriteLeftoversOf(const QString& path) {
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString target = info.fileName();
    QStringList names;
    // Beside "a.json", "a.json.bak" shares the start but has 10 characters, not 13, and is kept.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(target) && isWriteLeftoverName(name, target.size()))
            names.append(name);
    if (!names.isEmpty())
        removeLeftoversIn(dir, names);
}

QString setDamagedFileAside(const QString& path, const QDateTime& now) {
    const QFileInfo info(path);
    // completeBaseName() runs to the last dot, so "a.b.json" becomes "a.b.damaged-<time>.json".
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged-") +
                                             now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // Tries the plain name, then "-2" to "-99".
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = stem + (attempt > 1 ? u'-' + QString::number(attempt) : QString()) + suffix;
        if (QFileInfo::exists(aside))
            continue;
        // QFile::rename() does not overwrite, so a name taken since the check fails here and ends
        // in the exception.
        if (!QFile::rename(path, aside))
            break;
        QFile::setPermissions(aside, userOnlyFileAccess);
        return aside;
    }
    throw FileError(path, QStringLiteral("The damaged file could not be set aside"));
}

bool isSetAsideName(const QString& fileName) {
    return fileName.contains(QLatin1String(".damaged-"));
}

std::optional<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even after an error; unchecked, part of a file would pass for
    // the whole.
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.errorString());
    return bytes;
}
