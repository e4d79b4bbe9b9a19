/*
 * Lays a click-through child over a window and paints a thin outline on it while the window has no
 * frame. Window events and the frame watch both lead to refresh(), which fits the overlay to the
 * window, then raises or hides it. The window is the overlay's parent and so deletes it.
 */
#include "design/BCWindowEdge.h"

#include "design/BCEnvironment.h"
#include "design/BCFrameWatch.h"
#include "design/BrindleTokens.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// On top of the window's children (they fill it to its edge in some windows), passing every
// click through to them.
class BCWindowEdgeOverlay final : public QWidget {
public:
    explicit BCWindowEdgeOverlay(QWidget* window) : QWidget(window), m_window(window) {
        setObjectName(QStringLiteral("bcWindowEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        window->installEventFilter(this);
        BCFrameWatch::follow(window, [this] { refresh(); });
        refresh();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        // A new child is stacked above its siblings and would cover the edge until it is raised
        // again.
        case QEvent::ChildAdded:
        case QEvent::LayoutRequest:
            refresh();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor edge = BC::Desktop::Colors::separator.resolve(BCEnvironment::instance().colorScheme(m_window));
        painter.setPen(Qt::NoPen);
        painter.setBrush(edge);
        const QRect r = rect();
        painter.drawRect(QRect(r.left(), r.top(), r.width(), 1));
        painter.drawRect(QRect(r.left(), r.bottom(), r.width(), 1));
        // The sides leave out the rows already drawn: at 400 by 300 they start at y 1 and are 298
        // high, so no corner is painted twice.
        painter.drawRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2));
        painter.drawRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2));
    }

private:
    void refresh() {
        if (!m_window)
            return;
        setGeometry(m_window->rect());
        // Framed once a manager has put a title bar or border round it.
        const bool framed = m_window->isVisible() && m_window->frameGeometry().size() != m_window->size();
        setVisible(!framed);
        if (!framed) {
            raise();
            update();
        }
    }

    QPointer<QWidget> m_window;
};

} // namespace

namespace BCWindowEdge {

// A null window is ignored.
void follow(QWidget* window) {
    if (window)
        new BCWindowEdgeOverlay(window);
}

} // namespace BCWindowEdge
