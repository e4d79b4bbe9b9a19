#include "design/BCFrameWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QMoveEvent>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class BCFrameWatcher final : public QObject {
public:
    BCFrameWatcher(QWidget* window, std::function<void()> changed)
        : QObject(window), m_window(window), m_changed(std::move(changed)) {
        m_looks.setInterval(50);
        // Often at first, then now and then: a manager on a busy machine may take seconds.
        connect(&m_looks, &QTimer::timeout, this, [this] {
            look();
            const qint64 since = m_sinceShow.elapsed();
            if (since >= 20000)
                m_looks.stop();
            else if (since >= 2000 && m_looks.interval() < 250)
                m_looks.setInterval(250);
        });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_sinceShow.start();
            m_looks.start(50);
            break;
        case QEvent::Hide:
            // Shown again, it is framed anew: the owner hears of that frame too.
            m_looks.stop();
            m_frame = QSize(0, 0);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            look();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void look() {
        if (!m_window || !m_window->isVisible())
            return;
        QWindow* handle = m_window->windowHandle();
        if (!handle)
            return;
        // The window system's own word on the frame. The widget's frame geometry is what it
        // last heard with a move or resize of its window, and a manager that frames a window
        // where it stands sends neither: it is told of a move, so that it reads its frame again
        // (else it keeps a frame of nothing, and everything placed by it is off by a title bar).
        const QMargins margins = handle->frameMargins();
        const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
        if (m_window->frameGeometry().size() - m_window->size() != frame) {
            QMoveEvent moved(handle->position(), handle->position());
            QCoreApplication::sendEvent(handle, &moved);
        }
        if (frame == m_frame)
            return;
        m_frame = frame;
        m_changed();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_changed;
    QTimer m_looks;
    QElapsedTimer m_sinceShow;
    QSize m_frame{0, 0};
};

} // namespace

namespace BCFrameWatch {

void follow(QWidget* window, std::function<void()> changed) {
    if (window && changed)
        new BCFrameWatcher(window, std::move(changed));
}

} // namespace BCFrameWatch
