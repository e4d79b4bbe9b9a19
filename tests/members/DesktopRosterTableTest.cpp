// The roster's painted table against the roster's item-view table: the same header, rows and
// places from the same model, in every look the roster takes, and the same answers to the
// keys, the pointer and assistive technologies.
#include "RosterItemTable.h"

#include "design/BCEnvironment.h"
#include "design/BCKeptColumn.h"
#include "design/BCPaint.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterView.h"
#include "support/ui/LifetimeChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

using testsupport::ui::settle;

namespace {

// A roster of `count` members: numbers, positions, coaches, guests and unclaimed places, a
// long name that the name column cuts, and figures for some.
QList<desktoproster::Row> rosterRows(int count, const QList<desktoproster::SortComparator>& order = {{}}) {
    const QStringList positions{QStringLiteral("SETTER"), QStringLiteral("LIBERO"), QStringLiteral("MIDDLE_BLOCKER"),
                                QStringLiteral("OUTSIDE_HITTER"), QString()};
    QList<TeamMember> members;
    Leaderboard board;
    for (int i = 0; i < count; ++i) {
        TeamMember m;
        m.id = QStringLiteral("m%1").arg(i);
        m.userId = QStringLiteral("u%1").arg(i);
        m.role = i % 7 == 3 ? QStringLiteral("COACH") : QStringLiteral("PLAYER");
        m.status = QStringLiteral("ACTIVE");
        m.user.id = m.userId;
        m.user.name = i == 2 ? QStringLiteral("Alexandra Konstantinopoulou-Wetherby of the Northern Shore")
                             : QStringLiteral("Player %1 %2").arg(QChar(u'A' + i % 26)).arg(i);
        m.user.isGuest = i % 5 == 4;
        m.user.isUnclaimed = i % 3 == 1;
        if (i % 4 != 0)
            m.jerseyNumber = i + 1;
        if (!positions.at(i % 5).isEmpty())
            m.position = positions.at(i % 5);
        if (i % 3 == 0)
            m.secondaryPositions = QList<QString>{QStringLiteral("OPP"), QStringLiteral("OH")};
        members.append(m);
        if (i % 2 == 0) {
            Leaderboard::Entry entry;
            entry.id = m.userId;
            entry.totalPoints = 10 * i;
            entry.monthlyAttendance = i;
            board.leaderboard.append(entry);
        }
    }
    return desktoproster::rows(members, board, QString(), order);
}

class DesktopRosterTableTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> host;
    DesktopRosterModel* model = nullptr;
    DesktopRosterTable* surface = nullptr;
    QTableView* table = nullptr;

    void TearDown() override {
        host.reset();
        auto& environment = BCEnvironment::instance();
        environment.setPreferredAppearance(QStringLiteral("light"));
        environment.setTypeSize(BC::DynamicTypeSize::large);
        qApp->setLayoutDirection(Qt::LeftToRight);
    }

    // The surface at `size` over a coach's (or a teammate's) roster, and the item table under it.
    void show(QSize size, int rows = 12, bool coach = true, int sortColumn = 1, Qt::SortOrder order = Qt::AscendingOrder) {
        table = nullptr;
        host = std::make_unique<QWidget>();
        host->resize(size);
        model = new DesktopRosterModel(host.get());
        model->setRows(rosterRows(rows), coach, QStringLiteral("u5"));
        surface = new DesktopRosterTable(host.get());
        surface->setModel(model);
        surface->setSortIndicator(sortColumn, order);
        surface->setGeometry(QRect(QPoint(), size));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        settle();
        itemTable();
    }

    // A new item table under the surface, as the roster made it when it opened in this look.
    void itemTable() {
        delete table;
        table = rostertest::rosterItemTableBeside(surface);
        table->stackUnder(surface);
        settle();
        // Where the others leave it no room, the item table's last column keeps the width it had
        // last (at first the header's default): held at its least, which the surface gives it
        // whatever widths the view had before.
        table->horizontalHeader()->resizeSection(model->columnCount() - 1, 0);
        BCDesktopTable::of(table)->fitRows();
        settle();
    }
};

