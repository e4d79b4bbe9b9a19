#pragma once
// Work a view starts when it appears and that stops when it goes: each registered task
// starts on every (non-spontaneous) show, is cancelled on hide and on destruction, and a
// keyed task restarts when its key changes while the view is shown. Tasks get a
// CancellationToken; after each co_await they check it (and a QPointer to the view).
#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>

class BCViewTasks : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QCoro::Task<void>(CancellationToken)>;

    explicit BCViewTasks(QWidget* view);
    ~BCViewTasks() override;

    // Registers (or replaces) the task `name`; starts it now when the view is already shown.
    void task(const QString& name, Factory factory, QVariant key = {});
    // Restarts `name` when `key` differs from its current key and the view is shown.
    void setKey(const QString& name, const QVariant& key);
    void remove(const QString& name);
    // Starts `name` again now (a Refresh) when the view is shown, cancelling a run under way.
    void restart(const QString& name);

    bool isRunning(const QString& name) const;
    // How many times `name` has been started (for tests of appearance behaviour).
    int starts(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Factory factory;
        QVariant key;
        TaskHandle handle;
        int starts = 0;
    };
    void start(Entry& entry);
    void stopAll();
    bool isShown() const;

    QPointer<QWidget> m_view;
    std::map<QString, Entry> m_tasks;
};
