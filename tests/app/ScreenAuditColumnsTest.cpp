// The audit's check of a design table's last column against the table's right edge, on tables
// whose columns fit, run part of their last column past the edge, or are not the design's.
#include "ScreenAuditCase.h"

#include "design/BCDesktopTable.h"
#include "support/ui/ViewFixture.h"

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

} // namespace
