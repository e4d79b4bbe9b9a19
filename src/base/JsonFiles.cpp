#include "base/JsonFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

FileError::FileError(QString p, QString m) : path(std::move(p)), message(std::move(m)) {
    m_what = (message + QStringLiteral(" (") + path + u')').toUtf8();
}

namespace {

constexpr auto userOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto userOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

void makeFolders(const QString& folder, FileAccess access) {
    QStringList missing;
    for (QString current = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(current);) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            break;
        current = parent;
    }
    if (!QDir().mkpath(folder))
        throw FileError(folder, QStringLiteral("Could not create the folder"));
    if (access == FileAccess::userOnly)
        for (const QString& made : missing)
            QFile::setPermissions(made, userOnlyFolder);
}

void makePrivateFolder(const QString& folder) {
    makeFolders(folder, FileAccess::userOnly);
    struct stat info {};
    const QByteArray native = QFile::encodeName(folder);
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw FileError(folder, QStringLiteral("The folder is not this user's own"));
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw FileError(folder, QStringLiteral("The folder's access could not be restricted"));
}

void writeFileAtomically(const QString& path, QByteArrayView data, FileAccess access) {
    makeFolders(QFileInfo(path).absolutePath(), access);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    // The temporary file is the one renamed into place: restricted before a byte is written.
    if (access == FileAccess::userOnly)
        file.setPermissions(userOnlyFile);
    if (file.write(data.data(), data.size()) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}

std::optional<QByteArray> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.errorString());
    return bytes;
}
