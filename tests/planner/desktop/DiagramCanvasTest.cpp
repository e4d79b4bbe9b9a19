// The court canvas of the desktop diagram editor: sizes and layering, pointer gestures on
// markers, handles and the empty court, playback, the context menus and the selection bar.
#include "PlannerFixture.h"
#include "design/BCButton.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "design/BCPopover.h"
#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramSelectionBar.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

using plannertest::Planner;
using Marker = DrillContent::Marker;

namespace {

// The position strings matter to the tests below: "OUTSIDE" becomes "Outside hitter" in a marker's
// accessible name and the ticked "OH · Outside hitter" in its Plays As menu. With three players,
// two can stand on the court while one stays on the bench.
const QList<PlannerContracts::Participant> kPlayers{
    {"u1", QString("Ann Ace"), QString("OUTSIDE"), {}, {}},
    {"u2", QString("Bea Block"), QString("MIDDLE"), {}, {}},
    {"u3", QString("Cy Setter"), QString("SETTER"), {}, {}},
};

// Both points are in the widget's own coordinates, and the end may lie outside the widget. That is
// how a marker, a handle or a bench chip is dropped elsewhere on the court.
void drag(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    testsupport::ui::dragOnScreen(widget, from, to, modifiers);
}

// An open court editor over a full-court block, with three attending players.
struct OpenEditor {
    // The order of these two members matters: the editor is built from the planner's store, so the
    // planner must be constructed first, and it is then destroyed last.
    Planner planner;
    DesktopCourtEditor editor;

