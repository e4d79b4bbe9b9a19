/*
 * Runs a callback about once a second while a view is shown: an event filter on the view starts
 * the timer on Show and stops it on Hide, and the ticker is the view's child, so it is destroyed
 * with it.
 */
#include "design/BCTicker.h"

#include <QEvent>
#include <QTimer>

BCTicker::BCTicker(QWidget* view, std::function<void()> onTick)
    : QObject(view), m_view(view), m_onTick(std::move(onTick)), m_timer(new QTimer(this)) {
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &BCTicker::tick);
    view->installEventFilter(this);
    // A view that is already visible sends no Show event now, so the timer starts here.
    if (view->isVisible())
        m_timer->start();
}

void BCTicker::tick() {
    if (m_onTick)
        m_onTick();
}

bool BCTicker::isRunning() const {
    return m_timer->isActive();
}

bool BCTicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view) {
        if (event->type() == QEvent::Show) {
            // Ticks at once, since the first timeout comes a full second later.
            tick();
            m_timer->start();
        } else if (event->type() == QEvent::Hide) {
            m_timer->stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

BCTicker::Now BCTicker::steadyNow() {
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    };
}
