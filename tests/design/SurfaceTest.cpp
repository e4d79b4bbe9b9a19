/*
 * Checks how surfaces, canvases, section headers and grouped lists paint and lay out, mostly by
 * grabbing widgets into images and comparing pixels. Appearance is state shared through the one
 * BCEnvironment instance, so a test sets it before the grab it is meant to affect. The canvas
 * tests compare against a slow, plain rendering of the background, and those about kept files
 * point BCCanvas at a temporary folder for their duration. The shadow tests compare a live widget
 * tree either with one built afresh in the same state or with an image composed by hand. Kept
 * files are written on the global thread pool, so a test waits for the pool before it reads what a
 * canvas has stored.
 */
#include "design/BCAccessible.h"
#include "design/BCSurface.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "support/ui/ViewFixture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

// Drops the alpha byte so the result compares directly with 0xRRGGBB literals: opaque white,
// 0xFFFFFFFF, becomes 0xFFFFFF. A check that depends on whether anything was painted at all must
// look at qAlpha itself.
quint32 surfaceRgbAt(const QImage& img, int x, int y) { return quint32(img.pixel(x, y) & 0xFFFFFF); }

class SurfaceTest : public ViewTest {};

TEST_F(SurfaceTest, FillRimAndShadowFollowStyleElevationAndScheme) {
    // One combination and what it must show: the fill in each appearance, whether a rim is
    // defined, and whether a shadow darkens the host below the body.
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
        // Each row ends in dark, so light has to be set again before the widgets of the next one
        // are made and grabbed.
        env.setPreferredAppearance(QStringLiteral("light"));
        QWidget host;
        host.resize(240, 200);
        auto* surface = new BCSurface(r.style, r.elevation, 16, &host);
        // The body covers x 40 to 199 and y 40 to 119 of the host. So (120, 80) samples its
        // middle, (120, 40) its topmost row of pixels, and y 127 lies eight rows below its last
        // one.
        surface->setGeometry(40, 40, 160, 80);
        QImage img = host.grab().toImage();
        EXPECT_EQ(surfaceRgbAt(img, 120, 80), r.lightFill);
        EXPECT_EQ(BC::surfaceRim(r.style, r.elevation).has_value(), r.rim);
        // The rim lies inside: the pixel on the edge is tinted, the one outside the shape untouched by it.
        if (r.rim) {
            EXPECT_NE(surfaceRgbAt(img, 120, 40), 0xFFFFFFu);
        }
        // The host's corner at (5, 5) lies 35 pixels from the body on both axes and stands for the
        // bare background. A shadow counts when the pixel below the body is painted and differs in
        // colour from that corner.
        const bool shadowBelow = qAlpha(img.pixel(120, 121 + 6)) > 0 && surfaceRgbAt(img, 120, 127) != surfaceRgbAt(img, 5, 5);
        EXPECT_EQ(shadowBelow, r.shadow);

        env.setPreferredAppearance(QStringLiteral("dark"));
        // The surface is grabbed on its own here, so the point is in its own coordinates: (80, 40)
        // is the middle of 160 x 80.
        EXPECT_EQ(surfaceRgbAt(surface->grab().toImage(), 80, 40), r.darkFill);
        if (r.shadow) {
            // In dark the number of layers is compared instead of pixels.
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
    // The content covers the whole surface, so at x 1 it shares the leading edge with the rim.
    // childAt returns the topmost child there and passes over widgets that are transparent for
    // mouse events; an overlay that took the mouse would be returned in place of the content.
    // Halfway down, the point is clear of the rounded corners.
    content->setGeometry(0, 0, 200, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    testsupport::ui::settle();
    EXPECT_EQ(surface->childAt(1, 50), content) << "the rim overlay does not take the click";
}

// The first grab sets no appearance and so relies on light being in force when the test starts.
// The same canvas is then grabbed again, which checks that a widget already painted follows the
// switch.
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
    // Sixteen bits a channel keep the fine steps of the wash. In an 8-bit image they would be
    // rounded away before the dithering could spread them.
    QImage deep(pixels, QImage::Format_RGBA64_Premultiplied);
    deep.fill(BC::Colors::canvas.resolve(scheme));
    {
        // The inner block ends the painter before the pixels are read back. The fill comes first
        // because the wash is blended over it.
        QPainter p(&deep);
        BC::paintGradient(p, QRectF(QPointF(0, 0), QSizeF(pixels)), BC::Gradients::wash(scheme));
    }
    // Holds each rank from 0 to 15 once, so in every 4 x 4 tile a value that lies between two
    // 8-bit steps is rounded up at a share of the pixels that matches its fraction.
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    QImage out(pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgba64 c = deep.pixelColor(x, y).rgba64().unpremultiplied();
            // Turns the rank into a threshold in 256ths of an 8-bit step: rank 0 gives 8 and rank
            // 15 gives 248. It stays below 256, so a channel that is exactly an 8-bit value is
            // never pushed to the next.
            const int t = bayer[y & 3][x & 3] * 16 + 8;
            const auto channel = [t](quint16 v) {
                // Scales 16 bits to 8 bits plus 8 bits of fraction, adds the threshold and drops
                // the fraction. A value halfway between 128 and 129 becomes 32896; ranks 0 to 7
                // leave it at 128, while 8 to 15 lift it to 129, half of the tile each. The
                // product needs 64 bits: 65535 * 255 * 256 is about 4.28 billion, past the range
                // of int.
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
            // QImage counts images of different formats as unequal, so the rendering is brought to
            // the reference's RGB32 first. The comparison is exact: a dither pattern shifted by
            // one pixel, or restarted at a seam between the halves, would fail.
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
    // The first canvas has already painted itself light at this size, so this fails if it holds on
    // to that image after the switch.
    EXPECT_TRUE(first.grab().toImage() == dark);
    env.setPreferredAppearance(QStringLiteral("light"));
    // Goes back the other way with the canvas that had only been dark, so neither direction of the
    // switch depends on which appearance a canvas started in.
    EXPECT_TRUE(second.grab().toImage() == light);
    // One of another size paints its own.
    BCCanvas wider;
    wider.resize(401, 300);
    EXPECT_TRUE(wider.grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                BCCanvas::renderBackground(QSize(401, 300), BCColorScheme::light));
}

// Points canvases at a folder of the test's own for as long as it lives.
class SurfaceCanvasFolder {
public:
    // The folder in force is remembered before it is replaced. path() needs m_dir, which is built
    // by the time the constructor's body runs.
    SurfaceCanvasFolder() : m_before(BCCanvas::backgroundFolder()) { BCCanvas::setBackgroundFolder(path()); }
    // Jobs that canvases left on the pool may still be writing here, so they finish first. The
    // former folder is then put back, and after this body m_dir goes and takes the directory with
    // it. In another order a job could write into a folder being removed, or BCCanvas could be
    // left pointing at one that is gone.
    ~SurfaceCanvasFolder() {
        QThreadPool::globalInstance()->waitForDone();
        BCCanvas::setBackgroundFolder(m_before);
    }
    // A folder not there yet: the first background kept makes it.
    QString path() const { return m_dir.filePath(QStringLiteral("cache/canvas")); }
    QString file(const char* name) const { return path() + u'/' + QString::fromLatin1(name); }

private:
    // Removes the directory and all it holds when destroyed, so files don't carry over from one
    // test to another.
    QTemporaryDir m_dir;
    QString m_before;
};

// A file that can't be opened and an empty one both give an empty array. Callers assert that it
// isn't empty before they index into it.
QByteArray surfaceFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure is recorded
// but doesn't stop the caller. Truncating matters when the new bytes are shorter than the old: no
// tail of the former file may remain. The file closes on return, so the bytes are there for the
// next reader.
void surfaceWriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST_F(SurfaceTest, KeptCanvasBackgroundServesOnlyItsOwnSizeSchemeAndScale) {
    SurfaceCanvasFolder folder;
    const QSize size(413, 287);
    const QImage light = BCCanvas::renderBackground(size, BCColorScheme::light);
    ASSERT_TRUE(BCCanvas::keepBackground(folder.path(), light, BCColorScheme::light, 1.0));
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 1.0) == light);
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 1.0) ==
                surfaceReferenceBackground(size, BCColorScheme::light));
    // Another size, appearance or scale finds none.
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), QSize(414, 287), BCColorScheme::light, 1.0).isNull());
    // Each of these lookups departs from the kept image in one respect, here a single pixel of
    // height, so a match that ignores that part of the key shows up by itself.
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), QSize(413, 286), BCColorScheme::light, 1.0).isNull());
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::dark, 1.0).isNull());
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 2.0).isNull());
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 1.25).isNull());

    // Damaged or foreign files find none either.
    const QString path = folder.file("canvas-light-100.bin");
    const QByteArray kept = surfaceFileBytes(path);
    ASSERT_FALSE(kept.isEmpty());
    // The user's alone, as all the program keeps.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any single group or other permission left on the file makes the masked value non-zero. The
    // folder is held to the same rule.
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(folder.path()).permissions() & others, QFileDevice::Permissions());
    // A valid picture of the very size asked for, so it must be refused for what kind of file it
    // is and not for its dimensions.
    QImage png(size, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }
    QByteArray flippedPixel = kept;
    // Flips one bit 1001 bytes before the end. The length and the opening bytes stay right, so the
    // change can be noticed only by checking the contents.
    flippedPixel[flippedPixel.size() - 1001] = char(flippedPixel.at(flippedPixel.size() - 1001) ^ 0x04);
    QByteArray otherRendering = kept; // the key's bytes differ, as after another Qt or colours
    // Byte 20 lies past the first eight, which the last case below takes as the magic, so this
    // file still begins like a genuine one.
    otherRendering[20] = char(otherRendering.at(20) ^ 0x01);
    QByteArray lengthened = kept;
    lengthened.append(char(0));
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"a pixel changed", flippedPixel},
        {"the key changed", otherRendering},
        {"cut short", kept.left(kept.size() - 4)},
        {"cut to its header", kept.left(200)},
        {"lengthened", lengthened},
        {"empty", QByteArray()},
        {"a picture", pngBytes},
        {"the magic alone", kept.left(8)},
    };
    for (const auto& file : damaged) {
        SCOPED_TRACE(file.what);
        // Replaces the whole file, so each case starts from its own bytes and damage doesn't add
        // up from one to the next.
        surfaceWriteBytes(path, file.bytes);
        EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 1.0).isNull());
    }
    // With the original bytes back the image is found again. That shows the refusals came from the
    // bytes and not from the path or from an earlier refusal being remembered.
    surfaceWriteBytes(path, kept);
    EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 1.0) == light);
}

