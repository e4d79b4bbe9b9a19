#include "scouting/library/MatchScoutDraftStore.h"

#include "base/FileNames.h"
#include "base/Hashing.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QUuid>
#include <algorithm>

namespace {

constexpr auto userOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto userOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString folderName(const QString& identifier) {
    return fileNameBase64(identifier, FileNameBase64::UrlSafe);
}

void sortNewestFirst(QList<MatchScoutDraft>& drafts) {
    std::stable_sort(drafts.begin(), drafts.end(),
                     [](const MatchScoutDraft& a, const MatchScoutDraft& b) { return a.createdAt > b.createdAt; });
}

} // namespace

const char* MatchScoutDraftStore::Error::what() const noexcept {
    return failure == Failure::locked ? "The scout is no longer a draft." : "The draft belongs to another account.";
}

MatchScoutDraftStore::MatchScoutDraftStore(QString baseDirectory, QString origin, QString accountID, QString deviceID,
                                           Clock now)
    : m_base(std::move(baseDirectory)), m_accountID(std::move(accountID)), m_now(std::move(now)) {
    m_root = m_base + QStringLiteral("/MatchScouts/") + sha256Hex(origin);
    m_device = {std::move(deviceID), QStringLiteral("Mac")};
}

QString MatchScoutDraftStore::installationID(QSettings& settings) {
    const auto key = QStringLiteral("matchScouts.installationID");
    QString id = settings.value(key).toString();
    if (!parseUuidStrict(id)) {
        id = uuidText(QUuid::createUuid());
        settings.setValue(key, id);
    }
    return id;
}

QString MatchScoutDraftStore::accountFolder() const {
    return m_root + u'/' + folderName(m_accountID);
}

QString MatchScoutDraftStore::eventFolder(const QString& teamID, const QString& eventID) const {
    return accountFolder() + u'/' + folderName(teamID) + u'/' + folderName(eventID);
}

QString MatchScoutDraftStore::fileURL(const MatchScoutDraft& draft) const {
    return eventFolder(draft.teamID, draft.eventID) + u'/' + uuidText(draft.id) + QStringLiteral(".json");
}

QList<MatchScoutDraft> MatchScoutDraftStore::listFolder(const QString& folder) const {
    QList<MatchScoutDraft> out;
    const QFileInfo info(folder);
    if (!info.exists())
        return out;
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        throw FileError(folder, QStringLiteral("The folder cannot be listed"));
    QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        std::optional<MatchScoutDraft> known;
        try {
            if (const auto bytes = readWholeFile(path))
                known = cachedDecode(path, *bytes);
        } catch (...) {
        }
        if (!known) {
            const auto file = readJsonFile<MatchScoutDraft>(path, coding::file());
            if (!file.ok()) {
                m_unreadable.append({path, file.message});
                continue;
            }
            known = *file.value;
        }
        const MatchScoutDraft& draft = *known;
        if (uuidText(draft.id) + QStringLiteral(".json") != name) {
            m_unreadable.append({path, QStringLiteral("The file is not named after its draft.")});
            continue;
        }
        if (draft.accountID != m_accountID) {
            m_unreadable.append({path, QStringLiteral("The draft belongs to another account.")});
            continue;
        }
        out.append(draft);
    }
    sortNewestFirst(out);
    return out;
}

QList<MatchScoutDraft> MatchScoutDraftStore::drafts(const QString& teamID, const QString& eventID) const {
    m_unreadable.clear();
    QList<MatchScoutDraft> out;
    for (auto& draft : listFolder(eventFolder(teamID, eventID)))
        if (draft.teamID == teamID && draft.eventID == eventID)
            out.append(std::move(draft));
    return out;
}

QList<MatchScoutDraft> MatchScoutDraftStore::allDrafts() const {
    m_unreadable.clear();
    const QString account = accountFolder();
    if (!QFileInfo(account).isDir())
        return {};
    QStringList folders;
    QSet<QString> seen;
    QDirIterator it(account, {QStringLiteral("*.json")}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString folder = QFileInfo(it.next()).absolutePath();
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(folder);
        }
    }
    folders.sort();
    QList<MatchScoutDraft> out;
    for (const QString& folder : folders)
        out.append(listFolder(folder));
    sortNewestFirst(out);
    return out;
}

std::optional<MatchScoutDraft> MatchScoutDraftStore::cachedDecode(const QString& path, const QByteArray& bytes) const {
    for (const auto& [known, file] : *m_decoded)
        if (known == path && file.bytes == bytes)
            return file.draft;
    return std::nullopt;
}

void MatchScoutDraftStore::rememberDecode(const QString& path, const QByteArray& bytes,
                                          const MatchScoutDraft& draft) const {
    m_decoded->removeIf([&path](const auto& entry) { return entry.first == path; });
    m_decoded->prepend({path, DecodedFile{bytes, draft}});
    while (m_decoded->size() > 8)
        m_decoded->removeLast();
}

