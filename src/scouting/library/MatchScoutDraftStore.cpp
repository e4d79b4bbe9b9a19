#include "scouting/library/MatchScoutDraftStore.h"

#include "base/FileNames.h"
#include "base/Hashing.h"
#include "base/JsonFiles.h"
#include "base/Uuids.h"
#include "scouting/library/DraftChange.h"
#include "scouting/library/DraftJournal.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <map>

namespace {

// A copy of a journal whose last changes could not be read, beside it under a name that
// says so (the journal itself is cut back to what was read and goes on).
std::optional<QString> keepDraftJournalAside(const QString& journal, const QByteArray& bytes, const QDateTime& now) {
    const QFileInfo info(journal);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged-") +
                                             now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = stem + (attempt > 1 ? u'-' + QString::number(attempt) : QString()) + u'.' + info.suffix();
        if (QFileInfo::exists(aside))
            continue;
        QFile file(aside);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return std::nullopt;
        file.setPermissions(userOnlyFileAccess);
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.remove();
            return std::nullopt;
        }
        return aside;
    }
    return std::nullopt;
}

bool isSetAsideJournalName(const QString& fileName) {
    return isSetAsideName(fileName) && fileName.endsWith(QLatin1String(".journal"));
}

QString folderName(const QString& identifier) {
    return fileNameBase64(identifier, FileNameBase64::UrlSafe);
}

void sortNewestFirst(QList<MatchScoutDraft>& drafts) {
    std::stable_sort(drafts.begin(), drafts.end(),
                     [](const MatchScoutDraft& a, const MatchScoutDraft& b) { return a.createdAt > b.createdAt; });
}

// The compact JSON text of a list whose elements were mostly encoded before.
template <class T> struct DraftStoreListTexts {
    QList<T> values;
    QList<QByteArray> texts;
    QByteArray joined;

    QByteArray text(const QList<T>& next) {
        if (!joined.isNull() && next == values)
            return joined;
        // An element is looked for at its own index, then counted from the end
        // (one rally inserted or removed earlier shifts the rest).
        const qsizetype shift = next.size() - values.size();
        QList<QByteArray> nextTexts;
        nextTexts.reserve(next.size());
        qsizetype total = 2;
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (i < values.size() && values[i] == next[i])
                nextTexts.append(texts[i]);
            else if (const qsizetype j = i - shift; j >= 0 && j < values.size() && values[j] == next[i])
                nextTexts.append(texts[j]);
            else
                nextTexts.append(coding::encode(next[i], coding::file()));
            total += nextTexts.last().size() + 1;
        }
        QByteArray out;
        out.reserve(total);
        out.append('[');
        for (qsizetype i = 0; i < nextTexts.size(); ++i) {
            if (i > 0)
                out.append(',');
            out.append(nextTexts[i]);
        }
        out.append(']');
        values = next;
        texts = std::move(nextTexts);
        joined = out;
        return out;
    }
};

} // namespace

struct MatchScoutDraftStore::EncodedLists {
    DraftStoreListTexts<ScoutingAction> actions;
    DraftStoreListTexts<MatchScoutDocument::Touch> touches;
};

struct MatchScoutDraftStore::Journaled {
    struct Entry {
        MatchScoutDraft draft; // the newest, as written or read
        std::optional<DraftJournal::Stamp> stamp; // the draft file as this store last left or saw it
        quint64 folding = 0;   // the fold asked for and not yet done
        quint64 lastFold = 0;
        int changes = 0;       // in the journal since the last fold
        bool needsFold = false; // a step failed and the journal stopped: it cannot go on
        quint64 lastWrite = 0;  // the step of the last write()
        // The last write whose change did not reach the disk (0: all of `draft` is on disk).
        // `draft` holds it until a later line or a whole file lands.
        quint64 unsaved = 0;
    };
    std::unique_ptr<DraftJournal> journal = std::make_unique<DraftJournal>();
    std::map<QString, Entry> entries;
    QList<MatchScoutDraft> replayed;
    quint64 lastStep = 0;

