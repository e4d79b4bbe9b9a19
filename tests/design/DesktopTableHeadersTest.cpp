// A table's column titles stand where their cells' texts stand: left over names, right over
// figures, centred over centred counts.
#include "design/BCDesktopTable.h"
#include "support/ui/ViewFixture.h"

#include <QFont>
#include <QHeaderView>
#include <QPixmap>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace desktop_table_headers_test {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// Compares the header that BCDesktopTable::install gives a table with its cells, with a stock
// QTableWidget header and with the settings made before the install. The tests read the header
// through the table after installing, since the kit puts its own in place. Alignment, title
// measures and carried-over settings are checked in turn, on tables built inside each test.
class DesktopTableHeaders : public ViewTest {};

// Resolves the alignment as a header view does: the model's own value for the column wins, and the
// header's default applies only without one. The vertical flags are masked off so that the result
// compares with a plain left, right or centre.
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
            // The first column's items get no alignment of their own, so the test also covers
            // cells that stand left merely by default, where a stock horizontal header would
            // centre the title.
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

// A QFont is sized either in pixels or in points, and the unused measure reads as -1, so only the
// one in use is scaled. Pixel sizes are cut to whole numbers: 13 at 0.75 becomes 9.
QFont desktopTableHeadersScaled(QFont font, double factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(int(font.pixelSize() * factor));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// A title's width as the kit's header gives it, beside what the stock header measures for the
// same title. The kit keeps what it measured for the program: each case differs from the plain
// title in one thing a measure depends on, and is asked after the plain title was measured.
TEST_F(DesktopTableHeaders, ATitleIsMeasuredByAllItsLooksDependOn) {
    struct Case {
        const char* name;
        std::function<void(QTableWidget&)> setUp;
    };
    const QString title = QStringLiteral("Attendance");
    // "plain" has to stay first: its width is stored and the later rows are compared with it.
    const Case cases[] = {
        {"plain", [](QTableWidget&) {}},
        {"sort indicator", [](QTableWidget& t) { t.horizontalHeader()->setSortIndicatorShown(true); }},
        {"own font",
         [](QTableWidget& t) {
             t.horizontalHeaderItem(0)->setFont(desktopTableHeadersScaled(t.horizontalHeader()->font(), 1.5));
         }},
        {"another text", [](QTableWidget& t) { t.horizontalHeaderItem(0)->setText(QStringLiteral("Attendance %")); }},
        {"icon",
         [](QTableWidget& t) {
             QPixmap pixmap(16, 16);
             pixmap.fill(Qt::red);
             t.horizontalHeaderItem(0)->setIcon(QIcon(pixmap));
         }},
        {"header font",
         [](QTableWidget& t) {
             t.horizontalHeader()->setFont(desktopTableHeadersScaled(t.horizontalHeader()->font(), 0.75));
         }},
    };
    int plain = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTableWidget kit(1, 2);
        kit.setHorizontalHeaderLabels({title, QStringLiteral("Streak")});
        BCDesktopTable::install(&kit);
        QTableWidget stock(1, 2);
        stock.setHorizontalHeaderLabels({title, QStringLiteral("Streak")});
        // The stock header takes the kit's font before the row's change is applied, so both start
        // alike and a difference in width can only come from the measuring.
        stock.horizontalHeader()->setFont(kit.horizontalHeader()->font());
        for (QTableWidget* table : {&kit, &stock}) {
            // A section's size hint is never below the header's minimum, which could hide a
            // difference between two short titles.
            table->horizontalHeader()->setMinimumSectionSize(0);
            c.setUp(*table);
        }
        const int width = kit.horizontalHeader()->sectionSizeHint(0);
        EXPECT_EQ(width, stock.horizontalHeader()->sectionSizeHint(0));
        EXPECT_EQ(kit.horizontalHeader()->sizeHint().height(), stock.horizontalHeader()->sizeHint().height());
        // The name is a plain character pointer; through string_view the characters are compared,
        // not the addresses.
        if (c.name == std::string_view("plain"))
            plain = width;
        else
            EXPECT_NE(width, plain);
    }
}

// What was set on the table's header before the kit came stays set on the kit's header.
TEST_F(DesktopTableHeaders, TheKitsHeaderKeepsWhatWasSetBefore) {
    QTableWidget table(2, 3);
    table.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Going")});
    table.horizontalHeader()->setObjectName(QStringLiteral("columns"));
    table.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    table.horizontalHeader()->resizeSection(1, 123);
    table.horizontalHeader()->setMinimumSectionSize(40);
    // The install comes after the settings above, so they survive only if the kit carries them
    // over. The sort column and order come from the options instead.
    BCDesktopTable::install(&table, {.sortColumn = 2, .sortOrder = Qt::DescendingOrder});
    // Fetched after the install, because a pointer taken earlier would belong to the header that
    // was replaced.
    const QHeaderView* header = table.horizontalHeader();
    EXPECT_EQ(header->objectName(), QStringLiteral("columns"));
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionSize(1), 123);
    EXPECT_EQ(header->minimumSectionSize(), 40);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(header->count(), 3);
}

} // namespace desktop_table_headers_test
