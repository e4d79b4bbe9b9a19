// The court editor's inspector as the drill changes under its text fields: an undo with the
// focus still in a field is no typing, and the field shows what the undo put back. Its number
// fields keep to the number rule as the form walk types it, and a commit moves no other field.
#include "PlannerFixture.h"
#include "base/TypedNumber.h"
#include "planner/desktop/DesktopDiagramInspector.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/MetresField.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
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

namespace {

// The inspector as its window holds it, in a dialog of its own so that the form walk visits it.
// Its buttons are no dialog's default buttons, as in the court editor's window, where Return in
// a field presses none of them.
struct InspectorFollowHost {
    explicit InspectorFollowHost(DesktopDiagramState& state) {
        host = new QDialog;
        host->setObjectName(QStringLiteral("court-inspector-host"));
        auto* layout = new QVBoxLayout(host);
        inspector = new DesktopDiagramInspector(state, Event(), host);
        layout->addWidget(inspector);
        // The court editor's inspector column at its narrowest.
        host->resize(260, 900);
    }
    void show() {
        for (auto* button : host->findChildren<QPushButton*>())
            button->setAutoDefault(false);
        host->show();
    }
    ~InspectorFollowHost() { delete host; }
    QPointer<QDialog> host;
    DesktopDiagramInspector* inspector = nullptr;
};

} // namespace

// Each number field of each tab, as the form walk types the table of numbers into it: every
// key shows, and the texts the rule refuses say so beside the field. A Return that commits
// moves no other field, and an undo shows the value it put back.
TEST(DiagramInspectorFollow, NumberFieldsKeepToTheNumberRule) {
    testsupport::ui::resetEnvironment();
    const struct {
        const char* what;
        DesktopDiagramState::InspectorTab tab;
        const char* field;
        const char* typed;
        std::function<QString(const TrainingBlock&)> held;
    } cases[] = {
        {"a note's distance along", DesktopDiagramState::InspectorTab::object, "diagramPositionAlong", "4,5",
         [](const TrainingBlock& b) { return QString::number(b.drillContent.phases[0].markers[0].y * 18, 'f', 1); }},
        {"a note's distance across", DesktopDiagramState::InspectorTab::object, "diagramPositionAcross", "2.5",
         [](const TrainingBlock& b) { return QString::number(b.drillContent.phases[0].markers[0].x * 9, 'f', 1); }},
        // No number field: its title keeps to a limit all the same.
        {"the drill's title", DesktopDiagramState::InspectorTab::drill, nullptr, nullptr, {}},
        {"the second phase's transition", DesktopDiagramState::InspectorTab::phase, "diagramPhaseTransition", "2,5",
         [](const TrainingBlock& b) {
             return QString::number(b.drillContent.phases[1].transitionMs.value_or(0) / 1000.0, 'f', 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Planner planner(inspectorFollowBlock());
        DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
        testsupport::ui::FormWatch watch;
        watch.setTypesNumbers(true);
        InspectorFollowHost shown(state);
        planner.store->setSelectedPhaseID(QString(c.tab == DesktopDiagramState::InspectorTab::phase ? "P2" : "P1"));
        if (c.tab == DesktopDiagramState::InspectorTab::object)
            state.editor().setSelection({"n1"});
        state.setInspectorTab(c.tab);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown.host));
        testsupport::ui::settle();
        watch.walkNow();
        testsupport::ui::settle();
        EXPECT_TRUE(watch.faults().isEmpty()) << watch.faults().join(u'\n').toStdString();
        if (!c.field)
            continue;

        QWidget* named = shown.inspector->findChild<QWidget*>(c.field);
        ASSERT_TRUE(named);
        auto* metres = qobject_cast<MetresField*>(named);
        QLineEdit* field = metres ? metres->field() : qobject_cast<QLineEdit*>(named);
        ASSERT_TRUE(field);
        const auto held = [&] { return c.held(*planner.store->selectedBlock()); };
        const QString before = held();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        const QStringList moved = testsupport::ui::fieldsMovedByCommit(field, [&] { QTest::keyClick(field, Qt::Key_Return); });
        EXPECT_TRUE(moved.isEmpty()) << moved.join(u'\n').toStdString();
        ASSERT_NE(held(), before) << "the Return took the number typed";
        const QStringList stale = testsupport::ui::fieldsLeftStaleByUndo([&] { planner.store->undo(); }, {{field, held}});
        EXPECT_TRUE(stale.isEmpty()) << stale.join(u'\n').toStdString();
        EXPECT_EQ(held(), before);
    }
}

// The transition's seconds show as the field reads them back, in a language whose digits are of
// another script too: a text the field itself refused would greet the person.
TEST(DiagramInspectorFollow, TheTransitionShowsASecondsTextItReads) {
    testsupport::ui::resetEnvironment();
    const QLocale before;
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    for (const QLocale& language : {QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        SCOPED_TRACE(language.name().toStdString());
        QLocale::setDefault(language);
        Planner planner(inspectorFollowBlock());
        DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
        InspectorFollowHost shown(state);
        planner.store->setSelectedPhaseID(QString("P2"));
        state.setInspectorTab(DesktopDiagramState::InspectorTab::phase);
        shown.show();
        testsupport::ui::settle();
        auto* field = shown.inspector->findChild<QLineEdit*>("diagramPhaseTransition");
        ASSERT_TRUE(field);
        EXPECT_EQ(TypedNumber::decimal(field->text()), 0.9) << field->text().toStdString();
        EXPECT_EQ(DesktopDiagramInspector::transitionRefusal(field->text()), std::nullopt);
    }
}
