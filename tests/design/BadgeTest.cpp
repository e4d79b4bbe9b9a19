#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using Tone = BCBadge::Tone;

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
    EXPECT_EQ(badgeRgbAt(badge.grab().toImage(), 3, badge.height() / 2), 0xEFEBFFu);
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    EXPECT_EQ(badgeRgbAt(badge.grab().toImage(), 3, badge.height() / 2), 0x251D5Eu);
}

TEST_F(BadgeTest, MetricsOfRegularAndCompactChrome) {
    BCBadge regular(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), Tone::violet, false);
    BCBadge compact(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), Tone::violet, true);
    BCBadge plain(QStringLiteral("Guest"), QString(), Tone::violet, false);
    const double text = QFontMetricsF(BC::font(BC::TextStyle::caption, QFont::DemiBold)).horizontalAdvance("Guest");
    EXPECT_NEAR(plain.sizeHint().width(), text + 16, 1.0) << "no symbol: text directly after the padding";
    EXPECT_NEAR(regular.sizeHint().width() - compact.sizeHint().width(), 4, 1.0) << "8 vs 6 points each side";
    EXPECT_GT(regular.sizeHint().width(), plain.sizeHint().width() + 4) << "symbol and a 4-point gap";
    EXPECT_EQ(regular.sizeHint().height(), 24);
    EXPECT_EQ(compact.sizeHint().height(), 20);
}

TEST_F(BadgeTest, LongTextWrapsAndGrowsTaller) {
    BCBadge badge(QStringLiteral("Waiting for the coach to confirm"), QString(), Tone::neutral);
    const int oneLine = badge.heightForWidth(badge.sizeHint().width());
    const int narrow = badge.minimumSizeHint().width();
    EXPECT_LT(narrow, badge.sizeHint().width());
    EXPECT_GT(badge.heightForWidth(narrow), oneLine);
}

TEST_F(BadgeTest, ABadgeInAColumnHugsItsContent) {
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* badge = new BCBadge(QStringLiteral("Coach"), QString(), Tone::accent, false);
    layout->addWidget(badge);
    column.resize(400, 200);
    column.show();
    testsupport::ui::settle();
    EXPECT_EQ(badge->width(), badge->sizeHint().width());
    EXPECT_LT(badge->width(), 200);
}

TEST_F(BadgeTest, ResponseBadgeTable) {
    struct Row {
        std::optional<ResponseStatus> response;
        const char* text;
        const char* symbol;
        Tone tone;
    };
    const Row rows[] = {
        {ResponseStatus::going, "Going", "checkmark.circle.fill", Tone::success},
        {ResponseStatus::maybe, "Maybe", "questionmark.circle.fill", Tone::warning},
        {ResponseStatus::notGoing, "Not going", "minus.circle.fill", Tone::danger},
        {std::nullopt, "No response", "ellipsis.circle.fill", Tone::neutral},
    };
    for (const auto& r : rows) {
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
        for (const int width : {20, 60, 90, 140, 400})
            EXPECT_EQ(kept.heightForWidth(width), fresh.heightForWidth(width)) << what << " at " << width;
    };
    for (const bool compact : {false, true}) {
        BCBadge kept(QStringLiteral("Maybe"), QStringLiteral("questionmark.circle.fill"), Tone::warning, compact);
        for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
            BCEnvironment::instance().setTypeSize(size);
            for (const Content& c : contents) {
                const std::string what = std::string(c.text) + (compact ? " compact" : "") + " size " +
                                         std::to_string(int(size));
                kept.setContent(QString::fromUtf8(c.text), QString::fromLatin1(c.symbol), c.tone);
                const BCBadge fresh(QString::fromUtf8(c.text), QString::fromLatin1(c.symbol), c.tone, compact);
                expectSameMeasures(kept, fresh, what);
            }
        }
        // The text size changes under a badge that measured already.
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        const BCBadge fresh(QStringLiteral(""), QString(), Tone::accent, compact);
        expectSameMeasures(kept, fresh, "back at the normal size");
    }
}

// A text that holds on one line draws where the wrapped drawing puts it: a text ending in a
// space (which a wrapped line drops, and which the badge draws wrapped) shows the same pixels.
TEST_F(BadgeTest, AOneLineTextDrawsWhereTheWrappedTextDraws) {
    struct Row {
        const char* text;
        const char* symbol;
        bool compact;
    };
    const Row rows[] = {
        {"Fits", "checkmark", true},
        {"Not going", "minus.circle.fill", false},
        {"6/8 · 2 short", "", true},
        {"מתאים", "", false},
        {"Guest", "person.badge.plus", false},
    };
    for (const char* appearance : {"light", "dark"})
        for (const int ratio : {1, 2})
            for (const Row& r : rows) {
                SCOPED_TRACE(std::string(r.text) + " " + appearance + " at " + std::to_string(ratio) + "x");
                BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
                const auto picture = [&](const QString& text, int extra) {
                    BCBadge badge(text, QString::fromLatin1(r.symbol), Tone::success, r.compact);
                    badge.resize(badge.sizeHint() + QSize(extra, 0));
                    QImage image(badge.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    image.fill(Qt::transparent);
                    badge.render(&image);
                    return image;
                };
                const QString text = QString::fromUtf8(r.text);
                for (const int extra : {0, 7}) {
                    const QImage kept = picture(text, extra);
                    EXPECT_TRUE(kept == picture(text + QLatin1Char(' '), extra)) << "wider by " << extra;
                }
            }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

} // namespace