QImage shown(QWidget* area, const QRect& part, qreal ratio) {
    QImage image(part.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    area->render(&painter, QPoint(), QRegion(part));
    painter.end();
    return image;
}
QImage headerOf(QTableView* table, qreal ratio) {
    return shown(table, table->horizontalHeader()->geometry(), ratio);
}
QImage headerOf(DesktopRosterTable* surface, qreal ratio) {
    return shown(surface, surface->header()->geometry(), ratio);
}
QImage rowsOf(QAbstractScrollArea* area, qreal ratio) {
    return shown(area, area->viewport()->geometry(), ratio);
}

TEST_F(DesktopRosterTableTest, DrawsTheItemTablesHeaderAndRowsPixelForPixelAtItsPlaces) {
    auto& environment = BCEnvironment::instance();
    enum class Scroll { none, rows, sideways, both };
    struct Case {
        const char* name;
        int width;
        const char* appearance;
        Qt::LayoutDirection direction;
        BC::DynamicTypeSize size;
        int selected = -1;
        Scroll scroll = Scroll::none;
        int hovered = -1; // a row the pointer rests on, at its positions
        bool focused = false; // the keyboard on it: the ring and the current cell's mark
        int sortColumn = 1;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool coach = true;
        qreal ratio = 1;
    };
    const Case cases[] = {
        {"wide", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large},
        {"selected", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, 3},
        {"dark, selected", 1100, "dark", Qt::LeftToRight, BC::DynamicTypeSize::large, 2},
        {"hovered", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, -1, Scroll::none, 4},
        {"current under the keyboard", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, 1, Scroll::none, -1,
         true},
        {"sorted by positions, descending", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, -1, Scroll::none,
         -1, false, 2, Qt::DescendingOrder},
        {"a teammate's", 1100, "dark", Qt::LeftToRight, BC::DynamicTypeSize::large, 0, Scroll::none, -1, false, 0,
         Qt::AscendingOrder, false},
        {"scrolled by rows", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, 9, Scroll::rows},
        {"narrow, scrolled sideways", 700, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, 2, Scroll::sideways},
        {"narrower, the name narrowed", 520, "dark", Qt::LeftToRight, BC::DynamicTypeSize::large, 4, Scroll::both},
        {"right to left", 1100, "light", Qt::RightToLeft, BC::DynamicTypeSize::large, 1},
        {"right to left, scrolled sideways", 700, "dark", Qt::RightToLeft, BC::DynamicTypeSize::large, 1,
         Scroll::sideways},
        {"small text", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::xSmall},
        {"larger text", 1400, "dark", Qt::LeftToRight, BC::DynamicTypeSize::xxxLarge, 2},
        {"largest text, scrolled sideways", 900, "light", Qt::LeftToRight, BC::DynamicTypeSize::accessibility5, 1,
         Scroll::both},
        {"twice the pixels", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, 3, Scroll::none, 5, false, 1,
         Qt::AscendingOrder, true, 2},
        {"twice the pixels, scrolled sideways", 700, "dark", Qt::LeftToRight, BC::DynamicTypeSize::xxLarge, 2,
         Scroll::both, -1, false, 1, Qt::AscendingOrder, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.setPreferredAppearance(QString::fromLatin1(c.appearance));
        environment.setTypeSize(c.size);
        qApp->setLayoutDirection(c.direction);
        show({c.width, 420}, 40, c.coach, c.sortColumn, c.order);
        surface->setSelectedRow(c.selected);
        if (c.selected >= 0)
            table->selectionModel()->setCurrentIndex(model->index(c.selected, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        settle();
        ASSERT_EQ(surface->viewport()->size(), table->viewport()->size());
        if (c.scroll == Scroll::rows || c.scroll == Scroll::both) {
            ASSERT_EQ(surface->verticalScrollBar()->maximum(), table->verticalScrollBar()->maximum());
            table->verticalScrollBar()->setValue(7);
            surface->verticalScrollBar()->setValue(7);
        }
        if (c.scroll == Scroll::sideways || c.scroll == Scroll::both) {
            ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
            ASSERT_EQ(surface->horizontalScrollBar()->maximum(), table->horizontalScrollBar()->maximum());
            table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
            surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->maximum());
            settle();
            EXPECT_GT(surface->keptWidth(), 0);
            EXPECT_EQ(surface->keptWidth(), BCKeptColumn::of(table)->keptWidth());
        }
        if (c.hovered >= 0) {
            const QPoint at = surface->cellRect(c.hovered, 2).center();
            QHoverEvent hover(QEvent::HoverMove, at, table->viewport()->mapToGlobal(at), QPoint(-1, -1));
            QApplication::sendEvent(table->viewport(), &hover);
            QTest::mouseMove(surface->viewport(), at);
            EXPECT_EQ(surface->hoveredRow(), c.hovered);
        }
        // The ring and the current cell's mark are the keyboard's: drawn only in its own case.
        surface->clearFocus();
        table->clearFocus();
        settle();
        EXPECT_EQ(surface->rowHeight(), table->rowHeight(0));
        EXPECT_EQ(surface->headerHeight(), table->horizontalHeader()->height());
        for (int column = 0; column < model->columnCount(); ++column) {
            SCOPED_TRACE("column " + std::to_string(column));
            EXPECT_EQ(surface->columnWidth(column), table->columnWidth(column));
            for (int row = 0; row < model->rowCount(); row += 7)
                EXPECT_EQ(surface->cellRect(row, column), table->visualRect(model->index(row, column)));
        }
        if (c.focused) {
            host->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
            table->setFocus(Qt::OtherFocusReason);
            settle();
            const QImage header = headerOf(table, c.ratio), rows = rowsOf(table, c.ratio);
            // The whole table with its frame and ring, up to its scroll bar: the item table's
            // scroll bar covers the ring's trailing edge, which the surface keeps over its own.
            const QRect beforeBar(0, 0, table->verticalScrollBar()->parentWidget()->x(), table->height());
            const QImage whole = shown(table, beforeBar, c.ratio);
            surface->setFocus(Qt::OtherFocusReason);
            settle();
            EXPECT_EQ(headerOf(surface, c.ratio), header);
            EXPECT_EQ(rowsOf(surface, c.ratio), rows);
            EXPECT_EQ(shown(surface, beforeBar, c.ratio), whole);
            const QImage ringed = shown(surface, surface->rect(), 1);
            EXPECT_EQ(ringed.pixelColor(surface->width() - 2, surface->height() / 2),
                      BC::focusRingColor(BCEnvironment::instance().colorScheme(surface)));
        } else {
            EXPECT_EQ(headerOf(surface, c.ratio), headerOf(table, c.ratio));
            EXPECT_EQ(rowsOf(surface, c.ratio), rowsOf(table, c.ratio));
        }
        host.reset();
    }
}

// A change of text size or appearance while the surface is shown: it takes the widths,
// heights and pixels of an item table opened in that look (the item table itself kept the name
// and positions widths of the largest text it had shown).
TEST_F(DesktopRosterTableTest, AChangeOfTextSizeOrAppearanceWhileShownDrawsWhatTheItemTableDrawsInThatLook) {
    show({1400, 420}, 40);
    surface->setSelectedRow(2);
    surface->clearFocus();
    struct Change {
        const char* appearance;
        BC::DynamicTypeSize size;
    };
    for (const Change& change : {Change{"dark", BC::DynamicTypeSize::large}, Change{"dark", BC::DynamicTypeSize::xxxLarge},
                                 Change{"light", BC::DynamicTypeSize::xSmall}, Change{"light", BC::DynamicTypeSize::large}}) {
        SCOPED_TRACE(std::string(change.appearance) + " size " + std::to_string(int(change.size)));
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(change.appearance));
        BCEnvironment::instance().setTypeSize(change.size);
        settle();
        itemTable();
        table->clearFocus();
        EXPECT_EQ(surface->rowHeight(), table->rowHeight(0));
        EXPECT_EQ(surface->headerHeight(), table->horizontalHeader()->height());
        for (int column = 0; column < model->columnCount(); ++column)
            EXPECT_EQ(surface->columnWidth(column), table->columnWidth(column)) << "column " << column;
        EXPECT_EQ(headerOf(surface, 1), headerOf(table, 1));
        EXPECT_EQ(rowsOf(surface, 1), rowsOf(table, 1));
    }
}

// The keys move the selection and the current cell as the item table moves its current row and
// cell, bringing the row into view; Return opens the row.
TEST_F(DesktopRosterTableTest, TheKeysMoveTheSelectionAsTheItemTableDoesAndReturnOpens) {
    show({1000, 420}, 40);
    ASSERT_LT(table->viewport()->height(), 40 * table->rowHeight(0)); // pages are fewer rows than the list
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = {};
    };
    const Case cases[] = {{3, Qt::Key_Down},      {3, Qt::Key_Up},       {0, Qt::Key_Up},       {39, Qt::Key_Down},
                          {12, Qt::Key_Home},     {12, Qt::Key_End},     {5, Qt::Key_End, Qt::ControlModifier},
                          {0, Qt::Key_PageDown},  {30, Qt::Key_PageDown}, {38, Qt::Key_PageDown},
                          {20, Qt::Key_PageUp},   {2, Qt::Key_PageUp},   {-1, Qt::Key_PageDown}, {-1, Qt::Key_Down},
                          {-1, Qt::Key_Right},    {-1, Qt::Key_Left}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " key " + std::to_string(c.key));
        if (c.from >= 0)
            table->setCurrentIndex(model->index(c.from, 0));
        else
            table->selectionModel()->clear(), table->setCurrentIndex({});
        QTest::keyClick(table, c.key, c.modifiers);
        const int expected = table->currentIndex().row();
        surface->setSelectedRow(c.from);
        QSignalSpy chosen(surface, &DesktopRosterTable::rowChosen);
        QTest::keyClick(surface, c.key, c.modifiers);
        EXPECT_EQ(surface->selectedRow(), expected);
        EXPECT_EQ(chosen.size(), expected != c.from ? 1 : 0);
        EXPECT_TRUE(surface->viewport()->rect().contains(surface->cellRect(expected, 0)));
    }
    // Left and Right move the current cell along the row, in the direction shown.
    surface->setSelectedRow(4);
    QTest::keyClick(surface, Qt::Key_Right);
    QTest::keyClick(surface, Qt::Key_Right);
    EXPECT_EQ(surface->currentColumn(), 2);
    QTest::keyClick(surface, Qt::Key_Left);
    EXPECT_EQ(surface->currentColumn(), 1);
    QSignalSpy activated(surface, &DesktopRosterTable::rowActivated);
    QTest::keyClick(surface, Qt::Key_Return);
    QTest::keyClick(surface, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].toInt(), 4);
}

