// The panels around the court: toolbar, phase navigator, inspector, moves timeline,
// thumbnail and bench chip.
#include "base/DateFieldFormat.h"
#include "PlannerFixture.h"
#include "design/BCButton.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextField.h"
#include "planner/desktop/DesktopBenchChip.h"
#include "planner/desktop/DesktopDiagramInspector.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DesktopMovesTimeline.h"
#include "planner/desktop/DesktopPhaseNavigator.h"
#include "planner/desktop/DesktopPlannerPhases.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/desktop/DiagramToolbar.h"
#include "planner/desktop/MetresField.h"
#include "support/ui/FocusRingChecks.h"
#include "support/ui/FormChecks.h"
#include "support/ui/RowMenuChecks.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using plannertest::Planner;
using Marker = DrillContent::Marker;

namespace {

// Two attendees chosen for how their positions read in the panels: OUTSIDE has a short label, so
// the chip says "Ann Ace, OH", while UNIVERSAL has none and leaves "Bea Block, " with nothing
// after the comma. Tests hand the list to loadPlayers and then address the players as u1 and u2.
const QList<PlannerContracts::Participant> kPanelPlayers{
    {"u1", QString("Ann Ace"), QString("OUTSIDE"), {}, {}},
    {"u2", QString("Bea Block"), QString("UNIVERSAL"), {}, {}},
};

// A block of three phases: P1 (no transition), P2 (900 ms, labelled "Pass"), P3 unlabelled.
TrainingBlock threePhases() {
    // The block made here must already hold one phase: the code below renames that first one to P1
    // and appends two more, which gives three. The fixed IDs let tests name phases directly, and
    // P2 sits at index 1 until a test moves it.
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    block.durationMin = 10;
    block.drillContent.phases.first().id = "P1";
    block.drillContent.phases.first().label = QString("Start");
    block.drillContent.phases.append(DrillContent::Phase{"P2", QString("Pass"), {}, {}, {}, 900});
    // P3 has neither a label nor a transition of its own. The panels show the missing label as
    // empty and count the missing transition as 700 ms, which is why the totals below come to 900
    // + 700 = 1600 ms.
    block.drillContent.phases.append(DrillContent::Phase{"P3", std::nullopt, {}, {}, {}, std::nullopt});
    return block;
}

// Compares the whole text of the menu's top-level actions and gives null when none matches.
// Callers use the result at once without checking it, so the text passed must be exactly the one
// the menu shows.
QAction* menuAction(const QMenu& menu, const QString& text) {
    for (QAction* candidate : menu.actions())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Both points are relative to the widget itself, as callers work them out from its own width and
// height, so a target may lie far outside it.
void dragWidget(QWidget* widget, QPointF from, QPointF to) { testsupport::ui::dragOnScreen(widget, from, to); }

} // namespace

// Drives the toolbar through its buttons and checks the store and the editor behind it, then
// changes those and checks the buttons. The steps build on each other: the blank title set early
// is the change that Undo takes back later.
TEST(DiagramToolbarItems, TitleScheduleTogglesUndoAndPlay) {
    TrainingBlock block = threePhases();
    // The spaces around the title are deliberate: the toolbar shows the stored title untrimmed,
    // and falls back to "Untitled block" when nothing but spaces is left.
    block.title = QString(" Serve ");
    Planner planner(block);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    Event training;
    // Qt's own buttons read a single ampersand as the mark of a keyboard shortcut, so this name
    // shows that the back button's title comes back unchanged.
    training.title = "Tuesday & Co";
    training.date = QDateTime(QDate(2026, 12, 1), QTime(18, 0), QTimeZone::systemTimeZone());
    bool left = false;
    DiagramToolbar toolbar(state, training, [&left] { left = true; });

    EXPECT_EQ(toolbar.titleLine(), " Serve ");
    // The start in the short time form, never with seconds.
    EXPECT_EQ(toolbar.subtitleLine(), "Block 1 of 1 \u00B7 " + shortTimeText(training.date) + " \u00B7 10 min");
    planner.store->setTitle("   ", "B");
    EXPECT_EQ(toolbar.titleLine(), "Untitled block");
    EXPECT_EQ(toolbar.button("plannerBackToRunSheet")->title(), "Tuesday & Co");
    EXPECT_EQ(toolbar.button("diagramToggleNavigator")->toolTip(), "Show or hide the navigator (Ctrl+Alt+1)");

    // Toggles follow the state both ways.
    toolbar.button("plannerToggleInspector")->click();
    // The inspector shows at the start, so one click hides it. The moves panel is then switched
    // from the state's side, to see that its button follows without being clicked.
    EXPECT_FALSE(state.showsInspector());
    state.setShowsMoves(true);
    EXPECT_TRUE(toolbar.button("diagramToggleMoves")->isChecked());
    toolbar.button("Show Previous Phase")->click();
    EXPECT_FALSE(state.editor().showsGhosts());

    // Undo and redo follow the draft; Play needs two phases and flips to Stop.
    EXPECT_TRUE(toolbar.button("Undo")->isEnabled());
    EXPECT_FALSE(toolbar.button("Redo")->isEnabled());
    // Takes back the blank title set above, so the line returns to " Serve " with its spaces, and
    // there is now a step for Redo.
    toolbar.button("Undo")->click();
    EXPECT_EQ(toolbar.titleLine(), " Serve ");
    EXPECT_TRUE(toolbar.button("Redo")->isEnabled());
    BCButton* play = toolbar.button("plannerPlay");
    EXPECT_TRUE(play->isEnabled());
    play->click();
    EXPECT_TRUE(state.editor().isPlaying());
    EXPECT_EQ(play->title(), "Stop");
    play->click();
    EXPECT_FALSE(state.editor().isPlaying());
    EXPECT_EQ(play->title(), "Play");
    EXPECT_EQ(toolbar.saveStatus()->text(), planner.store->saveStatusText());

    // Back to the run sheet stops a playback first.
    play->click();
    toolbar.button("plannerBackToRunSheet")->click();
    EXPECT_FALSE(state.editor().isPlaying());
    EXPECT_TRUE(left);
}

TEST(DesktopPhaseNavigatorPanel, RowsRenamingMenusAndBench) {
    Planner planner(threePhases());
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    // Records what the first callback reports while a chip is dragged, the player's ID with the
    // position; the second callback is left empty here.
    QList<std::pair<QString, QPointF>> drags;
    DesktopPhaseNavigator navigator(
        state, [&](const QString& id, QPointF at) { drags.append({id, at}); }, [](const QString&, QPointF) {});
    navigator.resize(232, 700);
    navigator.show();

    // The sum is formatted with the default locale, so the expected text is built the same way and
    // holds whether the machine writes 1.6 or 1,6.
    EXPECT_EQ(navigator.summary(), "3 \u00B7 " + QLocale().toString(1.6, 'f', 1) + " s") << "900 + 700 ms";
    // Rows are named by their position counted from 1, not by phase ID, so "planner-phase-3" is P3
    // only while the order stays as built.
    auto* third = navigator.findChild<QWidget*>("planner-phase-3");
    ASSERT_TRUE(third);
    // The name is the number, two spaces and the label; with no label the two spaces remain at the
    // end.
    EXPECT_EQ(third->accessibleName(), "3  ");
    QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(planner.store->selectedPhaseID(), "P3");

    // Renaming: opens with the label, stores it trimmed once; blanks give "Phase".
    QTest::mouseDClick(navigator.findChild<QWidget*>("planner-phase-2"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(navigator.renamingID(), "P2");
    QLineEdit* field = navigator.findChild<QLineEdit*>("phaseNameEditor");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Pass");
    field->setText("  Dig \n");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(navigator.renamingID());
    EXPECT_EQ(planner.store->selectedBlock()->drillContent.phases[1].label, "Dig");
    navigator.startRenaming("P3");
    navigator.nameField()->setText("   ");
    navigator.commitRename();
    // A second commit finds no rename open, as happens when Return ends the edit and the field
    // then loses focus as well. It must leave the stored "Phase" alone.
    navigator.commitRename();
    EXPECT_EQ(planner.store->selectedBlock()->drillContent.phases[2].label, "Phase");

    // The row menu.
    {
        QMenu menu;
        ASSERT_TRUE(navigator.fillRowMenu(menu, "P1"));
        EXPECT_FALSE(menuAction(menu, "Move Earlier")->isEnabled());
        EXPECT_TRUE(menuAction(menu, "Move Later")->isEnabled());
        // P1 moves from index 0 to 1, so the order becomes P2, P1, P3. P3 is still last, which the
        // second menu relies on when it expects "Move Later" to be off.
        menuAction(menu, "Move Later")->trigger();
        EXPECT_EQ(planner.store->selectedBlock()->drillContent.phases[1].id, "P1");
        QMenu last;
        navigator.fillRowMenu(last, "P3");
        EXPECT_FALSE(menuAction(last, "Move Later")->isEnabled());
        EXPECT_TRUE(menuAction(last, "Delete Phase")->isEnabled());
    }

    // The bench: texts by attendance, chips that place and drag.
    auto* empty = navigator.findChild<QLabel*>("diagramBenchEmpty");
    EXPECT_EQ(empty->text(), "No Going attendees yet.");
    plannertest::loadPlayers(planner, kPanelPlayers);
    EXPECT_EQ(navigator.findChild<QLabel*>("diagramBenchCount")->text(), "2");
    QWidget* chip = navigator.findChild<QWidget*>("planner-bench-u1");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->accessibleName(), "Ann Ace, OH");
    EXPECT_EQ(navigator.findChild<QWidget*>("planner-bench-u2")->accessibleName(), "Bea Block, ");
    dragWidget(chip, QPointF(4, 4), QPointF(40, 4));
    // A drag across the chip reports its positions through the callback and places nobody by
    // itself. The click that follows does place the player, so the marker count goes from 0 to 1
    // there.
    EXPECT_EQ(drags.size(), 4);
    EXPECT_EQ(state.editor().participantMarkers().size(), 0) << "a drag is the editor's to place";
    QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(state.editor().participantMarkers().size(), 1);
    // With u1 already placed by the click, this puts the last player on court, so the bench has
    // nobody left and changes to its other empty text.
    navigator.place("u2");
    QApplication::processEvents();
    EXPECT_EQ(empty->text(), "Everyone is on court. Right-click a player to send them back.");
    // isVisibleTo asks whether the label would show if the navigator does, so the answer does not
    // depend on the state of the window on screen.
    EXPECT_TRUE(empty->isVisibleTo(&navigator));

    // No editing: no menu, no duplicate; a click still switches phases.
    planner.store->suspend();
    QMenu none;
    EXPECT_FALSE(navigator.fillRowMenu(none, "P1"));
    EXPECT_FALSE(navigator.duplicateButton()->isEnabled());
}

// The phases by keys: each row takes the keyboard with its ring, the Menu key and Shift+F10
// open its menu below it, the arrows walk the phases showing each, and Return shows the row's
// own; the keyboard stays on the phase's row as the rows are built anew.
TEST(DesktopPhaseNavigatorPanel, RowsTakeTheKeyboardAndOpenTheirMenuAtTheRow) {
    testsupport::ui::resetEnvironment(); // the house style, which draws the ring
    Planner planner(threePhases());
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopPhaseNavigator navigator(state, [](const QString&, QPointF) {}, [](const QString&, QPointF) {});
    navigator.resize(232, 700);
    navigator.show();
    // Looks the row up again on each call. Rows are rebuilt when the phases or the selection
    // change, so a pointer kept from before a key press could refer to a deleted widget.
    const auto row = [&](int position) {
        return navigator.findChild<QWidget*>("planner-phase-" + QString::number(position));
    };
    ASSERT_TRUE(row(2));
    EXPECT_TRUE(testsupport::ui::showsFocusRingOutside(row(2)));
    for (const bool shiftF10 : {false, true}) {
        SCOPED_TRACE(shiftF10 ? "Shift+F10" : "Menu key");
        ASSERT_TRUE(row(2));
        EXPECT_TRUE(row(2)->focusPolicy() & Qt::TabFocus) << "the row takes the keyboard";
        const auto menu = testsupport::ui::openRowMenuByKey(row(2), shiftF10);
        EXPECT_TRUE(testsupport::ui::opensBelowRow(menu, row(2)));
        EXPECT_EQ(menu.items.value(0), QString::fromUtf8("Rename…"));
    }

    struct Step {
        int from;
        Qt::Key key;
        QString shown;
        int focused;
    };
    // The steps run in order on one navigator and the ends do not wrap: Down on row 3 stays on P3,
    // Up on row 1 stays on P1. The walk starts at the focused row: P3 is showing before the third
    // step, yet Up pressed on row 2 gives P1, not P2.
    for (const Step& step : {Step{2, Qt::Key_Down, "P3", 3}, Step{3, Qt::Key_Down, "P3", 3}, Step{2, Qt::Key_Up, "P1", 1},
                             Step{1, Qt::Key_Up, "P1", 1}, Step{2, Qt::Key_Return, "P2", 2}}) {
        SCOPED_TRACE(testing::Message() << "row " << step.from << " key " << step.key);
        row(step.from)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return row(step.from)->hasFocus(); }));
        QTest::keyClick(row(step.from), step.key);
        // Lets the navigator finish rebuilding its rows before the focus is read; the check is
        // about the new row at that position, not the one that received the key.
        testsupport::ui::settle();
        EXPECT_EQ(planner.store->selectedPhaseID(), step.shown);
        EXPECT_TRUE(row(step.focused)->hasFocus()) << QApplication::focusWidget();
    }
}

