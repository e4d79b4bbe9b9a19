#pragma once
// Follows everything the rally views read of a workspace (its observed values, the
// session's state and the library's Rally Call availability) and calls `refresh`
// once per batch of changes, queued to the owner's thread.
#include <QObject>
#include <QPointer>
#include <functional>

class ScoutingWorkspace;

class RallyWorkspaceWatch : public QObject {
    Q_OBJECT
public:
    RallyWorkspaceWatch(ScoutingWorkspace& workspace, QObject* owner, std::function<void()> refresh);

    // Asks for one refresh soon (several asks before it runs make one).
    void schedule();

private:
    void followSession();

    ScoutingWorkspace& m_workspace;
    std::function<void()> m_refresh;
    QMetaObject::Connection m_sessionState;
    bool m_pending = false;
};