TEST_F(SurfaceTest, CanvasPaintsTheKeptBackgroundOfItsSizeAndSchemeAndRendersFreshOtherwise) {
    SurfaceCanvasFolder folder;
    auto& env = BCEnvironment::instance();
    env.setPreferredAppearance(QStringLiteral("light"));
    const QSize size(419, 283);
    // A kept file marked so that what the canvas paints tells where it came from.
    QImage marked = BCCanvas::renderBackground(size, BCColorScheme::light);
    marked.setPixel(7, 5, qRgb(255, 0, 0));
    ASSERT_TRUE(BCCanvas::keepBackground(folder.path(), marked, BCColorScheme::light, 1.0));
    {
        BCCanvas canvas;
        canvas.resize(size);
        // A fresh render has no red pixel at (7, 5), so equality with the marked image means that
        // the canvas painted the file.
        EXPECT_TRUE(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32) == marked);
    }
    // Another size renders fresh and takes the file's place for the next start.
    {
        BCCanvas canvas;
        canvas.resize(size + QSize(1, 0));
        const QImage fresh = BCCanvas::renderBackground(size + QSize(1, 0), BCColorScheme::light);
        EXPECT_TRUE(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32) == fresh);
        // The canvas leaves the writing to the pool, so the new file is certain to be there only
        // after this wait. Without it the two lookups below would race with the job.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size + QSize(1, 0), BCColorScheme::light, 1.0) == fresh);
        // The file's name carries appearance and scale but no size, so the background one pixel
        // wider has overwritten the earlier one.
        EXPECT_TRUE(BCCanvas::keptBackground(folder.path(), size, BCColorScheme::light, 1.0).isNull());
    }
    // The other appearance renders its own, though a file is kept for this size.
    ASSERT_TRUE(BCCanvas::keepBackground(folder.path(), marked, BCColorScheme::light, 1.0));
    env.setPreferredAppearance(QStringLiteral("dark"));
    {
        BCCanvas canvas;
        canvas.resize(size);
        // The folder holds a light file of exactly this size at this point, so a lookup that
        // ignored the appearance would paint light here.
        EXPECT_TRUE(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                    surfaceReferenceBackground(size, BCColorScheme::dark));
    }
    env.setPreferredAppearance(QStringLiteral("light"));
    // A damaged file renders fresh, the same as a plain render.
    QByteArray damaged = surfaceFileBytes(folder.file("canvas-light-100.bin"));
    ASSERT_FALSE(damaged.isEmpty());
    // Flips one bit in the middle and leaves the length as it was. The assertion above keeps this
    // from indexing into an empty array.
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x10);
    surfaceWriteBytes(folder.file("canvas-light-100.bin"), damaged);
    {
        BCCanvas canvas;
        canvas.resize(size);
        // The plain reference lacks the red mark, so this fails if the damaged file is accepted,
        // and also if the marked image painted earlier at this size is reused from memory.
        EXPECT_TRUE(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                    surfaceReferenceBackground(size, BCColorScheme::light));
    }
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
    // QRect::right() is the last column inside the rectangle, x + width - 1, so a label flush with
    // the trailing edge ends at the header's width minus one.
    EXPECT_EQ(trailing->geometry().right(), withTrailing->width() - 1);
    EXPECT_EQ(plain->title(), QStringLiteral("Upcoming"));
}

