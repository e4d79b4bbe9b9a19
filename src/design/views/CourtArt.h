#pragma once
// Line drawing of half a volleyball court seen from behind the baseline: the floor as a
// trapezoid narrowing towards the net, the attack line, and the net with a mesh in its
// upper half. A shape only: the caller strokes the path.
#include <QPainterPath>
#include <QRectF>

namespace CourtArt {
// The path for `rect`. The vertical mesh lines are a fixed 16 points long.
QPainterPath path(const QRectF& rect);
} // namespace CourtArt
