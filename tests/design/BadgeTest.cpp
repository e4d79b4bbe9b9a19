/*
 * Checks the badges' colours, measures, texts and spoken labels, and that their drawing matches a
 * reference painted by hand. Tables pair an input with the expected token, text or symbol, and
 * pixels are read where a token must turn into a real colour. Measures depend on the text size and
 * colours on the appearance, both held by the one BCEnvironment instance, so tests change them
 * there and then ask the same badge again. The last two tests guard shortcuts: kept measurements
 * and the drawing of text on one line.
 */
#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using Tone = BCBadge::Tone;

// Drops the alpha byte so that the result compares directly with a 0xRRGGBB value.
quint32 badgeRgbAt(const QImage& img, int x, int y) { return quint32(img.pixel(x, y) & 0xFFFFFF); }

class BadgeTest : public ViewTest {};

TEST_F(BadgeTest, TonesPickTheirTokensAndResolvePerScheme) {
    struct Row {
        Tone tone;
        BCColor fg, bg;
    };
    const Row rows[] = {
        {Tone::neutral, BC::Colors::muted, BC::Colors::inset},
        {Tone::accent, BC::Colors::accent, BC::Colors::selected},
        {Tone::success, BC::Colors::success, BC::Colors::successSurface},
        {Tone::warning, BC::Colors::warning, BC::Colors::warningSurface},
        {Tone::danger, BC::Colors::danger, BC::Colors::dangerSurface},
        {Tone::violet, BC::Colors::violet, BC::Colors::violetSurface},
    };
    for (const auto& r : rows) {
        BCBadge badge(QStringLiteral("Guest"), QString(), r.tone);
        EXPECT_EQ(badge.foregroundToken(), r.fg);
        EXPECT_EQ(badge.backgroundToken(), r.bg);
    }
    BCBadge badge(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), Tone::violet);
    badge.resize(badge.sizeHint());
    // x = 3 at half height lies in the padding before the symbol, so the pixel shows the plain
    // background.
    EXPECT_EQ(badgeRgbAt(badge.grab().toImage(), 3, badge.height() / 2), 0xEFEBFFu);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    // The same badge is grabbed again without being rebuilt, so its colour must be resolved when
    // it paints and not when it is created.
    EXPECT_EQ(badgeRgbAt(badge.grab().toImage(), 3, badge.height() / 2), 0x251D5Eu);
}

TEST_F(BadgeTest, MetricsOfRegularAndCompactChrome) {
    BCBadge regular(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), Tone::violet, false);
    BCBadge compact(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), Tone::violet, true);
    BCBadge plain(QStringLiteral("Guest"), QString(), Tone::violet, false);
    // Measured in the badge's own font, semi-bold caption; another weight would shift the expected
    // widths.
    const double text = QFontMetricsF(BC::font(BC::TextStyle::caption, QFont::DemiBold)).horizontalAdvance("Guest");
    // 16 is the padding of 8 on both sides. The tolerance of 1 allows for the hint being whole
    // pixels.
    EXPECT_NEAR(plain.sizeHint().width(), text + 16, 1.0) << "no symbol: text directly after the padding";
    // Each side differs by 8 - 6 = 2, and two sides make 4; text and symbol are the same in both.
    EXPECT_NEAR(regular.sizeHint().width() - compact.sizeHint().width(), 4, 1.0) << "8 vs 6 points each side";
    EXPECT_GT(regular.sizeHint().width(), plain.sizeHint().width() + 4) << "symbol and a 4-point gap";
    EXPECT_EQ(regular.sizeHint().height(), 24);
    EXPECT_EQ(compact.sizeHint().height(), 20);
}

TEST_F(BadgeTest, LongTextWrapsAndGrowsTaller) {
    BCBadge badge(QStringLiteral("Waiting for the coach to confirm"), QString(), Tone::neutral);
    const int oneLine = badge.heightForWidth(badge.sizeHint().width());
    // The minimum is narrower than the one-line width, so the text has to wrap there and the
    // height grows.
    const int narrow = badge.minimumSizeHint().width();
    EXPECT_LT(narrow, badge.sizeHint().width());
    EXPECT_GT(badge.heightForWidth(narrow), oneLine);
}

TEST_F(BadgeTest, ABadgeInAColumnHugsItsContent) {
    QWidget column;
    // A vertical layout offers a child the full 400, so the badge itself must decline the extra
    // width.
    auto* layout = new QVBoxLayout(&column);
    auto* badge = new BCBadge(QStringLiteral("Coach"), QString(), Tone::accent, false);
    layout->addWidget(badge);
    column.resize(400, 200);
    column.show();
    testsupport::ui::settle();
    EXPECT_EQ(badge->width(), badge->sizeHint().width());
    // Guards against a hint that is itself too wide, which the comparison above would accept.
    EXPECT_LT(badge->width(), 200);
}