// A rename ended from its field by the keyboard, Return or Escape in the court editor's phases
// and in the phase bar, leaves the keyboard on the renamed phase; Escape keeps the name it had.
TEST(DesktopPhaseNavigatorPanel, ARenameEndedByTheKeyboardLeavesItOnThePhase) {
    Planner planner(threePhases());
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    // Both views sit in one real window over the same store, since a widget can hold the keyboard
    // only in an active window. The layout gives the window ownership of the bar and the
    // navigator, and the window goes before the state they use.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* bar = new DesktopPlannerPhases(planner.store);
    auto* navigator = new DesktopPhaseNavigator(state, [](const QString&, QPointF) {}, [](const QString&, QPointF) {});
    column->addWidget(bar);
    column->addWidget(navigator, 1);
    window.resize(480, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        bool onBar;
        Qt::Key key;
        QString typed;
        QString stored;
    };
    // The order of the cases matters because the name carries over: "Dig" is stored, then "Set",
    // and both Escape cases must find "Set" again. The third case drops "Lost" in the bar and the
    // fourth drops "Gone" in the navigator, so each view is tried with both keys.
    for (const Case& c : {Case{false, Qt::Key_Return, "Dig", "Dig"}, Case{true, Qt::Key_Return, "Set", "Set"},
                          Case{true, Qt::Key_Escape, "Lost", "Set"}, Case{false, Qt::Key_Escape, "Gone", "Set"}}) {
        SCOPED_TRACE(testing::Message() << (c.onBar ? "phase bar" : "court editor") << " key " << c.key);
        // Asks the view for its field each time, as the field exists only while a rename is open;
        // the wait below therefore tests for null before it asks about focus.
        const auto field = [&]() -> QLineEdit* { return c.onBar ? bar->editor() : navigator->nameField(); };
        if (c.onBar)
            bar->beginRename("P2");
        else
            navigator->startRenaming("P2");
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return field() && field()->hasFocus(); }));
        field()->setText(c.typed);
        QTest::keyClick(field(), c.key);
        testsupport::ui::settle();
        EXPECT_EQ(planner.store->selectedBlock()->drillContent.phases[1].label, c.stored);
        // The bar finds its chip by phase ID and the navigator its row by position. They mean the
        // same phase here because P2 stands second.
        QWidget* phase = c.onBar ? static_cast<QWidget*>(bar->chip("P2")) : navigator->findChild<QWidget*>("planner-phase-2");
        ASSERT_TRUE(phase);
        EXPECT_TRUE(phase->hasFocus()) << QApplication::focusWidget();
    }
}

