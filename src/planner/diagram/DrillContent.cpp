/*
 * Supplies the parts of a diagram that need code: fresh identifiers, the key matching a marker
 * across phases, a path's caption and the starting document.
 */
#include "planner/diagram/DrillContent.h"

#include "base/Uuids.h"

QString newDiagramID() { return uuidText(QUuid::createUuid()); }

QString DrillContent::Marker::crossPhaseKey() const {
    if (kind == QStringLiteral("participant") && participantSlotId)
        return QStringLiteral("slot:") + *participantSlotId;
    return QStringLiteral("marker:") + id;
}

std::optional<QString> DrillContent::MovementPath::displayLabel() const {
    // Blankness is judged on trimmed text, but the action is returned untrimmed: "serve" gives
    // "Serve", while "  " falls through to the label.
    if (kind == QStringLiteral("ball") && ballAction && !ballAction->trimmed().isEmpty()) {
        QString text = *ballAction;
        text.replace(0, 1, text.left(1).toUpper());
        return text;
    }
    if (label && !label->trimmed().isEmpty())
        return label;
    return std::nullopt;
}

DrillContent DrillContent::make() {
    DrillContent content;
    Phase phase;
    phase.id = newDiagramID();
    phase.label = QStringLiteral("Phase 1");
    content.phases.append(phase);
    return content;
}
