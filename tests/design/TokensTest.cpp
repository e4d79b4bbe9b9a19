/*
 * Pins the design tokens to literal values: colours, lengths, motion curves, fonts, gradients and
 * shadow layers. Colour checks resolve a token for one scheme to a QColor, then compare its RGB
 * through rgbOf and its alpha apart. Font checks compare the QFont values handed out for a style,
 * weight and text size, in one case also from a worker thread. A token listed here can't change
 * its value without the number here changing too.
 */
#include "design/BrindleTokens.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One token with what it must resolve to in each scheme: the RGB as 0xRRGGBB, and the opacity from
// 0 to 1 held apart from it.
struct ColorCase {
    const char* name;
    BCColor token;
    quint32 light;
    double lightOpacity;
    quint32 dark;
    double darkOpacity;
};

// QColor::rgb() puts an opaque 0xFF in the top byte whatever the alpha, so 0x07142E comes back as
// 0xFF07142E. The mask drops that byte to match six-digit literals.
quint32 rgbOf(const QColor& c) { return quint32(c.rgb() & 0xFFFFFF); }

TEST(ColorTokens, ResolveLightAndDarkValuesAndOpacities) {
    const ColorCase cases[] = {
        {"ink", BC::Colors::ink, 0x07142E, 1, 0xF3F6FD, 1},
        {"canvas", BC::Colors::canvas, 0xF7F9FD, 1, 0x07142E, 1},
        {"scrim", BC::Colors::scrim, 0x07142E, 0.478, 0x020612, 0.639},
        {"separator", BC::Desktop::Colors::separator, 0x000000, 0.102, 0xFFFFFF, 0.11},
        {"hover", BC::Desktop::Colors::hover, 0x000000, 0.039, 0xFFFFFF, 0.051},
        {"menu", BC::Desktop::Colors::menu, 0xFFFFFF, 0.961, 0x2C2C30, 0.969},
        {"actionSolid (same)", BC::Colors::actionSolid, 0x1857F5, 1, 0x1857F5, 1},
        {"cone (same)", BC::Desktop::Colors::cone, 0xF08A24, 1, 0xF08A24, 1},
        {"raised", BC::Colors::raised, 0xFFFFFF, 1, 0x132652, 1},
        {"position.middle", BC::Colors::Position::middle, 0x9A4A00, 1, 0xFFB36B, 1},
        {"guide", BC::Desktop::Colors::guide, 0xE0247A, 1, 0xFF4F9A, 1},
        {"brand.navy (fixed)", BC::Brand::navy, 0x07142E, 1, 0x07142E, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor light = c.token.resolve(BCColorScheme::light);
        const QColor dark = c.token.resolve(BCColorScheme::dark);
        EXPECT_EQ(rgbOf(light), c.light);
        EXPECT_EQ(rgbOf(dark), c.dark);
        // The tolerance is tighter than an 8-bit alpha could meet: 0.478 would round to 122/255,
        // about 0.4784, and miss by 0.0004.
        EXPECT_NEAR(light.alphaF(), c.lightOpacity, 1e-4);
        EXPECT_NEAR(dark.alphaF(), c.darkOpacity, 1e-4);
    }
}

TEST(ColorTokens, HexTakesTheLowTwentyFourBitsAsSrgbComponents) {
    // 0x18, 0x57 and 0xF5 are the 24, 87 and 245 expected below.
    const QColor plain = BC::hex(0x1857F5, 1);
    // QColor keeps components as 16-bit integers: equal to the quotients to float precision.
    EXPECT_EQ(plain.red(), 24);
    EXPECT_EQ(plain.green(), 87);
    EXPECT_EQ(plain.blue(), 245);
    EXPECT_FLOAT_EQ(plain.redF(), float(24.0 / 255));
    EXPECT_DOUBLE_EQ(plain.alphaF(), 1.0);
    EXPECT_EQ(plain.spec(), QColor::Rgb);
    // Bits above the low 24 are ignored, so 0xFF or 0xAB in the top byte changes nothing; the
    // opacity comes from the second argument alone.
    EXPECT_EQ(BC::hex(0xFF1857F5, 1), plain);
    EXPECT_EQ(BCColor::fixed(0xAB1857F5, 1).resolve(BCColorScheme::dark), plain);
}

TEST(ColorTokens, WithOpacityScalesBothHalves) {
    const BCColor rim = BC::Colors::accent.withOpacity(0.32);
    EXPECT_NEAR(rim.resolve(BCColorScheme::light).alphaF(), 0.32, 1e-4);
    EXPECT_NEAR(rim.resolve(BCColorScheme::dark).alphaF(), 0.32, 1e-4);
    // The RGB is checked as well as the alpha, since a change of opacity must leave the colour as
    // it was.
    EXPECT_EQ(rgbOf(rim.resolve(BCColorScheme::dark)), 0x87EFFFu);
}

TEST(ColorTokens, ConcurrentReadsAgree) {
    QColor a, b;
    // The lambda writes to a by reference, so wait() has to return before a is compared. It must
    // also come before the unique_ptr deletes the thread, because destroying a running QThread
    // aborts the program.
    std::unique_ptr<QThread> t(QThread::create([&] { a = BC::Colors::focus.resolve(BCColorScheme::dark); }));
    t->start();
    b = BC::Colors::focus.resolve(BCColorScheme::dark);
    t->wait();
    EXPECT_EQ(a, b);
}

TEST(LengthTokens, SpacingRadiiAndSizes) {
    // The three spacing steps checked come to 4 per unit: 0.5 gives 2, 3.5 gives 14 and 16 gives
    // 64.
    EXPECT_EQ(BC::Space::s0_5, 2);
    EXPECT_EQ(BC::Space::s3_5, 14);
    EXPECT_EQ(BC::Space::s16, 64);
    EXPECT_EQ(BC::Radius::full, 9999);
    EXPECT_EQ(BC::Size::target, 44);
    EXPECT_EQ(BC::Size::avatarXl, 104);
    // An exact comparison of doubles: the same number stored as a float would not equal 3.1.
    EXPECT_EQ(BC::Typography::claimTracking, 3.1);
    EXPECT_EQ(BC::Typography::displaySize, 40);
}

TEST(MotionTokens, CurvesMatchTheirSampleProgress) {
    struct Row {
        const char* name;
        BC::Animation animation;
        double quarter, half, threeQuarters;
    };
    const Row rows[] = {
        {"standard", BC::Motion::standard(BC::Motion::instant), 0.765, 0.961, 0.997},
        {"emphasized", BC::Motion::emphasized(BC::Motion::base), 0.826, 0.972, 0.998},
        {"exit", BC::Motion::exit(BC::Motion::slow), 0.099, 0.325, 0.630},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.animation.curve.valueForProgress(0.25), r.quarter, 0.01);
        EXPECT_NEAR(r.animation.curve.valueForProgress(0.5), r.half, 0.01);
        EXPECT_NEAR(r.animation.curve.valueForProgress(0.75), r.threeQuarters, 0.01);
        EXPECT_NEAR(r.animation.curve.valueForProgress(1.0), 1.0, 1e-6);
        // No curve may overshoot its end value on the way. Adding 0.05 repeatedly gathers rounding
        // error, so t may never equal 1.0 exactly; the check above covers the end itself.
        for (double t = 0; t <= 1.0; t += 0.05)
            EXPECT_LE(r.animation.curve.valueForProgress(t), 1.0 + 1e-9);
    }
    EXPECT_EQ(BC::Motion::standard(BC::Motion::instant).durationMs(), 90);
}

