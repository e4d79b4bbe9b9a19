/*
 * Tests the painting helpers at two levels: the numbers they compute, such as gradient end points,
 * frames, radii and margins, and the pixels they set. Pixel tests paint into a transparent image,
 * let the painter go out of scope and then read the image, so an alpha of 0 means nothing was
 * drawn there. Long shadows are compared with a plain reference drawing from wholeMaskShadows, and
 * largestChannelDifference gives the worst deviation and its place. The reference uses
 * BC::shadowMask itself, so the mask has its own tests for symmetry and caching.
 */
#include "design/BCPaint.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Angle 0 points up and 90 to the right; points are fractions of the area and may lie outside 0 to
// 1. For 135 on 200 x 100 the line is (200 + 100) x 0.7071 = 212.1 long, so its half reaches 75
// along both axes from the centre (100, 50). The start is (25, -25), which is (0.125, -0.25). The
// rows for -90 and 450 show that angles wrap round.
TEST(LinearGradientGeometry, FollowsTheCssAngleConvention) {
    struct Row {
        double angle;
        QSizeF size;
        QPointF start, end;
    };
    const Row rows[] = {
        {0, {100, 100}, {0.5, 1}, {0.5, 0}},
        {90, {200, 100}, {0, 0.5}, {1, 0.5}},
        {135, {100, 100}, {0, 0}, {1, 1}},
        {135, {200, 100}, {0.125, -0.25}, {0.875, 1.25}},
        {105, {300, 44}, {0.0152, -0.3858}, {0.9848, 1.3858}},
        {270, {100, 100}, {1, 0.5}, {0, 0.5}},
        {-90, {100, 100}, {1, 0.5}, {0, 0.5}},
        {450, {200, 100}, {0, 0.5}, {1, 0.5}},
        {45, {0, 0}, {0, 1}, {1, 0}}, // an empty area counts as 1 x 1
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.angle << " on " << r.size.width() << "x" << r.size.height());
        const auto pts = BC::linearGradientPoints(r.angle, r.size);
        // The tolerance matches the table, whose values for 105 degrees are rounded to four
        // decimals.
        EXPECT_NEAR(pts.start.x(), r.start.x(), 1e-4);
        EXPECT_NEAR(pts.start.y(), r.start.y(), 1e-4);
        EXPECT_NEAR(pts.end.x(), r.end.x(), 1e-4);
        EXPECT_NEAR(pts.end.y(), r.end.y(), 1e-4);
    }
}

TEST(EllipticalGradient, FrameIsPlacedAtTheUnitCentre) {
    // The second luminous layer has to be an elliptical one: std::get throws for any other kind,
    // and the test fails.
    const auto& layer = std::get<BC::EllipticalLayer>(BC::Gradients::luminous()[1]);
    const QRectF frame = BC::ellipticalFrame(layer, {300, 200});
    // On 300 x 200 this is 1.7 times the area both ways, with the centre at 0.06 of the width and
    // 0.02 of the height. Width and height scale separately, so the frame keeps the area's
    // proportions.
    EXPECT_DOUBLE_EQ(frame.width(), 510);
    EXPECT_DOUBLE_EQ(frame.height(), 340);
    EXPECT_DOUBLE_EQ(frame.center().x(), 18);
    EXPECT_DOUBLE_EQ(frame.center().y(), 4);
}

