#include "design/BCAccessible.h"
#include "design/BCSurface.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

quint32 surfaceRgbAt(const QImage& img, int x, int y) { return quint32(img.pixel(x, y) & 0xFFFFFF); }

class SurfaceTest : public ViewTest {};

TEST_F(SurfaceTest, FillRimAndShadowFollowStyleElevationAndScheme) {
    struct Row {
        BCSurfaceStyle style;
        BCElevation elevation;
        quint32 lightFill, darkFill;
        bool rim, shadow;
    };
    const Row rows[] = {
        {BCSurfaceStyle::quiet, BCElevation::flat, 0xFFFFFF, 0x0D1C40, true, false},
        {BCSurfaceStyle::quiet, BCElevation::raised, 0xFFFFFF, 0x0D1C40, false, true},
        {BCSurfaceStyle::quiet, BCElevation::overlay, 0xFFFFFF, 0x132652, false, true},
        {BCSurfaceStyle::featured, BCElevation::flat, 0xFFFFFF, 0x0D1C40, true, false},
        {BCSurfaceStyle::featured, BCElevation::overlay, 0xFFFFFF, 0x132652, true, true},
    };
    auto& env = BCEnvironment::instance();
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.style) << "/" << int(r.elevation));
        env.setPreferredAppearance(QStringLiteral("light"));
        QWidget host;
        host.resize(240, 200);
        auto* surface = new BCSurface(r.style, r.elevation, 16, &host);
        surface->setGeometry(40, 40, 160, 80);
        QImage img = host.grab().toImage();
        EXPECT_EQ(surfaceRgbAt(img, 120, 80), r.lightFill);
        EXPECT_EQ(BC::surfaceRim(r.style, r.elevation).has_value(), r.rim);
        // The rim lies inside: the pixel on the edge is tinted, the one outside the shape untouched by it.
        if (r.rim) {
            EXPECT_NE(surfaceRgbAt(img, 120, 40), 0xFFFFFFu);
        }
        const bool shadowBelow = qAlpha(img.pixel(120, 121 + 6)) > 0 && surfaceRgbAt(img, 120, 127) != surfaceRgbAt(img, 5, 5);
        EXPECT_EQ(shadowBelow, r.shadow);

        env.setPreferredAppearance(QStringLiteral("dark"));
        EXPECT_EQ(surfaceRgbAt(surface->grab().toImage(), 80, 40), r.darkFill);
        if (r.shadow) {
            EXPECT_EQ(surface->shadowLayers().size(),
                      (r.elevation == BCElevation::raised ? BC::Shadows::Dark::raised() : BC::Shadows::Dark::overlay())
                          .size());
        }
    }
}

