#include "design/BCFrameWatch.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace {

class BCFrameWatcher final : public QObject {
public:
    BCFrameWatcher(QWidget* window, std::function<void()> changed)
        : QObject(window), m_window(window), m_changed(std::move(changed)) {
        m_looks.setInterval(50);
        connect(&m_looks, &QTimer::timeout, this, [this] {
            look();
            if (m_sinceShow.elapsed() >= 2000)
                m_looks.stop();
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
            m_looks.start();
            break;
        case QEvent::Hide:
            m_looks.stop();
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
        const QSize frame = m_window->frameGeometry().size() - m_window->size();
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
