#include "planner/data/PlannerDraft.h"

#include "base/FileNames.h"
#include "base/JsonFiles.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include <QDir>
#include <QHash>
#include <memory>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

using PlannerSnapshot = PlannerContracts::Snapshot;

// undo, current, redo, base: what a change's numbers point at.
QList<PlannerSnapshot> plannerChangePool(const PlannerDraft& draft) {
    QList<PlannerSnapshot> pool = draft.undo;
    pool.append(draft.current);
    pool.append(draft.redo);
    if (draft.base)
        pool.append(*draft.base);
    return pool;
}

// The place of `snapshot` in the pool, looked for at `hint` first; -1 when new.
qsizetype plannerFindSnapshot(const QList<PlannerSnapshot>& pool, const PlannerSnapshot& snapshot, qsizetype hint) {
    if (hint >= 0 && hint < pool.size() && pool[hint] == snapshot)
        return hint;
    for (qsizetype i = 0; i < pool.size(); ++i)
        if (pool[i] == snapshot)
            return i;
    return -1;
}

QJsonValue plannerNewSnapshot(const PlannerSnapshot& snapshot, const PlannerSnapshot& current) {
    QJsonArray blocks;
    qsizetype taken = 0;
    for (qsizetype j = 0; j < snapshot.blocks.size(); ++j) {
        const TrainingBlock& block = snapshot.blocks[j];
        qsizetype found = j < current.blocks.size() && current.blocks[j] == block ? j : -1;
        for (qsizetype k = 0; found < 0 && k < current.blocks.size(); ++k)
            if (current.blocks[k] == block)
                found = k;
        // A reader takes no more of the plan's blocks than it has: past that, copies are written out.
        if (found >= 0 && ++taken > current.blocks.size())
            found = -1;
        blocks.append(found >= 0 ? QJsonValue(double(found)) : coding::encodeJson(block, coding::file()));
    }
    return QJsonObject{{QStringLiteral("blocks"), blocks}};
}

QJsonValue plannerSnapshotItem(const QList<PlannerSnapshot>& pool, const PlannerSnapshot& snapshot, qsizetype hint,
                               const PlannerSnapshot& current) {
    const qsizetype at = plannerFindSnapshot(pool, snapshot, hint);
    return at >= 0 ? QJsonValue(double(at)) : plannerNewSnapshot(snapshot, current);
}

// A list as runs of the pool ([first, count]) and new snapshots.
QJsonArray plannerSnapshotList(const QList<PlannerSnapshot>& pool, const QList<PlannerSnapshot>& list,
                               qsizetype hint, const PlannerSnapshot& current) {
    QJsonArray out;
    qsizetype runStart = -1;
    qsizetype runLength = 0;
    const auto endRun = [&] {
        if (runLength > 0)
            out.append(QJsonArray{double(runStart), double(runLength)});
        runLength = 0;
    };
    for (const PlannerSnapshot& snapshot : list) {
        const qsizetype at = plannerFindSnapshot(pool, snapshot, hint);
        if (at >= 0 && runLength > 0 && at == runStart + runLength)
            ++runLength;
        else {
            endRun();
            if (at >= 0) {
                runStart = at;
                runLength = 1;
            } else
                out.append(plannerNewSnapshot(snapshot, current));
        }
        hint = at >= 0 ? at + 1 : hint;
    }
    endRun();
    return out;
}

[[noreturn]] void plannerUnfit(const char* why) { throw std::runtime_error(why); }

qsizetype plannerIndex(const QJsonValue& value, qsizetype size) {
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number >= double(size) || number != double(qsizetype(number)))
        plannerUnfit("The change points at nothing.");
    return qsizetype(number);
}

