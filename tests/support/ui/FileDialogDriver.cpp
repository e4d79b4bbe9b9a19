/*
 * Finds a visible file dialog by its object name, then types into it or sends Escape as simulated
 * keys. Both actions end in the same wait, so true tells only that the dialog closed, not which
 * files it accepted.
 */
#include "support/ui/FileDialogDriver.h"

#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace testsupport::ui {

namespace {

QFileDialog* fileDialogDriverFind(const QString& id) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog && dialog->objectName() == id && dialog->isVisible())
            return dialog;
    return nullptr;
}

bool fileDialogDriverClosed(QPointer<QFileDialog> dialog) {
    return waitFor([&] { return !dialog || !dialog->isVisible(); });
}

} // namespace

QFileDialog* shownFileDialog(const QString& id) {
    QFileDialog* found = nullptr;
    // On a timeout found is still null, so the wait's own result can be dropped.
    waitFor([&] { return (found = fileDialogDriverFind(id)) != nullptr; });
    return found;
}

bool chooseInFileDialog(QFileDialog* dialog, const QStringList& paths) {
    if (!dialog)
        return false;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    QString typed;
    if (paths.size() == 1) {
        typed = paths.first();
    } else {
        // Several paths are quoted and parted by spaces: /a/x and /a/y are typed as "/a/x" "/a/y".
        QStringList quoted;
        for (const QString& path : paths)
            quoted << u'"' + path + u'"';
        typed = quoted.join(u' ');
    }
    // Return may close and delete the dialog; the guard then reads null, which counts as closed.
    QPointer<QFileDialog> guard(dialog);
    // A person types into the focused field of the active dialog; the dialog matches the
    // typed names against its list only then.
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return false;
    name->setFocus();
    if (!waitFor([&] { return name->hasFocus(); }))
        return false;
    // With the old text selected, the first key replaces it instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, typed);
    QTest::keyClick(name, Qt::Key_Return);
    return fileDialogDriverClosed(guard);
}

bool cancelFileDialog(QFileDialog* dialog) {
    if (!dialog)
        return false;
    QPointer<QFileDialog> guard(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    return fileDialogDriverClosed(guard);
}

} // namespace testsupport::ui
