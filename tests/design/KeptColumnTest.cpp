// The kept first column: a table (or a band of drawn content) wider than its room scrolls
// sideways with its first columns in place, drawn as they lie unscrolled, and what a person does
// on them (a click, a double-click) reaches those columns, not what scrolled under them.
#include "design/BCDesktopTable.h"
#include "design/BCKeptColumn.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace kept_column_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;
using testsupport::ui::waitFor;

// A table installed by the kit in a 420 × 300 window of its own, narrower than its columns.
struct TableWindow {
    void place(const BCDesktopTable::Options& options) {
        BCDesktopTable::install(table, options);
        table->setParent(&window);
        window.resize(420, 300);
        table->setGeometry(0, 0, 420, 300);
    }
    void show() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    QWidget window;
    QTableWidget* table = nullptr;
};

// A table of 12 rows: a name (a widget in a cell in every third row) and six wide figures,
// in a window narrower than its columns.
struct WideTable : TableWindow {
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
        place({.columnWidths = {{0, 150}, {1, 120}, {2, 120}, {3, 120}, {4, 120}, {5, 120}}, .keptColumns = kept});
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

// A rank and a name wider than half the view (a large text size, a pane beside the table),
// then four figures: every third name is a widget (a picture and a label), as a leaderboard's.
struct NameTable : TableWindow {
    static QString nameOf(int row) {
        return row == 1 ? QStringLiteral("Al") : QStringLiteral("Konstantina Papadopoulou-Wright %1").arg(row);
    }
    NameTable(int nameWidth, const std::function<QString(const QString&, int)>& labelText = {}) {
        table = new QTableWidget(12, 6);
        table->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Name of the player in full"),
                                          QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                          QStringLiteral("D")});
        for (int r = 0; r < 12; ++r) {
            table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            if (r % 3 == 0) {
                table->setItem(r, 1, new QTableWidgetItem);
                auto* cell = new QWidget;
                auto* line = new QHBoxLayout(cell);
                line->setContentsMargins(6, 0, 0, 0);
                line->setSpacing(8);
                auto* picture = new QLabel;
                picture->setFixedSize(20, 20);
                picture->setStyleSheet(QStringLiteral("background: #2a7;"));
                line->addWidget(picture);
                auto* label = new QLabel(labelText ? labelText(nameOf(r), nameWidth) : nameOf(r));
                label->setObjectName(QStringLiteral("name"));
                line->addWidget(label, 1);
                table->setCellWidget(r, 1, cell);
            } else {
                table->setItem(r, 1, new QTableWidgetItem(nameOf(r)));
            }
            for (int c = 2; c < 6; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
        }
        place({.columnWidths = {{0, 60}, {1, nameWidth}, {2, 120}, {3, 120}, {4, 120}}, .keptColumns = 2});
    }
    // The table's leading `width` pixels, header and rows, as they show now (within the
    // focus ring's room at the table's edges).
    QImage leading(int width) {
        settle();
        const QHeaderView* header = table->horizontalHeader();
        return table->grab(QRect(table->viewport()->x(), header->y(), width, header->height() + table->viewport()->height()))
            .toImage()
            .copy(QRect(3, 3, width - 3, header->height() + table->viewport()->height() - 6));
    }
};

