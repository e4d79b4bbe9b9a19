#pragma once
// A control that draws nothing outside itself but the keyboard focus ring round its
// rectangle. Mixed into a QWidget subclass beside it, which calls
// BCShadowPainter::follow() from its event().
#include "design/BCPaint.h"

class BCFocusRingSource : public BCShadowSource {
public:
    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return BC::Radius::control; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override;
    QMargins outsideReach() const override { return QMargins(4, 4, 4, 4); }
};
