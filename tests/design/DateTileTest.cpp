/*
 * Builds date tiles from an instant and a time zone, then checks their texts, their least size and
 * their painted pixels. The texts depend on the zone and on the default locale, so the tests that
 * read them set the locale before they build a tile. The size test likewise sets the text size on
 * the shared BCEnvironment before each pair of tiles. No tile is put in a window: sizes are asked
 * of it directly and pixels come from grabbing it.
 */
#include "base/DateFieldFormat.h"
#include "design/BCAccessible.h"
#include "design/BCDateTile.h"
#include "support/ui/ViewFixture.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using TileTone = BCDateTile::Tone;
using Size = BCDateTile::Size;

class DateTileTest : public ViewTest {};

TEST_F(DateTileTest, DayAndMonthAreReadInTheTilesZone) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 23:30 on 31 March in Berlin is already 1 April... no: 21:30 UTC; in Tokyo it is 1 April.
    const QDateTime instant(QDate(2026, 3, 31), QTime(21, 30), QTimeZone::utc());
    // One instant, two dates: Berlin is on summer time, two hours ahead of UTC, so it reads 23:30
    // on 31 March, while Tokyo, nine hours ahead, reads 06:30 on 1 April.
    BCDateTile berlin(instant, QTimeZone("Europe/Berlin"), TileTone::action, Size::standard);
    BCDateTile tokyo(instant, QTimeZone("Asia/Tokyo"), TileTone::action, Size::standard);
    EXPECT_EQ(berlin.monthText(), QStringLiteral("MAR"));
    EXPECT_EQ(berlin.dayText(), QStringLiteral("31"));
    EXPECT_EQ(tokyo.monthText(), QStringLiteral("APR"));
    EXPECT_EQ(tokyo.dayText(), QStringLiteral("1"));
}

TEST_F(DateTileTest, MonthIsUpperCasedAfterLocaleFormatting) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BCDateTile tile(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin")),
                    QTimeZone("Europe/Berlin"), TileTone::quiet, Size::compact);
    // The expected text comes from the shared formatter, so the test doesn't fix how the locale
    // shortens the month.
    const QString month = abbreviatedMonthText(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin")));
    EXPECT_EQ(tile.monthText(), month.toUpper());
    EXPECT_TRUE(tile.monthText().contains(QChar(0x00C4))) << tile.monthText().toStdString(); // MÄR
}

TEST_F(DateTileTest, MinimumFrameIsHeldBetweenBaseAndTwiceBase) {
    auto& env = BCEnvironment::instance();
    struct Row {
        BC::DynamicTypeSize type;
        QSizeF standard, compact;
    };
    // The frame grows with the text but stays between the base and its double: xSmall keeps 52 by
    // 56, xxxLarge gives 67.6 by 72.8, and accessibility5 stops at 104 by 112.
    const Row rows[] = {
        {BC::DynamicTypeSize::xSmall, {52, 56}, {44, 48}},
        {BC::DynamicTypeSize::large, {52, 56}, {44, 48}},
        {BC::DynamicTypeSize::xxxLarge, {52 * 1.3, 56 * 1.3}, {44 * 1.3, 48 * 1.3}},
        {BC::DynamicTypeSize::accessibility5, {104, 112}, {88, 96}},
    };
    const QDateTime when(QDate(2026, 5, 23), QTime(10, 0), QTimeZone::utc());
    for (const auto& r : rows) {
        env.setTypeSize(r.type);
        BCDateTile standard(when, QTimeZone::utc(), TileTone::action, Size::standard);
        BCDateTile compact(when, QTimeZone::utc(), TileTone::past, Size::compact);
        EXPECT_NEAR(standard.minimumFrame().width(), r.standard.width(), 1e-9);
        EXPECT_NEAR(standard.minimumFrame().height(), r.standard.height(), 1e-9);
        EXPECT_NEAR(compact.minimumFrame().width(), r.compact.width(), 1e-9);
        // Hints are whole pixels, so the bound drops the fraction: 67.6 asks for at least 67.
        EXPECT_GE(standard.sizeHint().width(), int(r.standard.width()));
        EXPECT_GE(compact.sizeHint().height(), int(r.compact.height()));
    }
}

TEST_F(DateTileTest, TonesAndHiddenFromAccessibility) {
    const QDateTime when(QDate(2026, 5, 23), QTime(10, 0), QTimeZone::utc());
    BCDateTile action(when, QTimeZone::utc(), TileTone::action, Size::standard);
    BCDateTile past(when, QTimeZone::utc(), TileTone::past, Size::standard);
    // No layout sizes these tiles, so each takes its own hint before it is grabbed.
    action.resize(action.sizeHint());
    past.resize(past.sizeHint());
    // The mask drops the alpha byte, leaving red, green and blue to compare.
    EXPECT_EQ(action.grab().toImage().pixel(6, action.height() - 6) & 0xFFFFFF, 0x1857F5u);
    // A past tile has no fill: inside it the host shows through.
    EXPECT_EQ(qAlpha(past.grab().toImage().pixel(6, past.height() - 6)), 0);
    EXPECT_TRUE(BCAccessible::isHidden(&action));
    // Equal-width digits keep two-digit days aligned.
    const QFontMetricsF fm(action.dayFont());
    // With proportional digits, 11 would usually come out narrower than 30.
    EXPECT_DOUBLE_EQ(fm.horizontalAdvance(QStringLiteral("11")), fm.horizontalAdvance(QStringLiteral("30")));
}

} // namespace
