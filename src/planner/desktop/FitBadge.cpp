/*
 * Chooses a badge's text, symbol and tone from a fit's status, then builds the widget from that
 * choice; make() returns null when there is no fit, so callers must check it.
 */
#include "planner/desktop/FitBadge.h"

namespace FitBadge {

std::optional<Content> content(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText) {
    if (!fit)
        return std::nullopt;
    // shortText changes the words here alone; the other cases show the fit's own short text either
    // way.
    if (fit->status == u"ok")
        return Content{shortText ? QStringLiteral("Fits") : fit->shortText(), QStringLiteral("checkmark"),
                       BCBadge::Tone::success};
    if (fit->status == u"short")
        return Content{fit->shortText(), QStringLiteral("exclamationmark.triangle.fill"), BCBadge::Tone::warning};
    // A status that is neither "ok" nor "short" lands here, unknown ones included.
    return Content{fit->shortText(), QString(), BCBadge::Tone::neutral};
}

BCBadge* make(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText, bool compact, QWidget* parent) {
    const auto shown = content(fit, shortText);
    if (!shown)
        return nullptr;
    auto* badge = new BCBadge(shown->text, shown->symbol, shown->tone, compact, parent);
    badge->setObjectName(QStringLiteral("fitBadge"));
    return badge;
}

} // namespace FitBadge
