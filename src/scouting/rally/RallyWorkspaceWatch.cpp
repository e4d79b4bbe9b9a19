/*
 * Merges the change signals of a workspace, its library and its current session into one queued
 * callback. Each signal leads to schedule(), which posts a call only if none is waiting; a change
 * of session first moves the session connection over.
 */
#include "scouting/rally/RallyWorkspaceWatch.h"

#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/workspace/ScoutingWorkspace.h"

RallyWorkspaceWatch::RallyWorkspaceWatch(ScoutingWorkspace& workspace, QObject* owner, std::function<void()> refresh)
    : QObject(owner), m_workspace(workspace), m_refresh(std::move(refresh)) {
    const auto ask = [this] { schedule(); };
    connect(&workspace, &ScoutingWorkspace::sessionChanged, this, [this] {
        followSession();
        schedule();
    });
    connect(&workspace, &ScoutingWorkspace::draftChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::failureChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::selectedTouchIDChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::touchEditChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::rallyInsertChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::winnerQuestionChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::openRallyCallChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::rallyAgreementsChanged, this, ask);
    connect(&workspace, &ScoutingWorkspace::rallyCallTasksChanged, this, ask);
    connect(&workspace.library(), &MatchScoutLibrary::stateChanged, this, ask);
    followSession();
}

void RallyWorkspaceWatch::followSession() {
    // Without this the previous session would go on triggering refreshes. On the first call the
    // handle is empty and nothing is disconnected.
    disconnect(m_sessionState);
    m_sessionState = connect(&m_workspace.session(), &ScoutingSession::stateChanged, this, [this] { schedule(); });
}

void RallyWorkspaceWatch::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the callback, so a change made during the refresh queues another one
            // instead of being lost.
            m_pending = false;
            if (m_refresh)
                m_refresh();
        },
        Qt::QueuedConnection);
}