TEST_F(SurfaceTest, ContentIsNotClippedAndClicksPassTheRim) {
    QWidget host;
    host.resize(300, 200);
    auto* surface = new BCSurface(BCSurfaceStyle::featured, BCElevation::flat, 16, &host);
    surface->setGeometry(20, 20, 200, 100);
    auto* content = new QWidget(surface);
    content->setGeometry(0, 0, 200, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    testsupport::ui::settle();
    EXPECT_EQ(surface->childAt(1, 50), content) << "the rim overlay does not take the click";
}

TEST_F(SurfaceTest, CanvasSwitchesColourAndWash) {
    BCCanvas canvas;
    canvas.resize(400, 300);
    const QImage light = canvas.grab().toImage();
    // Away from both wash centres the canvas colour shows nearly plain.
    EXPECT_NEAR(light.pixelColor(200, 150).blue(), 0xFD, 12);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    const QImage dark = canvas.grab().toImage();
    EXPECT_LT(dark.pixelColor(200, 150).red(), 0x30);
    // The dark wash tints the top trailing corner towards indigo.
    EXPECT_GT(dark.pixelColor(399, 0).blue(), dark.pixelColor(200, 150).blue());
}

// The canvas background the plain way, in one pass: the canvas colour, the wash painted at
// 16 bits a channel, then 4 x 4 ordered dithering to 8.
QImage surfaceReferenceBackground(QSize pixels, BCColorScheme scheme) {
    QImage deep(pixels, QImage::Format_RGBA64_Premultiplied);
    deep.fill(BC::Colors::canvas.resolve(scheme));
    {
        QPainter p(&deep);
        BC::paintGradient(p, QRectF(QPointF(0, 0), QSizeF(pixels)), BC::Gradients::wash(scheme));
    }
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    QImage out(pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgba64 c = deep.pixelColor(x, y).rgba64().unpremultiplied();
            const int t = bayer[y & 3][x & 3] * 16 + 8;
            const auto channel = [t](quint16 v) {
                return std::min(255, (int((qint64(v) * 255 * 256 + 32767) / 65535) + t) >> 8);
            };
            out.setPixel(x, y, qRgb(channel(c.red()), channel(c.green()), channel(c.blue())));
        }
    return out;
}

TEST_F(SurfaceTest, CanvasBackgroundIsTheWashDitheredPixelForPixel) {
    // A full window, sizes split unevenly between the halves rendered side by side, and
    // images too small to split.
    const QSize sizes[] = {{1440, 870}, {801, 1201}, {333, 64}, {97, 63}, {3, 1}};
    for (BCColorScheme scheme : {BCColorScheme::light, BCColorScheme::dark})
        for (QSize size : sizes) {
            SCOPED_TRACE(testing::Message() << int(scheme) << " " << size.width() << "x" << size.height());
            const QImage rendered = BCCanvas::renderBackground(size, scheme);
            const QImage reference = surfaceReferenceBackground(size, scheme);
            ASSERT_EQ(rendered.size(), size);
            EXPECT_TRUE(rendered.convertToFormat(QImage::Format_RGB32) == reference);
        }
}

TEST_F(SurfaceTest, CanvasesOfOneSizePaintTheBackgroundOfTheirScheme) {
    auto& env = BCEnvironment::instance();
    env.setPreferredAppearance(QStringLiteral("light"));
    BCCanvas first;
    first.resize(400, 300);
    const QImage light = first.grab().toImage();
    env.setPreferredAppearance(QStringLiteral("dark"));
    // A second canvas of the same size, and the first again, now dark.
    BCCanvas second;
    second.resize(400, 300);
    const QImage dark = second.grab().toImage();
    EXPECT_FALSE(dark == light);
    EXPECT_TRUE(first.grab().toImage() == dark);
    env.setPreferredAppearance(QStringLiteral("light"));
    EXPECT_TRUE(second.grab().toImage() == light);
    // One of another size paints its own.
    BCCanvas wider;
    wider.resize(401, 300);
    EXPECT_TRUE(wider.grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                BCCanvas::renderBackground(QSize(401, 300), BCColorScheme::light));
}

TEST_F(SurfaceTest, SectionHeaderTitleIsAHeadingAtTheLeadingEdge) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* plain = new BCSectionHeader(QStringLiteral("Upcoming"));
    auto* trailing = new QLabel(QStringLiteral("See all"));
    auto* withTrailing = new BCSectionHeader(QStringLiteral("Members"), trailing);
    layout->addWidget(plain);
    layout->addWidget(withTrailing);
    host.resize(400, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(plain->titleLabel()->x(), 0);
    EXPECT_TRUE(BCAccessible::isHeading(plain->titleLabel()));
    EXPECT_EQ(trailing->geometry().right(), withTrailing->width() - 1);
    EXPECT_EQ(plain->title(), QStringLiteral("Upcoming"));
}

TEST_F(SurfaceTest, GroupedListSeparatesRowsWithInsetLines) {
    for (int rows : {1, 3}) {
        BCGroupedList list;
        for (int i = 0; i < rows; ++i) {
            auto* row = new QLabel(QStringLiteral("Row %1").arg(i));
            row->setContentsMargins(BC::rowMargins());
            list.addRow(row);
        }
        list.resize(300, list.sizeHint().height());
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        ASSERT_EQ(list.separators().size(), rows - 1);
        for (QWidget* line : list.separators()) {
            EXPECT_EQ(line->height(), 1);
            const QImage img = line->grab().toImage();
            EXPECT_NE(surfaceRgbAt(img, 8, 0), 0xE4E9F2u) << "inset 16 from the leading edge";
            EXPECT_EQ(surfaceRgbAt(img, 20, 0), 0xE4E9F2u);
            EXPECT_EQ(surfaceRgbAt(img, line->width() - 1, 0), 0xE4E9F2u) << "reaches the trailing edge";
        }
    }
}

} // namespace
