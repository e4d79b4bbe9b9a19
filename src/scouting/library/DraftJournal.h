#pragma once
// The durable half of the draft store's journal: one worker thread that appends
// changes to each draft's journal file (<draft>.json.journal), writes whole draft
// files when a journal is folded, and removes drafts, all in the order they were
// asked for. The appended changes are synced in groups on a thread of their own,
// so a change is written while the group before it is still being synced. The
// main thread never waits on the disk, except in waitFor() (removal, shutdown).
//
// Implicitly shared values (the drafts of a step) are only read on the worker.
//
// A fold writes the whole file on a thread of its own while changes go on being
// appended: to the old journal, and, once the new file's bytes are known, also to
// a next journal (<draft>.json.journal.next) that continues the new file. The new
// file takes the old one's place only after that journal is on disk; then the old
// journal goes and the next one takes its name. A process killed at any point
// leaves a file and a journal beside it that continues it, holding every change
// reported kept.
//
// A journal file is a header line naming the SHA-256 of the draft file it
// continues, then one line per change: a checksum, a space and the change. A
// journal whose header does not match the draft file beside it is old (its
// draft file was written again since) and is not read; a line whose checksum
// does not match is where a write was cut off, and reading stops there.
#include "scouting/library/MatchScoutDraft.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

class DraftJournal : public QObject {
    Q_OBJECT
public:
    // What identifies a draft file's version on disk; changes when anyone writes it.
    struct Stamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const QString& path);

    static QString journalPath(const QString& draftPath) { return draftPath + QStringLiteral(".journal"); }
    // The journal of a fold still being written; read first when it continues the file.
    static QString nextJournalPath(const QString& draftPath) { return draftPath + QStringLiteral(".journal.next"); }
    static QByteArray hashOf(QByteArrayView fileBytes);
    // The changes of a journal that continue the draft file whose hash is given,
    // up to the first damaged line; none when the journal continues another file.
    // `lineEnds` gets the offset just past each change's line.
    static std::optional<QList<QByteArray>> changes(QByteArrayView journal, QByteArrayView draftFileHash,
                                                    QList<qsizetype>* lineEnds = nullptr);
    static QByteArray header(QByteArrayView draftFileHash);
    // What a reader takes in of a journal that continues the draft file whose hash is
    // given: its changes applied to `draft` up to the first that does not fit, and how
    // many bytes of the journal hold them (what resume() keeps). None when the journal
    // continues another file.
    struct TakenIn {
        MatchScoutDraft draft;
        int replayed = 0;
        qsizetype keptLength = 0;
        // Whole change lines after what was taken in (damaged, or behind a damaged one):
        // changes lost, unlike a last line cut off mid-write.
        int unread = 0;
    };
    // Of a journal on its own: its whole change lines, and how many of them stand at or
    // after the first whose checksum does not match.
    struct Unread {
        int lost = 0;
        int total = 0;
    };
    static Unread unreadChanges(QByteArrayView journal);
    static std::optional<TakenIn> takeIn(QByteArrayView journal, QByteArrayView draftFileHash,
                                         const MatchScoutDraft& draft);
    static QByteArray line(QByteArrayView change);

    explicit DraftJournal(QObject* parent = nullptr);
    // Finishes everything asked for before returning.
    ~DraftJournal() override;

    // Each returns the sequence number of the step; steps run in that order.
    // The next change appended to `draftPath` starts a fresh journal that
    // continues the draft file of these bytes (hashed on the worker).
    quint64 begin(const QString& draftPath, const QByteArray& draftFileBytes);
    // Changes go on at the end of `journalFile` (either journal name of the draft),
    // which continues the draft file of these bytes; it is cut back to its first
    // `keptLength` bytes (what was taken in) and takes the journal's name.
    quint64 resume(const QString& draftPath, const QByteArray& draftFileBytes, const QString& journalFile,
                   qsizetype keptLength);
    quint64 append(const QString& draftPath, const QByteArray& change);
    // The change from `before` to `after` (DraftChange), made on the worker: the
    // cost of comparing and encoding stays off the thread that asks.
    quint64 appendChange(const QString& draftPath, const MatchScoutDraft& before, const MatchScoutDraft& after);
    // Writes the whole draft file (atomically, synced), then drops its journal. When
    // every change up to `draft` is in the journal, the file is written beside the
    // changes that follow, and the step is finished as soon as it is handed over.
    quint64 fold(const QString& draftPath, const MatchScoutDraft& draft);
    quint64 remove(const QString& draftPath);

    // Every step up to this number has finished (done, or failed and reported).
    quint64 finishedThrough() const;
    // The last step of this draft that failed (0 when none did), known as soon as the
    // step is written or given up, before failed() reaches the asking thread.
    quint64 lastFailure(const QString& draftPath) const;
    // The last step of this draft after which its journal takes no more changes until the
    // whole file is written (0 when none). A change the disk refused otherwise leaves the
    // journal as it was, and the next change is written against what is on disk.
    quint64 lastStop(const QString& draftPath) const;
    // Waits until the step's bytes are in the file (synced later, with its group) or it
    // failed: a killed process no longer loses them. Not for steps behind a blocked one.
    void waitForWritten(quint64 sequence);
    // Also waits for the folds asked for up to `sequence` to be written or given up.
    void waitFor(quint64 sequence);
    void waitForAll();

    // Quiet time after the last step asked for, after which quiet() is emitted.
    void setQuietDelay(std::chrono::milliseconds delay) { m_quiet.setInterval(delay); }

    // Runs on the worker before each step's bytes reach the disk (tests: a
    // failing disk, a process killed mid-write). Set before the first step.
    std::function<void(const QString& path)> beforeWrite;
    // The same, told how many bytes are about to be written (tests: a nearly full disk).
    std::function<void(const QString& path, qsizetype bytes)> beforeWriteOf;
    // Runs on the asking thread as it starts waiting in waitForWritten() (tests).
    std::function<void(quint64 sequence)> beforeWaitingForWrite;
    // Runs on the sync thread before it syncs what was appended (tests: a slow disk).
    std::function<void()> beforeSync;