TEST_F(BadgeTest, ResponseBadgeTable) {
    struct Row {
        std::optional<ResponseStatus> response;
        const char* text;
        const char* symbol;
        Tone tone;
    };
    // An absent response is a case of its own, with its own text and symbol, and not an empty
    // badge.
    const Row rows[] = {
        {ResponseStatus::going, "Going", "checkmark.circle.fill", Tone::success},
        {ResponseStatus::maybe, "Maybe", "questionmark.circle.fill", Tone::warning},
        {ResponseStatus::notGoing, "Not going", "minus.circle.fill", Tone::danger},
        {std::nullopt, "No response", "ellipsis.circle.fill", Tone::neutral},
    };
    for (const auto& r : rows) {
        // The badge comes back without a parent, so the caller owns it and deletes it here.
        std::unique_ptr<BCBadge> badge(BCBadge::response(r.response, true));
        EXPECT_EQ(badge->text(), QLatin1String(r.text));
        EXPECT_EQ(badge->systemImage(), QLatin1String(r.symbol));
        EXPECT_EQ(badge->tone(), r.tone);
        EXPECT_TRUE(badge->isCompact());
        EXPECT_EQ(BCAccessible::label(badge.get()), QLatin1String(r.text));
    }
}

TEST_F(BadgeTest, PositionBadgeTable) {
    namespace P = BC::Colors::Position;
    struct Row {
        std::optional<QString> code;
        const char* text;
        BCColor fg;
        const char* spoken;
    };
    // The match is exact and case-sensitive: "setter" is not the known SETTER, so it keeps its own
    // text and the universal colour. An unknown code is shown unchanged but spoken as words,
    // DEFENSIVE_SPECIALIST as "Defensive Specialist". Without a code there is an en dash, spoken
    // as "Unassigned".
    const Row rows[] = {
        {QStringLiteral("OUTSIDE"), "OH", P::outside, "Outside hitter"},
        {QStringLiteral("OPPOSITE"), "OPP", P::opposite, "Opposite"},
        {QStringLiteral("SETTER"), "S", P::setter, "Setter"},
        {QStringLiteral("MIDDLE"), "MB", P::middle, "Middle blocker"},
        {QStringLiteral("LIBERO"), "L", P::libero, "Libero"},
        {QStringLiteral("UNIVERSAL"), "U", P::universal, "Universal"},
        {QStringLiteral("DEFENSIVE_SPECIALIST"), "DEFENSIVE_SPECIALIST", P::universal, "Defensive Specialist"},
        {QStringLiteral("setter"), "setter", P::universal, "Setter"},
        {std::nullopt, "\u2013", P::universal, "Unassigned"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.spoken);
        BCPositionBadge badge(r.code, false);
        EXPECT_EQ(badge.text(), QString::fromUtf8(r.text));
        EXPECT_EQ(badge.foregroundToken(), r.fg);
        EXPECT_EQ(BCAccessible::label(&badge), QLatin1String(r.spoken));
    }
    // The dash is far narrower than these limits, so the checks see the minimum widths of 34 and
    // 46 and not the width of the text.
    BCPositionBadge compact(std::nullopt, true), regular(std::nullopt, false);
    EXPECT_GE(compact.sizeHint().width(), 34);
    EXPECT_GE(regular.sizeHint().width(), 46);
    EXPECT_EQ(compact.sizeHint().height(), 20);
}

