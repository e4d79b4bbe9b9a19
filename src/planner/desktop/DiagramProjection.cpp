#include "planner/desktop/DiagramProjection.h"

#include <algorithm>

double DiagramProjection::scale() const { return (landscape ? size.height() : size.width()) / 15.0; }

QPointF DiagramProjection::viewPoint(DrillContent::Point court) const {
    const double s = scale();
    const double x = 9.0 * court.x;
    const double y = space.length() * court.y;
    if (landscape)
        return {(y + 3.0) * s, (12.0 - x) * s};
    return {(x + 3.0) * s, (y + 3.0) * s};
}

DrillContent::Point DiagramProjection::courtPoint(QPointF view) const {
    const double s = std::max(scale(), 0.0001);
    double x = 0;
    double y = 0;
    if (landscape) {
        x = 12.0 - view.y() / s;
        y = view.x() / s - 3.0;
    } else {
        x = view.x() / s - 3.0;
        y = view.y() / s - 3.0;
    }
    return {x / 9.0, y / space.length()};
}
