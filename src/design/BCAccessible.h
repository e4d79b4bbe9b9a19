#pragma once
// Accessibility beyond what Qt widgets carry: values, selected, heading, hidden, combined and
// button traits live in "bc.a11y.*" properties (see BCComponentKit), and one interface factory
// exposes them to assistive technologies. Identifier = objectName; label = accessibleName.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAccessibleInterface;
class QLabel;
class QWidget;

namespace BCAccessible {
// Installs the factory once (the environment does it on install()).
void install();

void setIdentifier(QWidget* widget, const QString& identifier);
void setLabel(QWidget* widget, const QString& label);
void setHint(QWidget* widget, const QString& hint);
void setValue(QWidget* widget, const QString& value);
void setSelected(QWidget* widget, bool selected);
void setHeading(QWidget* widget, bool heading = true);
void setHidden(QWidget* widget, bool hidden = true);
void setCombined(QWidget* widget, bool combined = true);

// A named action assistive technologies offer beside the widget's own (a button's press).
struct Action {
    QString name;
    std::function<void()> perform;
};
// Replaces the widget's named actions; an empty list removes them.
void setActions(QWidget* widget, QList<Action> actions);

// The label a widget stands by: a label whose buddy it is, or the label of the form row it (or
// the box holding it) stands in; empty where none. Names a field without an accessible name.
QString labelOf(const QWidget* widget);
// A label's text as a name: without its mnemonic mark and a closing colon.
QString labelText(const QLabel* label);

// What assistive technologies read, through the installed interfaces.
QString label(QWidget* widget);
QString value(QWidget* widget);
QString hint(QWidget* widget);
bool isHeading(QWidget* widget);
bool isSelected(QWidget* widget);
bool isHidden(QWidget* widget);
// The action names offered, and performing one by name (false: not offered).
QStringList actionNames(QWidget* widget);
bool performAction(QWidget* widget, const QString& name);

// For the interface of a drawn surface's part, whose children it makes as they are asked for:
// the index of `child` among what `parent.child(i)` gives for i below `parent.childCount()`,
// or -1 (a null `child` included).
int indexOfChild(const QAccessibleInterface& parent, const QAccessibleInterface* child);
} // namespace BCAccessible
