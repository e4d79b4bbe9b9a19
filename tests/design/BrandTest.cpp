/*
 * Checks the geometry, fonts and drawn pixels of the brand widgets: the hero page, the claim, the
 * app icon tile and the SVG artwork. The hero tests share a fixture that builds and shows a page,
 * lets its layout settle, then maps child rectangles into the hero's coordinates so that they can
 * be compared. Text size is changed through the shared BCEnvironment while widgets are alive, so
 * those tests cover updating as well as first layout. The artwork tests paint into transparent
 * images and read the pixels back, with no window involved.
 */
#include "design/BCBrand.h"

#include "design/BCComponentKit.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTest>
#include <memory>

using testsupport::ui::ViewTest;

namespace {

class BrandTest : public ViewTest {
protected:
    // Positions are meaningful only once the window is exposed and pending layout work is done, so
    // both happen before the hero is returned. A window that never appears is recorded with
    // EXPECT_TRUE, because the ASSERT macros need a function that returns void.
    std::unique_ptr<BCBrandHero> makeHero(bool showsClaim, int contentHeight = 100, QSize size = {420, 800},
                                          const QString& heading = QStringLiteral("Welcome back")) {
        auto* content = new QWidget;
        content->setObjectName("page-content");
        content->setMinimumHeight(contentHeight);
        auto hero = std::make_unique<BCBrandHero>(heading, showsClaim, content);
        hero->resize(size);
        hero->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(hero.get()));
        testsupport::ui::settle();
        return hero;
    }
    // mapTo() needs the hero to be an ancestor of w. The result takes no account of clipping by
    // the scroll area and moves with the scroll position, so compare only rectangles read at the
    // same offset.
    static QRect inHero(const BCBrandHero& hero, const QWidget* w) {
        return QRect(w->mapTo(&hero, QPoint(0, 0)), w->size());
    }
};

TEST_F(BrandTest, BandAndMarkFollowTheTextSize) {
    struct Row {
        BC::DynamicTypeSize size;
        int band;
        int mark;
    };
    // Default 148; grows with the large-title style up to 180; accessibility sizes use a 160 band.
    const Row rows[] = {
        {BC::DynamicTypeSize::large, 288, 148},    {BC::DynamicTypeSize::xSmall, 288, 126}, // 148 × 0.85
        {BC::DynamicTypeSize::xLarge, 288, 163},                                            // 148 × 1.1
        {BC::DynamicTypeSize::xxxLarge, 288, 180}, {BC::DynamicTypeSize::accessibility3, 160, 180},
    };
    // One hero serves all rows, so each row tests a live page that has to shrink or grow from the
    // size before it.
    auto hero = makeHero(true);
    for (const Row& row : rows) {
        BCEnvironment::instance().setTypeSize(row.size);
        testsupport::ui::settle();
        const QRect band = inHero(*hero, hero->band());
        const QRect mark = inHero(*hero, hero->mark());
        EXPECT_EQ(band.height(), row.band) << int(row.size);
        EXPECT_EQ(band.top(), 0);
        EXPECT_EQ(band.width(), hero->scrollArea()->viewport()->width());
        // The scaled mark is rounded to whole points: 148 × 0.85 = 125.8 gives 126 and 148 × 1.1 =
        // 162.8 gives 163.
        EXPECT_EQ(mark.width(), row.mark) << int(row.size);
        EXPECT_EQ(mark.height(), row.mark);
        // Centred on the band, overhanging a short band rather than being clipped to it.
        EXPECT_LE(std::abs(mark.center().y() - band.center().y()), 1) << int(row.size);
        // QRect::center() works in whole pixels, so the two centres may differ by 1 through
        // rounding alone.
        EXPECT_LE(std::abs(mark.center().x() - band.center().x()), 1) << int(row.size);
    }
}

