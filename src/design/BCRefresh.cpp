/*
 * Ties each screen's reload to a refresh action on the window it shows in. `provide` hangs a named
 * child object on the screen, and that object has `command` put the action on the window at each
 * show. Triggering the action goes through the unsaved-text question to `refresh`, which finds
 * those objects again by name and runs the reloads of visible screens.
 */
#include "design/BCRefresh.h"

#include "design/BCUnsavedText.h"

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// What a screen reloads with; a child of the screen, so it goes with it.
class RefreshTarget : public QObject {
public:
    RefreshTarget(QWidget* screen, std::function<void()> reload) : QObject(screen), m_reload(std::move(reload)) {
        setObjectName(QStringLiteral("bc-refresh-target"));
        screen->installEventFilter(this);
        // A screen that already shows may get no further Show event, so its window gets the
        // command now.
        if (screen->isVisible())
            BCRefresh::command(screen->window());
    }
    void run() const {
        if (m_reload)
            m_reload();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* screen = qobject_cast<QWidget*>(watched))
                BCRefresh::command(screen->window());
        return false;
    }

private:
    std::function<void()> m_reload;
};

} // namespace

namespace BCRefresh {

void provide(QWidget* screen, std::function<void()> reload) {
    new RefreshTarget(screen, std::move(reload));
}

bool refresh(QWidget* window) {
    bool ran = false;
    // Collected first: a reload may rebuild what it stands in.
    QList<QPointer<QObject>> shown;
    for (QObject* found : window->findChildren<QObject*>(QStringLiteral("bc-refresh-target"))) {
        // RefreshTarget has no Q_OBJECT macro, so only dynamic_cast can tell it from another
        // object with this name.
        auto* target = dynamic_cast<RefreshTarget*>(found);
        auto* screen = target ? qobject_cast<QWidget*>(target->parent()) : nullptr;
        // The search also descends into child windows such as dialogs; their screens belong to
        // their own window's refresh.
        if (screen && screen->isVisible() && screen->window() == window)
            shown.append(target);
    }
    // A target deleted by an earlier reload in this loop reads as null here and is skipped.
    for (const QPointer<QObject>& target : shown)
        if (auto* held = dynamic_cast<RefreshTarget*>(target.data())) {
            held->run();
            ran = true;
        }
    return ran;
}

QAction* command(QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* held = window->findChild<QAction*>(QStringLiteral("bc-refresh-command"), Qt::FindDirectChildrenOnly))
        return held;
    auto* action = new QAction(QStringLiteral("Refresh"), window);
    action->setObjectName(QStringLiteral("bc-refresh-command"));
    action->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, [w = QPointer<QWidget>(window)] {
        // A reload may start a shown editor again from what the server holds: typed text asks first.
        if (w)
            BCUnsavedText::askBeforeLeaving(w, w, [w] {
                if (w)
                    refresh(w);
            }, {}, BCUnsavedText::Reach::shown);
    });
    window->addAction(action);
    return action;
}

} // namespace BCRefresh