// Letters typed go to the next member whose cell in the current column starts with them, as
// the item table's search by typing goes.
TEST_F(DesktopRosterTableTest, TypedLettersGoWhereTheItemTablesSearchGoes) {
    struct Case {
        const char* typed;
        int from; // the row chosen first (none: -1)
        int column; // the current cell's column
    };
    const Case cases[] = {{"p", 0, 1},   {"pl", 0, 1},  {"ppp", 3, 1}, {"a", 5, 1},   {"player c", 0, 1},
                          {"z", 4, 1},   {"2", 0, 0},   {"22", 6, 0},  {"cl", 2, 3},  {"u", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " from " + std::to_string(c.from) + " in " + std::to_string(c.column));
        show({1100, 420}, 40); // a table of its own: no letters typed before
        if (c.from >= 0)
            table->setCurrentIndex(model->index(c.from, c.column));
        table->setFocus();
        QTest::keyClicks(table, QString::fromLatin1(c.typed));
        surface->setSelectedRow(c.from);
        surface->setFocus();
        for (int i = 0; i < c.column && c.from >= 0; ++i)
            QTest::keyClick(surface, Qt::Key_Right);
        QTest::keyClicks(surface, QString::fromLatin1(c.typed));
        EXPECT_EQ(surface->selectedRow(), table->currentIndex().row());
        if (c.from >= 0) {
            EXPECT_EQ(surface->currentColumn(), table->currentIndex().column());
        }
    }
}

