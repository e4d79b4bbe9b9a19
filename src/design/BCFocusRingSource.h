#pragma once
// A control that draws nothing outside itself but the keyboard focus ring round its
// rectangle, which the style's focus frame paints over its surroundings. Mixed into a
// QWidget subclass beside it, which calls BCShadowPainter::follow() from its event(). The ring
// follows the control's corners: a round control overrides shadowRadius().
#include "design/BCPaint.h"

class BCFocusRingSource : public BCShadowSource {
public:
    QList<BC::ShadowLayer> shadowLayers() const override { return {}; }
    double shadowRadius() const override { return BC::Radius::control; }
    void paintOutside(QPainter& painter, const QRectF& rect) const override {
        Q_UNUSED(painter);
        Q_UNUSED(rect);
    }
    QMargins outsideReach() const override { return QMargins(4, 4, 4, 4); }
    bool ringsFocus() const override { return true; }
    void paintFocusRing(QPainter& painter, const QRectF& rect) const override;
};
