/*
 * Turns court fractions into view points and back. DiagramProjection works out the court's
 * rectangle from the view size, and the two free functions map within whichever rectangle they are
 * given, so a change to one must be mirrored in the other.
 */
#include "planner/desktop/DiagramProjection.h"

#include <algorithm>

QPointF placeOnCourt(const QRectF& court, DrillContent::Point point, bool landscape) {
    // Landscape swaps the axes and flips x: in a court 18 by 9 at (3, 3), the point (0, 0) lands
    // at (3, 12).
    if (landscape)
        return {court.left() + court.width() * point.y, court.top() + court.height() * (1.0 - point.x)};
    return {court.left() + court.width() * point.x, court.top() + court.height() * point.y};
}

DrillContent::Point pointOnCourt(const QRectF& court, QPointF view, bool landscape) {
    const double w = std::max(court.width(), 0.0001);
    const double h = std::max(court.height(), 0.0001);
    const double across = (view.x() - court.left()) / w;
    const double down = (view.y() - court.top()) / h;
    if (landscape)
        return {1.0 - down, across};
    return {across, down};
}

// Fifteen metres are 3 + 9 + 3, so a landscape view 600 high gives 40 points per metre.
double DiagramProjection::scale() const { return (landscape ? size.height() : size.width()) / 15.0; }

namespace {

QRectF diagramProjectionCourt(double s, double length, bool landscape) {
    if (landscape)
        return {3.0 * s, 3.0 * s, length * s, 9.0 * s};
    return {3.0 * s, 3.0 * s, 9.0 * s, length * s};
}

} // namespace

QRectF DiagramProjection::courtRect() const { return diagramProjectionCourt(scale(), space.length(), landscape); }

QPointF DiagramProjection::viewPoint(DrillContent::Point court) const {
    return placeOnCourt(courtRect(), court, landscape);
}

DrillContent::Point DiagramProjection::courtPoint(QPointF view) const {
    // An empty view still gives a point (the scale kept above zero).
    return pointOnCourt(diagramProjectionCourt(std::max(scale(), 0.0001), space.length(), landscape), view, landscape);
}