// The pointer chooses a row, opens it with a double-click and sorts by a title; its right
// click, the Menu key and Shift+F10 ask for the row's menu, the keyboard's at the chosen row.
TEST_F(DesktopRosterTableTest, ThePointerChoosesOpensSortsAndAsksForTheRowMenu) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        qApp->setLayoutDirection(direction);
        show({1100, 420});
        QSignalSpy chosen(surface, &DesktopRosterTable::rowChosen);
        QSignalSpy activated(surface, &DesktopRosterTable::rowActivated);
        QSignalSpy sorted(surface, &DesktopRosterTable::sortRequested);
        QSignalSpy menu(surface, &DesktopRosterTable::rowMenuRequested);
        QTest::mouseClick(surface->viewport(), Qt::LeftButton, {}, surface->cellRect(2, 1).center());
        EXPECT_EQ(surface->selectedRow(), 2);
        ASSERT_EQ(chosen.size(), 1);
        QTest::mouseDClick(surface->viewport(), Qt::LeftButton, {}, surface->cellRect(1, 4).center());
        ASSERT_EQ(activated.size(), 1);
        EXPECT_EQ(activated[0][0].toInt(), 1);
        for (const int column : {0, 2, 5})
            QTest::mouseClick(surface->header(), Qt::LeftButton, {},
                              QPoint(surface->cellRect(0, column).center().x(), surface->headerHeight() / 2));
        ASSERT_EQ(sorted.size(), 3);
        EXPECT_EQ(sorted[0][0].toInt(), 0);
        EXPECT_EQ(sorted[1][0].toInt(), 2);
        EXPECT_EQ(sorted[2][0].toInt(), 5);
        // The kit's sort key asks for the current column's sort, as a click on its title does.
        surface->setFocus();
        surface->setSelectedRow(2);
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(surface, direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right);
        QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(sorted.size(), 4);
        EXPECT_EQ(sorted[3][0].toInt(), 2);

        const QPoint at = surface->cellRect(0, 2).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, surface->viewport()->mapToGlobal(at));
        QApplication::sendEvent(surface->viewport(), &click);
        surface->setSelectedRow(3);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(surface, &key);
        surface->setFocus();
        QTest::keyClick(surface, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_EQ(menu.size(), 3);
        EXPECT_EQ(menu[0][0].toInt(), 0);
        EXPECT_EQ(menu[0][1].toPoint(), surface->viewport()->mapToGlobal(at));
        EXPECT_EQ(menu[1][0].toInt(), 3);
        EXPECT_EQ(menu[2], menu[1]);
        EXPECT_TRUE(surface->cellRect(3, 0).contains(surface->viewport()->mapFromGlobal(menu[1][1].toPoint())));
    }
}