PlannerSnapshot plannerReadSnapshot(const QJsonValue& item, const QList<PlannerSnapshot>& pool,
                                    const PlannerSnapshot& current) {
    if (item.isDouble())
        return pool[plannerIndex(item, pool.size())];
    if (!item.isObject() || !item.toObject().value(QLatin1String("blocks")).isArray())
        plannerUnfit("The change holds no snapshot.");
    PlannerSnapshot out;
    qsizetype taken = 0;
    for (const QJsonValue& block : item.toObject().value(QLatin1String("blocks")).toArray()) {
        if (block.isDouble() && ++taken > current.blocks.size())
            plannerUnfit("The change repeats the blocks of the plan.");
        out.blocks.append(block.isDouble() ? current.blocks[plannerIndex(block, current.blocks.size())]
                                           : coding::decodeJson<TrainingBlock>(block, coding::file()));
    }
    return out;
}

QList<PlannerSnapshot> plannerReadList(const QJsonValue& items, const QList<PlannerSnapshot>& pool,
                                       const PlannerSnapshot& current) {
    if (!items.isArray())
        plannerUnfit("The change holds no list.");
    QList<PlannerSnapshot> out;
    for (const QJsonValue& item : items.toArray()) {
        if (item.isArray()) {
            const QJsonArray run = item.toArray();
            if (run.size() != 2)
                plannerUnfit("The change holds a broken run.");
            const qsizetype first = plannerIndex(run[0], pool.size());
            const qsizetype count = plannerIndex(run[1], pool.size() - first + 1);
            out.append(pool.mid(first, count));
        } else
            out.append(plannerReadSnapshot(item, pool, current));
        if (out.size() > PlannerDraftChange::listLimit)
            plannerUnfit("The change holds too long a list.");
    }
    return out;
}

QByteArray plannerChecksum(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
}

const QByteArray plannerJournalMark = QByteArrayLiteral("brindlecot-planner-journal 1 ");

