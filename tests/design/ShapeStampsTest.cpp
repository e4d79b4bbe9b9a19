// A stamped shape shows the very pixels of drawing it in place: on nothing at any place within
// a device pixel and with the painter's opacity, on an opaque base where it lands on whole
// pixels, at one and two device pixels to a point, drawn fresh and again from the kept picture.
// Where a stamp could not give those pixels it paints nothing and says so.
#include "design/BCShapeStamps.h"

#include "design/BCPaint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ShapeStampsDraw = std::function<void(QPainter&, const QRectF&)>;

constexpr QRgb kShapeStampsBackdrop = 0xff3a5f7d;

// A canvas of two shapes side by side over a striped backdrop (so a blend over the wrong
// colour shows), painted by `paint` with the painter set up as given.
QImage shapeStampsCanvas(double dpr, const QTransform& world, double opacity,
                         const std::function<void(QPainter&)>& paint) {
    QImage image(QSize(160, 96) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor::fromRgba(kShapeStampsBackdrop));
    QPainter p(&image);
    for (int y = 0; y < 96; y += 6)
        p.fillRect(QRect(0, y, 160, 3), QColor(240, 236, 228));
    p.setRenderHint(QPainter::Antialiasing);
    p.setWorldTransform(world);
    p.setOpacity(opacity);
    paint(p);
    return image;
}

const ShapeStampsDraw kRoundedFill = [](QPainter& p, const QRectF& box) {
    p.fillPath(BC::roundedRect(box, 8), QColor(90, 160, 230, 200));
};
const ShapeStampsDraw kWideStroke = [](QPainter& p, const QRectF& box) {
    p.setPen(QPen(QColor(200, 60, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(BC::roundedRect(box.adjusted(1, 1, -1, -1), 5));
};
const ShapeStampsDraw kDashes = [](QPainter& p, const QRectF& box) {
    QPainterPathStroker stroker;
    stroker.setWidth(1.2);
    stroker.setDashPattern({4 / 1.2, 3 / 1.2});
    p.fillPath(stroker.createStroke(BC::roundedRect(box, 8)), QColor(120, 120, 128));
};
// A thin outline with a see-through band over it: some pixels blend twice.
const ShapeStampsDraw kOutlineAndBand = [](QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(BC::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12));
    p.restore();
    p.fillRect(QRectF(box.topLeft(), QSizeF(box.width(), 14)), QColor::fromRgbF(0.89f, 0.74f, 0.5f, 0.6f));
};

} // namespace

TEST(ShapeStampsTest, AStampShowsWhatDrawingInPlaceShows) {
    struct Case {
        const char* name;
        ShapeStampsDraw draw;
        QColor base;
        QRectF box;
        double opacity;
        QPointF moved; // the painter's own move
    };
    const QColor backdrop = QColor::fromRgba(kShapeStampsBackdrop);
    const QList<Case> cases{
        {"fill on whole pixels", kRoundedFill, Qt::transparent, QRectF(6, 8, 60, 34), 1, {}},
        {"fill a quarter pixel in", kRoundedFill, Qt::transparent, QRectF(6.25, 8.75, 60.5, 34), 1, {}},
        {"fill, painter moved by a fraction", kRoundedFill, Qt::transparent, QRectF(6, 8, 60, 34), 1, {0.4, 0.3}},
        {"fill at part opacity", kRoundedFill, Qt::transparent, QRectF(6.5, 8, 60, 34), 0.55, {}},
        {"two-point stroke", kWideStroke, Qt::transparent, QRectF(5.3, 9.6, 46, 34), 1, {}},
        {"two-point stroke at part opacity", kWideStroke, Qt::transparent, QRectF(5, 9, 46, 34), 0.4, {}},
        {"dashed outline", kDashes, Qt::transparent, QRectF(6.6, 8.6, 58.8, 42.8), 1, {}},
        {"outline and band on the backdrop", kOutlineAndBand, backdrop, QRectF(4, 6, 64, 50), 1, {}},
        {"outline and band, painter moved", kOutlineAndBand, backdrop, QRectF(0, 0, 64, 50), 1, {7, 5}},
    };
    for (const Case& c : cases)
        for (const double dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << dpr);
            const QTransform world = QTransform::fromTranslate(c.moved.x(), c.moved.y());
            // Where the base is the backdrop, the canvas is plain backdrop below both boxes.
            const auto plainBelow = [&](QPainter& p) {
                if (c.base.alpha() == 255)
                    for (const QRectF& box : {c.box, c.box.translated(80, 0)})
                        p.fillRect(box, backdrop);
            };
            const QImage inPlace = shapeStampsCanvas(dpr, world, c.opacity, [&](QPainter& p) {
                plainBelow(p);
                c.draw(p, c.box);
                c.draw(p, c.box.translated(80, 0));
            });
            BCShapeStamps stamps;
            bool stamped[2] = {false, false};
            const QImage fromStamps = shapeStampsCanvas(dpr, world, c.opacity, [&](QPainter& p) {
                plainBelow(p);
                // The second is stamped from the picture the first made.
                for (int i = 0; i < 2; ++i) {
                    const QRectF box = c.box.translated(80 * i, 0);
                    stamped[i] = stamps.stamp(p, box, {"shape", c.base}, [&](QPainter& to) { c.draw(to, box); });
                }
            });
            EXPECT_TRUE(stamped[0] && stamped[1]);
            EXPECT_EQ(fromStamps, inPlace);
        }
}

