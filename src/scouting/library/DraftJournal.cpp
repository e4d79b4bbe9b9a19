/*
 * Keeps changes to drafts on disk as checksummed journal lines and folds them into the draft file
 * on request. Public calls queue numbered steps; one worker thread carries them out in order and
 * alone holds the per-draft state. It hands written lines to a sync thread and most whole-file
 * writes to a fold thread, and both report through a news queue the worker reads before further
 * steps. Changes made during a fold also go to a second journal, which takes the old one's name
 * once the new file is in place. One mutex guards the queues and the counters that waiters watch.
 */
#include "scouting/library/DraftJournal.h"

#include "base/Hashing.h"
#include "base/JsonFiles.h"
#include "scouting/library/DraftChange.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray headerMark = QByteArrayLiteral("brindlecot-draft-journal 1 ");

// Sixteen hex digits, the first eight bytes of the SHA-256. The readers below rely on this exact
// length.
QByteArray checksum(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
}

// A folder's entries (a new or renamed file) survive a power cut only once the folder is synced.
bool syncFolder(const QString& file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

struct StepFailure {
    QString message;
};

} // namespace

// What the worker knows of one draft. It lives in a local map of run(), so no lock is needed;
// other threads learn of it only through jobs and the shared members.
struct DraftJournal::PathState {
    // Hash of the draft file the journal continues. Empty until the journal is begun, resumed or
    // folded, and appends are refused until then.
    QByteArray baseHash;
    std::unique_ptr<QFile> file; // open for appending once the journal is started
    bool folderUnsynced = false;
    bool failed = false;
    quint64 startedAt = 0;                 // the step that last started the journal afresh
    quint64 lastAppended = 0;              // not yet handed to the sync thread
    std::optional<MatchScoutDraft> latest; // after the last change appended, when known
    // What the journal on disk leads to, when known: a change is written against it, so
    // one the disk refused is part of the next.
    std::optional<MatchScoutDraft> written;

    // A fold running on the fold thread.
    quint64 folding = 0;
    quint64 foldAgain = 0;           // a fold asked for meanwhile: folds `latest` once this one lands
    QList<QByteArray> sinceFold;     // lines appended since, until the next journal's header is known
    QByteArray nextHash;             // the new file's: the next journal continues it
    std::optional<MatchScoutDraft> nextWritten; // what the new file and the next journal lead to
    std::unique_ptr<QFile> next;
    bool nextFolderUnsynced = false;
};

std::optional<DraftJournal::Stamp> DraftJournal::stampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Stamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 quint64(info.st_ino)};
}

QByteArray DraftJournal::hashOf(QByteArrayView fileBytes) {
    return QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex();
}

// The hash ties the journal to one exact content of the draft file. With the 64 digits from hashOf
// the line is 27 + 64 + 1 = 92 bytes long.
QByteArray DraftJournal::header(QByteArrayView draftFileHash) {
    return headerMark + draftFileHash.toByteArray() + '\n';
}

// The change must hold no line break, since readers split the journal there. The 18 extra bytes
// are 16 for the checksum, the space and the line break.
QByteArray DraftJournal::line(QByteArrayView change) {
    QByteArray out;
    out.reserve(change.size() + 18);
    out.append(checksum(change)).append(' ').append(change).append('\n');
    return out;
}

// Nothing returned means the journal does not continue this file content; an empty list means it
// does but holds no whole change. Reading ends at the first bad line, because each later change
// builds on the result of those before it. `lineEnds` gets offsets from the journal's start, just
// past each line break: after a 92-byte header, a 10-byte change ends at 92 + 28 = 120.
std::optional<QList<QByteArray>> DraftJournal::changes(QByteArrayView journal, QByteArrayView draftFileHash,
                                                       QList<qsizetype>* lineEnds) {
    const QByteArray expected = header(draftFileHash);
    if (!journal.startsWith(expected))
        return std::nullopt;
    QList<QByteArray> out;
    qsizetype at = expected.size();
    while (at < journal.size()) {
        const qsizetype end = journal.indexOf('\n', at);
        if (end < 0)
            break; // cut off before its end
        const QByteArrayView text = journal.sliced(at, end - at);
        if (text.size() < 17 || text.at(16) != ' ')
            break;
        const QByteArrayView change = text.sliced(17);
        if (checksum(change) != text.first(16))
            break;
        out.append(change.toByteArray());
        at = end + 1;
        if (lineEnds)
            lineEnds->append(at);
    }
    return out;
}