TEST_F(KeptColumnTest, KeptColumnsWiderThanHalfTheViewKeepTheNameNarrowedAndElided) {
    NameTable page(380);
    page.show();
    QScrollBar* sideways = page.table->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    BCKeptColumn* kept = BCKeptColumn::of(page.table);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); })) << "the names scrolled away";
    const int half = page.table->viewport()->width() / 2;
    EXPECT_EQ(kept->wholeWidth(), 60 + 380);
    // The rank whole and the name in the rest of half the view.
    ASSERT_EQ(kept->keptWidth(), half);
    const int narrowed = half - 60;

    // As a table whose name column is that narrow draws it, unscrolled: its texts, the
    // header's title among them, end in "…", and so do the labels of the widgets in it.
    NameTable drawn(narrowed, [](const QString& name, int width) {
        QLabel probe;
        return probe.fontMetrics().elidedText(name, Qt::ElideRight, width - 6 - 20 - 8);
    });
    drawn.show();
    // Neither draws a current cell with the keyboard's focus.
    drawn.table->clearFocus();
    page.table->clearFocus();
    ASSERT_EQ(drawn.table->horizontalHeader()->sectionSize(1), narrowed);
    ASSERT_EQ(drawn.table->horizontalScrollBar()->value(), 0);
    const QImage band = page.leading(half);
    EXPECT_EQ(band, drawn.leading(half));
    // The texts are cut: what the table shows unscrolled differs.
    sideways->setValue(0);
    ASSERT_TRUE(waitFor([&] { return !kept->isShowing(); }));
    EXPECT_NE(page.leading(half), band);
}

TEST_F(KeptColumnTest, ANarrowedNameShowsWholeOnHoverAndTakesItsClicksWhereItIs) {
    NameTable page(380);
    page.show();
    QScrollBar* sideways = page.table->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    BCKeptColumn* kept = BCKeptColumn::of(page.table);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
    const int top = page.table->horizontalHeader()->height();
    const auto onName = [&](int row) {
        return QPoint(60 + 40, top + page.table->rowViewportPosition(row) + page.table->rowHeight(row) / 2);
    };
    const auto hover = [&](const QPoint& at) {
        QToolTip::hideText();
        EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, at, kept->mapToGlobal(at));
        QCoreApplication::sendEvent(kept, &help);
        settle();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A cut name, a cut label in a cell's widget and the cut header title show whole; a name
    // that fits shows no tip of the band's.
    const std::pair<QPoint, QString> cases[] = {
        {onName(4), NameTable::nameOf(4)},
        {onName(3), NameTable::nameOf(3)},
        {QPoint(60 + 40, top / 2), QStringLiteral("Name of the player in full")},
        {onName(1), QString()},
        {QPoint(20, onName(4).y()), QString()},
    };
    for (const auto& [at, whole] : cases) {
        SCOPED_TRACE(whole.toStdString());
        EXPECT_EQ(hover(at), whole);
    }
    QToolTip::hideText();

    // A click on the narrowed name chooses its row and leaves the figures where they are.
    const int scrolled = sideways->value();
    QTest::mouseClick(kept, Qt::LeftButton, {}, onName(7));
    settle();
    EXPECT_EQ(page.table->currentRow(), 7);
    EXPECT_EQ(page.table->currentColumn(), 1);
    EXPECT_EQ(sideways->value(), scrolled);
    EXPECT_TRUE(kept->isShowing());
}

// Two tables side by side in one sideways area, each with its names in its first 100 pixels.
class TwoTables : public QWidget {
public:
    TwoTables() { setFixedSize(1400, 120); }
    static constexpr int second = 700;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 0, 100, height()), QColor(0x33, 0x66, 0xcc));
        painter.fillRect(QRect(second, 0, 100, height()), QColor(0x22, 0x99, 0x44));
        for (int x = 100; x < width(); x += 50)
            if (x < second || x >= second + 100)
                painter.fillRect(QRect(x, 0, 25, height()), QColor(0xcc, 0x33, 0x33));
    }
    void mouseReleaseEvent(QMouseEvent* event) override { lastClick = event->position().toPoint(); }

public:
    QPoint lastClick{-1, -1};
};

