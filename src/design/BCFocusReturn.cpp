#include "design/BCFocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

constexpr int kFocusReturnTickMs = 30;
constexpr int kFocusReturnTicks = 100; // 3 seconds

// A Tab stop, or a screen that holds the keyboard for keys of its own (scouting: its typed
// codes) without being one: given back to one of its tools instead, Return would press the tool.
bool focusReturnTakes(const QWidget* widget, const QWidget* window) {
    if (!widget || widget->window() != window || !widget->isVisible() || !widget->isEnabled() ||
        widget->focusProxy())
        return false;
    return (widget->focusPolicy() & Qt::TabFocus) ||
           ((widget->focusPolicy() & Qt::ClickFocus) && widget->property("bc.typedKeys").toBool());
}

bool focusReturnUsable(const QWidget* focused) {
    return focused && focused->isVisible() && focused->isEnabled();
}

// The controls of `container` that take the keyboard now, in the order a person tabs through.
QList<QWidget*> focusReturnControls(QWidget* container) {
    QList<QWidget*> found;
    if (!container)
        return found;
    QWidget* window = container->window();
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w == container || container->isAncestorOf(w)) && focusReturnTakes(w, window))
            found.append(w);
    return found;
}

struct FocusReturnRun {
    QPointer<QWidget> window;
    QPointer<QWidget> opener;
    QPointer<QWidget> pane;
    QList<QPointer<QWidget>> containers;
    QString name;
    QString accessibleName;
    QByteArray className;
    std::function<QWidget*()> standIn;
    // Where the keyboard was put for the time being, and where it stood astray (in another
    // pane, or nowhere) when the run began: neither is the person's choice.
    QPointer<QWidget> placed;
    QPointer<QWidget> astray;
    int ticks = 0;

    QWidget* candidate() const {
        if (standIn)
            if (QWidget* named = standIn(); focusReturnTakes(named, window))
                return named;
        if (focusReturnTakes(opener, window))
            return opener;
        if (QWidget* found = BCFocusReturn::standInWithin(pane, name, accessibleName, className))
            return found;
        return nullptr;
    }

    // The first control of the closest container still there, one of the opener's kind first.
    QWidget* nearest() const {
        for (const QPointer<QWidget>& container : containers) {
            if (!container)
                continue;
            const QList<QWidget*> controls = focusReturnControls(container);
            for (QWidget* w : controls)
                if (w->metaObject()->className() == className)
                    return w;
            if (!controls.isEmpty())
                return controls.first();
        }
        return nullptr;
    }

    bool chosenElsewhere() const {
        QWidget* focused = window ? window->focusWidget() : nullptr;
        return focusReturnUsable(focused) && focused != placed && focused != astray;
    }
};

void focusReturnWatch(const std::shared_ptr<FocusReturnRun>& run, QWidget* given);
void focusReturnStart(const std::shared_ptr<FocusReturnRun>& run);

// With the keyboard nowhere (or astray), the nearest control holds it for the time being, so
// that the window's activation does not hand it to its first control (the sidebar's). The one
// holding it may stop being a stop meanwhile (a scroll area is one only while its page holds
// none, as a screen's data comes): the nearest control then takes it over.
void focusReturnHold(FocusReturnRun& run) {
    QWidget* focused = run.window ? run.window->focusWidget() : nullptr;
    if (focusReturnUsable(focused) && focused != run.astray &&
        (focused != run.placed || focusReturnTakes(focused, run.window)))
        return;
    if (QWidget* near = run.nearest()) {
        near->setFocus(Qt::OtherFocusReason);
        run.placed = near;
    }
}

// The person's own move of the keyboard while the rule waits: a Tab, a Shift+Tab, a click or a
// shortcut onto a control of the window, also onto the control Qt had handed the keyboard to
// (which the rule holds it off otherwise). Qt hands on the keyboard of a control being hidden
// as a Tab does: a move away from a control no longer shown is none.
class FocusReturnPersonMoved : public QObject {
public:
    FocusReturnPersonMoved(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {
        qApp->installEventFilter(this);
    }
    bool moved() const { return m_moved; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!m_window || widget->window() != m_window)
            return false;
        if (event->type() == QEvent::FocusOut) {
            m_leftHidden = !widget->isVisible();
            return false;
        }
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            m_moved = m_moved || !m_leftHidden;
            break;
        default:
            break;
        }
        m_leftHidden = false;
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_leftHidden = false;
    bool m_moved = false;
};

// Tries again every tick while the keyboard is not where the person put it.
void focusReturnLoop(const std::shared_ptr<FocusReturnRun>& run) {
    auto* timer = new QTimer(run->window);
    timer->setInterval(kFocusReturnTickMs);
    auto* person = new FocusReturnPersonMoved(run->window, timer);
    QObject::connect(timer, &QTimer::timeout, timer, [run, timer, person] {
        if (!run->window || person->moved() || run->chosenElsewhere()) {
            timer->deleteLater();
            return;
        }
        if (QWidget* now = run->candidate()) {
            if (run->window->focusWidget() != now)
                now->setFocus(Qt::OtherFocusReason);
            focusReturnWatch(run, now);
            timer->deleteLater();
            return;
        }
        ++run->ticks;
        focusReturnHold(*run);
        if (run->ticks >= kFocusReturnTicks)
            timer->deleteLater();
    });
    timer->start();
}

