#pragma once
// A confirming button that greys says why. The form shows the reason beside the field it
// concerns (`BCTextField::setRefusal`, `BCHeroField::setRefusal`, or a `BCFieldMessage` of its
// own under a stock field); the button carries the same reason as its accessible description,
// so assistive technologies speak it, and as "bc.refusal", so a check can find it shown.
#include "design/BrindleTokens.h"

#include <QString>
#include <optional>

class QWidget;

namespace BCRefusal {
// The colour every reason beside a field reads in, whatever the form: a value typed wrong
// is not a failure. A failure (the server refused, nothing was saved) reads in danger.
inline constexpr BCColor reasonColor = BC::Colors::muted;
// Enables `button` only when there is no reason and nothing is busy. A busy form (saving,
// checking) greys its button without a reason: its progress shows instead.
void apply(QWidget* button, const std::optional<QString>& reason, bool busy = false);
// The reason `button` carries now, or nothing.
std::optional<QString> reason(const QWidget* button);
bool isBusy(const QWidget* button);
// The first reason of a form's checks (in the order of its fields), or nothing.
std::optional<QString> first(std::initializer_list<std::optional<QString>> reasons);
} // namespace BCRefusal
