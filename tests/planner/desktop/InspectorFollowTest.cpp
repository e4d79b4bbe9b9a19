// The court editor's inspector as the drill changes under its text fields: an undo with the
// focus still in a field is no typing, and the field shows what the undo put back.
#include "PlannerFixture.h"
#include "planner/desktop/DesktopDiagramInspector.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using plannertest::Planner;

namespace {

TrainingBlock inspectorFollowBlock() {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    block.durationMin = 10;
    block.drillContent.phases.first().id = "P1";
    block.drillContent.phases.first().label = QString("Start");
    block.drillContent.phases.append(DrillContent::Phase{"P2", QString("Pass"), {}, {}, {}, 900});
    block.drillContent.phases.first().markers.append(
        DrillContent::Marker{"n1", "note", {}, QString("Old"), 0.5, 0.5, true});
    return block;
}

} // namespace

// Typed into each field, key by key, then undone with the focus left in it: the field says
// what the drill holds after each undo. Trailing spaces typed are kept while the store holds
// the same text trimmed.
TEST(DiagramInspectorFollow, EachTextFieldShowsWhatAnUndoPutsBack) {
    testsupport::ui::resetEnvironment();
    const struct {
        const char* field;
        DesktopDiagramState::InspectorTab tab;
    } cases[] = {{"diagramNoteText", DesktopDiagramState::InspectorTab::object},
                 {"diagramPhaseName", DesktopDiagramState::InspectorTab::phase},
                 {"diagramDrillTitle", DesktopDiagramState::InspectorTab::drill}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Planner planner(inspectorFollowBlock());
        DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
        DesktopDiagramInspector inspector(state, Event());
        inspector.resize(320, 700);
        inspector.show();
        planner.store->setSelectedPhaseID(QString(c.tab == DesktopDiagramState::InspectorTab::phase ? "P2" : "P1"));
        if (c.tab == DesktopDiagramState::InspectorTab::object)
            state.editor().setSelection({"n1"});
        state.setInspectorTab(c.tab);
        testsupport::ui::settle();
        auto* field = inspector.findChild<QLineEdit*>(c.field);
        ASSERT_TRUE(field);
        const auto held = [&]() -> QString {
            const std::optional<TrainingBlock> block = planner.store->selectedBlock();
            if (QLatin1String(c.field) == QLatin1String("diagramDrillTitle"))
                return block->title.value_or(QString());
            if (QLatin1String(c.field) == QLatin1String("diagramPhaseName"))
                return block->drillContent.phases[1].label.value_or(QString());
            return block->drillContent.phases[0].markers[0].label.value_or(QString());
        };
        const QString before = held();
        QApplication::setActiveWindow(&inspector);
        field->setFocus();
        testsupport::ui::settle();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, "Go ");
        testsupport::ui::settle();
        EXPECT_EQ(held(), "Go");
        EXPECT_EQ(field->text(), "Go ") << "a space typed last stays while typing";
        ASSERT_TRUE(field->hasFocus());
        for (int undo = 0; undo < 4 && held() != before; ++undo) {
            const QStringList stale = testsupport::ui::fieldsLeftStaleByUndo(
                [&] { planner.store->undo(); }, {{field, held}});
            EXPECT_TRUE(stale.isEmpty()) << stale.join("\n").toStdString();
        }
        EXPECT_EQ(held(), before);
        EXPECT_EQ(field->text(), before);
    }
}
