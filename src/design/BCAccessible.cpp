#include "design/BCAccessible.h"

#include "design/BCComponentKit.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <mutex>

namespace {

// The named actions of one widget, kept as its child so they go with it.
class BCAccessibleActionList : public QObject {
public:
    explicit BCAccessibleActionList(QWidget* owner) : QObject(owner) {
        setObjectName(QStringLiteral("bc.a11y.actions"));
    }
    QList<BCAccessible::Action> actions;
};

BCAccessibleActionList* accessibleActionsOf(const QWidget* w) {
    return w ? w->findChild<BCAccessibleActionList*>(QStringLiteral("bc.a11y.actions"), Qt::FindDirectChildrenOnly)
             : nullptr;
}

bool hasOwnTraits(const QWidget* w) {
    for (const QByteArray& name : w->dynamicPropertyNames())
        if (name.startsWith("bc.a11y."))
            return true;
    return false;
}

// The text a field shows, which is its value where no trait gives one.
QString fieldText(const QWidget* w) {
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->echoMode() == QLineEdit::Normal ? line->text() : QString();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        return edit->toPlainText();
    return {};
}

// Reads the traits each time it is asked, so later property changes need no cache reset.
class BCAccessibleWidget : public QAccessibleWidget {
public:
    explicit BCAccessibleWidget(QWidget* w) : QAccessibleWidget(w, roleOf(w)) {}

    static QAccessible::Role roleOf(QWidget* w) {
        if (qobject_cast<QAbstractButton*>(w) || BCKit::hasButtonTrait(w))
            return QAccessible::Button;
        return QAccessible::Client;
    }

    QAccessible::Role role() const override {
        if (BCKit::isHeading(widget()))
            return QAccessible::Heading;
        if (BCKit::isHidden(widget()))
            return QAccessible::NoRole;
        if (BCKit::hasButtonTrait(widget()) || qobject_cast<QAbstractButton*>(widget()))
            return QAccessible::Button;
        if (auto* label = qobject_cast<QLabel*>(widget()); label)
            return QAccessible::StaticText;
        if (qobject_cast<QComboBox*>(widget()))
            return QAccessible::ComboBox;
        if (qobject_cast<QAbstractSpinBox*>(widget()))
            return QAccessible::SpinBox;
        if (qobject_cast<QLineEdit*>(widget()) || qobject_cast<QPlainTextEdit*>(widget()) ||
            qobject_cast<QTextEdit*>(widget()))
            return QAccessible::EditableText;
        return QAccessibleWidget::role();
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (BCKit::isSelected(widget())) {
            s.selectable = true;
            s.selected = true;
        }
        if (BCKit::isHidden(widget()))
            s.invisible = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const QString value = BCKit::value(widget());
            return value.isEmpty() ? fieldText(widget()) : value;
        }
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            if (auto* label = qobject_cast<QLabel*>(widget()))
                return label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                return button->text();
            if (const QString label = BCAccessible::labelOf(widget()); !label.isEmpty())
                return label;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<QAbstractButton*>(widget()) || BCKit::hasButtonTrait(widget()))
            names.prepend(pressAction());
        if (const auto* list = accessibleActionsOf(widget()))
            for (const BCAccessible::Action& action : list->actions)
                if (!names.contains(action.name))
                    names.append(action.name);
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                button->click();
            return;
        }
        if (const auto* list = accessibleActionsOf(widget())) {
            for (const BCAccessible::Action& action : list->actions) {
                if (action.name != name)
                    continue;
                // The handler may replace the list (and so this copy's owner): run a copy.
                const std::function<void()> perform = action.perform;
                if (perform)
                    perform();
                return;
            }
        }
        QAccessibleWidget::doAction(name);
    }

    QString localizedActionName(const QString& name) const override {
        if (const auto* list = accessibleActionsOf(widget()))
            for (const BCAccessible::Action& action : list->actions)
                if (action.name == name)
                    return name; // already the user's words
        return QAccessibleWidget::localizedActionName(name);
    }

    int childCount() const override {
        if (BCKit::isCombined(widget()) || BCKit::isHidden(widget()))
            return 0;
        return QAccessibleWidget::childCount();
    }
};

// Qt asks each factory once for every class the object's class derives from, most derived
// first; what ours answer depends on the object alone, so they answer at the first ask and
// let the others pass (each ask looked properties up by name).
bool firstAsk(const QString& key, const QObject* object) {
    return key == QLatin1StringView(object->metaObject()->className());
}

QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (!object || !firstAsk(key, object))
        return nullptr;
    auto* w = qobject_cast<QWidget*>(object);
    // Design-system widgets always take ours: Qt caches an interface as early as the widget's
    // constructor, before its traits are set.
    if (!w || !(hasOwnTraits(w) || QByteArray(w->metaObject()->className()).startsWith("BC")))
        return nullptr;
    // The kit's check box speaks as the toolkit's check box (its role, its checked state).
    if (qobject_cast<QCheckBox*>(w) && !hasOwnTraits(w))
        return nullptr;
    return new BCAccessibleWidget(w);
}