// The fill is needed because a new QImage holds uninitialised pixels, and the tests read untouched
// ones as alpha 0.
QImage canvas(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

TEST(PaintGradient, DrawsLayersInOrderAndStaysInsideTheArea) {
    QImage img = canvas({120, 60});
    {
        QPainter p(&img);
        BC::paintGradient(p, QRectF(10, 10, 100, 40), BC::Gradients::progress());
        BC::paintGradient(p, QRectF(0, 0, 5, 5), {});
    }
    EXPECT_EQ(qAlpha(img.pixel(5, 5)), 0) << "outside the area and an empty list draw nothing";
    EXPECT_EQ(qAlpha(img.pixel(115, 55)), 0);
    // 90°: violet at the left edge, cyan at the right edge.
    const QColor left = img.pixelColor(10, 30), right = img.pixelColor(109, 30);
    EXPECT_NEAR(left.red(), 0x63, 4);
    EXPECT_NEAR(left.blue(), 0xFF, 4);
    EXPECT_NEAR(right.green(), 0xDC, 6);
    EXPECT_GT(right.blue(), 0xF0);

    // An elliptical layer fades out towards its ellipse.
    QImage wash = canvas({200, 100});
    {
        QPainter p(&wash);
        BC::paintGradient(p, QRectF(wash.rect()), {BC::EllipticalLayer{{{Qt::red, 0}, {QColor(255, 0, 0, 0), 1}},
                                                                       {0.5, 0.5}, {1, 1}}});
    }
    EXPECT_GT(qAlpha(wash.pixel(100, 50)), 250);
    // This pixel is 50 from the centre of an area 200 wide, halfway to the side, where an even
    // fade leaves an alpha of about 127. The corner lies beyond the ellipse and stays empty.
    EXPECT_LT(qAlpha(wash.pixel(150, 50)), 140);
    EXPECT_EQ(qAlpha(wash.pixel(0, 0)), 0);
}

// The limit is half the shorter side: 36 gives 18 and 24 gives 12. A radius below it passes
// unchanged, as 12 does on a height of 44, where the limit would be 22.
TEST(Shapes, RadiusIsClampedToACapsule) {
    EXPECT_DOUBLE_EQ(BC::clampedRadius(QRectF(0, 0, 120, 36), BC::Radius::full), 18);
    EXPECT_DOUBLE_EQ(BC::clampedRadius(QRectF(0, 0, 24, 24), BC::Radius::full), 12);
    EXPECT_DOUBLE_EQ(BC::clampedRadius(QRectF(0, 0, 100, 44), BC::Radius::control), 12);
}

// A stroke inside a rounded rectangle sets the same pixels in a widget, whose painter clips only
// to the widget, as on a painter clipped to the same area beforehand: the clip the stroke sets
// itself where there is none cuts nothing of it, its softened edges and corners included.
TEST(Shapes, AStrokeInsideSetsTheSamePixelsWithOrWithoutAClipOfItsOwn) {
    struct Case {
        QRectF rect;
        double radius;
        double width;
        QColor color;
    };
    const Case cases[] = {
        {{0, 0, 173, 26}, 8, 1, QColor(0, 0, 0, 26)},
        {{0.5, 0.25, 120.5, 30.75}, 12, 1, QColor(40, 90, 200, 140)},
        {{2.6, 3.4, 41, 41}, BC::Radius::full, 2, QColor(0, 120, 255)},
        {{-3, -3, 70, 40}, 11, 2, QColor(0, 120, 255, 200)}, // a focus ring around a body at the edge
        {{5, 4, 9, 7}, 3, 1.5, QColor(200, 30, 30, 90)},
    };
    // Gives the stroke a genuine widget painter, on which no clip has been set by the caller.
    class Stroked : public QWidget {
    public:
        explicit Stroked(const Case& c, QWidget* parent) : QWidget(parent), m_case(c) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            BC::strokeInside(p, m_case.rect, m_case.radius, m_case.color, m_case.width);
        }

    private:
        Case m_case;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x"
                                        << c.rect.height() << " r" << c.radius << " w" << c.width);
        // Leaves some room past the stroke on the right and below, but none on the left and above.
        // The rectangle from -3, -3 sized 70 x 40 ends at 67, 37 and gets a widget of 73 x 43, so
        // the widget's edge cuts its left and top sides.
        const QRect place(17, 9, int(c.rect.right()) + 6, int(c.rect.bottom()) + 6);
        QWidget window;
        window.resize(place.right() + 20, place.bottom() + 20);
        auto* stroked = new Stroked(c, &window);
        stroked->setGeometry(place);
        QImage inWidget(window.size(), QImage::Format_ARGB32_Premultiplied);
        inWidget.fill(Qt::transparent);
        // DrawChildren alone leaves out the window's own background, which would otherwise cover
        // the transparent image and make the two drawings differ.
        window.render(&inWidget, {}, {}, QWidget::DrawChildren);

        QImage clipped(window.size(), QImage::Format_ARGB32_Premultiplied);
        clipped.fill(Qt::transparent);
        {
            QPainter p(&clipped);
            // Moves the origin to where the child widget has its own. The clip comes after the
            // move because setClipRect takes logical coordinates.
            p.translate(place.topLeft());
            p.setClipRect(QRect(QPoint(0, 0), place.size()));
            BC::strokeInside(p, c.rect, c.radius, c.color, c.width);
        }
        EXPECT_EQ(inWidget, clipped);
        // Two empty images would be equal as well, so the comparison above proves something only
        // if the stroke left a mark.
        QImage blank(window.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        EXPECT_NE(inWidget, blank) << "the stroke is drawn";
    }
}

