#pragma once
// The design tokens: colours, type, spacing, radii, sizes, motion, gradients and shadows.
// Colour tokens are plain constants that resolve against an appearance when drawn, so a
// change of appearance rebuilds nothing: each paint asks for the concrete colour again.
#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QtGlobal>
#include <variant>

enum class BCColorScheme { light, dark };

// One colour token: a light value and a dark value (0xRRGGBB, top byte ignored), each
// with its opacity. A fixed colour has equal halves.
struct BCColor {
    quint32 light = 0;
    double lightOpacity = 1;
    quint32 dark = 0;
    double darkOpacity = 1;

    static constexpr BCColor fixed(quint32 hex, double opacity) { return {hex, opacity, hex, opacity}; }
    static constexpr BCColor paired(quint32 light, double lightOpacity, quint32 dark, double darkOpacity) {
        return {light, lightOpacity, dark, darkOpacity};
    }

    // The concrete colour for a scheme: dark values exactly when the scheme is dark.
    QColor resolve(BCColorScheme scheme) const;
    // Resolved against the appearance in effect now (BCEnvironment).
    QColor resolve() const;
    // The same token with both opacities multiplied (rims at 32 %, veils at 10 %).
    constexpr BCColor withOpacity(double factor) const {
        return {light, lightOpacity * factor, dark, darkOpacity * factor};
    }

    bool operator==(const BCColor&) const = default;
};