// What the sheet did often rebuilds the control only now, in a render after it closed: the
// keyboard the deleted control leaves nowhere goes on by the same rule.
void focusReturnWatch(const std::shared_ptr<FocusReturnRun>& run, QWidget* given) {
    run->placed = nullptr;
    run->astray = nullptr;
    run->ticks = 0;
    QObject::connect(given, &QObject::destroyed, run->window, [run] {
        QTimer::singleShot(0, run->window, [run] {
            if (run->window && !focusReturnUsable(run->window->focusWidget()))
                focusReturnStart(run);
        });
    });
    // Hiding it (its row rebuilt a moment later) hands the keyboard on to the next control in
    // the Tab order, often another pane's: no place the person chose, so the rule goes on. A
    // control the person left by a key of their own is still shown: that is their choice.
    QPointer<QWidget> watched(given);
    const QWidget* raw = given;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        qApp, &QApplication::focusChanged, run->window, [run, watched, raw, connection](QWidget* old, QWidget*) {
            if (old != raw)
                return;
            QObject::disconnect(*connection);
            // Still shown as the keyboard left it: the person (or the screen) moved it.
            if (watched && watched->isVisible())
                return;
            QTimer::singleShot(0, run->window, [run] {
                if (!run->window)
                    return;
                run->astray = run->window->focusWidget();
                focusReturnStart(run);
            });
        });
}

// The control to go to now, else the nearest one for the time being and a look every tick.
void focusReturnStart(const std::shared_ptr<FocusReturnRun>& run) {
    if (QWidget* now = run->candidate()) {
        now->setFocus(Qt::OtherFocusReason);
        focusReturnWatch(run, now);
        return;
    }
    focusReturnHold(*run);
    focusReturnLoop(run);
}

// Where Qt handed the keyboard of a control greyed while it had it: held until a person acts
// there (a key, a click) or moves it on, which makes it their place.
class FocusReturnGreyedHold : public QObject {
public:
    using QObject::QObject;
    void hold(QWidget* handedTo) {
        release();
        m_handedTo = handedTo;
        m_held = true;
        if (handedTo)
            handedTo->installEventFilter(this);
    }
    void release() {
        if (m_handedTo)
            m_handedTo->removeEventFilter(this);
        m_handedTo = nullptr;
        m_held = false;
    }
    bool held() const { return m_held; }
    QWidget* handedTo() const { return m_handedTo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
            if (watched == m_handedTo)
                release();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_handedTo;
    bool m_held = false;
};

FocusReturnGreyedHold* focusReturnGreyedHold(QWidget* control, bool make) {
    for (QObject* child : control->children())
        if (auto* hold = dynamic_cast<FocusReturnGreyedHold*>(child))
            return hold;
    return make ? new FocusReturnGreyedHold(control) : nullptr;
}

} // namespace

QWidget* BCFocusReturn::paneOf(QWidget* widget) {
    QWidget* pane = widget ? widget->window() : nullptr;
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QSplitter*>(w->parentWidget()))
            pane = w;
    return pane;
}

QWidget* BCFocusReturn::standInWithin(QWidget* pane, const QString& objectName, const QString& accessibleName,
                                      const QByteArray& className) {
    if (!pane || (objectName.isEmpty() && accessibleName.isEmpty()))
        return nullptr;
    // The first match in the Tab order is the one a person meets first.
    QWidget* byName = nullptr;
    for (QWidget* w : focusReturnControls(pane)) {
        if (!className.isEmpty() && className != w->metaObject()->className())
            continue;
        const bool sameAccessibleName = !accessibleName.isEmpty() && w->accessibleName() == accessibleName;
        if (!objectName.isEmpty() && w->objectName() == objectName) {
            if (sameAccessibleName || accessibleName.isEmpty())
                return w;
            if (!byName)
                byName = w;
        } else if (objectName.isEmpty() && sameAccessibleName) {
            return w;
        }
    }
    return byName;
}

void BCFocusReturn::remember(QWidget* window) {
    m_remembered = false;
    m_window = window;
    m_containers.clear();
    QWidget* focused = window ? window->focusWidget() : nullptr;
    m_opener = focused;
    m_pane = paneOf(focused);
    if (!focused)
        return;
    for (QWidget* w = focused->parentWidget(); w; w = w->parentWidget()) {
        m_containers.append(w);
        if (w == m_pane || w->isWindow())
            break;
    }
    m_name = focused->objectName();
    m_accessibleName = focused->accessibleName();
    m_className = focused->metaObject()->className();
    m_remembered = true;
}