TEST(ShapeStampsTest, APictureServesOnlyTheShapeItWasMadeFor) {
    // One set of stamps, the same name: each later stamp differs from the first in one thing
    // the name leaves out, and must show its own pixels, not the first one's.
    struct Case {
        const char* name;
        QRectF box;
        double opacity;
    };
    const QList<Case> cases{
        {"the first", QRectF(6, 8, 60, 34), 1},
        {"another size", QRectF(6, 8, 52, 30), 1},
        {"another place within a pixel", QRectF(6.5, 8.25, 60, 34), 1},
        {"another opacity", QRectF(6, 8, 60, 34), 0.5},
    };
    for (const double dpr : {1.0, 2.0}) {
        BCShapeStamps stamps;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << dpr);
            const QImage inPlace =
                shapeStampsCanvas(dpr, {}, c.opacity, [&](QPainter& p) { kRoundedFill(p, c.box); });
            const QImage stamped = shapeStampsCanvas(dpr, {}, c.opacity, [&](QPainter& p) {
                EXPECT_TRUE(stamps.stamp(p, c.box, {"fill"}, [&](QPainter& to) { kRoundedFill(to, c.box); }));
            });
            EXPECT_EQ(stamped, inPlace);
        }
    }
}

TEST(ShapeStampsTest, WhereAStampWouldNotShowTheSamePixelsItPaintsNothing) {
    struct Case {
        const char* name;
        QColor base;
        QRectF box;
        QTransform world;
        double opacity;
        QPainter::CompositionMode mode;
    };
    const QColor backdrop = QColor::fromRgba(kShapeStampsBackdrop);
    const QList<Case> cases{
        {"turned", Qt::transparent, QRectF(20, 20, 40, 30), QTransform().rotate(10), 1, QPainter::CompositionMode_SourceOver},
        {"sheared", Qt::transparent, QRectF(20, 20, 40, 30), QTransform().shear(0.2, 0), 1, QPainter::CompositionMode_SourceOver},
        {"scaled by the painter", Qt::transparent, QRectF(10, 10, 40, 30), QTransform::fromScale(1.5, 1.5), 1,
         QPainter::CompositionMode_SourceOver},
        {"another blend", Qt::transparent, QRectF(10, 10, 40, 30), {}, 1, QPainter::CompositionMode_Multiply},
        {"an empty box", Qt::transparent, QRectF(10, 10, 0, 30), {}, 1, QPainter::CompositionMode_SourceOver},
        {"a see-through base", QColor(255, 255, 255, 128), QRectF(10, 10, 40, 30), {}, 1,
         QPainter::CompositionMode_SourceOver},
        {"an opaque base off whole pixels", backdrop, QRectF(10.25, 10, 40, 30), {}, 1, QPainter::CompositionMode_SourceOver},
        {"an opaque base, a box of part pixels", backdrop, QRectF(10, 10, 40.25, 30), {}, 1,
         QPainter::CompositionMode_SourceOver},
        {"an opaque base at part opacity", backdrop, QRectF(10, 10, 40, 30), {}, 0.5, QPainter::CompositionMode_SourceOver},
    };
    for (const Case& c : cases)
        for (const double dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << dpr);
            BCShapeStamps stamps;
            bool drew = false;
            const QImage untouched = shapeStampsCanvas(dpr, c.world, c.opacity, [](QPainter&) {});
            const QImage after = shapeStampsCanvas(dpr, c.world, c.opacity, [&](QPainter& p) {
                p.setCompositionMode(c.mode);
                EXPECT_FALSE(stamps.stamp(p, c.box, {"fill", c.base}, [&](QPainter& to) {
                    drew = true;
                    kRoundedFill(to, c.box);
                }));
            });
            EXPECT_FALSE(drew);
            EXPECT_EQ(after, untouched);
        }
}

TEST(ShapeStampsTest, PaintDrawsInPlaceWhereItCannotStamp) {
    for (const double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QRectF box(10, 10, 40, 30);
        const QTransform turned = QTransform().rotate(10);
        const QImage inPlace = shapeStampsCanvas(dpr, turned, 1, [&](QPainter& p) { kRoundedFill(p, box); });
        BCShapeStamps stamps;
        bool stamped = true;
        const QImage painted = shapeStampsCanvas(dpr, turned, 1, [&](QPainter& p) {
            stamped = stamps.paint(p, box, {"fill"}, [&](QPainter& to) { kRoundedFill(to, box); });
        });
        EXPECT_FALSE(stamped);
        EXPECT_EQ(painted, inPlace);
    }
}
