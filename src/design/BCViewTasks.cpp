/*
 * Ties named coroutine tasks to the visibility of one view. task() files a factory under a name;
 * the event filter then starts every entry on show and cancels all on hide, while setKey() and
 * restart() act on a single entry in between. Cancelling leaves the entry in place, so its
 * factory, key and count serve the next show.
 */
#include "design/BCViewTasks.h"

#include <QEvent>

BCViewTasks::BCViewTasks(QWidget* view) : QObject(view), m_view(view) {
    // With a null view isShown() stays false, so tasks can be registered but don't start.
    if (view)
        view->installEventFilter(this);
}

BCViewTasks::~BCViewTasks() { stopAll(); }

bool BCViewTasks::isShown() const { return m_view && m_view->isVisible(); }

void BCViewTasks::task(const QString& name, Factory factory, QVariant key) {
    // Reuses an existing entry, so replacing a task keeps its start count.
    Entry& entry = m_tasks[name];
    entry.handle.cancel();
    entry.factory = std::move(factory);
    entry.key = std::move(key);
    if (isShown())
        start(entry);
}

void BCViewTasks::setKey(const QString& name, const QVariant& key) {
    auto it = m_tasks.find(name);
    if (it == m_tasks.end() || it->second.key == key)
        return;
    // Stored even while hidden; the next show then starts the task anyway.
    it->second.key = key;
    if (isShown())
        start(it->second);
}

void BCViewTasks::restart(const QString& name) {
    auto it = m_tasks.find(name);
    if (it == m_tasks.end() || !isShown())
        return;
    it->second.handle.cancel();
    start(it->second);
}

void BCViewTasks::remove(const QString& name) {
    auto it = m_tasks.find(name);
    if (it == m_tasks.end())
        return;
    it->second.handle.cancel();
    m_tasks.erase(it);
}

bool BCViewTasks::isRunning(const QString& name) const {
    auto it = m_tasks.find(name);
    return it != m_tasks.end() && it->second.handle.isRunning();
}

int BCViewTasks::starts(const QString& name) const {
    auto it = m_tasks.find(name);
    return it == m_tasks.end() ? 0 : it->second.starts;
}

void BCViewTasks::start(Entry& entry) {
    ++entry.starts;
    Factory factory = entry.factory; // the handle keeps its own copy alive while it runs
    entry.handle = TaskHandle([factory](CancellationToken token) { return factory(std::move(token)); });
}

void BCViewTasks::stopAll() {
    for (auto& [name, entry] : m_tasks)
        entry.handle.cancel();
}

bool BCViewTasks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view)
        return false;
    // Spontaneous events come from the window system, for example on minimising and restoring;
    // tasks run on through those.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        for (auto& [name, entry] : m_tasks)
            start(entry);
    } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
        stopAll();
    }
    return false;
}