// Replays the changes in order on a copy of `draft`, which has to be the content of the file with
// that hash. The kept length starts behind the header, so a journal without a usable change is
// kept as just its header.
std::optional<DraftJournal::TakenIn> DraftJournal::takeIn(QByteArrayView journal, QByteArrayView draftFileHash,
                                                           const MatchScoutDraft& draft) {
    QList<qsizetype> lineEnds;
    const auto found = changes(journal, draftFileHash, &lineEnds);
    if (!found)
        return std::nullopt;
    TakenIn out{draft, 0, header(draftFileHash).size(), 0};
    for (qsizetype i = 0; i < found->size(); ++i) {
        try {
            out.draft = DraftChange::apply(out.draft, found->at(i));
        } catch (...) {
            break; // a change that does not fit ends what can be taken in
        }
        ++out.replayed;
        out.keptLength = lineEnds.at(i);
    }
    // Whole lines behind the last one taken in. With five lines of which the third does not fit,
    // two are replayed and three are unread; a final line without its break is not counted.
    out.unread = int(journal.sliced(out.keptLength).count('\n'));
    return out;
}

// Counts without knowing the draft file, so the header is skipped unchecked. One damaged line
// makes all later ones lost as well: five lines with the third damaged give total 5 and lost 3.
DraftJournal::Unread DraftJournal::unreadChanges(QByteArrayView journal) {
    Unread out;
    qsizetype at = journal.indexOf('\n');
    if (at < 0)
        return out;
    ++at;
    bool damaged = false;
    while (at < journal.size()) {
        const qsizetype end = journal.indexOf('\n', at);
        if (end < 0)
            break; // cut off before its end: not a change that was kept
        const QByteArrayView text = journal.sliced(at, end - at);
        damaged = damaged || text.size() < 17 || text.at(16) != ' ' || checksum(text.sliced(17)) != text.first(16);
        ++out.total;
        if (damaged)
            ++out.lost;
        at = end + 1;
    }
    return out;
}

DraftJournal::DraftJournal(QObject* parent) : QObject(parent) {
    // Signals carrying a Stamp are emitted on the worker thread; the type has to be registered for
    // queued delivery to objects on other threads.
    qRegisterMetaType<DraftJournal::Stamp>();
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(std::chrono::seconds(10));
    connect(&m_quiet, &QTimer::timeout, this, &DraftJournal::quiet);
    m_foldThread = std::thread([this] { runFolds(); });
    m_syncThread = std::thread([this] { runSyncs(); });
    m_thread = std::thread([this] { run(); });
}

// The order matters. The worker ends only with no step left and no fold running, and it needs both
// helpers for that. The sync thread then works off what the worker handed it last, and the fold
// thread, with nothing more to come, goes last. Each flag is set under the mutex so that a thread
// about to sleep can't miss it.
DraftJournal::~DraftJournal() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join(); // after every fold has ended
    {
        std::lock_guard lock(m_mutex);
        m_syncsStopping = true;
    }
    m_syncWake.notify_all();
    if (m_syncThread.joinable())
        m_syncThread.join(); // after every group is synced
    {
        std::lock_guard lock(m_mutex);
        m_foldsStopping = true;
    }
    m_foldWake.notify_all();
    if (m_foldThread.joinable())
        m_foldThread.join();
}

// Numbering and queueing share one lock, so the queue is in number order. A QTimer may be started
// only from its own thread, which binds callers of push to that thread as well.
quint64 DraftJournal::push(Step step) {
    quint64 sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        sequence = ++m_next;
        step.sequence = sequence;
        m_steps.push_back(std::move(step));
    }
    m_wake.notify_one();
    m_quiet.start();
    return sequence;
}

quint64 DraftJournal::begin(const QString& draftPath, const QByteArray& draftFileBytes) {
    return push(Step{Step::Kind::begin, 0, draftPath, draftFileBytes, std::nullopt, std::nullopt, {}, 0});
}

quint64 DraftJournal::resume(const QString& draftPath, const QByteArray& draftFileBytes, const QString& journalFile,
                             qsizetype keptLength) {
    return push(Step{Step::Kind::resume, 0, draftPath, draftFileBytes, std::nullopt, std::nullopt, journalFile,
                     keptLength});
}

// The bytes go into the journal as given, so they must be one line that applies to what the
// journal leads to.
quint64 DraftJournal::append(const QString& draftPath, const QByteArray& change) {
    return push(Step{Step::Kind::append, 0, draftPath, change, std::nullopt, std::nullopt, {}, 0});
}

