#include "design/BCPaint.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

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
        EXPECT_NEAR(pts.start.x(), r.start.x(), 1e-4);
        EXPECT_NEAR(pts.start.y(), r.start.y(), 1e-4);
        EXPECT_NEAR(pts.end.x(), r.end.x(), 1e-4);
        EXPECT_NEAR(pts.end.y(), r.end.y(), 1e-4);
    }
}

TEST(EllipticalGradient, FrameIsPlacedAtTheUnitCentre) {
    const auto& layer = std::get<BC::EllipticalLayer>(BC::Gradients::luminous()[1]);
    const QRectF frame = BC::ellipticalFrame(layer, {300, 200});
    EXPECT_DOUBLE_EQ(frame.width(), 510);
    EXPECT_DOUBLE_EQ(frame.height(), 340);
    EXPECT_DOUBLE_EQ(frame.center().x(), 18);
    EXPECT_DOUBLE_EQ(frame.center().y(), 4);
}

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
    EXPECT_LT(qAlpha(wash.pixel(150, 50)), 140);
    EXPECT_EQ(qAlpha(wash.pixel(0, 0)), 0);
}

TEST(Shapes, RadiusIsClampedToACapsule) {
    EXPECT_DOUBLE_EQ(BC::clampedRadius(QRectF(0, 0, 120, 36), BC::Radius::full), 18);
    EXPECT_DOUBLE_EQ(BC::clampedRadius(QRectF(0, 0, 24, 24), BC::Radius::full), 12);
    EXPECT_DOUBLE_EQ(BC::clampedRadius(QRectF(0, 0, 100, 44), BC::Radius::control), 12);
}

TEST(Shadows, DropsSpreadBelowAndOverlaysStayInside) {
    // A wider blur reaches further.
    EXPECT_GT(BC::shadowMargins(BC::Shadows::Light::overlay()).bottom(),
              BC::shadowMargins(BC::Shadows::Light::raised()).bottom());
    EXPECT_EQ(BC::shadowMargins({}), QMargins());

    QImage img = canvas({200, 200});
    const QRectF shape(50, 50, 100, 44);
    {
        QPainter p(&img);
        BC::paintDropShadows(p, shape, 12, BC::Shadows::Dark::overlay());
    }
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
        BC::paintShadowOverlays(p, QRectF(hl.rect()), 0, {BC::InnerHighlight{Qt::white, 1}});
    }
    EXPECT_GT(qAlpha(hl.pixel(0, 3)), 0);
    EXPECT_EQ(qAlpha(hl.pixel(0, 12)), 0);
}

TEST(Shadows, MasksAreCachedPerSizeRadiusAndBlur) {
    const QImage a = BC::shadowMask({100, 44}, 12, 10);
    const QImage b = BC::shadowMask({100, 44}, 12, 10);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(BC::shadowMask({100, 44}, 12, 16).size(), a.size());
}

} // namespace