// A player filling in on a related position is told so in words that read in both appearances,
// also after a switch from light to dark.
// A phase's transition reads as every number field does: a point or a comma, no locale.
TEST(DesktopDiagramInspectorPanel, TransitionSecondsReadAsEveryNumber) {
    // A default-constructed QLocale takes the default in force at that moment, so this keeps the
    // locale to be restored at the end.
    const QLocale before;
    // German writes the decimal with a comma and groups thousands with a point. Read by those
    // rules "1.5" would not be one and a half, so a result of 1500 ms shows that the locale has no
    // say. "1.000,5" is refused for the same reason, as it holds both signs.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* typed;
        std::optional<qint64> ms;
    } cases[] = {{"1.5", 1500}, {"1,5", 1500}, {" 2 ", 2000}, {"1e3", std::nullopt}, {"-1", std::nullopt},
                 {"1.000,5", std::nullopt}, {"", std::nullopt}};
    // The checks in the loop are EXPECTs, which carry on after a failure, so the line that
    // restores the default locale is always reached and later tests are not left with German.
    for (const auto& c : cases)
        EXPECT_EQ(DesktopDiagramInspector::transitionMilliseconds(QString::fromLatin1(c.typed)), c.ms) << c.typed;
    QLocale::setDefault(before);
}

