/*
 * Settles what becomes of a draft that also lives on the server: a version is chosen among
 * several, a published scout is opened for editing, or a draft is deleted on both sides.
 * chooseVersion() and discard() work from storedCopy(), because the draft they are handed may be
 * older than the one in the store. The library can be destroyed during a co_await, so each
 * coroutine holds a QPointer to it and tests that before it touches a member again.
 */
#include "scouting/library/MatchScoutLibrary.h"

#include "base/Dates.h"
#include "scouting/services/ScoutRequests.h"

#include <QPointer>
#include <algorithm>

using Operation = MatchScoutDraftSync::Operation;
using Kind = MatchScoutDraftSync::Operation::Kind;

// Replaces the draft's content with that of a server version. The comparisons come before the
// assignments, since afterwards both sides would be equal and no difference could be seen. A
// version without an appRecord is refused before anything changes.
void MatchScoutLibrary::adopt(const PrivateMatchScout::Version& version, MatchScoutDraft& draft) {
    if (!version.document.appRecord)
        throw Error(Failure::notEditable);
    const MatchScoutDocument current = draft.document();
    const bool videoDiffers = version.videoRecordingId != draft.videoRecordingID;
    // The recording is compared apart from the document: with equal documents but the recording
    // going from A to B, the draft still gets a new editID.
    if (!draft.editID || !(version.document == current) || videoDiffers)
        draft.editID = QUuid::createUuid();
    // The local video job is kept while both record and recording stay the same. A different
    // competition or start date alone does not drop it.
    if (!(draft.record == *version.document.appRecord) || videoDiffers)
        draft.localVideoJobID.reset();
    draft.record = *version.document.appRecord;
    draft.competition = version.document.competition;
    draft.startDate = version.document.startDate ? parseServerDate(*version.document.startDate) : std::nullopt;
    draft.videoRecordingID = version.videoRecordingId;
}

// True for a draft that shows server content and has nothing of its own to send. An editID or a
// single queued operation is enough to make it false.
bool MatchScoutLibrary::isReadingCopy(const MatchScoutDraft& draft) {
    return !draft.editID && draft.status == MatchScoutDraft::Status::draft && draft.sync && draft.sync->server &&
           draft.sync->pending.isEmpty();
}

// Queues the choice of a version, or a discard, ahead of the waiting publications and sends it at
// once. It throws unsynchronized when the draft has no server state, is being sent already, or has
// anything but publications queued.
QCoro::Task<MatchScoutDraft> MatchScoutLibrary::chooseVersion(QUuid versionID, MatchScoutDraft given, bool discard) {
    QPointer<MatchScoutLibrary> self(this);
    MatchScoutDraft draft;
    {
        const auto stored = storedCopy(given);
        if (!stored || !stored->sync || !stored->sync->server)
            throw Error(Failure::unsynchronized);
        draft = *stored;
    }
    MatchScoutDraftSync& sync = *draft.sync;
    if (sync.needsAccessRecovery())
        throw APIError::accessDenied();
    // A rejected discard is taken out so that it does not fail the check for other operations
    // below. This changes the copy in hand, so a throw further down leaves the stored queue as it
    // was.
    if (!sync.pending.isEmpty() && sync.pending.first().kind == Kind::discard && sync.pending.first().isRejected())
        sync.pending.removeFirst();
    if (m_syncing.contains(draft.id))
        throw Error(Failure::unsynchronized);
    if (std::any_of(sync.pending.cbegin(), sync.pending.cend(),
                    [](const Operation& op) { return op.kind != Kind::publish; }))
        throw Error(Failure::unsynchronized);
    Operation choice;
    choice.id = QUuid::createUuid();
    choice.kind = discard ? Kind::discard : Kind::select;
    choice.baseRevision = sync.server->revision;
    choice.versionID = versionID;
    // The choice goes ahead of the publications it unblocks: a publication waiting
    // on conflicting versions could never be sent before it. A chosen version is
    // what they publish once the choice is confirmed, also one that was attempted
    // (stopped on the conflict, it never left the device; had the server taken it,
    // the same mutation identifier gets the answer it gave then).
    if (!discard)
        for (auto& op : sync.pending) {
            // With P1 and P2 waiting, the queue becomes choice, P1, P2, and both depend on the
            // choice directly. A discard leaves their dependencies alone.
            op.dependsOn = choice.id;
            op.attempted = false;
        }
    sync.pending.prepend(choice);
    sync.blocked = false;
    // Stored before sending, so that the choice is still queued if the send fails or the library
    // goes away.
    draft = m_store.write(draft);
    // A version chosen answers the notice of changes a damaged journal lost.
    if (!discard)
        m_store.answerDamagedJournals(draft);
    const bool more = co_await send(draft, false);
    if (!self)
        co_return draft;
    if (more)
        scheduleRetry(true);
    // The send may have changed the stored draft, so it is read again.
    MatchScoutDraft result = storedCopy(draft).value_or(draft);
    co_return result;
}

