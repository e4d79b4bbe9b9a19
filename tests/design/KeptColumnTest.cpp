// The kept first column: a table (or a band of drawn content) wider than its room scrolls
// sideways with its first columns in place, drawn as they lie unscrolled, and what a person does
// on them (a click, a double-click) reaches those columns, not what scrolled under them.
#include "design/BCDesktopTable.h"
#include "design/BCKeptColumn.h"
#include "support/ui/ViewFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kept_column_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;
using testsupport::ui::waitFor;

// A table of 12 rows: a name (a widget in a cell in every third row) and six wide figures,
// in a window narrower than its columns.
struct WideTable {
    explicit WideTable(int kept) {
        table = new QTableWidget(12, 7);
        QStringList titles{QStringLiteral("Name")};
        for (int c = 1; c < 7; ++c)
            titles << QStringLiteral("Figure %1").arg(c);
        table->setHorizontalHeaderLabels(titles);
        for (int r = 0; r < 12; ++r) {
            auto* name = new QTableWidgetItem(r % 3 == 0 ? QString() : QStringLiteral("Player %1").arg(r));
            name->setData(Qt::UserRole, QStringLiteral("p%1").arg(r));
            table->setItem(r, 0, name);
            if (r % 3 == 0) {
                auto* cell = new QLabel(QStringLiteral("Pictured %1").arg(r));
                cell->setStyleSheet(QStringLiteral("background: #2a7; color: white;"));
                table->setCellWidget(r, 0, cell);
            }
            for (int c = 1; c < 7; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
        }
        BCDesktopTable::install(table, {.columnWidths = {{0, 150}, {1, 120}, {2, 120}, {3, 120}, {4, 120}, {5, 120}},
                                        .keptColumns = kept});
        table->setParent(&window);
        window.resize(420, 300);
        table->setGeometry(0, 0, 420, 300);
    }
    void show() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    // The first column's cells and header as they show now, in the table's coordinates.
    QImage firstColumn() {
        settle();
        const QHeaderView* header = table->horizontalHeader();
        const QRect kept(table->viewport()->x(), header->y(), header->sectionSize(0) - 1,
                         header->height() + table->viewport()->height());
        return table->grab(kept).toImage();
    }
    QScrollBar* sideways() const { return table->horizontalScrollBar(); }
    QWidget window;
    QTableWidget* table = nullptr;
};

class KeptColumnTest : public ViewTest {};

TEST_F(KeptColumnTest, ATableScrolledSidewaysShowsItsFirstColumnAsUnscrolled) {
    WideTable page(1);
    page.show();
    BCKeptColumn* kept = BCKeptColumn::of(page.table);
    ASSERT_TRUE(kept);
    ASSERT_GT(page.sideways()->maximum(), 0) << "the columns are wider than the table";
    EXPECT_FALSE(kept->isShowing()) << "unscrolled, the table shows its own first column";
    const QImage unscrolled = page.firstColumn();

    for (const int value : {page.sideways()->maximum() / 2, page.sideways()->maximum()}) {
        SCOPED_TRACE(value);
        page.sideways()->setValue(value);
        ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
        EXPECT_EQ(kept->keptWidth(), page.table->horizontalHeader()->sectionSize(0));
        // The names, the pictured cells and the header's title, pixel for pixel where they lay.
        EXPECT_EQ(page.firstColumn(), unscrolled);
    }
    // The rows scrolled down: the kept column follows them.
    page.sideways()->setValue(0);
    page.table->verticalScrollBar()->setValue(page.table->verticalScrollBar()->maximum());
    const QImage down = page.firstColumn();
    EXPECT_NE(down, unscrolled);
    page.sideways()->setValue(page.sideways()->maximum());
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
    EXPECT_EQ(page.firstColumn(), down);
}

TEST_F(KeptColumnTest, ClicksOnTheKeptColumnReachItAndTheKeyboardIsNeverUnderIt) {
    WideTable page(1);
    page.show();
    page.sideways()->setValue(page.sideways()->maximum());
    BCKeptColumn* kept = BCKeptColumn::of(page.table);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
    QSignalSpy doubleClicked(page.table, &QTableWidget::cellDoubleClicked);
    const int row = 4;
    const QPoint onName(20, page.table->rowViewportPosition(row) + page.table->rowHeight(row) / 2 +
                                page.table->horizontalHeader()->height());
    QTest::mouseClick(kept, Qt::LeftButton, {}, onName);
    EXPECT_EQ(page.table->currentRow(), row);
    EXPECT_EQ(page.table->currentColumn(), 0) << "the click reaches the name, not the figure under it";
    QTest::mouseDClick(kept, Qt::LeftButton, {}, onName);
    ASSERT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(doubleClicked.first().at(1).toInt(), 0);

    // Left arrows to the first figure, which the band would cover: the table scrolls it out.
    page.table->setFocus();
    page.table->setCurrentCell(row, 3);
    settle();
    QTest::keyClick(page.table, Qt::Key_Left);
    QTest::keyClick(page.table, Qt::Key_Left);
    ASSERT_EQ(page.table->currentColumn(), 1);
    EXPECT_TRUE(waitFor([&] {
        return page.table->columnViewportPosition(1) >= kept->keptWidth() || !kept->isShowing();
    })) << "the current figure lies at " << page.table->columnViewportPosition(1) << " under the band";
}

// A band of drawn content: names in the first 100 pixels, then wide numbers.
class DrawnNames : public QWidget {
public:
    DrawnNames() { setFixedSize(900, 120); }
    QPoint lastClick{-1, -1};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 0, 100, height()), QColor(0x33, 0x66, 0xcc));
        for (int x = 100; x < width(); x += 50)
            painter.fillRect(QRect(x, 0, 25, height()), QColor(0xcc, 0x33, 0x33));
    }
    void mouseReleaseEvent(QMouseEvent* event) override { lastClick = event->position().toPoint(); }
};

TEST_F(KeptColumnTest, DrawnContentScrolledSidewaysKeepsItsNamesAndTheirClicks) {
    QWidget window;
    window.resize(400, 160);
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 400, 160);
    auto* content = new DrawnNames;
    area->setWidget(content);
    BCKeptColumn* kept = BCKeptColumn::keep(area, [] { return 100; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    area->horizontalScrollBar()->setValue(130);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
    settle();
    const QImage shown = area->grab(area->viewport()->geometry()).toImage();
    EXPECT_EQ(shown.pixelColor(50, 40), QColor(0x33, 0x66, 0xcc)) << "the names show in place";
    EXPECT_EQ(shown.pixelColor(150, 40), content->grab().toImage().pixelColor(280, 40)) << "the numbers scrolled";
    QTest::mouseClick(kept, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(content->lastClick, QPoint(60, 30)) << "the click lands on the name it shows";
}

} // namespace kept_column_test
