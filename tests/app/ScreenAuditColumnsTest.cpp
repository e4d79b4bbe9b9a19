// The audit's check of a design table's last column against the table's right edge, on tables
// whose columns fit, run part of their last column past the edge, or are not the design's.
#include "ScreenAuditCase.h"

#include "design/BCDesktopTable.h"
#include "design/BCKeptColumn.h"
#include "reports/desktop/ReportGrid.h"
#include "support/ui/ViewFixture.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class ScreenAuditColumns : public ViewTest {};

TEST_F(ScreenAuditColumns, FaultsALastColumnPastTheTablesEdge) {
    struct Case {
        const char* name;
        int tableWidth;
        bool designTable;
        QString faultHolds; // empty: no fault
    };
    // Three columns of 150: 450 wide and a frame.
    const Case cases[] = {
        {"fits", 520, true, {}},
        {"last-column-cut", 400, true, QStringLiteral("the last column \"Points\" runs")},
        {"not-a-design-table", 400, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = std::make_unique<QTableWidget>(3, 3);
        table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Sessions"), QStringLiteral("Points")});
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                table->setItem(row, column, new QTableWidgetItem(QString::number(row * 10 + column)));
        if (c.designTable)
            BCDesktopTable::install(table.get());
        table->horizontalHeader()->setStretchLastSection(false);
        for (int column = 0; column < 3; ++column)
            table->horizontalHeader()->resizeSection(column, 150);
        table->resize(c.tableWidth, 200);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        testsupport::ui::settle();

        screenaudit::expectCaseFault(table.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("past the table's right edge")); },
                                     c.faultHolds);
    }
}

// A design table whose rank and name are wider than half of it: the band keeps them (the name
// narrowed) as the figures scroll; a table that let them scroll away is faulted.
TEST_F(ScreenAuditColumns, FaultsKeptColumnsThatScrollAwayWhereTheyAreWiderThanHalfTheTable) {
    auto table = std::make_unique<QTableWidget>(3, 5);
    table->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Points"),
                                      QStringLiteral("Sessions"), QStringLiteral("Streak")});
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            table->setItem(row, column, new QTableWidgetItem(QString::number(row * 10 + column)));
    BCDesktopTable::install(table.get(), {.columnWidths = {{0, 60}, {1, 380}, {2, 120}, {3, 120}}, .keptColumns = 2});
    table->resize(420, 200);
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    testsupport::ui::settle();
    ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
    screenaudit::expectCaseFault(table.get(), QSize(1280, 800), "kept-wider-than-half",
                                 [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("first columns")); },
                                 {});
}

// Two report tables side by side in one band that scrolls sideways: faulted while they keep
// no names; kept each at the leading edge, not.
TEST_F(ScreenAuditColumns, FaultsReportTablesSideBySideThatKeepNoNames) {
    const auto grid = [](const QString& id) {
        ReportGrid::Model model;
        model.identifier = id;
        QList<ReportGrid::Value> header{ReportGrid::Value{QStringLiteral("Name"), 120, ReportGrid::Align::leading}};
        for (int c = 0; c < 5; ++c)
            header.append(ReportGrid::Value{QStringLiteral("F%1").arg(c), 64});
        model.header = {header};
        for (int r = 0; r < 3; ++r) {
            ReportGrid::Line line;
            line.id = QStringLiteral("%1-%2").arg(id).arg(r);
            line.values.append(ReportGrid::Value{QStringLiteral("Row %1").arg(r), 120, ReportGrid::Align::leading});
            for (int c = 0; c < 5; ++c)
                line.values.append(ReportGrid::Value{QString::number(r * 10 + c), 64});
            model.lines.append(line);
        }
        return model;
    };
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "kept" : "none");
        auto area = std::make_unique<QScrollArea>();
        auto* host = new QWidget;
        auto* row = new QHBoxLayout(host);
        auto* first = new ReportGridView(grid(QStringLiteral("first")), {}, host);
        auto* second = new ReportGridView(grid(QStringLiteral("second")), {}, host);
        row->addWidget(first);
        row->addWidget(second);
        area->setWidget(host);
        area->resize(300, 260);
        if (keeps)
            BCKeptColumn::keepEach(area.get(), [first, second] {
                return QList<BCKeptColumn::Part>{{0, first->x() + int(first->valueRect(0, 0).right())},
                                                 {second->x(), int(second->valueRect(0, 0).right())}};
            });
        area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
        testsupport::ui::settle();
        ASSERT_GT(area->horizontalScrollBar()->maximum(), second->x());
        screenaudit::expectCaseFault(area.get(), QSize(1280, 800), keeps ? "kept" : "none",
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("names")); },
                                     keeps ? QString() : QStringLiteral("keep no names"));
    }
}

// Holds a band at its view's left edge wherever it is placed: a band that has not learnt that
// a view laid out right to left starts at its right.
class BandHeldAtTheLeft : public QObject {
public:
    explicit BandHeldAtTheLeft(QAbstractScrollArea* area) : QObject(area), m_area(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* band = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Move && band->x() != m_area->viewport()->x())
            band->move(m_area->viewport()->x(), band->y());
        return false;
    }

private:
    QAbstractScrollArea* m_area;
};

// Scrolled sideways, a band of kept columns stands at its view's start edge: the left, or the
// right where the view lays out right to left; one at the other edge is faulted.
TEST_F(ScreenAuditColumns, FaultsKeptColumnsAtTheEdgeTheirTableEndsAt) {
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        bool heldAtTheLeft;
        QString faultHolds;
    } cases[] = {
        {"left to right", Qt::LeftToRight, false, {}},
        {"right to left", Qt::RightToLeft, false, {}},
        {"right to left, held at the left", Qt::RightToLeft, true,
         QStringLiteral("it keeps its names at its left edge, not at its start")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = std::make_unique<QTableWidget>(3, 5);
        table->setLayoutDirection(c.direction);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                table->setItem(row, column, new QTableWidgetItem(QString::number(row * 10 + column)));
        BCDesktopTable::install(table.get(), {.columnWidths = {{0, 120}, {1, 120}, {2, 120}, {3, 120}}, .keptColumns = 1});
        if (c.heldAtTheLeft) {
            QWidget* band = BCKeptColumn::of(table.get());
            band->installEventFilter(new BandHeldAtTheLeft(table.get()));
        }
        table->resize(420, 200);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        testsupport::ui::settle();
        ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
        screenaudit::expectCaseFault(table.get(), QSize(1280, 800), c.name,
                                     [](const screenaudit::Fault& f) { return f.detail.contains(QLatin1String("keeps its names")); },
                                     c.faultHolds);
    }
}

} // namespace
