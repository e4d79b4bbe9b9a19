/*
 * Builds row widgets from literal values, shows most of them at a chosen width, and compares their
 * spoken text, child geometry and grabbed pixels with fixed expectations. Geometry and pixels mean
 * something only once a widget is sized, exposed and settled, so those steps come before the
 * checks that read them. Text size lives in the shared BCEnvironment instance; after changing it a
 * test takes a new size hint, because the height a row needs changes with it. Where a result is
 * hard to state as a number, a second widget made from the same values, or a plain one, serves as
 * the measure.
 */
#include "design/BCRows.h"

#include "design/BCAdaptiveGridLayout.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCEnvironment.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <climits>
#include <memory>

using testsupport::ui::EnglishViewTest;

namespace {

// The expectations are literal English phrases and comma-grouped digits such as "1,234", so they
// hold only under a language and locale that produce these.
class RowsTest : public EnglishViewTest {
protected:
    // The height is taken once from the size hint before the widget shows, so the text size must
    // be set before the call; a later change needs another resize. A failed exposure is recorded,
    // but the test carries on.
    template <typename W> static void showAt(W& w, int width) {
        w.resize(width, w.sizeHint().height());
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        testsupport::ui::settle();
    }
    // The order is that of the child lists, parents before their children, not of positions on the
    // screen. A check on it therefore fixes the order in which badges sit in the widget tree.
    static QStringList badgeTexts(const QWidget* root) {
        QStringList texts;
        for (auto* b : root->findChildren<BCBadge*>())
            texts << b->text();
        return texts;
    }
};

// The sign picks the words, arrow and colour; the drawn text carries the magnitude alone, so 4 and
// -4 would both draw "4".
TEST_F(RowsTest, MovementTextsSymbolsAndColours) {
    struct Row {
        int places;
        const char* spoken;
        const char* drawn;
        const char* symbol;
        BCColor color;
    };
    // One place in either direction has its own wording, and zero draws a dash with an empty
    // symbol name. INT_MIN is the edge case: its magnitude, 2147483648, is one more than an int
    // can hold, so negating it as an int would overflow.
    const Row rows[] = {
        {1, "Up one place", "1", "arrow.up", BC::Colors::success},
        {-1, "Down one place", "1", "arrow.down", BC::Colors::danger},
        {0, "No change", "\u2013", "", BC::Colors::muted},
        {4, "Up 4 places", "4", "arrow.up", BC::Colors::success},
        {-12, "Down 12 places", "12", "arrow.down", BC::Colors::danger},
        {1234, "Up 1234 places", "1,234", "arrow.up", BC::Colors::success}, // spoken without grouping
        {INT_MIN, "Down 2147483648 places", "2,147,483,648", "arrow.down", BC::Colors::danger},
    };
    for (const Row& row : rows) {
        // The static text and the accessible name of a built widget are checked against the same
        // phrase, so the two cannot drift apart.
        EXPECT_EQ(BCMovement::accessibilityText(row.places), QString::fromUtf8(row.spoken)) << row.places;
        BCMovement m(row.places);
        EXPECT_EQ(m.displayText(), QString::fromUtf8(row.drawn)) << row.places;
        EXPECT_EQ(m.symbol(), row.symbol);
        EXPECT_EQ(m.colorToken(), row.color);
        EXPECT_EQ(m.accessibleName(), QString::fromUtf8(row.spoken));
    }
}

// The spoken order is rank, name, You, Guest, marks, detail, value with its label, movement. A
// part that is absent leaves no empty place between commas.
TEST_F(RowsTest, RankRowLabelPartsInOrder) {
    const BCRankRow::Mark star{"star.fill", BC::Colors::warning, "Top scorer"};
    const BCRankRow::Mark flame{"flame.fill", BC::Colors::danger, "On a streak"};
    struct Row {
        BCRankRow* row;
        const char* label;
    };
    // Owns the rows that the table below points to. Growing the vector moves the unique_ptrs, not
    // the widgets, so the raw pointers stay valid until the test ends.
    std::vector<std::unique_ptr<BCRankRow>> keep;
    // A parameter pack cannot deduce a type from bare braces, which is why the calls spell out
    // types such as std::optional<int>() and QList<BCRankRow::Mark>{}.
    auto make = [&](auto... args) {
        keep.push_back(std::make_unique<BCRankRow>(args...));
        return keep.back().get();
    };
    // Zero and absent differ: in the second row a value of 0 is read as "0 Points" and a movement
    // of 0 as "No change", while the third row has no movement and its label ends at the value.
    const Row rows[] = {
        {make(std::optional<int>(3), QString("Ana Lima"), std::nullopt, std::nullopt, qint64(1234),
              QString("Team Points"), std::optional<int>(2), true, false, QList<BCRankRow::Mark>{}),
         "Rank 3, Ana Lima, You, 1,234 Team Points, Up 2 places"},
        {make(std::optional<int>(), QString("Bo"), std::nullopt, std::optional<QString>("Libero"), qint64(0),
              QString("Points"), std::optional<int>(0), true, true, QList<BCRankRow::Mark>{star, flame}),
         "Unranked, Bo, You, Guest, Top scorer, On a streak, Libero, 0 Points, No change"},
        {make(std::optional<int>(1000), QString("Cy"), std::nullopt, std::nullopt, qint64(1000),
              QString("Team Points"), std::optional<int>(), false, false, QList<BCRankRow::Mark>{}),
         "Rank 1000, Cy, 1,000 Team Points"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.row->accessibilityText(), r.label);
        EXPECT_EQ(r.row->accessibleName(), r.label);
        EXPECT_TRUE(BCKit::isCombined(r.row));
    }
    EXPECT_EQ(BCRankRow::rankText(1000), "1000"); // no grouping in the rank column
    EXPECT_EQ(BCRankRow::rankText(std::nullopt), "\u2013");
    // "You" badge before "Guest" badge, then one icon per mark in order.
    EXPECT_EQ(badgeTexts(rows[1].row), (QStringList{"You", "Guest"}));
    // The row may hold other symbol labels, such as a movement arrow, so only the two mark symbols
    // are collected before their order is compared.
    QStringList symbols;
    for (auto* s : rows[1].row->findChildren<BCSymbolLabel*>())
        if (s->symbol() == "star.fill" || s->symbol() == "flame.fill")
            symbols << s->symbol();
    EXPECT_EQ(symbols, (QStringList{"star.fill", "flame.fill"}));
    // The value label is spoken, never drawn.
    for (auto* t : rows[0].row->findChildren<BCTextLabel*>())
        EXPECT_FALSE(t->text().contains("Team Points"));
}

// A row given new values in place (one setter at a time, or all at once) draws and reads
// exactly as a row made with them: nothing of its former values stays.
TEST_F(RowsTest, RankRowTakesNewValuesInPlace) {
    const BCRankRow::Mark star{"star.fill", BC::Colors::warning, "Top scorer"};
    const BCRankRow::Mark flame{"flame.fill", BC::Colors::danger, "On a streak"};
    struct Values {
        std::optional<int> rank;
        QString name;
        std::optional<QString> detail;
        qint64 value;
        std::optional<int> movement;
        bool current, guest;
        QList<BCRankRow::Mark> marks;
    };
    // Neighbouring entries differ so that optional parts come and go: the detail runs none,
    // Libero, none, Setter, none. The last entry repeats the first, so a row that has been through
    // all the others must end up looking as it began.
    const Values values[] = {
        {1, "Ana Lima", std::nullopt, 1234, std::nullopt, false, false, {}},
        {5, "Bartholomew Featherstonehaugh-Smythe", QString("Libero"), 98765, 3, true, true, {star, flame}},
        {2, "Bo", std::nullopt, 0, -2, false, true, {flame}},
        {std::nullopt, "Cy Dunn", QString("Setter"), 77, 0, true, false, {star}},
        {3, "", std::nullopt, 10, std::nullopt, false, false, {}},
        {1, "Ana Lima", std::nullopt, 1234, std::nullopt, false, false, {}},
    };
    const auto make = [](const Values& v) {
        return std::make_unique<BCRankRow>(v.rank, v.name, std::nullopt, v.detail, v.value, QString("Points"),
                                           v.movement, v.current, v.guest, v.marks);
    };
    // Each way of setting values starts from its own row and carries that one row through the
    // whole list, so anything left over from an earlier entry would still be there to show up
    // later.
    for (const bool atOnce : {false, true}) {
        std::unique_ptr<BCRankRow> row = make(values[0]);
        showAt(*row, 400);
        for (size_t i = 1; i < std::size(values); ++i) {
            const Values& v = values[i];
            SCOPED_TRACE(std::to_string(i) + (atOnce ? " at once" : " one by one"));
            if (atOnce) {
                row->setValues(v.rank, v.name, std::nullopt, v.detail, v.value, QString("Points"), v.movement,
                               v.current, v.guest, v.marks);
            } else {
                // The setters pass through mixtures of old and new values, for example a new rank
                // with the former name. Only the state after the last setter is compared.
                row->setRank(v.rank);
                row->setName(v.name);
                row->setDetail(v.detail);
                row->setValue(v.value);
                row->setMovement(v.movement);
                row->setIsCurrentUser(v.current);
                row->setIsGuest(v.guest);
                row->setMarks(v.marks);
            }
            // The reference row is built from the values directly and has no history, so a
            // difference between the two comes from what the updated row kept.
            std::unique_ptr<BCRankRow> fresh = make(v);
            showAt(*fresh, 400);
            EXPECT_EQ(row->sizeHint(), fresh->sizeHint());
            // Both images need the same dimensions to compare equal, and the layout must settle at
            // that size before the grab. The size hints are compared first, since this resize
            // would hide a difference in height.
            row->resize(fresh->size());
            testsupport::ui::settle();
            EXPECT_EQ(row->accessibleName(), fresh->accessibleName());
            EXPECT_EQ(row->findChild<BCAvatar*>()->isCurrentUser(), v.current);
            // Comparing whole images catches leftovers that have no accessor or spoken text, such
            // as a stale colour or a shifted badge.
            EXPECT_EQ(row->grab().toImage(), fresh->grab().toImage());
        }
    }
}

// Ranks 1 to 3 get a disc, with 2 and 3 sharing a colour. Rank 4, zero, a negative rank and no
// rank get none.
TEST_F(RowsTest, RankColumnStylesAndCurrentUserBackground) {
    struct Row {
        std::optional<int> rank;
        QRgb disc;
        bool hasDisc;
    };
    const Row rows[] = {{1, 0x1857F5, true}, {2, 0xEBEEFF, true}, {3, 0xEBEEFF, true},     {4, 0, false},
                        {0, 0, false},       {-2, 0, false},      {std::nullopt, 0, false}};
    for (const Row& r : rows) {
        BCRankRow row(r.rank, "Name", std::nullopt, std::nullopt, 10, "Points", std::nullopt, false, false,
                      {});
        showAt(row, 400);
        const QImage image = row.grab().toImage();
        // Rank column starts at 16; its disc (30 across) is centred in a 32-wide frame.
        const QPoint discEdge(16 + 3, row.height() / 2);
        // The disc begins at 16 + (32 - 30) / 2 = 17, so the sampled x of 19 lies just inside its
        // left edge at mid-height, clear of the centred digit.
        if (r.hasDisc) {
            EXPECT_EQ(image.pixel(discEdge) & 0xFFFFFF, r.disc) << (r.rank ? *r.rank : -99);
        } else {
            // Zero alpha means that neither a disc nor a row background was painted at this point.
            EXPECT_EQ(qAlpha(image.pixel(discEdge)), 0) << (r.rank ? *r.rank : -99);
        }
        EXPECT_GE(row.height(), 60);
    }
    // Rank 5 has no disc, and the point (2, 2) lies outside the 16-point inset, so the colour read
    // there can only be the row's background.
    BCRankRow me(5, "Me", std::nullopt, std::nullopt, 10, "Points", std::nullopt, true, false, {});
    showAt(me, 400);
    EXPECT_EQ(me.grab().toImage().pixel(2, 2) & 0xFFFFFF, 0xEBEEFFu); // selected background
    auto* avatar = me.findChild<BCAvatar*>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->isCurrentUser());
}

