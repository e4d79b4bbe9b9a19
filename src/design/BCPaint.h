#pragma once
// Drawing of the gradient and shadow tokens, and the shared rounded shape.
#include "design/BrindleTokens.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>

class QPainter;
class QWidget;

namespace BC {

// Start and end of a linear layer in unit coordinates of an area (CSS angle convention).
struct LinearPoints {
    QPointF start;
    QPointF end;
};
LinearPoints linearGradientPoints(double angle, QSizeF size);

// The frame of an elliptical layer in the area's coordinates.
QRectF ellipticalFrame(const EllipticalLayer& layer, QSizeF size);

// Draws the layers in order over `area`, clipped to it.
void paintGradient(QPainter& painter, const QRectF& area, const QList<GradientLayer>& layers);

// A rounded rectangle whose radius is clamped to half the shorter side (`Radius::full` gives a
// capsule). Corners are circular arcs.
QPainterPath roundedRect(const QRectF& rect, double radius);
double clampedRadius(const QRectF& rect, double radius);

// How far the drop shadows of `layers` reach outside the shape.
QMargins shadowMargins(const QList<ShadowLayer>& layers);

// The drop shadows of `layers`, cast by a rounded rectangle; drawn beneath it (outside too).
void paintDropShadows(QPainter& painter, const QRectF& rect, double radius, const QList<ShadowLayer>& layers);
// Rings and top highlights of `layers`, drawn inside the rounded rectangle, over its fill.
void paintShadowOverlays(QPainter& painter, const QRectF& rect, double radius, const QList<ShadowLayer>& layers);
// A 1-point (or `width`) stroke lying wholly inside the rounded rectangle.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width = 1);

// The blurred alpha mask of a rounded rectangle, cached by size, radius and blur.
QImage shadowMask(QSizeF size, double radius, double blur);

} // namespace BC

// A widget whose drop shadows reach outside its own rectangle implements this; its parent's
// BCShadowPainter draws them during the parent's paint, before the children paint.
class BCShadowSource {
public:
    virtual ~BCShadowSource() = default;
    virtual QList<BC::ShadowLayer> shadowLayers() const = 0;
    virtual double shadowRadius() const = 0;
};

class BCShadowPainter : public QObject {
    Q_OBJECT
public:
    // Starts drawing the shadows of `child` (a QWidget that is a BCShadowSource) on its parent.
    static void attach(QWidget* child);
    // Asks the parent to repaint the band the child's shadows cover.
    static void invalidate(QWidget* child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BCShadowPainter(QWidget* parent);
    void paintShadows();

    QWidget* m_parent;
    QList<QPointer<QWidget>> m_children;
};
