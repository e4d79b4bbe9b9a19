#include "design/BCWindowHeight.h"

#include "design/BCFrameWatch.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The main window a window over another belongs to: its owner's, through the windows that own
// it; a secondary window of its own (the settings) belongs to the application's main window.
const QMainWindow* bcWindowHeightMainWindow(const QWidget* window) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    while (owner) {
        if (const auto* main = qobject_cast<const QMainWindow*>(owner))
            return main;
        if (!owner->parentWidget())
            break;
        owner = owner->parentWidget()->window();
    }
    if (!owner)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<const QMainWindow*>(top); main && main->isVisible())
            return main;
    return nullptr;
}

// The top of the room a window over another has on the screen: below the menu bar of the
// main window it belongs to (a sheet never covers the application's menus), else the screen's.
int bcWindowHeightRoomTop(const QWidget* window, const QRect& area) {
    const QMainWindow* main = bcWindowHeightMainWindow(window);
    const QWidget* menus = main ? main->menuWidget() : nullptr;
    if (!menus || !menus->isVisible())
        return area.top();
    const int below = menus->mapToGlobal(QPoint(0, menus->height())).y();
    // Only where the owner stands on this screen.
    return below > area.top() && below < area.bottom() ? below : area.top();
}

class BCWindowHeightFollower final : public QObject {
public:
    BCWindowHeightFollower(QWidget* window, int floor) : QObject(window), m_window(window), m_floor(floor) {
        window->installEventFilter(this);
        // A window manager frames the window after it shows: its room is then less by the
        // frame, and the frame has to lie on the screen too.
        BCFrameWatch::follow(window, [this] { apply(); });
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show))
            apply();
        // The window is placed once its show has run (a dialog centres itself over its parent
        // then); only a placed window is kept on its screen.
        if (watched == m_window && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] {
                m_placed = m_window && m_window->isVisible();
                apply();
            });
        if (watched == m_window && event->type() == QEvent::Hide)
            m_placed = false;
        return false;
    }

private:
    void apply() {
        if (!m_window || m_applying)
            return;
        m_applying = true;
        // A minimum the owner set since (not this one) becomes the floor.
        if (m_set >= 0 && m_window->minimumHeight() != m_set)
            m_floor = m_window->minimumHeight();
        int height = std::max(m_floor, BCWindowHeight::needed(m_window, m_window->width()));
        const int room = BCWindowHeight::screenRoom(m_window);
        if (room > 0)
            height = std::min(height, room);
        if (m_set != height || m_window->minimumHeight() != height) {
            m_window->setMinimumHeight(height); // resizes the window when it is shorter
            m_set = height;
        }
        // A minimum width the owner set keeps the layout from raising it: the window is at least
        // as wide as its layout needs, as far as the screen allows, else its content is squeezed.
        if (QLayout* layout = m_window->layout()) {
            int least = layout->totalMinimumSize().width();
            if (QScreen* screen = m_window->screen()) {
                const int frame = m_window->isVisible() ? std::max(0, m_window->frameGeometry().width() - m_window->width()) : 0;
                least = std::min(least, screen->availableGeometry().width() - frame);
            }
            if (m_window->minimumWidth() < least)
                m_window->setMinimumWidth(least);
        }
        // Made taller before its frame was known: it keeps to the screen.
        if (room > 0 && m_window->height() > room)
            m_window->resize(m_window->width(), room);
        keepOnScreen();
        m_applying = false;
    }

    // A window that grew after it showed (it was placed for its first height) moves up until
    // its bottom is on the screen again, never above the top of its room; centred over a short
    // owner, a tall window that rose over the owner's menu bar moves down below it. Only once
    // placed: a move before a dialog has centred itself keeps it from centring.
    void keepOnScreen() {
        QScreen* screen = m_window->screen();
        if (!screen || !m_placed || !m_window->isWindow() || !m_window->isVisible())
            return;
        const QRect area = screen->availableGeometry();
        const int roomTop = m_window->parentWidget() ? bcWindowHeightRoomTop(m_window, area) : area.top();
        const QRect frame = m_window->frameGeometry();
        int top = frame.top();
        if (frame.bottom() > area.bottom())
            top = area.bottom() - frame.height() + 1;
        top = std::max(top, roomTop);
        if (top != frame.top())
            m_window->move(frame.left(), top);
    }

    QPointer<QWidget> m_window;
    int m_floor;
    int m_set = -1;
    bool m_applying = false;
    bool m_placed = false;
};

} // namespace

namespace BCWindowHeight {

void follow(QWidget* window, int floor) {
    if (window)
        new BCWindowHeightFollower(window, std::max(floor, window->minimumHeight()));
}

int screenRoom(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return 0;
    // The frame (a title bar) is known once the window shows.
    const int frame = window->isVisible() ? std::max(0, window->frameGeometry().height() - window->height()) : 0;
    const QRect area = screen->availableGeometry();
    return std::max(1, area.bottom() + 1 - bcWindowHeightRoomTop(window, area) - frame);
}

int needed(const QWidget* window, int width) {
    QLayout* layout = window ? window->layout() : nullptr;
    if (!layout)
        return 0;
    const int least = layout->totalMinimumSize().height();
    return layout->hasHeightForWidth() ? std::max(least, layout->totalHeightForWidth(width)) : least;
}

} // namespace BCWindowHeight
