// Marking a scout done, reopening it and deleting it everywhere.
#include "base/async/SignalOrCancellation.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"
#include "scouting/workspace/ScoutingWorkspaceTasks.h"

#include <QPointer>

QCoro::Task<void> ScoutingWorkspace::markDone() {
    if (!isDraftStatus() || m_closed)
        co_return;
    QPointer<ScoutingWorkspace> self(this);
    if (const auto check = doneCheck(); check && check->kind == DoneCheck::Kind::touchesWithoutPlayer) {
        setFailure(DoneCheck::message(check));
        co_return;
    }
    // Rally Calls on their way become touches first; those that cannot are named.
    if (rallyCallsInProgress()) {
        co_await waitForRallyCalls();
        if (!self || m_closed || !isDraftStatus())
            co_return;
        qsizetype left = 0;
        for (const auto& call : m_draft.value().rallyCalls.value_or(QList<RallyCall>{}))
            left += call.isPending() ? 1 : 0;
        if (left > 0) {
            setFailure(left == 1 ? QStringLiteral("1 Rally Call isn’t entered yet. Wait for it or delete it first.")
                                 : QString::number(left) +
                                       QStringLiteral(" Rally Calls aren’t entered yet. Wait for them or delete them first."));
            co_return;
        }
    }
    clearFailure();
    if (m_touchEdit.value()) {
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    }
    finishRallyInsert();
    // The log as it stands is saved first; a failed save stops marking done.
    if (m_unsaved || !(session().actions() == m_draft.value().record.actions)) {
        if (save(draft()) != Outcome::applied)
            co_return;
    }
    MatchScoutDraft done;
    try {
        const MatchScoutDraft given = draft();
        done = co_await m_library.markDone(given);
    } catch (...) {
        if (self)
            setFailure(scoutingFailureText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    m_draft = done;
    m_unsaved = false;
    QPointer<MatchScoutLibrary> library(&m_library);
    // The reload waits for the send pass under way. Cancelling the handle (the workspace
    // going) ends the wait at once: a wait only for the library's next change would keep this
    // frame until then, and for good when the library goes first.
    m_tasks->refresh = TaskHandle([self, library](CancellationToken token) -> QCoro::Task<void> {
        while (self && library && library->retryRunning() && !token.isCancelled())
            co_await SignalOrCancellation(library.data(), &MatchScoutLibrary::stateChanged, token);
        if (self && !token.isCancelled())
            self->reloadDraft();
    });
}

void ScoutingWorkspace::reloadDraft() {
    const MatchScoutDraft current = draft();
    QList<MatchScoutDraft> listed;
    try {
        listed = m_library.store().drafts(current.teamID, current.eventID);
    } catch (...) {
        return;
    }
    for (const auto& stored : listed)
        if (stored.id == current.id) {
            try {
                replaceDraft(stored);
            } catch (...) {
                setFailure(scoutingFailureText(std::current_exception()));
            }
            return;
        }
}

void ScoutingWorkspace::reopen() {
    if (isDraftStatus() || m_closed)
        return;
    clearFailure();
    try {
        const MatchScoutDraft reopened = m_library.reopen(draft());
        replaceDraft(reopened);
    } catch (...) {
        setFailure(scoutingFailureText(std::current_exception()));
    }
}

QCoro::Task<bool> ScoutingWorkspace::discard() {
    QPointer<ScoutingWorkspace> self(this);
    clearFailure();
    try {
        const MatchScoutDraft given = draft();
        co_await m_library.discard(given);
    } catch (...) {
        if (self)
            setFailure(scoutingFailureText(std::current_exception()));
        co_return false;
    }
    // A deleted scout takes no more changes, and its tasks stop.
    if (self)
        close();
    co_return true;
}

std::optional<QString> ScoutingWorkspace::statusMessage() const {
    const MatchScoutDraft current = draft();
    switch (current.status) {
    case MatchScoutDraft::Status::draft:
        return std::nullopt;
    case MatchScoutDraft::Status::synced:
        return QStringLiteral("Done and saved for the team.");
    case MatchScoutDraft::Status::queued:
        if (current.lastSyncError)
            return QStringLiteral("Done and saved on this computer. Not yet sent to the team: ") + *current.lastSyncError;
        return QStringLiteral("Done and saved on this computer. It reaches the team once you’re online.");
    }
    return std::nullopt;
}
