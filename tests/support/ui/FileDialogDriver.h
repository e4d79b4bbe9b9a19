#pragma once
// Drives a real QFileDialog the way a person does: the names typed into its name field,
// then Return, or Escape to cancel. Nothing here emits a dialog signal itself.
#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace testsupport::ui {

// The shown file dialog named `id`, waited for (nullptr when none shows).
QFileDialog* shownFileDialog(const QString& id);

// Types `paths` (absolute, existing: Qt's dialog answers a missing file with a blocking
// warning) into the dialog's name field and presses Return; true once the dialog has closed.
bool chooseInFileDialog(QFileDialog* dialog, const QStringList& paths);

// Presses Escape; true once the dialog has closed.
bool cancelFileDialog(QFileDialog* dialog);

} // namespace testsupport::ui