    // The players are loaded before the window shows, and pending events run at the end, so that a
    // test can read element positions from a laid-out court straight away. The editor's callback
    // does nothing here; the keyboard test passes one that counts.
    explicit OpenEditor(const TrainingBlock& block) : planner(block), editor(planner.store, Event(), [] {}) {
        plannertest::loadPlayers(planner, kPlayers);
        editor.resize(1500, 800);
        editor.show();
        QApplication::processEvents();
    }
    DiagramCourtCanvas& canvas() { return *editor.canvas(); }
    DiagramEditor& diagram() { return editor.state().editor(); }
    QWidget* court() { return canvas().courtView(); }
    // Finds the element by object name and gives null when there is none, so callers assert on it
    // before sending it mouse events.
    QWidget* element(const QString& markerID) {
        return court()->findChild<QWidget*>(QStringLiteral("planner-marker-") + markerID);
    }
    // Where a court point lies in the court view.
    QPointF at(DrillContent::Point point) { return canvas().projection().viewPoint(point); }
    // A marker element's own coordinates of its marker's centre.
    QPointF centre(const QString& markerID) {
        // The marker and its element must both exist, as neither is checked. The centre is rounded
        // to whole pixels in the court view before it is mapped, so it can be up to half a pixel
        // off on each axis.
        const auto marker = diagram().marker(markerID);
        return element(markerID)->mapFrom(court(), at({marker->x, marker->y}).toPoint());
    }
    // Returns the id of the new marker, not of the participant. It reads that id from the
    // selection, so it relies on a placed player becoming the selected marker; with an empty
    // selection there would be nothing to dereference.
    QString place(const QString& participantID) {
        canvas().place(participantID);
        return *diagram().selection().begin();
    }
};

// The court mode is left at its default, which the canvas names "Full court". A test that needs a
// half court sets the mode on the returned block before opening the editor.
TrainingBlock fullCourt() {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    return block;
}

// Separators become "-", so one list comparison covers the entries, their order and their
// grouping.
QStringList titles(const QMenu& menu) {
    QStringList result;
    for (QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// The match is on the exact text, so an entry with an ellipsis must be asked for with the U+2026
// character and not three dots. Null means the menu has no such entry, which some checks below
// rely on.
QAction* action(const QMenu& menu, const QString& text) {
    for (QAction* candidate : menu.actions())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

} // namespace

TEST(DiagramCourtCanvasLayout, CourtSizesAndMarkerLayers) {
    struct Case {
        QSizeF canvas;
        bool half;
        bool navigator;
        QSizeF court;
    };
    // The expected sizes follow from the canvas less 40 in width, and less 40 in height with the
    // navigator or 110 without it. A full court keeps 1.6 to 1, a half court is square. For
    // 600x300 without the navigator the height is 300 - 110 = 190 and the width 190 * 1.6 = 304.
    // For 900x700 the width decides: 860 / 1.6 = 537.5. Where nothing is left, as with 30 - 40 or
    // 100 - 110, both sides are 0 and not negative.
    const QList<Case> cases{
        {{900, 700}, false, true, {860, 537.5}}, {{900, 700}, true, true, {660, 660}},
        {{900, 700}, false, false, {860, 537.5}}, {{900, 700}, true, false, {590, 590}},
        {{600, 300}, false, false, {304, 190}},  {{30, 700}, false, true, {0, 0}},
        {{900, 100}, true, false, {0, 0}},
    };
    for (const Case& c : cases) {
        const QSizeF size = DiagramCourtCanvas::courtSize(c.canvas, c.half, c.navigator);
        EXPECT_DOUBLE_EQ(size.width(), c.court.width()) << c.canvas.width() << "x" << c.canvas.height();
        EXPECT_DOUBLE_EQ(size.height(), c.court.height()) << c.canvas.width() << "x" << c.canvas.height();
    }

    // The markers share one position, so kind and list order are what can tell them apart in the
    // result.
    const auto marker = [](const char* id, const char* kind) { return Marker{id, kind, {}, {}, 0.5, 0.5, {}}; };
    const auto ids = [](const QList<Marker>& markers) {
        QStringList result;
        for (const Marker& m : markers)
            result << m.id;
        return result;
    };
    // Notes come first, equipment next and players last, whatever order they were given in.
    EXPECT_EQ(ids(layeredMarkers({marker("p", "participant"), marker("c", "cone"), marker("n", "note")})),
              (QStringList{"n", "c", "p"}));
    // Balls and a ball cart share a layer: b1, x and b2 keep their given order although a player
    // stood between them, and p1 stays ahead of p2. Sorting must therefore be stable within a
    // layer.
    EXPECT_EQ(ids(layeredMarkers({marker("p1", "participant"), marker("b1", "ball"), marker("p2", "participant"),
                                  marker("x", "ball-cart"), marker("b2", "ball")})),
              (QStringList{"b1", "x", "b2", "p1", "p2"}));
    EXPECT_TRUE(layeredMarkers({}).isEmpty());
}

TEST(DiagramCourtCanvasGestures, ClicksShiftClicksDragsAndSnapping) {
    OpenEditor open(fullCourt());
    DiagramEditor& diagram = open.diagram();
    const QString ann = open.place("u1");
    const QString bea = open.place("u2");
    ASSERT_TRUE(open.element(ann));
    ASSERT_TRUE(open.element(bea));
    EXPECT_EQ(open.element(ann)->accessibleName(), "Ann Ace, Outside hitter");
    // Marker positions are fractions of the court, y along its 18 m and x across its 9 m, so y =
    // 0.8 reads as 14.4 m from the far baseline. The expected text is built with the default
    // locale, so the decimal separator matches on any machine.
    const auto annMarker = *diagram.marker(ann);
    EXPECT_EQ(open.element(ann)->accessibleDescription(),
              QLocale().toString(annMarker.y * 18, 'f', 1) + " m from the far baseline, " +
                  QLocale().toString(annMarker.x * 9, 'f', 1) + " m from the left sideline");

    // Clicks select; Shift-click toggles.
    QTest::mouseClick(open.element(ann), Qt::LeftButton, Qt::NoModifier, open.centre(ann).toPoint());
    EXPECT_EQ(diagram.selection(), QSet<QString>{ann});
    // A click on a marker also gives the court the focus, on which the Diagram menu's commands
    // depend.
    EXPECT_TRUE(open.editor.state().courtFocused());
    QTest::mouseClick(open.element(bea), Qt::LeftButton, Qt::ShiftModifier, open.centre(bea).toPoint());
    EXPECT_EQ(diagram.selection(), (QSet<QString>{ann, bea}));
    QTest::mouseClick(open.element(ann), Qt::LeftButton, Qt::ShiftModifier, open.centre(ann).toPoint());
    EXPECT_EQ(diagram.selection(), QSet<QString>{bea});
    // A plain click on a marker outside the selection replaces the selection: Bea goes out as Ann
    // comes in.
    QTest::mouseClick(open.element(ann), Qt::LeftButton, Qt::NoModifier, open.centre(ann).toPoint());
    EXPECT_EQ(diagram.selection(), QSet<QString>{ann});

    // A drag near rotation spot 6 snaps onto it; with Ctrl it lands where it is let go.
    const DrillContent::Point spot6{0.5, 15.5 / 18};
    // This point is 0.3 m to the side of the spot: 0.3 / 9 is about 0.033, so x is about 0.533
    // against 0.5. Without snapping the marker would miss the 1e-9 tolerance below by far.
    const DrillContent::Point near6{0.5 + 0.3 / 9, 15.5 / 18};
    QWidget* element = open.element(ann);
    // The target is mapped as a whole pixel, and the fraction that toPoint dropped is then added
    // back, so the pointer ends on the intended court point and not on the pixel beside it.
    drag(element, open.centre(ann), element->mapFrom(open.court(), open.at(near6).toPoint()) +
                                        (open.at(near6) - open.at(near6).toPoint()));
    EXPECT_NEAR(diagram.marker(ann)->x, spot6.x, 1e-9);
    EXPECT_NEAR(diagram.marker(ann)->y, spot6.y, 1e-9);
    // Letting go must end the drag; a mode left set would carry over into the next gesture.
    EXPECT_FALSE(diagram.dragMode());
    // Looked up afresh, so the next drag doesn't depend on the same widget having lived through
    // the drop.
    element = open.element(ann);
    const DrillContent::Point free{0.3, 0.8};
    drag(element, open.centre(ann),
         element->mapFrom(open.court(), open.at(free).toPoint()) + (open.at(free) - open.at(free).toPoint()),
         Qt::ControlModifier);
    // The tolerance is wider than for the snapped drop because the grab point was rounded to a
    // pixel. On this court 0.005 is 4.5 cm across and 9 cm along.
    EXPECT_NEAR(diagram.marker(ann)->x, 0.3, 0.005);
    EXPECT_NEAR(diagram.marker(ann)->y, 0.8, 0.005);

    // A click on the empty court clears the selection.
    QTest::mouseClick(open.court(), Qt::LeftButton, Qt::NoModifier, open.at({0.5, 0.3}).toPoint());
    EXPECT_TRUE(diagram.selection().isEmpty());

    // A marquee over both players selects them; Shift keeps what was selected.
    drag(open.court(), open.at({-0.1, 0.55}), open.at({1.1, 0.95}));
    EXPECT_EQ(diagram.selection(), (QSet<QString>{ann, bea}));

    // A player without an assigned participant has no element.
    EXPECT_EQ(open.court()->findChildren<QWidget*>(QRegularExpression("^planner-marker-")).size(), 2);
}

// One editor is used throughout, so each gesture builds on the ones before it. The undo count at
// the end adds them up, and an extra gesture placed in between would change it.
TEST(DiagramCourtCanvasGestures, ToolsArrowsBendsAndInk) {
    OpenEditor open(fullCourt());
    DiagramEditor& diagram = open.diagram();
    const QString ann = open.place("u1");
    const QString bea = open.place("u2");

    // The Cone tool adds a cone where the court is clicked and selects it.
    diagram.setTool(DiagramEditor::Tool::cone);
    QTest::mouseClick(open.court(), Qt::LeftButton, Qt::NoModifier, open.at({0.5, 0.3}).toPoint());
    const auto cones = diagram.selectedMarkers();
    ASSERT_EQ(cones.size(), 1);
    EXPECT_EQ(cones.first().kind, "cone");
    EXPECT_TRUE(open.element(cones.first().id));
    EXPECT_EQ(open.element(cones.first().id)->accessibleName(), "Cone");

    // The Text tool adds a note "Note" and opens its editor.
    diagram.setTool(DiagramEditor::Tool::text);
    QTest::mouseClick(open.court(), Qt::LeftButton, Qt::NoModifier, open.at({0.5, 0.15}).toPoint());
    ASSERT_TRUE(open.editor.editingNoteID());
    EXPECT_EQ(open.editor.noteText(), "Note");
    EXPECT_EQ(diagram.marker(*open.editor.editingNoteID())->label, "Note");
    // Committing the unchanged text closes the note editor without an undo step of its own, as the
    // count at the end shows.
    open.editor.commitNoteEdit();

    // The arrow handle of the one selected player: dropped on another player, a ball arrow.
    diagram.setTool(DiagramEditor::Tool::select);
    diagram.select(ann, false);
    auto* handle = open.court()->findChild<QWidget*>("plannerArrowHandle");
    ASSERT_TRUE(handle && handle->isVisible());
    EXPECT_EQ(handle->toolTip(), "Drag onto a player for a pass, anywhere else for a run");
    const auto beaMarker = *diagram.marker(bea);
    // The drop point is Bea's centre expressed in the handle's coordinates, well outside the
    // handle itself. What lies under the pointer on release decides between a pass and a run.
    drag(handle, QPointF(14, 14), handle->mapFrom(open.court(), open.at({beaMarker.x, beaMarker.y}).toPoint()));
    auto phase = *diagram.displayedPhase();
    ASSERT_EQ(phase.movementPaths.size(), 1);
    const auto pass = phase.movementPaths.first();
    EXPECT_EQ(pass.kind, "ball");
    // The pass is tied to both players by marker id, from the one whose handle was dragged to the
    // one it was dropped on.
    EXPECT_EQ(pass.fromMarkerId, ann);
    EXPECT_EQ(pass.toMarkerId, bea);

    // Its middle handle: a drag before it is selected does nothing; a click selects it, then
    // the same drag bends it.
    auto* middle = open.court()->findChild<QWidget*>("planner-path-" + pass.id);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->accessibleName(), DiagramEditing::title(DiagramEditing::arrowType(pass)) + " arrow");
    // The arrow must be unselected for the first drag, so the selection is cleared in case drawing
    // the pass left it selected.
    diagram.clearSelection();
    drag(middle, QPointF(13, 13), QPointF(13, 53));
    EXPECT_EQ(diagram.displayedPhase()->movementPaths.first().points.size(), 2);
    QTest::mouseClick(middle, Qt::LeftButton, Qt::NoModifier, QPoint(13, 13));
    EXPECT_EQ(diagram.selectedPathID(), pass.id);
    // Selecting the arrow may have changed its handle, so it is fetched again before its tooltip
    // is read and it is dragged.
    middle = open.court()->findChild<QWidget*>("planner-path-" + pass.id);
    EXPECT_EQ(middle->toolTip(), "Drag to bend");
    drag(middle, QPointF(13, 13), QPointF(13, 53));
    // Bending puts a third point into a path that had just its two ends. The same 40-pixel drag
    // left it at 2 while the arrow was unselected.
    EXPECT_EQ(diagram.displayedPhase()->movementPaths.first().points.size(), 3);

    // The Draw tool: a drag over the court is an ink stroke.
    diagram.setTool(DiagramEditor::Tool::draw);
    drag(open.court(), open.at({0.2, 0.2}), open.at({0.4, 0.3}));
    EXPECT_EQ(diagram.displayedPhase()->inkStrokes.size(), 1);
    // Selecting, clearing the selection and the drag that did nothing must not add undo steps, or
    // the count would go above 7.
    EXPECT_EQ(open.editor.undoStack()->count(), 7) << "two places, cone, note, pass, bend, ink";
}

// The court shows its ink and arrows as they are now: drawn, taken back, drawn again, selected.
TEST(DiagramCourtCanvasGestures, TheCourtShowsInkAndArrowsAsTheyAreAfterUndoRedoAndSelection) {
    OpenEditor open(fullCourt());
    DiagramEditor& diagram = open.diagram();
    // Pending events run before the grab, so a repaint or layout that was put off has taken place.
    // The images are compared pixel for pixel, which catches a picture of the court kept from an
    // earlier state.
    const auto painted = [&] {
        QApplication::processEvents();
        return open.court()->grab().toImage();
    };
    const QImage bare = painted();
    diagram.setTool(DiagramEditor::Tool::draw);
    drag(open.court(), open.at({0.2, 0.2}), open.at({0.4, 0.3}));
    ASSERT_EQ(diagram.displayedPhase()->inkStrokes.size(), 1);
    const QImage inked = painted();
    EXPECT_NE(inked, bare);
    open.editor.undoStack()->undo();
    ASSERT_TRUE(diagram.displayedPhase()->inkStrokes.isEmpty());
    EXPECT_EQ(painted(), bare) << "the stroke taken back still shows";
    open.editor.undoStack()->redo();
    EXPECT_EQ(painted(), inked);
    diagram.setTool(DiagramEditor::Tool::select);
    // The id is read from the phase after the redo, so it names the stroke that is there now.
    diagram.selectInk(diagram.displayedPhase()->inkStrokes.first().id);
    const QImage selected = painted();
    EXPECT_NE(selected, inked) << "a selected stroke is drawn wider and dashed";
    diagram.clearSelection();
    EXPECT_EQ(painted(), inked);

    // So does a run arrow: added, selected (drawn in the accent), let go, taken back.
    DrillContent::MovementPath run;
    // The id is set by hand so that the arrow can be selected by it later. The path names no
    // markers, so it runs between two free points of the court.
    run.id = QStringLiteral("run-1");
    run.kind = QStringLiteral("run");
    run.points = {{0.6, 0.6}, {0.8, 0.7}};
    diagram.addPath(run);
    const QImage withRun = painted();
    EXPECT_NE(withRun, inked);
    diagram.selectPath(run.id);
    EXPECT_NE(painted(), withRun);
    diagram.clearSelection();
    EXPECT_EQ(painted(), withRun);
    // One undo takes the arrow away although it was selected and let go in between, so changes of
    // selection are not on the undo stack. The stroke drawn before it stays.
    open.editor.undoStack()->undo();
    ASSERT_TRUE(diagram.displayedPhase()->movementPaths.isEmpty());
    EXPECT_EQ(painted(), inked) << "the arrow taken back still shows";
}

TEST(DiagramCourtCanvasFocus, TheDiagramMenuOpenedWithTheMouseActsOnTheSelectedPlayer) {
    // The planner is declared before the window because the window owns the editor, which uses the
    // planner's store. Locals are destroyed in reverse, so the store outlives the editor.
    Planner planner(fullCourt());
    plannertest::loadPlayers(planner, kPlayers);
    QMainWindow window;
    auto* editor = new DesktopCourtEditor(planner.store, Event(), [] {});
    window.setCentralWidget(editor);
    // The commands are given the window and not the editor, so they have to reach the editor
    // through the window it sits in.
    DiagramCommands commands(&window);
    QMenu* menu = commands.menu();
    // The returned action stands for the menu's title in the menu bar; its geometry is where the
    // mouse click goes.
    QAction* title = window.menuBar()->addMenu(menu);
    window.resize(1500, 850);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(testsupport::spinUntil([&] { return QApplication::activeWindow() == &window; }));
    editor->canvas()->place("u1");
    const QString ann = *editor->state().editor().selection().begin();
    // Placing the player selected it. Clearing that makes the real click below do both the
    // selecting and the focusing that the menu depends on.
    editor->state().editor().clearSelection();
    QApplication::processEvents();
    auto* token = editor->canvas()->courtView()->findChild<QWidget*>(QStringLiteral("planner-marker-") + ann);
    ASSERT_TRUE(token);
    QTest::mouseClick(token, Qt::LeftButton, Qt::NoModifier, token->rect().center());
    ASSERT_EQ(editor->state().editor().selection(), QSet<QString>{ann});
    ASSERT_TRUE(editor->state().courtFocused());

    // The flag shows that the click opened the menu. Visibility is awaited as well, because
    // aboutToShow comes before the menu is on screen.
    bool shown = false;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] { shown = true; });
    QTest::mouseClick(window.menuBar(), Qt::LeftButton, Qt::NoModifier,
                      window.menuBar()->actionGeometry(title).center());
    ASSERT_TRUE(testsupport::spinUntil([&] { return shown && menu->isVisible(); }));
    QApplication::processEvents();
    // Checked while the menu is open: opening it must not count as the court losing focus, since
    // that would disable these entries just when they are needed.
    for (const QString& entry : {QStringLiteral("Run arrow"), QStringLiteral("Delete"), QStringLiteral("Move Right"),
                                 QStringLiteral("Select All Players")})
        EXPECT_TRUE(commands.item(entry)->isEnabled()) << entry.toStdString();
    // A click on the entry's own rectangle, rather than a trigger of the action, also covers the
    // closing of the menu.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(commands.item("Delete")).center());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !menu->isVisible(); }));
    EXPECT_FALSE(editor->state().editor().marker(ann)) << "the menu's Delete removed the player";