TEST(TypeTokens, StylesShareFontsAndGrowWithTextSize) {
    EXPECT_EQ(BC::Typography::label(), BC::Typography::headline());
    QFont claim = BC::Typography::claim();
    QFont footnote = BC::Typography::footnote();
    EXPECT_EQ(claim.pixelSize(), footnote.pixelSize());
    EXPECT_EQ(claim.weight(), QFont::Medium);
    EXPECT_EQ(footnote.weight(), QFont::Normal);
    // With the weight levelled, equality shows that the two styles differ in nothing else QFont
    // compares.
    claim.setWeight(QFont::Normal);
    EXPECT_EQ(claim, footnote);
    // QFontInfo reports the font actually matched, not the one requested, so this fails when Lato
    // isn't available to the process and another family stands in.
    EXPECT_EQ(QFontInfo(BC::Typography::body()).family(), QStringLiteral("Lato"));

    // The ramp keeps its order, largeTitle the largest, at every size.
    for (auto size : {BC::DynamicTypeSize::xSmall, BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        // Starts above any real size so that the first style passes.
        double previous = 1e9;
        // Walks the enum by number, so the styles must stay consecutive and declared from largest
        // to smallest. Neighbours may share a size.
        for (int s = int(BC::TextStyle::largeTitle); s <= int(BC::TextStyle::caption2); ++s) {
            const int px = BC::font(BC::TextStyle(s), QFont::Normal, size).pixelSize();
            EXPECT_LE(px, previous);
            previous = px;
        }
    }
    // Growth must be strict across the step from xxxLarge to accessibility1, the same boundary
    // isAccessibilitySize draws below.
    for (auto style : {BC::TextStyle::largeTitle, BC::TextStyle::footnote})
        EXPECT_GT(BC::font(style, QFont::Bold, BC::DynamicTypeSize::accessibility1).pixelSize(),
                  BC::font(style, QFont::Bold, BC::DynamicTypeSize::xxxLarge).pixelSize());
    EXPECT_FALSE(BC::isAccessibilitySize(BC::DynamicTypeSize::xxxLarge));
    EXPECT_TRUE(BC::isAccessibilitySize(BC::DynamicTypeSize::accessibility1));
}

// The fonts are handed out again and again: a caller's change to its copy never reaches the
// next caller, on the GUI thread or another.
TEST(TypeTokens, AChangedFontLeavesTheNextOneAsItWas) {
    // A font request and the pixel size it must yield, both before and after another caller has
    // altered its own copy.
    struct Case {
        BC::TextStyle style;
        QFont::Weight weight;
        BC::DynamicTypeSize size;
        int pixels;
    };
    for (const Case& c : {Case{BC::TextStyle::footnote, QFont::DemiBold, BC::DynamicTypeSize::large, 11},
                          Case{BC::TextStyle::title, QFont::Bold, BC::DynamicTypeSize::accessibility1, 38},
                          Case{BC::TextStyle::subheadline, QFont::Normal, BC::DynamicTypeSize::xSmall, 10}}) {
        QFont changed = BC::font(c.style, c.weight, c.size);
        changed.setItalic(true);
        changed.setPixelSize(99);
        changed.setWeight(QFont::Thin);
        const QFont next = BC::font(c.style, c.weight, c.size);
        EXPECT_FALSE(next.italic());
        EXPECT_EQ(next.pixelSize(), c.pixels);
        EXPECT_EQ(next.weight(), c.weight);
        QFont elsewhere;
        // Asks again from a second thread after the change above. wait() returns only once
        // elsewhere is written, so the comparison doesn't race.
        std::unique_ptr<QThread> worker(QThread::create([&] { elsewhere = BC::font(c.style, c.weight, c.size); }));
        worker->start();
        worker->wait();
        EXPECT_EQ(elsewhere, next);
    }
}

// Equal digit widths keep a changing number, such as a score or clock, from shifting the text
// beside it. Each digit is measured against zero.
TEST(TypeTokens, DigitsHaveEqualWidths) {
    const QFontMetricsF m(BC::Typography::headline());
    const double zero = m.horizontalAdvance(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d)
        EXPECT_DOUBLE_EQ(m.horizontalAdvance(QLatin1Char(d)), zero) << d;
}

TEST(GradientAndShadowTokens, SelectorsPickTheSchemeVariant) {
    // Addresses are compared, not contents: a selector must return a reference to the very object
    // the scheme's own accessor returns, so equal copies would fail.
    EXPECT_EQ(&BC::Gradients::wash(BCColorScheme::dark), &BC::Gradients::Dark::wash());
    EXPECT_EQ(&BC::Gradients::wash(BCColorScheme::light), &BC::Gradients::Light::wash());
    EXPECT_EQ(&BC::Gradients::rim(BCColorScheme::dark), &BC::Gradients::Dark::rim());
    EXPECT_EQ(&BC::Gradients::shimmer(BCColorScheme::light), &BC::Gradients::Light::shimmer());
    EXPECT_EQ(&BC::Shadows::glow(BCColorScheme::dark, true), &BC::Shadows::Dark::glowPressed());
    EXPECT_EQ(&BC::Shadows::glow(BCColorScheme::light, false), &BC::Shadows::Light::glow());
    EXPECT_EQ(&BC::Shadows::raised(BCColorScheme::dark), &BC::Shadows::Dark::raised());
    EXPECT_EQ(&BC::Shadows::overlay(BCColorScheme::light), &BC::Shadows::Light::overlay());
}

TEST(GradientAndShadowTokens, LayerListsKeepTheirOrderAndValues) {
    const auto& luminous = BC::Gradients::luminous();
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(luminous.size(), 5);
    // std::get throws when the layer is of another kind, so this also checks which kind stands at
    // this position.
    const auto& second = std::get<BC::EllipticalLayer>(luminous[1]);
    EXPECT_EQ(second.center, QPointF(0.06, 0.02));
    EXPECT_EQ(second.radius, QSizeF(1.7, 1.7));
    EXPECT_NEAR(second.gradient.first().color.alphaF(), 0.62, 1e-4);
    EXPECT_EQ(second.gradient.last().color.alpha(), 0);
    EXPECT_EQ(rgbOf(std::get<BC::EllipticalLayer>(BC::Gradients::Dark::wash()[1]).gradient.first().color), 0x007DFFu);

    const auto& glow = BC::Shadows::Dark::glow();
    ASSERT_EQ(glow.size(), 4);
    // The order is part of the value: highlight first, then the ring, then two drop shadows.
    EXPECT_TRUE(std::holds_alternative<BC::InnerHighlight>(glow[0]));
    EXPECT_EQ(std::get<BC::RingLayer>(glow[1]).width, 1);
    EXPECT_EQ(std::get<BC::DropShadow>(glow[2]).radius, 11);
    EXPECT_EQ(std::get<BC::DropShadow>(glow[3]).y, 10);
    for (const auto* list : {&BC::Shadows::Light::raised(), &BC::Shadows::Light::overlay(),
                             &BC::Shadows::Light::glowHover(), &BC::Shadows::Dark::overlay()})
        for (const auto& layer : *list) {
            // get_if gives null for rings and highlights, which are skipped; the drop shadows in
            // these four lists must fall straight, with no sideways offset.
            if (auto* d = std::get_if<BC::DropShadow>(&layer)) {
                EXPECT_EQ(d->x, 0);
            }
        }
}

} // namespace