TEST_F(SurfaceTest, GroupedListSeparatesRowsWithInsetLines) {
    // A single row must have no line at all, and three rows have two: lines stand between rows,
    // not after the last.
    for (int rows : {1, 3}) {
        BCGroupedList list;
        for (int i = 0; i < rows; ++i) {
            auto* row = new QLabel(QStringLiteral("Row %1").arg(i));
            row->setContentsMargins(BC::rowMargins());
            list.addRow(row);
        }
        // The height is taken after all rows are added, since the size hint depends on them.
        list.resize(300, list.sizeHint().height());
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        ASSERT_EQ(list.separators().size(), rows - 1);
        for (QWidget* line : list.separators()) {
            EXPECT_EQ(line->height(), 1);
            // The line widget spans the full width and the inset is part of its painting: x 8 lies
            // before the 16-pixel inset, and x 20 after it.
            const QImage img = line->grab().toImage();
            EXPECT_NE(surfaceRgbAt(img, 8, 0), 0xE4E9F2u) << "inset 16 from the leading edge";
            EXPECT_EQ(surfaceRgbAt(img, 20, 0), 0xE4E9F2u);
            EXPECT_EQ(surfaceRgbAt(img, line->width() - 1, 0), 0xE4E9F2u) << "reaches the trailing edge";
        }
    }
}

