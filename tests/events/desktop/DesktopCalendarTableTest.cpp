// The calendar's painted table surface against the calendar's item-view table: the same
// header, rows and places from the same model, in every look the screen takes.
#include "DesktopFixture.h"

#include "design/BCEnvironment.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

using namespace desktoptest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class DesktopCalendarTableTest : public DesktopTest {
protected:
    std::unique_ptr<DesktopCalendarView> view;

    void SetUp() override {
        DesktopTest::SetUp();
        upcoming = {dated("e1", "2026-03-03T18:00:00Z"), dated("e2", "2026-03-05T18:00:00Z", "GAME"),
                    dated("e3", "2026-03-20T18:00:00Z"), dated("e4", "2026-03-24T18:00:00Z")};
        upcoming[1]["title"] = "A match with a title far too long to fit in its column, cut short at its end";
        upcoming[2]["title"] = QString::fromUtf8("Séance tactique à la salle omnisport");
    }
    void TearDown() override {
        view.reset();
        DesktopTest::TearDown();
    }
};

// The header's sections and the rows of `table` as drawn, and those of `surface`.
QImage headerOf(QTableView* table) {
    return table->horizontalHeader()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
QImage headerOf(DesktopCalendarTable* surface) {
    const QRect area(surface->contentsRect().topLeft(), QSize(surface->viewport()->width(), surface->headerHeight()));
    return surface->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage rowsOf(QAbstractScrollArea* area) {
    return area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(DesktopCalendarTableTest, DrawsTheTablesHeaderAndRowsPixelForPixelAtItsPlaces) {
    signIn("PLAYER");
    auto& environment = BCEnvironment::instance();
    const QString appearance = environment.preferredAppearance();
    const BC::DynamicTypeSize typeSize = environment.typeSize();
    const struct LookAfter {
        QString appearance;
        BC::DynamicTypeSize size;
        ~LookAfter() {
            BCEnvironment::instance().setPreferredAppearance(appearance);
            BCEnvironment::instance().setTypeSize(size);
            qApp->setLayoutDirection(Qt::LeftToRight);
        }
    } lookAfter{appearance, typeSize};
    struct Case {
        const char* name;
        int width; // the screen's; narrow enough, the event's title gives way and the table scrolls
        const char* appearance;
        Qt::LayoutDirection direction;
        BC::DynamicTypeSize size;
        const char* selected;
    };
    const Case cases[] = {
        {"wide", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, nullptr},
        {"selected", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, "e2"},
        {"dark selected", 1100, "dark", Qt::LeftToRight, BC::DynamicTypeSize::large, "e3"},
        {"narrow", 700, "light", Qt::LeftToRight, BC::DynamicTypeSize::large, nullptr},
        {"right to left", 1100, "light", Qt::RightToLeft, BC::DynamicTypeSize::large, "e1"},
        {"small text", 1100, "light", Qt::LeftToRight, BC::DynamicTypeSize::xSmall, nullptr},
        {"larger text", 1400, "dark", Qt::LeftToRight, BC::DynamicTypeSize::xxxLarge, "e2"},
        {"largest text", 1400, "light", Qt::LeftToRight, BC::DynamicTypeSize::accessibility5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.setPreferredAppearance(QString::fromLatin1(c.appearance));
        environment.setTypeSize(c.size);
        qApp->setLayoutDirection(c.direction);
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(c.width, 800);
        view->show();
        settle();
        if (c.selected)
            view->select(QString::fromLatin1(c.selected));
        QTableView* table = view->table();
        table->clearFocus(); // the current cell's focus frame is the keyboard's, not drawn here
        settle();
        auto* model = qobject_cast<DesktopCalendarTableModel*>(table->model());
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->rowCount(), 4);

        auto* surface = new DesktopCalendarTable(table->parentWidget());
        surface->setModel(model);
        surface->setGeometry(table->geometry());
        const QHeaderView* header = table->horizontalHeader();
        surface->setSortIndicator(header->sortIndicatorSection(), header->sortIndicatorOrder());
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        surface->setSelectedRow(selected.isEmpty() ? -1 : selected.first().row());
        surface->show();
        settle();

        EXPECT_EQ(surface->rowHeight(), table->rowHeight(0));
        EXPECT_EQ(surface->headerHeight(), header->height());
        ASSERT_EQ(surface->viewport()->size(), table->viewport()->size());
        for (int column = 0; column < model->columnCount(); ++column) {
            SCOPED_TRACE("column " + std::to_string(column));
            EXPECT_EQ(surface->columnWidth(column), table->columnWidth(column));
            for (int row = 0; row < model->rowCount(); ++row)
                EXPECT_EQ(surface->cellRect(row, column), table->visualRect(model->index(row, column)));
        }
        EXPECT_EQ(headerOf(surface), headerOf(table));
        EXPECT_EQ(rowsOf(surface), rowsOf(table));
        view.reset();
    }
}

TEST_F(DesktopCalendarTableTest, AnswersWhichRowAndColumnAPointIsIn) {
    signIn("PLAYER");
    const struct LeftToRightAfter {
        ~LeftToRightAfter() { qApp->setLayoutDirection(Qt::LeftToRight); }
    } leftToRightAfter;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        qApp->setLayoutDirection(direction);
        view = std::make_unique<DesktopCalendarView>(*store);
        view->resize(1000, 800);
        view->show();
        settle();
        auto* model = qobject_cast<DesktopCalendarTableModel*>(view->table()->model());
        ASSERT_NE(model, nullptr);
        auto* surface = new DesktopCalendarTable(view->table()->parentWidget());
        surface->setModel(model);
        surface->setGeometry(view->table()->geometry());
        surface->show();
        settle();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QRect cell = surface->cellRect(row, column);
                for (const QPoint point : {cell.topLeft(), cell.center(), cell.bottomRight()}) {
                    EXPECT_EQ(surface->rowAt(point.y()), row);
                    EXPECT_EQ(surface->columnAt(point.x()), column);
                }
            }
        const QRect last = surface->cellRect(model->rowCount() - 1, 0);
        EXPECT_EQ(surface->rowAt(last.bottom() + 1), -1);
        EXPECT_EQ(surface->rowAt(-1), -1);
        view.reset();
    }
}

} // namespace