quint64 DraftJournal::appendChange(const QString& draftPath, const MatchScoutDraft& before,
                                   const MatchScoutDraft& after) {
    // The step's draft comes first and its base second, the reverse of the parameters. The change
    // is encoded later on the worker, which may choose another base.
    return push(Step{Step::Kind::append, 0, draftPath, {}, after, before, {}, 0});
}

quint64 DraftJournal::fold(const QString& draftPath, const MatchScoutDraft& draft) {
    return push(Step{Step::Kind::fold, 0, draftPath, {}, draft, std::nullopt, {}, 0});
}

quint64 DraftJournal::remove(const QString& draftPath) {
    return push(Step{Step::Kind::remove, 0, draftPath, {}, std::nullopt, std::nullopt, {}, 0});
}

quint64 DraftJournal::finishedThrough() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

quint64 DraftJournal::lastFailure(const QString& draftPath) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_failures.find(draftPath);
    return found == m_failures.end() ? 0 : found->second;
}

// Covers failures that stopped a journal through the worker's `fail`, while lastFailure also
// covers a single refused change after which the journal goes on.
quint64 DraftJournal::lastStop(const QString& draftPath) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_stops.find(draftPath);
    return found == m_stops.end() ? 0 : found->second;
}

void DraftJournal::aboutToWrite(const QString& path, qsizetype bytes) const {
    if (beforeWrite)
        beforeWrite(path);
    if (beforeWriteOf)
        beforeWriteOf(path, bytes);
}

void DraftJournal::reportFailure(const QString& path, const QString& message, quint64 sequence) {
    {
        std::lock_guard lock(m_mutex);
        quint64& last = m_failures[path];
        // The sync thread may report an older step after the worker has reported a newer one; the
        // larger number stays.
        last = std::max(last, sequence);
    }
    emit failed(path, message, sequence);
}

// Waits only until the worker has dealt with the step, whether it succeeded or not. The line may
// not be synced yet.
void DraftJournal::waitForWritten(quint64 sequence) {
    if (beforeWaitingForWrite)
        beforeWaitingForWrite(sequence);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_written >= sequence; });
}

// Waits for the sync and also for folds numbered up to `sequence`; the set is ordered, so its
// first element is the oldest. A running fold 7 holds up waitFor(9) but not waitFor(6).
void DraftJournal::waitFor(quint64 sequence) {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] {
        return m_finished >= sequence && (m_foldsRunning.empty() || *m_foldsRunning.begin() > sequence);
    });
}

void DraftJournal::tell(FoldNews news) {
    {
        std::lock_guard lock(m_mutex);
        m_news.push_back(std::move(news));
    }
    m_wake.notify_all();
}

// A fold encodes the draft, tells the worker the hash of the bytes, waits for its answer and only
// then replaces the file. The pause lets the worker put changes made meanwhile into a journal that
// names this hash; otherwise a crash right after the replacement would leave those changes in a
// journal tied to the old content.
void DraftJournal::runFolds() {
    while (true) {
        FoldJob job;
        {
            std::unique_lock lock(m_mutex);
            m_foldWake.wait(lock, [&] { return m_foldsStopping || !m_foldJobs.empty(); });
            if (m_foldJobs.empty())
                return;
            job = std::move(m_foldJobs.front());
            m_foldJobs.pop_front();
        }
        QByteArray bytes;
        try {
            bytes = coding::encode(job.draft, coding::file());
        } catch (const std::exception& error) {
            tell({FoldNews::Kind::dropped, job.sequence, job.path, {}, {}, QString::fromUtf8(error.what())});
            continue;
        }
        job.draft = MatchScoutDraft();
        // The worker starts the next journal; the new file may replace the old one only then.
        tell({FoldNews::Kind::bytesKnown, job.sequence, job.path, hashOf(bytes), {}, {}});
        bool go = false;
        {
            std::unique_lock lock(m_mutex);
            m_foldWake.wait(lock, [&] { return m_foldAnswers.contains(job.sequence); });
            go = m_foldAnswers[job.sequence];
            m_foldAnswers.erase(job.sequence);
        }
        if (!go)
            continue;
        try {
            writeFileAtomically(job.path, bytes, [this, &job, &bytes] { aboutToWrite(job.path, bytes.size()); });
            // The new file must be on disk before the journal that led to it goes.
            if (!syncFolder(job.path))
                throw FileError(job.path, QStringLiteral("The folder could not be synced"));
        } catch (const FileError& error) {
            tell({FoldNews::Kind::dropped, job.sequence, job.path, {}, {}, error.message});
            continue;
        } catch (const std::exception& error) {
            tell({FoldNews::Kind::dropped, job.sequence, job.path, {}, {}, QString::fromUtf8(error.what())});
            continue;
        } catch (...) {
            tell({FoldNews::Kind::dropped, job.sequence, job.path, {}, {}, QStringLiteral("The file could not be written")});
            continue;
        }
        tell({FoldNews::Kind::landed, job.sequence, job.path, hashOf(bytes), stampOf(job.path).value_or(Stamp{}), {}});
    }
}