TEST_F(RowsTest, RankRowScoreMovesUnderTheNameAtAccessibilitySizes) {
    BCRankRow row(2, "Dee", std::nullopt, std::optional<QString>("Setter"), 77, "Points", 3, false, false,
                  {});
    // The row already exists when each size is set, so both halves of the test check a live change
    // and not just construction.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::xxxLarge);
    showAt(row, 500);
    EXPECT_FALSE(row.scoreInNameColumn());
    const QRect trailing(row.scoreGroup()->mapTo(&row, QPoint(0, 0)), row.scoreGroup()->size());
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: in a row 500 wide
    // with an inset of 16 it is 483.
    EXPECT_EQ(trailing.right(), row.width() - 1 - 16);

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    // The stacked score needs more height than the row had, so a new hint is applied and the
    // layout settled before the parent of the score group is checked.
    row.resize(500, row.sizeHint().height());
    testsupport::ui::settle();
    EXPECT_TRUE(row.scoreInNameColumn());
    auto* nameColumn = row.findChild<QWidget*>("bc-rank-name-column");
    ASSERT_NE(nameColumn, nullptr);
    EXPECT_TRUE(nameColumn->isAncestorOf(row.scoreGroup()));
    EXPECT_NE(row.scoreGroup()->findChild<BCMovement*>(), nullptr);
}

