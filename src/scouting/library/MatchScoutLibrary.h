#pragma once
// The signed-in account's match scout library: turns every change of a scout on
// this device into queued server work, sends each draft's queue in order (one
// send per draft), retries in the background with back-off and merges the
// server's private drafts with the local ones. Main thread only.
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/SharedTask.h"
#include "base/async/TaskHandle.h"
#include "scouting/library/MatchScoutDraftStore.h"
#include "scouting/library/MatchScoutOverview.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class MatchScoutLibrary : public QObject {
    Q_OBJECT
public:
    enum class Failure { notEditable, wrongEvent, conflict, unsynchronized };
    class Error : public std::exception {
    public:
        explicit Error(Failure failure) : failure(failure) {}
        Failure failure;
        const char* what() const noexcept override;
        bool operator==(const Error& other) const { return failure == other.failure; }
    };

    using ResolveLocalVideo = std::function<std::optional<QString>(QUuid jobID)>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

    static inline const QString conflictText =
        QStringLiteral("Choose a version before publishing. Your private work is saved.");
    static inline const QString videoPreparingText =
        QStringLiteral("The chosen Match Video is still preparing. This publication is saved locally and will "
                       "continue when its upload starts.");

    MatchScoutLibrary(MatchScoutDraftStore store, std::shared_ptr<MobileAPI> api, ResolveLocalVideo resolveLocalVideo,
                      Sleep sleep = {}, QObject* parent = nullptr);
    ~MatchScoutLibrary() override;

    const MatchScoutDraftStore& store() const { return m_store; }
    MatchScoutDraftStore& store() { return m_store; }
    MobileAPI& api() const { return *m_api; }

    // Observed state; stateChanged() tells of every change.
    QSet<QUuid> syncing() const { return m_syncing; }
    QSet<QUuid> removing() const { return m_removing; }
    QUuid generation() const { return m_generation; }
    bool retryRunning() const { return m_retryTask.isRunning(); }
    bool retryRequested() const { return m_retryRequested; }
    std::optional<QString> storageError() const { return m_storageError; }
    // Whether the server offers Rally Calls. A finding (a send's answer) counts as of when
    // it lands, a check's answer as of when the check was asked: an answer asked before a
    // newer finding or a newer check's answer has landed is dropped.
    std::optional<bool> rallyCallsAvailable() const { return m_rallyCallsAvailable; }
    void setRallyCallsAvailable(std::optional<bool> available);
    quint64 askRallyCallsAvailable() { return ++m_rallyCallsStamp; }
    // False when the answer was dropped.
    bool answerRallyCallsAvailable(quint64 asked, bool available);
    // Draft files that a pass over all drafts had to leave alone; they are kept.
    QList<MatchScoutDraftStore::Unreadable> unreadableDrafts() const { return m_unreadable; }

    void stop();

    // --- Queueing (synchronous) -------------------------------------------------------
    MatchScoutDraft queueSave(const MatchScoutDraft& draft);
    // The editor's save and queueSave() in one write of the draft file: the
    // changed draft reaches the device with its save operation queued. With a
    // journaled store the change is written at once (the journal keeps every touch)
    // and queued for the server aside: at once when it ends a rally (`rallyEnded`: a
    // point, a set begun or ended, a point taken back), otherwise when no change came
    // for queueDelay, or queueAtLatest after the first change not yet queued while the
    // typing goes on. So a match at a real pace costs one save per rally, each on its way
    // as the rally ends, and never more than one save in flight (the next carries every
    // change queued since). Building the exchanged document replays the whole log: that
    // stays off the key path.
    MatchScoutDraft saveAndQueue(const MatchScoutDraft& changed, bool rallyEnded = false);
    // Queues every draft saved but not yet queued, and those whose journal was
    // taken in after a crash; then starts a send pass if asked and anything was queued.
    void queueKept(bool thenSend = true);
    // What queueKept() does when no change came for queueDelay, with the documents built
    // and compared on a worker: the main thread only queues them. A draft changed again
    // meanwhile waits for the next pass; queueKept() queues what is still being built.
    void queueKeptAside();
    bool isBuildingAside() const { return m_buildAside.isRunning(); }
    // Longer than the pause between two touches of a rally at a real pace.
    static constexpr std::chrono::milliseconds queueDelay{5000};
    static constexpr std::chrono::milliseconds queueAtLatest{15000};
    // Other delays than queueDelay and queueAtLatest, for tests that type at a pace
    // shortened alike (the two timers keep their order to each other and to the typing).
    void setQueueDelays(std::chrono::milliseconds idle, std::chrono::milliseconds atLatest) {
        m_queueTimer.setInterval(idle);
        m_queueLatest.setInterval(atLatest);
    }
    MatchScoutDraft reopen(const MatchScoutDraft& draft);
    std::optional<MatchScoutDraft> accessRecoveryDraft(const MatchScoutDraft& draft) const;
    std::optional<QString> videoRecordingID(const MatchScoutDraft& draft) const;

    // --- Sending ----------------------------------------------------------------------
    QCoro::Task<MatchScoutDraft> markDone(MatchScoutDraft draft);
    void scheduleRetry(bool delayed);
    QCoro::Task<void> retry(MatchScoutDraft draft);
    QCoro::Task<bool> synchronizeAll();
    QCoro::Task<bool> send(MatchScoutDraft draft, bool recovering);
    static std::chrono::milliseconds retryDelay(int attempt);

    // --- Overview and server copies -------------------------------------------------
    QCoro::Task<MatchScoutOverview> overview(QString teamID, QString eventID);
    MatchScoutDraft adopt(const PrivateMatchScout& server, const QString& teamID, const QString& eventID);
    QCoro::Task<void> deletePublishedScout(QString id);
    // Asks the server for its copy of `draft` and keeps it as the draft's server copy when
    // it is newer than the one known (the content stays as it is: an open scout goes on).
    // What tells an open scout that another computer's version now stands beside it.
    // Failures leave the draft as it was.
    QCoro::Task<void> refreshServerCopy(MatchScoutDraft draft);
    // Whether the stored copy of `draft` knows a server copy with conflicting versions.
    bool hasConflicts(const MatchScoutDraft& draft) const;

    // --- Versions, team scouts, discarding --------------------------------------------
    QCoro::Task<MatchScoutDraft> chooseVersion(QUuid versionID, MatchScoutDraft draft, bool discard);
    QCoro::Task<MatchScoutDraft> openTeamScout(QString scoutID, QString teamID, QString eventID);
    QCoro::Task<void> discard(MatchScoutDraft draft);
    // Makes `draft` continue a server version (not written).
    static void adopt(const PrivateMatchScout::Version& version, MatchScoutDraft& draft);
    // A copy taken from the server that no edit of this computer has touched since: every
    // edit and every version taken in gives a draft its editID, and nothing waits to be sent.
    // (Earlier copies of a scout whose versions conflicted were kept that way, record only.)
    static bool isReadingCopy(const MatchScoutDraft& draft);