// Takes all waiting jobs at once, so work that piles up during a slow sync costs one sync for each
// file. When stopping it returns only with the queue empty.
void DraftJournal::runSyncs() {
    while (true) {
        std::deque<SyncJob> jobs;
        {
            std::unique_lock lock(m_mutex);
            m_syncWake.wait(lock, [&] { return m_syncsStopping || !m_syncJobs.empty(); });
            if (m_syncJobs.empty())
                return;
            jobs.swap(m_syncJobs);
        }
        if (beforeSync)
            beforeSync();
        // The groups that came while the last sync ran are synced at once: each file once.
        std::map<std::pair<dev_t, ino_t>, bool> files;
        std::map<QString, bool> folders;
        // Descriptors are duplicates, so the same journal comes under different numbers; device
        // and inode tell that it is the same file, and the first result serves for the rest. A
        // negative descriptor means there is no file and counts as done.
        const auto syncFile = [&](int fd) {
            if (fd < 0)
                return true;
            struct stat info {};
            if (::fstat(fd, &info) != 0)
                return ::fdatasync(fd) == 0;
            const auto [at, added] = files.try_emplace({info.st_dev, info.st_ino}, false);
            if (added)
                at->second = ::fdatasync(fd) == 0;
            return at->second;
        };
        std::map<QString, std::pair<quint64, QString>> failures; // draft → its last change and why
        quint64 through = 0;
        for (SyncJob& job : jobs) {
            through = std::max(through, job.through);
            for (const SyncFile& file : job.files) {
                QString failure;
                if (!syncFile(file.file) || !syncFile(file.next))
                    failure = QStringLiteral("The journal could not be synced");
                else if (file.folder) {
                    const QString folder = QFileInfo(file.path).absolutePath();
                    const auto [at, added] = folders.try_emplace(folder, false);
                    if (added)
                        at->second = syncFolder(file.path);
                    if (!at->second)
                        failure = QStringLiteral("The folder could not be synced");
                }
                if (!failure.isEmpty())
                    failures[file.path] = {std::max(failures[file.path].first, file.sequence), failure};
                if (file.file >= 0)
                    ::close(file.file);
                if (file.next >= 0)
                    ::close(file.next);
            }
        }
        // Failures are recorded before m_finished moves, so a waiter released below already sees
        // them in lastFailure. The worker is told as well, because only it may stop the journal.
        for (const auto& [path, failure] : failures) {
            reportFailure(path, failure.second, failure.first);
            tell({FoldNews::Kind::syncFailed, failure.first, path, {}, {}, failure.second});
        }
        {
            std::lock_guard lock(m_mutex);
            m_finished = std::max(m_finished, through);
        }
        m_done.notify_all();
        if (through)
            emit finished(through);
    }
}

void DraftJournal::waitForAll() {
    quint64 last = 0;
    {
        std::lock_guard lock(m_mutex);
        last = m_next;
    }
    waitFor(last);
}

