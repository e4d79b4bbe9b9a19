/*
 * Queues publications and decides when drafts are sent and sent again. Control runs from
 * synchronizeAll, markDone or retry through send, which allows one run per draft, to runSend,
 * which clears up after it. The bool passed back along this path means that a failure is worth
 * repeating; retryLoop answers it with growing pauses between passes. The store links these steps:
 * each change is written before sending, because the runner reads the stored draft and not the one
 * it is handed.
 */
#include "scouting/library/MatchScoutLibrary.h"

#include "api/contracts/RetryableError.h"
#include "scouting/services/ScoutRequests.h"

#include <QPointer>
#include <algorithm>

using Operation = MatchScoutDraftSync::Operation;
using Kind = MatchScoutDraftSync::Operation::Kind;
using namespace std::chrono_literals;

// Attempts 0 and 1 give 2 s, then 2, 3 and 4 give 4, 8 and 16 s. Attempt 5 would give 32 s and
// gets 30 instead, as does everything above. Testing the attempt before shifting keeps large
// counts from overflowing.
std::chrono::milliseconds MatchScoutLibrary::retryDelay(int attempt) {
    if (attempt < 2)
        return 2s;
    if (attempt < 6 && (1 << attempt) < 30)
        return std::chrono::seconds(1 << attempt);
    return 30s;
}

// Queues a publication of the draft as given and tries to send it at once. It throws on a
// conflict; failures while sending are left on the returned draft.
QCoro::Task<MatchScoutDraft> MatchScoutLibrary::markDone(MatchScoutDraft given) {
    QPointer<MatchScoutLibrary> self(this);
    MatchScoutDraft current = storedCopy(given).value_or(given);
    // Edits that the store does not have yet are saved and queued first, so that the publication
    // includes them.
    if (!(given.record == current.record) || given.videoRecordingID != current.videoRecordingID ||
        given.localVideoJobID != current.localVideoJobID) {
        const MatchScoutDraft saved = m_store.save(given);
        current = queueSave(saved);
    }
    if (current.sync && current.sync->server && current.sync->server->hasConflicts)
        throw Error(Failure::conflict);

    // Earlier publications make way for the new one; what waited on them waits on
    // what they waited on.
    MatchScoutDraftSync state = current.sync.value_or(MatchScoutDraftSync{});
    QList<Operation> publications;
    QList<Operation> rest;
    for (const auto& op : state.pending)
        (op.kind == Kind::publish ? publications : rest).append(op);
    // For a queue of save A, publish P waiting on A with base 5, and save B waiting on P with base
    // 3, P is dropped and B then waits on A with base 5.
    for (const auto& publication : publications)
        for (auto& op : rest)
            if (!op.attempted && op.dependsOn == publication.id) {
                op.dependsOn = publication.dependsOn;
                op.baseRevision = std::max(op.baseRevision, publication.baseRevision);
            }
    state.pending = rest;
    current.sync = state;
    current = queueSave(current);

    // Read back from the draft that queueSave returned, so that the publication is placed after
    // any save it added.
    state = current.sync.value_or(MatchScoutDraftSync{});
    Operation publish;
    publish.id = QUuid::createUuid();
    publish.kind = Kind::publish;
    publish.baseRevision = state.server ? state.server->revision : 0;
    // The publication waits on the last operation in the queue, whose confirmation will name the
    // version to publish.
    if (!state.pending.isEmpty())
        publish.dependsOn = state.pending.last().id;
    // The operation carries its own document and video, because the runner may have to build a
    // save from them once the video is ready.
    publish.document = current.document();
    publish.videoRecordingID = current.videoRecordingID;
    publish.localVideoJobID = current.localVideoJobID;
    // With nothing queued before it, no confirmation will supply a version, so the server's active
    // one is named now.
    if (state.pending.isEmpty() && state.server)
        publish.versionID = state.server->activeVersion.id;
    state.pending.append(publish);
    current.sync = state;
    current.status = MatchScoutDraft::Status::queued;
    // A blocked draft keeps its error text, since that explains why nothing is being sent.
    if (!state.blocked)
        current.lastSyncError.reset();
    current = m_store.write(current);

    // While a run is under way, send would return false at once, so this waits for that run to end
    // first.
    if (const auto it = m_sends.find(current.id); it != m_sends.end()) {
        // Copied out of the map, because runSend erases the entry when the run ends, while this is
        // still waiting on it.
        const SharedTask<bool> running = it->second.task;
        try {
            co_await running.result();
        } catch (...) {
        }
        if (!self)
            co_return current;
    }
    bool blocked = false;
    {
        // The run just awaited, or an earlier one, may have blocked the draft; the stored copy is
        // returned because it holds the reason.
        const auto stored = storedCopy(current);
        if (stored && stored->sync && stored->sync->blocked) {
            current = *stored;
            blocked = true;
        }
    }
    if (blocked)
        co_return current;
    const bool more = co_await send(current, false);
    if (!self)
        co_return current;
    if (more)
        scheduleRetry(true);
    MatchScoutDraft result = storedCopy(current).value_or(current);
    co_return result;
}