TEST_F(BrandTest, HeadingBlockAndContentKeepTheirPaddings) {
    for (bool claim : {true, false}) {
        auto hero = makeHero(claim);
        const QRect band = inHero(*hero, hero->band());
        const QRect heading = inHero(*hero, hero->headingLabel());
        // QRect::bottom() is top + height - 1, so + 1 gives the first row below. A 288 band from 0
        // has bottom() 287, and the heading starts at 287 + 1 + 24 = 312.
        EXPECT_EQ(heading.top(), band.bottom() + 1 + 24);
        EXPECT_EQ(heading.left(), 20);
        EXPECT_TRUE(hero->headingLabel()->alignment() & Qt::AlignHCenter);
        EXPECT_TRUE(BCKit::isHeading(hero->headingLabel()));
        const QRect content = inHero(*hero, hero->content());
        // The content follows whatever stands directly over it: the claim if there is one,
        // otherwise the heading. claim() is expected to be null in the second case, so it must not
        // be mapped there.
        const QRect above = claim ? inHero(*hero, hero->claim()) : heading;
        EXPECT_EQ(claim, hero->claim() != nullptr);
        if (claim) {
            EXPECT_EQ(above.top(), heading.bottom() + 1 + 6);
        }
        EXPECT_EQ(content.top(), above.bottom() + 1 + 24) << claim;
        EXPECT_EQ(content.left(), 20);
        // right() names the last column inside the rectangle: in a viewport 420 wide, a 20 margin
        // puts it at 420 - 1 - 20 = 399.
        EXPECT_EQ(content.right(), hero->scrollArea()->viewport()->width() - 1 - 20);
    }
}

TEST_F(BrandTest, LongHeadingWrapsCentred) {
    auto hero =
        makeHero(false, 100, {320, 800},
                 QStringLiteral("A heading far too long to stand on a single line of this narrow page"));
    const BCTextLabel* heading = hero->headingLabel();
    EXPECT_TRUE(heading->wordWrap());
    // Heights are whole numbers, so more than 2h - 1 means at least 2h, which is room for two
    // lines.
    EXPECT_GT(heading->height(), 2 * QFontMetrics(heading->font()).height() - 1);
}

