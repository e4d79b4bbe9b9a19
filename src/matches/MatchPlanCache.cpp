/*
 * Keeps match plans on disk as one JSON file per account and event, with no index in memory.
 * Storing and reading derive the path through the same function and use the same file coding, so
 * the two must change together. Storing also deletes, so a plan that is no longer shared loses its
 * copy on the next store.
 */
#include "matches/MatchPlanCache.h"

#include "base/FileNames.h"
#include "base/Hashing.h"
#include "base/JsonFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString MatchPlanCache::directory(const QString& base, const QString& origin) {
    return QDir(base).filePath(QStringLiteral("MatchPlans/") + sha256Hex(origin));
}

// Both identifiers are encoded because a slash inside one would otherwise add a folder level.
QString MatchPlanCache::fileURL(const QString& eventID, const QString& accountID) const {
    return root + u'/' + fileNameBase64(accountID, FileNameBase64::UrlSafe) + u'/' +
           fileNameBase64(eventID, FileNameBase64::UrlSafe) + QStringLiteral(".json");
}

void MatchPlanCache::prepareDirectory(const QString& folder) {
    // No backup-exclusion flag exists here; the folder is only created, the user's alone.
    makeFolders(folder);
}

void MatchPlanCache::store(const std::optional<MatchPlan>& plan, const QString& eventID,
                           const QString& accountID, const QDateTime& fetchedAt) const {
    const QString path = fileURL(eventID, accountID);
    if (!plan || !plan->sharedAt) {
        QFile::remove(path);
        return;
    }
    // Encoding finishes before the disk is touched, which is why its failure can leave the earlier
    // copy alone.
    QByteArray data;
    try {
        data = coding::encode(Entry{*plan, fetchedAt}, coding::file());
    } catch (const coding::EncodeError&) {
        return; // the existing copy stays as it is
    }
    // Creating the folder shares this try, so its FileError also ends in the removal below.
    try {
        prepareDirectory(QFileInfo(path).path());
        writeFileAtomically(path, data); // a team's private plan
    } catch (const FileError&) {
        QFile::remove(path);
    }
}

std::optional<MatchPlanCache::Entry> MatchPlanCache::entry(const QString& eventID,
                                                           const QString& accountID) const {
    auto file = readJsonFile<Entry>(fileURL(eventID, accountID), coding::file());
    if (!file.ok())
        return std::nullopt;
    return std::move(file.value);
}

void MatchPlanCache::removeAll() const {
    QDir(root).removeRecursively();
}