TEST(Shadows, DropsSpreadBelowAndOverlaysStayInside) {
    // A wider blur reaches further.
    EXPECT_GT(BC::shadowMargins(BC::Shadows::Light::overlay()).bottom(),
              BC::shadowMargins(BC::Shadows::Light::raised()).bottom());
    // No layers, no margins.
    EXPECT_EQ(BC::shadowMargins({}), QMargins());

    QImage img = canvas({200, 200});
    const QRectF shape(50, 50, 100, 44);
    {
        QPainter p(&img);
        BC::paintDropShadows(p, shape, 12, BC::Shadows::Dark::overlay());
    }
    // The shape ends at y = 94, so this reads 20 pixels below it; the next check reads 40 pixels
    // above its top.
    EXPECT_GT(qAlpha(img.pixel(100, 94 + 20)), 40) << "shadow below the shape, offset 24 down";
    EXPECT_EQ(qAlpha(img.pixel(100, 10)), 0);

    QImage ring = canvas({100, 44});
    {
        QPainter p(&ring);
        BC::paintShadowOverlays(p, QRectF(ring.rect()), 12, BC::Shadows::Dark::glow());
    }
    EXPECT_GT(qAlpha(ring.pixel(50, 0)), 40) << "ring and highlight on the top edge, inside";
    EXPECT_GT(qAlpha(ring.pixel(50, 43)), 20) << "ring on the bottom edge, inside";
    EXPECT_EQ(qAlpha(ring.pixel(50, 22)), 0);

    // The highlight alone fades out by an eighth of the height for y = 1.
    QImage hl = canvas({100, 80});
    {
        QPainter p(&hl);
        // With a height of 80 an eighth is 10 rows, so row 3 still shows the highlight and row 12
        // does not. The radius of 0 keeps a rounded corner from emptying column 0, where both are
        // read.
        BC::paintShadowOverlays(p, QRectF(hl.rect()), 0, {BC::InnerHighlight{Qt::white, 1}});
    }
    EXPECT_GT(qAlpha(hl.pixel(0, 3)), 0);
    EXPECT_EQ(qAlpha(hl.pixel(0, 12)), 0);
}

