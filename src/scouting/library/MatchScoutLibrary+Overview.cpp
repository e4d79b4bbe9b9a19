/*
 * Brings the server's private drafts into the local store and builds the overview of a team's
 * drafts and scouts for an event. The overview shows local drafts first, merges each server draft
 * through adopt, then reads the store again, so that what it returns is what was stored. A merge
 * replaces the local content only where that content is known to the server; otherwise the local
 * edits are queued as a save. The smaller functions delete a published scout, refresh the stored
 * server copy without touching the content, and report conflicts from the stored draft.
 */
#include "scouting/library/MatchScoutLibrary.h"

#include "scouting/services/ScoutRequests.h"

#include <QPointer>
#include <algorithm>

QCoro::Task<MatchScoutOverview> MatchScoutLibrary::overview(QString teamID, QString eventID) {
    QPointer<MatchScoutLibrary> self(this);
    MatchScoutOverview result;
    try {
        // This first read is what the result falls back on when the server cannot be reached; a
        // failing store leaves the list empty and does not stop the request.
        result.drafts = m_store.drafts(teamID, eventID);
        result.unreadableDrafts = m_store.unreadable();
    } catch (...) {
    }
    QList<PrivateMatchScout> servers;
    std::exception_ptr failure;
    // Taken before the request, so that later discards stand out. With 4 here, a draft marked 5
    // was discarded during the wait and is skipped, while one marked 4 is adopted.
    const quint64 discardsBefore = m_discards;
    try {
        servers = co_await ScoutRequests::privateDrafts(m_api.get(), eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    // The library may be destroyed during the wait, so this comes before any member is used.
    if (!self)
        co_return result;
    if (!failure) {
        try {
            // A draft that adopt refuses ends the loop: the ones after it are not taken in, and
            // the result keeps the drafts read at the start together with the error.
            for (const auto& server : servers)
                // A draft discarded while the list was on its way is gone, not the server's to bring back.
                if (m_discardedAt.value(server.id) <= discardsBefore)
                    adopt(server, teamID, eventID);
            result.drafts = m_store.drafts(teamID, eventID);
            result.unreadableDrafts = m_store.unreadable();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        result.teamError = APIError::userMessage(failure);
        co_return result;
    }
    QList<PlayerMatch::Scout> scouts;
    // Past this wait only locals are used, which is why self is not tested again. A failure here
    // still returns the merged drafts.
    try {
        scouts = co_await ScoutRequests::matchScouts(m_api.get(), eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        result.teamError = APIError::userMessage(failure);
        co_return result;
    }
    // Newest first; scouts created at the same time keep the order the server gave them.
    std::stable_sort(scouts.begin(), scouts.end(),
                     [](const PlayerMatch::Scout& a, const PlayerMatch::Scout& b) { return a.createdAt > b.createdAt; });
    result.teamScouts = scouts;
    co_return result;
}

// Merges one server draft into the store and returns the draft as written. It throws before
// anything is written if the draft belongs to another account, team or event, or if its active
// version has no app record.
MatchScoutDraft MatchScoutLibrary::adopt(const PrivateMatchScout& server, const QString& teamID,
                                         const QString& eventID) {
    if (server.authorId != m_store.accountID() || server.teamId != teamID || server.eventId != eventID)
        throw Error(Failure::wrongEvent);
    std::optional<MatchScoutDraft> existing;
    for (auto& stored : m_store.drafts(teamID, eventID))
        if (stored.id == server.id) {
            existing = stored;
            break;
        }
    // Only a strictly older answer is turned away: with revision 7 stored, 6 changes nothing,
    // while 7 is merged again.
    if (existing && existing->sync && existing->sync->server && existing->sync->server->revision > server.revision)
        return *existing;
    if (!server.activeVersion.document.appRecord)
        throw Error(Failure::notEditable);

    MatchScoutDraft draft;
    if (existing) {
        draft = *existing;
    } else {
        draft.id = server.id;
        draft.accountID = m_store.accountID();
        draft.teamID = teamID;
        draft.eventID = eventID;
        draft.record = *server.activeVersion.document.appRecord;
        draft.status = MatchScoutDraft::Status::draft;
        draft.createdAt = server.createdAt;
        draft.updatedAt = server.updatedAt;
    }
    bool keepLocal = false;
    if (!existing || isReadingCopy(draft)) {
        // Nothing of this computer is in it: it is the server's whole document (record, start
        // date, competition, video), conflicting versions or not, so that it reads as unchanged
        // and no start sends it back as an edit of this computer.
        adopt(server.activeVersion, draft);
        draft.documentRevision = server.revision;
    } else if ((!draft.sync || draft.sync->pending.isEmpty()) && !server.hasConflicts) {
        // Built once here, because building a document replays the draft's log and it is compared
        // with several versions below.
        const MatchScoutDocument local = draft.document();
        const auto sameContent = [&](const PrivateMatchScout::Version& version) {
            return version.document == local && version.videoRecordingId == draft.videoRecordingID;
        };
        // Local edits that never reached a queue (a failed queued save) are unsent work:
        // they are kept and go to the server, where they stand beside its version.
        if (existing) {
            // The server copy held before this merge tells old content from new edits. If the
            // local content equals one of its versions, it was sent and the incoming version may
            // replace it; if it equals neither those nor the incoming active version, it is unsent
            // and kept.
            const auto& known = draft.sync ? draft.sync->server : std::optional<PrivateMatchScout>();
            const bool sent = known && (sameContent(known->activeVersion) ||
                                        std::any_of(known->alternatives.cbegin(), known->alternatives.cend(),
                                                    sameContent));
            keepLocal = !sent && !sameContent(server.activeVersion);
        }
        if (!keepLocal) {
            // What was published no longer matches the content being taken in, so the draft does
            // not stay marked as synced.
            if (draft.status == MatchScoutDraft::Status::synced && !sameContent(server.activeVersion))
                draft.status = MatchScoutDraft::Status::draft;
            adopt(server.activeVersion, draft);
            draft.documentRevision = server.revision;
        }
    }
    if (!draft.sync)
        draft.sync = MatchScoutDraftSync{};
    // Reached in every case. For an edited draft with operations pending or a conflict on the
    // server, this and the published scout's identifier are the only changes: content and
    // documentRevision stay.
    draft.sync->server = server;
    draft.remoteScoutID = server.publishedScoutId;
    // Stored before queueing, so that queueSave receives a draft that already carries the new
    // server copy.
    MatchScoutDraft written = m_store.write(draft);
    if (keepLocal)
        written = queueSave(written);
    return written;
}

QCoro::Task<void> MatchScoutLibrary::deletePublishedScout(QString id) {
    try {
        co_await ScoutRequests::deleteMatchScout(m_api.get(), id);
    } catch (const APIError& error) {
        // A 404 means the scout is already gone, which is the wanted outcome, so deleting twice
        // succeeds.
        if (!(error.isServer() && error.status() == 404))
            throw;
    }
}

// Replaces the stored server copy and the published identifier, leaving record, queue and
// documentRevision alone. Failures end quietly.
QCoro::Task<void> MatchScoutLibrary::refreshServerCopy(MatchScoutDraft given) {
    QPointer<MatchScoutLibrary> self(this);
    const QUuid generation = m_generation;
    PrivateMatchScout server;
    try {
        server = co_await ScoutRequests::privateDraft(m_api.get(), given.id);
    } catch (...) {
        co_return; // not on the server (yet), or out of reach: the next change tells
    }
    // A different generation means the library's state was replaced during the wait, and the
    // answer belongs to the earlier one.
    if (!self || m_generation != generation)
        co_return;
    if (server.id != given.id || server.authorId != m_store.accountID() || server.teamId != given.teamID ||
        server.eventId != given.eventID)
        co_return;
    try {
        std::optional<MatchScoutDraft> stored = storedCopy(given);
        // The draft is read again after the wait, since another path may have stored the same or a
        // newer revision; then nothing is written and no change is announced.
        if (!stored || (stored->sync && stored->sync->server && stored->sync->server->revision >= server.revision))
            co_return;
        if (!stored->sync)
            stored->sync = MatchScoutDraftSync{};
        stored->sync->server = server;
        stored->remoteScoutID = server.publishedScoutId;
        m_store.write(*stored);
    } catch (...) {
        co_return;
    }
    emit stateChanged();
}

// Goes by the stored draft, not the one passed in; a missing or unreadable draft counts as having
// no conflict.
bool MatchScoutLibrary::hasConflicts(const MatchScoutDraft& draft) const {
    try {
        const std::optional<MatchScoutDraft> stored = storedCopy(draft);
        return stored && stored->sync && stored->sync->server && stored->sync->server->hasConflicts;
    } catch (...) {
        return false;
    }
}
