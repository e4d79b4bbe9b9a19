// The kit's tables by keys: Home and End go to the first and last row, Page Up and Page Down a
// page of rows; a row's menu opens by the Menu key and Shift+F10 for the row shown as chosen,
// placed at that row; Return runs the row's main action.
#include "design/BCDesktopTable.h"
#include "design/BCRowMenuBinder.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace row_keys_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;
using testsupport::ui::waitFor;

class RowKeys : public ViewTest {
protected:
    QTableWidget table{40, 3};
    void SetUp() override {
        ViewTest::SetUp();
        for (int row = 0; row < table.rowCount(); ++row)
            for (int column = 0; column < table.columnCount(); ++column)
                table.setItem(row, column, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
        table.setSelectionMode(QAbstractItemView::SingleSelection);
        BCDesktopTable::install(&table);
        table.resize(400, 300);
        table.show();
        table.setFocus();
        ASSERT_TRUE(waitFor([&] { return table.hasFocus(); }));
        table.setCurrentCell(5, 1);
    }
    // The Menu key reaches the focused widget as a keyboard context menu event.
    void pressMenuKey() {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(table.width() / 2, table.height() / 2),
                                table.mapToGlobal(QPoint(table.width() / 2, table.height() / 2)));
        QApplication::sendEvent(&table, &event);
    }
    QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    void closeMenu() {
        if (QMenu* menu = openMenu())
            menu->close();
        settle();
    }
};

TEST_F(RowKeys, HomeEndAndThePageKeysGoByRowsInTheColumn) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int row; // -1: further down than it was, by less than the table
    };
    for (const Case& c : {Case{Qt::Key_Home, Qt::NoModifier, 5, 0}, Case{Qt::Key_End, Qt::NoModifier, 5, 39},
                          Case{Qt::Key_Home, Qt::ControlModifier, 30, 0}, Case{Qt::Key_End, Qt::ControlModifier, 5, 39},
                          Case{Qt::Key_PageDown, Qt::NoModifier, 5, -1}, Case{Qt::Key_PageUp, Qt::NoModifier, 3, 0}}) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        table.setCurrentCell(c.from, 1);
        QTest::keyClick(&table, c.key, c.modifiers);
        const QModelIndex now = table.currentIndex();
        EXPECT_EQ(now.column(), 1);
        if (c.row >= 0) {
            EXPECT_EQ(now.row(), c.row);
        } else {
            EXPECT_GT(now.row(), c.from + 1);
            EXPECT_LT(now.row(), c.from + 40);
        }
        EXPECT_TRUE(table.selectionModel()->isRowSelected(now.row(), {}));
        EXPECT_TRUE(table.viewport()->rect().intersects(table.visualRect(now)));
    }
}