bool plannerSyncFolder(const QString& file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QByteArray PlannerDraftChange::encode(const PlannerDraft& before, const PlannerDraft& after) {
    const QList<PlannerSnapshot> pool = plannerChangePool(before);
    const qsizetype currentAt = before.undo.size();
    QJsonObject change;
    change.insert(QStringLiteral("undo"), plannerSnapshotList(pool, after.undo, 0, before.current));
    change.insert(QStringLiteral("current"), plannerSnapshotItem(pool, after.current, currentAt, before.current));
    change.insert(QStringLiteral("redo"), plannerSnapshotList(pool, after.redo, currentAt + 1, before.current));
    change.insert(QStringLiteral("base"), after.base ? plannerSnapshotItem(pool, *after.base, pool.size() - 1,
                                                                           before.current)
                                                     : QJsonValue());
    change.insert(QStringLiteral("dirty"), after.dirty);
    return QJsonDocument(change).toJson(QJsonDocument::Compact);
}

PlannerDraft PlannerDraftChange::apply(const PlannerDraft& before, QByteArrayView change) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(change.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        plannerUnfit("The change is not a JSON object.");
    const QJsonObject object = document.object();
    const QList<PlannerSnapshot> pool = plannerChangePool(before);
    PlannerDraft after;
    after.undo = plannerReadList(object.value(QLatin1String("undo")), pool, before.current);
    after.current = plannerReadSnapshot(object.value(QLatin1String("current")), pool, before.current);
    after.redo = plannerReadList(object.value(QLatin1String("redo")), pool, before.current);
    const QJsonValue base = object.value(QLatin1String("base"));
    if (!base.isNull())
        after.base = plannerReadSnapshot(base, pool, before.current);
    if (!object.value(QLatin1String("dirty")).isBool())
        plannerUnfit("The change holds no dirty flag.");
    after.dirty = object.value(QLatin1String("dirty")).toBool();
    return after;
}

QByteArray FilePlannerDraftStorage::journalHeader(QByteArrayView fileBytes) {
    return plannerJournalMark + QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex() + '\n';
}

QByteArray FilePlannerDraftStorage::journalLine(QByteArrayView change) {
    return plannerChecksum(change) + ' ' + change.toByteArray() + '\n';
}

namespace {

// A journal's changes that can be read, each with where its line ends.
struct PlannerJournalRead {
    QList<QByteArray> changes;
    QList<qsizetype> ends; // the offset after each change's newline
    qsizetype headerEnd = 0;
};

std::optional<PlannerJournalRead> plannerReadJournal(QByteArrayView journal, QByteArrayView fileBytes) {
    const QByteArray expected = FilePlannerDraftStorage::journalHeader(fileBytes);
    if (!journal.startsWith(expected))
        return std::nullopt;
    PlannerJournalRead out;
    out.headerEnd = expected.size();
    for (qsizetype at = expected.size(); at < journal.size();) {
        const qsizetype end = journal.indexOf('\n', at);
        if (end < 0)
            break; // cut off before its end
        const QByteArrayView text = journal.sliced(at, end - at);
        if (text.size() < 17 || text.at(16) != ' ' || plannerChecksum(text.sliced(17)) != text.first(16))
            break;
        out.changes.append(text.sliced(17).toByteArray());
        out.ends.append(end + 1);
        at = end + 1;
    }
    return out;
}

// The changes lost in what follows the last read: each whole line. A last line without its
// end is a write a kill cut off mid-line (a single write() stops at a page when the process
// is killed): it was never synced, so never answered as kept, and is no loss.
int plannerChangesIn(QByteArrayView rest) { return int(rest.count('\n')); }

} // namespace

std::optional<QList<QByteArray>> FilePlannerDraftStorage::journalChanges(QByteArrayView journal,
                                                                         QByteArrayView fileBytes) {
    auto read = plannerReadJournal(journal, fileBytes);
    if (!read)
        return std::nullopt;
    return std::move(read->changes);
}

namespace {

// What the writer last left on disk for a file: the draft, the hash of the whole file the
// journal continues, and how long the journal is.
struct PlannerWritten {
    PlannerDraft draft;
    QByteArray fileBytesHeader; // the journal's first line
    int changes = 0;
    // A failed line could not be cut off the journal: only a whole write goes on from here.
    bool journalStopped = false;
};

// Runs before a write of `bytes` bytes to `path` reaches the disk (tests); may throw FileError.
using PlannerWriteHook = std::function<void(const QString& path, qsizetype bytes)>;

// Writes the whole file, synced, then drops its journal.
PlannerWritten plannerWriteWhole(const QString& path, const PlannerDraft& draft, const PlannerWriteHook& hook = {}) {
    const QByteArray bytes = FilePlannerDraftStorage::encode(draft);
    writeFileAtomically(path, bytes, [&] {
        if (hook)
            hook(path, bytes.size());
    });
    // The new file is on disk before the journal that led to it goes.
    plannerSyncFolder(path);
    QFile::remove(FilePlannerDraftStorage::journalPath(path));
    return PlannerWritten{draft, FilePlannerDraftStorage::journalHeader(bytes), 0};
}

// Cuts a journal back to the length it had before a failed line, or removes it when that
// line was to start it. The failed write's file is closed first, so nothing it left buffered
// reaches the journal after the cut. False when the journal could not be cut back.
bool plannerCutBack(QFile& journal, qint64 length) {
    journal.close();
    if (length < 0)
        return QFile::remove(journal.fileName()) || !QFileInfo::exists(journal.fileName());
    QFile again(journal.fileName());
    return openUserOnlyFile(again, QIODevice::ReadWrite) && again.resize(length);
}

// Appends the change from what was written to `draft`, synced; throws FileError. `written`
// moves on only once the line is on disk: a refused line leaves the journal as it was, so
// the next line carries its change too and starts from what the disk holds.
void plannerAppend(const QString& path, PlannerWritten& written, const PlannerDraft& draft,
                   const PlannerWriteHook& hook = {}) {
    const QByteArray line = FilePlannerDraftStorage::journalLine(PlannerDraftChange::encode(written.draft, draft));
    QFile journal(FilePlannerDraftStorage::journalPath(path));
    const bool starting = written.changes == 0;
    if (!openUserOnlyFile(journal, starting ? QIODevice::WriteOnly | QIODevice::Truncate
                                            : QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(journal.fileName(), journal.errorString());
    const qint64 keptLength = starting ? -1 : journal.size();
    const QByteArray text = starting ? written.fileBytesHeader + line : line;
    try {
        if (hook)
            hook(journal.fileName(), text.size());
        if (journal.write(text) != text.size() || !journal.flush() || ::fdatasync(journal.handle()) != 0)
            throw FileError(journal.fileName(), journal.errorString());
    } catch (...) {
        // A part of the line may be in the file: a reader would stop there and set aside
        // every line after it. Where it cannot be cut off, the next write is whole.
        if (!plannerCutBack(journal, keptLength))
            written.journalStopped = true;
        throw;
    }
    journal.close();
    if (starting && !plannerSyncFolder(journal.fileName()))
        throw FileError(journal.fileName(), QStringLiteral("The folder could not be synced"));
    written.draft = draft;
    ++written.changes;
}

// Writes draft files on a thread of its own. Each file has at most one write running
// and one waiting; a newer draft replaces the waiting one, so a burst of commits ends in
// one or two writes of the latest draft. The pool's end (the program's) waits for the
// writes that run or wait.
class DraftWriter {
public:
    static DraftWriter& shared() {
        static DraftWriter writer;
        return writer;
    }

    // Main thread only.
    void enqueue(const QString& path, const PlannerDraft& draft, std::function<void(std::exception_ptr)> done,
                 PlannerWriteHook hook) {
        QMutexLocker lock(&m_mutex);
        if (!m_receiver)
            m_receiver = std::make_unique<QObject>(); // lives on the main thread, as long as the writer
        m_waiting.insert(path, Job{draft, std::move(done), std::move(hook)});
        if (m_busy.contains(path))
            return; // the running write takes it next
        m_busy.insert(path);
        m_pool.start([this, path] { drain(path); });
    }

    void waitFor(const QString& path) {
        QMutexLocker lock(&m_mutex);
        while (m_busy.contains(path))
            m_idle.wait(&m_mutex);
    }

    // Drops the writes still waiting for every file whose path starts with `prefix` (their
    // answers never come: the files are going) and waits for those being written now.
    // Main thread only.
    void dropWritesOf(const QString& prefix) {
        QMutexLocker lock(&m_mutex);
        m_waiting.removeIf([&](const auto& entry) { return entry.key().startsWith(prefix); });
        m_written.removeIf([&](const auto& entry) { return entry.key().startsWith(prefix); });
        const auto writing = [&] {
            return std::any_of(m_writing.cbegin(), m_writing.cend(),
                               [&](const QString& path) { return path.startsWith(prefix); });
        };
        while (writing())
            m_idle.wait(&m_mutex);
    }

    // What the file holds now, as read or written whole outside the writer (none: unknown,
    // the next write is whole). Call with no write of the file running.
    void know(const QString& path, std::optional<PlannerWritten> written) {
        QMutexLocker lock(&m_mutex);
        if (written)
            m_written.insert(path, std::move(*written));
        else
            m_written.remove(path);
    }

private:
    struct Job {
        PlannerDraft draft;
        std::function<void(std::exception_ptr)> done;
        PlannerWriteHook hook;
    };

    DraftWriter() { m_pool.setMaxThreadCount(1); }
    ~DraftWriter() { m_pool.waitForDone(); }

    void drain(const QString& path) {
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_mutex);
                const auto found = m_waiting.find(path);
                if (found == m_waiting.end()) {
                    m_busy.remove(path);
                    m_idle.wakeAll();
                    return;
                }
                job = std::move(*found);
                m_waiting.erase(found);
                m_writing.insert(path);
            }
            std::optional<PlannerWritten> written;
            {
                QMutexLocker lock(&m_mutex);
                if (const auto found = m_written.constFind(path); found != m_written.cend())
                    written = *found;
            }
            std::exception_ptr failure;
            try {
                if (!written || written->journalStopped)
                    written = plannerWriteWhole(path, job.draft, job.hook);
                else if (written->changes < FilePlannerDraftStorage::foldAfterChanges)
                    plannerAppend(path, *written, job.draft, job.hook);
                else {
                    try {
                        written = plannerWriteWhole(path, job.draft, job.hook);
                    } catch (const FileError&) {
                        // A nearly full disk takes no whole file (nor its copy) where a line still fits.
                        plannerAppend(path, *written, job.draft, job.hook);
                    }
                }
            } catch (...) {
                // What is on disk is what `written` says: a refused write left it as it was.
                failure = std::current_exception();
            }
            {
                QMutexLocker lock(&m_mutex);
                if (written)
                    m_written.insert(path, *written);
                else
                    m_written.remove(path);
                m_writing.remove(path);
                m_idle.wakeAll();
            }
            job.draft = PlannerDraft(); // the bytes go here, not on the receiving thread
            if (job.done)
                QMetaObject::invokeMethod(
                    m_receiver.get(), [done = std::move(job.done), failure] { done(failure); }, Qt::QueuedConnection);
        }
    }

    QMutex m_mutex;
    QWaitCondition m_idle;
    QHash<QString, Job> m_waiting;
    QSet<QString> m_busy;
    QSet<QString> m_writing; // files a write runs for now
    QHash<QString, PlannerWritten> m_written;
    std::unique_ptr<QObject> m_receiver; // answers are queued to it
    QThreadPool m_pool;
};

} // namespace

