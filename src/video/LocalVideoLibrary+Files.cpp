/*
 * Works on the files of one event folder, where a recording and its JSON notes share a UUID as
 * their name. Each operation first awaits hasFreshGrant, then does its file work without another
 * wait, so on the main thread that part runs in one go. The operations that take a draft also
 * compare it with the grant, because the grant alone chooses the folder.
 */
#include "video/LocalVideoLibrary.h"

#include "base/JsonFiles.h"
#include "base/Uuids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

bool sameEvent(const LocalVideoDraft& draft, const LocalVideoGrant& grant) {
    return draft.accountID == grant.accountID && draft.teamID == grant.teamID &&
           draft.eventID == grant.eventID;
}

// The notes of `id` when they decode and belong to this recording and grant.
std::optional<LocalVideoDraft> matchingNotes(const QString& path, const QUuid& id,
                                             const LocalVideoGrant& grant) {
    // Undecodable notes and notes copied from another recording or event are treated alike: the
    // caller sees none and the file stays untouched.
    auto file = readJsonFile<LocalVideoDraft>(path, coding::file());
    if (!file.ok() || file.value->id != id || !sameEvent(*file.value, grant))
        return std::nullopt;
    return std::move(file.value);
}

// The recording of `id`: "<UUID>.mov", or the same name with the extension in other
// letter case. Listing accepts "MOV"; on a case-sensitive file system the other
// operations must find that same file.
std::optional<QString> recordingPath(const QString& folder, const QUuid& id) {
    const QString name = uuidText(id);
    const QString exact = folder + u'/' + name + QStringLiteral(".mov");
    if (QFileInfo::exists(exact))
        return exact;
    // QDir matches name filters without regard to case by default, so this can also return a name
    // whose UUID is in other letter case. The startsWith test below drops those, and the full
    // comparison drops other extensions such as ".json".
    const QStringList found =
        QDir(folder).entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString& candidate : found) {
        if (candidate.compare(name + QStringLiteral(".mov"), Qt::CaseInsensitive) == 0 &&
            candidate.startsWith(name))
            return folder + u'/' + candidate;
    }
    return std::nullopt;
}

[[noreturn]] void fail(LocalVideoLibrary::Failure::Case c) {
    throw LocalVideoLibrary::Failure(c);
}

} // namespace

QCoro::Task<LocalVideoLibrary::Listing> LocalVideoLibrary::drafts(LocalVideoGrant grant) {
    co_await guarded(hasFreshGrant(grant));
    Listing listing;
    const QString folder = eventFolder(grant);
    // An event without recordings has no folder yet; that is an empty listing, not an error.
    if (!QFileInfo::exists(folder))
        co_return listing;
    QDir dir(folder);
    // An unreadable folder would otherwise look the same as an empty one, and the user would
    // believe the recordings were gone.
    if (!dir.isReadable())
        throw FileError(folder, QStringLiteral("The folder could not be listed."));
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);

    // Recordings first, with their notes or rebuilt ones.
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().toLower() != QLatin1String("mov"))
            continue;
        // Other movies in the folder are skipped: with "clip.mov" the base name "clip" is no UUID.
        const auto id = parseUuidStrict(entry.completeBaseName());
        if (!id)
            continue;
        if (auto notes = matchingNotes(dir.filePath(uuidText(*id) + QStringLiteral(".json")), *id, grant)) {
            listing.drafts.append(*notes);
            continue;
        }
        // The rebuilt draft lives in the listing alone; nothing is written until save is called
        // with it, so the next listing rebuilds and counts it again.
        QDateTime created = entry.lastModified();
        if (!created.isValid())
            created = now_();
        listing.drafts.append(LocalVideoDraft{
            *id, grant.accountID, grant.teamID, grant.eventID, created.toUTC(), {}, {}, std::nullopt});
        ++listing.rebuiltNotesCount;
    }
    // Then notes whose recording is gone.
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().toLower() != QLatin1String("json"))
            continue;
        const auto id = parseUuidStrict(entry.completeBaseName());
        // Notes with a recording beside them belong to the first pass. Without this test they
        // would be listed twice.
        if (!id || recordingPath(folder, *id))
            continue;
        if (auto notes = matchingNotes(entry.filePath(), *id, grant)) {
            listing.drafts.append(*notes);
            ++listing.missingVideoCount;
        }
    }
    // Entries come unsorted from the folder. Being stable, the sort leaves drafts with equal dates
    // in the order they were added, recordings before orphaned notes.
    std::stable_sort(
        listing.drafts.begin(), listing.drafts.end(),
        [](const LocalVideoDraft& a, const LocalVideoDraft& b) { return a.createdAt > b.createdAt; });
    co_return listing;
}

QCoro::Task<void> LocalVideoLibrary::save(LocalVideoDraft draft, LocalVideoGrant grant) {
    co_await guarded(hasFreshGrant(grant));
    if (!sameEvent(draft, grant))
        fail(Failure::Case::missingVideo);
    const QString folder = eventFolder(grant);
    // Notes are written only beside an existing recording, so a draft listed with its video
    // missing can be deleted but not saved.
    if (!recordingPath(folder, draft.id))
        fail(Failure::Case::missingVideo);
    // The notes are a team's private data: the user's alone.
    writeJsonFile(folder + u'/' + uuidText(draft.id) + QStringLiteral(".json"), draft, coding::file());
}

QCoro::Task<QString> LocalVideoLibrary::videoURL(LocalVideoDraft draft, LocalVideoGrant grant) {
    co_await guarded(hasFreshGrant(grant));
    if (!sameEvent(draft, grant))
        fail(Failure::Case::accessDenied);
    const auto path = recordingPath(eventFolder(grant), draft.id);
    // A file of zero bytes counts as missing, since there is nothing to play.
    if (!path || QFileInfo(*path).size() <= 0)
        fail(Failure::Case::missingVideo);
    co_return *path;
}

QCoro::Task<void> LocalVideoLibrary::deleteDraft(LocalVideoDraft draft, LocalVideoGrant grant) {
    co_await guarded(hasFreshGrant(grant));
    if (!sameEvent(draft, grant))
        fail(Failure::Case::accessDenied);
    const QString folder = eventFolder(grant);
    const QString notes = folder + u'/' + uuidText(draft.id) + QStringLiteral(".json");
    // The recording goes first. If removing it fails, the throw leaves the notes in place; if
    // removing the notes fails, the draft is listed with its video missing and can be deleted
    // again, because absent files are skipped here.
    for (const QString& path : {recordingPath(folder, draft.id).value_or(QString()), notes}) {
        if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
            throw FileError(path, QStringLiteral("The file could not be removed."));
    }
}
