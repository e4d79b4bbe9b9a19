// A table's column titles stand where their cells' texts stand: left over names, right over
// figures, centred over centred counts.
#include "design/BCDesktopTable.h"
#include "support/ui/ViewFixture.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace desktop_table_headers_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

class DesktopTableHeaders : public ViewTest {};

Qt::Alignment desktopTableHeadersShown(const QTableView& table, int column) {
    const QVariant own = table.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    const Qt::Alignment a = own.isValid() ? Qt::Alignment(own.toInt()) : table.horizontalHeader()->defaultAlignment();
    return a & Qt::AlignHorizontal_Mask;
}

TEST_F(DesktopTableHeaders, ATitleIsAlignedAsItsCells) {
    QTableWidget table(2, 3);
    table.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Going")});
    const Qt::Alignment cells[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(QStringLiteral("cell"));
            if (column > 0)
                item->setTextAlignment(cells[column] | Qt::AlignVCenter);
            table.setItem(row, column, item);
        }
    BCDesktopTable::install(&table);
    table.resize(500, 200);
    table.show();
    settle();
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(desktopTableHeadersShown(table, column), cells[column]);
        EXPECT_EQ(BCDesktopTable::headerAlignment(&table, column) & Qt::AlignHorizontal_Mask, cells[column]);
    }
}

} // namespace desktop_table_headers_test
