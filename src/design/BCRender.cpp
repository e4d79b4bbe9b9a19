/*
 * Folds repeated `schedule` calls into one queued flush, and flushes at once when the view is
 * shown.
 */
#include "design/BCRender.h"

namespace bc_render_detail {

Driver::Driver(QWidget* view, std::function<void()> flush) : m_view(view), m_flush(std::move(flush)) {
    if (view)
        view->installEventFilter(this);
}

void Driver::schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the flush, so a change made while it runs can queue another.
            m_scheduled = false;
            m_flush();
        },
        Qt::QueuedConnection);
}

bool Driver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::Show)
        m_flush();
    return false;
}

} // namespace bc_render_detail