// Opens a published scout as an editable draft. A local draft of it that is not fully synced is
// returned as it is, so that unsent edits are not replaced by server content; a synced one is
// passed over and the scout is reopened from the server.
QCoro::Task<MatchScoutDraft> MatchScoutLibrary::openTeamScout(QString scoutID, QString teamID, QString eventID) {
    QPointer<MatchScoutLibrary> self(this);
    for (const auto& draft : m_store.drafts(teamID, eventID))
        if (draft.remoteScoutID == scoutID) {
            if (draft.status != MatchScoutDraft::Status::synced)
                co_return draft;
            break;
        }
    const MatchScoutDetail detail = co_await ScoutRequests::matchScout(m_api.get(), scoutID);
    if (!self)
        throw CancelledError();
    // This check and the next come before reopenScout(), so that an unsuitable scout is refused
    // before the server is asked to reopen it.
    if (detail.scout.eventId != eventID)
        throw Error(Failure::wrongEvent);
    if (detail.scout.source != PlayerMatch::Source::app || !detail.document || !detail.document->appRecord)
        throw Error(Failure::notEditable);
    const QUuid draftID = QUuid::createUuid();
    const PrivateMatchScout::Device device = m_store.sourceDevice();
    const PrivateMatchScout reopened = co_await ScoutRequests::reopenScout(m_api.get(), scoutID, draftID, device);
    if (!self)
        throw CancelledError();
    MatchScoutDraft merged = adopt(reopened, teamID, eventID);
    merged.status = MatchScoutDraft::Status::draft;
    MatchScoutDraft written = m_store.write(merged);
    co_return written;
}

// Deletes the draft on the server first and on the device last. If a request fails, the local copy
// is still there and the deletion can be repeated; a private draft the server no longer has counts
// as deleted.
QCoro::Task<void> MatchScoutLibrary::discard(MatchScoutDraft given) {
    QPointer<MatchScoutLibrary> self(this);
    const QUuid id = given.id;
    m_discardedAt.insert(id, ++m_discards);
    setRemoving(id, true);
    std::exception_ptr failure;
    try {
        if (const auto it = m_sends.find(id); it != m_sends.end()) {
            // A copy of the shared task, so that it stays valid if its entry leaves m_sends during
            // the wait. A failed send must not stop the deletion, hence the empty catch.
            const SharedTask<bool> running = it->second.task;
            try {
                co_await running.result();
            } catch (...) {
            }
        }
        if (!self)
            co_return;
        MatchScoutDraft draft;
        bool stored = false;
        {
            // Looked up after the wait, because the send may have stored a newer revision.
            const auto copy = storedCopy(given);
            if (copy) {
                draft = *copy;
                stored = true;
            }
        }
        if (stored) {
            PrivateMatchScout known;
            bool haveKnown = draft.sync && draft.sync->server;
            if (haveKnown)
                known = *draft.sync->server;
            // An attempted operation may have reached the server although no answer was stored.
            // Asking avoids leaving a draft behind there; a 404 means the server has none.
            if (!haveKnown && draft.sync && !draft.sync->pending.isEmpty() && draft.sync->pending.first().attempted) {
                try {
                    known = co_await ScoutRequests::privateDraft(m_api.get(), id);
                    haveKnown = true;
                } catch (const APIError& error) {
                    if (!(error.isServer() && error.status() == 404))
                        throw;
                }
                // A library dropped meanwhile (sign-out) deletes nothing more.
                if (!self)
                    throw CancelledError();
            }
            // A published scout named by the server state goes before the link stored on the
            // draft, which is the fallback.
            const std::optional<QString> published = haveKnown && known.publishedScoutId ? known.publishedScoutId
                                                                                         : draft.remoteScoutID;
            if (published) {
                const QString scoutID = *published;
                co_await deletePublishedScout(scoutID);
                if (!self)
                    throw CancelledError();
            }
            if (haveKnown) {
                const qint64 revision = known.revision;
                try {
                    co_await ScoutRequests::deletePrivateDraft(m_api.get(), id, revision);
                } catch (const APIError& error) {
                    if (!(error.isServer() && error.status() == 404))
                        throw;
                }
                if (!self)
                    throw CancelledError();
            }
            m_store.remove(draft);
        }
    } catch (...) {
        // Held back until the removing flag is cleared, so that a failed deletion does not leave
        // the draft marked as being removed.
        failure = std::current_exception();
    }
    if (self)
        setRemoving(id, false);
    if (failure)
        std::rethrow_exception(failure);
}
