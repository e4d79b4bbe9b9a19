#pragma once
// Serves the Scouting Remote host from a scouting workspace.
#include "scouting/remote/ScoutingRemoteWorkspace.h"
#include "scouting/workspace/ScoutingWorkspace.h"

class ScoutingRemoteWorkspaceAdapter final : public ScoutingRemoteWorkspace {
public:
    explicit ScoutingRemoteWorkspaceAdapter(ScoutingWorkspace& workspace) : m_workspace(workspace) {}

    ScoutingSession& session() const override;
    QString draftAccountID() const override;
    bool isDraft() const override;
    ScoutRecord record() const override;
    std::optional<QString> failure() const override;
    ScoutingStep step() const override;
    PendingTouch entryPending() const override;
    bool hasTouchEdit() const override;
    bool hasRallyInsert() const override;
    bool canReopenRallyInsert() const override;
    bool waitsForRallyCalls() const override { return m_workspace.rallyCallsInProgress(); }

    void closeTouchEdit() override;
    void finishRallyInsert() override;
    void input(const ScoutingInput& input) override;
    void inputIntoRallyInsert(const ScoutingInput& input) override;
    void clearPlayer() override;
    void undo() override;
    void awardPoint(ScoutSide side) override;

private:
    ScoutingWorkspace& m_workspace;
};
