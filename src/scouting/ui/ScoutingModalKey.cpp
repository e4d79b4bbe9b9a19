/*
 * Stores each part's open mark as a dynamic property on its widget, so a host can gather the marks
 * by walking its children.
 */
#include "scouting/ui/ScoutingModalKey.h"

#include <QWidget>

namespace {
constexpr const char* scoutingModalProperty = "bc.scoutingModal";
}

namespace ScoutingModalKey {

void report(QWidget* part, bool open) {
    // An unchanged mark is not reported again.
    if (isOpen(part) == open)
        return;
    // Set before the host is told, so that it reads the new mark.
    part->setProperty(scoutingModalProperty, open);
    for (QWidget* w = part->parentWidget(); w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<ScoutingModalHost*>(w)) {
            host->scoutingModalChanged();
            return;
        }
    }
}

bool isOpen(const QWidget* part) {
    // A widget never marked reads as closed.
    return part->property(scoutingModalProperty).toBool();
}

bool anyOpen(const QWidget* root) {
    const auto parts = root->findChildren<QWidget*>();
    for (const QWidget* part : parts)
        if (isOpen(part))
            return true;
    return false;
}

void clear(QWidget* root) {
    // Includes the root, which anyOpen leaves out.
    root->setProperty(scoutingModalProperty, false);
    const auto parts = root->findChildren<QWidget*>();
    for (QWidget* part : parts)
        part->setProperty(scoutingModalProperty, false);
}

} // namespace ScoutingModalKey
