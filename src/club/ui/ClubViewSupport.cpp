/*
 * Builds small widgets and helpers for the club screens; everything here is stateless except one
 * task keeper that all callers share, so work handed to it does not hang on the life of a screen.
 */
#include "club/ui/ClubViewSupport.h"

#include "base/async/TaskKeeper.h"
#include "design/BCAlert.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QWidget>

namespace clubui {

TaskKeeper& clubTasks() {
    // Created on the first call and kept until the program ends, so each caller gets the same
    // keeper.
    static TaskKeeper keeper;
    return keeper;
}

QString personName(const std::optional<QString>& name) {
    // Trimming is just the test: "  " gives the fallback, while " Ann " comes back with its
    // spaces.
    return name && !name->trimmed().isEmpty() ? *name : QObject::tr("Team member");
}

QWidget* rowStyle(QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(content, 1);
    return row;
}

QWidget* valueRow(const QString& label, const QString& value, const QString& valueName) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new BCTextLabel(label, [] { return BC::Typography::body(); }, BC::Colors::ink, row);
    title->setTextFormat(Qt::PlainText);
    auto* shown = new BCTextLabel(value, [] { return BC::Typography::body(); }, BC::Colors::muted, row);
    shown->setTextFormat(Qt::PlainText);
    if (!valueName.isEmpty())
        shown->setObjectName(valueName);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(shown);
    return row;
}

QMessageBox* askToDiscardFine(QWidget* form, const QString& objectName, std::function<void()> discard) {
    // The empty callback of the cancel role leaves the form as it is. The box is returned already
    // open, without waiting for an answer.
    QMessageBox* box = BCAlert::make(form, QObject::tr("Discard this fine?"), QString(),
                                     {{QObject::tr("Discard"), BCAlert::Role::destructive, std::move(discard)},
                                      {QObject::tr("Keep editing"), BCAlert::Role::cancel, {}}});
    box->setObjectName(objectName);
    box->open();
    return box;
}

} // namespace clubui