Q_SIGNALS:
    // Queued to the thread the journal lives on.
    void finished(quint64 through);
    void failed(const QString& draftPath, const QString& message, quint64 sequence);
    void folded(const QString& draftPath, DraftJournal::Stamp stamp, quint64 sequence);
    // A fold whose file could not be written; the journal still holds every change.
    void foldDropped(const QString& draftPath, const QString& message, quint64 sequence);
    void quiet();

private:
    struct Step {
        enum class Kind { begin, resume, append, fold, remove } kind;
        quint64 sequence = 0;
        QString path;
        QByteArray bytes;
        std::optional<MatchScoutDraft> draft;  // fold: the draft; append: the draft after the change
        std::optional<MatchScoutDraft> before; // append: the draft the change starts from
        QString journalFile;                   // resume
        qsizetype keptLength = 0;              // resume
    };
    // What the fold and sync threads tell the worker.
    struct FoldNews {
        enum class Kind { bytesKnown, landed, dropped, syncFailed } kind;
        quint64 sequence = 0;
        QString path;
        QByteArray hash;
        Stamp stamp;
        QString message;
    };
    struct FoldJob {
        quint64 sequence = 0;
        QString path;
        MatchScoutDraft draft;
    };
    // What one group appended: the journals to sync (descriptors of their own, as the
    // worker may close its files meanwhile), and the last step of the group.
    struct SyncFile {
        QString path;
        int file = -1;
        int next = -1;
        bool folder = false;
        quint64 sequence = 0; // the last change appended to it
    };
    struct SyncJob {
        quint64 through = 0;
        std::vector<SyncFile> files;
    };
    struct PathState;

    quint64 push(Step step);
    void run();
    void runFolds();
    void runSyncs();
    void tell(FoldNews news);
    // Notes the failure for lastFailure(), then emits failed().
    void reportFailure(const QString& path, const QString& message, quint64 sequence);
    void aboutToWrite(const QString& path, qsizetype bytes) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::condition_variable m_foldWake;
    std::condition_variable m_syncWake;
    std::deque<Step> m_steps;
    std::deque<FoldNews> m_news;
    std::deque<FoldJob> m_foldJobs;
    std::deque<SyncJob> m_syncJobs;
    std::map<quint64, bool> m_foldAnswers; // sequence → the new file may take the old one's place
    std::set<quint64> m_foldsRunning;
    std::map<QString, quint64> m_failures; // draft → its last step that failed
    std::map<QString, quint64> m_stops;    // draft → its last step after which the journal stopped
    bool m_blocked = false; // the first step waits for a fold of its draft to end
    quint64 m_next = 0;
    quint64 m_finished = 0;
    quint64 m_written = 0; // every step up to it is in its file, or failed
    bool m_stopping = false;
    bool m_foldsStopping = false;
    bool m_syncsStopping = false;
    QTimer m_quiet;
    std::thread m_foldThread;
    std::thread m_syncThread;
    std::thread m_thread; // last: started once everything above exists
};

Q_DECLARE_METATYPE(DraftJournal::Stamp)