TEST_F(BrandTest, TallContentScrollsAndShortContentDoesNot) {
    auto shortHero = makeHero(true, 100);
    EXPECT_EQ(shortHero->scrollArea()->verticalScrollBar()->maximum(), 0);
    auto tallHero = makeHero(true, 2000);
    // The content alone is taller than the 800-high page, so there must be a scroll range however
    // much the band and heading take.
    EXPECT_GT(tallHero->scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST_F(BrandTest, ClaimIsCapitalisedAndTrackedButSpokenInMixedCase) {
    BCClaim claim;
    EXPECT_EQ(claim.accessibleName(), "Plan. Play. Grow.");
    EXPECT_EQ(claim.label()->text(), "Plan. Play. Grow."); // stored text keeps its case
    // The capitals come from the font and not from the string, which is how the text and the
    // accessible name can stay in mixed case.
    const QFont f = claim.label()->font();
    EXPECT_EQ(f.capitalization(), QFont::AllUppercase);
    EXPECT_EQ(f.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_NEAR(f.letterSpacing(), 3.1, 1.0 / 64); // QFont keeps 1/64 steps
    EXPECT_EQ(f.weight(), QFont::Medium);
    // Still tracked at another text size.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility2);
    // The font is fetched again because f is a copy made before the size change and does not
    // follow the label.
    EXPECT_NEAR(claim.label()->font().letterSpacing(), 3.1, 1.0 / 64);
    EXPECT_EQ(claim.label()->font().capitalization(), QFont::AllUppercase);
}

TEST_F(BrandTest, AppIconChoosesArtworkBySize) {
    struct Row {
        double size;
        const char* asset;
    };
    // 39.5 and 40 stand on either side of the switch: below 40 the primary icon is used, from 40
    // on the luminous one.
    const Row rows[] = {{32, "BrandIconPrimary"},
                        {39.5, "BrandIconPrimary"},
                        {40, "BrandIconLuminous"},
                        {128, "BrandIconLuminous"}};
    for (const Row& row : rows) {
        BCAppIconTile tile(row.size);
        EXPECT_EQ(tile.assetName(), row.asset) << row.size;
        EXPECT_TRUE(BCBrandArt::exists(tile.assetName()));
        EXPECT_TRUE(BCKit::isHidden(&tile));
    }
    BCAppIconTile tile(64);
    EXPECT_EQ(tile.size(), QSize(64, 64));
    // The artwork is drawn: the centre of the luminous icon is not transparent.
    const QImage image = tile.grab().toImage();
    EXPECT_GT(qAlpha(image.pixel(32, 32)), 0);
}

TEST_F(BrandTest, BrandArtIsTheVolleyballMarkWithEveryStrokeInsideTheBall) {
    // Outer edge of the ball's outline in each asset (256-unit artwork): radius plus half the line.
    struct Row {
        const char* asset;
        double outer;
    };
    const Row rows[] = {{"BrandSymbolLuminous", 91}, {"BrandIconLuminous", 79.5}, {"BrandIconPrimary", 86}};
    for (const Row& row : rows) {
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so that painting has ended before the pixels are
            // read.
            QPainter p(&image);
            BCBrandArt::paint(p, QRectF(0, 0, 256, 256), QString::fromLatin1(row.asset));
        }
        int white = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                // Only nearly opaque, nearly white pixels count as strokes, so soft edges and the
                // coloured ground are passed over.
                if (c.alpha() < 250 || c.red() < 235 || c.green() < 235 || c.blue() < 235)
                    continue;
                ++white;
                // Distance from the pixel's centre to the middle of the artwork, with 1 unit
                // allowed for soft edges. With an outer edge of 91, the pixel at (219, 128) lies
                // about 91.5 away and passes, while (220, 128) at about 92.5 fails.
                const double r = std::hypot(x + 0.5 - 128, y + 0.5 - 128);
                EXPECT_LE(r, row.outer + 1) << row.asset << ": a stroke leaves the ball at " << x << "," << y;
            }
        // Without this the test would pass on an image with no white in it, as the distance check
        // would never run.
        EXPECT_GT(white, 500) << row.asset;
        // The three seams of the mark meet in the middle of the ball.
        const QColor centre = QColor::fromRgba(image.pixel(128, 128));
        // If the smallest channel is high then all three are, so the pixel is white and not merely
        // bright in one colour.
        EXPECT_GE(std::min({centre.red(), centre.green(), centre.blue()}), 235) << row.asset;
    }
}

// The artwork comes from a library opened on first use; what it draws must be what
// QSvgRenderer draws over the centred square that fits the rectangle, pixel for pixel,
// at 1x and 2x, through the painter's transform.
TEST_F(BrandTest, BrandArtDrawsAsTheSvgRendererDoesOverTheFittedSquare) {
    struct Row {
        const char* asset;
        QRectF rect;
        QRectF square; // centred, side min(width, height)
        double ratio;
    };
    // For {2, 3, 30, 50} the side is 30, x stays 2 and y becomes 3 + (50 - 30) / 2 = 13. For {0,
    // 0, 80, 48} the side is 48 and x becomes (80 - 48) / 2 = 16.
    const Row rows[] = {
        {"BrandSymbolLuminous", {0, 0, 80, 48}, {16, 0, 48, 48}, 1},
        {"BrandSymbolLuminous", {0, 0, 80, 48}, {16, 0, 48, 48}, 2},
        {"BrandIconPrimary", {2, 3, 30, 50}, {2, 13, 30, 30}, 1},
        {"BrandIconPrimary", {2, 3, 30, 50}, {2, 13, 30, 30}, 2},
        {"BrandIconLuminous", {0.5, 0, 63, 63}, {0.5, 0, 63, 63}, 2},
    };
    for (const Row& row : rows) {
        const QString asset = QString::fromLatin1(row.asset);
        ASSERT_TRUE(BCBrandArt::exists(asset)) << row.asset;
        const auto canvas = [&] {
            // The image is allocated in device pixels, 164 × 108 at 2x, and its ratio makes the
            // painter scale, so the same rectangles serve both densities. The 63-high square runs
            // past the lower edge and is cut off alike in both images.
            QImage image(int(82 * row.ratio), int(54 * row.ratio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(row.ratio);
            image.fill(Qt::transparent);
            return image;
        };
        QImage drawn = canvas();
        {
            QPainter p(&drawn);
            BCBrandArt::paint(p, row.rect, asset);
        }
        QImage expected = canvas();
        {
            QSvgRenderer svg(QStringLiteral(":/brand/%1.svg").arg(asset));
            ASSERT_TRUE(svg.isValid()) << row.asset;
            QPainter p(&expected);
            // The images are compared exactly, so the smoothing used here has to match that of the
            // artwork or the edge pixels would differ.
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&p, row.square);
        }
        EXPECT_EQ(drawn, expected) << row.asset << " at " << row.ratio << "x";
        // Two blank images would be equal as well, so the drawn one must also differ from an empty
        // canvas.
        EXPECT_NE(drawn, canvas()) << row.asset << ": nothing was drawn";
    }
    EXPECT_FALSE(BCBrandArt::exists(QStringLiteral("NoSuchArtwork")));
}

} // namespace
