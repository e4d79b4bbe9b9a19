#pragma once
// What a spin box shows, as a value. QSpinBox shows typed text that is out of range or
// unfinished ("0" or "-0" in a 1–100 box, an empty box) while it keeps its previous value:
// a sheet that reads value() would then send a number the person no longer sees.
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QSpinBox;

namespace BC {
// The shown value; none while the text is no value in the box's range.
std::optional<int> shownSpinValue(const QSpinBox& box);
// Calls `changed` with the shown value on every keystroke, step and setValue.
void onShownSpinValue(QSpinBox* box, QObject* context, std::function<void(std::optional<int>)> changed);
// "Enter a number from 1 to 100." for a box of that range.
QString spinRangeText(const QSpinBox& box);
} // namespace BC