// A surface whose shadow the host's edge cuts (it fades out towards the edge) draws, after
// each change of what the shadow is drawn from, as a host made in that state draws it: the
// appearance, the elevation, the corners, the surface's place and size, the host's size, and
// a body that lets the shadow through.
TEST_F(SurfaceTest, AShadowFadedAtTheHostsEdgeFollowsEachChangeOfWhatItIsDrawnFrom) {
    struct State {
        const char* what;
        const char* appearance;
        BCElevation elevation;
        double radius;
        QRect geometry;
        QSize host;
        bool seeThrough;
    };
    // Each state differs from the one above in one respect, so a shadow left over from the state
    // before points to the one change that was missed. The order is part of the test: one surface
    // goes through all the states in turn.
    const State states[] = {
        {"first", "light", BCElevation::raised, 16, {40, 30, 220, 250}, {320, 300}, false},
        {"dark", "dark", BCElevation::raised, 16, {40, 30, 220, 250}, {320, 300}, false},
        {"overlay", "dark", BCElevation::overlay, 16, {40, 30, 220, 250}, {320, 300}, false},
        {"larger corners", "dark", BCElevation::overlay, 40, {40, 30, 220, 250}, {320, 300}, false},
        {"moved down", "dark", BCElevation::overlay, 40, {40, 34, 220, 250}, {320, 300}, false},
        {"taller", "dark", BCElevation::overlay, 40, {40, 34, 220, 256}, {320, 300}, false},
        {"a taller host", "dark", BCElevation::overlay, 40, {40, 34, 220, 256}, {320, 304}, false},
        {"a body that lets the shadow through", "dark", BCElevation::overlay, 40, {40, 34, 220, 256}, {320, 304}, true},
    };
    auto& env = BCEnvironment::instance();
    // Runs on every way out, including the early return of a failed ASSERT, so the last appearance
    // set here doesn't leak into other tests.
    const auto restore = qScopeGuard([&] { env.setPreferredAppearance(QString()); });
    // Brings a surface and its host to a state by the same steps for the long-lived pair and the
    // fresh one, so a difference in the images can't come from how they were set up.
    const auto place = [](BCCanvas& host, BCSurface& surface, const State& state) {
        surface.setSurface(BCSurfaceStyle::quiet, state.elevation, state.radius);
        surface.setGeometry(state.geometry);
        host.resize(state.host);
        // The effect is added once and never taken off again, so states that let the shadow
        // through must come after the opaque ones.
        if (state.seeThrough && !surface.graphicsEffect()) {
            auto* fade = new QGraphicsOpacityEffect(&surface);
            fade->setOpacity(0.5);
            surface.setGraphicsEffect(fade);
        }
    };
    BCCanvas kept;
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, &kept);
    kept.show();
    for (const State& state : states) {
        SCOPED_TRACE(state.what);
        env.setPreferredAppearance(QString::fromLatin1(state.appearance));
        place(kept, *surface, state);
        testsupport::ui::settle();
        // The comparison means something only if the canvas itself draws the shadow, so that is
        // established before anything is grabbed.
        ASSERT_EQ(BCShadowPainter::hostFor(surface), &kept);
        // The shadow reaches past the host's bottom edge, which lies below the body's.
        const QRect reach = surface->geometry().marginsAdded(surface->outsideReach());
        // Makes sure the host's edge really cuts the shadow. In the first state the body ends at y
        // 279 and the host at y 299, so the shadow must reach beyond 299, with a strip between the
        // two where it shows and fades.
        ASSERT_GT(reach.bottom(), kept.rect().bottom());
        ASSERT_GT(kept.rect().bottom(), surface->geometry().bottom() + 1);
        const QImage drawn = kept.grab().toImage();
        BCCanvas fresh;
        auto* theirs = new BCSurface(BCSurfaceStyle::quiet, state.elevation, state.radius, &fresh);
        place(fresh, *theirs, state);
        fresh.show();
        testsupport::ui::settle();
        // The long-lived canvas has been through all the earlier states and the other has known
        // just this one. Any pixel that differs is something kept from before.
        EXPECT_TRUE(drawn == fresh.grab().toImage());
        // And again with nothing changed.
        EXPECT_TRUE(kept.grab().toImage() == drawn);
    }
}