TEST_F(KeptColumnTest, TablesSideBySideEachKeepTheirNamesAtTheEdgeTheNextPushingThePreviousOut) {
    QWidget window;
    window.resize(400, 160);
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 400, 160);
    auto* content = new TwoTables;
    area->setWidget(content);
    BCKeptColumn* kept = BCKeptColumn::keepEach(area, [] {
        return QList<BCKeptColumn::Part>{{0, 100}, {TwoTables::second, 100}};
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* sideways = area->horizontalScrollBar();
    const auto shown = [&] {
        settle();
        return area->grab(area->viewport()->geometry()).toImage();
    };
    const QColor first(0x33, 0x66, 0xcc), second(0x22, 0x99, 0x44);
    // In the first table: its names.
    sideways->setValue(300);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
    EXPECT_EQ(shown().pixelColor(50, 40), first);
    // The second table's names arrive 60 pixels from the edge: the first table's last 60
    // pixels of names stand before them.
    sideways->setValue(TwoTables::second - 60);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing() && kept->keptWidth() == 60; }));
    EXPECT_EQ(shown().pixelColor(30, 40), first);
    EXPECT_EQ(shown().pixelColor(80, 40), second) << "the second table's names show where they lie";
    // Into the second table: its names, and a click on them reaches them.
    sideways->setValue(TwoTables::second + 200);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing() && kept->keptWidth() == 100; }));
    EXPECT_EQ(shown().pixelColor(50, 40), second);
    QTest::mouseClick(kept, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(content->lastClick, QPoint(TwoTables::second + 60, 30));
}