void BCFocusReturn::restore() {
    if (!m_remembered)
        return;
    m_remembered = false;
    // An opener taken out of its window (a control being discarded) is in a window of its own now.
    QWidget* window = m_opener ? m_opener->window() : m_window.data();
    if (m_window && window != m_window->window())
        window = m_window->window();
    if (!window)
        return;
    QWidget* active = QApplication::activeWindow();
    const auto* dialog = qobject_cast<QDialog*>(active);
    // Another window of the program took the keyboard meanwhile: it keeps it.
    if (active && active != window && !(dialog && !dialog->isVisible()))
        return;
    if (!window->isActiveWindow())
        window->activateWindow();

    auto run = std::make_shared<FocusReturnRun>();
    run->window = window;
    run->opener = m_opener;
    run->pane = m_pane ? m_pane.data() : nullptr;
    run->containers = m_containers;
    run->name = m_name;
    run->accessibleName = m_accessibleName;
    run->className = m_className;
    run->standIn = m_standIn;
    // Qt hands a hidden control's keyboard to the next one in the Tab order, often another
    // pane's: that is no place the person chose.
    QWidget* focused = window->focusWidget();
    if (focused && run->pane && focused != run->pane && !run->pane->isAncestorOf(focused))
        run->astray = focused;
    focusReturnStart(run);
}

namespace {

// A control built anew, looked for until it shows (a layout shows what it was given at its next
// pass): the keyboard goes to it while it is still where Qt put it (or nowhere).
struct KeptAcross {
    QPointer<QWidget> window;
    QPointer<QWidget> view;
    QPointer<QWidget> pane;
    QString name;
    QString accessibleName;
    QByteArray className;
    QPointer<QWidget> astray; // where Qt put it as the old control went (or nothing)
    int ticks = 0;
};

void keptAcrossLook(const std::shared_ptr<KeptAcross>& run) {
    if (!run->window || !run->view || run->window != QApplication::activeWindow())
        return;
    QWidget* now = run->window->focusWidget();
    // The view or the person put it somewhere meanwhile.
    if (now != run->astray.data())
        return;
    if (QWidget* standIn = BCFocusReturn::standInWithin(run->pane ? run->pane.data() : run->window.data(), run->name,
                                                        run->accessibleName, run->className)) {
        standIn->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (++run->ticks < kFocusReturnTicks)
        QTimer::singleShot(kFocusReturnTickMs, run->view, [run] { keptAcrossLook(run); });
}

void keptAcrossStart(const std::shared_ptr<KeptAcross>& run) {
    run->astray = run->window ? run->window->focusWidget() : nullptr;
    keptAcrossLook(run);
}

} // namespace

void BCFocusReturn::keepAcross(QWidget* view, const std::function<void()>& rebuild) {
    QWidget* window = view ? view->window() : nullptr;
    QWidget* focused = window && window == QApplication::activeWindow() ? window->focusWidget() : nullptr;
    // Only a control that says which it is has a stand-in to look for.
    if (!focused || !(focused == view || view->isAncestorOf(focused)) ||
        (focused->objectName().isEmpty() && focused->accessibleName().isEmpty())) {
        rebuild();
        return;
    }
    auto run = std::make_shared<KeptAcross>();
    run->window = window;
    run->view = view;
    run->pane = paneOf(focused);
    run->name = focused->objectName();
    run->accessibleName = focused->accessibleName();
    run->className = focused->metaObject()->className();
    const QPointer<QWidget> had = focused;
    rebuild();
    if (!run->view)
        return;
    if (had && had->isVisible() && run->view->isAncestorOf(had)) {
        // Still standing, it may be on its way out all the same (a table deletes the control of
        // a cell it replaced at the next pass of events): looked for once it goes. The watch is
        // the view's: gone with it, it looks for nothing.
        auto* watch = new QObject(run->view);
        QObject::connect(had, &QObject::destroyed, watch, [watch, run] {
            QTimer::singleShot(0, watch, [watch, run] {
                keptAcrossStart(run);
                watch->deleteLater();
            });
        });
        QTimer::singleShot(kFocusReturnTickMs, watch, [watch, had] {
            if (had)
                watch->deleteLater();
        });
        return;
    }
    keptAcrossStart(run);
}

void BCFocusReturn::setEnabledKeepingKeyboard(QWidget* control, bool enabled) {
    if (!control)
        return;
    if (!enabled) {
        const bool had = control->isEnabled() && control->hasFocus();
        control->setEnabled(false);
        if (had)
            focusReturnGreyedHold(control, true)->hold(control->window()->focusWidget());
        return;
    }
    control->setEnabled(true);
    FocusReturnGreyedHold* hold = focusReturnGreyedHold(control, false);
    if (!hold || !hold->held())
        return;
    QWidget* handedTo = hold->handedTo();
    hold->release();
    QWidget* now = control->window()->focusWidget();
    if (control->isEnabled() && control->isVisible() && (!now || now == handedTo))
        control->setFocus(Qt::OtherFocusReason);
}
