#pragma once
// The workspace's running tasks: one send task per Rally Call and the reload
// after marking done. Private to the workspace's sources.
#include "base/async/TaskHandle.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QObject>

// Tells waiters that the set of send tasks changed. Waiters hold it shared, so
// it outlives a workspace that goes away while they wait.
class ScoutingWorkspaceTaskSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};

struct ScoutingWorkspace::Tasks {
    struct Send {
        std::unique_ptr<TaskHandle> handle;
        quint64 serial = 0;
    };
    std::map<QUuid, Send> sends;
    quint64 nextSerial = 0;
    TaskHandle refresh;
    std::shared_ptr<ScoutingWorkspaceTaskSignal> signal = std::make_shared<ScoutingWorkspaceTaskSignal>();

    ~Tasks() { cancelAll(); }
    void cancelAll() {
        auto ended = std::move(sends);
        sends.clear();
        for (auto& [id, send] : ended)
            if (send.handle)
                send.handle->cancel();
        refresh.cancel();
        emit signal->changed();
    }
};