// A window closed and deleted reaches the parts of its roster after the table's own destructor
// has run (QWidget deletes them later): its deactivation, a late click on a title, the pointer on
// a title's edge, a paint. The header then draws and answers nothing of the table's. A table that
// is a window of its own is closed by QWidget's destructor, and its deactivation comes then.
TEST_F(DesktopRosterTableTest, ItsPartsCallNothingOfTheTableOnceItGoes) {
    for (const bool ownWindow : {false, true})
        for (const auto& [reach, what] : testsupport::ui::headerReaches) {
            SCOPED_TRACE(std::string(what) + (ownWindow ? ", a window of its own" : ", in its window"));
            show({1100, 420});
            std::unique_ptr<DesktopRosterTable> alone;
            QWidget* window = host.get();
            if (ownWindow) {
                alone = std::make_unique<DesktopRosterTable>();
                alone->setModel(model);
                alone->setSortIndicator(1, Qt::AscendingOrder);
                alone->resize(1100, 420);
                alone->show();
                surface = alone.get();
                window = surface;
            }
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            surface->setFocus();
            settle();
            const int y = surface->headerHeight() / 2;
            const QPoint title(surface->cellRect(0, 2).center().x(), y);
            const QPoint edge(surface->cellRect(0, 1).right(), y);
            EXPECT_TRUE(testsupport::ui::headerAnswersNothingWhileGoing(surface, surface->header(), title, edge, reach, [&] {
                if (alone) {
                    alone.reset();
                } else {
                    table = nullptr;
                    host.reset();
                }
            }));
        }
}

