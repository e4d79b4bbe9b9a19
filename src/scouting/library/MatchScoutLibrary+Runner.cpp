/*
 * Sends a draft's queued operations one after another until the queue is empty, a step fails or
 * the run is cancelled. Each round reads the stored draft, prepares and stores the head, sends it,
 * then reads the draft again and applies the answer to whatever it has become. The head leaves the
 * queue in the same write that stores the server's answer. Failures of any stage end in failRun,
 * which records them on the draft and decides whether the caller should try again. Comparing
 * documents is moved to a worker, with the main thread as the fallback.
 */
#include "scouting/library/MatchScoutLibrary.h"

#include "base/async/OffMainThread.h"
#include "api/contracts/RetryableError.h"
#include "scouting/services/ScoutRequests.h"

#include <QPointer>

using Operation = MatchScoutDraftSync::Operation;
using Kind = MatchScoutDraftSync::Operation::Kind;

// True means that the run ended in a failure worth repeating. False covers an emptied queue as
// well as cancellation, a changed generation, a missing draft and a failure that blocks.
QCoro::Task<bool> MatchScoutLibrary::runPending(MatchScoutDraft given, bool recovering, CancellationToken token) {
    QPointer<MatchScoutLibrary> self(this);
    const QUuid generation = m_generation;
    if (token.isCancelled())
        co_return false;
    while (true) {
        // Tested again on each round, because the previous one waited on the network and the
        // worker.
        if (!self || m_generation != generation)
            co_return false;
        MatchScoutDraft current;
        Operation sent;
        std::exception_ptr failure;
        bool again = false;
        try {
            {
                const auto stored = storedCopy(given);
                if (!stored)
                    co_return false;
                current = *stored;
            }
            if (!current.sync || current.sync->pending.isEmpty())
                co_return false;
            // If accessRecoveryDraft finds a draft, this one takes over its error, is blocked and
            // sends nothing. A run started by retry skips the test, since otherwise it would be
            // stopped by the very state it is meant to clear.
            if (!recovering) {
                const auto recovery = accessRecoveryDraft(current);
                if (recovery) {
                    current.sync->requiresAccessRecovery = true;
                    current.sync->blocked = true;
                    current.lastSyncError = recovery->lastSyncError;
                    m_store.write(current);
                    co_return false;
                }
            }
            Operation head = current.sync->pending.first();
            // A publish whose video was still a local job becomes two operations. With the queue
            // [P], the result is [S, P]: S saves the same document with the resolved recording,
            // and P depends on S. The next round sends S, and its confirmation gives P its base
            // revision and version.
            if (head.kind == Kind::publish && head.localVideoJobID && !head.videoRecordingID) {
                const std::optional<QString> video = m_resolve ? m_resolve(*head.localVideoJobID) : std::nullopt;
                // Without a recording the run ends as a server error 503, and the publish stays at
                // the head of the queue.
                if (!video)
                    throw APIError::server(503, videoPreparingText);
                Operation save;
                save.id = QUuid::createUuid();
                save.kind = Kind::save;
                save.baseRevision = current.sync->server ? current.sync->server->revision : 0;
                save.document = head.document;
                save.videoRecordingID = video;
                head.dependsOn = save.id;
                head.videoRecordingID = video;
                // The version named so far lacks the recording; the one that the new save produces
                // takes its place.
                head.versionID.reset();
                // Needed for the save's confirmation to reach this publish: operations marked as
                // attempted are not rebased.
                head.attempted = false;
                current.sync->pending[0] = head;
                current.sync->pending.prepend(save);
                // Both operations go into one write, so the store does not hold the publish
                // depending on a save that is absent.
                m_store.write(current);
                if (token.isCancelled())
                    co_return false;
                again = true;
            } else {
                // Marked and stored before sending. If the program stops before the answer
                // arrives, the operation is still queued under the same identifier and known to
                // have possibly reached the server.
                head.attempted = true;
                current.sync->pending[0] = head;
                current = m_store.write(current);
                sent = head;
                switch (sent.kind) {
                case Kind::save:
                    if (!sent.document)
                        throw APIError::invalidResponse();
                    break;
                case Kind::publish:
                    // Stopped here without a request: a publish needs a definite version, and a
                    // conflict has to be settled by choosing one first.
                    if (!sent.versionID || (current.sync->server && current.sync->server->hasConflicts))
                        throw Error(Failure::conflict);
                    break;
                case Kind::select:
                case Kind::discard:
                    if (!sent.versionID)
                        throw APIError::invalidResponse();
                    break;
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return failRun(given, failure, generation);
        if (again)
            continue;

        PrivateMatchScout answer;
        try {
            switch (sent.kind) {
            case Kind::save: {
                PrivateDraftSave body;
                body.draftId = current.id;
                body.mutationId = sent.id;
                body.baseRevision = sent.baseRevision;
                body.document = *sent.document;
                body.sourceDevice = m_store.sourceDevice();
                body.videoRecordingId = sent.videoRecordingID;
                const QString eventID = current.eventID;
                const std::shared_ptr<MobileAPI> api = m_api; // alive while the body is encoded aside
                // Holds the guarded pointer rather than this, so calling it after the library is
                // gone gives false instead of reaching into a destroyed object.
                const std::function<bool()> stillWanted = [self, generation, token] {
                    return self && self->m_generation == generation && !token.isCancelled();
                };
                answer = co_await ScoutRequests::savePrivateDraft(api.get(), body, eventID, sent.createsDraft,
                                                                  stillWanted);
                break;
            }
            case Kind::publish: {
                const QUuid draftID = current.id;
                const std::optional<QUuid> versionID = sent.versionID;
                PrivateDraftPublication publication = co_await ScoutRequests::publishPrivateDraft(
                    m_api.get(), draftID, versionID, sent.id, sent.baseRevision);
                answer = publication.draft;
                break;
            }
            case Kind::select: {
                const QUuid draftID = current.id;
                const QUuid versionID = *sent.versionID;
                answer = co_await ScoutRequests::selectPrivateDraftVersion(m_api.get(), draftID, versionID, sent.id,
                                                                          sent.baseRevision);
                break;
            }
            case Kind::discard: {
                const QUuid draftID = current.id;
                const QUuid versionID = *sent.versionID;
                answer = co_await ScoutRequests::discardPrivateDraftVersion(m_api.get(), draftID, versionID, sent.id,
                                                                           sent.baseRevision);
                break;
            }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Must come before failRun, which is a member and uses the store.
        if (!self)
            co_return false;
        if (failure)
            co_return failRun(given, failure, generation);

        // Whether the draft still holds the document the save sent: building a document
        // replays the whole log, so it is built and compared on a worker, for the draft
        // as it stands now. A draft changed meanwhile is compared again below.
        std::optional<SentComparison> compared;
        if (sent.kind == Kind::save && sent.document) {
            std::optional<MatchScoutDraft> now;
            // A failed read only leaves the comparison empty; the read further down meets the same
            // store and reports its own failure.
            try {
                now = storedCopy(given);
            } catch (...) {
            }
            if (now) {
                QList<std::pair<MatchScoutDraft, MatchScoutDocument>> asked{{std::move(*now), *sent.document}};
                const Comparisons answers = co_await compareAside(std::move(asked));
                if (!self)
                    co_return false;
                // Stays empty if the worker could not compare; holdsDocument then does the work
                // itself.
                compared = answers.value(0);
            }
        }

        try {
            if (m_generation != generation)
                co_return false;
            MatchScoutDraft draft;
            {
                // Read once more, because the draft may have been edited during the request or the
                // comparison. Applying the answer to the copy from before would overwrite those
                // edits.
                const auto stored = storedCopy(given);
                if (!stored)
                    co_return false;
                draft = *stored;
            }
            // The answer applies only if the operation sent is still at the head. If the queue was
            // rebuilt meanwhile, the run ends without touching it.
            if (!draft.sync || draft.sync->pending.isEmpty() || draft.sync->pending.first().id != sent.id)
                co_return false;
            // An answer about another draft, account, team or event is treated as a failure, so
            // the operation stays queued.
            if (answer.id != draft.id || answer.authorId != m_store.accountID() || answer.teamId != draft.teamID ||
                answer.eventId != draft.eventID)
                throw APIError::invalidResponse();
            // The version this mutation created, if the answer names one; it need not be the
            // active version.
            const std::optional<QUuid> produced = answer.mutationVersionId;
            MatchScoutDraftSync& sync = *draft.sync;
            // An older answer never replaces a newer copy; the operation still counts as confirmed.
            const PrivateMatchScout kept =
                sync.server && sync.server->revision > answer.revision ? *sync.server : answer;
            sync.server = kept;
            sync.pending.removeFirst();
            draft.remoteScoutID = kept.publishedScoutId;
            // Without a conflict, operations waiting on this one move onto the confirmed revision.
            // If a save based on 3 is answered with revision 4 and its version is active, a
            // waiting save gets base 4 and no longer depends on anything. An operation already
            // attempted keeps its base, as the server may have received it in that form.
            if (!kept.hasConflicts &&
                (kept.activeVersion.id == produced || sent.kind == Kind::publish || sent.kind == Kind::select)) {
                for (auto& op : sync.pending)
                    if (op.dependsOn == sent.id && !op.attempted) {
                        op.baseRevision = kept.revision;
                        op.dependsOn.reset();
                        if (op.kind == Kind::publish)
                            op.versionID = produced ? produced : std::optional(kept.activeVersion.id);
                    }
            } else if (!sync.pending.isEmpty() && sync.pending.first().kind == Kind::publish) {
                // In a conflict, or when another version is active, the next publish is tied to
                // this operation's own version and keeps its base. If the server copy has
                // conflicts, the following round stops that publish before it is sent.
                sync.pending.first().versionID = produced;
            }
            // Choosing a version replaces the draft's content with it, whereas the other kinds
            // leave the content as it is.
            if (sent.kind == Kind::select)
                adopt(kept.activeVersion, draft);
            // Changes typed while the save was on its way and kept for the next one
            // continue the saved document: the next save stands on this revision too.
            const bool continued = m_kept.contains(draft.id) || m_building.contains(draft.id);
            // The revision moves on only when the content is known to stand on it: after a select,
            // or after a save whose version is active and whose document the draft still holds or
            // continues. Otherwise it stays where it was.
            if (sent.kind == Kind::select ||
                (sent.kind == Kind::save && produced && *produced == kept.activeVersion.id && sent.document &&
                 (continued || holdsDocument(draft, *sent.document, compared))))
                draft.documentRevision = kept.revision;
            // A draft that was given another status during the request, or that has more to send,
            // is not marked as synced.
            if (sent.kind == Kind::publish && draft.status == MatchScoutDraft::Status::queued && sync.pending.isEmpty())
                draft.status = MatchScoutDraft::Status::synced;
            // A confirmed operation proves that the draft can be sent, so the earlier error and
            // both stop flags are dropped with it.
            draft.lastSyncError.reset();
            sync.blocked = false;
            sync.requiresAccessRecovery = false;
            m_store.write(draft);
            // Tested after the write, so that cancelling does not lose a confirmation already
            // received and cause the operation to be sent again.
            if (token.isCancelled())
                co_return false;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return failRun(given, failure, generation);
    }
}

// Returns one entry for each question, in the order asked. An empty entry means that the pair was
// not compared, not that it differs.
QCoro::Task<MatchScoutLibrary::Comparisons>
MatchScoutLibrary::compareAside(QList<std::pair<MatchScoutDraft, MatchScoutDocument>> asked) {
    // Only values go to the worker: the drafts and documents share their lists, read only.
    const qsizetype count = asked.size();
    auto compare = [asked = std::move(asked)]() {
        Comparisons out;
        out.reserve(asked.size());
        for (const auto& [draft, document] : asked) {
            // Caught for each pair, so that one draft whose document cannot be built does not cost
            // the others their answers.
            try {
                out.append(SentComparison{draft, document, draft.document() == document});
            } catch (...) {
                out.append(std::nullopt); // compared where needed, on the main thread, which reports it
            }
        }
        return out;
    };
    Comparisons out;
    try {
        out = co_await offMainThread(std::move(compare));
    } catch (...) {
        out.clear(); // the pool dropped the work: compared on the main thread as before
    }
    // Keeps the count equal to the questions even after a failure: three pairs and a dropped task
    // give three empty entries.
    out.resize(count);
    co_return out;
}

// Uses the worker's answer if it still applies, and otherwise builds the document on the calling
// thread, which may throw.
bool MatchScoutLibrary::holdsDocument(const MatchScoutDraft& draft, const MatchScoutDocument& document,
                                      const std::optional<SentComparison>& compared) {
    // The comparison stands for the record and the very document it was made from, and for
    // nothing else (lists compare by identity first: a draft unchanged since costs nothing).
    if (compared && compared->document.touches.isSharedWith(document.touches) &&
        compared->draft.record == draft.record && compared->draft.startDate == draft.startDate &&
        compared->draft.competition == draft.competition)
        return compared->same;
    return draft.document() == document;
}

// Records a failure on the stored draft and returns whether to try again. A cancelled run, or one
// from an earlier generation, leaves the draft untouched and asks for no retry.
bool MatchScoutLibrary::failRun(const MatchScoutDraft& given, std::exception_ptr failure, QUuid generation) {
    if (isCancellation(failure) || m_generation != generation)
        return false;
    const bool retryable = isRetryableError(failure);
    std::optional<MatchScoutDraft> stored;
    try {
        stored = storedCopy(given);
    } catch (...) {
        // The draft cannot be read and so cannot carry the error; it is shown as a storage error
        // of the library instead.
        setStorageError(APIError::userMessage(std::current_exception()));
        return retryable;
    }
    if (!stored)
        return retryable;
    MatchScoutDraft draft = *stored;
    std::optional<APIError> apiError;
    // Rethrown to learn its type: an APIError is kept for its kind and status, and a conflict gets
    // a text of its own.
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& e) {
        apiError = e;
        draft.lastSyncError = APIError::userMessage(failure);
    } catch (const Error& e) {
        draft.lastSyncError = e.failure == Failure::conflict ? conflictText : APIError::userMessage(failure);
    } catch (...) {
        draft.lastSyncError = APIError::userMessage(failure);
    }
    if (draft.sync) {
        // Assigned both ways, so a failure worth repeating also lifts an earlier block.
        draft.sync->blocked = !retryable;
        if (apiError && (apiError->kind() == APIError::Kind::accessDenied ||
                         apiError->kind() == APIError::Kind::sessionExpired))
            draft.sync->requiresAccessRecovery = true;
        // Marks the head as refused for what it contains: 400 or 422 for a save, 409 for a
        // discard. A 503, or a 409 to a save, leaves the mark as it was.
        if (apiError && apiError->isServer() && !draft.sync->pending.isEmpty()) {
            Operation& head = draft.sync->pending.first();
            const int status = apiError->status();
            if (((status == 400 || status == 422) && head.kind == Kind::save) ||
                (status == 409 && head.kind == Kind::discard))
                head.rejected = true;
        }
    }
    try {
        m_store.write(draft);
    } catch (...) {
        setStorageError(APIError::userMessage(std::current_exception()));
    }
    return retryable;
}
