#pragma once
// Drawing of the gradient and shadow tokens, and the shared rounded shape.
#include "design/BrindleTokens.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <optional>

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
// `hidden` are areas the caster paints over opaquely afterwards: each stretched piece of the
// shadow leaves out the one that hides most of it, as none of that would show.
void paintDropShadows(QPainter& painter, const QRectF& rect, double radius, const QList<ShadowLayer>& layers,
                      const QList<QRectF>& hidden = {});
// Rings and top highlights of `layers`, drawn inside the rounded rectangle, over its fill.
void paintShadowOverlays(QPainter& painter, const QRectF& rect, double radius, const QList<ShadowLayer>& layers);
// A 1-point (or `width`) stroke lying wholly inside the rounded rectangle.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width = 1);

// The keyboard focus ring: one 2-point band of the focus colour lying outside `body`, a point
// clear of it, so the control keeps its whole fill and nothing inside it reads as selected.
// `radius` is the body's; the ring's grows with it.
void paintFocusRing(QPainter& painter, const QRectF& body, double radius, BCColorScheme scheme);
// How far the ring reaches past the body.
constexpr int focusRingReach = 3;
// A list's current row while the list has the keyboard (where Return and Space act): the
// ring's band inside the row, so neighbouring rows keep theirs whole.
void paintCurrentRow(QPainter& painter, const QRectF& row, double radius, BCColorScheme scheme);
// The colour of the ring's outer band.
QColor focusRingColor(BCColorScheme scheme);

// The blurred alpha mask of a rounded rectangle, cached by size, radius and blur.
QImage shadowMask(QSizeF size, double radius, double blur);

} // namespace BC

namespace BC {
// Drop shadows as a source draws them outside itself: paintDropShadows() of these values.
struct OutsideShadows {
    QList<ShadowLayer> layers;
    double radius = 0;
    QList<QRectF> hidden;
};
} // namespace BC

// A widget whose drop shadows (or focus ring) reach outside its own rectangle implements this.
// A BCShadowPainter on an ancestor draws them: on the nearest ancestor that paints a background
// of its own (a canvas, a surface, a window) or that has room for them, after that ancestor's
// own paint and before its children, so they sit under the widget and reach past tight parents.
class BCShadowSource {
public:
    virtual ~BCShadowSource() = default;
    virtual QList<BC::ShadowLayer> shadowLayers() const = 0;
    virtual double shadowRadius() const = 0;
    // Paints what lies outside the widget; `rect` is the widget's rectangle in the painter's
    // coordinates. Default: the drop shadows of shadowLayers().
    virtual void paintOutside(QPainter& painter, const QRectF& rect) const;
    // How far paintOutside() reaches past the widget's rectangle.
    virtual QMargins outsideReach() const;
    // For a source whose paintOutside(painter, rect) draws these drop shadows and nothing else:
    // the values, which the host compares to keep what it drew of them (the faded edge of a long
    // list's shadows). None, the default, for a source that draws anything else outside.
    virtual std::optional<BC::OutsideShadows> outsideShadows(const QRectF& rect) const {
        Q_UNUSED(rect);
        return std::nullopt;
    }
    // A source that shows its keyboard focus as a ring returns true and paints it in
    // paintFocusRing(), which the style's focus frame calls over whatever lies round the
    // widget, so no neighbour covers it and no container cuts it; `rect` as for paintOutside.
    virtual bool ringsFocus() const { return false; }
    virtual void paintFocusRing(QPainter& painter, const QRectF& rect) const {
        Q_UNUSED(painter);
        Q_UNUSED(rect);
    }
};

class BCShadowPainter : public QObject {
    Q_OBJECT
public:
    // Starts drawing the shadows of `child` (a QWidget that is a BCShadowSource) under it.
    static void attach(QWidget* child);
    // Asks the ancestor that draws the child's shadows to repaint the band they cover.
    static void invalidate(QWidget* child);
    // For a child that draws a focus ring outside itself: attaches on reparenting and showing,
    // repaints the band on focus changes, moves, resizes and hiding. Call from its event().
    static void follow(QWidget* child, const QEvent* event);
    // The ancestor that draws the shadows of `child` in its present place (null: none).
    static QWidget* hostFor(const QWidget* child);
    // True for a widget that paints a background of its own (shadows under its children are
    // drawn over that background, never under it).
    static bool paintsBackground(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BCShadowPainter(QWidget* host);
    void paintShadows(const QRect& dirty);
    void paintFadedAtTheEdge(QPainter& painter, const QWidget* child, const BCShadowSource& source, const QRect& body,
                             const QRect& reach);

    // The faded layer last drawn for each child, with what it was drawn from.
    struct FadedLayer {
        QRect shown, body, bounds, reach;
        qreal ratio = 1;
        BC::OutsideShadows shadows;
        QImage image;
    };

    QWidget* m_host;
    QHash<const QWidget*, FadedLayer> m_faded;
    bool m_painting = false;
    QList<QPointer<QWidget>> m_children;
    QList<QPointer<QWidget>> m_between; // widgets between the host and its children: moves repaint
};
