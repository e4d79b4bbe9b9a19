#pragma once
// How well a library drill fits tonight's players, as one small badge: success with a
// checkmark when it fits, warning with a triangle when positions are missing, neutral
// with the numbers otherwise; nothing at all without a fit.
#include "design/BCBadge.h"
#include "planner/data/PlannerContracts.h"

#include <optional>

namespace FitBadge {

struct Content {
    QString text;
    QString symbol;
    BCBadge::Tone tone = BCBadge::Tone::neutral;
    bool operator==(const Content&) const = default;
};

std::optional<Content> content(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText);
// The badge, or no widget without a fit.
BCBadge* make(const std::optional<PlannerContracts::DrillFit>& fit, bool shortText, bool compact,
              QWidget* parent = nullptr);

} // namespace FitBadge