TEST_F(RowsTest, RosterRowPositionsArea) {
    struct Row {
        QStringList positions;
        bool hide;
        QStringList shown;
    };
    // No positions and hidden positions are different states: an empty list still shows a dash
    // badge, while hiding removes the area itself and positionsArea() returns null.
    const Row rows[] = {
        {{}, false, {"\u2013"}},
        {{"SETTER", "LIBERO"}, false, {"S", "L"}},
        {{"SETTER"}, true, {}},
    };
    for (const Row& r : rows) {
        BCRosterRow row("Eva Kim", std::nullopt, r.positions, std::nullopt, false, r.hide, {});
        showAt(row, 400);
        EXPECT_EQ(row.positionsArea() == nullptr, r.hide);
        QStringList shown;
        for (auto* b : row.findChildren<BCPositionBadge*>())
            shown << b->text();
        EXPECT_EQ(shown, r.shown);
    }
}

TEST_F(RowsTest, RosterPositionsWrapIntoColumnsWhenNarrow) {
    const QStringList five{"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO"};
    BCRosterRow wide("Fay", std::nullopt, five, std::nullopt, false, false, {});
    showAt(wide, 600);
    auto badges = wide.positionsArea()->findChildren<BCPositionBadge*>();
    // The list must be known to hold badges before first() and last() are called, as neither may
    // be used on an empty list.
    ASSERT_EQ(badges.size(), 5);
    EXPECT_EQ(badges.first()->y(), badges.last()->y()); // one line

    BCRosterRow narrow("Fay", std::nullopt, five, std::nullopt, false, false, {});
    showAt(narrow, 190);
    badges = narrow.positionsArea()->findChildren<BCPositionBadge*>();
    EXPECT_GT(badges.last()->y(), badges.first()->y()); // wrapped
    const int w = narrow.positionsArea()->width();
    // Indexes start at zero, so the badge at index columns is the first of the second line: with
    // three columns, index 3. The count is computed from the width the area really got, and it
    // must stay below five for that badge to exist.
    const int columns = BCAdaptiveGridLayout::columnCount(w, 36, 6);
    EXPECT_EQ(badges.at(columns)->x(), badges.first()->x()); // next row starts under the first
}