// Keeps to a single loop. If one is already running, the flag alone is set and the loop makes
// another pass; the delay asked for is then ignored.
void MatchScoutLibrary::scheduleRetry(bool delayed) {
    setRetryRequested(true);
    if (m_retryTask.isRunning())
        return;
    QPointer<MatchScoutLibrary> self(this);
    // The pointer and token are passed as arguments because a coroutine keeps its parameters in
    // its own frame, whereas the captures end with the lambda.
    m_retryTask = TaskHandle([self, delayed](CancellationToken token) { return retryLoop(self, delayed, token); });
    emit stateChanged();
}

QCoro::Task<void> MatchScoutLibrary::retryLoop(QPointer<MatchScoutLibrary> self, bool delayed,
                                               CancellationToken token) {
    if (!self || token.isCancelled())
        co_return;
    int attempt = 0;
    if (delayed) {
        // The failure that led here counts as the first attempt: after these 2 s, another failure
        // waits 4 s.
        attempt = 1;
        // Copied so that the function being awaited does not disappear with the library during the
        // pause.
        const Sleep sleep = self->m_sleep;
        co_await sleep(2s, token);
        if (!self)
            co_return;
    }
    while (true) {
        // Cleared before the pass, so that a request made while it runs is still seen afterwards.
        // Clearing it later would lose that request.
        self->setRetryRequested(false);
        const bool more = co_await self->synchronizeAll();
        if (!self || token.isCancelled())
            co_return;
        if (more) {
            ++attempt;
            const Sleep sleep = self->m_sleep;
            co_await sleep(retryDelay(attempt), token);
            if (!self || token.isCancelled())
                co_return;
            continue;
        }
        if (self->m_retryRequested) {
            // A new request is not a failure, so its pass starts at once and the pauses begin
            // again at 2 s.
            attempt = 0;
            continue;
        }
        break;
    }
    emit self->stateChanged(); // the loop is over
}

void MatchScoutLibrary::recordOnDraft(const MatchScoutDraft& draft, std::exception_ptr failure) {
    const QString text = APIError::userMessage(failure);
    try {
        MatchScoutDraft stored = storedCopy(draft).value_or(draft);
        // Passes repeat, so an unchanged message is not written again.
        if (stored.lastSyncError != text) {
            stored.lastSyncError = text;
            m_store.write(stored);
        }
    } catch (...) {
        setStorageError(text);
    }
}

// Makes one pass over the stored drafts, sending them one at a time, and returns true if at least
// one run failed in a way worth repeating.
QCoro::Task<bool> MatchScoutLibrary::synchronizeAll() {
    QPointer<MatchScoutLibrary> self(this);
    const QUuid generation = m_generation;
    QList<MatchScoutDraft> drafts;
    try {
        drafts = m_store.allDrafts();
        // Changes kept but not yet queued (typed just now, or taken in from a journal) go with this pass.
        queueKept(false);
        // Queueing kept changes may have altered the stored drafts, so the list read above is
        // replaced.
        if (m_store.journal())
            drafts = m_store.allDrafts();
    } catch (...) {
        setStorageError(APIError::userMessage(std::current_exception()));
        co_return false;
    }
    if (m_unreadable != m_store.unreadable()) {
        m_unreadable = m_store.unreadable();
        emit stateChanged();
    }
    setStorageError(std::nullopt);
    // Whether each draft kept on the server still matches its active version is worked
    // out on a worker: building a document replays the draft's whole log.
    QHash<QUuid, SentComparison> onServer;
    {
        // Asks about the drafts that the loop below would compare: not marked as done, nothing
        // queued, and a server copy to compare with.
        QList<std::pair<MatchScoutDraft, MatchScoutDocument>> asked;
        for (const MatchScoutDraft& draft : drafts)
            if (draft.status == MatchScoutDraft::Status::draft && draft.sync && draft.sync->pending.isEmpty() &&
                draft.sync->server)
                asked.append({draft, draft.sync->server->activeVersion.document});
        if (!asked.isEmpty()) {
            const Comparisons answers = co_await compareAside(std::move(asked));
            if (!self || m_generation != generation)
                co_return false;
            // Unanswered drafts are simply absent from the table, and holdsDocument works them out
            // in the loop.
            for (const auto& answer : answers)
                if (answer)
                    onServer.insert(answer->draft.id, *answer);
        }
    }
    bool retry = false;
    for (MatchScoutDraft draft : drafts) {
        // A draft that cannot be built or written keeps its failure on itself;
        // the others are still sent.
        try {
            // A draft marked as done but without any sync state gets its publication here, in the
            // way markDone builds it. The base is 0 because no server copy is known.
            if (!draft.sync && draft.status == MatchScoutDraft::Status::queued) {
                draft = queueSave(draft);
                MatchScoutDraftSync state = draft.sync.value_or(MatchScoutDraftSync{});
                Operation publish;
                publish.id = QUuid::createUuid();
                publish.kind = Kind::publish;
                publish.baseRevision = 0;
                if (!state.pending.isEmpty())
                    publish.dependsOn = state.pending.last().id;
                publish.document = draft.document();
                publish.videoRecordingID = draft.videoRecordingID;
                publish.localVideoJobID = draft.localVideoJobID;
                state.pending.append(publish);
                draft.sync = state;
                draft = m_store.write(draft);
            }
            if (isReadingCopy(draft)) {
                // Read, never edited here: it takes the server's whole document and sends nothing.
                const PrivateMatchScout known = *draft.sync->server;
                adopt(known.activeVersion, draft);
                draft.documentRevision = known.revision;
                draft = m_store.write(draft);
            } else if (draft.status == MatchScoutDraft::Status::draft &&
                       (!draft.sync || draft.sync->pending.isEmpty())) {
                const std::optional<QString> video = videoRecordingID(draft);
                const auto& server = draft.sync ? draft.sync->server : std::optional<PrivateMatchScout>();
                std::optional<SentComparison> compared;
                if (const auto found = onServer.constFind(draft.id); found != onServer.cend())
                    compared = *found;
                // Queues a save if the server has no copy, or if the video or the document
                // differs. The worker's answer may be outdated by now, as earlier drafts were sent
                // in between; holdsDocument checks that it still fits.
                if (!server || server->activeVersion.videoRecordingId != video ||
                    !holdsDocument(draft, server->activeVersion.document, compared))
                    draft = queueSave(draft);
            }
        } catch (...) {
            recordOnDraft(draft, std::current_exception());
            continue;
        }
        // Sent whether the operations were queued just now or left from before; blocked drafts
        // wait for retry.
        if (draft.sync && !draft.sync->pending.isEmpty() && !draft.sync->blocked) {
            const bool more = co_await send(draft, false);
            if (!self || m_generation != generation)
                co_return false;
            retry = retry || more;
        }
    }
    co_return retry;
}