namespace BC {

// A fixed sRGB colour from 0xRRGGBB (bits 24-31 ignored) and an opacity passed on unchanged.
QColor hex(quint32 value, double opacity);

namespace Brand {
inline constexpr BCColor navy = BCColor::fixed(0x07142E, 1);
inline constexpr BCColor blue = BCColor::fixed(0x1857F5, 1);
inline constexpr BCColor violet = BCColor::fixed(0x6345FF, 1);
inline constexpr BCColor cyan = BCColor::fixed(0x87EFFF, 1);
inline constexpr BCColor periwinkle = BCColor::fixed(0x829CFF, 1);
inline constexpr BCColor azure = BCColor::fixed(0x007DF3, 1);
inline constexpr BCColor indigo = BCColor::fixed(0x4816FF, 1);
inline constexpr BCColor sky = BCColor::fixed(0x00DCFF, 1);
inline constexpr BCColor mist = BCColor::fixed(0xD2E3FF, 1);
inline constexpr BCColor deep = BCColor::fixed(0x002BC9, 1);
inline constexpr BCColor glow = BCColor::fixed(0x8FEEFF, 1);
inline constexpr BCColor slate = BCColor::fixed(0x536380, 1);
} // namespace Brand

namespace Colors {
inline constexpr BCColor canvas = BCColor::paired(0xF7F9FD, 1, 0x07142E, 1);
inline constexpr BCColor surface = BCColor::paired(0xFFFFFF, 1, 0x0D1C40, 1);
inline constexpr BCColor raised = BCColor::paired(0xFFFFFF, 1, 0x132652, 1);
inline constexpr BCColor inset = BCColor::paired(0xEFF2FA, 1, 0x172A55, 1);
inline constexpr BCColor insetHover = BCColor::paired(0xE5EAF5, 1, 0x1D3363, 1);
inline constexpr BCColor selected = BCColor::paired(0xEBEEFF, 1, 0x173A6B, 1);
inline constexpr BCColor thumb = BCColor::paired(0xFFFFFF, 1, 0x2A4170, 1);
inline constexpr BCColor scrim = BCColor::paired(0x07142E, 0.478, 0x020612, 0.639);
inline constexpr BCColor ink = BCColor::paired(0x07142E, 1, 0xF3F6FD, 1);
inline constexpr BCColor muted = BCColor::paired(0x536380, 1, 0xA3B1D2, 1);
// The quietest text: still 4.5:1 on every surface, inset included, in both appearances.
inline constexpr BCColor subtle = BCColor::paired(0x5F6B85, 1, 0x8696BE, 1);
inline constexpr BCColor accent = BCColor::paired(0x1857F5, 1, 0x87EFFF, 1);
inline constexpr BCColor onAction = BCColor::paired(0xFFFFFF, 1, 0xFFFFFF, 1);
inline constexpr BCColor onLuminous = BCColor::paired(0xFFFFFF, 1, 0xFFFFFF, 1);
inline constexpr BCColor line = BCColor::paired(0xE4E9F2, 1, 0x1E3263, 1);
inline constexpr BCColor lineStrong = BCColor::paired(0x7A87A2, 1, 0x6479AB, 1);
inline constexpr BCColor focus = BCColor::paired(0x6345FF, 1, 0x87EFFF, 1);
inline constexpr BCColor actionSolid = BCColor::paired(0x1857F5, 1, 0x1857F5, 1);
inline constexpr BCColor violet = BCColor::paired(0x5B3DF0, 1, 0xB9ACFF, 1);
inline constexpr BCColor violetSurface = BCColor::paired(0xEFEBFF, 1, 0x251D5E, 1);
inline constexpr BCColor success = BCColor::paired(0x0B6B43, 1, 0x6EE0A6, 1);
inline constexpr BCColor successSurface = BCColor::paired(0xE4F6EC, 1, 0x0F3329, 1);
inline constexpr BCColor warning = BCColor::paired(0x845000, 1, 0xF5C76A, 1);
inline constexpr BCColor warningSurface = BCColor::paired(0xFFF1D6, 1, 0x33280F, 1);
inline constexpr BCColor danger = BCColor::paired(0xB4233A, 1, 0xFF9DAA, 1);
inline constexpr BCColor dangerSurface = BCColor::paired(0xFFECEF, 1, 0x3D1626, 1);
inline constexpr BCColor dangerSolid = BCColor::paired(0xCC2742, 1, 0xCC2742, 1);
inline constexpr BCColor onDangerSolid = BCColor::paired(0xFFFFFF, 1, 0xFFFFFF, 1);

namespace Position {
inline constexpr BCColor outside = BCColor::paired(0x1450D6, 1, 0x8FB6FF, 1);
inline constexpr BCColor outsideSurface = BCColor::paired(0xE7EEFF, 1, 0x132E63, 1);
inline constexpr BCColor opposite = BCColor::paired(0x5B3DF0, 1, 0xB9ACFF, 1);
inline constexpr BCColor oppositeSurface = BCColor::paired(0xEFEBFF, 1, 0x251D5E, 1);
inline constexpr BCColor setter = BCColor::paired(0x0B6B43, 1, 0x6EE0A6, 1);
inline constexpr BCColor setterSurface = BCColor::paired(0xE4F6EC, 1, 0x0F3329, 1);
inline constexpr BCColor middle = BCColor::paired(0x9A4A00, 1, 0xFFB36B, 1);
inline constexpr BCColor middleSurface = BCColor::paired(0xFFEEDD, 1, 0x3A230E, 1);
inline constexpr BCColor libero = BCColor::paired(0xB4233A, 1, 0xFF9DAA, 1);
inline constexpr BCColor liberoSurface = BCColor::paired(0xFFECEF, 1, 0x3D1626, 1);
inline constexpr BCColor universal = BCColor::paired(0x536380, 1, 0xA3B1D2, 1);
inline constexpr BCColor universalSurface = BCColor::paired(0xEFF2FA, 1, 0x172A55, 1);
} // namespace Position
} // namespace Colors

namespace Desktop::Colors {
inline constexpr BCColor backdrop = BCColor::paired(0xDFE4EE, 1, 0x0B0F19, 1);
inline constexpr BCColor window = BCColor::paired(0xFFFFFF, 1, 0x1F1F22, 1);
inline constexpr BCColor pane = BCColor::paired(0xFAFAFB, 1, 0x242427, 1);
inline constexpr BCColor sidebar = BCColor::paired(0xF5F6F9, 1, 0x18191D, 1);
inline constexpr BCColor text = BCColor::paired(0x1D1D1F, 1, 0xF4F4F6, 1);
inline constexpr BCColor textSecondary = BCColor::paired(0x67676E, 1, 0xA1A1A8, 1);
// The quietest desktop text (captions, subtitles, placeholders): 4.5:1 on the window, the
// pane, the sidebar and a selected row's soft tint in both appearances.
inline constexpr BCColor textTertiary = BCColor::paired(0x6B6B72, 1, 0x96969D, 1);
// The text of a disabled control, which needs no contrast and must look unavailable.
inline constexpr BCColor textDisabled = BCColor::paired(0x9A9AA1, 1, 0x75757C, 1);
inline constexpr BCColor separator = BCColor::paired(0x000000, 0.102, 0xFFFFFF, 0.11);
inline constexpr BCColor control = BCColor::paired(0xECECEF, 1, 0x38383C, 1);
inline constexpr BCColor hover = BCColor::paired(0x000000, 0.039, 0xFFFFFF, 0.051);
inline constexpr BCColor field = BCColor::paired(0xFFFFFF, 1, 0x2B2B2F, 1);
inline constexpr BCColor menu = BCColor::paired(0xFFFFFF, 0.961, 0x2C2C30, 0.969);
inline constexpr BCColor tint = BCColor::paired(0x1857F5, 1, 0x1857F5, 1);
inline constexpr BCColor onTint = BCColor::paired(0xFFFFFF, 1, 0xFFFFFF, 1);
inline constexpr BCColor tintText = BCColor::paired(0x1857F5, 1, 0x7FA4FF, 1);
inline constexpr BCColor tintSoft = BCColor::paired(0x1857F5, 0.102, 0x5082FF, 0.18);
inline constexpr BCColor danger = BCColor::paired(0xC8243B, 1, 0xFF6B7D, 1);
inline constexpr BCColor editorCanvas = BCColor::paired(0xEEF0F4, 1, 0x161618, 1);
inline constexpr BCColor focusAmber = BCColor::paired(0x8A6A00, 1, 0xF5C76A, 1);
inline constexpr BCColor focusAmberSurface = BCColor::paired(0xFFF3CF, 1, 0x33280F, 1);
inline constexpr BCColor focusBlue = BCColor::paired(0x1857F5, 1, 0x8FB0FF, 1);
inline constexpr BCColor focusBlueSurface = BCColor::paired(0xE7EEFF, 1, 0x132E63, 1);
inline constexpr BCColor focusViolet = BCColor::paired(0x5B3DF0, 1, 0xB3A3FF, 1);
inline constexpr BCColor focusVioletSurface = BCColor::paired(0xEFEBFF, 1, 0x251D5E, 1);
inline constexpr BCColor focusRed = BCColor::paired(0xB4233A, 1, 0xFF9DAA, 1);
inline constexpr BCColor focusRedSurface = BCColor::paired(0xFFECEF, 1, 0x3D1626, 1);
inline constexpr BCColor focusGreen = BCColor::paired(0x0B6B43, 1, 0x6EE0A6, 1);
inline constexpr BCColor focusGreenSurface = BCColor::paired(0xE4F6EC, 1, 0x0F3329, 1);
inline constexpr BCColor focusSlate = BCColor::paired(0x3C4A66, 1, 0xC3CDE3, 1);
inline constexpr BCColor focusSlateSurface = BCColor::paired(0xEAEEF6, 1, 0x26314A, 1);
inline constexpr BCColor court = BCColor::paired(0xE7CF9F, 1, 0xB79B67, 1);
inline constexpr BCColor courtFree = BCColor::paired(0xEFDCB6, 1, 0xA28A5D, 1);
inline constexpr BCColor courtLine = BCColor::paired(0xFFFFFF, 1, 0xF4EAD6, 1);
inline constexpr BCColor net = BCColor::paired(0x2A2F3A, 1, 0x0E1118, 1);
inline constexpr BCColor teamA = BCColor::paired(0x1857F5, 1, 0x2F66F0, 1);
inline constexpr BCColor teamB = BCColor::paired(0xCC2742, 1, 0xD23A52, 1);
inline constexpr BCColor onTeam = BCColor::paired(0xFFFFFF, 1, 0xFFFFFF, 1);
inline constexpr BCColor cone = BCColor::paired(0xF08A24, 1, 0xF08A24, 1);
inline constexpr BCColor run = BCColor::paired(0x2A3142, 1, 0x2A2418, 1);
inline constexpr BCColor ball = BCColor::paired(0x07142E, 1, 0xF6F1E4, 1);
inline constexpr BCColor onBall = BCColor::paired(0xFFFFFF, 1, 0x14100A, 1);
inline constexpr BCColor trail = BCColor::paired(0x1857F5, 1, 0x0F2C7A, 1);
inline constexpr BCColor note = BCColor::paired(0xFFFBE8, 1, 0x3A3220, 1);
inline constexpr BCColor noteText = BCColor::paired(0x5B4600, 1, 0xF5DFA8, 1);
inline constexpr BCColor guide = BCColor::paired(0xE0247A, 1, 0xFF4F9A, 1);
} // namespace Desktop::Colors

// Named colours of the desktop screens' asset catalogue, as aliases of the tokens above.
namespace Assets {
inline constexpr BCColor groupedBackground = Desktop::Colors::pane;
inline constexpr BCColor groupSurface = Desktop::Colors::window;
inline constexpr BCColor controlSurface = Desktop::Colors::control;
inline constexpr BCColor whistleLine = Desktop::Colors::separator;
inline constexpr BCColor primaryText = Desktop::Colors::text;
inline constexpr BCColor secondaryText = Desktop::Colors::textSecondary;
inline constexpr BCColor rallyBlue = Desktop::Colors::tintText;
inline constexpr BCColor cardBlue = Desktop::Colors::tint;
inline constexpr BCColor selectedSurface = Desktop::Colors::tintSoft;
inline constexpr BCColor dangerSurface = Colors::dangerSurface;
inline constexpr BCColor notGoing = Colors::danger;
} // namespace Assets

// ---- Type ----------------------------------------------------------------------------

// The platform text styles the type tokens are relative to.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };

// The user's text size: the step nearest the desktop's font size (BCEnvironment).
enum class DynamicTypeSize {
    xSmall, small, medium, large, xLarge, xxLarge, xxxLarge,
    accessibility1, accessibility2, accessibility3, accessibility4, accessibility5
};

bool isAccessibilitySize(DynamicTypeSize size);
double typeScale(DynamicTypeSize size);
// Base pixel size of a text style at `large`.
double basePixelSize(TextStyle style);
// A length that grows with the text size relative to a text style (scaled metric).
double scaled(double value, TextStyle relativeTo = TextStyle::body);
double scaled(double value, TextStyle relativeTo, DynamicTypeSize size);

// The UI family (Lato, embedded) at a text style's size for the current type size.
QFont font(TextStyle style, QFont::Weight weight);
QFont font(TextStyle style, QFont::Weight weight, DynamicTypeSize size);
// "System font at N points": a fixed size that does not follow the text size.
QFont systemFont(double px, QFont::Weight weight);

namespace Typography {
QFont display();
QFont title1();
QFont title2();
QFont title3();
QFont headline();
QFont body();
QFont callout();
QFont subheadline();
QFont footnote();
QFont caption();
QFont label();
QFont labelSm();
QFont claim();
inline constexpr double claimTracking = 3.1;
inline constexpr double displaySize = 40;
} // namespace Typography

// ---- Lengths -------------------------------------------------------------------------

namespace Space {
inline constexpr double s1 = 4;
inline constexpr double s2 = 8;
inline constexpr double s3 = 12;
inline constexpr double s4 = 16;
inline constexpr double s5 = 20;
inline constexpr double s6 = 24;
inline constexpr double s8 = 32;
inline constexpr double s10 = 40;
inline constexpr double s12 = 48;
inline constexpr double s16 = 64;
inline constexpr double s0_5 = 2;
inline constexpr double s1_5 = 6;
inline constexpr double s2_5 = 10;
inline constexpr double s3_5 = 14;
} // namespace Space

namespace Radius {
inline constexpr double badge = 6;
inline constexpr double segment = 8;
inline constexpr double control = 12;
inline constexpr double card = 16;
inline constexpr double sheet = 24;
inline constexpr double full = 9999;
} // namespace Radius

namespace Size {
inline constexpr double target = 44;
inline constexpr double controlSm = 36;
inline constexpr double controlMd = 44;
inline constexpr double controlLg = 52;
inline constexpr double iconSm = 16;
inline constexpr double iconMd = 20;
inline constexpr double iconLg = 24;
inline constexpr double avatarXs = 24;
inline constexpr double avatarSm = 32;
inline constexpr double avatarMd = 40;
inline constexpr double avatarLg = 56;
inline constexpr double avatarXl = 104;
inline constexpr double sidebar = 256;
inline constexpr double rail = 80;
inline constexpr double topbar = 64;
inline constexpr double content = 1280;
inline constexpr double reading = 680;
} // namespace Size

// ---- Motion --------------------------------------------------------------------------

// A timing curve over a duration; components run it with a QVariantAnimation.
struct Animation {
    QEasingCurve curve;
    double duration = 0; // seconds
    int durationMs() const { return qRound(duration * 1000); }
    bool operator==(const Animation&) const = default;
};

namespace Motion {
inline constexpr double instant = 0.09;
inline constexpr double fast = 0.14;
inline constexpr double base = 0.2;
inline constexpr double slow = 0.32;
inline constexpr double emphasis = 0.48;
Animation standard(double duration);
Animation emphasized(double duration);
Animation exit(double duration);
} // namespace Motion

// ---- Gradients and shadows -----------------------------------------------------------

struct GradientStop {
    QColor color;
    double location = 0;
    bool operator==(const GradientStop&) const = default;
};
using Gradient = QList<GradientStop>;

struct LinearLayer {
    Gradient gradient;
    double angle = 0; // degrees, CSS convention: 0 = bottom to top, 90 = left to right
};
struct EllipticalLayer {
    Gradient gradient;
    QPointF center; // unit coordinates of the area
    QSizeF radius;  // the ellipse's bounding box as fractions of the area
};
using GradientLayer = std::variant<LinearLayer, EllipticalLayer>;

struct DropShadow {
    QColor color;
    double radius = 0;
    double x = 0;
    double y = 0;
};
struct RingLayer {
    QColor color;
    double width = 1;
};
struct InnerHighlight {
    QColor color;
    double y = 1;
};
using ShadowLayer = std::variant<DropShadow, RingLayer, InnerHighlight>;

namespace Gradients {
const QList<GradientLayer>& action();
const QList<GradientLayer>& luminous();
const QList<GradientLayer>& markInk();
const QList<GradientLayer>& progress();
namespace Light {
const QList<GradientLayer>& rim();
const QList<GradientLayer>& wash();
const QList<GradientLayer>& shimmer();
} // namespace Light
namespace Dark {
const QList<GradientLayer>& rim();
const QList<GradientLayer>& wash();
const QList<GradientLayer>& shimmer();
} // namespace Dark
const QList<GradientLayer>& rim(BCColorScheme scheme);
const QList<GradientLayer>& wash(BCColorScheme scheme);
const QList<GradientLayer>& shimmer(BCColorScheme scheme);
} // namespace Gradients

namespace Shadows {
namespace Light {
const QList<ShadowLayer>& raised();
const QList<ShadowLayer>& overlay();
const QList<ShadowLayer>& glow();
const QList<ShadowLayer>& glowHover();
const QList<ShadowLayer>& glowPressed();
} // namespace Light
namespace Dark {
const QList<ShadowLayer>& raised();
const QList<ShadowLayer>& overlay();
const QList<ShadowLayer>& glow();
const QList<ShadowLayer>& glowHover();
const QList<ShadowLayer>& glowPressed();
} // namespace Dark
const QList<ShadowLayer>& raised(BCColorScheme scheme);
const QList<ShadowLayer>& overlay(BCColorScheme scheme);
const QList<ShadowLayer>& glow(BCColorScheme scheme, bool pressed);
} // namespace Shadows

} // namespace BC