TEST(DesktopDiagramInspectorPanel, TheRelatedFitNoteReadsInBothAppearances) {
    TrainingBlock block = threePhases();
    // The note needs three records that agree on the slot ID "S": the slot itself, a marker in the
    // first phase standing for it, and an assignment that casts u1 there with the fit RELATED.
    // Selecting the marker then leads the inspector from the slot to the assignment.
    block.drillContent.participantSlots = {{"S", QString("SETTER"), std::nullopt}};
    block.drillContent.phases.first().markers = {Marker{"ms", "participant", QString("S"), {}, 0.5, 0.5, {}}};
    block.playerAssignments = {{"S", QString("u1"), QString("Ann Ace"), "MATCHED", QString("RELATED")}};
    Planner planner(block);
    plannertest::loadPlayers(planner, kPanelPlayers);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopDiagramInspector inspector(state, Event());
    inspector.resize(300, 900);
    inspector.show();
    state.editor().setSelection({"ms"});
    QLabel* note = nullptr;
    // The label has no object name, so it is found by its text, and it must be visible as well.
    // The search repeats because the inspector fills its form after the selection changes.
    ASSERT_TRUE(testsupport::ui::waitFor([&] {
        QApplication::processEvents();
        for (QLabel* label : inspector.findChildren<QLabel*>())
            if (label->text() == "Fills in on a related position" && label->isVisible())
                note = label;
        return note != nullptr;
    }));
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        // The label found above is measured again after each switch, so it has to take on the new
        // colours while it shows. Its text must reach a ratio of 4.5, where the symbols in the
        // next test need 3.0.
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        testsupport::ui::settle();
        EXPECT_GE(testsupport::ui::textContrast(note), 4.5);
    }
    // The environment is one instance shared by the whole process, so the preference is cleared
    // here; otherwise the last scheme of the loop would carry into later tests.
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// The symbols of the editor's own controls follow the appearance: dark on the light toolbar
// and inspector, light on the dark ones (a fixed dark grey stood at about 1.5:1 in dark), also
// after a switch while they show.
TEST(DiagramToolbarItems, ControlSymbolsReadInBothAppearances) {
    TrainingBlock block = threePhases();
    Planner planner(block);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DiagramToolbar toolbar(state, Event(), [] {});
    toolbar.resize(1200, 60);
    toolbar.show();
    DesktopDiagramInspector inspector(state, Event());
    inspector.resize(300, 900);
    inspector.show();
    testsupport::ui::settle();
    // Averages the pixels that are more than half opaque, so the clear area around a symbol and
    // its faint edges do not dilute the colour. An image with no such pixel gives an invalid
    // colour instead of a division by zero.
    const auto meanOfOpaque = [](const QImage& image) {
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.alphaF() > 0.5) {
                    r += c.redF(), g += c.greenF(), b += c.blueF(), ++n;
                }
        return n > 0 ? QColor::fromRgbF(float(r / n), float(g / n), float(b / n)) : QColor();
    };
    // Dark comes twice so that both directions of the switch, light to dark and dark to light,
    // happen while the widgets are on screen.
    for (const char* scheme : {"dark", "light", "dark"}) {
        SCOPED_TRACE(scheme);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(scheme));
        testsupport::ui::settle();
        int checked = 0;
        for (QWidget* root : {static_cast<QWidget*>(&toolbar), static_cast<QWidget*>(&inspector)})
            for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
                auto* kit = qobject_cast<BCButton*>(button);
                // Passes over buttons that are hidden or disabled and those without a symbol. A
                // kit button is judged by its system image, because its icon may be null although
                // it draws a symbol.
                if (!button->isVisible() || !button->isEnabled() || (button->icon().isNull() && !kit) ||
                    (kit && kit->systemImage().isEmpty()))
                    continue;
                const QColor behind = button->palette().color(button->backgroundRole());
                // The kit's buttons draw their symbols: the pixel that stands out most from
                // what lies behind is the symbol's.
                QColor symbol;
                if (kit) {
                    const QImage drawn = button->grab().toImage();
                    double best = 0;
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x)
                            if (const QColor c = drawn.pixelColor(x, y); c.alphaF() > 0.5) {
                                // Keeps the pixel with the highest contrast so far. Pixels of the
                                // button's own background score low against the colour behind it,
                                // so they cannot displace the symbol's.
                                if (const double ratio = BCDesktopTable::contrast(c, behind); ratio > best) {
                                    best = ratio;
                                    symbol = c;
                                }
                            }
                } else {
                    symbol = meanOfOpaque(button->icon().pixmap(QSize(16, 16)).toImage());
                }
                EXPECT_GE(BCDesktopTable::contrast(symbol, behind), 3.0)
                    << button->objectName().toStdString() << " " << button->accessibleName().toStdString() << " "
                    << symbol.name().toStdString() << " on " << behind.name().toStdString();
                ++checked;
            }
        // Without this count the test would pass even if the filter above skipped every button;
        // more than five must have been measured in each scheme.
        EXPECT_GT(checked, 5);
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// Walks one inspector through its layouts by changing the selection: nothing, a player, a note,
// both together, then an arrow. Each part leaves its objects in the editor for the next, and the
// form's fields are looked up again after each change.
TEST(DesktopDiagramInspectorPanel, ObjectLayoutsAndLiveFields) {
    Planner planner(threePhases());
    plannertest::loadPlayers(planner, kPanelPlayers);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopDiagramInspector inspector(state, Event());
    inspector.resize(300, 900);
    inspector.show();
    DiagramEditor& editor = state.editor();

    // Nothing selected: the hint and nine shortcut rows.
    auto* keys = inspector.findChild<QWidget*>("diagramInspectorShortcuts");
    ASSERT_TRUE(keys);
    EXPECT_TRUE(inspector.findChild<QLabel*>() != nullptr);

    // A player: role, plays as, position fields, pin, arrows hint, Back to Bench.
    ASSERT_TRUE(editor.placePlayer("u1", {}, true));
    // Placing a player also selects the new marker, so its ID is read from the selection. The
    // ASSERT above matters here: with an empty selection there would be nothing to dereference.
    const QString ann = *editor.selection().begin();
    QApplication::processEvents();
    auto* playsAs = inspector.findChild<QComboBox*>("diagramPlaysAs");
    ASSERT_TRUE(playsAs);
    EXPECT_EQ(playsAs->currentData().toString(), "OUTSIDE");
    EXPECT_EQ(playsAs->itemText(0), "OH \u00B7 Outside hitter");
    auto* along = inspector.findChild<MetresField*>("diagramPositionAlong");
    ASSERT_TRUE(along);
    // The court is 18 m long, so 25 lies out of range: the commit gives a reason, keeps the text
    // and leaves the marker where it was. 18 is the far end and is still accepted, stored as 18 /
    // 18 = 1.0.
    along->field()->clear();
    QTest::keyClicks(along->field(), "25");
    along->commitDraft();
    EXPECT_EQ(along->reason()->shownText(), "Enter a distance from 0 to 18 m.");
    const double before = editor.marker(ann)->y;
    EXPECT_EQ(along->field()->text(), "25") << "refused, not clamped";
    along->field()->clear();
    QTest::keyClicks(along->field(), "18");
    along->commitDraft();
    // Makes the next check mean something: had the marker already stood at 1.0, finding it there
    // would not show that the commit moved it.
    EXPECT_NE(before, 1.0);
    EXPECT_DOUBLE_EQ(editor.marker(ann)->y, 1.0);
    auto* pinned = inspector.findChild<QCheckBox*>("diagramPinned");
    pinned->click();
    EXPECT_TRUE(editor.marker(ann)->pinned.value_or(false));
    EXPECT_TRUE(inspector.findChild<BCButton*>("diagramInspector-Back to Bench"));

    // A note: every keystroke is stored trimmed; the field keeps the typing until it leaves.
    editor.addMarker(Marker{"n1", "note", {}, QString("Old"), 0.5, 0.5, true}, 0.5, 0.5);
    editor.setSelection({"n1"});
    auto* text = inspector.findChild<QLineEdit*>("diagramNoteText");
    ASSERT_TRUE(text);
    // A line edit receives the focus only in the active window, and the trimming tested here
    // depends on whether the field has the focus.
    QApplication::setActiveWindow(&inspector);
    text->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(text->hasFocus());
    text->clear();
    QTest::keyClicks(text, "Call it ");
    EXPECT_EQ(editor.marker("n1")->label, "Call it");
    EXPECT_EQ(text->text(), "Call it ") << "the space typed last stays while typing";
    // Stands in for leaving the field. Only then does the text follow the stored label, so the
    // trailing space of "Call it " goes now and not while the user is between two words.
    emit text->editingFinished();
    EXPECT_EQ(text->text(), "Call it");

    // Several: "Move per Phase" when all are pinned.
    editor.setSelection({ann, "n1"});
    auto* pin = inspector.findChild<BCButton*>("diagramInspector-Same Spot in All Phases");
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->text(), "Move per Phase");
    // Two objects are selected: enough to line up, but too few to space evenly, since with two
    // there is none in between to move.
    EXPECT_TRUE(inspector.findChild<BCButton*>("diagramInspector-Line Up")->isEnabled());
    EXPECT_FALSE(inspector.findChild<BCButton*>("diagramInspector-Space Evenly")->isEnabled());

    // An arrow: bend slider and Straighten.
    editor.addPath(DrillContent::MovementPath{"a1", {{0.2, 0.7}, {0.6, 0.7}}, {}, QString("ball"), QString("pass"), {}, {}});
    editor.selectPath("a1");
    auto* bend = inspector.findChild<QSlider*>("diagramArrowBend");
    ASSERT_TRUE(bend);
    EXPECT_EQ(bend->value(), 0);
    EXPECT_FALSE(inspector.findChild<BCButton*>("diagramInspector-Straighten")->isEnabled());
    // A straight arrow has two points. Bending it adds one in the middle, which makes three; a
    // slight bend of 5 counts as straight again and the middle point is dropped, back to two.
    bend->setValue(200);
    EXPECT_EQ(editor.displayedPhase()->movementPaths.first().points.size(), 3);
    EXPECT_TRUE(inspector.findChild<BCButton*>("diagramInspector-Straighten")->isEnabled());
    bend->setValue(5);
    EXPECT_EQ(editor.displayedPhase()->movementPaths.first().points.size(), 2);
    inspector.findChild<BCButton*>("diagramInspector-Delete Arrow")->click();
    EXPECT_FALSE(editor.selectedPathID());

    // The form is off while the plan can't be edited; the tabs stay usable.
    planner.store->suspend();
    EXPECT_FALSE(inspector.form()->isEnabled());
    EXPECT_TRUE(inspector.tabs()->isEnabled());
}