std::optional<MatchScoutDraft> MatchScoutDraftStore::storedCopy(const QString& path) const {
    const std::optional<QByteArray> bytes = readWholeFile(path); // throws FileError
    if (!bytes)
        return std::nullopt;
    if (auto known = cachedDecode(path, *bytes))
        return known;
    MatchScoutDraft draft = coding::decode<MatchScoutDraft>(*bytes, coding::file()); // throws DecodeError
    rememberDecode(path, *bytes, draft);
    return draft;
}

void MatchScoutDraftStore::ensureFolder(const QString& folder) const {
    // Every folder made below the base is the user's alone.
    QStringList missing;
    QString current = QDir::cleanPath(folder);
    while (!QFileInfo::exists(current) && current.startsWith(m_base) && current != m_base) {
        missing.prepend(current);
        current = QFileInfo(current).absolutePath();
    }
    if (!QDir().mkpath(folder))
        throw FileError(folder, QStringLiteral("Could not create the folder"));
    for (const QString& made : missing)
        if (made.startsWith(m_base + u'/'))
            QFile::setPermissions(made, userOnlyFolder);
}

void MatchScoutDraftStore::writeFile(const QString& path, const QByteArray& bytes) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    file.setPermissions(userOnlyFile);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (beforeReplace)
        beforeReplace(path);
    if (!file.commit())
        throw FileError(path, file.errorString());
    QFile::setPermissions(path, userOnlyFile);
}

MatchScoutDraft MatchScoutDraftStore::writeChecked(MatchScoutDraft copy) const {
    if (copy.accountID != m_accountID)
        throw Error(Failure::wrongAccount);
    const QByteArray bytes = coding::encode(copy, coding::file());
    const QString path = fileURL(copy);
    ensureFolder(QFileInfo(path).absolutePath());
    writeFile(path, bytes);
    rememberDecode(path, bytes, copy);
    return copy;
}

MatchScoutDraft MatchScoutDraftStore::write(const MatchScoutDraft& draft) const {
    MatchScoutDraft copy = draft;
    if (const auto stored = storedCopy(fileURL(copy)); stored && stored->remoteCreateAttempted.value_or(false))
        copy.remoteCreateAttempted = true;
    copy.updatedAt = m_now();
    return writeChecked(std::move(copy));
}

MatchScoutDraft MatchScoutDraftStore::save(const MatchScoutDraft& draft) const {
    return write(prepareSave(draft));
}

MatchScoutDraft MatchScoutDraftStore::prepareSave(const MatchScoutDraft& draft) const {
    const std::optional<MatchScoutDraft> stored = storedCopy(fileURL(draft));
    if (stored && stored->status != MatchScoutDraft::Status::draft)
        throw Error(Failure::locked);
    MatchScoutDraft copy = draft;
    const qint64 fallback = draft.baseRevision();
    if (stored) {
        copy.documentRevision =
            stored->editID == draft.editID ? stored->documentRevision.value_or(fallback) : fallback;
        copy.sync = stored->sync;
        copy.remoteScoutID = stored->remoteScoutID;
    }
    copy.editID = QUuid::createUuid();
    return copy;
}

MatchScoutDraft MatchScoutDraftStore::create(const QString& teamID, const QString& eventID, const ScoutRecord& record,
                                             const std::optional<QDateTime>& startDate,
                                             const std::optional<QString>& competition) const {
    const QDateTime now = m_now();
    MatchScoutDraft draft;
    draft.id = QUuid::createUuid();
    draft.accountID = m_accountID;
    draft.teamID = teamID;
    draft.eventID = eventID;
    draft.record = record;
    draft.startDate = startDate;
    draft.competition = competition;
    draft.status = MatchScoutDraft::Status::draft;
    draft.editID = QUuid::createUuid();
    draft.documentRevision = 0;
    draft.createdAt = now;
    draft.updatedAt = now;
    return writeChecked(std::move(draft));
}

void MatchScoutDraftStore::remove(const MatchScoutDraft& draft) const {
    if (draft.accountID != m_accountID)
        throw Error(Failure::wrongAccount);
    const QString path = fileURL(draft);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw FileError(path, QStringLiteral("Could not remove the file"));
}

std::optional<bool> MatchScoutDraftStore::rallyCallsAvailable() const {
    const auto file = readJsonFile<bool>(m_root + QStringLiteral("/rally-calls-available.json"), coding::file());
    return file.ok() ? file.value : std::nullopt;
}

void MatchScoutDraftStore::saveRallyCallsAvailable(bool available) const {
    ensureFolder(m_root);
    writeFile(m_root + QStringLiteral("/rally-calls-available.json"), coding::encode(available, coding::file()));
}
