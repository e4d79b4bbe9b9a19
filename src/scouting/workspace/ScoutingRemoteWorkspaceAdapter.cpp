#include "scouting/workspace/ScoutingRemoteWorkspaceAdapter.h"

// Each read goes through the workspace's bindable properties, so a binding of
// the host follows the workspace's changes.
ScoutingSession& ScoutingRemoteWorkspaceAdapter::session() const {
    return *m_workspace.bindableSession().value();
}

QString ScoutingRemoteWorkspaceAdapter::draftAccountID() const {
    return m_workspace.bindableDraft().value().accountID;
}

bool ScoutingRemoteWorkspaceAdapter::isDraft() const {
    return m_workspace.bindableDraft().value().status == MatchScoutDraft::Status::draft && !m_workspace.isClosed();
}

ScoutRecord ScoutingRemoteWorkspaceAdapter::record() const {
    return m_workspace.bindableDraft().value().record;
}

std::optional<QString> ScoutingRemoteWorkspaceAdapter::failure() const {
    return m_workspace.bindableFailure().value();
}

ScoutingStep ScoutingRemoteWorkspaceAdapter::step() const {
    (void)m_workspace.bindableTouchEdit().value();
    (void)m_workspace.bindableRallyInsert().value();
    return m_workspace.step();
}

PendingTouch ScoutingRemoteWorkspaceAdapter::entryPending() const {
    (void)m_workspace.bindableTouchEdit().value();
    (void)m_workspace.bindableRallyInsert().value();
    return m_workspace.pending();
}

bool ScoutingRemoteWorkspaceAdapter::hasTouchEdit() const {
    return m_workspace.bindableTouchEdit().value().has_value();
}

bool ScoutingRemoteWorkspaceAdapter::hasRallyInsert() const {
    return m_workspace.bindableRallyInsert().value().has_value();
}

bool ScoutingRemoteWorkspaceAdapter::canReopenRallyInsert() const {
    (void)m_workspace.bindableRallyInsert().value();
    (void)m_workspace.session().bindableActions().value();
    return m_workspace.canReopenRallyInsert();
}

void ScoutingRemoteWorkspaceAdapter::closeTouchEdit() {
    m_workspace.closeTouchEdit();
}

void ScoutingRemoteWorkspaceAdapter::finishRallyInsert() {
    m_workspace.finishRallyInsert();
}

void ScoutingRemoteWorkspaceAdapter::input(const ScoutingInput& input) {
    m_workspace.input(input);
}

void ScoutingRemoteWorkspaceAdapter::inputIntoRallyInsert(const ScoutingInput& input) {
    m_workspace.inputIntoRallyInsert(input);
}

void ScoutingRemoteWorkspaceAdapter::clearPlayer() {
    if (m_workspace.touchEdit())
        m_workspace.clearTouchEditPlayer();
    else
        m_workspace.clearPlayer();
}

void ScoutingRemoteWorkspaceAdapter::undo() {
    m_workspace.undo();
}

void ScoutingRemoteWorkspaceAdapter::awardPoint(ScoutSide side) {
    m_workspace.awardPoint(side);
}