TEST_F(RowsTest, RosterRowStacksAtAccessibilitySizes) {
    // The row receives a function that makes its trailing widget, not the widget itself. The fixed
    // 60 by 20 size keeps the position checks independent of any font.
    auto trailing = [] {
        auto* w = new QWidget;
        w->setObjectName("roster-trailing");
        w->setFixedSize(60, 20);
        return w;
    };
    BCRosterRow row("Gil Long Name", std::nullopt, {"MIDDLE"}, std::optional<QString>("Joined in March"),
                    true, false, trailing);
    showAt(row, 400);
    EXPECT_FALSE(row.isStacked());
    QWidget* t = row.trailingView();
    ASSERT_NE(t, nullptr);
    // x plus width is one past the last pixel, so no 1 is subtracted here: the edge falls at 384.
    EXPECT_EQ(t->mapTo(&row, QPoint(0, 0)).x() + t->width(), 400 - 16);
    EXPECT_EQ(badgeTexts(&row).first(), "You");
    // The position is spoken in full, "Middle blocker", although the row was given the code
    // "MIDDLE".
    EXPECT_EQ(row.textBlock()->accessibleName(), "Gil Long Name, You, Middle blocker, Joined in March");

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    // The first settle lets the row restack, so that the hint read next is the stacked one; the
    // second lays the row out at its new height.
    testsupport::ui::settle();
    row.resize(400, row.sizeHint().height());
    testsupport::ui::settle();
    EXPECT_TRUE(row.isStacked());
    // The trailing view is asked for again because restacking may replace it, which would leave
    // the earlier pointer stale.
    t = row.trailingView();
    const QPoint trailingAt = t->mapTo(&row, QPoint(0, 0));
    const QRect identity(row.identityBlock()->mapTo(&row, QPoint(0, 0)), row.identityBlock()->size());
    EXPECT_EQ(trailingAt.x(), 16);
    // bottom() + 1 is the first pixel below the identity block, and the trailing view starts 8
    // further down.
    EXPECT_EQ(trailingAt.y(), identity.bottom() + 1 + 8);
    auto* avatar = row.findChild<BCAvatar*>();
    EXPECT_LT(avatar->mapTo(&row, QPoint(0, 0)).y(), row.textBlock()->mapTo(&row, QPoint(0, 0)).y());
}