TEST_F(RowKeys, TheMenuKeyAndShiftF10OpenTheChosenRowsMenuAtItsRowAndReturnRunsTheMainAction) {
    QStringList asked;
    QStringList ran;
    BCRowMenuBinder::install(
        &table,
        [&](const QModelIndex& index, QWidget* parent) {
            auto* menu = new QMenu(parent);
            const QString row = table.item(index.row(), 0)->text();
            asked << row;
            QObject::connect(menu->addAction(QStringLiteral("Edit\u2026")), &QAction::triggered, [&ran, row] { ran << row; });
            menu->addAction(QStringLiteral("Delete\u2026"));
            return menu;
        },
        QStringLiteral("Edit\u2026"));
    // The pointer rests far from the row.
    QCursor::setPos(table.mapToGlobal(QPoint(table.width() - 4, table.height() - 4)));
    for (const bool shiftF10 : {false, true}) {
        SCOPED_TRACE(shiftF10 ? "Shift+F10" : "Menu key");
        asked.clear();
        if (shiftF10)
            QTest::keyClick(&table, Qt::Key_F10, Qt::ShiftModifier);
        else
            pressMenuKey();
        ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
        EXPECT_EQ(asked, QStringList{"r5c0"});
        ASSERT_EQ(openMenu()->actions().size(), 2);
        EXPECT_EQ(openMenu()->actions().first()->text(), "Edit\u2026");
        const QRect row = QRect(table.viewport()->mapToGlobal(table.visualRect(table.currentIndex()).topLeft()),
                                table.visualRect(table.currentIndex()).size());
        EXPECT_LE(std::abs(openMenu()->geometry().top() - row.bottom()), 2) << openMenu()->geometry().top() << " " << row.bottom();
        closeMenu();
    }
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(ran, QStringList{"r5c0"});
    // The selection moved on without the current row (a reload chose it again): the menu is the
    // chosen row's.
    table.selectionModel()->select(table.model()->index(8, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    asked.clear();
    pressMenuKey();
    ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
    EXPECT_EQ(asked, QStringList{"r8c0"});
    EXPECT_EQ(table.currentIndex().row(), 8);
    closeMenu();
}

// Return runs the main item for the row shown as chosen; a main item that is a submenu opens
// below the row, and its items act; a disabled one does nothing.
TEST_F(RowKeys, ReturnRunsTheMainItemOrOpensItsSubmenuAtTheChosenRow) {
    struct Case {
        const char* mainItem;
        int selected; // -1: the current row stays the chosen one
        QStringList ran; // after Return, and after the first item of an opened submenu
        QStringList submenu; // the items of the submenu that opens, none: none opens
    };
    const QStringList coaches{"Ann", "Bo"};
    for (const Case& c : {Case{"Edit\u2026", -1, {"edit r5c0"}, {}}, Case{"Edit\u2026", 8, {"edit r8c0"}, {}},
                          Case{"Add coach", -1, {"Ann r5c0"}, coaches}, Case{"Add coach", 8, {"Ann r8c0"}, coaches},
                          Case{"Move to", -1, {}, {}}}) {
        SCOPED_TRACE(std::string(c.mainItem) + " selected " + std::to_string(c.selected));
        QStringList ran;
        BCRowMenuBinder* binder = BCRowMenuBinder::install(
            &table,
            [&](const QModelIndex& index, QWidget* parent) {
                auto* menu = new QMenu(parent);
                const QString row = table.item(index.row(), 0)->text();
                QObject::connect(menu->addAction(QStringLiteral("Edit\u2026")), &QAction::triggered,
                                 [&ran, row] { ran << "edit " + row; });
                QMenu* add = menu->addMenu(QStringLiteral("Add coach"));
                for (const QString& coach : coaches)
                    QObject::connect(add->addAction(coach), &QAction::triggered, [&ran, row, coach] { ran << coach + ' ' + row; });
                menu->addMenu(QStringLiteral("Move to"))->setEnabled(false);
                return menu;
            },
            QString::fromUtf8(c.mainItem));
        table.setCurrentCell(5, 1);
        if (c.selected >= 0)
            table.selectionModel()->select(table.model()->index(c.selected, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(&table, Qt::Key_Return);
        settle();
        if (c.submenu.isEmpty()) {
            EXPECT_EQ(openMenu(), nullptr);
        } else {
            ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
            QStringList items;
            for (const QAction* action : openMenu()->actions())
                items << action->text();
            EXPECT_EQ(items, c.submenu);
            const QRect row = table.visualRect(table.currentIndex());
            EXPECT_LE(std::abs(openMenu()->geometry().top() - table.viewport()->mapToGlobal(row.bottomLeft()).y()), 2);
            EXPECT_TRUE(ran.isEmpty());
            QMenu* shown = openMenu();
            shown->actions().first()->trigger();
            shown->close();
            settle();
        }
        EXPECT_EQ(ran, c.ran);
        closeMenu();
        delete binder;
    }
}

TEST_F(RowKeys, AnEmptyMenuOpensNothingAndTheViewKeepsReturnWithoutAMainAction) {
    BCRowMenuBinder::install(&table, [](const QModelIndex&, QWidget* parent) { return new QMenu(parent); });
    int activated = 0;
    QObject::connect(&table, &QTableWidget::activated, [&] { ++activated; });
    pressMenuKey();
    QTest::keyClick(&table, Qt::Key_F10, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(openMenu(), nullptr);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(activated, 1);
}

} // namespace row_keys_test