// A title's edge dragged widens the name, positions or account as the item table's header does
// (the number and the figures keep theirs), and the width stays through a change of the rows;
// a double-click on it fits the column to its cells. The last column takes what the others
// leave, its width the same whatever widths the view had before.
TEST_F(DesktopRosterTableTest, DraggedWidthsStayAndTheLastColumnFollowsTheWidthAlone) {
    show({1100, 420});
    const int name = model->sectionOf(DesktopRosterModel::name);
    const int normal = surface->columnWidth(name);
    const auto edge = [&](int column) {
        const QRect cell = surface->cellRect(0, column);
        return QPoint(cell.right() - 1, surface->headerHeight() / 2);
    };
    QTest::mousePress(surface->header(), Qt::LeftButton, {}, edge(name));
    QTest::mouseMove(surface->header(), edge(name) + QPoint(40, 0));
    QTest::mouseRelease(surface->header(), Qt::LeftButton, {}, edge(name) + QPoint(40, 0));
    EXPECT_EQ(surface->columnWidth(name), normal + 40);
    model->setRows(rosterRows(12), true, QStringLiteral("u5"));
    EXPECT_EQ(surface->columnWidth(name), normal + 40);
    QTest::mouseDClick(surface->header(), Qt::LeftButton, {}, edge(name));
    EXPECT_EQ(surface->columnWidth(name), surface->sizeHintForColumn(name));
    const int jersey = model->sectionOf(DesktopRosterModel::jersey);
    QTest::mousePress(surface->header(), Qt::LeftButton, {}, edge(jersey));
    QTest::mouseMove(surface->header(), edge(jersey) + QPoint(40, 0));
    QTest::mouseRelease(surface->header(), Qt::LeftButton, {}, edge(jersey) + QPoint(40, 0));
    EXPECT_EQ(surface->columnWidth(jersey), table->columnWidth(jersey));

    const int last = model->columnCount() - 1;
    const auto lastAt = [&](int width) {
        surface->resize(width, 420);
        settle();
        return surface->columnWidth(last);
    };
    const int wide = lastAt(1100), narrow = lastAt(500);
    EXPECT_EQ(lastAt(900), lastAt(900));
    lastAt(500);
    EXPECT_EQ(lastAt(1100), wide);
    EXPECT_EQ(lastAt(500), narrow);
    EXPECT_EQ(narrow, 70);
}