    // The note editor's popup takes the typing: the court's plain keys rest meanwhile.
    ASSERT_TRUE(testsupport::spinUntil([&] { return editor->state().courtFocused(); }));
    editor->state().editor().addMarker(Marker{"n1", "note", {}, QString("Hi"), 0.5, 0.5, true}, 0.5, 0.5);
    editor->openNoteEditor("n1");
    ASSERT_TRUE(testsupport::spinUntil([&] { return editor->notePopover() && editor->notePopover()->isVisible(); }));
    // Unlike the menu, the note editor does take the court's focus, and Delete goes off with it.
    // Otherwise a Delete typed into the note could remove a marker.
    EXPECT_FALSE(editor->state().courtFocused());
    EXPECT_FALSE(commands.item("Delete")->isEnabled());
}

TEST(DiagramCourtCanvasPlayback, MarkersAnimateAndAClickStops) {
    OpenEditor open(fullCourt());
    DiagramEditor& diagram = open.diagram();
    open.place("u1");
    // Duplicating also selects the copy, so the ids read next belong to the second phase. Moving
    // its player makes the two phases differ, which gives the playback something to animate.
    diagram.duplicatePhase(std::nullopt);
    const QString second = *open.planner.store->selectedPhaseID();
    const QString secondAnn = open.planner.store->selectedPhase()->markers.first().id;
    diagram.moveMarker(secondAnn, 0.2, 0.7);
    diagram.select(secondAnn, false);
    ASSERT_TRUE(open.court()->findChild<QWidget*>("plannerArrowHandle")->isVisible());

    diagram.togglePlayback(QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(diagram.isPlaying());
    // Called directly so that the canvas catches up with the playback at once, without waiting for
    // a timer.
    open.canvas().relayout();
    EXPECT_TRUE(open.canvas().isShowingPlayback());
    EXPECT_FALSE(open.court()->findChild<QWidget*>("plannerArrowHandle")->isVisible());
    EXPECT_FALSE(open.canvas().selectionBarAnchor());
    // A click on a marker stops the playback and selects nothing.
    QWidget* element = open.court()->findChildren<QWidget*>(QRegularExpression("^planner-marker-")).first();
    QTest::mouseClick(element, Qt::LeftButton, Qt::NoModifier, QPoint(element->width() / 2, element->height() / 2));
    EXPECT_FALSE(diagram.isPlaying());
    EXPECT_TRUE(diagram.selection().isEmpty());
    EXPECT_FALSE(open.canvas().isShowingPlayback());
    // Stopping returns to the phase that was selected before the playback, not to whichever one it
    // had reached.
    EXPECT_EQ(*open.planner.store->selectedPhaseID(), second);
    EXPECT_EQ(open.court()->accessibleName(), "Full court, Phase 2");
}

TEST(DiagramCourtMenus, EmptyCourtMarkersAndArrows) {
    OpenEditor open(fullCourt());
    DiagramEditor& diagram = open.diagram();
    DiagramCourtCanvas& canvas = open.canvas();

    // The empty court: without a hover the cone goes to the next free spot.
    const auto spot = diagram.nextFreeSpot();
    {
        // Each menu is filled anew in its own block, because its entries reflect the state at the
        // time of filling. It is not opened; its actions are triggered directly.
        QMenu menu;
        ASSERT_TRUE(canvas.fillEmptyCourtMenu(menu));
        EXPECT_EQ(titles(menu), (QStringList{"Move Ball Here", "Add Cone", "Add Note\u2026", "Draw", "-",
                                             "Duplicate Phase", "Select All Players"}));
        action(menu, "Add Cone")->trigger();
    }
    const auto cone = diagram.selectedMarkers();
    ASSERT_EQ(cone.size(), 1);
    EXPECT_EQ(cone.first().kind, "cone");
    // Compared with the spot read before the menu ran; once the cone stands there, the next free
    // spot may be another.
    EXPECT_NEAR(cone.first().x, spot.x, 1e-9);
    EXPECT_NEAR(cone.first().y, spot.y, 1e-9);
    {
        // With a pointer position set, the menu acts at that point instead of the next free spot:
        // the note lands at x = 0.3.
        canvas.setPointer(DrillContent::Point{0.3, 0.3});
        QMenu menu;
        canvas.fillEmptyCourtMenu(menu);
        action(menu, "Add Note\u2026")->trigger();
        ASSERT_TRUE(open.editor.editingNoteID());
        EXPECT_EQ(open.editor.noteText(), "Note");
        EXPECT_NEAR(diagram.marker(*open.editor.editingNoteID())->x, 0.3, 1e-9);
        open.editor.commitNoteEdit();
    }

    // Markers: one player, two and three selected, a ball, a cone, a note.
    const QString ann = open.place("u1");
    const QString bea = open.place("u2");
    const QString cy = open.place("u3");
    {
        QMenu menu;
        // The player placed last, Cy, is selected at this point, so this is the menu of a marker
        // outside the selection.
        ASSERT_TRUE(canvas.fillMarkerMenu(menu, ann));
        EXPECT_EQ(titles(menu), (QStringList{"Plays As", "-", "Pass from Here\u2026", "Run from Here\u2026",
                                             "Give the Ball", "Same Spot in All Phases", "-", "Back to Bench"}));
        QMenu* playsAs = action(menu, "Plays As")->menu();
        ASSERT_TRUE(playsAs);
        EXPECT_EQ(playsAs->actions().first()->text(), "OH \u00B7 Outside hitter");
        EXPECT_TRUE(playsAs->actions().first()->isChecked()) << "the player's own position";
        // The selection is moved away from Ann after her menu was filled. The entry must still act
        // on Ann, select her alone and arm a ball arrow from her.
        diagram.setSelection({bea, cy});
        action(menu, "Pass from Here\u2026")->trigger();
        EXPECT_EQ(diagram.selection(), QSet<QString>{ann});
        ASSERT_TRUE(diagram.armed());
        EXPECT_EQ(diagram.armed()->kind, "ball");
        action(menu, "Give the Ball")->trigger();
    }
    {
        QMenu menu;
        canvas.fillMarkerMenu(menu, ann);
        EXPECT_FALSE(action(menu, "Give the Ball")) << "holds the ball";
    }
    {
        // A menu opened on a marker within the selection covers the whole selection; one opened on
        // a marker outside it covers that marker alone.
        diagram.setSelection({ann, bea});
        QMenu one;
        canvas.fillMarkerMenu(one, cy);
        EXPECT_TRUE(action(one, "Plays As")) << "not part of the selection: its own menu";
        QMenu two;
        canvas.fillMarkerMenu(two, ann);
        EXPECT_EQ(titles(two), (QStringList{"Line Up", "Space Evenly", "Same Spot in All Phases", "-", "Back to Bench"}));
        // With two markers there is no gap to even out, so the entry is off; it comes on with the
        // third marker below.
        EXPECT_FALSE(action(two, "Space Evenly")->isEnabled());
        // Pinning Ann alone makes the selection mixed. The entry must then pin both, not flip each
        // one, which would unpin Ann.
        diagram.setPinned(true, {ann});
        QMenu mixed;
        canvas.fillMarkerMenu(mixed, ann);
        action(mixed, "Same Spot in All Phases")->trigger();
        EXPECT_TRUE(diagram.allPinned({ann, bea}));
        diagram.setSelection({ann, bea, cy});
        QMenu three;
        canvas.fillMarkerMenu(three, ann);
        EXPECT_TRUE(action(three, "Space Evenly")->isEnabled());
    }
    QString ball;
    // Kept in a local so the loop doesn't depend on how long the value returned by displayedPhase
    // lives. The ball came from Give the Ball, which hands back no id, so it is found by its kind.
    const auto shown = *diagram.displayedPhase();
    for (const Marker& marker : shown.markers)
        if (marker.kind == u"ball")
            ball = marker.id;
    {
        QMenu menu;
        canvas.fillMarkerMenu(menu, ball);
        // The separator stands first because a ball has no entries of its own above it.
        EXPECT_EQ(titles(menu), (QStringList{"-", "Delete"}));
        QMenu coneMenu;
        canvas.fillMarkerMenu(coneMenu, cone.first().id);
        EXPECT_EQ(titles(coneMenu), (QStringList{"Move per Phase", "-", "Delete"}));
    }

    // An arrow: Curve, then Straighten; Delete Arrow clears its selection.
    diagram.addPath(DrillContent::MovementPath{"a1", {{0.2, 0.7}, {0.6, 0.7}}, {}, QString("run"), {}, {}, {}});
    canvas.relayout();
    {
        QMenu menu;
        ASSERT_TRUE(canvas.fillArrowMenu(menu, "a1"));
        EXPECT_EQ(titles(menu), (QStringList{"Type", "Curve", "-", "Delete Arrow"}));
        action(menu, "Curve")->trigger();
    }
    canvas.relayout();
    {
        QMenu menu;
        canvas.fillArrowMenu(menu, "a1");
        EXPECT_TRUE(action(menu, "Straighten"));
        QMenu* type = action(menu, "Type")->menu();
        EXPECT_TRUE(type->actions().first()->isChecked());
        // The first type, ticked above, is that of the run the path was added as. The third turns
        // the same path into a ball arrow with the action "pass"; the path is changed in place,
        // not replaced.
        type->actions()[2]->trigger();
        EXPECT_EQ(diagram.displayedPhase()->movementPaths.first().ballAction, "pass");
        // Selected first, so the check below shows that deleting the arrow also drops its id from
        // the selection.
        diagram.selectPath("a1");
        action(menu, "Delete Arrow")->trigger();
        EXPECT_FALSE(diagram.selectedPathID());
        EXPECT_TRUE(diagram.displayedPhase()->movementPaths.isEmpty());
    }

    // No menus while the plan can't be edited or during a playback.
    diagram.duplicatePhase(std::nullopt);
    diagram.togglePlayback(QDateTime::currentDateTimeUtc());
    QMenu none;
    EXPECT_FALSE(canvas.fillEmptyCourtMenu(none));
    EXPECT_FALSE(canvas.fillMarkerMenu(none, ann));
    diagram.stopPlayback();
    // The playback is stopped before the store is suspended, so each of the two reasons for
    // refusing a menu is tested by itself.
    open.planner.store->suspend();
    EXPECT_FALSE(canvas.fillEmptyCourtMenu(none));
    EXPECT_FALSE(canvas.fillArrowMenu(none, "a1"));
}

TEST(DiagramSelectionBarRules, AnchorPanelsAndActions) {
    OpenEditor open(fullCourt());
    DiagramEditor& diagram = open.diagram();
    DesktopDiagramState& state = open.editor.state();
    DiagramCourtCanvas& canvas = open.canvas();
    const QString ann = open.place("u1");
    const QString bea = open.place("u2");

    // One player: no bar beside the inspector; without it, 44 points above the player.
    diagram.setSelection({ann});
    EXPECT_FALSE(canvas.selectionBarAnchor());
    state.setShowsInspector(false);
    const auto anchor = canvas.selectionBarAnchor();
    ASSERT_TRUE(anchor);
    const auto marker = *diagram.marker(ann);
    // The projection gives positions within the court view, while the bar is placed in the canvas,
    // so the court view's own offset is added.
    const QPointF token = canvas.courtView()->geometry().topLeft() + canvas.projection().viewPoint({marker.x, marker.y});
    // The bar is kept inside the canvas: at least 28 from the top and 200 from either side. A
    // player at y = 60 would give 16, so 28 is used; one at x = 150 gives 200.
    EXPECT_NEAR(anchor->y(), std::max(token.y() - 44, 28.0), 1.0);
    EXPECT_NEAR(anchor->x(), std::clamp(token.x(), 200.0, canvas.width() - 200.0), 1.0);
    // The same bar widget is hidden and shown as the selection and the panels change, so this
    // pointer serves the rest of the test.
    auto* bar = static_cast<DiagramSelectionBar*>(canvas.selectionBar());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->findChild<QWidget*>("diagramSelectionBar-PlaysAs"));

    // Two players: "Space Evenly" off; no bar with both side panels shown.
    diagram.setSelection({ann, bea});
    auto* space = bar->findChild<BCButton*>("diagramSelectionBar-Space Evenly");
    ASSERT_TRUE(space);
    EXPECT_FALSE(space->isEnabled());
    state.setShowsInspector(true);
    EXPECT_FALSE(bar->isVisible());
    // Hiding the navigator is enough to bring the bar back for two players, even with the
    // inspector shown. The tool palette and the bench dock are then on the canvas too.
    state.setShowsNavigator(false);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(canvas.toolPalette()->isVisible());
    EXPECT_TRUE(canvas.benchDock()->isVisible());
    EXPECT_TRUE(canvas.benchDock()->findChild<QWidget*>("planner-bench-u3"));

    // "All Phases" pins both; the trash sends both back to the bench.
    bar->findChild<BCButton*>("diagramSelectionBar-All Phases")->click();
    EXPECT_TRUE(diagram.allPinned({ann, bea}));
    bar->findChild<BCButton*>("diagramSelectionBar-Back to Bench")->click();
    // With both players back on the bench nothing is left selected for the bar to act on, so it
    // hides as well.
    EXPECT_TRUE(diagram.participantMarkers().isEmpty());
    EXPECT_FALSE(bar->isVisible());

    // Cones and notes alone show no bar.
    diagram.addMarker(Marker{"c1", "cone", {}, {}, 0.5, 0.5, true}, 0.5, 0.5);
    diagram.setSelection({"c1"});
    EXPECT_FALSE(canvas.selectionBarAnchor());

    // A click on a bench chip of the dock places the player at the next free spot.
    QApplication::processEvents();
    // Read before the click, because the placed player takes this spot.
    const auto spot = diagram.nextFreeSpot();
    QWidget* chip = canvas.benchDock()->findChild<QWidget*>("planner-bench-u3");
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    const auto placed = diagram.selectedMarkers();
    ASSERT_EQ(placed.size(), 1);
    EXPECT_NEAR(placed.first().x, spot.x, 1e-9);
    EXPECT_NEAR(placed.first().y, spot.y, 1e-9);
}

