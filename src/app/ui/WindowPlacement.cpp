#include "app/ui/WindowPlacement.h"

#include "design/BCFrameWatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

class WindowPlacementFollower final : public QObject {
public:
    WindowPlacementFollower(QWidget* window, QSize preferred, QSize least, QSettings* storage, QString key)
        : QObject(window), m_window(window), m_least(least), m_storage(storage), m_key(std::move(key)) {
        const QSize saved = m_storage && !m_key.isEmpty() ? m_storage->value(m_key).toSize() : QSize();
        const QSize room = WindowPlacement::room(window);
        window->setMinimumSize(room.isEmpty() ? least : least.boundedTo(room));
        m_placed = room.isEmpty() ? preferred : WindowPlacement::openingSize(preferred, least, saved, room);
        window->resize(m_placed);
        // In the middle of its screen: without a window manager nothing else would move it
        // from the screen's corner. Its frame is not known yet; fit() keeps it on the screen
        // once it is.
        if (QScreen* screen = window->screen(); screen && !window->testAttribute(Qt::WA_Moved)) {
            const QRect area = screen->availableGeometry();
            const QSize margin = (area.size() - m_placed).expandedTo(QSize(0, 0)) / 2;
            window->move(area.topLeft() + QPoint(margin.width(), margin.height()));
        }
        window->installEventFilter(this);
        // A window manager frames the window after it shows: the room is then less by the frame.
        // Only that first framing is fitted. The frame changes again as the manager maximises
        // and restores the window, and a restore reports its frame before its size: fitting
        // then would take the maximised size still on the window for the one the manager is
        // giving back, and keep it.
        BCFrameWatch::follow(window, [this] {
            if (m_framed)
                return;
            m_framed = WindowPlacement::frame(m_window).height() > 0;
            QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection);
        });
        // A screen unplugged moves its windows to another.
        connect(qApp, &QGuiApplication::screenRemoved, this,
                [this] { QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            watchScreen();
            // The frame may be known once the window shows.
            QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection);
            break;
        case QEvent::Hide:
            m_framed = false;
            break;
        case QEvent::Resize:
            // A size the user gave it, not one this placement set.
            if (m_storage && !m_key.isEmpty() && m_window->isVisible() && !m_fitting && m_window->size() != m_placed &&
                !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
                m_beforeLastSaved = m_storage->value(m_key);
                m_lastSaved = m_window->size();
                m_storage->setValue(m_key, m_lastSaved);
            }
            break;
        case QEvent::WindowStateChange:
            // A manager may give the window its maximised size before it says it maximised it:
            // that size is not one the user left it at, the one before it is.
            if (m_storage && !m_key.isEmpty() && (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                m_lastSaved.isValid() && m_window->size() == m_lastSaved) {
                if (m_beforeLastSaved.isValid())
                    m_storage->setValue(m_key, m_beforeLastSaved);
                else
                    m_storage->remove(m_key);
                m_lastSaved = QSize();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watchScreen() {
        QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        if (!handle)
            return;
        if (!m_handleWatched) {
            m_handleWatched = true;
            connect(handle, &QWindow::screenChanged, this, [this] {
                watchScreen();
                fit();
            });
        }
        disconnect(m_screenWatch);
        if (QScreen* screen = handle->screen())
            m_screenWatch = connect(screen, &QScreen::availableGeometryChanged, this, [this] { fit(); });
    }

    // The window within its screen's available area: no larger than it, its least size bounded
    // by it, and moved onto it.
    void fit() {
        if (!m_window || m_fitting)
            return;
        QScreen* screen = m_window->screen();
        if (!screen)
            return;
        m_fitting = true;
        const QSize room = WindowPlacement::room(m_window);
        m_window->setMinimumSize(m_least.boundedTo(room));
        if (!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            (m_window->width() > room.width() || m_window->height() > room.height())) {
            m_placed = m_window->size().boundedTo(room);
            m_window->resize(m_placed);
        }
        WindowPlacement::keepOnScreen(m_window);
        m_fitting = false;
    }

    QPointer<QWidget> m_window;
    QSize m_least;
    QSettings* m_storage;
    QString m_key;
    QSize m_placed;
    QMetaObject::Connection m_screenWatch;
    bool m_handleWatched = false;
    bool m_fitting = false;
    // Framed by a manager since it last showed.
    bool m_framed = false;
    // The size last kept as the user's, and what was kept before it.
    QSize m_lastSaved;
    QVariant m_beforeLastSaved;
};

} // namespace

namespace WindowPlacement {

QSize room(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return {};
    return (screen->availableGeometry().size() - frame(window).expandedTo(QSize(0, 0))).expandedTo(QSize(1, 1));
}

QSize frame(const QWidget* window) {
    return window && window->isVisible() ? window->frameGeometry().size() - window->size() : QSize(0, 0);
}

void keepOnScreen(QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen || !window->isVisible())
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window->move(at);
}

QSize openingSize(QSize preferred, QSize least, QSize saved, QSize room) {
    const QSize floor = least.boundedTo(room);
    if (saved.isValid() && saved.width() <= room.width() && saved.height() <= room.height() &&
        saved.width() >= floor.width() && saved.height() >= floor.height())
        return saved;
    return preferred.boundedTo(room).expandedTo(floor);
}

void follow(QWidget* window, QSize preferred, QSize least, QSettings* storage, const QString& key) {
    if (window)
        new WindowPlacementFollower(window, preferred, least, storage, key);
}

} // namespace WindowPlacement