Q_SIGNALS:
    void stateChanged();
    // A change of this draft was not kept on this computer (journaled store only;
    // a plain store throws from the write instead). The next write keeps it all.
    void draftNotKept(QUuid draftID, const QString& path, const QString& message);

private:
    struct Send {
        SharedTask<bool> task;
        std::shared_ptr<CancellationSource> cancel;
    };

    // A draft's document built off the main thread, with how it compares to the
    // documents of the draft's operations and server versions at that time (by id).
    struct BuiltDocument {
        MatchScoutDocument document;
        struct Compared {
            QList<MatchScoutDocument::Touch> touches; // identifies the document compared
            bool same = false;
        };
        QHash<QUuid, Compared> operations;
        QHash<QUuid, Compared> versions;
    };
    // queueSave(), telling whether it wrote the draft file; `built` is the draft's
    // document when it was built already.
    MatchScoutDraft queueSave(const MatchScoutDraft& draft, bool& written, const BuiltDocument* built = nullptr);
    static QCoro::Task<void> buildAside(QPointer<MatchScoutLibrary> self, QList<MatchScoutDraft> drafts);
    QCoro::Task<bool> runPending(MatchScoutDraft draft, bool recovering, CancellationToken token);
    // Whether a draft's document is the one a save sent, worked out on a worker.
    struct SentComparison {
        MatchScoutDraft draft;        // as compared
        MatchScoutDocument document; // compared with
        bool same = false;
    };
    using Comparisons = QList<std::optional<SentComparison>>; // none where the document could not be built
    static QCoro::Task<Comparisons> compareAside(QList<std::pair<MatchScoutDraft, MatchScoutDocument>> asked);
    static bool holdsDocument(const MatchScoutDraft& draft, const MatchScoutDocument& document,
                              const std::optional<SentComparison>& compared);
    QCoro::Task<bool> runSend(MatchScoutDraft draft, bool recovering, CancellationToken token);
    bool failRun(const MatchScoutDraft& draft, std::exception_ptr failure, QUuid generation);
    static QCoro::Task<void> retryLoop(QPointer<MatchScoutLibrary> self, bool delayed, CancellationToken token);

    std::optional<MatchScoutDraft> storedCopy(const MatchScoutDraft& draft) const;
    void recordOnDraft(const MatchScoutDraft& draft, std::exception_ptr failure);
    void setSyncing(QUuid id, bool on);
    void setRemoving(QUuid id, bool on);
    void setStorageError(std::optional<QString> text);
    void setRetryRequested(bool requested);

    MatchScoutDraftStore m_store;
    std::shared_ptr<MobileAPI> m_api;
    ResolveLocalVideo m_resolve;
    Sleep m_sleep;
    QSet<QUuid> m_syncing;
    QSet<QUuid> m_removing;
    // Discards counted as they begin, and each draft's last: a list of the server's drafts
    // asked for before a draft's discard began still names it, and is not taken in for it.
    quint64 m_discards = 0;
    QHash<QUuid, quint64> m_discardedAt;
    QUuid m_generation = QUuid::createUuid();
    std::map<QUuid, Send> m_sends;
    TaskHandle m_retryTask;
    bool m_retryRequested = false;
    std::optional<QString> m_storageError;
    std::optional<bool> m_rallyCallsAvailable;
    quint64 m_rallyCallsStamp = 0;   // counts checks asked and findings landed
    quint64 m_rallyCallsKnownAt = 0; // the stamp of what m_rallyCallsAvailable holds
    QList<MatchScoutDraftStore::Unreadable> m_unreadable;
    QHash<QUuid, MatchScoutDraft> m_kept; // saved, not yet queued (journaled store)
    QHash<QUuid, MatchScoutDraft> m_building; // taken from m_kept, documents being built aside
    TaskHandle m_buildAside;
    bool m_queueAgain = false; // a rally ended while a pass aside was running
    QTimer m_queueTimer;
    QTimer m_queueLatest; // runs from the first change kept until it is queued
};