// A band of drawn content: names in the first 100 pixels from its start edge, then wide
// numbers (each stripe a shade of its own, so a picture shifted by a stripe differs).
class DrawnNames : public QWidget {
public:
    DrawnNames() { setFixedSize(900, 120); }
    QPoint lastClick{-1, -1};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const auto start = [&](int x, int w) { return QRect(isRightToLeft() ? width() - x - w : x, 0, w, height()); };
        painter.fillRect(start(0, 100), QColor(0x33, 0x66, 0xcc));
        painter.fillRect(start(0, 10), QColor(0x11, 0x22, 0x33));
        for (int x = 100; x < width(); x += 50)
            painter.fillRect(start(x, 25), QColor(0xcc, 0x33, x % 256));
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

// Right to left a table starts at its right edge: scrolled sideways, the band stands there and
// shows what lay there unscrolled, and a click on it reaches what it shows. The kinds the program
// keeps: a table laid out by the kit, one whose header draws itself (the club benchmarks'), and
// a band of drawn content (the report tables').
TEST_F(KeptColumnTest, RightToLeftTheBandStandsAtTheStartEdge) {
    struct Shown {
        QWidget* window;
        QAbstractScrollArea* area;
        // The start of the content's names as they show in the view now (view coordinates).
        QRect names;
        // What a click at `at` in the view reached: true where it reached the names' start.
        std::function<bool()> reachedNames;
    };
    const struct {
        const char* name;
        std::function<Shown(QWidget* window)> make;
    } cases[] = {
        {"a kit table",
         [](QWidget* window) {
             auto* table = new QTableWidget(12, 7, window);
             for (int r = 0; r < 12; ++r)
                 for (int c = 0; c < 7; ++c)
                     table->setItem(r, c, new QTableWidgetItem(c == 0 ? QStringLiteral("Player %1").arg(r) : QString::number(r * 10 + c)));
             table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                               QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")});
             BCDesktopTable::install(table, {.columnWidths = {{0, 150}, {1, 120}, {2, 120}, {3, 120}, {4, 120}, {5, 120}},
                                             .keptColumns = 1});
             table->setGeometry(0, 0, 420, 300);
             return Shown{window, table, {}, [table] { return table->currentColumn() == 0 && table->currentRow() == 4; }};
         }},
        {"a table with a header of its own",
         [](QWidget* window) {
             auto* table = new QTableWidget(12, 7, window);
             for (int r = 0; r < 12; ++r)
                 for (int c = 0; c < 7; ++c)
                     table->setItem(r, c, new QTableWidgetItem(c == 0 ? QStringLiteral("Serve %1").arg(r) : QString::number(r + c)));
             table->verticalHeader()->hide();
             table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
             table->horizontalHeader()->setDefaultSectionSize(130);
             table->setShowGrid(false);
             BCKeptColumn::keep(table, 1);
             table->setGeometry(0, 0, 420, 300);
             return Shown{window, table, {}, [table] { return table->currentColumn() == 0 && table->currentRow() == 4; }};
         }},
        {"drawn content",
         [](QWidget* window) {
             auto* area = new QScrollArea(window);
             area->setGeometry(0, 0, 400, 160);
             auto* content = new DrawnNames;
             area->setWidget(content);
             BCKeptColumn::keep(area, [] { return 100; });
             return Shown{window, area, {}, [content] { return content->lastClick.x() >= content->width() - 100; }};
         }},
    };
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(420, 300);
        Shown shown = c.make(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        QAbstractScrollArea* area = shown.area;
        ASSERT_TRUE(area->isRightToLeft());
        BCKeptColumn* kept = BCKeptColumn::of(area);
        ASSERT_TRUE(kept);
        QScrollBar* sideways = area->horizontalScrollBar();
        ASSERT_GT(sideways->maximum(), 0);
        // The start edge's names as they show unscrolled, at the view's right (the rows: a
        // header's title, drawn by the style, may stand a pixel aside in the band).
        const QWidget* port = area->viewport();
        const int width = kept->wholeWidth();
        auto* table = qobject_cast<QTableView*>(area);
        const int top = table && !table->horizontalHeader()->isHidden() ? table->horizontalHeader()->height() : 0;
        const QRect names(port->geometry().right() + 1 - (width - 1), port->y(), width - 1, port->height());
        const auto picture = [&] {
            area->clearFocus();
            settle();
            return area->grab(names.adjusted(0, 3, 0, -3)).toImage();
        };
        const QImage unscrolled = picture();
        sideways->setValue(sideways->maximum());
        ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
        ASSERT_EQ(kept->keptWidth(), width);
        EXPECT_EQ(kept->geometry().right(), port->geometry().right()) << "the band stands at the left";
        EXPECT_EQ(picture(), unscrolled) << "the band does not show the names where they lay";
        // A click on the band reaches the names it shows, not what scrolled under it.
        const int row = 4;
        const int y = table ? top + table->rowViewportPosition(row) + table->rowHeight(row) / 2 : 30;
        QTest::mouseClick(kept, Qt::LeftButton, {}, QPoint(kept->width() - 20, y));
        EXPECT_TRUE(shown.reachedNames());
    }
}

// Right to left, names wider than half the view keep their start (their right end) in the band,
// narrowed from the left: a cut name shows whole on hover, a name that fits shows no tip of the
// band's, and a click on the narrowed name chooses its row.
TEST_F(KeptColumnTest, RightToLeftANarrowedNameKeepsItsStartShowsWholeOnHoverAndTakesItsClick) {
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
    NameTable page(380);
    page.show();
    QScrollBar* sideways = page.table->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    BCKeptColumn* kept = BCKeptColumn::of(page.table);
    ASSERT_TRUE(waitFor([&] { return kept->isShowing(); }));
    ASSERT_LT(kept->keptWidth(), kept->wholeWidth()) << "the name is not narrowed";
    const int top = page.table->horizontalHeader()->height();
    // In the band, the rank at its right end and the narrowed name left of it.
    const auto onName = [&](int row) {
        return QPoint(kept->width() - 60 - 40, top + page.table->rowViewportPosition(row) + page.table->rowHeight(row) / 2);
    };
    const auto hover = [&](const QPoint& at) {
        QToolTip::hideText();
        EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, at, kept->mapToGlobal(at));
        QCoreApplication::sendEvent(kept, &help);
        settle();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const std::pair<QPoint, QString> cases[] = {
        {onName(4), NameTable::nameOf(4)},
        {onName(3), NameTable::nameOf(3)},
        {onName(1), QString()},
    };
    for (const auto& [at, whole] : cases) {
        SCOPED_TRACE(whole.toStdString());
        EXPECT_EQ(hover(at), whole);
    }
    QToolTip::hideText();
    const int scrolled = sideways->value();
    QTest::mouseClick(kept, Qt::LeftButton, {}, onName(7));
    settle();
    EXPECT_EQ(page.table->currentRow(), 7);
    EXPECT_EQ(page.table->currentColumn(), 1);
    EXPECT_EQ(sideways->value(), scrolled);
}

} // namespace kept_column_test
