// The fine board's rows by keys: the Menu key and Shift+F10 open the current fine's menu at its
// row, whatever the pointer is over, and Return edits the fine.
#include "account/AccountFixture.h"
#include "support/ui/TextChecks.h"

#include "club/desktop/DesktopFinesView.h"
#include "club/ui/FineSheets.h"
#include "design/BCSegmentedControl.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace fines_row_menu_test {

class FinesRowMenu : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        // The later fine, f2, is paid and the earlier, f1, is open; the menu test expects them on
        // rows 0 and 1 in that order. The member totals follow the fines: u2 has 500 open, u1 has
        // 300 paid.
        const QJsonObject board{
            {"currency", "EUR"},
            {"fines", QJsonArray{QJsonObject{{"id", "f1"}, {"title", "Late"}, {"quantity", 1}, {"amountCents", 500}, {"unitAmountCents", 500}, {"overdue", false}, {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                             {"status", "OPEN"}, {"issuedAt", "2026-03-01T10:00:00Z"},
                                             {"issuedTo", QJsonObject{{"id", "u2"}, {"name", "Bo"}}}},
                                 QJsonObject{{"id", "f2"}, {"title", "Phone"}, {"quantity", 1}, {"amountCents", 300}, {"unitAmountCents", 300}, {"overdue", false}, {"issuedBy", QJsonObject{{"id", "u1"}}}, {"currency", "EUR"},
                                             {"status", "PAID"}, {"issuedAt", "2026-03-02T10:00:00Z"},
                                             {"issuedTo", QJsonObject{{"id", "u1"}, {"name", "Me"}}}}}},
            {"members", QJsonArray{QJsonObject{{"userId", "u2"}, {"openCents", 500}, {"paidCents", 0}, {"waivedCents", 0}, {"openCount", 1}},
                                   QJsonObject{{"userId", "u1"}, {"openCents", 0}, {"paidCents", 300}, {"waivedCents", 0}, {"openCount", 0}}}},
            {"viewer", QJsonObject{{"userId", "u1"}, {"openCents", 0}}}};
        transport->on("GET", storetest::kApi + "teams/t1/fines/board", [board](const HTTPRequest&) { return FakeReply::json(200, board); });
        transport->on("GET", storetest::kApi + "teams/t1/fines/catalog*",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"items", QJsonArray{}}}); });
        transport->on("GET", storetest::kApi + "teams/t1/members", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"members", QJsonArray{}}});
        });
        signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user()));
    }
    // Null when no popup is open, and also when the open one is not a menu, so a caller can poll
    // it.
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // Separators are skipped, so a test compares the entries alone, in menu order.
    static QStringList items(const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    }
};

TEST_F(FinesRowMenu, TheKeysOpenTheCurrentFinesMenuAtItsRowAndReturnEditsIt) {
    DesktopFinesView view(*store);
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    // Brings in the paid fine beside the open one; the cases below need both rows.
    view.setOwedOnly(false);
    settle();
    auto* table = view.findChild<QTableWidget*>("macFines-table");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    table->setFocus();
    ASSERT_TRUE(waitFor([&] { return table->hasFocus(); }));
    // The pointer rests over the other row.
    QCursor::setPos(table->viewport()->mapToGlobal(table->visualRect(table->model()->index(0, 1)).center()));
    struct Case {
        int row;
        bool shiftF10;
        QStringList items;
    };
    const QStringList open{"Mark as paid", "Edit\u2026", "Waive\u2026", "Delete\u2026"};
    // The pointer was put over row 0. In the first two cases the current row is 1, so a menu
    // picked by the pointer would show Reopen and fail; the last case checks that the paid fine's
    // menu holds Reopen alone.
    for (const Case& c : {Case{1, false, open}, Case{1, true, open}, Case{0, false, {"Reopen"}}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.shiftF10 ? " Shift+F10" : " Menu key"));
        table->setCurrentCell(c.row, 1);
        if (c.shiftF10) {
            QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // The event carries the table's centre as its position, not the row's, so the menu has
            // to be placed by the current row to pass the check below. sendEvent delivers at once
            // and takes no ownership, so the event can live on the stack.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, table->rect().center(),
                                      table->mapToGlobal(table->rect().center()));
            QApplication::sendEvent(table, &menuKey);
        }
        // Opening must not block: a menu run in its own event loop would hold up the key or event
        // above until it closed.
        ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
        EXPECT_EQ(items(openMenu()), c.items);
        const QRect cell = table->visualRect(table->currentIndex());
        // The cell is in viewport coordinates and the popup's geometry in screen ones, so the
        // row's edge is mapped first. bottomLeft is the last pixel inside: a row from 100, 30
        // tall, ends at 129, and a menu right below it starts at 130, a difference of 1 where 2 is
        // allowed.
        const int rowBottom = table->viewport()->mapToGlobal(cell.bottomLeft()).y();
        EXPECT_LE(std::abs(openMenu()->geometry().top() - rowBottom), 2);
        // Closed before the next case, or openMenu would find this menu and the wait would end at
        // once on the old one.
        openMenu()->close();
        settle();
    }
    // Back to the open fine: the last case left the paid one current, and its menu has no Edit.
    table->setCurrentCell(1, 1);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return view.findChild<EditFineSheet*>() != nullptr; }));
}

} // namespace fines_row_menu_test

namespace fines_row_menu_test {

// Open and All are one choice: one Tab stop, on the one shown, the arrows between them, and
// Tab goes on to Only mine.
TEST_F(FinesRowMenu, OpenAndAllAreOneTabStopWalkedByTheArrows) {
    DesktopFinesView view(*store);
    view.resize(1000, 640);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    view.setOwedOnly(false);
    settle();
    auto* show = view.findChild<BCSegmentedControl*>("macFines-show");
    auto* mine = view.findChild<QAbstractButton*>("macFines-mine");
    ASSERT_TRUE(show && mine);
    QAbstractButton* open = show->segment(0);
    QAbstractButton* all = show->segment(1);
    ASSERT_EQ(open->text(), "Open");
    ASSERT_EQ(all->text(), "All");
    ASSERT_TRUE(all->isChecked());
    // The keyboard was on All and went on to Only mine.
    all->setFocus(Qt::TabFocusReason);
    mine->setFocus(Qt::TabFocusReason);
    // Qt takes Tab with Shift as a step back, the same as its Backtab key.
    QTest::keyClick(mine, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), all) << "Shift+Tab comes back to the one shown";
    QTest::keyClick(all, Qt::Key_Tab, Qt::ShiftModifier);
    // Says only where the focus is not; what comes before the pair in the view is left open.
    EXPECT_NE(QApplication::focusWidget(), open) << "the one not shown is no Tab stop";
    // The step back may have left the pair, so the arrows start from All again.
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), open);
    // The arrows do not wrap: Left on the first segment must not go round to All.
    QTest::keyClick(open, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), open) << "the first keeps the keyboard";
    QTest::keyClick(open, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), all);
    // After the walk by arrows, one Tab from All has to leave the pair.
    QTest::keyClick(all, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), mine);
}

} // namespace fines_row_menu_test
