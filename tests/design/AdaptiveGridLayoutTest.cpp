/*
 * Checks how the grid derives its column count from the width, and where it then places items.
 */
#include "design/BCAdaptiveGridLayout.h"

#include "support/ui/ViewFixture.h"

#include <QWidget>

namespace {

TEST(AdaptiveGridLayoutTest, ColumnCountIsTheLargestThatFits) {
    struct Row {
        double width, minimum, spacing;
        int columns;
    };
    // The count is the whole part of (width + spacing) / (minimum + spacing), but at least 1. For
    // 312, 324 / 162 is exactly 2; for 311 it falls just short, giving 1.
    const Row rows[] = {
        {311, 150, 12, 1}, {312, 150, 12, 2}, {640, 150, 12, 4}, {640, 280, 12, 2}, {571, 280, 12, 1},
        {572, 280, 12, 2}, {35, 36, 6, 1},    {0, 36, 6, 1},     {78, 36, 6, 2},    {77, 36, 6, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BCAdaptiveGridLayout::columnCount(r.width, r.minimum, r.spacing), r.columns)
            << r.width << " / " << r.minimum;
}

TEST(AdaptiveGridLayoutTest, ItemsFillRowsInOrderWithEqualColumns) {
    QWidget host;
    auto* grid = new BCAdaptiveGridLayout(&host);
    grid->setMinimumColumnWidth(150);
    grid->setColumnSpacing(12);
    grid->setRowSpacing(12);
    QList<QWidget*> items;
    for (int i = 0; i < 5; ++i) {
        auto* w = new QWidget;
        w->setMinimumHeight(40);
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(w);
        items.append(w);
    }
    // At 324, 336 / 162 gives 2 columns of (324 - 12) / 2 = 156, so the second starts at 156 + 12
    // = 168.
    grid->setGeometry(QRect(0, 0, 324, 200));
    EXPECT_EQ(grid->currentColumnCount(), 2);
    EXPECT_EQ(items[0]->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(items[1]->geometry().left(), 168);
    EXPECT_EQ(items[0]->width(), 156);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the spacing.
    EXPECT_EQ(items[2]->geometry().top(), items[0]->geometry().bottom() + 1 + 12);
    EXPECT_EQ(items[4]->geometry().left(), 0); // fifth item opens the third row
    EXPECT_EQ(grid->heightForWidth(324), 3 * items[0]->height() + 2 * 12);
}

} // namespace
