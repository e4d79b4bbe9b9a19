#pragma once
// Court coordinates to view points and back. The drawing shows the court with 3 m of free
// zone around it: 15 m across, with the scale taken from the view's height (landscape,
// the court's length running left to right) or width (portrait).
#include "planner/diagram/CourtSpace.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <utility>

// Where a drill's point lies in a picture whose court (its lines, not the free zone round
// it) fills `court`. Lying on its side, the length runs left to right from y = 0 (a half
// court's net) and the width runs up from the left sideline (x = 0) at the bottom; upright,
// the width runs right and the length down. Every picture of a drill places its players,
// cones, balls and arrows through this, so a coach sees one drill one way wherever it shows.
QPointF placeOnCourt(const QRectF& court, DrillContent::Point point, bool landscape = true);
// The exact inverse of placeOnCourt; an empty court never divides by zero.
DrillContent::Point pointOnCourt(const QRectF& court, QPointF view, bool landscape = true);

// One thing the drill painter drew: the marker's kind and place in the drill, the centre
// and radius of its drawing where it landed, and the drawing it used.
struct DrillPaintedMark {
    QString kind;
    DrillContent::Point point;
    QPointF centre;
    double radius = 0;
    QSizeF extent; // half its drawing's width and height
    QString look;
    bool beside = false; // moved to the edge of a player it lies on
    bool held = false;   // held inside the picture's sight from a place past its edge
};

// What a shown picture of a drill draws, for the checks that hold every picture to the court
// editor: its court's lines in the widget, how it lies, the markers of the phase it shows
// (kind and place) and what the drill painter drew of them, in drawing order. Pictures
// answer it from `drillPictureMarks()`.
struct DrillPictureMarks {
    QRectF court;
    // Where a picture holds a thing whose place lies at or past its edge (empty: it holds none).
    QRectF sight;
    bool landscape = true;
    bool showsNotes = false;
    QList<std::pair<QString, DrillContent::Point>> shown;
    QList<DrillPaintedMark> painted;
};

struct DiagramProjection {
    QSizeF size;
    bool landscape = true;
    CourtSpace space;

    // Points per metre.
    double scale() const;
    // The court's lines in the view, the free zone left out.
    QRectF courtRect() const;
    QPointF viewPoint(DrillContent::Point court) const;
    // The exact inverse of viewPoint, unclamped; an empty view never divides by zero.
    DrillContent::Point courtPoint(QPointF view) const;
};

Q_DECLARE_METATYPE(DrillPictureMarks)