// The drop shadows as one blurred mask of the whole shape, tinted and drawn in one piece: the
// drawing a long shape's shadow must match, pixel for pixel up to rounding.
QImage wholeMaskShadows(QSize canvasSize, const QRectF& shape, double radius, const QList<BC::ShadowLayer>& layers,
                        const QRect& clip = QRect()) {
    QImage img(canvasSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A null rectangle, the default, means no clip.
    if (!clip.isNull())
        p.setClipRect(clip);
    for (const auto& layer : layers) {
        const auto* d = std::get_if<BC::DropShadow>(&layer);
        // Rings and highlights are not drop shadows and are passed over, as are fully transparent
        // shadows.
        if (!d || d->color.alpha() == 0)
            continue;
        const QImage mask = BC::shadowMask(shape.size(), BC::clampedRadius(shape, radius), d->radius);
        // The mask is larger than the shape by the same margin on both sides, to hold the blur. A
        // mask 160 wide for a shape 100 wide would give a pad of 30. The shape's size is rounded
        // first, since it may be fractional.
        const int pad = (mask.width() - qRound(shape.width())) / 2;
        QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(d->color);
        QPainter t(&tinted);
        // Keeps the tint in proportion to the mask's alpha, so a plain filled image becomes the
        // blurred shape in the shadow's colour.
        t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        t.drawImage(0, 0, mask);
        t.end();
        // Stepping back by the pad puts the shape inside the mask exactly over the real shape,
        // before the layer's own offset moves it.
        p.drawImage(QPointF(shape.left() - pad + d->x, shape.top() - pad + d->y), tinted);
    }
    return img;
}

// Compares the stored premultiplied values, so both images need a 32-bit ARGB format and b must be
// at least as large as a. The place is the first pixel with the worst value, and it is left
// untouched if the images are equal.
int largestChannelDifference(const QImage& a, const QImage& b, QPoint* where) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qAlpha(ra[x]) - qAlpha(rb[x])), std::abs(qRed(ra[x]) - qRed(rb[x])),
                                    std::abs(qGreen(ra[x]) - qGreen(rb[x])), std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            if (d > worst) {
                worst = d;
                *where = {x, y};
            }
        }
    }
    return worst;
}