void PlannerDraftStorage::saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) {
    std::exception_ptr failure;
    try {
        save(draft);
    } catch (...) {
        failure = std::current_exception();
    }
    if (done)
        done(failure);
}

FilePlannerDraftStorage::FilePlannerDraftStorage(const QString& appSupport, const QString& origin,
                                                 const QString& accountID, const QString& teamID,
                                                 const QString& eventID) {
    const QStringList keys{fileNameBase64(origin, FileNameBase64::SlashOnly),
                           fileNameBase64(accountID, FileNameBase64::SlashOnly),
                           fileNameBase64(teamID, FileNameBase64::SlashOnly),
                           fileNameBase64(eventID, FileNameBase64::SlashOnly)};
    m_path = QDir(appSupport).filePath(QStringLiteral("TrainingPlanner/") + keys.join(QLatin1Char('-')) +
                                       QStringLiteral(".json"));
}

void FilePlannerDraftStorage::removeAccountDrafts(const QString& appSupport, const QString& origin,
                                                  const QString& accountID) {
    // Base64 never holds "-": the prefix is this account's on this server and no other's.
    const QString prefix = fileNameBase64(origin, FileNameBase64::SlashOnly) + QLatin1Char('-') +
                           fileNameBase64(accountID, FileNameBase64::SlashOnly) + QLatin1Char('-');
    QDir folder(QDir(appSupport).filePath(QStringLiteral("TrainingPlanner")));
    // A write still queued would put a draft back after it was removed.
    DraftWriter::shared().dropWritesOf(folder.filePath(prefix));
    for (const QString& name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

std::optional<PlannerDraft> FilePlannerDraftStorage::load() {
    waitForBackgroundWrites();
    removeWriteLeftoversOf(m_path); // copies of the draft an interrupted write left
    DraftWriter::shared().know(m_path, std::nullopt);
    std::optional<QByteArray> bytes;
    std::optional<PlannerDraft> draft;
    QString failure;
    std::optional<coding::DecodeError> undecodable;
    try {
        bytes = readWholeFile(m_path);
        if (!bytes) {
            QFile::remove(journalPath(m_path)); // continues no file
            return std::nullopt;
        }
        draft = coding::decode<PlannerDraft>(*bytes, coding::file());
    } catch (const FileError& error) {
        failure = error.message;
    } catch (const coding::DecodeError& error) {
        failure = QString::fromUtf8(error.what());
        undecodable = error;
    }
    if (!draft) {
        // Trying again cannot mend it: it goes out of the way with its journal, kept for the
        // user, and the next write starts a new draft. Where it cannot be moved, the failure stands.
        QString aside;
        try {
            aside = setDamagedFileAside(m_path, QDateTime::currentDateTimeUtc());
        } catch (const FileError&) {
            if (undecodable)
                throw *undecodable;
            throw FileError(m_path, failure);
        }
        if (QFileInfo::exists(journalPath(m_path)))
            QFile::rename(journalPath(m_path), journalPath(aside));
        throw PlannerDraftSetAside(aside);
    }
    // The changes written since the whole file, up to the first that does not fit.
    m_journalSetAside.reset();
    int replayed = 0;
    std::optional<QByteArray> journal;
    try {
        journal = readWholeFile(journalPath(m_path));
    } catch (const FileError&) {
    }
    // A journal cut off within its first line (the first write, killed) holds no change that
    // was kept: it is dropped below with any journal of another file.
    const auto read = journal ? plannerReadJournal(*journal, *bytes) : std::nullopt;
    if (read) {
        for (const QByteArray& change : read->changes) {
            try {
                draft = PlannerDraftChange::apply(*draft, change);
                ++replayed;
            } catch (...) {
                break;
            }
        }
        // Whole lines that could not be read (a damaged one, and whatever follows) held changes
        // that were kept and that the plan now lacks: kept aside for the user, and said.
        const qsizetype kept = replayed > 0 ? read->ends.at(replayed - 1) : read->headerEnd;
        if (const int lost = plannerChangesIn(QByteArrayView(*journal).sliced(kept)); lost > 0) {
            try {
                const QString aside = setDamagedFileAside(journalPath(m_path), QDateTime::currentDateTimeUtc());
                m_journalSetAside = PlannerJournalSetAside{aside, lost, replayed + lost};
            } catch (const FileError&) {
            }
        }
    }
    if (replayed == 0 && !journal) {
        DraftWriter::shared().know(m_path, PlannerWritten{*draft, journalHeader(*bytes), 0});
        return draft;
    }
    // Taken in: written whole, so that the next change starts a fresh journal.
    try {
        DraftWriter::shared().know(m_path, plannerWriteWhole(m_path, *draft));
    } catch (const FileError&) {
    }
    return draft;
}

QByteArray FilePlannerDraftStorage::encode(const PlannerDraft& draft) { return coding::encode(draft, coding::file()); }

void FilePlannerDraftStorage::save(const PlannerDraft& draft) {
    waitForBackgroundWrites();
    DraftWriter::shared().know(m_path, std::nullopt);
    DraftWriter::shared().know(m_path, plannerWriteWhole(m_path, draft, beforeWriteOf));
}

void FilePlannerDraftStorage::saveInBackground(const PlannerDraft& draft, std::function<void(std::exception_ptr)> done) {
    DraftWriter::shared().enqueue(m_path, draft, std::move(done), beforeWriteOf);
}

void FilePlannerDraftStorage::waitForBackgroundWrites() const { DraftWriter::shared().waitFor(m_path); }

std::optional<PlannerDraft> MemoryPlannerDraftStorage::load() {
    if (failLoads)
        throw FileError(QStringLiteral("memory"), QStringLiteral("The draft couldn’t be read."));
    return stored;
}

void MemoryPlannerDraftStorage::save(const PlannerDraft& draft) {
    if (failSaves)
        throw FileError(QStringLiteral("memory"), QStringLiteral("The draft couldn’t be written."));
    ++saves;
    stored = draft;
}
