#include "support/ui/FormChecks.h"

#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"
#include "design/BCSheet.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <optional>

namespace testsupport::ui {

QList<QAbstractButton*> confirmingButtons(QWidget* window) {
    QList<QAbstractButton*> found;
    const auto add = [&](QAbstractButton* b) {
        if (b && b->isVisibleTo(window) && !found.contains(b))
            found.append(b);
    };
    QList<BCSheet*> sheets = window->findChildren<BCSheet*>();
    if (auto* self = qobject_cast<BCSheet*>(window))
        sheets.prepend(self);
    for (BCSheet* sheet : sheets)
        add(sheet->confirmButton());
    for (QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) {
            const auto role = box->buttonRole(b);
            if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole ||
                role == QDialogButtonBox::ApplyRole)
                add(b);
        }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault())
            add(b);
    return found;
}

int timesShown(QWidget* root, const QString& text) {
    int shown = 0;
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(root))
        labels.prepend(self);
    for (QLabel* label : labels)
        if ((root->window()->isVisible() ? label->isVisible() : label->isVisibleTo(root->window())) &&
            label->text() == text)
            ++shown;
    return shown;
}

std::optional<QString> shownRefusal(QWidget* window, QAbstractButton* button) {
    if (button->isEnabled())
        return QString();
    if (BCRefusal::isBusy(button))
        return QString();
    if (auto* bc = qobject_cast<BCButton*>(button); bc && bc->isPending())
        return QString();
    const std::optional<QString> reason = BCRefusal::reason(button);
    if (!reason || reason->isEmpty() || timesShown(window, *reason) == 0)
        return std::nullopt;
    return reason;
}

QStringList unexplainedRefusals(QWidget* window) {
    QStringList faults;
    for (QAbstractButton* button : confirmingButtons(window))
        if (!shownRefusal(window, button))
            faults << button->objectName() + QStringLiteral(" “") + button->text() + QStringLiteral("”");
    return faults;
}

QStringList unlimitedFreeTexts(QWidget* window) {
    QStringList faults;
    const auto name = [](const QWidget* w) {
        return !w->objectName().isEmpty() ? w->objectName() : w->accessibleName();
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        bool typed = false;
        if (auto* line = qobject_cast<QLineEdit*>(w))
            typed = !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget()) &&
                    !qobject_cast<QComboBox*>(line->parentWidget()) &&
                    !(line->inputMethodHints() & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            typed = !plain->isReadOnly();
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            typed = !rich->isReadOnly();
        if (typed && !BCCharacterLimit::limitOf(w))
            faults << name(w);
    }
    return faults;
}

} // namespace testsupport::ui
