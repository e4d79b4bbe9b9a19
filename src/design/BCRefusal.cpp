/*
 * Keeps a button's refusal reason and busy flag as dynamic properties on the widget, so `reason`
 * and `isBusy` read back what the last `apply` wrote.
 */
#include "design/BCRefusal.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kReason[] = "bc.refusal";
constexpr char kBusy[] = "bc.busy";
} // namespace

void BCRefusal::apply(QWidget* button, const std::optional<QString>& reason, bool busy) {
    if (!button)
        return;
    // Setting an invalid QVariant removes the property, which is how `reason` comes to return
    // nothing.
    button->setProperty(kReason, reason ? QVariant(*reason) : QVariant());
    button->setProperty(kBusy, busy);
    // While busy the spoken description is cleared, though the property still holds the reason.
    button->setAccessibleDescription(reason && !busy ? *reason : QString());
    button->setEnabled(!busy && !reason);
}

std::optional<QString> BCRefusal::reason(const QWidget* button) {
    const QVariant value = button ? button->property(kReason) : QVariant();
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool BCRefusal::isBusy(const QWidget* button) {
    return button && button->property(kBusy).toBool();
}

std::optional<QString> BCRefusal::first(std::initializer_list<std::optional<QString>> reasons) {
    for (const std::optional<QString>& r : reasons)
        if (r)
            return r;
    return std::nullopt;
}