TEST_F(RowsTest, RowMenuIsA44SquareWithItsLabel) {
    int built = 0;
    BCRowMenu menu("More for Hana", [&](QMenu& m) {
        ++built;
        m.addAction("Remove");
    });
    showAt(menu, 44);
    EXPECT_EQ(menu.size(), QSize(44, 44));
    EXPECT_EQ(menu.accessibleName(), "More for Hana");
    // Exactly one action must remain after a rebuild. If the builder had run before and its
    // actions were kept, "Remove" would be listed twice. The number of builder runs is left open,
    // with one as the minimum.
    menu.rebuildMenu();
    ASSERT_EQ(menu.menu()->actions().size(), 1);
    EXPECT_EQ(menu.menu()->actions().first()->text(), "Remove");
    EXPECT_GE(built, 1);
    // The ellipsis is drawn in muted, centred.
    const QImage image = menu.grab().toImage();
    bool muted = false;
    // Scans the middle line of the 44-point square and stops at the first exact match.
    // Antialiasing blends the edges of the dots, so one pixel of the pure colour is enough and its
    // position is not fixed.
    for (int x = 10; x < 34 && !muted; ++x)
        muted = (image.pixel(x, 22) & 0xFFFFFF) == 0x536380;
    EXPECT_TRUE(muted);
}