// Qt asks the newest factory first for each class name, so for Qt's own classes (a plain
// QWidget, QPushButton) its widget factory answers before ours. A widget given named
// actions needs our interface whatever its class, and so does a plain container given traits
// (combined, hidden, heading...), which Qt's would ignore: this second factory, installed once
// the application exists, comes before Qt's. Qt's own richer interfaces (text fields, lists)
// are left to Qt.
QAccessibleInterface* actionsFactory(const QString& key, QObject* object) {
    if (!object || !firstAsk(key, object))
        return nullptr;
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    const bool plainContainer =
        w->metaObject() == &QWidget::staticMetaObject || w->metaObject() == &QFrame::staticMetaObject;
    // Qt's own combo box is named by its current text on this platform, whatever its label.
    const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
    if (!combo && !w->property("bc.a11y.actions").toBool() && !(plainContainer && hasOwnTraits(w)))
        return nullptr;
    return new BCAccessibleWidget(w);
}

void installActionsFactory() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(actionsFactory); });
}

QAccessibleInterface* iface(QWidget* w) {
    BCAccessible::install();
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

} // namespace

namespace BCAccessible {

void install() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
    if (QCoreApplication::instance())
        installActionsFactory();
}

namespace {
// Qt asks factories in the order they were installed and QApplication adds its own widget
// factory when it starts, so ours must be in the list before that.
void installEarly() { install(); }
} // namespace
Q_CONSTRUCTOR_FUNCTION(installEarly)

namespace {
// A widget queried before it had traits keeps Qt's plain interface; drop it so ours is made.
void recreate(QWidget* w) {
    install();
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(w)) {
        if (!dynamic_cast<BCAccessibleWidget*>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}
} // namespace

void setIdentifier(QWidget* widget, const QString& identifier) {
    if (widget)
        widget->setObjectName(identifier);
}
void setLabel(QWidget* widget, const QString& label) {
    if (widget)
        widget->setAccessibleName(label);
}
void setHint(QWidget* widget, const QString& hint) {
    if (widget)
        widget->setAccessibleDescription(hint);
}
void setValue(QWidget* widget, const QString& value) {
    BCKit::setValue(widget, value);
    if (widget)
        recreate(widget);
}
void setSelected(QWidget* widget, bool selected) {
    BCKit::setSelected(widget, selected);
    if (widget)
        recreate(widget);
}
void setHeading(QWidget* widget, bool heading) {
    BCKit::setHeading(widget, heading);
    if (widget)
        recreate(widget);
}
void setHidden(QWidget* widget, bool hidden) {
    BCKit::setHidden(widget, hidden);
    if (widget)
        recreate(widget);
}
void setCombined(QWidget* widget, bool combined) {
    BCKit::setCombined(widget, combined);
    if (widget)
        recreate(widget);
}

void setActions(QWidget* widget, QList<Action> actions) {
    if (!widget)
        return;
    BCAccessibleActionList* list = accessibleActionsOf(widget);
    if (!list && actions.isEmpty())
        return;
    if (!list)
        list = new BCAccessibleActionList(widget);
    list->actions = std::move(actions);
    // The marker makes the factories choose our interface for any widget.
    installActionsFactory();
    widget->setProperty("bc.a11y.actions", !list->actions.isEmpty());
    recreate(widget);
}

QStringList actionNames(QWidget* widget) {
    auto* i = iface(widget);
    QAccessibleActionInterface* actions = i ? i->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

bool performAction(QWidget* widget, const QString& name) {
    auto* i = iface(widget);
    QAccessibleActionInterface* actions = i ? i->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(name))
        return false;
    actions->doAction(name);
    return true;
}

QString labelText(const QLabel* label) {
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString labelOf(const QWidget* widget) {
    if (!widget || !widget->window())
        return {};
    // A label whose buddy it is (or whose buddy passes the keyboard on to it).
    for (const QLabel* label : widget->window()->findChildren<QLabel*>()) {
        const QWidget* buddy = label->buddy();
        if (buddy && (buddy == widget || buddy->focusProxy() == widget))
            if (const QString text = labelText(label); !text.isEmpty())
                return text;
    }
    // The label of the form row it stands in, itself or the box that holds it.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr;
        if (!form)
            continue;
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(w))))
            return labelText(label);
        // A box in a form's row names only the field it holds alone.
        if (w != widget)
            break;
    }
    return {};
}

QString label(QWidget* widget) {
    auto* i = iface(widget);
    return i ? i->text(QAccessible::Name) : QString();
}
QString value(QWidget* widget) {
    auto* i = iface(widget);
    return i ? i->text(QAccessible::Value) : QString();
}
QString hint(QWidget* widget) {
    auto* i = iface(widget);
    return i ? i->text(QAccessible::Description) : QString();
}
bool isHeading(QWidget* widget) {
    auto* i = iface(widget);
    return i && i->role() == QAccessible::Heading;
}
bool isSelected(QWidget* widget) {
    auto* i = iface(widget);
    return i && i->state().selected;
}
bool isHidden(QWidget* widget) {
    auto* i = iface(widget);
    return !i || i->state().invisible;
}

int indexOfChild(const QAccessibleInterface& parent, const QAccessibleInterface* child) {
    if (!child)
        return -1;
    const int count = parent.childCount();
    for (int i = 0; i < count; ++i)
        if (parent.child(i) == child)
            return i;
    return -1;
}

} // namespace BCAccessible
