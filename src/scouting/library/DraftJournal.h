#pragma once
// The durable half of the draft store's journal: one worker thread that appends
// changes to each draft's journal file (<draft>.json.journal) and syncs them in
// groups, writes whole draft files when a journal is folded, and removes
// drafts, all in the order they were asked for. The main thread never waits on
// the disk, except in waitFor() (removal, shutdown).
//
// Implicitly shared values (the drafts of a step) are only read on the worker.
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
#include <mutex>
#include <optional>
#include <thread>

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
    static QByteArray hashOf(QByteArrayView fileBytes);
    // The changes of a journal that continue the draft file whose hash is given,
    // up to the first damaged line; none when the journal continues another file.
    static std::optional<QList<QByteArray>> changes(QByteArrayView journal, QByteArrayView draftFileHash);
    static QByteArray header(QByteArrayView draftFileHash);
    static QByteArray line(QByteArrayView change);

    explicit DraftJournal(QObject* parent = nullptr);
    // Finishes everything asked for before returning.
    ~DraftJournal() override;

    // Each returns the sequence number of the step; steps run in that order.
    // The next change appended to `draftPath` starts a fresh journal that
    // continues the draft file of these bytes (hashed on the worker).
    quint64 begin(const QString& draftPath, const QByteArray& draftFileBytes);
    quint64 append(const QString& draftPath, const QByteArray& change);
    // The change from `before` to `after` (DraftChange), made on the worker: the
    // cost of comparing and encoding stays off the thread that asks.
    quint64 appendChange(const QString& draftPath, const MatchScoutDraft& before, const MatchScoutDraft& after);
    // Writes the whole draft file (atomically, synced), then drops its journal.
    quint64 fold(const QString& draftPath, const MatchScoutDraft& draft);
    quint64 remove(const QString& draftPath);

    // Every step up to this number has finished (done, or failed and reported).
    quint64 finishedThrough() const;
    void waitFor(quint64 sequence);
    void waitForAll();

    // Quiet time after the last step asked for, after which quiet() is emitted.
    void setQuietDelay(std::chrono::milliseconds delay) { m_quiet.setInterval(delay); }

    // Runs on the worker before each step's bytes reach the disk (tests: a
    // failing disk, a process killed mid-write). Set before the first step.
    std::function<void(const QString& path)> beforeWrite;

Q_SIGNALS:
    // Queued to the thread the journal lives on.
    void finished(quint64 through);
    void failed(const QString& draftPath, const QString& message, quint64 sequence);
    void folded(const QString& draftPath, DraftJournal::Stamp stamp, quint64 sequence);
    void quiet();

private:
    struct Step {
        enum class Kind { begin, append, fold, remove } kind;
        quint64 sequence = 0;
        QString path;
        QByteArray bytes;
        std::optional<MatchScoutDraft> draft;  // fold: the draft; append: the draft after the change
        std::optional<MatchScoutDraft> before; // append: the draft the change starts from
    };
    struct PathState;

    quint64 push(Step step);
    void run();
    void runGroup(std::deque<Step>& steps);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Step> m_steps;
    quint64 m_next = 0;
    quint64 m_finished = 0;
    bool m_stopping = false;
    QTimer m_quiet;
    std::thread m_thread; // last: started once everything above exists
};

Q_DECLARE_METATYPE(DraftJournal::Stamp)