// A badge keeps what its text measures; whatever changes the text, its font or the text size
// must show in its measures as in a badge built for the new state.
TEST_F(BadgeTest, ABadgeMeasuresAgainWhateverChangesItsText) {
    struct Content {
        const char* text;
        const char* symbol;
        Tone tone;
    };
    // The order matters, since one badge takes these in turn: text with a symbol, a longer one,
    // then none with a symbol, down to an empty text. A measurement left over from the row before
    // would be wrong for the next.
    const Content contents[] = {
        {"Fits", "checkmark", Tone::success},
        {"4/6 · short", "exclamationmark.triangle.fill", Tone::warning},
        {"Waiting for the coach to confirm", "", Tone::neutral},
        {"6/8", "", Tone::neutral},
        {"", "", Tone::accent},
    };
    const auto expectSameMeasures = [](const BCBadge& kept, const BCBadge& fresh, const std::string& what) {
        EXPECT_EQ(kept.sizeHint(), fresh.sizeHint()) << what;
        EXPECT_EQ(kept.minimumSizeHint(), fresh.minimumSizeHint()) << what;
        // From narrower than most texts to wider than the short ones, so wrapped and unwrapped
        // heights are both compared.
        for (const int width : {20, 60, 90, 140, 400})
            EXPECT_EQ(kept.heightForWidth(width), fresh.heightForWidth(width)) << what << " at " << width;
    };
    for (const bool compact : {false, true}) {
        // Lives through both text sizes and all contents, so it has measured many times before the
        // later comparisons.
        BCBadge kept(QStringLiteral("Maybe"), QStringLiteral("questionmark.circle.fill"), Tone::warning, compact);
        for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
            BCEnvironment::instance().setTypeSize(size);
            for (const Content& c : contents) {
                const std::string what = std::string(c.text) + (compact ? " compact" : "") + " size " +
                                         std::to_string(int(size));
                kept.setContent(QString::fromUtf8(c.text), QString::fromLatin1(c.symbol), c.tone);
                // Built after the size was set and never measured before, so it has nothing old to
                // fall back on.
                const BCBadge fresh(QString::fromUtf8(c.text), QString::fromLatin1(c.symbol), c.tone, compact);
                expectSameMeasures(kept, fresh, what);
            }
        }
        // The text size changes under a badge that measured already.
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        // Repeats the content the loops gave the kept badge last, the empty text in the accent
        // tone. Only the text size has changed since, from accessibility5 to large, with no
        // setContent to trigger a new measurement.
        const BCBadge fresh(QStringLiteral(""), QString(), Tone::accent, compact);
        expectSameMeasures(kept, fresh, "back at the normal size");
    }
}

// A text that holds on one line draws as the wrapped drawing of it draws, centred in the pill:
// the same pill without its text, with the text drawn over it wrapped into the text's box.
TEST_F(BadgeTest, AOneLineTextDrawsAsTheWrappedTextDraws) {
    // Includes right-to-left letters and an emoji, which take other paths through text layout than
    // plain Latin text.
    const char* texts[] = {"Fits", "Not going", "6/8 \u00b7 2 short", "\u05de\u05ea\u05d0\u05d9\u05dd",
                           "Bump \U0001F3D0", "M"};
    for (const char* appearance : {"light", "dark"})
        for (const int ratio : {1, 2})
            for (const bool compact : {false, true})
                for (const char* text : texts) {
                    SCOPED_TRACE(std::string(text) + " " + appearance + (compact ? " compact" : "") + " at " +
                                 std::to_string(ratio) + "x");
                    BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
                    BCBadge badge(QString::fromUtf8(text), QString(), Tone::success, compact);
                    // Its own width, wider, and as narrow as it goes (where more words wrap).
                    for (const int width : {badge.sizeHint().width(), badge.sizeHint().width() + 7,
                                            badge.sizeHint().width() + 30, badge.minimumSizeHint().width()}) {
                        badge.resize(width, badge.heightForWidth(width));
                        // Same size, tone and chrome but no text, so it supplies just the pill to
                        // draw the expected text on.
                        BCBadge blank(QString(), QString(), Tone::success, compact);
                        blank.resize(badge.size());
                        const auto picture = [&](QWidget& w) {
                            // Has ratio times as many pixels each way. With the device pixel ratio
                            // set, painting still uses the widget's own coordinates, so at 2 each
                            // point covers 2 × 2 pixels.
                            QImage image(w.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                            image.setDevicePixelRatio(ratio);
                            image.fill(Qt::transparent);
                            w.render(&image);
                            return image;
                        };
                        QImage expected = picture(blank);
                        {
                            QPainter p(&expected);
                            QFont font = BC::Typography::caption();
                            font.setWeight(QFont::DemiBold);
                            const QFontMetricsF fm(font);
                            // What is left for text after the padding on both sides.
                            const double room = width - 2 * badge.horizontalPadding();
                            // The height of 1e6 leaves wrapping free to take as many lines as it
                            // needs. The width is kept at 1 or more, so the rectangle stays valid
                            // when the padding uses up the room.
                            const QRectF br =
                                fm.boundingRect(QRectF(0, 0, std::max(1.0, room), 1e6), Qt::TextWordWrap, badge.text());
                            // The box is no wider than the room and no lower than one line, so
                            // centring it puts the text where the wrapped drawing would.
                            const QSizeF t(std::min(br.width(), room), std::max(br.height(), fm.height()));
                            const QPointF centre = QRectF(badge.rect()).center();
                            p.setFont(font);
                            p.setPen(BCKit::color(&badge, badge.foregroundToken()));
                            p.drawText(QRectF(centre.x() - t.width() / 2, centre.y() - t.height() / 2, t.width(), t.height()),
                                       Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, badge.text());
                        }
                        // The images must be equal pixel for pixel. A shift of even part of a
                        // pixel would change the blended edges of the letters and fail.
                        EXPECT_TRUE(picture(badge) == expected) << "at a width of " << width;
                    }
                }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

} // namespace