TEST(DesktopDiagramInspectorPanel, ShortcutRowsFitAtTheNarrowestColumn) {
    Planner planner(threePhases());
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopDiagramInspector inspector(state, Event());
    // The court editor's inspector column is 260 to 360 wide.
    for (const int width : {260, 300, 360}) {
        SCOPED_TRACE(width);
        inspector.resize(width, 900);
        inspector.show();
        testsupport::ui::settle();
        auto* keys = inspector.findChild<QWidget*>("diagramInspectorShortcuts");
        ASSERT_TRUE(keys);
        const auto labels = keys->findChildren<QLabel*>();
        // An empty list would let the loop below pass without looking at a single label.
        ASSERT_FALSE(labels.isEmpty());
        for (const QLabel* label : labels)
            EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
    }
}

TEST(DesktopDiagramInspectorPanel, ADraftCommittedInTeardownNeverReachesTheDyingView) {
    // Shown on its own, and as a panel inside a window: both tear their fields down differently.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inside a window" : "on its own");
        Planner planner(threePhases());
        plannertest::loadPlayers(planner, kPanelPlayers);
        DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
        DiagramEditor& editor = state.editor();
        // The player is placed and selected before the inspector exists, so the inspector opens on
        // that marker with its position fields already built.
        ASSERT_TRUE(editor.placePlayer("u1", {}, true));
        const QString ann = *editor.selection().begin();
        auto window = std::make_unique<QWidget>();
        // When nested, the window owns the inspector and destroys it as a child; otherwise the
        // test owns it and deletes it further down. The editor and the store outlive it either
        // way, so the marker can still be read afterwards.
        auto* inspector = new DesktopDiagramInspector(state, Event(), nested ? window.get() : nullptr);
        QWidget* shown = nested ? window.get() : inspector;
        shown->resize(300, 900);
        shown->show();
        QApplication::processEvents();
        auto* along = inspector->findChild<MetresField*>("diagramPositionAlong");
        ASSERT_TRUE(along);
        along->field()->clear();
        QTest::keyClicks(along->field(), "9");
        // The 9 has been typed but not committed. The draft must still be open at this point, or
        // the teardown below would have nothing to commit.
        ASSERT_TRUE(along->draft());

        // Anything bound to the inspector that hears the change while the inspector is no
        // longer whole would run on a half-destroyed view.
        int reachedDying = 0;
        const QPointer<QWidget> watched(inspector);
        const auto watch = [&] {
            // As destructors run from the derived class down, the object's type shrinks with them.
            // Once the inspector's own destructor has finished, qobject_cast no longer sees a
            // DesktopDiagramInspector although the QPointer is not yet null. That pair of
            // conditions marks a half-destroyed view.
            if (watched && !qobject_cast<DesktopDiagramInspector*>(watched.data()))
                ++reachedDying;
        };
        // The inspector is the context of these connections, so Qt keeps them until its QObject
        // part is destroyed. They can therefore still fire while its child fields are being torn
        // down, which is just the span that the test watches.
        QObject::connect(&editor, &DiagramEditor::changed, inspector, watch);
        QObject::connect(planner.store.get(), &TrainingPlannerStore::changed, inspector, watch);
        QObject::connect(&state, &DesktopDiagramState::changed, inspector, watch);
        if (nested)
            window.reset();
        else
            delete inspector;
        EXPECT_EQ(reachedDying, 0);
        EXPECT_DOUBLE_EQ(editor.marker(ann)->y * 18, 9.0) << "the typed distance still lands";
    }
}

