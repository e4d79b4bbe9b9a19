// Where the run sheet stands after a change it did not scroll to itself: an undo that takes a
// row away, a dragged row let go, a drop on the column captions above the first row.
#include "PlannerFixture.h"
#include "design/BCEnvironment.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "store/AppStore.h"
#include "support/ui/ViewFixture.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TrainingBlock runSheetPlaceBlock(const QString& id, const QString& title) {
    TrainingBlock block = TrainingBlock::make(title);
    block.id = id;
    block.durationMin = 10;
    return block;
}

QStringList runSheetPlaceOrder(const TrainingPlannerStore& store) {
    QStringList ids;
    for (const TrainingBlock& block : store.blocks())
        ids << block.id;
    return ids;
}

class RunSheetPlaceTest : public ::testing::Test {
protected:
    RunSheetPlaceTest() : planner(runSheetPlaceBlock("A", "Serve pass")) {}

    void SetUp() override {
        testsupport::ui::resetEnvironment();
        event.id = "e1";
        event.title = "Tuesday training";
        event.date = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
    }

    void addBlocks(int count) {
        QList<TrainingBlock> blocks = planner.store->blocks();
        for (int i = 0; i < count; ++i)
            blocks << runSheetPlaceBlock(QStringLiteral("R%1").arg(i), QStringLiteral("Rally %1").arg(i));
        planner.store->commit(blocks);
    }

    std::unique_ptr<DesktopRunSheetView> makeSheet(int height) {
        auto sheet = std::make_unique<DesktopRunSheetView>(
            app, planner.store, event, [] { return QStringLiteral("9 going"); }, [](const QString&) {}, [] {});
        sheet->resize(1100, height);
        sheet->show();
        testsupport::ui::settle();
        return sheet;
    }

    static bool wholeInView(const DesktopRunSheetView& sheet, const QString& id) {
        const QRect row = sheet.rowRect(id);
        return !row.isEmpty() &&
               sheet.viewport()->rect().contains(QRect(sheet.rows()->mapTo(sheet.viewport(), row.topLeft()), row.size()));
    }

    QTemporaryDir support;
    AppStore app{support.path()};
    plannertest::Planner planner;
    Event event;
};

// Undo of a block added at the end of a long plan: the row now last is chosen and stays in
// view, where the change was, not the first row at the top.
TEST_F(RunSheetPlaceTest, AnUndoThatTakesARowAwayKeepsTheViewAtTheChange) {
    addBlocks(30);
    const auto sheet = makeSheet(500);
    planner.store->addBlock(QStringLiteral("Cool down"));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { testsupport::ui::settle(); return sheet->verticalScrollBar()->value() > 0; }))
        << "the added row came into view";

    planner.store->undo();
    testsupport::ui::settle();
    EXPECT_EQ(planner.store->selectedBlockID(), QString("R29")) << "the row before the one undone is chosen";
    EXPECT_TRUE(testsupport::ui::waitFor([&] { testsupport::ui::settle(); return wholeInView(*sheet, "R29"); }));
    EXPECT_GT(sheet->verticalScrollBar()->value(), 0) << "the view stays at the end of the plan";
}

// A dragged row let go is the chosen row; the column captions above the first row take a
// drop, shown on the first row's top edge, that puts the block first.
TEST_F(RunSheetPlaceTest, ADroppedRowIsChosenAndTheCaptionsAboveTheRowsTakeADrop) {
    addBlocks(2); // A, R0, R1
    const auto sheet = makeSheet(700);
    planner.store->selectBlock(QStringLiteral("A"));
    testsupport::ui::settle();

    const QRect from = sheet->rowRect("R1");
    const QRect to = sheet->rowRect("R0");
    ASSERT_FALSE(from.isEmpty() || to.isEmpty());
    testsupport::ui::dragOnScreen(sheet->rows(), from.center(), to.topLeft() + QPoint(200, 2));
    testsupport::ui::settle();
    EXPECT_EQ(runSheetPlaceOrder(*planner.store), QStringList({"A", "R1", "R0"}));
    EXPECT_EQ(planner.store->selectedBlockID(), QString("R1")) << "the moved row, not its neighbour";

    auto* captions = sheet->findChild<QWidget*>("macRunSheetHeaderRow");
    ASSERT_TRUE(captions);
    const QPoint overCaptions = captions->mapToGlobal(QPoint(200, captions->height() / 2));
    sheet->beginDrag("R0");
    sheet->dragMoved(overCaptions);
    EXPECT_EQ(sheet->dropSlot(), (DesktopRunSheetView::DropSlot{"A", false})) << "the drop shows on the first row";
    sheet->endDrag(overCaptions);
    testsupport::ui::settle();
    EXPECT_EQ(runSheetPlaceOrder(*planner.store), QStringList({"R0", "A", "R1"}));
    EXPECT_EQ(planner.store->selectedBlockID(), QString("R0"));
    EXPECT_EQ(sheet->dropSlot(), std::nullopt);

    // Above the captions (the sheet's title) a drop still goes nowhere.
    auto* title = sheet->findChild<QWidget*>("macRunSheetTitle");
    ASSERT_TRUE(title);
    const QPoint overTitle = title->mapToGlobal(title->rect().center());
    sheet->beginDrag("R1");
    sheet->dragMoved(overTitle);
    EXPECT_EQ(sheet->dropSlot(), std::nullopt);
    sheet->endDrag(overTitle);
    EXPECT_EQ(runSheetPlaceOrder(*planner.store), QStringList({"R0", "A", "R1"}));
}

} // namespace
