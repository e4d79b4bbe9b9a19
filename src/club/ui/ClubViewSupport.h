#pragma once
// Small pieces the club screens share: the keeper of their detached actions, the name of a
// person without one, and a row of a form.
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QMessageBox;
class QWidget;
class TaskKeeper;

namespace clubui {

// Work a button starts that must run to its end even when its screen goes; each task
// guards its view.
TaskKeeper& clubTasks();
// The name as stored when it shows anything, else "Team member".
QString personName(const std::optional<QString>& name);
// The chrome of a list row: 16 points at the sides, 12 above and below, full width.
QWidget* rowStyle(QWidget* content);
// A labelled value line of a form ("Per person    €4.50").
QWidget* valueRow(const QString& label, const QString& value, const QString& valueName = {});

// "Discard this fine?" over a fine form with changes: Discard runs `discard`, Keep editing
// stays. Opened; named `objectName`.
QMessageBox* askToDiscardFine(QWidget* form, const QString& objectName, std::function<void()> discard);

} // namespace clubui
