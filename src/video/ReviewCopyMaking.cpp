/*
 * Names the temporary files of a copy and finds them again by the prefix both methods share.
 */
#include "video/ReviewCopyMaking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

QString partialPrefix(const QString& fileName) {
    return fileName + QStringLiteral(".partial-");
}

} // namespace

QString ReviewCopyMaking::partialPath(const QString& destination) {
    return partialPrefix(destination) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Compares bare file names literally, so characters such as * or [ in the name are no wildcards.
// The destination itself lacks the ".partial-" ending and stays.
void ReviewCopyMaking::removePartials(const QString& destination) {
    const QFileInfo target(destination);
    const QDir folder = target.absoluteDir();
    const QString prefix = partialPrefix(target.fileName());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.fileName().startsWith(prefix))
            QFile::remove(entry.filePath());
}