// The diagram keeps a transition to the tenth: seconds it cannot keep as typed are said beside the
// field before Return stores them, and a stored transition shows every digit it holds (one read
// from a file off the tenths too), so the field never changes what was typed without a word.
TEST(DesktopDiagramInspectorPanel, TransitionSecondsSayWhatIsKeptBeforeTheyAreStored) {
    // Halves go up: 2.55 s is kept as 2.6 and 0,15 as 0.2, while 1.234 goes down to 1.2. What fits
    // a tenth gets no message, and the field shows at least one decimal, so "3" comes back as
    // "3.0".
    const struct {
        const char* typed;
        const char* said; // beside the field before Return
        qint64 stored;
        const char* shown; // after Return
    } cases[] = {
        {"2.55", "Kept as 2.6 s: a transition goes by tenths of a second.", 2600, "2.6"},
        {"0,15", "Kept as 0.2 s: a transition goes by tenths of a second.", 200, "0.2"},
        {"1.234", "Kept as 1.2 s: a transition goes by tenths of a second.", 1200, "1.2"},
        {"2.5", "", 2500, "2.5"},
        {"3", "", 3000, "3.0"},
    };
    TrainingBlock block = threePhases();
    block.drillContent.phases[1].transitionMs = 750; // as a file may hold it
    Planner planner(block);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopDiagramInspector inspector(state, Event());
    inspector.resize(300, 900);
    inspector.show();
    QApplication::setActiveWindow(&inspector);
    state.setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    // P2 is chosen because the first phase has no transition field at all.
    planner.store->setSelectedPhaseID(QString("P2"));
    testsupport::ui::settle();
    ASSERT_TRUE(inspector.findChild<QLineEdit*>("diagramPhaseTransition"));
    EXPECT_EQ(inspector.findChild<QLineEdit*>("diagramPhaseTransition")->text(), "0.75");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* seconds = inspector.findChild<QLineEdit*>("diagramPhaseTransition");
        auto* reason = inspector.findChild<BCFieldMessage*>("diagramPhaseTransitionReason");
        ASSERT_TRUE(seconds);
        ASSERT_TRUE(reason);
        seconds->setFocus();
        // Selecting the old text makes the typed keys replace it instead of adding to it.
        seconds->selectAll();
        QTest::keyClicks(seconds, QString::fromLatin1(c.typed));
        EXPECT_EQ(reason->shownText(), QString::fromUtf8(c.said));
        QTest::keyClick(seconds, Qt::Key_Return);
        testsupport::ui::settle();
        // Found again because storing the value may rebuild the form, and the pointers taken
        // before Return would then be stale.
        seconds = inspector.findChild<QLineEdit*>("diagramPhaseTransition");
        reason = inspector.findChild<BCFieldMessage*>("diagramPhaseTransitionReason");
        EXPECT_EQ(state.editor().transitionMs("P2"), c.stored);
        EXPECT_EQ(seconds->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(reason->shownText(), "");
    }
    // The walk of number fields, taking what it types, finds nothing changed without a word.
    const QStringList faults = testsupport::ui::numberRuleFaults(&inspector);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(DesktopDiagramInspectorPanel, PhaseAndDrillTabsAndTransitionEntry) {
    // A transition of 0.1 to 10 s is stored to the tenth the diagram keeps; anything else is
    // refused beside the field, stays as typed and changes nothing (no clamp to the nearest end).
    struct Case {
        QString typed;
        std::optional<qint64> stored;
    };
    // The limits apply to what was typed, not to its rounded value: 0.04 and 10.1 are refused,
    // while 0.25 is 2.5 tenths and goes up to 300 ms. The very long number shows that a value
    // beyond the range is refused as well. The list ends with a valid 1.5, so the field must
    // recover after a run of refusals.
    const QList<Case> cases{{"0.25", 300}, {"0.35", 400}, {"0,1", 100}, {"10", 10000}, {"2.5", 2500},
                            {"0", std::nullopt}, {"0.04", std::nullopt}, {"12", std::nullopt}, {"12.5", std::nullopt},
                            {"10.1", std::nullopt}, {"x", std::nullopt}, {"1e3", std::nullopt}, {"-5", std::nullopt},
                            {"0x10", std::nullopt}, {"", std::nullopt}, {"99999999999999999999", std::nullopt},
                            {"1.5", 1500}};
    Planner planner(threePhases());
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopDiagramInspector inspector(state, Event());
    inspector.resize(300, 900);
    inspector.show();
    state.setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    planner.store->setSelectedPhaseID(QString("P2"));
    for (const Case& c : cases) {
        auto* seconds = inspector.findChild<QLineEdit*>("diagramPhaseTransition");
        auto* reason = inspector.findChild<BCFieldMessage*>("diagramPhaseTransitionReason");
        ASSERT_TRUE(seconds);
        ASSERT_TRUE(reason);
        const qint64 before = state.editor().transitionMs("P2");
        // setText does not emit textEdited, as Qt keeps that signal for the user's own edits, so
        // both signals of an edit are sent by hand.
        seconds->setText(c.typed);
        emit seconds->textEdited(c.typed);
        emit seconds->editingFinished();
        testsupport::ui::settle();
        // A refused entry must leave the transition as it was, so the value read before the edit
        // is what is expected then.
        EXPECT_EQ(state.editor().transitionMs("P2"), c.stored.value_or(before)) << c.typed.toStdString();
        if (c.stored) {
            EXPECT_EQ(reason->shownText(), "") << c.typed.toStdString();
            EXPECT_EQ(seconds->text(), QLocale().toString(*c.stored / 1000.0, 'f', 1)) << c.typed.toStdString();
        } else {
            EXPECT_EQ(reason->shownText(), "Enter a number of seconds from 0.1 to 10.") << c.typed.toStdString();
            EXPECT_EQ(seconds->text(), c.typed) << "a refused text stays as typed";
        }
    }
    // Once taken, the field follows the diagram again: an undo shows the value before.
    planner.store->undo();
    testsupport::ui::settle();
    EXPECT_EQ(inspector.findChild<QLineEdit*>("diagramPhaseTransition")->text(),
              QLocale().toString(state.editor().transitionMs("P2") / 1000.0, 'f', 1));
    auto* name = inspector.findChild<QLineEdit*>("diagramPhaseName");
    QApplication::setActiveWindow(&inspector);
    name->setFocus();
    name->setText("");
    // Typing updates the stored label key by key and trimmed, so "Go " is already "Go" in the
    // store while the field has the focus.
    QTest::keyClicks(name, "Go ");
    EXPECT_EQ(planner.store->selectedPhase()->label, "Go");
    name->clear();
    emit name->textEdited(QString());
    // An empty name is not left standing: once the edit ends, the field shows "Phase", the same
    // fallback that the navigator's rename uses.
    emit name->editingFinished();
    EXPECT_EQ(name->text(), "Phase");
    EXPECT_FALSE(inspector.findChild<BCButton*>("diagramInspector-Move Down") == nullptr);

    // The first phase has nothing before it, so the transition field is absent altogether and
    // "Move Up" is off.
    planner.store->setSelectedPhaseID(QString("P1"));
    EXPECT_FALSE(inspector.findChild<QLineEdit*>("diagramPhaseTransition"));
    EXPECT_FALSE(inspector.findChild<BCButton*>("diagramInspector-Move Up")->isEnabled());

    state.setInspectorTab(DesktopDiagramState::InspectorTab::drill);
    auto* title = inspector.findChild<QLineEdit*>("diagramDrillTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Drill");
    title->setText("");
    emit title->textEdited(QString());
    // Clearing the field removes the title instead of storing an empty one, so the optional holds
    // no value.
    EXPECT_FALSE(planner.store->selectedBlock()->title);
    auto* size = inspector.findChild<BCSegmentedControl*>("diagramCourtSize");
    ASSERT_TRUE(size);
    size->setSelection(QString("HALF"));
    emit size->selectionChanged(QString("HALF"));
    EXPECT_TRUE(state.editor().isHalfCourt());
}

TEST(DesktopMovesTimelinePanel, RowsSummariesAndKeyframeDrags) {
    TrainingBlock block = threePhases();
    Planner planner(block);
    plannertest::loadPlayers(planner, kPanelPlayers);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DiagramEditor& editor = state.editor();
    // Puts the same player into all three phases, selecting each phase first because placing acts
    // on the selected one. The spot is the same in P1 and P2, so a single move remains for the
    // summary.
    planner.store->setSelectedPhaseID(QString("P1"));
    ASSERT_TRUE(editor.placePlayer("u1", {}, true));
    const QString first = *editor.selection().begin();
    // The player stays in phase 2 and moves 9 m along into phase 3.
    planner.store->setSelectedPhaseID(QString("P2"));
    ASSERT_TRUE(editor.placePlayer("u1", {}, true));
    planner.store->setSelectedPhaseID(QString("P3"));
    ASSERT_TRUE(editor.placePlayer("u1", {}, true));
    const QString third = *editor.selection().begin();
    // The marker's place is copied before the move; a change of 0.5 in y is half of the 18 m
    // court, hence 9 m.
    const auto at = *editor.marker(third);
    editor.moveMarker(third, at.x, at.y - 0.5);

    DesktopMovesTimeline timeline(state, 24, 160);
    timeline.resize(800, 200);
    timeline.show();
    const auto rows = timeline.rows();
    // The player's three markers share one row, which carries the ID of the marker in the first
    // phase.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, first);
    EXPECT_EQ(timeline.movesSummary(timeline.positions(rows.first())), "phase 3");
    EXPECT_EQ(timeline.startTimes(), (QList<double>{0, 0.9, 1.6}));
    // Of the 800 points of width, 160 are the label column passed to the constructor and 80 more
    // are kept free. The remaining 560 spread over 1.6 s give 350 points a second.
    EXPECT_DOUBLE_EQ(timeline.scale(), (800 - 160 - 80) / 1.6);
    // Nothing is playing, so the playhead rests at the start of the selected phase, P3, and the
    // time passed in makes no difference.
    EXPECT_DOUBLE_EQ(timeline.playheadTime(QDateTime::currentDateTimeUtc()), 1.6);

    // Proposals: measured from where the drag began, clamped and in 100 ms steps.
    const double scale = timeline.scale();
    // The index counts from 0, so 1 is P2 with its 900 ms. A drag of 0.26 s gives 1160 ms, which
    // goes to the nearest 100 as 1200. Far drags stop at 100 and 10000 ms, and the first phase
    // gives no proposal as it has no transition to change.
    EXPECT_EQ(timeline.proposal(1, 0.26 * scale, scale), 1200);
    EXPECT_EQ(timeline.proposal(1, -5000, scale), 100);
    EXPECT_EQ(timeline.proposal(1, 1e6, scale), 10000);
    EXPECT_FALSE(timeline.proposal(0, 50, scale));

    // A drag of the second chip by 0.5 s, in the timeline's coordinates.
    QWidget* chip = timeline.findChild<QWidget*>("diagramKeyframe-2");
    ASSERT_TRUE(chip);
    const QPointF start(chip->width() / 2.0, chip->height() / 2.0);
    // Half a second is 175 points at the scale read before the drag. The result is 900 + 500 =
    // 1400 ms; a longer transition changes the total and with it the scale, so the earlier value
    // is the one to measure by.
    dragWidget(chip, start, start + QPointF(0.5 * scale, 0));
    EXPECT_FALSE(timeline.dragging());
    EXPECT_EQ(editor.transitionMs("P2"), 1400);
    // A click on a chip shows its phase; the first chip takes no clicks.
    QTest::mouseClick(timeline.findChild<QWidget*>("diagramKeyframe-2"), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(planner.store->selectedPhaseID(), "P2");
    QTest::mouseClick(timeline.findChild<QWidget*>("diagramKeyframe-1"), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(planner.store->selectedPhaseID(), "P2");
    QTest::mouseClick(timeline.findChild<QWidget*>("diagramMovesRow-" + first), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, 5));
    EXPECT_EQ(editor.selection(), QSet<QString>{first});
}

TEST(DiagramThumbnailDrawing, CourtNetMarkersAndPaths) {
    DrillContent::Phase phase{"P", std::nullopt, {}, {}, {}, std::nullopt};
    // One marker of each kind that the drawing treats differently: a player on the far half, a
    // cone on the near half and a note. The player's slot "s" matches the assignment below, which
    // makes it a cast one.
    phase.markers = {Marker{"far", "participant", QString("s"), {}, 0.5, 0.25, {}},
                     Marker{"c", "cone", {}, {}, 0.5, 0.75, {}}, Marker{"n", "note", {}, QString("x"), 0.9, 0.9, {}}};
    phase.movementPaths = {DrillContent::MovementPath{"a", {{0.2, 0.1}, {0.2, 0.9}}, {}, QString("ball"), {}, {}, {}}};
    QImage image(240, 150, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TrainingBlock::Assignment cast{"s", QString("p1"), QString("Ana"), "MATCHED", QString("EXACT")};
    DiagramThumbnail::paint(painter, image.size(), phase, DrillContent::Court(), {cast}, BCColorScheme::light);
    // Painting has to be ended before the pixels are read back.
    painter.end();
    // The height of 150 holds 15 m, so a metre is 10 pixels: the 18 by 9 m court lies on its side
    // with 3 m around it. A marker's y runs from left to right and its x from the bottom up. The
    // player at y 0.25 is thus centred at (3 + 4.5) * 10 = 75 across and 75 down.
    const double s = 150.0 / 15;
    const auto pixel = [&](double x, double y) { return image.pixelColor(int(x), int(y)); };
    EXPECT_EQ(pixel(1, 1), DiagramPalette::surround.resolve(BCColorScheme::light));
    EXPECT_EQ(pixel(5 * s, 4 * s), DiagramPalette::courtFloor.resolve(BCColorScheme::light));
    // The middle of the court's length is 3 + 9 = 12 m, which is pixel 120.
    EXPECT_EQ(pixel(12 * s, 5 * s), DiagramPalette::net.resolve(BCColorScheme::light)) << "the net crosses the middle";
    EXPECT_EQ(pixel((3 + 18 * 0.25) * s, 7.5 * s), DiagramPalette::playerFar.resolve(BCColorScheme::light));
    EXPECT_EQ(pixel((3 + 18 * 0.75) * s, 7.5 * s), DiagramPalette::coneFill.resolve(BCColorScheme::light));
    EXPECT_EQ(pixel((3 + 18 * 0.9) * s, (12 - 9 * 0.9) * s), DiagramPalette::courtFloor.resolve(BCColorScheme::light))
        << "notes are left out";
    // The arrow runs at x 0.2, so it lies at (12 - 1.8) * 10 = 102 down. It is sampled 10 pixels
    // beyond the middle, since at the middle itself the net would also differ from the floor.
    EXPECT_NE(pixel((3 + 18 * 0.5) * s + 10, (12 - 9 * 0.2) * s), DiagramPalette::courtFloor.resolve(BCColorScheme::light))
        << "the ball arrow";

    // Nobody cast on the slot: an open slot, a pale disc inside its side's ring, as the editor
    // shows it.
    QImage open(240, 150, QImage::Format_ARGB32);
    open.fill(Qt::transparent);
    QPainter openPainter(&open);
    // The same phase is drawn with an empty list of assignments, so the player's slot has nobody
    // on it and nothing else differs from the first image.
    DiagramThumbnail::paint(openPainter, open.size(), phase, DrillContent::Court(), {}, BCColorScheme::light);
    openPainter.end();
    const QColor centre = open.pixelColor(int((3 + 18 * 0.25) * s), int(7.5 * s));
    EXPECT_NE(centre, DiagramPalette::playerFar.resolve(BCColorScheme::light));
    EXPECT_NE(centre, DiagramPalette::courtFloor.resolve(BCColorScheme::light));
    EXPECT_GT(centre.red(), centre.blue()) << "washed with the far side's red";
}

TEST(DesktopBenchChipTexts, NamesPositionsAndGestures) {
    struct Case {
        std::optional<QString> name;
        std::optional<QString> position;
        QString compact;
        QString full;
        QString label;
    };
    // The compact name is the first word of the full one, and a blank name counts as a missing
    // one. A position without a known short label is shown as it is, so "WING" stays "WING",
    // whereas UNIVERSAL is known and deliberately empty.
    const QList<Case> cases{
        {QString("Ann Marie Ace"), QString("SETTER"), "Ann", "Ann Marie Ace", "S"},
        {QString("  "), QString("UNIVERSAL"), "Team member", "Team member", ""},
        {std::nullopt, QString("WING"), "Team member", "Team member", "WING"},
    };
    for (const Case& c : cases) {
        const PlannerContracts::Participant player{"p", c.name, c.position, {}, {}};
        EXPECT_EQ(DesktopBenchChip::shownName(player, true), c.compact);
        EXPECT_EQ(DesktopBenchChip::shownName(player, false), c.full);
        EXPECT_EQ(DesktopBenchChip::positionLabel(player), c.label);
    }
    int places = 0;
    QList<QPointF> moves;
    int drops = 0;
    DesktopBenchChip chip(
        {"p", QString("Ann"), {}, {}, {}}, true, [&] { ++places; }, [&](QPointF at) { moves.append(at); },
        [&](QPointF) { ++drops; });
    chip.resize(80, 24);
    chip.show();
    EXPECT_EQ(chip.cursor().shape(), Qt::OpenHandCursor);
    // The pointer moves 2 across and 1 down, about 2.2 points in all, so the release places the
    // player. The next drag covers 50 points: it reports moves and one drop, and the count of
    // places stays at 1.
    dragWidget(&chip, QPointF(10, 10), QPointF(12, 11));
    EXPECT_EQ(places, 1) << "under 4 points is a click";
    EXPECT_TRUE(moves.isEmpty());
    dragWidget(&chip, QPointF(10, 10), QPointF(60, 10));
    EXPECT_EQ(places, 1);
    EXPECT_FALSE(moves.isEmpty());
    EXPECT_EQ(drops, 1);
}

// A distance is kept as typed, to the millimetre: Return and the model's value shown back
// again show what was typed, never a rounding of it ("12.345" is no "12.3").
TEST(DesktopDiagramInspectorPanel, ADistanceShowsAsTyped) {
    const struct {
        const char* typed;
        double taken;
        const char* shown;
        // The default lets the rows that expect no message leave this value out.
        const char* said = ""; // beside the field before Return
    } cases[] = {{"12.345", 12.345, "12.345"},
                 {"12,3", 12.3, "12.3"},
                 {"12", 12.0, "12.0"},
                 {"0.05", 0.05, "0.05"},
                 {"12.3456", 12.346, "12.346", "Kept as 12.346 m: a distance goes to the millimetre."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::optional<double> committed;
        MetresField* field = nullptr;
        // The callback refers to the very field it is given to, so the pointer is declared first
        // and captured by reference. It is read only when a distance is committed, by which time
        // it has been assigned.
        field = new MetresField(QStringLiteral("Along"), QString(), 9.0, 0, 18, [&](double v) {
            committed = v;
            field->setValue(v); // as the diagram shows its new value back
        });
        field->show();
        field->field()->setFocus();
        // The field starts with 9.0, which the typed text must replace.
        field->field()->selectAll();
        QTest::keyClicks(field->field(), QString::fromLatin1(c.typed));
        EXPECT_EQ(field->reason()->shownText(), QString::fromLatin1(c.said));
        QTest::keyClick(field->field(), Qt::Key_Return);
        ASSERT_TRUE(committed.has_value());
        EXPECT_DOUBLE_EQ(*committed, c.taken);
        // The value has gone to the callback and back through setValue by now. A comma comes back
        // as a point and a whole number gains one decimal, so "12,3" shows 12.3 and "12" shows
        // 12.0.
        EXPECT_EQ(field->field()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(field->refusal(), std::nullopt);
        delete field;
    }
}