// A bench player dragged onto the court lands where the pointer lets go, from the navigator's
// bench and from the dock on the court alike, on a full and on a half court.
TEST(DiagramCourtCanvasGestures, ABenchPlayerDraggedOntoTheCourtLandsUnderThePointer) {
    struct Case {
        bool half;
        bool dock;
        DrillContent::Point target;
    };
    // The half court differs in its projection, so a drop that was converted with full-court
    // proportions would miss its target there.
    for (const Case& c : {Case{false, false, {0.3, 0.72}}, Case{false, true, {0.7, 0.3}}, Case{true, false, {0.3, 0.45}}}) {
        TrainingBlock block = fullCourt();
        if (c.half)
            block.drillContent.court.mode = QStringLiteral("HALF");
        OpenEditor open(block);
        if (c.dock)
            open.editor.state().setShowsNavigator(false);
        QApplication::processEvents();
        // The dock lies inside the editor, so a search through the editor can find two chips of
        // the same name. The loop below takes a visible one and, for the navigator's case, leaves
        // out those within the dock.
        QWidget* area = c.dock ? static_cast<QWidget*>(open.canvas().benchDock()) : &open.editor;
        QWidget* chip = nullptr;
        for (QWidget* candidate : area->findChildren<QWidget*>("planner-bench-u1"))
            if (candidate->isVisible() && (c.dock || !open.canvas().benchDock()->isAncestorOf(candidate)))
                chip = candidate;
        ASSERT_TRUE(chip) << c.dock;
        // Chip and court sit in different parts of the window, so the target goes through screen
        // coordinates to reach the chip's own.
        const QPointF to = chip->mapFromGlobal(open.court()->mapToGlobal(open.at(c.target)));
        testsupport::ui::dragOnScreen(chip, QPointF(6, 6), to, Qt::NoModifier, 8);
        QApplication::processEvents();
        const auto placed = open.diagram().selectedMarkers();
        ASSERT_EQ(placed.size(), 1) << c.half << c.dock;
        EXPECT_NEAR(placed.first().x, c.target.x, 0.02) << c.half << c.dock;
        EXPECT_NEAR(placed.first().y, c.target.y, 0.02) << c.half << c.dock;
    }
}

