// The touch log's list lays rows out as Qt's own list does (the same rectangles, hits,
// scrolling and keys), but measures only the rows that came or changed.
#include "scouting/rally/ScoutTouchLogList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Rows whose text starts with "c" are taller, as Rally Call rows are; counts what it measured.
class TouchLogListDelegate : public QStyledItemDelegate {
public:
    // Mutable because sizeHint() is const. Each call adds one, so a test can set it to 0 and then
    // read how many measurements a change cost.
    mutable int measured = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measured;
        return QSize(option.rect.width(), index.data().toString().startsWith(QLatin1Char('c')) ? 80 : 44);
    }
};

QStringList touchLogListRows(int count) {
    QStringList rows;
    // With i % 7 == 3, 30 rows have tall ones at 3, 10, 17 and 24, so row positions can't be
    // worked out from a single row height.
    for (int i = 0; i < count; ++i)
        rows << (i % 7 == 3 ? QStringLiteral("c") : QStringLiteral("t")) + QString::number(i);
    return rows;
}

// The view owns the delegate (setItemDelegate() takes no ownership).
void touchLogListSetUp(QListView& view, QAbstractItemModel& model, TouchLogListDelegate* delegate) {
    // With the view as parent, a delegate made with new goes when its view does, also where the
    // view is a local of the test.
    delegate->setParent(&view);
    view.setModel(&model);
    view.setItemDelegate(delegate);
    view.setSpacing(1);
    view.setFrameShape(QFrame::NoFrame);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(300, 400);
    view.show();
}

// Both lists show the same rows in the same places, hit the same rows and scroll alike.
void expectLaidOutAlike(const std::string& step, QListView& qt, QListView& ours, QAbstractItemModel& model) {
    // The first pass may post further events while it lays out and sets the scroll bars; the
    // second gives those their turn before anything is compared.
    QApplication::processEvents();
    QApplication::processEvents();
    // A failed ASSERT returns from this helper alone, so the calling test still goes on to its
    // next step.
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_EQ(qt.visualRect(model.index(row, 0)), ours.visualRect(model.index(row, 0))) << step << ", row " << row;
    EXPECT_EQ(qt.verticalScrollBar()->maximum(), ours.verticalScrollBar()->maximum()) << step;
    EXPECT_EQ(qt.verticalScrollBar()->value(), ours.verticalScrollBar()->value()) << step;
    const int width = qt.viewport()->width();
    // Starts above the viewport and ends below it, and x includes width, the first pixel outside.
    // Misses and the gaps left by the spacing are compared as well as hits.
    for (int y = -2; y < qt.viewport()->height() + 2; ++y)
        for (int x : {0, 1, width / 2, width - 1, width})
            ASSERT_EQ(qt.indexAt(QPoint(x, y)), ours.indexAt(QPoint(x, y))) << step << " at " << x << "," << y;
}

TEST(ScoutTouchLogList, LaysOutScrollsAndMovesLikeQtsListThroughEveryChange) {
    // One model drives both views, so a change to it reaches both; scrolling, size and the current
    // row belong to a view and are set on each.
    QStringListModel model(touchLogListRows(30));
    QListView qt;
    ScoutTouchLogList ours;
    touchLogListSetUp(qt, model, new TouchLogListDelegate);
    touchLogListSetUp(ours, model, new TouchLogListDelegate);
    expectLaidOutAlike("shown", qt, ours, model);

    for (auto hint : {QAbstractItemView::PositionAtCenter, QAbstractItemView::EnsureVisible,
                      QAbstractItemView::PositionAtTop, QAbstractItemView::PositionAtBottom})
        for (int row : {0, 3, 15, 29, 10}) {
            qt.scrollTo(model.index(row), hint);
            ours.scrollTo(model.index(row), hint);
            expectLaidOutAlike("scrolled to row " + std::to_string(row), qt, ours, model);
        }

    // The order matters, as each change starts from what the last one left: 30 rows become 31, 33,
    // 33, 32, 29 and 31, then 2, 0, 1 and 30 again.
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"a row at the top", [&] { model.insertRows(0, 1); model.setData(model.index(0), "t-new"); }},
        {"two at the top, one tall", [&] {
             // Inserted rows are blank and so 44 high; the text set next makes the first one 80, a
             // change of height after the insertion.
             model.insertRows(0, 2);
             model.setData(model.index(0), "c-new");
             model.setData(model.index(1), "t-new");
         }},
        {"a row grown in place", [&] { model.setData(model.index(5), "c-grown"); }},
        {"the top row gone", [&] { model.removeRows(0, 1); }},
        {"rows gone in the middle", [&] { model.removeRows(10, 3); }},
        {"rows put in the middle", [&] { model.insertRows(12, 2); }},
        {"narrower", [&] { qt.resize(200, 300); ours.resize(200, 300); }},
        {"scrolled by hand", [&] { qt.verticalScrollBar()->setValue(123); ours.verticalScrollBar()->setValue(123); }},
        {"all but two gone", [&] { model.removeRows(0, model.rowCount() - 2); }},
        {"empty", [&] { model.removeRows(0, 2); }},
        {"one again", [&] { model.insertRows(0, 1); }},
        {"reset", [&] { model.setStringList(touchLogListRows(30)); }},
    };
    for (const auto& [step, change] : changes) {
        change();
        expectLaidOutAlike(step, qt, ours, model);
    }

    qt.setCurrentIndex(model.index(5));
    ours.setCurrentIndex(model.index(5));
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown,
                    Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageUp}) {
        // Each view gets a fresh event, since handling one can change its accepted flag.
        QKeyEvent forQt(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&qt, &forQt);
        QKeyEvent forOurs(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&ours, &forOurs);
        EXPECT_EQ(qt.currentIndex().row(), ours.currentIndex().row()) << "key " << key;
        expectLaidOutAlike("key " + std::to_string(key), qt, ours, model);
    }
}

TEST(ScoutTouchLogList, ARowAddedOrTakenAtTheTopMeasuresOnlyThatRow) {
    QStringListModel model(touchLogListRows(3000));
    ScoutTouchLogList list;
    auto* delegate = new TouchLogListDelegate;
    touchLogListSetUp(list, model, delegate);
    QApplication::processEvents();
    const QRect bottom = list.visualRect(model.index(2999));
    // Drops what the first layout measured, so the count below belongs to the insertion and the
    // new text.
    delegate->measured = 0;
    model.insertRows(0, 1);
    model.setData(model.index(0), "t-new");
    QApplication::processEvents();
    EXPECT_LE(delegate->measured, 3);
    // The last row moves by one short row and its spacing, 1 above and 1 below: 44 + 2 = 46. Its
    // top depends on every height above it, so a slip in one of them would show here.
    EXPECT_EQ(list.visualRect(model.index(3000)).top(), bottom.top() + 44 + 2);
    delegate->measured = 0;
    model.removeRows(0, 1);
    QApplication::processEvents();
    EXPECT_LE(delegate->measured, 1);
    EXPECT_EQ(list.visualRect(model.index(2999)), bottom);
}

} // namespace