    void fold(const QString& path, Entry& entry) {
        entry.lastFold = entry.folding = lastStep = journal->fold(path, entry.draft);
        entry.changes = 0;
        entry.needsFold = false;
    }
    void foldAll() {
        for (auto& [path, entry] : entries)
            if (entry.changes > 0 || entry.needsFold || entry.unsaved)
                fold(path, entry);
    }
    // Writes what the disk refused of this draft again: one line from what the journal on
    // disk leads to, or the whole file once the journal stopped. True once it is on disk.
    bool retry(const QString& path, Entry& entry) {
        if (entry.needsFold) {
            fold(path, entry);
            entry.lastWrite = lastStep;
            journal->waitFor(lastStep);
        } else {
            entry.lastWrite = lastStep = journal->appendChange(path, entry.draft, entry.draft);
            journal->waitForWritten(lastStep);
        }
        if (journal->lastFailure(path) >= entry.lastWrite) {
            entry.unsaved = entry.lastWrite;
            if (journal->lastStop(path) >= entry.lastWrite)
                entry.needsFold = true;
            return false;
        }
        entry.unsaved = 0;
        if (!entry.folding)
            ++entry.changes; // a line: folded with the rest
        return true;
    }
    bool retryAll() {
        bool all = true;
        for (auto& [path, entry] : entries)
            if (entry.unsaved)
                all = retry(path, entry) && all;
        return all;
    }
    // Closing tries once more what the disk refused, then folds what is still in the
    // journals; the worker finishes before it goes.
    ~Journaled() {
        retryAll();
        foldAll();
    }
};

const char* MatchScoutDraftStore::Error::what() const noexcept {
    return failure == Failure::locked ? "The scout is no longer a draft." : "The draft belongs to another account.";
}

MatchScoutDraftStore::MatchScoutDraftStore(QString baseDirectory, QString origin, QString accountID, QString deviceID,
                                           Clock now)
    : m_base(std::move(baseDirectory)), m_accountID(std::move(accountID)), m_now(std::move(now)) {
    m_root = m_base + QStringLiteral("/MatchScouts/") + sha256Hex(origin);
    m_device = {std::move(deviceID), deviceName(QSysInfo::machineHostName())};
    m_encoded = std::make_shared<EncodedLists>();
}

