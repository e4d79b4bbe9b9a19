#pragma once
// Court coordinates to view points and back. The drawing shows the court with 3 m of free
// zone around it: 15 m across, with the scale taken from the view's height (landscape,
// the court's length running left to right) or width (portrait).
#include "planner/diagram/CourtSpace.h"

#include <QPointF>
#include <QSizeF>

struct DiagramProjection {
    QSizeF size;
    bool landscape = true;
    CourtSpace space;

    // Points per metre.
    double scale() const;
    QPointF viewPoint(DrillContent::Point court) const;
    // The exact inverse of viewPoint, unclamped; an empty view never divides by zero.
    DrillContent::Point courtPoint(QPointF view) const;
};
