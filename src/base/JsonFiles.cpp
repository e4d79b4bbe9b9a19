#include "base/JsonFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

FileError::FileError(QString p, QString m) : path(std::move(p)), message(std::move(m)) {
    m_what = (message + QStringLiteral(" (") + path + u')').toUtf8();
}

void writeFileAtomically(const QString& path, QByteArrayView data) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw FileError(path, QStringLiteral("Could not create the folder"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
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