TEST_F(RowsTest, StatTileLinesAndLabel) {
    BCStatTile plain("Attendance", "86", std::optional<QString>("%"));
    showAt(plain, 200);
    // Value and unit are joined by a space. With neither delta nor context the context line still
    // exists, but it has no children.
    EXPECT_EQ(plain.accessibilityText(), "Attendance, 86 %");
    EXPECT_TRUE(plain.contextLine()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(plain.surfaceStyle(), BCSurfaceStyle::quiet);
    EXPECT_EQ(plain.elevation(), BCElevation::raised);
    EXPECT_EQ(plain.radius(), 16);

    // The delta's text and direction are separate inputs: "-3" is shown and read as given, while
    // the direction supplies the arrow, the colour and the word "Down".
    BCStatTile full("Kills", "42", std::nullopt, std::optional<QString>("vs last month"),
                    BCStatTile::Delta{"-3", BCStatTile::Direction::down});
    showAt(full, 240);
    auto* icon = full.findChild<BCSymbolLabel*>("bc-stat-delta-icon");
    auto* delta = full.findChild<BCTextLabel*>("bc-stat-delta");
    auto* context = full.findChild<BCTextLabel*>("bc-stat-context-text");
    ASSERT_TRUE(icon && delta && context);
    EXPECT_EQ(icon->symbol(), "arrow.down");
    EXPECT_EQ(icon->colorToken(), BC::Colors::danger);
    EXPECT_EQ(delta->colorToken(), BC::Colors::danger);
    EXPECT_EQ(context->colorToken(), BC::Colors::muted);
    // Dividing by 4 allows a small difference between the tops of two labels on one line: 60 and
    // 63 both give 15.
    EXPECT_EQ(delta->mapTo(&full, QPoint(0, 0)).y() / 4,
              context->mapTo(&full, QPoint(0, 0)).y() / 4); // one line
    EXPECT_EQ(full.accessibilityText(), "Kills, 42, Down -3, vs last month");
    EXPECT_EQ(full.findChild<BCTextLabel*>("bc-stat-label")->mapTo(&full, QPoint(0, 0)), QPoint(16, 16));
}

TEST_F(RowsTest, StatGridColumns) {
    struct Row {
        int width;
        BC::DynamicTypeSize size;
        int columns;
    };
    // The limits fit tiles at least 150 wide with gaps of 12: two need 2 * 150 + 12 = 312, so 311
    // gives one column, and four need 636, which 640 holds. At accessibility1 they fit a minimum
    // of 280, where two need 572, so 571 gives one.
    const Row rows[] = {{311, BC::DynamicTypeSize::large, 1},
                        {312, BC::DynamicTypeSize::large, 2},
                        {640, BC::DynamicTypeSize::large, 4},
                        {640, BC::DynamicTypeSize::accessibility1, 2},
                        {571, BC::DynamicTypeSize::accessibility1, 1}};
    for (const Row& r : rows) {
        // Set before the grid is built, because the height asked for below depends on the number
        // of columns, which depends on the text size.
        BCEnvironment::instance().setTypeSize(r.size);
        BCStatGrid grid({new BCStatTile("A", "1"), new BCStatTile("B", "2"), new BCStatTile("C", "3"),
                         new BCStatTile("D", "4"), new BCStatTile("E", "5")});
        grid.resize(r.width, grid.heightForWidth(r.width));
        grid.show();
        testsupport::ui::settle();
        EXPECT_EQ(grid.columnCount(), r.columns) << r.width;
        auto tiles = grid.findChildren<BCStatTile*>();
        if (r.columns > 1) {
            // right() is the last pixel of the first tile, so the further 1 leaves the clear gap
            // between the two. With a single column the second tile lies below the first and there
            // is no gap to measure.
            EXPECT_EQ(tiles.at(1)->x() - tiles.at(0)->geometry().right() - 1, 12) << r.width;
        }
    }
}

// Row dividers are hairlines in the line colour, clear of the rows' leading inset; Qt's
// frame line drew them in the text colour.
TEST_F(RowsTest, ADividerIsAHairlineInTheLineColour) {
    QWidget holder;
    // A filled white background gives the pixels beside the line a known colour, so the point at x
    // 4, inside the inset of 16, can be told apart from the line at x 100.
    holder.setPalette(QPalette(Qt::white));
    holder.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* divider = new BCDivider(&holder, 16);
    layout->addWidget(divider);
    showAt(holder, 200);
    EXPECT_EQ(divider->height(), 1);
    const QImage image = holder.grab().toImage();
    const QColor line = BCKit::color(divider, BC::Colors::line);
    EXPECT_EQ(image.pixelColor(100, divider->y()).rgb(), line.rgb());
    EXPECT_EQ(image.pixelColor(4, divider->y()).rgb(), QColor(Qt::white).rgb());
    // The divider is on the screen at this point, so the kit's isHidden answers a different
    // question from QWidget::isHidden.
    EXPECT_TRUE(BCKit::isHidden(divider));
}

} // namespace

