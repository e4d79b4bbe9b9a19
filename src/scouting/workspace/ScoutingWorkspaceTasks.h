#pragma once
// The workspace's running tasks: one send task per Rally Call and the reload
// after marking done. Private to the workspace's sources.
#include "base/async/TaskHandle.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QObject>
#include <coroutine>

// Awaits the next emission of a signal: one queued, single-shot resume, so
// emissions that pile up never resume a coroutine twice. A context that goes
// away drops the connection and the waiter stays suspended.
template <class Sender, class Signal> struct ScoutingWorkspaceNextSignal {
    Sender* sender;
    Signal signal;
    QObject* context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const {
        QObject::connect(
            sender, signal, context, [waiter] { waiter.resume(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    void await_resume() const noexcept {}
};

template <class Sender, class Signal>
ScoutingWorkspaceNextSignal<Sender, Signal> scoutingWorkspaceNextSignal(Sender* sender, Signal signal, QObject* context) {
    return {sender, signal, context};
}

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