// The rows stretch a shape in height, width or both, and some look at it through a clip, so that
// middle parts, ends and edges are compared on their own as well as together.
TEST(Shadows, LongAndWideShapesCastTheSameShadowAsOneWholeMask) {
    struct Row {
        const char* what;
        QSize canvas;
        QRectF shape;
        double radius;
        QList<BC::ShadowLayer> layers;
        QRect clip;
    };
    const Row rows[] = {
        {"a short card", {200, 160}, {40, 30, 100, 60}, 12, BC::Shadows::Light::raised(), {}},
        {"a tall list", {260, 2400}, {40, 40, 180, 2300}, 16, BC::Shadows::Light::raised(), {}},
        {"a tall list, dark overlay", {260, 2400}, {40, 40, 180, 2300}, 16, BC::Shadows::Dark::overlay(), {}},
        {"a wide strip", {1800, 200}, {50, 60, 1700, 70}, 12, BC::Shadows::Light::overlay(), {}},
        {"a long and wide page", {1400, 1600}, {60, 50, 1280, 1480}, 24, BC::Shadows::Light::raised(), {}},
        {"a capsule", {900, 120}, {30, 30, 840, 44}, BC::Radius::full, BC::Shadows::Light::raised(), {}},
        {"half-pixel sizes", {300, 1300}, {40.5, 30.5, 200.5, 1200.5}, 12, BC::Shadows::Light::raised(), {}},
        {"a tall list seen through a band", {260, 2400}, {40, 40, 180, 2300}, 16, BC::Shadows::Light::raised(),
         QRect(0, 1100, 260, 300)},
        {"the bottom end seen through a band", {260, 2400}, {40, 40, 180, 2300}, 16, BC::Shadows::Dark::raised(),
         QRect(0, 2250, 260, 150)},
        {"a long and wide page seen through a window inside it", {1400, 1600}, {60, 50, 1280, 1480}, 24,
         BC::Shadows::Light::raised(), QRect(300, 700, 500, 300)},
        {"a long and wide page seen across its left edge", {1400, 1600}, {60, 50, 1280, 1480}, 24,
         BC::Shadows::Dark::overlay(), QRect(0, 600, 200, 200)},
        {"a wide strip seen through a narrow column", {1800, 200}, {50, 60, 1700, 70}, 12, BC::Shadows::Light::overlay(),
         QRect(901, 0, 37, 200)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QImage drawn(r.canvas, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            // The same hint as in the reference; with different edge smoothing the two could
            // differ for reasons that have nothing to do with the shadow.
            p.setRenderHint(QPainter::Antialiasing);
            if (!r.clip.isNull())
                p.setClipRect(r.clip);
            BC::paintDropShadows(p, r.shape, r.radius, r.layers);
        }
        const QImage whole = wholeMaskShadows(r.canvas, r.shape, r.radius, r.layers, r.clip);
        QPoint where;
        // Up to 2 of 255: a corner's edge pixels rasterised at another place round differently.
        EXPECT_LE(largestChannelDifference(drawn, whole, &where), 2) << "at " << where.x() << "," << where.y();
        // Guards against two equally empty images. Without a clip it looks 4 pixels below the
        // shape, at (130, 2344) for the tall list. With a clip it looks at the clip's centre,
        // which in these rows lies within the shape: the shadow is painted under the shape too,
        // not just around it.
        EXPECT_GT(qAlpha(drawn.pixel(r.clip.isNull() ? QPoint(int(r.shape.center().x()), int(r.shape.bottom()) + 4)
                                                    : r.clip.center())),
                  0)
            << "a shadow shows";
    }
}

TEST(Shadows, AShapeThatGrowsCastsTheShadowOfItsNewSize) {
    const QList<BC::ShadowLayer>& layers = BC::Shadows::Light::raised();
    // The width stays at 180 while the height grows, shrinks and returns to 900. A drawing kept
    // from an earlier height and reused for another would show up here.
    for (const QSizeF size : {QSizeF(180, 600), QSizeF(180, 900), QSizeF(180, 40), QSizeF(180, 900)}) {
        SCOPED_TRACE(testing::Message() << size.height() << " tall");
        const QRectF shape(QPointF(40, 40), size);
        QImage drawn(260, 1000, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            BC::paintDropShadows(p, shape, 16, layers);
        }
        QPoint where;
        EXPECT_LE(largestChannelDifference(drawn, wholeMaskShadows(drawn.size(), shape, 16, layers), &where), 1)
            << "at " << where.x() << "," << where.y();
    }
}

// A rounded rectangle is its own mirror image across both of its middles, and so is its shadow:
// the four corners of a card cast the same shade, to the level.
TEST(Shadows, AMaskIsItsOwnMirrorImageBothWays) {
    struct Case {
        QSizeF size;
        double radius, blur;
    };
    // Odd and even sizes, a fractional blur, and a circle of 30 whose blur of 16 exceeds its
    // radius of 15.
    for (const Case& c : QList<Case>{{{67, 67}, 16, 10}, {{49, 49}, 16, 1.5}, {{67, 57}, 16, 10}, {{120, 44}, 12, 3},
                                     {{30, 30}, 15, 16}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 r%3 b%4").arg(c.size.width()).arg(c.size.height()).arg(c.radius).arg(c.blur).toStdString());
        const QImage mask = BC::shadowMask(c.size, c.radius, c.blur);
        // Compared without tolerance: one level of difference between the left and right halves
        // fails, and the next line asks the same of top and bottom.
        EXPECT_EQ(mask, mask.mirrored(true, false));
        EXPECT_EQ(mask, mask.mirrored(false, true));
    }
}

TEST(Shadows, MasksAreCachedPerSizeRadiusAndBlur) {
    const QImage a = BC::shadowMask({100, 44}, 12, 10);
    const QImage b = BC::shadowMask({100, 44}, 12, 10);
    // Equal cache keys mean shared pixel data. Two masks computed separately would have equal
    // pixels but different keys, so this shows that the second call reused the first result.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    // A wider blur needs a larger margin, so a mask wrongly served from the cache for blur 10
    // would be recognised by its size.
    EXPECT_NE(BC::shadowMask({100, 44}, 12, 16).size(), a.size());
}

} // namespace