// A surface whose own paint lets what lies beneath show through its body.
class SurfaceGlassBody : public BCSurface {
public:
    using BCSurface::BCSurface;

protected:
    // Doesn't call the base class, so this translucent fill replaces the body BCSurface would
    // paint. White at alpha 110 of 255 covers about 43 percent, and the rest of what lies beneath
    // comes through, the shadow included.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(BC::roundedRect(QRectF(rect()), radius()), QColor(255, 255, 255, 110));
    }
};

TEST_F(SurfaceTest, ARaisedSurfaceOverItsShadowLooksAsIfTheWholeShadowWereDrawn) {
    // How much of the shadow beneath the body can be seen: nothing through the plain fill, part of
    // it through the glass paint, and part through an opacity effect on the whole surface.
    enum class Body { filled, glass, fading };
    enum class Column { none, fading, narrower };
    struct Row {
        const char* what;
        BCColorScheme scheme;
        BCElevation elevation;
        double radius;
        QRect geometry; // in the canvas
        Body body;
        Column column;
        // In canvas coordinates, like the geometry. A partial rectangle checks that a repaint of
        // just that area matches the same area of a full one.
        QRect exposed; // null: the whole canvas
    };
    const Row rows[] = {
        {"a tall list, light", BCColorScheme::light, BCElevation::raised, 16, {40, 30, 220, 640}, Body::filled,
         Column::none, {}},
        {"a tall list, dark", BCColorScheme::dark, BCElevation::raised, 16, {40, 30, 220, 640}, Body::filled,
         Column::none, {}},
        {"a wide overlay card with large corners, dark", BCColorScheme::dark, BCElevation::overlay, 60,
         {30, 40, 260, 300}, Body::filled, Column::none, {}},
        {"a capsule, light", BCColorScheme::light, BCElevation::raised, BC::Radius::full, {30, 60, 260, 70},
         Body::filled, Column::none, {}},
        {"a band exposed across the list", BCColorScheme::light, BCElevation::raised, 16, {40, 30, 220, 640},
         Body::filled, Column::none, {0, 300, 320, 90}},
        {"a band exposed across the list's lower corners", BCColorScheme::dark, BCElevation::overlay, 16,
         {40, 30, 220, 600}, Body::filled, Column::none, {20, 600, 260, 60}},
        {"a column exposed across the list's leading edge", BCColorScheme::light, BCElevation::raised, 16,
         {40, 30, 220, 640}, Body::filled, Column::none, {25, 0, 40, 720}},
        {"a translucent body", BCColorScheme::light, BCElevation::raised, 16, {40, 30, 220, 640}, Body::glass,
         Column::none, {}},
        {"a body that fades in", BCColorScheme::dark, BCElevation::raised, 16, {40, 30, 220, 640}, Body::fading,
         Column::none, {}},
        {"a list in a column that fades in", BCColorScheme::light, BCElevation::raised, 16, {40, 30, 220, 640},
         Body::filled, Column::fading, {}},
        {"a list wider than the column that holds it", BCColorScheme::light, BCElevation::raised, 16,
         {40, 30, 220, 640}, Body::filled, Column::narrower, {}},
        // The host's edges cut the shadow where the body ends: nothing between them to fade.
        {"a list that fills its host", BCColorScheme::light, BCElevation::raised, 16, {0, 0, 320, 720}, Body::filled,
         Column::none, {}},
        {"a list that fills its host, dark", BCColorScheme::dark, BCElevation::overlay, 16, {0, 0, 320, 720},
         Body::filled, Column::none, {}},
    };
    auto& env = BCEnvironment::instance();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        env.setPreferredAppearance(r.scheme == BCColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        BCCanvas canvas;
        canvas.resize(320, 720);
        // A column a little wider than the surface holds it, too tight for its shadow, so the
        // canvas draws that; a narrower one cuts the body's sides, never the shadow.
        auto* column = new QWidget(&canvas);
        // For a body at x 40, 220 wide, the narrower column covers x 90 to 189, cutting 50 pixels
        // from the left and 70 from the right. The usual column leaves 6 pixels on each side.
        column->setGeometry(r.column == Column::narrower ? r.geometry.adjusted(50, 0, -70, 0)
                                                         : r.geometry.adjusted(-6, -6, 6, 6));
        // Stays null unless the column fades, and later decides which way the expected image is
        // composed.
        QGraphicsOpacityEffect* columnFade = nullptr;
        if (r.column == Column::fading) {
            columnFade = new QGraphicsOpacityEffect(column);
            columnFade->setOpacity(0.6);
            column->setGraphicsEffect(columnFade);
        }
        BCSurface* surface = r.body == Body::glass
                                 ? new SurfaceGlassBody(BCSurfaceStyle::quiet, r.elevation, r.radius, column)
                                 : new BCSurface(BCSurfaceStyle::quiet, r.elevation, r.radius, column);
        // The row gives canvas coordinates, but a child is placed in those of its parent. With the
        // usual column at (34, 24) a body at (40, 30) goes to (6, 6); with the narrower one it
        // goes to (-50, 0), and its overhang is clipped by the column.
        surface->setGeometry(QRect(column->mapFrom(&canvas, r.geometry.topLeft()), r.geometry.size()));
        if (r.body == Body::fading) {
            auto* fade = new QGraphicsOpacityEffect(surface);
            fade->setOpacity(0.5);
            surface->setGraphicsEffect(fade);
        }
        auto* content = new QLabel(QStringLiteral("Player 1"), surface);
        content->move(20, 20);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        testsupport::ui::settle();
        ASSERT_EQ(BCShadowPainter::hostFor(surface), &canvas);

        // By hand, as the parts are laid down: the page, the whole shadow through the exposed
        // rectangle, then the column with the surface and its content.
        const QRect exposed = r.exposed.isNull() ? canvas.rect() : r.exposed;
        QImage expected = BCCanvas::renderBackground(canvas.size(), r.scheme)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            // The clip applies to the shadow alone and is lifted before the column is drawn. What
            // the column paints outside the exposed rectangle is cropped away further down.
            p.setClipRect(exposed);
            BC::paintDropShadows(p, QRectF(r.geometry), r.radius, surface->shadowLayers());
            p.setClipping(false);
            if (columnFade) {
                // The column drawn on its own, then blended as its effect blends it.
                columnFade->setEnabled(false);
                // The column is rendered with its effect switched off, so the opacity is applied
                // once, when this image is laid on the page. Leaving out the window background
                // flag keeps the area around the surface transparent, so the shadow already drawn
                // there stays visible.
                QImage alone(column->size(), QImage::Format_ARGB32_Premultiplied);
                alone.fill(Qt::transparent);
                column->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
                // Has to be on again before the canvas is grabbed, or the live column would appear
                // at full strength.
                columnFade->setEnabled(true);
                p.setOpacity(columnFade->opacity());
                p.drawImage(column->pos(), alone);
            } else {
                column->render(&p, column->pos(), QRegion(), QWidget::DrawChildren);
            }
        }
        // From here on pixel (0, 0) is the top left of the exposed rectangle, as in an image
        // grabbed from that rectangle.
        expected = expected.copy(exposed);
        // An effect drawn by hand rounds its blend by a step or two; what the body lets through
        // of the shadow is many more.
        const int tolerance = r.body == Body::fading || r.column == Column::fading ? 2 : 0;
        // Twice: the second paint follows one of the surface's own, and must not differ from the first.
        QImage firstPaint;
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(testing::Message() << "paint " << pass + 1);
            const QImage drawn =
                canvas.grab(exposed).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // The loops below index both images with the same coordinates, so the sizes must agree
            // before any pixel is read.
            ASSERT_EQ(drawn.size(), expected.size());
            QPoint worst(-1, -1);
            int largest = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                    // The largest difference in any one channel, not a sum: (10, 20, 30) against
                    // (12, 20, 29) at equal alpha gives 2, which still passes for a fading row and
                    // fails for the others.
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    if (d > largest) {
                        largest = d;
                        // Shifts the position back to canvas coordinates for the message: with the
                        // band exposed at (0, 300), image pixel (5, 10) is reported as 5,310.
                        worst = QPoint(x, y) + exposed.topLeft();
                    }
                }
            EXPECT_LE(largest, tolerance) << "at " << worst.x() << "," << worst.y();
            // The second paint must equal the first exactly, even in the rows where a small
            // difference from the hand-made image is allowed.
            if (pass == 0)
                firstPaint = drawn;
            else
                EXPECT_TRUE(drawn == firstPaint);
        }
    }
}

} // namespace