// Returns false at once for a draft already being sent or removed, so two runs do not work on the
// same queue.
QCoro::Task<bool> MatchScoutLibrary::send(MatchScoutDraft draft, bool recovering) {
    if (m_syncing.contains(draft.id) || m_removing.contains(draft.id))
        co_return false;
    const QUuid id = draft.id;
    // Set before the run is created, because a QCoro task starts at once and may reach runSend's
    // clearing up before the next line.
    setSyncing(id, true);
    auto cancel = std::make_shared<CancellationSource>();
    SharedTask<bool> task(runSend(draft, recovering, cancel->token()));
    // A run that ended at once has already erased its entry, and storing it now would leave a
    // finished run in the map.
    if (!task.isFinished())
        m_sends[id] = Send{task, cancel};
    const bool result = co_await task.result();
    co_return result;
}

// Swallows exceptions so that the clearing up below is reached; otherwise the draft would stay
// marked as syncing and send would refuse it from then on.
QCoro::Task<bool> MatchScoutLibrary::runSend(MatchScoutDraft draft, bool recovering, CancellationToken token) {
    QPointer<MatchScoutLibrary> self(this);
    bool result = false;
    try {
        result = co_await runPending(draft, recovering, token);
    } catch (...) {
        result = false;
    }
    if (self) {
        m_sends.erase(draft.id);
        setSyncing(draft.id, false);
    }
    co_return result;
}

// Lifts the draft's block and sends it again, past the access check. If that empties the queue
// without an error, the other drafts held back by access are released too.
QCoro::Task<void> MatchScoutLibrary::retry(MatchScoutDraft given) {
    QPointer<MatchScoutLibrary> self(this);
    MatchScoutDraft draft;
    {
        const auto stored = storedCopy(given);
        if (!stored)
            co_return;
        draft = *stored;
    }
    if (draft.sync) {
        draft.sync->blocked = false;
        draft.sync->requiresAccessRecovery = false;
    }
    draft.lastSyncError.reset();
    // Stored before sending, since the runner reads the flags from the store.
    draft = m_store.write(draft);
    const bool more = co_await send(draft, true);
    if (!self)
        co_return;
    bool clean = false;
    {
        const auto stored = storedCopy(draft);
        // A false result from send is not enough, as it also stands for a blocked or skipped run;
        // the stored draft has to show an empty queue and no error.
        clean = stored && stored->sync && !stored->sync->blocked && stored->sync->pending.isEmpty() &&
                !stored->lastSyncError;
    }
    if (clean) {
        // Sending worked, so drafts of the same team and event that were stopped for access get
        // another chance. Drafts blocked for other reasons keep their block.
        for (MatchScoutDraft other : m_store.drafts(draft.teamID, draft.eventID)) {
            if (!other.sync || !other.sync->needsAccessRecovery())
                continue;
            other.sync->requiresAccessRecovery = false;
            other.sync->blocked = false;
            other.lastSyncError.reset();
            m_store.write(other);
        }
        // Starts without a pause, so that the drafts just released are sent in the next pass.
        scheduleRetry(false);
        co_return;
    }
    if (more)
        scheduleRetry(false);
}
