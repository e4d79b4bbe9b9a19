// Where the keyboard is after a person changes a value by the keys: a menu picker moved on
// with Down, a check box switched with Space, a segmented control moved with Right. A screen
// that rebuilds its form for the new value must give the keyboard to the control in the old
// one's place; left on the tab bar, the sidebar or nothing, the next key goes somewhere else
// and a person who only uses the keyboard has lost their place. Each value is put back after.
#include "ScreenAudit.h"

#include "design/BCSegmentedControl.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

namespace screenaudit {

namespace {

// The value control `stop` is part of, and the keys that move it on and back: none where it
// is no value control (or one with nothing to move to).
struct ValueKeys {
    QWidget* control = nullptr;
    Qt::Key forth = Qt::Key_unknown;
    Qt::Key back = Qt::Key_unknown;
};

BCSegmentedControl* segmentedOf(QWidget* stop) {
    for (QWidget* p = stop; p && !p->isWindow(); p = p->parentWidget())
        if (auto* control = qobject_cast<BCSegmentedControl*>(p))
            return control;
    return nullptr;
}

ValueKeys valueKeys(QWidget* stop) {
    if (auto* combo = qobject_cast<QComboBox*>(stop)) {
        if (combo->count() < 2 || combo->isEditable())
            return {};
        const bool last = combo->currentIndex() >= combo->count() - 1;
        return {combo, last ? Qt::Key_Up : Qt::Key_Down, last ? Qt::Key_Down : Qt::Key_Up};
    }
    if (auto* box = qobject_cast<QCheckBox*>(stop))
        return {box, Qt::Key_Space, Qt::Key_Space};
    if (BCSegmentedControl* segmented = segmentedOf(stop); segmented && !qobject_cast<QComboBox*>(stop)) {
        if (segmented->segmentCount() < 2)
            return {};
        const bool last = segmented->selectedIndex() >= segmented->segmentCount() - 1;
        return {segmented, last ? Qt::Key_Left : Qt::Key_Right, last ? Qt::Key_Right : Qt::Key_Left};
    }
    return {};
}

// The control a stop stands for: itself, or the segmented control it is a segment of.
QWidget* controlOf(QWidget* stop) {
    if (!stop)
        return nullptr;
    if (BCSegmentedControl* segmented = segmentedOf(stop); segmented && !qobject_cast<QComboBox*>(stop))
        return segmented;
    return stop;
}

// What tells a value control from the others whatever value it shows: the identifiers from the
// window down, its kind and its title (a picker shows its value, so its accessible name).
QString identityOf(const QWidget* control) {
    if (!control)
        return {};
    QStringList names;
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(w->objectName());
    QString title = control->accessibleName();
    if (auto* box = qobject_cast<const QCheckBox*>(control))
        title = box->text();
    else if (auto* segmented = qobject_cast<const BCSegmentedControl*>(control))
        title = segmented->title();
    return QStringLiteral("%1 [%2] %3").arg(names.join(QLatin1Char('/')),
                                            QString::fromLatin1(control->metaObject()->className()), title);
}

} // namespace

void Auditor::checkValueKept(QWidget* window, QWidget* area, const QString& state, const QString& screen,
                             const std::function<void()>& quiet) {
    m_state = state;
    m_screen = screen;
    if (!area)
        area = window;
    QList<std::pair<QPointer<QWidget>, QString>> controls; // a stop of each control, and its name
    QStringList seen;
    for (const QPointer<QWidget>& stop : tabStops(window)) {
        if (!stop || !stop->isVisible() || !stop->isEnabled() || !area->isAncestorOf(stop))
            continue;
        const ValueKeys keys = valueKeys(stop);
        if (!keys.control)
            continue;
        const QString name = identityOf(keys.control);
        if (seen.contains(name))
            continue;
        seen << name;
        controls.append({stop, name});
    }
    // The stop standing for the control named `name` now (its rebuilt stand-in too).
    const auto findNamed = [window](const QString& name) -> QWidget* {
        if (QWidget* focus = QApplication::focusWidget(); focus && identityOf(controlOf(focus)) == name)
            return focus;
        for (const QPointer<QWidget>& stop : tabStops(window))
            if (stop && stop->isVisible() && identityOf(controlOf(stop)) == name)
                return stop;
        return nullptr;
    };
    // Found again by name each time: changing one may have built the others anew.
    for (const auto& [first, name] : std::as_const(controls)) {
        QWidget* stop = first ? first.data() : findNamed(name);
        if (!stop || !stop->isVisible() || !stop->isEnabled())
            continue;
        stop->setFocus(Qt::TabFocusReason);
        const ValueKeys keys = valueKeys(stop);
        if (!keys.control || QApplication::focusWidget() != stop)
            continue;
        pressKey(stop, keys.forth);
        const auto kept = [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->isVisible() && focus->window() == window && identityOf(controlOf(focus)) == name;
        };
        // The form a screen builds anew comes after the key, in a later pass of events.
        testsupport::ui::settle();
        testsupport::ui::waitFor(kept, std::chrono::seconds(3));
        testsupport::ui::settle();
        if (quiet)
            quiet();
        if (!kept()) {
            QWidget* focus = QApplication::focusWidget();
            fault(Check::valueKept, controlOf(findNamed(name)),
                  QStringLiteral("changed by the keys (%1), %2 leaves the keyboard on %3")
                      .arg(QKeySequence(keys.forth).toString(), name,
                           focus ? describe(focus) : QStringLiteral("nothing")));
        }
        // The value as it was, for the checks and screens after this one, and what it rebuilt
        // settled before the next control is changed.
        if (QWidget* again = findNamed(name)) {
            again->setFocus(Qt::TabFocusReason);
            pressKey(again, keys.back);
            testsupport::ui::settle();
            testsupport::ui::waitFor(kept, std::chrono::seconds(3));
            testsupport::ui::settle();
            if (quiet)
                quiet();
        }
    }
}

} // namespace screenaudit