// Assistive technologies read the table as the item view gives it: the titles, and each row
// with its cells named as the view names them; choosing a row there selects it.
TEST_F(DesktopRosterTableTest, AssistiveTechnologiesReadTheTableAsTheItemViewGivesIt) {
    show({1100, 420});
    QAccessibleInterface* drawn = QAccessible::queryAccessibleInterface(surface);
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(drawn && items);
    EXPECT_EQ(drawn->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = drawn->tableInterface();
    QAccessibleTableInterface* itemCells = items->tableInterface();
    ASSERT_TRUE(cells && itemCells);
    ASSERT_EQ(cells->rowCount(), itemCells->rowCount());
    ASSERT_EQ(cells->columnCount(), itemCells->columnCount());
    for (int column = 0; column < cells->columnCount(); ++column) {
        EXPECT_EQ(cells->columnDescription(column), itemCells->columnDescription(column));
        for (int row = 0; row < cells->rowCount(); row += 5)
            EXPECT_EQ(cells->cellAt(row, column)->text(QAccessible::Name),
                      itemCells->cellAt(row, column)->text(QAccessible::Name))
                << row << "," << column;
    }
    EXPECT_EQ(drawn->child(cells->columnCount() + 2)->role(), QAccessible::Row);
    QSignalSpy chosen(surface, &DesktopRosterTable::rowChosen);
    EXPECT_TRUE(cells->selectRow(4));
    EXPECT_EQ(surface->selectedRow(), 4);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_TRUE(cells->isRowSelected(4));
}

// A text the table cuts shows whole in a tip (the name always, the model's own tip), and so
// does a title its section cuts.
// Scrolled sideways, the kept number and name stand at the start edge (the right, right to
// left): a click there chooses them, and the cells read as drawn are there, none under them.
TEST_F(DesktopRosterTableTest, TheKeptColumnsAreHitAndReadAtTheStartEdgeWhereTheyAreDrawn) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rightToLeft = direction == Qt::RightToLeft;
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        qApp->setLayoutDirection(direction);
        show({700, 420});
        surface->horizontalScrollBar()->setValue(surface->horizontalScrollBar()->maximum());
        settle();
        const int name = model->sectionOf(DesktopRosterModel::name);
        const int kept = surface->keptWidth();
        ASSERT_GT(kept, surface->columnLeft(name));
        const QRect band = surface->keptBand();
        const int port = surface->viewport()->width();
        EXPECT_EQ(band, QRect(rightToLeft ? port - kept - 1 : 0, 0, kept + 1, surface->viewport()->height()));
        // The name's middle in the band, and a point just past the band's end.
        const int inName = (surface->columnLeft(name) + kept) / 2;
        const auto at = [&](int fromStart) { return rightToLeft ? port - 1 - fromStart : fromStart; };
        const int y = surface->cellRect(2, 0).center().y();
        QTest::mouseClick(surface->viewport(), Qt::LeftButton, {}, QPoint(at(inName), y));
        EXPECT_EQ(surface->selectedRow(), 2);
        EXPECT_EQ(surface->currentColumn(), name);
        EXPECT_EQ(surface->columnAt(at(0)), 0);
        EXPECT_GT(surface->columnAt(at(kept + 2)), name);
        const QRect shownBand = band.translated(surface->viewport()->pos());
        bool nameRead = false;
        for (const QVariant& cell : surface->drawnTextCells()) {
            const QVariantMap drawn = cell.toMap();
            const QRect rect = drawn.value(QStringLiteral("rect")).toRect();
            if (drawn.value(QStringLiteral("text")).toString() == model->index(2, name).data().toString()) {
                nameRead = true;
                EXPECT_TRUE(shownBand.contains(rect)) << rect.x() << " of a band at " << shownBand.x();
            } else if (!shownBand.contains(rect)) {
                EXPECT_FALSE(shownBand.intersects(rect)) << drawn.value(QStringLiteral("text")).toString().toStdString();
            }
        }
        EXPECT_TRUE(nameRead);
    }
}

TEST_F(DesktopRosterTableTest, ACutTextShowsWholeInATip) {
    show({1100, 420});
    const int positions = model->sectionOf(DesktopRosterModel::positions);
    const auto tipAt = [&](int row, int column) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint over = surface->cellRect(row, column).center();
        QHelpEvent help(QEvent::ToolTip, over, surface->viewport()->mapToGlobal(over));
        QApplication::sendEvent(surface->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1, model->sectionOf(DesktopRosterModel::name)), model->index(1, 1).data().toString());
    EXPECT_EQ(tipAt(1, positions), QString());
    surface->setColumnWidth(positions, 40);
    int cut = -1;
    for (int row = 0; row < model->rowCount() && cut < 0; ++row)
        if (surface->cellSizeHint(row, positions).width() > 40)
            cut = row;
    ASSERT_GE(cut, 0);
    EXPECT_EQ(tipAt(cut, positions), model->index(cut, positions).data().toString());
    // A title its section cuts, the same way.
    const auto titleTipAt = [&](int column) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint over(surface->cellRect(0, column).center().x(), surface->headerHeight() / 2);
        QHelpEvent help(QEvent::ToolTip, over, surface->header()->mapToGlobal(over));
        QApplication::sendEvent(surface->header(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(titleTipAt(positions), QStringLiteral("Positions"));
    EXPECT_EQ(titleTipAt(model->sectionOf(DesktopRosterModel::account)), QString());
    QToolTip::hideText();
}

} // namespace
