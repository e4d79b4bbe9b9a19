/*
 * Turns the token constants into concrete Qt values: colours for an appearance, fonts and lengths
 * for a text size, easing curves, and lists of gradient and shadow layers. Functions without a
 * scheme or size argument read BCEnvironment at the moment of the call, so a result that is held
 * on to does not follow a later change and must be asked for again. The layer lists are built
 * once, on first use, and handed out by reference for the rest of the run. The overloads taking a
 * scheme only choose between the Light and Dark lists.
 */
#include "design/BrindleTokens.h"

#include "design/BCEnvironment.h"
#include "design/BCFonts.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <array>

// Each half carries its own opacity, so a token may be solid in one appearance and translucent in
// the other.
QColor BCColor::resolve(BCColorScheme scheme) const {
    return scheme == BCColorScheme::dark ? BC::hex(dark, darkOpacity) : BC::hex(light, lightOpacity);
}

QColor BCColor::resolve() const { return resolve(BCEnvironment::instance().colorScheme()); }

namespace BC {

QColor hex(quint32 value, double opacity) {
    // Takes one byte per channel from the top down: 0x1857F5 gives red 24, green 87, blue 245.
    // Bits above the 24th are masked away.
    QColor c(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
    // Qt cannot hold an alpha outside 0..1; clamp instead of letting QColor warn.
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

// ---- Type ----------------------------------------------------------------------------

bool isAccessibilitySize(DynamicTypeSize size) { return size >= DynamicTypeSize::accessibility1; }

double typeScale(DynamicTypeSize size) {
    // Indexed by the enum's value, so the factors must stay in the order of DynamicTypeSize, one
    // for each step. `large` is the fourth and has factor 1, which is why the base pixel sizes are
    // stated at that step.
    static constexpr std::array<double, 12> factors{0.85, 0.9, 0.95, 1.0, 1.1, 1.2, 1.3, 1.6, 1.9, 2.35, 2.75, 3.1};
    return factors[size_t(size)];
}

double basePixelSize(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle: return 28;
    case TextStyle::title: return 24;
    case TextStyle::title2: return 19;
    case TextStyle::title3: return 16;
    case TextStyle::headline: return 14;
    case TextStyle::body: return 14;
    case TextStyle::callout: return 13;
    case TextStyle::subheadline: return 12;
    case TextStyle::footnote: return 11;
    case TextStyle::caption: return 11;
    case TextStyle::caption2: return 10;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a style left without a size.
    return 14;
}

// The result is not rounded: 10 at xxxLarge gives 13, and 5 gives 6.5, so a caller that needs
// whole pixels rounds it.
double scaled(double value, TextStyle relativeTo, DynamicTypeSize size) {
    Q_UNUSED(relativeTo); // one factor for every style in our ramp
    return value * typeScale(size);
}

double scaled(double value, TextStyle relativeTo) {
    return scaled(value, relativeTo, BCEnvironment::instance().typeSize());
}

QFont font(TextStyle style, QFont::Weight weight, DynamicTypeSize size) {
    // Views ask for the same few fonts again and again (a table's every cell at every measure
    // and paint): on the GUI thread each is made once and handed out as a copy, which shares it.
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    // The hash has no lock. Threads other than the GUI thread neither read nor fill it and build
    // their font afresh, as does a call made before the application object exists.
    static auto* const made = new QHash<quint32, QFont>; // kept to the end, as the fonts' own caches are
    // The three parts must not overlap: the size takes the low 4 bits (at most 11), the weight the
    // 12 above them (at most 1000), the style the rest. Body (5), bold (700) at large (3) gives
    // 327680 + 11200 + 3 = 338883. A family is not part of the key, so a font made once keeps the
    // family it was made with.
    const quint32 key = (quint32(style) << 16) | (quint32(weight) << 4) | quint32(size);
    if (gui)
        if (const auto found = made->constFind(key); found != made->constEnd())
            return *found;
    BCFonts::ensureLoaded();
    QFont f(BCFonts::uiFamily());
    // Rounded to whole pixels after scaling: a footnote of 11 at accessibility1 is 17.6, so 18. Qt
    // refuses a pixel size of 0 or less, hence the floor of 1.
    f.setPixelSize(qMax(1, qRound(basePixelSize(style) * typeScale(size))));
    f.setWeight(weight);
    if (gui)
        made->insert(key, f);
    return f;
}

QFont font(TextStyle style, QFont::Weight weight) {
    return font(style, weight, BCEnvironment::instance().typeSize());
}

// Neither scaled nor cached: the size comes straight from the caller, and every call builds a new
// font.
QFont systemFont(double px, QFont::Weight weight) {
    BCFonts::ensureLoaded();
    QFont f(BCFonts::uiFamily());
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(weight);
    return f;
}

namespace Typography {
// These shorthands fix a style and a weight but take the text size in effect at each call, so a
// widget that stores one must set it again when the size changes.
QFont display() { return font(TextStyle::largeTitle, QFont::Bold); }
QFont title1() { return font(TextStyle::title, QFont::Bold); }
QFont title2() { return font(TextStyle::title2, QFont::Bold); }
QFont title3() { return font(TextStyle::title3, QFont::DemiBold); }
QFont headline() { return font(TextStyle::headline, QFont::DemiBold); }
QFont body() { return font(TextStyle::body, QFont::Normal); }
QFont callout() { return font(TextStyle::callout, QFont::Normal); }
QFont subheadline() { return font(TextStyle::subheadline, QFont::Normal); }
QFont footnote() { return font(TextStyle::footnote, QFont::Normal); }
QFont caption() { return font(TextStyle::caption, QFont::Medium); }
QFont label() { return font(TextStyle::headline, QFont::DemiBold); }
QFont labelSm() { return font(TextStyle::footnote, QFont::DemiBold); }
QFont claim() { return font(TextStyle::footnote, QFont::Medium); }
} // namespace Typography

// ---- Motion --------------------------------------------------------------------------

namespace {
// The curve starts at (0, 0) by Qt's convention and has to end at (1, 1), so only the two control
// points are given, as in CSS cubic-bezier. The duration is in seconds.
Animation bezier(double duration, QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return {curve, duration};
}
} // namespace

namespace Motion {
// Both control points sit at full height, so the movement starts fast and settles slowly;
// emphasized() starts faster still.
Animation standard(double duration) { return bezier(duration, {0.22, 1.0}, {0.36, 1.0}); }
Animation emphasized(double duration) { return bezier(duration, {0.16, 1.0}, {0.3, 1.0}); }
// The reverse shape: it starts from rest and is still moving quickly when it ends, which suits
// something leaving the view.
Animation exit(double duration) { return bezier(duration, {0.4, 0.0}, {1.0, 1.0}); }
} // namespace Motion

// ---- Gradients -----------------------------------------------------------------------

namespace {
GradientStop stop(quint32 value, double opacity, double location) { return {hex(value, opacity), location}; }

// An elliptical layer that fades from its colour to the same colour at opacity 0.
EllipticalLayer fade(quint32 value, double opacity, QPointF center, QSizeF radius) {
    // Ending on the same colour rather than on plain transparent, which is black in Qt, keeps the
    // blend from turning grey on its way out.
    return {{stop(value, opacity, 0), stop(value, 0, 1)}, center, radius};
}
} // namespace

namespace Gradients {
// Stops are listed by rising location from 0 to 1. Callers share this one list, and the const
// reference keeps them from changing it for each other.
const QList<GradientLayer>& action() {
    static const QList<GradientLayer> layers{LinearLayer{
        {stop(0x7050FF, 1, 0), stop(0x6345FF, 1, 0.28), stop(0x1857F5, 1, 0.68), stop(0x0069E0, 1, 1)}, 105}};
    return layers;
}
// The opaque linear layer comes first and the translucent ellipses after it, so the order of the
// list matters to whoever paints it. Centres are fractions of the area: on 200 by 100, (0.06,
// 0.02) falls at x 12, y 2.
const QList<GradientLayer>& luminous() {
    static const QList<GradientLayer> layers{
        LinearLayer{{stop(0x829CFF, 1, 0), stop(0x6345FF, 1, 0.26), stop(0x1857F5, 1, 0.66), stop(0x007DF3, 1, 1)},
                    149},
        fade(0xD2E3FF, 0.62, {0.06, 0.02}, {1.7, 1.7}),
        fade(0x00DCFF, 0.749, {0.08, 0.86}, {1.64, 1.64}),
        fade(0x4816FF, 0.631, {0.93, 0.14}, {1.52, 1.52}),
        fade(0x002BC9, 0.22, {0.57, 0.77}, {1.3, 1.3}),
    };
    return layers;
}
const QList<GradientLayer>& markInk() {
    static const QList<GradientLayer> layers{LinearLayer{
        {stop(0xFFFFFF, 1, 0), stop(0xF6FFFF, 1, 0.42), stop(0xD9FCFF, 1, 0.68), stop(0x87EFFF, 1, 1)}, 157}};
    return layers;
}
const QList<GradientLayer>& progress() {
    static const QList<GradientLayer> layers{
        LinearLayer{{stop(0x6345FF, 1, 0), stop(0x1857F5, 1, 0.55), stop(0x00DCFF, 1, 1)}, 90}};
    return layers;
}
namespace Light {
const QList<GradientLayer>& rim() {
    static const QList<GradientLayer> layers{LinearLayer{{stop(0xC2B8FF, 1, 0), stop(0x9DEBFF, 1, 1)}, 135}};
    return layers;
}
// Two faint glows from opposite corners, top right and bottom left, with nothing opaque beneath
// them, so the surface behind shows through.
const QList<GradientLayer>& wash() {
    static const QList<GradientLayer> layers{fade(0x6345FF, 0.102, {1, 0}, {1.4, 1.1}),
                                             fade(0x00DCFF, 0.102, {0, 1}, {1.3, 1.1})};
    return layers;
}
// A band that is clear at both ends and strongest in the middle; the ends keep the band's colour
// at opacity 0 for the same reason as in fade().
const QList<GradientLayer>& shimmer() {
    static const QList<GradientLayer> layers{
        LinearLayer{{stop(0xFFFFFF, 0, 0), stop(0xFFFFFF, 0.749, 0.5), stop(0xFFFFFF, 0, 1)}, 100}};
    return layers;
}
} // namespace Light
namespace Dark {
const QList<GradientLayer>& rim() {
    static const QList<GradientLayer> layers{LinearLayer{{stop(0x829CFF, 0.651, 0), stop(0x87EFFF, 0.702, 1)}, 135}};
    return layers;
}
const QList<GradientLayer>& wash() {
    static const QList<GradientLayer> layers{fade(0x4816FF, 0.38, {1, 0}, {1.6, 1.2}),
                                             fade(0x007DFF, 0.239, {0, 1}, {1.4, 1.2})};
    return layers;
}
// Tinted and far weaker than the light band, with a peak of 0.071 against 0.749.
const QList<GradientLayer>& shimmer() {
    static const QList<GradientLayer> layers{
        LinearLayer{{stop(0x87EFFF, 0, 0), stop(0x87EFFF, 0.071, 0.5), stop(0x87EFFF, 0, 1)}, 100}};
    return layers;
}
} // namespace Dark
// The lists themselves never change with the appearance; a painter has to pass the current scheme
// each time it draws.
const QList<GradientLayer>& rim(BCColorScheme scheme) {
    return scheme == BCColorScheme::dark ? Dark::rim() : Light::rim();
}
const QList<GradientLayer>& wash(BCColorScheme scheme) {
    return scheme == BCColorScheme::dark ? Dark::wash() : Light::wash();
}
const QList<GradientLayer>& shimmer(BCColorScheme scheme) {
    return scheme == BCColorScheme::dark ? Dark::shimmer() : Light::shimmer();
}
} // namespace Gradients

// ---- Shadows -------------------------------------------------------------------------

namespace {
// Shadows made here fall straight down, as the horizontal offset is fixed at 0.
ShadowLayer drop(quint32 value, double opacity, double radius, double y) {
    return DropShadow{hex(value, opacity), radius, 0, y};
}
ShadowLayer ring(quint32 value, double opacity, double width) { return RingLayer{hex(value, opacity), width}; }
// The highlight is white in both appearances; only its opacity and offset vary.
ShadowLayer highlight(double opacity, double y) { return InnerHighlight{hex(0xFFFFFF, opacity), y}; }
} // namespace

namespace Shadows {
namespace Light {
// A tight shadow close to the edge and a wide, softer one further down.
const QList<ShadowLayer>& raised() {
    static const QList<ShadowLayer> l{drop(0x07142E, 0.039, 1.5, 1), drop(0x07142E, 0.078, 10, 8)};
    return l;
}
const QList<ShadowLayer>& overlay() {
    static const QList<ShadowLayer> l{drop(0x07142E, 0.059, 3, 2), drop(0x07142E, 0.278, 16, 24)};
    return l;
}
const QList<ShadowLayer>& glow() {
    static const QList<ShadowLayer> l{highlight(0.349, 1), drop(0x6345FF, 0.349, 6, 4), drop(0x1857F5, 0.702, 7, 10)};
    return l;
}
const QList<ShadowLayer>& glowHover() {
    static const QList<ShadowLayer> l{highlight(0.451, 1), drop(0x6345FF, 0.451, 9, 6), drop(0x1857F5, 0.8, 10, 14)};
    return l;
}
// Pressing shortens the fall from 10 to 4 and drops the violet layer, so the control seems to sit
// nearer the surface.
const QList<ShadowLayer>& glowPressed() {
    static const QList<ShadowLayer> l{highlight(0.2, 1), drop(0x1857F5, 0.6, 3, 4)};
    return l;
}
} // namespace Light
namespace Dark {
// A faint inner highlight takes the place of the tight shadow, which would hardly show on a dark
// ground.
const QList<ShadowLayer>& raised() {
    static const QList<ShadowLayer> l{highlight(0.039, 1), drop(0x000000, 0.302, 10, 8)};
    return l;
}
const QList<ShadowLayer>& overlay() {
    static const QList<ShadowLayer> l{highlight(0.059, 1), drop(0x000000, 0.6, 18, 24)};
    return l;
}
// The ring and the shadow with no offset make an even halo around the control; the last layer is
// the one that falls below it.
const QList<ShadowLayer>& glow() {
    static const QList<ShadowLayer> l{highlight(0.349, 1), ring(0x87EFFF, 0.278, 1), drop(0x87EFFF, 0.451, 11, 0),
                                      drop(0x1857F5, 0.851, 7, 10)};
    return l;
}
const QList<ShadowLayer>& glowHover() {
    static const QList<ShadowLayer> l{highlight(0.451, 1), ring(0x87EFFF, 0.4, 1), drop(0x87EFFF, 0.549, 16, 0),
                                      drop(0x1857F5, 0.902, 9, 12)};
    return l;
}
// Only the narrower halo remains, 6 instead of 11, without the blue shadow underneath.
const QList<ShadowLayer>& glowPressed() {
    static const QList<ShadowLayer> l{highlight(0.2, 1), ring(0x87EFFF, 0.302, 1), drop(0x87EFFF, 0.349, 6, 0)};
    return l;
}
} // namespace Dark
const QList<ShadowLayer>& raised(BCColorScheme scheme) {
    return scheme == BCColorScheme::dark ? Dark::raised() : Light::raised();
}
const QList<ShadowLayer>& overlay(BCColorScheme scheme) {
    return scheme == BCColorScheme::dark ? Dark::overlay() : Light::overlay();
}
// Chooses between rest and pressed only; the hover lists are reached through Light::glowHover()
// and Dark::glowHover().
const QList<ShadowLayer>& glow(BCColorScheme scheme, bool pressed) {
    if (scheme == BCColorScheme::dark)
        return pressed ? Dark::glowPressed() : Dark::glow();
    return pressed ? Light::glowPressed() : Light::glow();
}
} // namespace Shadows

} // namespace BC