namespace {

// What people typed (an answer's reason) keeps a roster row to its line, however long or
// broken it is; the whole text, breaks as spaces, shows on hover only while it is cut, as plain text.
TEST_F(RowsTest, RosterRowKeepsATypedDetailToOneLine) {
    // A row with a short detail supplies the height of one line, which keeps the comparison
    // independent of the font in use.
    BCRosterRow plain("Hana Ito", std::nullopt, {}, std::optional<QString>("Late"), false, false, {});
    showAt(plain, 400);
    const int oneLine = plain.height();
    const QString essay = QStringLiteral("Stuck at work\nback by eight. ").repeated(400);
    // A break alone does not count as a cut: "Late\nbus" fits once joined and gets no tool tip.
    // The text with tags is escaped and wrapped in a paragraph, because Qt would otherwise take it
    // for rich text and hide the tags.
    const struct {
        const char* what;
        QString detail;
        QString tip; // "" = not cut, no tool tip
    } cases[] = {
        {"short", QStringLiteral("Late"), QString()},
        {"a short break", QStringLiteral("Late\nbus"), QString()},
        {"10,000 characters with breaks", essay, QString(essay).replace(u'\n', u' ')},
        {"reads as markup", QStringLiteral("<b>late</b> ").repeated(80),
         QStringLiteral("<p>") + QStringLiteral("<b>late</b> ").repeated(80).toHtmlEscaped() + QStringLiteral("</p>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BCRosterRow row("Hana Ito", std::nullopt, {}, std::optional<QString>(c.detail), false, false, {});
        row.resize(400, row.sizeHint().height());
        row.show();
        testsupport::ui::settle();
        EXPECT_EQ(row.sizeHint().height(), oneLine);
        EXPECT_EQ(row.height(), oneLine);
        auto* detail = row.findChild<QLabel*>(QStringLiteral("bc-roster-detail"));
        ASSERT_TRUE(detail);
        EXPECT_FALSE(detail->text().contains(u'\n'));
        // The label holds the text already shortened, so its measured width must fit; otherwise
        // the label would clip it without a sign that anything is missing.
        EXPECT_LE(detail->fontMetrics().horizontalAdvance(detail->text()), detail->contentsRect().width());
        EXPECT_EQ(detail->toolTip(), c.tip);
        // Read out whole.
        EXPECT_TRUE(row.textBlock()->accessibleName().endsWith(c.detail));
    }
}

} // namespace

namespace {

// At the largest text size a row's menu button and a symbol in its column grow with the
// text: the symbols show whole, not cut by a size kept from the normal text size.
TEST_F(RowsTest, RowSymbolsGrowWithTheText) {
    // Set before the widgets are made, so they are measured at the largest size from the start.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* menu = new BCRowMenu(QStringLiteral("Actions"), [](QMenu&) {});
    layout->addWidget(menu);
    // The font is passed as a function, so it can be worked out again whenever the text size
    // changes.
    auto* symbol = new BCSymbolLabel(QStringLiteral("calendar"), [] { return BC::Typography::title2(); },
                                     BC::Colors::muted);
    symbol->setSlot(QSizeF(32, 0));
    layout->addWidget(symbol);
    window.resize(400, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* w : {static_cast<QWidget*>(menu), static_cast<QWidget*>(symbol)}) {
        const QStringList cut = testsupport::ui::cutTexts(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // Exactly one drawn text must be found, since a widget that draws nothing would also have
        // nothing cut and would pass the check above.
        EXPECT_EQ(testsupport::ui::drawnTexts(w).size(), 1);
    }
    // The slot keeps its width at the normal size, and grows with the text.
    EXPECT_GE(symbol->width(), int(BC::scaled(32)));
}

} // namespace
