// The Referees screen at the largest text in the smallest window: the licences fold their
// columns under the names as labelled lines and show every row, the duties above them show
// every match, and the page round both scrolls by its one bar; with room or at the normal
// text the columns stand side by side as before.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/desktop/DesktopRefereesView.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "store/AppStore.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class RefereesAtLargest : public devbackendtest::DevBackendViewTest {
protected:
    RefereesAtLargest() : DevBackendViewTest(QDateTime(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC)) {}

    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        DevBackendViewTest::TearDown();
    }

    // The screen as the window's stack holds it, loaded, at `size` in `room`.
    void open(DesktopRefereesView& view, BC::DynamicTypeSize size, QSize room) {
        BCEnvironment::instance().setTypeSize(size);
        view.resize(room);
        view.show();
        ASSERT_TRUE(waitFor([&] {
            settle();
            return store->refereeLicences().has_value() && store->refereeDuties().has_value();
        }));
        settle();
        settle();
    }
};

// Whether the page can bring `w`'s rows `top` to `bottom` (in `w`) into its view whole.
bool pageShowsWhole(QScrollArea* page, QWidget* w, int top, int bottom) {
    const int from = w->mapTo(page->widget(), QPoint(0, top)).y();
    const int to = w->mapTo(page->widget(), QPoint(0, bottom)).y();
    page->ensureVisible(0, (from + to) / 2, 0, (to - from) / 2 + 1);
    settle();
    const int shownTop = w->mapTo(page->viewport(), QPoint(0, top)).y();
    const int shownBottom = w->mapTo(page->viewport(), QPoint(0, bottom)).y();
    return shownTop >= 0 && shownBottom <= page->viewport()->height();
}

// The section in a 1000×640 window at the largest text (600×457), in a larger one, and at the
// normal text, switched live on one view: narrow, each licence's level, number, expiry, state
// and duties are drawn whole under its name after their titles, the table shows every row and
// scrolls neither way, the duties show every match, and the page scrolls them by its bar, each
// row brought into view whole. Where the columns fit, or at the normal text, they stand side by
// side under their titles as before.
TEST_F(RefereesAtLargest, NarrowTheLicencesFoldUnderTheNamesAsLabelledLinesAndThePageAloneScrolls) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRefereesView view(*store);
    open(view, BC::DynamicTypeSize::large, QSize(780, 588));
    QTableWidget* table = view.table();
    const BCDesktopTable* kit = BCDesktopTable::of(table);
    auto* page = find<QScrollArea>(&view, "referees-page");
    auto* pane = find<QWidget>(&view, "refereeDutiesPane");
    ASSERT_TRUE(kit && page && pane);
    ASSERT_GE(table->rowCount(), 3);
    const struct {
        BC::DynamicTypeSize size;
        QSize room;
        bool narrow;
    } cases[] = {
        {BC::DynamicTypeSize::large, QSize(780, 588), false},          // 1000×640, normal text
        {BC::DynamicTypeSize::accessibility5, QSize(600, 457), true},  // 1000×640
        {BC::DynamicTypeSize::accessibility5, QSize(612, 497), true},
        {BC::DynamicTypeSize::accessibility5, QSize(2000, 900), false},
        {BC::DynamicTypeSize::accessibility5, QSize(600, 457), true},
        {BC::DynamicTypeSize::large, QSize(600, 457), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " in " + std::to_string(c.room.width()));
        open(view, c.size, c.room);
        ASSERT_EQ(kit->isNarrow(), c.narrow);
        const QHeaderView* header = table->horizontalHeader();
        if (!c.narrow) {
            // Side by side: every column has its width, and no text under the names.
            for (int column = 0; column < table->columnCount(); ++column)
                EXPECT_GT(header->sectionSize(column), 0) << column;
            for (const auto& drawn : testsupport::ui::drawnTexts(table->viewport()))
                EXPECT_FALSE(drawn.text.contains(QStringLiteral("Valid until: "))) << drawn.text.toStdString();
            continue;
        }
        const QList<testsupport::ui::DrawnText> drawn = testsupport::ui::drawnTexts(table->viewport());
        for (int row = 0; row < table->rowCount(); ++row) {
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            for (int column = 1; column < table->columnCount(); ++column) {
                EXPECT_EQ(header->sectionSize(column) * !header->isSectionHidden(column), 0) << column;
                const QTableWidgetItem* item = table->item(row, column);
                const QString shown = item->text().isEmpty() ? item->data(Qt::AccessibleTextRole).toString() : item->text();
                const QString line = table->horizontalHeaderItem(column)->text() + QStringLiteral(": ") + shown;
                SCOPED_TRACE(QStringLiteral("row %1: \"%2\"").arg(row).arg(line).toStdString());
                EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const testsupport::ui::DrawnText& text) {
                    return text.text.contains(line) && !text.text.contains(QChar(0x2026)) &&
                           text.line.top() >= cell.top() && text.line.bottom() <= cell.bottom() + 1;
                }));
            }
        }
        const QStringList cut = testsupport::ui::cutTexts(table->viewport());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the licences scroll sideways";
        EXPECT_EQ(table->verticalScrollBar()->maximum(), 0) << "the licences scroll inside the page";
        for (auto* inner : pane->findChildren<QScrollArea*>())
            EXPECT_EQ(inner->verticalScrollBar()->maximum(), 0) << "the duties scroll inside the page";
        // The duties' wrapped lines ("Red Lions Arena · 11:00 · Under 18") break after a
        // separator, never before it.
        for (QLabel* label : pane->findChildren<QLabel*>())
            for (const auto& line : testsupport::ui::drawnTexts(label))
                EXPECT_FALSE(line.text.trimmed().startsWith(QChar(0x00B7))) << label->text().toStdString();
        EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(page->verticalScrollBar()->isVisible()) << "the page scrolls with no bar";
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_TRUE(pageShowsWhole(page, table->viewport(), table->rowViewportPosition(row),
                                       table->rowViewportPosition(row) + table->rowHeight(row)))
                << "row " << row << " of " << table->rowHeight(row) << " px in " << page->viewport()->height();
        page->verticalScrollBar()->setValue(0);
    }
}

// Narrow, the licences do not scroll themselves: the page follows the row the keyboard moves
// to, so that the current licence stays in view.
TEST_F(RefereesAtLargest, NarrowThePageFollowsTheKeyboardsRow) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRefereesView view(*store);
    open(view, BC::DynamicTypeSize::accessibility5, QSize(600, 457));
    QTableWidget* table = view.table();
    auto* page = find<QScrollArea>(&view, "referees-page");
    ASSERT_TRUE(BCDesktopTable::of(table)->isNarrow());
    ASSERT_GE(table->rowCount(), 3);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    table->setFocus(Qt::TabFocusReason);
    const int last = table->rowCount() - 1;
    for (const auto& [key, row] : {std::pair{Qt::Key_End, last}, std::pair{Qt::Key_Home, 0}, std::pair{Qt::Key_Down, 1}}) {
        SCOPED_TRACE("key " + std::to_string(int(key)));
        QTest::keyClick(table, key);
        settle();
        ASSERT_EQ(table->currentRow(), row);
        const int top = table->viewport()->mapTo(page->viewport(), QPoint(0, table->rowViewportPosition(row))).y();
        EXPECT_GE(top, 0);
        EXPECT_LE(top + table->rowHeight(row), page->viewport()->height());
    }
}

} // namespace