// The court editor by the keyboard alone: Return on a bench chip places the player, Tab and
// Shift+Tab walk the markers in reading order and then leave the court, the Menu key opens the
// chosen marker's menu, and Escape with nothing chosen leaves the editor.
TEST(DiagramCourtCanvasKeyboard, BenchChipsMarkersTheMenuKeyAndEscape) {
    Planner planner(fullCourt());
    plannertest::loadPlayers(planner, kPlayers);
    int closed = 0;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // Gives the focus a place to go ahead of the editor when Shift+Tab leaves the court.
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    column->addWidget(before);
    auto* editor = new DesktopCourtEditor(planner.store, Event(), [&] { ++closed; }, &window);
    column->addWidget(editor, 1);
    window.resize(1500, 860);
    window.show();
    window.activateWindow();
    // A widget reports the keyboard focus just while its window is active, so the hasFocus checks
    // below would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DiagramEditor& diagram = editor->state().editor();
    DiagramCourtCanvas& canvas = *editor->canvas();

    // Two players placed from the bench by Return.
    for (const char* id : {"u1", "u2"}) {
        QWidget* chip = nullptr;
        for (QWidget* candidate : editor->findChildren<QWidget*>(QStringLiteral("planner-bench-") + id))
            if (candidate->isVisible())
                chip = candidate;
        ASSERT_TRUE(chip) << id;
        EXPECT_TRUE(chip->focusPolicy() & Qt::TabFocus);
        chip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip, Qt::Key_Return);
        QApplication::processEvents();
    }
    QList<Marker> placed = diagram.visibleMarkers();
    ASSERT_EQ(placed.size(), 2);
    // Reading order on the court as it shows.
    std::sort(placed.begin(), placed.end(), [&](const Marker& a, const Marker& b) {
        // Rows are compared in view pixels, as the court shows them. Markers within 1 pixel of
        // each other in height count as one row and go left to right: heights of 100 and 100.4 are
        // decided by x.
        const QPointF pa = canvas.projection().viewPoint({a.x, a.y}), pb = canvas.projection().viewPoint({b.x, b.y});
        return std::abs(pa.y() - pb.y()) > 1 ? pa.y() < pb.y() : pa.x() < pb.x();
    });

    canvas.setFocus(Qt::TabFocusReason);
    diagram.clearSelection();
    // Gives an empty string unless exactly one marker is selected, so the comparisons below also
    // fail if Tab adds to the selection instead of moving it.
    const auto chosen = [&] { return diagram.selection().size() == 1 ? *diagram.selection().begin() : QString(); };
    QTest::keyClick(&canvas, Qt::Key_Tab);
    EXPECT_EQ(chosen(), placed.at(0).id);
    // Tab moves the selection while the keyboard focus stays on the canvas itself.
    EXPECT_TRUE(canvas.hasFocus());
    QTest::keyClick(&canvas, Qt::Key_Tab);
    EXPECT_EQ(chosen(), placed.at(1).id);
    QTest::keyClick(&canvas, Qt::Key_Backtab);
    EXPECT_EQ(chosen(), placed.at(0).id);

    // The Menu key: the chosen marker's menu, at the marker.
    QMenu keyMenu, expected;
    QPoint at;
    ASSERT_TRUE(canvas.fillKeyboardMenu(keyMenu, &at));
    canvas.fillMarkerMenu(expected, placed.at(0).id);
    EXPECT_EQ(titles(keyMenu), titles(expected));
    // Both points are in canvas coordinates. Each may have been rounded to whole pixels, hence a
    // small distance is allowed and not exact equality.
    EXPECT_LT((QPointF(at) - QPointF(canvas.courtView()->mapTo(&canvas, canvas.projection()
                                                                          .viewPoint({placed.at(0).x, placed.at(0).y})
                                                                          .toPoint())))
                  .manhattanLength(),
              2);

    // Past the first marker Shift+Tab leaves the court, nothing chosen.
    canvas.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(canvas.hasFocus());
    QTest::keyClick(&canvas, Qt::Key_Backtab);
    EXPECT_FALSE(canvas.hasFocus());
    EXPECT_TRUE(diagram.selection().isEmpty());

    // Escape clears a choice first, then leaves the editor.
    canvas.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(canvas.hasFocus());
    // One marker is chosen so that the first Escape has something to clear. The close callback
    // must not run until the second Escape, when nothing is chosen; it just counts, so the editor
    // stays in place for the checks.
    diagram.select(placed.at(1).id, false);
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_TRUE(diagram.selection().isEmpty());
    EXPECT_EQ(closed, 0);
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}