// The worker's loop and its helpers. The lambdas share `paths` and run on this thread, taking the
// mutex only around the shared members; signals are emitted outside it.
void DraftJournal::run() {
    std::map<QString, PathState> paths;
    // Stops a draft's journal: its files are closed, and later appends are refused until it is
    // started afresh. The stop is recorded before the failure is signalled, so a receiver can read
    // it.
    const auto fail = [&](const QString& path, PathState& state, const QString& message, quint64 sequence) {
        state.failed = true;
        state.file.reset();
        state.next.reset();
        {
            std::lock_guard lock(m_mutex);
            quint64& last = m_stops[path];
            last = std::max(last, sequence);
        }
        reportFailure(path, message, sequence);
    };
    const auto answerFold = [&](quint64 sequence, bool go) {
        {
            std::lock_guard lock(m_mutex);
            m_foldAnswers[sequence] = go;
        }
        m_foldWake.notify_all();
    };
    // `draft` becomes the start for lines of the next journal, since the new file will hold it.
    // The number joins m_foldsRunning under the same lock as the job, so waitFor can't slip
    // through in between.
    const auto handOver = [&](const QString& path, PathState& state, const MatchScoutDraft& draft, quint64 sequence) {
        state.folding = sequence;
        state.foldAgain = 0;
        state.sinceFold.clear();
        state.nextHash.clear();
        state.next.reset();
        state.nextWritten = draft;
        {
            std::lock_guard lock(m_mutex);
            m_foldsRunning.insert(sequence);
            m_foldJobs.push_back(FoldJob{sequence, path, draft});
        }
        m_foldWake.notify_all();
    };
    // Also lifts m_blocked, so steps held back for a fold are looked at again; one that still has
    // to wait for another draft's fold is simply held back anew.
    const auto foldEnded = [&](PathState& state) {
        const quint64 sequence = std::exchange(state.folding, 0);
        state.sinceFold.clear();
        state.nextHash.clear();
        state.nextWritten.reset();
        {
            std::lock_guard lock(m_mutex);
            m_foldsRunning.erase(sequence);
            m_blocked = false;
        }
        m_done.notify_all();
    };
    // The fold asked for while another ran: of the newest draft, now that the journal continues the file.
    const auto refold = [&](const QString& path, PathState& state, quint64 sequence) {
        if (!state.failed && state.latest) {
            handOver(path, state, *state.latest, sequence);
            return;
        }
        emit foldDropped(path, QStringLiteral("An earlier change could not be kept"), sequence);
        {
            std::lock_guard lock(m_mutex);
            m_foldsRunning.erase(sequence);
        }
        m_done.notify_all();
    };
    // Opens a journal file that continues the file of `hash`, its header written.
    const auto startJournal = [&](const QString& file, const QByteArray& hash) {
        auto opened = std::make_unique<QFile>(file);
        // Truncating drops whatever an older journal of that name held. The header may stay in
        // QFile's buffer here; writeLine flushes it together with the first line.
        if (!openUserOnlyFile(*opened, QIODevice::WriteOnly | QIODevice::Truncate))
            throw StepFailure{opened->errorString()};
        const QByteArray top = header(hash);
        if (opened->write(top) != top.size())
            throw StepFailure{opened->errorString()};
        return opened;
    };
    // The flush hands the bytes to the system; the sync works on the bare descriptor and would not
    // see what QFile still buffers.
    const auto writeLine = [](QFile& file, const QByteArray& text) {
        if (file.write(text) != text.size() || !file.flush())
            throw StepFailure{file.errorString()};
    };
    // Cuts a journal back to the length it had before a failed line (-1: it was not there
    // yet), reopened so nothing the failed write left buffered reaches the file later.
    const auto cutBack = [](const QString& file, std::unique_ptr<QFile>& open, qint64 length) {
        if (length < 0) {
            if (!open)
                return true;
            open.reset();
            return QFile::remove(file) || !QFileInfo::exists(file);
        }
        open.reset();
        auto again = std::make_unique<QFile>(file);
        if (!openUserOnlyFile(*again, QIODevice::ReadWrite) || !again->resize(length) || !again->seek(length))
            return false;
        open = std::move(again);
        return true;
    };
    const auto failureText = [](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const StepFailure& failure) {
            return failure.message;
        } catch (const std::exception& failure) {
            return QString::fromUtf8(failure.what());
        } catch (...) {
        }
        return QStringLiteral("The change could not be kept");
    };
    // Hands what was appended since the last group to the sync thread; steps up to
    // `through` are finished once it is synced.
    const auto syncAppends = [&](quint64 through) {
        SyncJob job{through, {}};
        for (auto& [path, state] : paths) {
            if (!state.lastAppended)
                continue;
            const quint64 sequence = std::exchange(state.lastAppended, 0);
            if (!state.file)
                continue;
            // Duplicated descriptors let the sync thread sync and close on its own, even after the
            // worker has closed or replaced its QFile.
            SyncFile file{path, ::fcntl(state.file->handle(), F_DUPFD_CLOEXEC, 0),
                          state.next ? ::fcntl(state.next->handle(), F_DUPFD_CLOEXEC, 0) : -1,
                          state.folderUnsynced || state.nextFolderUnsynced, sequence};
            if (file.file < 0 || (state.next && file.next < 0)) {
                if (file.file >= 0)
                    ::close(file.file);
                if (file.next >= 0)
                    ::close(file.next);
                fail(path, state, QStringLiteral("The journal could not be synced"), sequence);
                continue;
            }
            state.folderUnsynced = state.nextFolderUnsynced = false;
            job.files.push_back(std::move(file));
        }
        // A group without new lines still needs a job when `through` is set, since only the sync
        // thread moves m_finished on.
        if (job.files.empty() && !through)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_syncJobs.push_back(std::move(job));
        }
        m_syncWake.notify_one();
    };
    const auto hear = [&](FoldNews& news) {
        if (news.kind == FoldNews::Kind::syncFailed) {
            // Already reported; what comes next for the journal fails, unless it was started again since.
            const auto found = paths.find(news.path);
            // A failed sync of step 12 stops a journal started at step 9, but not one started
            // again at step 15.
            if (found != paths.end() && found->second.startedAt < news.sequence) {
                found->second.failed = true;
                found->second.file.reset();
                found->second.next.reset();
            }
            return;
        }
        PathState& state = paths[news.path];
        // News of a fold this draft no longer follows. The fold thread may be waiting for an
        // answer even so, and without one it would never go on.
        if (state.folding != news.sequence) {
            if (news.kind == FoldNews::Kind::bytesKnown)
                answerFold(news.sequence, false);
            return;
        }
        switch (news.kind) {
        case FoldNews::Kind::bytesKnown: {
            bool go = !state.failed;
            if (go && !state.sinceFold.isEmpty()) {
                // What came since the fold was asked for is in the next journal before the new file lands.
                try {
                    auto next = startJournal(nextJournalPath(news.path), news.hash);
                    for (const QByteArray& text : std::as_const(state.sinceFold))
                        writeLine(*next, text);
                    // Both syncs come before the answer: once the new file replaces the old one,
                    // these changes have to be readable from the next journal.
                    if (::fdatasync(next->handle()) != 0 || !syncFolder(news.path))
                        throw StepFailure{QStringLiteral("The journal could not be synced")};
                    state.next = std::move(next);
                } catch (const StepFailure&) {
                    QFile::remove(nextJournalPath(news.path));
                    go = false;
                }
            }
            state.sinceFold.clear();
            answerFold(news.sequence, go);
            if (go)
                state.nextHash = news.hash;
            else {
                const quint64 again = state.foldAgain;
                emit foldDropped(news.path, QStringLiteral("The next journal could not be started"), news.sequence);
                foldEnded(state);
                if (again)
                    refold(news.path, state, again);
            }
            break;
        }
        case FoldNews::Kind::landed: {
            // The new file is in place: the old journal is of no more use, the next one takes its name.
            state.file.reset();
            QFile::remove(journalPath(news.path));
            const QByteArray next = QFile::encodeName(nextJournalPath(news.path));
            const QByteArray named = QFile::encodeName(journalPath(news.path));
            // No next journal exists when no change came during the fold. The file then stays
            // closed, and the next append starts a journal from the new hash.
            if (QFileInfo::exists(nextJournalPath(news.path))) {
                if (::rename(next.constData(), named.constData()) != 0 || !syncFolder(news.path))
                    fail(news.path, state, QStringLiteral("The journal could not be renamed"), news.sequence);
                else if (!state.failed)
                    state.file = std::move(state.next);
            }
            state.next.reset();
            state.baseHash = news.hash;
            state.written = state.nextWritten;
            const quint64 again = state.foldAgain;
            emit folded(news.path, news.stamp, news.sequence); // before a waiter is let go
            foldEnded(state);
            if (again)
                refold(news.path, state, again);
            break;
        }
        // Changes made during the fold were written to the old journal too, so it goes on by
        // itself and only the next one is discarded.
        case FoldNews::Kind::dropped: {
            state.next.reset();
            QFile::remove(nextJournalPath(news.path));
            const quint64 again = state.foldAgain;
            emit foldDropped(news.path, news.message, news.sequence);
            foldEnded(state);
            if (again)
                refold(news.path, state, again);
            break;
        }
        case FoldNews::Kind::syncFailed:
            break; // heard above
        }
    };

    while (true) {
        std::deque<Step> steps;
        std::deque<FoldNews> news;
        {
            std::unique_lock lock(m_mutex);
            // News is heard even while steps are blocked, because only the end of a fold can
            // unblock them. Stopping waits until the steps are done and no fold runs.
            m_wake.wait(lock, [&] {
                return !m_news.empty() || (!m_steps.empty() && !m_blocked) ||
                       (m_stopping && m_steps.empty() && m_foldsRunning.empty());
            });
            if (m_news.empty() && m_steps.empty() && m_stopping && m_foldsRunning.empty())
                break;
            news.swap(m_news);
            if (!m_blocked)
                steps.swap(m_steps);
        }
        for (FoldNews& told : news)
            hear(told);
        if (steps.empty())
            continue;
        // The group: every step taken at once, the appends synced together.
        quint64 last = 0;
        while (!steps.empty()) {
            Step& step = steps.front();
            PathState& state = paths[step.path];
            const QString journal = journalPath(step.path);
            // During a fold, appends go on and a further fold is noted; other steps could remove
            // or replace files the fold relies on. A fold of a stopped draft waits too, since the
            // worker would write that file itself.
            if (state.folding && step.kind != Step::Kind::append &&
                !(step.kind == Step::Kind::fold && !state.failed)) {
                // Waits until the fold of its draft ends; the rest keep their order behind it.
                std::lock_guard lock(m_mutex);
                // Without this mark the worker would take the same step again at once and spin.
                m_blocked = true;
                while (!steps.empty()) {
                    // Taken from the back and put at the front: 5, 6, 7 return in that order and
                    // stand before an 8 queued meanwhile.
                    m_steps.push_front(std::move(steps.back()));
                    steps.pop_back();
                }
                break;
            }
            // The step may close or remove a journal, so lines written so far are handed to the
            // sync thread while their descriptors are open.
            if (step.kind != Step::Kind::append)
                syncAppends(last);
            try {
                switch (step.kind) {
                case Step::Kind::begin:
                    // Writes nothing: the first append creates the journal and cuts off what stood
                    // under its name.
                    state.file.reset();
                    state.baseHash = hashOf(step.bytes);
                    state.failed = false;
                    state.startedAt = step.sequence;
                    state.latest.reset();
                    state.written.reset();
                    QFile::remove(nextJournalPath(step.path));
                    break;
                case Step::Kind::resume: {
                    state.file.reset();
                    state.failed = false;
                    state.startedAt = step.sequence;
                    state.latest.reset();
                    state.written.reset();
                    state.baseHash = hashOf(step.bytes);
                    // The other journal continues another file; the one taken in takes the journal's name.
                    const QString other = step.journalFile == journal ? nextJournalPath(step.path) : journal;
                    QFile::remove(other);
                    if (step.journalFile != journal && !QFile::rename(step.journalFile, journal))
                        throw StepFailure{QStringLiteral("The journal could not be renamed")};
                    auto file = std::make_unique<QFile>(journal);
                    // Lines that were not taken in are cut off, as a reader would stop at them and
                    // never reach the new ones. Opening for reading and writing starts at the
                    // front, hence the seek.
                    if (!openUserOnlyFile(*file, QIODevice::ReadWrite) || !file->resize(step.keptLength) ||
                        !file->seek(step.keptLength))
                        throw StepFailure{file->errorString()};
                    state.file = std::move(file);
                    state.folderUnsynced = true;
                    break;
                }
                case Step::Kind::append: {
                    if (state.failed || state.baseHash.isEmpty()) {
                        reportFailure(step.path, QStringLiteral("An earlier change could not be kept"), step.sequence);
                        break;
                    }
                    // Kept before the write is tried, so a fold that waits its turn includes this
                    // change even if the disk refuses the line.
                    state.latest = step.draft;
                    if (!state.written && step.before)
                        state.written = step.before; // the first change since the journal began
                    // Where a failed line leaves the journals: as they were before it.
                    const qint64 keptLength = state.file ? state.file->size() : -1;
                    const qint64 keptNextLength = state.next ? state.next->size() : -1;
                    const qsizetype keptSinceFold = state.sinceFold.size();
                    try {
                        // Each journal's line starts from what that journal leads to on disk, so a
                        // change the disk refused before is part of this one.
                        if (step.before && step.draft)
                            step.bytes = DraftChange::encode(state.written.value_or(*step.before), *step.draft);
                        const QByteArray text = line(step.bytes);
                        // The two journals can start from different drafts. If the disk refused
                        // change 8 and the fold's draft contains it, the line for change 9 covers
                        // 8 and 9 in the old journal but only 9 in the next.
                        QByteArray nextText = text;
                        if (state.folding && step.draft && state.nextWritten && state.nextWritten != state.written)
                            nextText = line(DraftChange::encode(*state.nextWritten, *step.draft));
                        aboutToWrite(journal, state.file ? text.size() : header(state.baseHash).size() + text.size());
                        if (!state.file) {
                            state.file = startJournal(journal, state.baseHash);
                            state.folderUnsynced = true;
                        }
                        writeLine(*state.file, text);
                        if (state.folding) {
                            // While the whole file is written: the next journal holds the change too.
                            if (state.nextHash.isEmpty())
                                state.sinceFold.append(nextText);
                            else {
                                if (!state.next) {
                                    state.next = startJournal(nextJournalPath(step.path), state.nextHash);
                                    state.nextFolderUnsynced = true;
                                }
                                writeLine(*state.next, nextText);
                            }
                        }
                    } catch (...) {
                        const QString message = failureText(std::current_exception());
                        state.sinceFold.resize(keptSinceFold);
                        // Both journals go back together, so a change is in both or in neither. A
                        // half line left behind would hide all later ones from a reader; if it
                        // can't be removed, the journal is stopped.
                        if (!cutBack(journal, state.file, keptLength) ||
                            !cutBack(nextJournalPath(step.path), state.next, keptNextLength)) {
                            fail(step.path, state, message, step.sequence);
                            break;
                        }
                        // The journal goes on. `written` still stands at the last line kept, so
                        // the next change given as drafts brings this one along.
                        reportFailure(step.path, message, step.sequence);
                        break;
                    }
                    if (step.draft) {
                        state.written = step.draft;
                        if (state.folding)
                            state.nextWritten = step.draft;
                    } else {
                        state.written.reset(); // a change given as bytes: the next line starts from its own base
                        state.nextWritten.reset();
                    }
                    state.lastAppended = step.sequence;
                    break;
                }
                case Step::Kind::fold: {
                    if (state.folding) {
                        state.latest = step.draft; // folded once the running fold lands
                        {
                            std::lock_guard lock(m_mutex);
                            // A fold replaced before it began leaves the set: with 5 running,
                            // asking for 7 and then 9 leaves 5 and 9. Erasing 0, when none was
                            // waiting, does nothing.
                            m_foldsRunning.erase(state.foldAgain); // the newer one folds it too
                            m_foldsRunning.insert(step.sequence);
                        }
                        state.foldAgain = step.sequence;
                        break;
                    }
                    if (!state.failed && !state.baseHash.isEmpty()) {
                        // Every change up to this draft is in the journal: written aside.
                        state.latest = step.draft;
                        handOver(step.path, state, *step.draft, step.sequence);
                        break;
                    }
                    // A journal that was stopped or never begun can't record what comes meanwhile,
                    // so the file is written right here and later steps wait. Success starts the
                    // draft afresh and lifts the stop.
                    const QByteArray bytes = coding::encode(*step.draft, coding::file());
                    try {
                        // Synced before it replaces the old file.
                        writeFileAtomically(step.path, bytes, [this, &step, &bytes] { aboutToWrite(step.path, bytes.size()); });
                    } catch (const FileError& error) {
                        throw StepFailure{error.message};
                    }
                    // The new file must be on disk before the journal that led to it goes.
                    if (!syncFolder(step.path))
                        throw StepFailure{QStringLiteral("The folder could not be synced")};
                    state.file.reset();
                    QFile::remove(journal);
                    QFile::remove(nextJournalPath(step.path));
                    state.baseHash = hashOf(bytes);
                    state.failed = false;
                    state.startedAt = step.sequence;
                    state.lastAppended = 0;
                    state.latest = step.draft;
                    state.written = step.draft;
                    emit folded(step.path, stampOf(step.path).value_or(Stamp{}), step.sequence);
                    break;
                }
                case Step::Kind::remove:
                    state.file.reset();
                    QFile::remove(journal);
                    QFile::remove(nextJournalPath(step.path));
                    if (QFileInfo::exists(step.path) && !QFile::remove(step.path))
                        throw StepFailure{QStringLiteral("Could not remove the file")};
                    // `state` refers into this entry and must not be used after this.
                    paths.erase(step.path);
                    break;
                }
            } catch (const StepFailure& failure) {
                // A failure stops this draft alone; the steps behind it still run.
                fail(step.path, paths[step.path], failure.message, step.sequence);
            } catch (const std::exception& error) {
                fail(step.path, paths[step.path], QString::fromUtf8(error.what()), step.sequence);
            } catch (...) {
                fail(step.path, paths[step.path], QStringLiteral("The change could not be kept"), step.sequence);
            }
            // Failed steps count as well, or a waiter would hang on them.
            last = step.sequence;
            steps.pop_front();
            {
                std::lock_guard lock(m_mutex);
                m_written = std::max(m_written, last);
            }
            m_done.notify_all();
        }
        syncAppends(last);
    }
}
