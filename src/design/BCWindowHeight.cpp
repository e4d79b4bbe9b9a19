#include "design/BCWindowHeight.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

class BCWindowHeightFollower final : public QObject {
public:
    BCWindowHeightFollower(QWidget* window, int floor) : QObject(window), m_window(window), m_floor(floor) {
        window->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window &&
            (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show))
            apply();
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
        const int height = std::max(m_floor, BCWindowHeight::needed(m_window, m_window->width()));
        if (m_set != height || m_window->minimumHeight() != height) {
            m_window->setMinimumHeight(height); // resizes the window when it is shorter
            m_set = height;
        }
        m_applying = false;
    }

    QPointer<QWidget> m_window;
    int m_floor;
    int m_set = -1;
    bool m_applying = false;
};

} // namespace

namespace BCWindowHeight {

void follow(QWidget* window, int floor) {
    if (window)
        new BCWindowHeightFollower(window, std::max(floor, window->minimumHeight()));
}

int needed(const QWidget* window, int width) {
    QLayout* layout = window ? window->layout() : nullptr;
    if (!layout)
        return 0;
    const int least = layout->totalMinimumSize().height();
    return layout->hasHeightForWidth() ? std::max(least, layout->totalHeightForWidth(width)) : least;
}

} // namespace BCWindowHeight