QString MatchScoutDraftStore::deviceName(const QString& hostName) {
    const QString name = hostName.trimmed();
    return name.isEmpty() || name == QLatin1String("localhost") ? QStringLiteral("Linux computer") : name;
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

void MatchScoutDraftStore::answerDamagedJournals(const MatchScoutDraft& draft) const {
    const QFileInfo file(fileURL(draft));
    QDir dir = file.dir();
    const QStringList aside = dir.entryList({file.fileName() + QStringLiteral("*.damaged-*.journal")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : aside) {
        const QString path = dir.filePath(name);
        if (!QFile::rename(path, path + QStringLiteral(".answered")))
            continue; // still told: nothing was changed
        m_unreadable.removeIf([&](const Unreadable& u) { return u.path == path; });
    }
}

QList<MatchScoutDraft> MatchScoutDraftStore::listFolder(const QString& folder) const {
    QList<MatchScoutDraft> out;
    const QFileInfo info(folder);
    if (!info.exists())
        return out;
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        throw FileError(folder, QStringLiteral("The folder cannot be listed"));
    // Copies of drafts an interrupted write left behind are of no use to anyone.
    removeWriteLeftovers(folder, QStringLiteral(".json"));
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.json"), QStringLiteral("*.damaged-*.journal")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (isSetAsideJournalName(name)) {
            // Said until the user removes it, as a damaged draft is.
            std::optional<QByteArray> bytes;
            try {
                bytes = readWholeFile(path);
            } catch (const FileError&) {
            }
            const DraftJournal::Unread unread = DraftJournal::unreadChanges(bytes.value_or(QByteArray()));
            m_unreadable.append({path, QStringLiteral("Changes of the scout could not be read."), true, true,
                                 unread.lost, unread.total});
            continue;
        }
        if (isSetAsideName(name)) {
            m_unreadable.append({path, QStringLiteral("The file was set aside."), true});
            continue;
        }
        std::optional<MatchScoutDraft> known = remembered(path);
        if (!known) {
            std::optional<QByteArray> bytes;
            try {
                bytes = readWholeFile(path);
            } catch (const FileError& error) {
                setAside(path, error.message);
                continue;
            }
            if (!bytes)
                continue; // gone since the listing
            std::optional<MatchScoutDraft> decoded = cachedDecode(path, *bytes);
            if (!decoded) {
                try {
                    decoded = coding::decode<MatchScoutDraft>(*bytes, coding::file());
                } catch (const coding::DecodeError& error) {
                    setAside(path, QString::fromUtf8(error.what()));
                    continue;
                }
            }
            known = readDraft(path, *bytes, *decoded);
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

void MatchScoutDraftStore::setAside(const QString& path, const QString& reason) const {
    QString aside;
    try {
        aside = setDamagedFileAside(path, m_now());
    } catch (const FileError&) {
        m_unreadable.append({path, reason, false});
        return;
    }
    // Its journals continue only that file: kept with it.
    for (const auto& journal : {&DraftJournal::journalPath, &DraftJournal::nextJournalPath})
        if (QFileInfo::exists(journal(path)))
            QFile::rename(journal(path), journal(aside));
    if (m_journaled)
        m_journaled->entries.erase(path);
    m_unreadable.append({aside, reason, true});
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
    if (auto known = remembered(path))
        return known;
    const std::optional<QByteArray> bytes = readWholeFile(path); // throws FileError
    if (!bytes)
        return std::nullopt;
    std::optional<MatchScoutDraft> decoded = cachedDecode(path, *bytes);
    if (!decoded) {
        decoded = coding::decode<MatchScoutDraft>(*bytes, coding::file()); // throws DecodeError
        rememberDecode(path, *bytes, *decoded);
    }
    return readDraft(path, *bytes, *decoded);
}

std::optional<MatchScoutDraft> MatchScoutDraftStore::readDraft(const QString& path, const QByteArray& bytes,
                                                               const MatchScoutDraft& decoded) const {
    MatchScoutDraft draft = decoded;
    int replayed = 0;
    QString takenFrom;
    qsizetype keptLength = 0;
    // The journal of a fold cut short continues the new file once that is in place; the
    // journal continues the old one until then. A journal that continues neither is
    // older than the file: its changes are in it.
    const QString nextJournal = DraftJournal::nextJournalPath(path);
    const QString journalFile = DraftJournal::journalPath(path);
    QByteArray hash;
    for (const QString& candidate : {nextJournal, journalFile}) {
        if (!QFileInfo::exists(candidate))
            continue;
        if (hash.isEmpty())
            hash = DraftJournal::hashOf(bytes);
        std::optional<QByteArray> journal;
        try {
            journal = readWholeFile(candidate);
        } catch (const FileError&) {
        }
        if (!journal)
            continue;
        auto taken = DraftJournal::takeIn(*journal, hash, draft);
        if (!taken)
            continue;
        // Whole changes behind the first that could not be read are lost with it: said, and
        // kept aside before the journal is cut back to what was read.
        if (taken->unread > 0 && m_journaled) {
            if (const auto aside = keepDraftJournalAside(candidate, *journal, m_now()))
                m_unreadable.append({*aside, QStringLiteral("Changes of the scout could not be read."), true, true,
                                     taken->unread, taken->replayed + taken->unread});
        }
        takenFrom = candidate;
        draft = std::move(taken->draft);
        replayed = taken->replayed;
        keptLength = taken->keptLength;
        break;
    }
    if (m_journaled) {
        auto& entry = m_journaled->entries[path];
        entry = Journaled::Entry{};
        entry.draft = draft;
        entry.stamp = DraftJournal::stampOf(path);
        if (replayed > 0) {
            // Changes go on in the journal they were read from while the whole file is written.
            m_journaled->journal->resume(path, bytes, takenFrom, keptLength);
            m_journaled->fold(path, entry);
            m_journaled->replayed.append(draft);
        }
        else
            m_journaled->lastStep = m_journaled->journal->begin(path, bytes);
    }
    return draft;
}

std::optional<MatchScoutDraft> MatchScoutDraftStore::remembered(const QString& path) const {
    if (!m_journaled)
        return std::nullopt;
    const auto found = m_journaled->entries.find(path);
    if (found == m_journaled->entries.end())
        return std::nullopt;
    if (found->second.folding == 0 && DraftJournal::stampOf(path) != found->second.stamp) {
        // Written or removed by someone else since: the file says what holds.
        m_journaled->entries.erase(found);
        return std::nullopt;
    }
    return found->second.draft;
}

void MatchScoutDraftStore::remember(const QString& path, const MatchScoutDraft& draft,
                                    const QByteArray& fileBytes) const {
    if (!m_journaled)
        return;
    auto& entry = m_journaled->entries[path];
    entry = Journaled::Entry{};
    entry.draft = draft;
    entry.stamp = DraftJournal::stampOf(path);
    m_journaled->lastStep = m_journaled->journal->begin(path, fileBytes);
}

void MatchScoutDraftStore::useJournal() {
    if (m_journaled)
        return;
    m_journaled = std::make_shared<Journaled>();
    DraftJournal* journal = m_journaled->journal.get();
    const std::weak_ptr<Journaled> weak = m_journaled;
    QObject::connect(journal, &DraftJournal::failed, journal,
                     [weak](const QString& path, const QString&, quint64 sequence) {
                         const auto state = weak.lock();
                         if (!state)
                             return;
                         const auto found = state->entries.find(path);
                         if (found == state->entries.end())
                             return;
                         auto& entry = found->second;
                         if (entry.folding == sequence)
                             entry.folding = 0;
                         // A fold asked for after the failure writes everything anyway. A change
                         // the disk refused leaves the journal going: the next one holds it.
                         if (entry.lastFold <= sequence && state->journal->lastStop(path) >= sequence)
                             entry.needsFold = true;
                         // A change already handed back may not be on disk (its sync failed): kept
                         // as refused, so that it is written again.
                         if (entry.lastWrite && sequence >= entry.lastWrite)
                             entry.unsaved = std::max(entry.unsaved, sequence);
                     });
    QObject::connect(journal, &DraftJournal::folded, journal,
                     [weak](const QString& path, DraftJournal::Stamp stamp, quint64 sequence) {
                         const auto state = weak.lock();
                         if (!state)
                             return;
                         const auto found = state->entries.find(path);
                         if (found == state->entries.end() || found->second.folding != sequence)
                             return;
                         found->second.folding = 0;
                         found->second.stamp = stamp;
                         // The whole file holds every change asked for before the fold.
                         if (found->second.unsaved < sequence)
                             found->second.unsaved = 0;
                     });
    QObject::connect(journal, &DraftJournal::foldDropped, journal,
                     [weak](const QString& path, const QString&, quint64 sequence) {
                         const auto state = weak.lock();
                         if (!state)
                             return;
                         // The file stays as it was; the journal beside it still holds every change.
                         const auto found = state->entries.find(path);
                         if (found != state->entries.end() && found->second.folding == sequence)
                             found->second.folding = 0;
                     });
    // Quiet time: what the disk refused is tried again (each try is a step, so the next
    // quiet time tries again while the disk still refuses), then the journals are folded.
    QObject::connect(journal, &DraftJournal::quiet, journal, [weak] {
        if (const auto state = weak.lock()) {
            state->retryAll();
            state->foldAll();
        }
    });
}

QList<MatchScoutDraft> MatchScoutDraftStore::takeReplayed() const {
    return m_journaled ? std::exchange(m_journaled->replayed, {}) : QList<MatchScoutDraft>{};
}

DraftJournal* MatchScoutDraftStore::journal() const {
    return m_journaled ? m_journaled->journal.get() : nullptr;
}

bool MatchScoutDraftStore::lastWriteFailed(const MatchScoutDraft& draft) const {
    if (!m_journaled)
        return false;
    const QString path = fileURL(draft);
    const auto found = m_journaled->entries.find(path);
    if (found == m_journaled->entries.end() || found->second.lastWrite == 0)
        return false; // written whole since, or never through the journal
    return m_journaled->journal->lastFailure(path) >= found->second.lastWrite;
}

bool MatchScoutDraftStore::keptOnDisk(const MatchScoutDraft& draft) const {
    if (!m_journaled)
        return false;
    const auto found = m_journaled->entries.find(fileURL(draft));
    return found != m_journaled->entries.end() && found->second.unsaved == 0;
}

bool MatchScoutDraftStore::retryUnsaved() const {
    return !m_journaled || m_journaled->retryAll();
}

quint64 MatchScoutDraftStore::lastJournalStep() const {
    return m_journaled ? m_journaled->lastStep : 0;
}

void MatchScoutDraftStore::foldAll(bool wait) const {
    if (!m_journaled)
        return;
    m_journaled->foldAll();
    if (wait)
        m_journaled->journal->waitForAll();
}

void MatchScoutDraftStore::ensureFolder(const QString& folder) const {
    makeFolders(folder);
}

void MatchScoutDraftStore::writeFile(const QString& path, const QByteArray& bytes) const {
    writeFileAtomically(path, bytes, [this, &path] {
        if (beforeReplace)
            beforeReplace(path);
    });
}

MatchScoutDraft MatchScoutDraftStore::writeChecked(MatchScoutDraft copy) const {
    if (copy.accountID != m_accountID)
        throw Error(Failure::wrongAccount);
    const QByteArray bytes = encodeFile(copy);
    const QString path = fileURL(copy);
    ensureFolder(QFileInfo(path).absolutePath());
    if (m_journaled && m_journaled->entries.erase(path) > 0)
        m_journaled->journal->waitForAll(); // nothing of the journal may land after the whole file
    writeFile(path, bytes);
    // A journal left beside the file continued the old file: it is not taken in
    // (its header names the old file), and goes.
    QFile::remove(DraftJournal::journalPath(path));
    QFile::remove(DraftJournal::nextJournalPath(path));
    rememberDecode(path, bytes, copy);
    remember(path, copy, bytes);
    return copy;
}

QByteArray MatchScoutDraftStore::encodeFile(const MatchScoutDraft& draft) const {
    // The long lists are left empty in the tree, marked with a random text, and
    // their cached text is put in place of the marks after the small rest is written.
    MatchScoutDraft skeleton = draft;
    skeleton.record.actions.clear();
    if (skeleton.sync)
        for (auto& op : skeleton.sync->pending)
            if (op.document) {
                op.document->touches.clear();
                if (op.document->appRecord)
                    op.document->appRecord->actions.clear();
            }
    QJsonObject top = coding::encodeJson(skeleton, coding::file()).toObject();

    const QString mark = uuidText(QUuid::createUuid()) + u':';
    QList<QByteArray> lists;
    const auto placeList = [&](QJsonObject& object, QLatin1StringView key, QByteArray text) {
        object.insert(key, mark + QString::number(lists.size()));
        lists.append(std::move(text));
    };
    QJsonObject record = top.value(QLatin1StringView("record")).toObject();
    placeList(record, QLatin1StringView("actions"), m_encoded->actions.text(draft.record.actions));
    top.insert(QLatin1StringView("record"), record);
    if (draft.sync && top.contains(QLatin1StringView("sync"))) {
        QJsonObject sync = top.value(QLatin1StringView("sync")).toObject();
        QJsonArray pending = sync.value(QLatin1StringView("pending")).toArray();
        for (qsizetype i = 0; i < draft.sync->pending.size() && i < pending.size(); ++i) {
            const auto& document = draft.sync->pending[i].document;
            if (!document)
                continue;
            QJsonObject op = pending.at(i).toObject();
            QJsonObject encoded = op.value(QLatin1StringView("document")).toObject();
            placeList(encoded, QLatin1StringView("touches"), m_encoded->touches.text(document->touches));
            if (document->appRecord) {
                QJsonObject app = encoded.value(QLatin1StringView("appRecord")).toObject();
                placeList(app, QLatin1StringView("actions"), m_encoded->actions.text(document->appRecord->actions));
                encoded.insert(QLatin1StringView("appRecord"), app);
            }
            op.insert(QLatin1StringView("document"), encoded);
            pending.replace(i, op);
        }
        sync.insert(QLatin1StringView("pending"), pending);
        top.insert(QLatin1StringView("sync"), sync);
    }
    const QByteArray rest = coding::serializeJson(top);

    qsizetype total = rest.size();
    for (const auto& text : lists)
        total += text.size();
    QByteArray out;
    out.reserve(total);
    const QByteArray quotedMark = u'"' + mark.toUtf8();
    qsizetype from = 0;
    for (qsizetype placed = 0; placed < lists.size(); ++placed) {
        const qsizetype at = rest.indexOf(quotedMark, from);
        const qsizetype close = at < 0 ? -1 : rest.indexOf('"', at + quotedMark.size());
        bool ok = close > 0;
        const qsizetype index = ok ? rest.mid(at + quotedMark.size(), close - at - quotedMark.size()).toLongLong(&ok) : -1;
        if (!ok || index < 0 || index >= lists.size())
            return coding::encode(draft, coding::file()); // cannot happen; the plain way is always right
        out.append(rest.constData() + from, at - from);
        out.append(lists[index]);
        from = close + 1;
    }
    out.append(rest.constData() + from, rest.size() - from);
    return out;
}

MatchScoutDraft MatchScoutDraftStore::write(const MatchScoutDraft& draft) const {
    MatchScoutDraft copy = draft;
    const QString path = fileURL(copy);
    if (const auto stored = storedCopy(path); stored && stored->remoteCreateAttempted.value_or(false))
        copy.remoteCreateAttempted = true;
    copy.updatedAt = m_now();
    if (!m_journaled || copy.accountID != m_accountID)
        return writeChecked(std::move(copy));
    const auto found = m_journaled->entries.find(path);
    if (found == m_journaled->entries.end())
        return writeChecked(std::move(copy)); // a new file is written whole
    Journaled::Entry& entry = found->second;
    if (entry.needsFold) {
        entry.draft = copy; // the journal cannot go on: the whole file holds the change
        m_journaled->fold(path, entry);
        entry.lastWrite = m_journaled->lastStep;
        m_journaled->journal->waitFor(m_journaled->lastStep); // the change is on disk once handed back
        if (m_journaled->journal->lastFailure(path) >= entry.lastWrite) {
            entry.needsFold = true; // not without failed(): the next write is whole again
            entry.unsaved = entry.lastWrite;
        } else
            entry.unsaved = 0;
        return copy;
    }
    m_journaled->lastStep = m_journaled->journal->appendChange(path, entry.draft, copy);
    // What is handed back is shown as kept: its change is in the journal file by then, so
    // a killed process keeps it (the sync against a power cut follows with its group).
    m_journaled->journal->waitForWritten(m_journaled->lastStep);
    entry.lastWrite = m_journaled->lastStep;
    entry.draft = copy;
    if (m_journaled->journal->lastFailure(path) >= entry.lastWrite) {
        // Not on disk. The journal was left as it was and the next change holds this one too,
        // unless it stopped: then the next write is whole (not without failed()). Until then
        // the change lives in `entry.draft` only, and quiet time and closing try it again.
        if (m_journaled->journal->lastStop(path) >= entry.lastWrite)
            entry.needsFold = true;
        entry.unsaved = entry.lastWrite;
        return copy;
    }
    entry.unsaved = 0; // the line starts from what is on disk: it carries what was refused
    // Once long, the journal is folded aside while changes go on being appended.
    if (++entry.changes >= foldAfterChanges)
        m_journaled->fold(path, entry);
    return copy;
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
    if (m_journaled) {
        // In order after every change asked for; what the worker could not remove is removed here.
        m_journaled->entries.erase(path);
        m_journaled->lastStep = m_journaled->journal->remove(path);
        m_journaled->journal->waitFor(m_journaled->lastStep);
    }
    QFile::remove(DraftJournal::journalPath(path));
    QFile::remove(DraftJournal::nextJournalPath(path));
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw FileError(path, QStringLiteral("Could not remove the file"));
    removeWriteLeftoversOf(path);
}

std::optional<bool> MatchScoutDraftStore::rallyCallsAvailable() const {
    const auto file = readJsonFile<bool>(m_root + QStringLiteral("/rally-calls-available.json"), coding::file());
    return file.ok() ? file.value : std::nullopt;
}

void MatchScoutDraftStore::saveRallyCallsAvailable(bool available) const {
    ensureFolder(m_root);
    writeFile(m_root + QStringLiteral("/rally-calls-available.json"), coding::encode(available, coding::file()));
}
