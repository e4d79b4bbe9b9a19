// The desktop court editor's projection, palette and shared state.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/EditCommands.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramCourtLayer.h"
#include "planner/desktop/DiagramMarkerToken.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DiagramStatusLine.h"
#include "planner/desktop/MetresField.h"
#include "base/TypedNumber.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include <vector>
#include <QLineEdit>
#include <QTest>
#include "planner/desktop/DiagramToolbarCenter.h"
#include <QCheckBox>
#include <QLabel>
#include "design/BCSegmentedControl.h"
#include <QToolButton>
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "PlannerFixture.h"
#include "support/ui/ViewFixture.h"
#include <QAbstractButton>
#include "support/ui/TextChecks.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

using plannertest::Planner;
using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// The tolerance of 1e-9 absorbs floating-point rounding, while a wrong scale or margin would still
// miss by whole points. Both axes are checked with EXPECT, so a failure in x doesn't hide one in
// y.
void expectNear(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// Whether two colours are within a few steps of each other on every channel.
bool near(QColor a, QColor b) {
    // Each channel may differ by up to 6 of 255, which leaves room for rounding and blending when
    // painted pixels are compared with a palette colour. Alpha isn't compared, so a caller that
    // cares about transparency has to test it separately.
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 && std::abs(a.blue() - b.blue()) <= 6;
}

} // namespace

TEST(DiagramProjectionRules, LandmarksAndTheInverse) {
    // Court points are fractions: x runs across the 9 m width, y along the 18 m length, or along 9
    // m on a half court. View points are in the pixels of the given size.
    struct Case {
        QSizeF size;
        bool landscape;
        bool half;
        DrillContent::Point court;
        QPointF view;
    };
    // The drawing is the court plus a 3 m margin on each side, so a full landscape court is 24 by
    // 15 m. At 600 high the scale is 600 / 15 = 40 points per metre. Court (0, 0) then lies 3 m in
    // and 12 m down, at (120, 480), and (1, 1) at ((3 + 18) × 40, (12 − 9) × 40) = (840, 120).
    // Landscape turns y along the view and makes x grow upwards; portrait keeps x to the right and
    // y downwards.
    const QList<Case> cases{
        {{960, 600}, true, false, {0, 0}, {120, 480}},
        {{960, 600}, true, false, {1, 1}, {840, 120}},
        {{960, 600}, true, false, {0.5, 0.5}, {480, 300}},
        {{600, 960}, false, false, {0, 0}, {120, 120}},
        {{600, 960}, false, false, {1, 1}, {480, 840}},
        {{600, 600}, false, true, {0, 0}, {120, 120}},
        {{600, 600}, false, true, {1, 1}, {480, 480}},
        {{5000, 600}, true, false, {0, 0}, {120, 480}}, // landscape ignores the width
        {{600, 5000}, false, false, {1, 1}, {480, 840}}, // portrait ignores the height
    };
    for (const Case& c : cases) {
        // Each case is run both ways with one projection, so a change to the margin or the turning
        // in viewPoint must be matched in courtPoint or the round trip fails.
        const DiagramProjection projection{c.size, c.landscape, CourtSpace{c.half}};
        expectNear(projection.viewPoint(c.court), c.view);
        const auto back = projection.courtPoint(c.view);
        EXPECT_NEAR(back.x, c.court.x, 1e-9);
        EXPECT_NEAR(back.y, c.court.y, 1e-9);
    }
    // A view without a size has a scale of zero, and the inverse must still give finite numbers
    // instead of dividing by it. View (0, 0) counts as 0 m along and 0 m down, so x = (12 − 0) / 9
    // and y = (0 − 3) / 18: the corner of the margin, outside the 0 to 1 range. In the other
    // direction the court's centre collapses to (0, 0).
    const DiagramProjection empty{{0, 0}, true, CourtSpace{false}};
    const auto corner = empty.courtPoint({0, 0});
    EXPECT_NEAR(corner.x, 12.0 / 9.0, 1e-9);
    EXPECT_NEAR(corner.y, -3.0 / 18.0, 1e-9);
    expectNear(empty.viewPoint({0.5, 0.5}), {0, 0});
}

TEST(DiagramPaletteColours, LightAndDarkValues) {
    EXPECT_EQ(DiagramPalette::courtFloor.resolve(BCColorScheme::light), QColor(0xE7, 0xCF, 0x9F));
    EXPECT_EQ(DiagramPalette::courtFloor.resolve(BCColorScheme::dark), QColor(0xB7, 0x9B, 0x67));
    // These three must look the same in both schemes, unlike the floor above, which has a colour
    // for each.
    for (const BCColor& fixed : {DiagramPalette::accent, DiagramPalette::coneFill, DiagramPalette::fillInRing})
        EXPECT_EQ(fixed.resolve(BCColorScheme::light), fixed.resolve(BCColorScheme::dark));
    // The looser tolerance is for the alpha, which QColor keeps as a rounded integer and not as
    // the exact 0.9.
    EXPECT_NEAR(DiagramPalette::ghostOutline.resolve(BCColorScheme::dark).alphaF(), 0.9, 0.01);
}

TEST(DesktopDiagramStateRules, TabsFlagsAndUndoRoads) {
    EXPECT_EQ(DesktopDiagramState::tab("Drill"), DesktopDiagramState::InspectorTab::drill);
    // The lookup returns an optional: "object" finds nothing although InspectorTab has a member of
    // that name, so callers must handle an empty result for text it doesn't know.
    EXPECT_EQ(DesktopDiagramState::tab("object"), std::nullopt);

    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    block.durationMin = 10;
    Planner planner(block);
    auto store = planner.store;

    DesktopDiagramState state(std::make_unique<DiagramEditor>(store));
    // The spy is attached after construction and before the first change, so its count holds just
    // what the two setInspectorTab calls emit.
    QSignalSpy changes(&state, &DesktopDiagramState::changed);
    state.setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    state.setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    EXPECT_EQ(changes.count(), 1) << "an equal value notifies nobody";

    // Without an undo stack the planner store undoes; the pill goes.
    store->setDuration(20, "B");
    // noteEdit is called by hand because the duration was changed directly on the store. It puts
    // the editor in the state after an edit, so that the undo that follows has a pill to take
    // away.
    state.editor().noteEdit();
    state.undo();
    EXPECT_EQ(store->selectedBlock()->durationMin, 10);
    EXPECT_FALSE(state.editor().showsUndoPill());
    state.redo();
    EXPECT_EQ(store->selectedBlock()->durationMin, 20);

    // With the window's stack bound to the store, both roads are the same.
    QUndoStack stack;
    // The store and the state must be given the same stack: the store pushes its edits there, and
    // the state steps back and forward through it. The edit to 30 minutes comes after the binding,
    // which is why canUndo is asserted before the undo is tried.
    store->bindUndoManager(&stack);
    state.setUndoManager(&stack);
    store->setDuration(30, "B");
    ASSERT_TRUE(stack.canUndo());
    state.undo();
    EXPECT_EQ(store->selectedBlock()->durationMin, 20);
    state.redo();
    EXPECT_EQ(store->selectedBlock()->durationMin, 30);
    // The stack is a local declared after the planner and is destroyed before it, so the store has
    // to let go of the pointer here.
    store->bindUndoManager(nullptr);
}

TEST(DiagramCourtLayerPaint, CourtPathsAndTheirSwitch) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    DrillContent::MovementPath pass;
    pass.id = "pass";
    // Both ends have x = 0.2, so in landscape the path is a horizontal line: 0.2 × 9 = 1.8 m
    // across, from 3.6 m to 14.4 m along. With the margin and 40 points per metre that gives (3 +
    // 3.6) × 40 = 264 and (3 + 14.4) × 40 = 696.
    pass.points = {{0.2, 0.2}, {0.2, 0.8}};
    pass.kind = "ball";
    block.drillContent.phases[0].movementPaths = {pass};
    Planner planner(block);
    DiagramEditor editor(planner.store);

    DiagramCourtLayer layer;
    layer.editor = &editor;
    layer.phase = *planner.store->selectedPhase();
    layer.projection = DiagramProjection{QSizeF(960, 600), true, CourtSpace{false}};
    // The layer is captured by reference, so a switch or projection changed between two calls
    // shows up in the next image. Each call starts from a transparent image, and nothing is
    // carried over from the one before.
    const auto render = [&layer] {
        QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layer.paint(painter, BCColorScheme::light);
        // Painting has to be finished before the image is handed back, because the return value is
        // made before the local painter is destroyed.
        painter.end();
        return image;
    };
    const auto light = [](const BCColor& token) { return token.resolve(BCColorScheme::light); };

    QImage image = render();
    // At 40 points per metre, pixel (40, 40) is 1 m in from both edges and so inside the 3 m
    // margin. Pixel (300, 200) is 7.5 m in, 4.5 m along the court, where no line runs.
    EXPECT_TRUE(near(image.pixelColor(40, 40), light(DiagramPalette::surround)));
    EXPECT_TRUE(near(image.pixelColor(300, 200), light(DiagramPalette::courtFloor)));
    EXPECT_TRUE(near(image.pixelColor(480, 300), light(DiagramPalette::net))) << "the net at 9 m";
    // The 1.5-point lines straddle two pixel columns: lighter than the floor.
    EXPECT_GT(image.pixelColor(360, 250).blue(), light(DiagramPalette::courtFloor).blue() + 30) << "attack line at 6 m";
    // The ball path runs at y = (12 − 1.8) × 40 = 408 from x = 264 to 696.
    EXPECT_TRUE(near(image.pixelColor(400, 408), light(DiagramPalette::ballPath)));
    // The same pixel is read again: it lies at 7 m along and 1.8 m across, clear of court lines,
    // so with the paths switched off the bare floor must come back.
    layer.showsPaths = false;
    image = render();
    EXPECT_TRUE(near(image.pixelColor(400, 408), light(DiagramPalette::courtFloor)));

    // A half court: the net on the court's edge, one attack line 3 m from it.
    layer.projection = DiagramProjection{QSizeF(600, 600), true, CourtSpace{true}};
    image = render();
    EXPECT_TRUE(near(image.pixelColor(120, 300), light(DiagramPalette::net)));
    EXPECT_GT(image.pixelColor(240, 300).blue(), light(DiagramPalette::courtFloor).blue() + 30);
    EXPECT_TRUE(near(image.pixelColor(360, 300), light(DiagramPalette::courtFloor))) << "no attack line at 6 m";

    // Ends pulled back from the markers they join: R + 3 and R + 7 points.
    layer.projection = DiagramProjection{QSizeF(960, 600), true, CourtSpace{false}};
    pass.fromMarkerId = "a";
    pass.toMarkerId = "b";
    // The ids on the path are enough to shorten it; the test adds no markers "a" and "b". The
    // radius is 0.42 × 40 = 16.8 points, so the line starts at 264 + 16.8 + 3 = 283.8 and ends at
    // 696 − 16.8 − 7 = 672.2.
    const auto points = layer.drawnPoints(pass);
    ASSERT_EQ(points.size(), 2);
    const double R = 0.42 * 40;
    EXPECT_NEAR(points.first().x(), 264 + R + 3, 1e-9);
    EXPECT_NEAR(points.last().x(), 696 - R - 7, 1e-9);
    // One point gives no direction to draw in, so the result is empty and callers can't count on a
    // first and a last point.
    pass.points = {{0.5, 0.5}};
    EXPECT_TRUE(layer.drawnPoints(pass).isEmpty());
}

TEST(DiagramMarkerTokenLooks, LooksHalosAndSides) {
    struct Case {
        QString kind;
        bool withPlayer;
        DiagramMarkerToken::Look look;
    };
    // An assigned player decides the look before the kind does: even a "cone" with a player is
    // drawn as a player. Without one the kind decides, and a participant becomes an open slot.
    for (const Case& c : QList<Case>{{"participant", true, DiagramMarkerToken::Look::player},
                                     {"cone", true, DiagramMarkerToken::Look::player},
                                     {"note", false, DiagramMarkerToken::Look::note},
                                     {"cone", false, DiagramMarkerToken::Look::cone},
                                     {"ball", false, DiagramMarkerToken::Look::ball},
                                     {"ball-cart", false, DiagramMarkerToken::Look::cart},
                                     {"participant", false, DiagramMarkerToken::Look::openSlot}}) {
        DiagramMarkerToken token;
        token.marker.kind = c.kind;
        if (c.withPlayer)
            token.player = PlannerContracts::Participant{"u1", QString("Ann Lee"), {}, {}, {}};
        EXPECT_EQ(token.look(), c.look) << c.kind.toStdString();
    }

    const auto light = [](const BCColor& token) { return token.resolve(BCColorScheme::light); };
    const auto render = [](const DiagramMarkerToken& token) {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The token is centred on (100, 80), so the pixel offsets below are distances from that
        // point and are read against a radius of 20.
        token.paint(painter, {100, 80}, BCColorScheme::light);
        painter.end();
        return image;
    };
    DiagramMarkerToken player;
    player.marker.kind = "participant";
    player.player = PlannerContracts::Participant{"u1", std::nullopt, {}, {}, {}};
    player.radius = 20;
    // Pixel (100, 66) is 14 points above the centre, well inside the disc, so it shows the fill
    // colour of the side. The same pixel changes colour when farSide is set.
    EXPECT_TRUE(near(render(player).pixelColor(100, 66), light(DiagramPalette::playerNear)));
    player.farSide = true;
    EXPECT_TRUE(near(render(player).pixelColor(100, 66), light(DiagramPalette::playerFar)));
    // 23 points to the right is just outside the radius of 20, where a halo can show but the disc
    // can't reach. The image starts transparent, so an alpha of 0 means that nothing was painted
    // there.
    EXPECT_EQ(render(player).pixelColor(100 + 23, 80).alpha(), 0) << "no halo";
    player.selected = true;
    player.hovered = true;
    EXPECT_GT(render(player).pixelColor(100 + 23, 80).alpha(), 0) << "the selected halo";

    DiagramMarkerToken cart;
    cart.marker.kind = "ball-cart";
    cart.radius = 20;
    cart.selected = true;
    const QImage cartImage = render(cart);
    // The diagonal offset (17, 17) is about 24 points from the centre, again beyond the radius of
    // 20. The cart is selected, so a halo would have to show here if it had one.
    EXPECT_EQ(cartImage.pixelColor(100 + 17, 80 + 17).alpha(), 0) << "a cart has no halo";

    DiagramMarkerToken note;
    note.marker.kind = "note";
    note.marker.label = QString("A very long note that goes on and on about where to stand and when to move, "
                                "far longer than any card should be wide");
    // A long label must not widen the card past 220 points. The width comes from bounds, without
    // painting, so whatever uses bounds sees the same limit.
    EXPECT_LE(note.bounds({0, 0}).width(), 220.0);
    note.marker.label.reset();
    EXPECT_EQ(note.bounds({0, 0}).width(), 16.0) << "an empty card is padding only";
}

TEST(DiagramCommandsMenu, EntriesFollowTheFocusedEditor) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    auto& content = block.drillContent;
    // Three lists are tied together by ids: a participant marker names a slot, and an assignment
    // gives that slot a player. The cone has no slot. Its last field pins it, which makes the
    // later selection partly pinned.
    content.participantSlots = {{"s1", {}, {}}, {"s2", {}, {}}};
    content.phases[0].id = "P1";
    content.phases[0].markers = {{"m1", "participant", QString("s1"), {}, 0.3, 0.7, {}},
                                 {"m2", "participant", QString("s2"), {}, 0.6, 0.7, {}},
                                 {"c1", "cone", {}, {}, 0.1, 0.6, true}};
    block.playerAssignments = {{"s1", QString("u1"), QString("Ann"), "MATCHED", {}},
                               {"s2", QString("u2"), QString("Bea"), "MATCHED", {}}};
    Planner planner(block);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DesktopDiagramState* focused = nullptr;
    // The commands ask for the focused editor through this function and don't keep a pointer.
    // Changing the variable alone doesn't update the entries, so refresh() is called after each
    // change of focus or selection made here.
    DiagramCommands commands(nullptr, [&focused] { return focused; });
    const auto item = [&](const QString& title) {
        QAction* action = commands.item(title);
        // EXPECT stands here because gtest's ASSERT macros return without a value and can't be
        // used in a lambda that returns an action.
        EXPECT_TRUE(action) << title.toStdString();
        return action;
    };

    // No editor in the active window: everything off, "Play", no marks.
    for (QAction* action : commands.menu()->actions()) {
        // Separators are QActions too and would turn up in this loop, but they are not commands.
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(item("Play")->text(), "Play");
    EXPECT_FALSE(item("Show Navigator")->isChecked());

    // An unfocused court: the plain keys rest, the phase and view commands work.
    focused = &state;
    // Entries with plain keys depend on the court's focus, those for phases and views just on
    // there being an editor. Play and Delete Phase stay off for another reason: the drill has one
    // phase.
    commands.refresh();
    EXPECT_FALSE(item("Run arrow")->isEnabled());
    EXPECT_FALSE(item("Delete")->isEnabled());
    EXPECT_TRUE(item("Duplicate Phase")->isEnabled());
    EXPECT_TRUE(item("Show Navigator")->isChecked());
    EXPECT_FALSE(item("Delete Phase")->isEnabled()) << "a single phase";
    EXPECT_FALSE(item("Play")->isEnabled());
    item("Show Navigator")->trigger();
    EXPECT_FALSE(state.showsNavigator());

    state.setCourtFocused(true);
    commands.refresh();
    item("Run arrow")->trigger();
    EXPECT_EQ(state.editor().tool(), DiagramEditor::Tool::run);
    EXPECT_TRUE(item("Run arrow")->isChecked());
    // Triggering a checkable action normally flips its mark. The second trigger must neither
    // unmark the entry's tool nor fall back to Select.
    item("Run arrow")->trigger();
    EXPECT_EQ(state.editor().tool(), DiagramEditor::Tool::run) << "the marked tool stays";

    state.editor().setSelection({"m1", "c1"});
    commands.refresh();
    // Lining up needs two players in the selection, and a cone doesn't count as one. With m2
    // added, the cone may stay selected and the command works.
    EXPECT_FALSE(item("Line Up")->isEnabled()) << "one player and a cone";
    state.editor().setSelection({"m1", "m2", "c1"});
    commands.refresh();
    EXPECT_TRUE(item("Line Up")->isEnabled());
    // The first trigger meets m1 and m2 unpinned and c1 pinned, and evens them out by pinning. The
    // second finds them all pinned and releases them. Order matters here, since the second result
    // depends on the first.
    item("Same Spot in All Phases")->trigger();
    EXPECT_TRUE(state.editor().allPinned({"m1", "m2", "c1"})) << "some pinned: all get pinned";
    item("Same Spot in All Phases")->trigger();
    EXPECT_FALSE(state.editor().allPinned({"c1"})) << "all pinned: all get unpinned";

    const double before = planner.store->selectedPhase()->markers[0].y;
    item("Move Right")->trigger();
    // Right on a landscape court is further along it, so y grows and x isn't involved. One step is
    // half a metre of 18: m1 goes from 0.7 to about 0.7278.
    EXPECT_NEAR(planner.store->selectedPhase()->markers[0].y, before + 0.5 / 18.0, 1e-9);

    item("Duplicate Phase")->trigger();
    EXPECT_EQ(planner.store->selectedBlock()->drillContent.phases.size(), 2);
    EXPECT_TRUE(item("Delete Phase")->isEnabled());
    item("Next Phase")->trigger();
    // Two phases make index 1 the last one, and Next Phase stops there without wrapping round to
    // the first.
    EXPECT_EQ(state.editor().planner().selectedPhaseIndex(), 1) << "stays at the last phase";
    item("Play")->trigger();
    EXPECT_TRUE(state.editor().isPlaying());
    // One action serves both titles: its text changes with playback, and it is then found under
    // the new title.
    EXPECT_EQ(item("Stop")->text(), "Stop");
    item("Stop")->trigger();
    EXPECT_FALSE(state.editor().isPlaying());
}

TEST(DesktopCourtEditorShell, PanelsFocusAndBenchDrags) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    Planner planner(block);
    PlannerContracts::Participant bench{"u9", QString("Bea Bench"), QString("MIDDLE"), {}, {}};
    planner.transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                          [&](const HTTPRequest&) {
                              // The answer is encoded with the wire coder, so the fixture has the
                              // same JSON form that the contracts define and needs no hand-written
                              // field names.
                              return FakeReply::json(200, QJsonDocument::fromJson(coding::encode(
                                                                                      PlannerContracts::Participants{{bench}},
                                                                                      coding::wire()))
                                                              .object());
                          });
    // The bench player must be known to the store before the drag, which refers to the player by
    // the id "u9" alone.
    testsupport::await(planner.store->loadParticipants());
    Event training;
    training.id = "e1";
    // Declared before the editor, since the close callback writes to it by reference and it has to
    // live at least as long.
    bool closed = false;
    DesktopCourtEditor editor(planner.store, training, [&closed] { closed = true; });
    EXPECT_FALSE(editor.courtPoint({10, 10})) << "not laid out yet";
    // The width is generous on purpose: a narrow editor hides its navigator, and the checks below
    // expect navigator, status line and inspector side by side.
    editor.resize(1700, 600);
    editor.show();
    QApplication::processEvents();

    EXPECT_TRUE(editor.navigatorSlot()->isVisible());
    EXPECT_TRUE(editor.statusLine()->isVisible());
    EXPECT_TRUE(editor.inspectorSlot()->isVisible());
    EXPECT_FALSE(editor.movesSlot()->isVisible());
    EXPECT_EQ(editor.state().editor().targetRadius(), 0.63);
    DiagramCommands commands(nullptr, [&editor] { return &editor.state(); });
    EXPECT_TRUE(commands.item("Show Previous Phase")->isChecked());
    EXPECT_TRUE(commands.item("Snap to Positions")->isChecked());
    EXPECT_TRUE(commands.item("Select")->isChecked());

    editor.state().setShowsNavigator(false);
    EXPECT_FALSE(editor.statusLine()->isVisible()) << "the status line goes with the navigator";
    editor.state().setShowsMoves(true);
    EXPECT_TRUE(editor.movesSlot()->isVisible());
    EXPECT_TRUE(editor.inspectorSlot()->isVisible());
    editor.state().setShowsNavigator(true);

    // A bench player dragged off the court and then onto it.
    QWidget* court = editor.courtArea();
    // Drag positions are in the editor's coordinates, not the court area's, so the area's top-left
    // corner is added to each of them. The scale is the height over 15 m, as in the landscape
    // projection.
    const QPointF origin = court->mapTo(&editor, QPoint(0, 0));
    const double s = court->height() / 15.0;
    const QPointF outside = origin - QPointF(5, 5);
    editor.beginBenchDrag("u9", outside);
    EXPECT_EQ(editor.state().editor().preview().liftedPlayerID, "u9");
    EXPECT_FALSE(editor.state().editor().preview().placement);
    // Court point (0.5, 0.75): 3 + 13.5 m along, 12 − 4.5 m down.
    const QPointF onCourt = origin + QPointF(16.5 * s, 7.5 * s);
    const auto point = editor.courtPoint(onCourt);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 0.5, 1e-9);
    EXPECT_NEAR(point->y, 0.75, 1e-9);
    // A second begin for the same player moves the running drag on. Now that it is over the court
    // the preview gains a placement, which it lacked outside.
    editor.beginBenchDrag("u9", onCourt);
    EXPECT_TRUE(editor.state().editor().preview().placement);
    EXPECT_EQ(editor.liftLocation(), onCourt);
    // Dropping on the court ends the lift, adds one marker to the phase and leaves that marker
    // selected.
    editor.endBenchDrag("u9", onCourt);
    EXPECT_FALSE(editor.liftLocation());
    EXPECT_FALSE(editor.state().editor().preview().liftedPlayerID);
    ASSERT_EQ(editor.state().editor().selection().size(), 1);
    EXPECT_EQ(planner.store->selectedPhase()->markers.size(), 1);

    // A drop off the court places nobody.
    editor.beginBenchDrag("u9", outside);
    editor.endBenchDrag("u9", outside);
    EXPECT_EQ(planner.store->selectedPhase()->markers.size(), 1);
    editor.close();
    EXPECT_TRUE(closed);
}

TEST(DesktopCourtEditorShell, LifecycleEscapeAndNotes) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    // Two phases are needed: for the playback started further down, and to see that a pinned note
    // changes in both.
    block.drillContent.phases.append(DrillContent::Phase{"P2", QString("Phase 2"), {}, {}, {}, std::nullopt});
    Planner planner(block);
    int participantReads = 0;
    planner.transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                          [&](const HTTPRequest&) {
                              ++participantReads;
                              return FakeReply::json(200, QJsonObject{{"participants", QJsonArray()}});
                          });
    DesktopCourtEditor editor(planner.store, Event(), [] {});
    editor.resize(1700, 600);
    editor.show();
    // Showing the editor makes it read the participants, and the answer arrives through the event
    // loop, so the test waits for the count. The Event passed in has no id set here, yet the
    // request goes to e1: the path comes from the planner store.
    ASSERT_TRUE(testsupport::spinUntil([&] { return participantReads == 1; }));
    EXPECT_TRUE(editor.state().courtFocused());
    EXPECT_EQ(editor.state().undoManager(), editor.undoStack());

    // Edits are steps of the editor's undo stack; the selection switches the inspector tab.
    DiagramEditor& diagram = editor.state().editor();
    editor.state().setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    // The last field pins the note, which is why it can be found again in the phase P2 below.
    DrillContent::Marker note{"n1", "note", {}, QString("Old"), 0, 0, true};
    diagram.addMarker(note, 0.5, 0.5);
    EXPECT_EQ(editor.undoStack()->count(), 1);
    diagram.select("n1", false);
    EXPECT_EQ(editor.state().inspectorTab(), DesktopDiagramState::InspectorTab::object);
    // The tab is put back by hand to show that clearing a selection doesn't switch it, while
    // selecting a marker does.
    editor.state().setInspectorTab(DesktopDiagramState::InspectorTab::phase);
    diagram.clearSelection();
    EXPECT_EQ(editor.state().inspectorTab(), DesktopDiagramState::InspectorTab::phase);

    // Notes: blanks keep the text; the text is trimmed and cut to 200 characters.
    const auto noteLabel = [&] { return diagram.marker("n1")->label; };
    editor.openNoteEditor("n1");
    EXPECT_EQ(editor.noteText(), "Old");
    editor.setNoteText("   ");
    // Committing a blank text closes the note editor as usual but leaves the label alone, so a
    // note can't be emptied by this road.
    editor.commitNoteEdit();
    EXPECT_EQ(noteLabel(), "Old");
    EXPECT_FALSE(editor.editingNoteID());
    editor.openNoteEditor("n1");
    editor.setNoteText(" Pass ");
    editor.commitNoteEdit();
    EXPECT_EQ(noteLabel(), "Pass");
    planner.store->setSelectedPhaseID(QString("P2"));
    EXPECT_EQ(diagram.marker("n1")->label, "Pass") << "in every phase";
    editor.openNoteEditor("n1");
    editor.setNoteText(QString(250, 'x'));
    editor.commitNoteEdit();
    EXPECT_EQ(noteLabel()->size(), 200);

    // Escape: stops a playback and keeps the rest; otherwise clears and returns to Select.
    diagram.setTool(DiagramEditor::Tool::run);
    diagram.select("n1", false);
    diagram.togglePlayback(QDateTime::currentDateTimeUtc());
    // The selection is set again once playback runs, so that the first Escape has both a tool and
    // a selection to keep. The second Escape, with nothing playing, resets the two.
    diagram.setSelection({"n1"});
    editor.handleEscape();
    EXPECT_FALSE(diagram.isPlaying());
    EXPECT_EQ(diagram.tool(), DiagramEditor::Tool::run);
    EXPECT_FALSE(diagram.selection().isEmpty());
    editor.handleEscape();
    EXPECT_EQ(diagram.tool(), DiagramEditor::Tool::select);
    EXPECT_TRUE(diagram.selection().isEmpty());

    // Leaving: no more undo steps, none left on the stack, no playback.
    diagram.togglePlayback(QDateTime::currentDateTimeUtc());
    // Hiding counts as leaving. The planner's store outlives the editor here, so its onCommit hook
    // has to be empty afterwards and must not call into an editor that is gone.
    editor.hide();
    EXPECT_EQ(editor.undoStack()->count(), 0);
    EXPECT_FALSE(diagram.isPlaying());
    EXPECT_FALSE(planner.store->onCommit);
}

// Narrowed a step at a time, as a window is dragged narrower: once the tools take a row of
// their own, the toolbar grows to hold both rows whole. (The navigator, and the tools with it,
// gives way to the court in a narrow editor; this user shows it again.)
TEST(DesktopCourtEditorShell, TheSecondToolRowIsWholeAfterALiveResize) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    Planner planner(block);
    planner.transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                          [](const HTTPRequest&) {
                              return FakeReply::json(200, QJsonObject{{"participants", QJsonArray()}});
                          });
    DesktopCourtEditor editor(planner.store, Event(), [] {});
    editor.resize(1200, 800);
    editor.show();
    testsupport::ui::settle();
    QWidget* toolbar = editor.toolbarSlot();
    auto* tools = toolbar->findChild<QWidget*>("diagramTools");
    ASSERT_TRUE(tools);
    // Measured while the editor is 1200 wide and the tools share one row; the final height is
    // compared with it.
    const int oneRow = toolbar->height();
    editor.resize(DesktopCourtEditor::navigatorWidth + 260 + DesktopCourtEditor::leastCourtColumn, 800);
    testsupport::ui::settle();
    ASSERT_FALSE(editor.state().showsNavigator()) << "the navigator gives way in a narrow editor";
    // Set after the editor has hidden the navigator on its own, since the tools are shown with the
    // navigator and there would be no second row to measure otherwise.
    editor.state().setShowsNavigator(true);
    // Going down by 10 with the events processed each time lets every width be laid out from the
    // one before. A single jump to 700 would skip the intermediate layouts that a live resize goes
    // through.
    for (int width = editor.width(); width >= 700; width -= 10) {
        editor.resize(width, 800);
        QCoreApplication::processEvents();
    }
    // Height changes can need more than one layout pass, so several rounds run before anything is
    // measured.
    for (int turn = 0; turn < 4; ++turn)
        testsupport::ui::settle();
    // Mapped into the toolbar's coordinates, so the lower edge of the tools can be compared
    // directly with the toolbar's height.
    const int bottom = tools->mapTo(toolbar, QPoint(0, tools->height())).y();
    const std::string report = QStringLiteral("toolbar %1 high (asks %2), tools end at %3")
                                   .arg(toolbar->height())
                                   .arg(toolbar->sizeHint().height())
                                   .arg(bottom)
                                   .toStdString();
    EXPECT_GT(toolbar->height(), oneRow) << report;
    EXPECT_GE(toolbar->height(), toolbar->sizeHint().height()) << report;
    EXPECT_LE(bottom, toolbar->height()) << report;
    // Each tool shows its whole title.
    for (auto* segment : tools->findChildren<QAbstractButton*>()) {
        // Hidden segments are skipped, as their width says nothing about what the user sees.
        if (segment->isVisible()) {
            EXPECT_GE(segment->width(), segment->fontMetrics().horizontalAdvance(segment->text()))
                << segment->text().toStdString();
        }
    }
}

TEST(DesktopCourtEditorShell, UndoKeysAndToolbarButtonsStepThroughOneHistory) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    Planner planner(block);
    planner.transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                          [](const HTTPRequest&) {
                              return FakeReply::json(200, QJsonObject{{"participants", QJsonArray()}});
                          });
    DesktopCourtEditor editor(planner.store, Event(), [] {});
    EditCommands edit(&editor); // the keys are the Edit menu's
    DiagramEditor& diagram = editor.state().editor();
    // One note placed before the editor is on screen, one after.
    diagram.addMarker(DrillContent::Marker{"n1", "note", {}, QString("First"), 0, 0, true}, 0.3, 0.3);
    editor.resize(1700, 600);
    editor.show();
    // Qt delivers shortcuts to the active window, so the window is activated and the canvas must
    // have the focus before keys are sent.
    QApplication::setActiveWindow(&editor);
    ASSERT_TRUE(testsupport::spinUntil([&] { return editor.canvas()->hasFocus(); }));
    diagram.addMarker(DrillContent::Marker{"n2", "note", {}, QString("Second"), 0, 0, true}, 0.6, 0.6);

    const auto button = [&](const QString& title) {
        for (auto* candidate : editor.toolbarSlot()->findChildren<BCButton*>())
            if (candidate->accessibleName() == title)
                return candidate;
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type requires.
        return static_cast<BCButton*>(nullptr);
    };
    const auto notes = [&] {
        QStringList ids;
        const auto phase = planner.store->selectedPhase();
        for (const auto& marker : phase->markers)
            ids << marker.id;
        return ids;
    };
    enum class Step { undoKeys, redoKeys, undoButton, redoButton };
    const struct {
        Step step;
        QStringList after;
    } steps[] = {
        {Step::undoKeys, {"n1"}},         {Step::undoKeys, {}},         {Step::redoButton, {"n1"}},
        {Step::redoKeys, {"n1", "n2"}},   {Step::undoButton, {"n1"}},   {Step::undoKeys, {}},
        {Step::redoKeys, {"n1"}},
    };
    for (const auto& [step, after] : steps) {
        switch (step) {
        case Step::undoKeys:
            QTest::keyClick(editor.canvas(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case Step::redoKeys:
            QTest::keyClick(editor.canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Step::undoButton:
            QTest::mouseClick(button("Undo"), Qt::LeftButton);
            break;
        case Step::redoButton:
            QTest::mouseClick(button("Redo"), Qt::LeftButton);
            break;
        }
        EXPECT_EQ(notes(), after) << int(step);
    }
}

TEST(DiagramToolbarCenterControls, ToolPickerOrPhaseControl) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    block.drillContent.phases.append(DrillContent::Phase{"P2", std::nullopt, {}, {}, {}, std::nullopt});
    Planner planner(block);
    // The first phase's id is read from the block because, unlike P2, it isn't set by this test.
    const QString first = planner.store->selectedBlock()->drillContent.phases[0].id;
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DiagramToolbarCenter center(state);
    center.show();

    // With the navigator: the tools only.
    EXPECT_TRUE(center.toolPicker()->isVisible());
    EXPECT_FALSE(center.phaseControl()->isVisible());
    EXPECT_EQ(center.toolPicker()->segmentCount(), 6);
    EXPECT_EQ(center.toolPicker()->segment(0)->toolTip(), "Select (V)");
    center.toolPicker()->segment(1)->click();
    EXPECT_EQ(state.editor().tool(), DiagramEditor::Tool::run);

    // Without it: the phases, numbered, a phase without a label shows its number and a space.
    state.setShowsNavigator(false);
    EXPECT_FALSE(center.toolPicker()->isVisible());
    EXPECT_TRUE(center.phaseControl()->isVisible());
    ASSERT_EQ(center.phasePicker()->segmentCount(), 2);
    EXPECT_EQ(center.phasePicker()->segment(0)->text(), "1 Phase 1");
    EXPECT_EQ(center.phasePicker()->segment(1)->text(), "2 ");
    // The picker's selection holds the phase's id, not its index or text, so it can be compared
    // with selectedPhaseID directly.
    EXPECT_EQ(center.phasePicker()->selection().toString(), first);
    center.phasePicker()->segment(1)->click();
    EXPECT_EQ(planner.store->selectedPhaseID(), "P2");
    center.previousButton()->click();
    EXPECT_EQ(planner.store->selectedPhaseID(), first);
    center.duplicateButton()->click();
    // Duplicating makes the control rebuild its segments, and the count follows the phases without
    // another call.
    EXPECT_EQ(center.phasePicker()->segmentCount(), 3);
    EXPECT_EQ(center.duplicateButton()->toolTip(), "Duplicate phase (Ctrl+D)");

    // Read-only: no tools, no duplicate; stepping still works.
    planner.store->setRunning(true);
    // Running locks what would change the drill. Stepping through phases changes just the
    // selection, so those controls stay enabled.
    EXPECT_FALSE(center.toolPicker()->isEnabled());
    EXPECT_FALSE(center.duplicateButton()->isEnabled());
    EXPECT_TRUE(center.previousButton()->isEnabled());
    EXPECT_TRUE(center.phasePicker()->isEnabled());
    planner.store->setRunning(false);
}

TEST(DiagramStatusLineTexts, SelectionCountsAndSnapping) {
    // Distances are shown with a decimal sign from the default locale; without this line "9.0 m"
    // could read "9,0 m" on another machine.
    QLocale::setDefault(QLocale(QLocale::English));
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    block.drillContent.participantSlots = {{"s1", {}, {}}};
    block.drillContent.phases[0].markers = {{"m1", "participant", QString("s1"), {}, 0.3, 0.5, {}},
                                            {"c1", "ball_cart", {}, {}, 0.1, 0.1, {}}};
    DrillContent::MovementPath pass;
    pass.id = "p1";
    pass.points = {{0.1, 0.1}, {0.5, 0.5}};
    pass.kind = "ball";
    pass.ballAction = "pass";
    block.drillContent.phases[0].movementPaths = {pass};
    // The name is blanks on purpose: a blank name counts as none, and the status line falls back
    // to "Team member".
    block.playerAssignments = {{"s1", QString("u1"), QString("  "), "MATCHED", {}}};
    Planner planner(block);
    DesktopDiagramState state(std::make_unique<DiagramEditor>(planner.store));
    DiagramStatusLine line(state);
    const QString dot = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(line.selectionLabel()->text(), "Nothing selected");
    // The phase has two markers but one player; the ball cart isn't counted. Nobody is on the
    // bench because no participants were loaded.
    EXPECT_EQ(line.countsLabel()->text(), "1 on court" + dot + "0 on bench");
    state.editor().select("m1", false);
    EXPECT_EQ(line.selectionLabel()->text(), "Team member selected");
    // Along comes first, then across: 0.5 × 18 = 9.0 m and 0.3 × 9 = 2.7 m.
    EXPECT_EQ(line.placeLabel()->text(), "9.0 m" + dot + "2.7 m");
    state.editor().select("c1", false);
    EXPECT_EQ(line.selectionLabel()->text(), "Ball Cart selected");
    // The second argument adds to the selection; with false, as above, the marker replaces it.
    // Several objects are shown as a number, without names.
    state.editor().select("m1", true);
    EXPECT_EQ(line.selectionLabel()->text(), "2 selected");
    // Selecting a path replaces the two markers. The wording comes from the ball action "pass",
    // and a path gets a hint on bending in place of a position.
    state.editor().selectPath("p1");
    EXPECT_EQ(line.selectionLabel()->text(), "Pass arrow selected" + dot + "drag its middle to bend");
    // The box and the editor are bound in both directions, so each is changed once and the other
    // is read.
    line.snapBox()->setChecked(false);
    EXPECT_FALSE(state.editor().snapping());
    state.editor().setSnapping(true);
    EXPECT_TRUE(line.snapBox()->isChecked());
    const auto hint = line.findChild<QLabel*>("diagramStatusHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->text().startsWith("Shift-click")) << hint->text().toStdString();
    EXPECT_TRUE(hint->text().contains("hold Ctrl"));

    // Narrower than its texts: every label still reads whole, the hint by its tool tip.
    state.editor().select("m1", false);
    for (const int width : {1400, 700, 520}) {
        SCOPED_TRACE(width);
        line.resize(width, 30);
        line.show();
        testsupport::ui::settle();
        for (const QLabel* label : line.findChildren<QLabel*>()) {
            // Labels that are hidden at a width are left out; those on show must fit.
            if (label->isVisible()) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
        }
    }
}

TEST(MetresFieldEntry, TypedDistancesCommitOnceOrSayWhy) {
    QLocale::setDefault(QLocale(QLocale::English));
    // A std::vector: Qt compares two empty lists of doubles by handing memcmp null pointers.
    std::vector<double> commits;
    struct Case {
        QString typed;
        std::optional<double> committed; // none: refused, the text stays as typed with its reason
    };
    // A comma or a point may mark the decimals, but not twice. Both ends of the range are allowed,
    // so 0 and 18 pass and 18.01 doesn't. "18" equals the value already shown and still commits
    // when typed.
    for (const Case& c : QList<Case>{{"0", 0}, {"7.5", 7.5}, {"7,5", 7.5}, {"18", 18}, {"25", {}}, {"18.01", {}},
                                     {"-2", {}}, {"nan", {}}, {"7,5,0", {}}, {"", {}}}) {
        commits.clear();
        MetresField field("Along", "Distance from the end line", 18, 0, 18, [&](double d) { commits.push_back(d); });
        EXPECT_EQ(BCCharacterLimit::limitOf(field.field()), TypedNumber::kLongestText);
        EXPECT_EQ(field.field()->text(), "18.0");
        // The field starts with "18.0", so it is emptied by key presses first. Going through the
        // keyboard, unlike setting the text, takes the same road as a user's typing.
        QTest::keyClick(field.field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field.field(), Qt::Key_Backspace);
        QTest::keyClicks(field.field(), c.typed);
        // A draft exists before Return just when the text is an acceptable distance, so it says in
        // advance whether Return will commit.
        EXPECT_EQ(field.draft().has_value(), c.committed.has_value()) << c.typed.toStdString();
        QTest::keyClick(field.field(), Qt::Key_Return);
        EXPECT_EQ(commits, c.committed ? std::vector<double>{*c.committed} : std::vector<double>{}) << c.typed.toStdString();
        // Return ends the entry either way: an accepted distance has been handed over, a refused
        // one leaves its text and a reason but no draft.
        EXPECT_FALSE(field.draft());
        if (c.committed) {
            EXPECT_EQ(field.reason()->shownText(), "") << c.typed.toStdString();
        } else {
            EXPECT_EQ(field.field()->text(), c.typed) << "no put-back";
            EXPECT_EQ(field.reason()->shownText(), "Enter a distance from 0 to 18 m.") << c.typed.toStdString();
        }
    }

    // The model's value replaces what was typed, except in the field being typed in; going
    // away commits a pending distance once, and nothing for none or a refused one.
    commits.clear();
    {
        QWidget window;
        auto* field = new MetresField("Across", "", 4.5, 0, 9, [&](double d) { commits.push_back(d); }, &window);
        window.show();
        QApplication::setActiveWindow(&window);
        field->field()->setFocus();
        QTest::keyClick(field->field(), Qt::Key_Backspace);
        // "4.5" loses its last character and gains a 3, which makes 4.3, a valid distance that is
        // still pending.
        QTest::keyClicks(field->field(), "3");
        EXPECT_EQ(field->field()->text(), "4.3");
        field->setValue(5);
        EXPECT_EQ(field->field()->text(), "4.3") << "typing in it";
        // Without the focus the field takes the model's value again. The pending 4.3 is dropped
        // and not committed, as the final list holds nothing but 3.
        field->field()->clearFocus();
        field->setValue(6);
        EXPECT_FALSE(field->draft());
        EXPECT_EQ(field->field()->text(), "6.0");
        field->field()->clear();
        QTest::keyClicks(field->field(), "3");
        // Hiding commits the pending 3. The window then goes out of scope and destroys the field
        // with it, which must not commit a second time.
        window.hide();
    }
    EXPECT_EQ(commits, std::vector<double>{3}) << "hiding hands 3 over, once";
    commits.clear();
    {
        MetresField field("Across", "", 4.5, 0, 9, [&](double d) { commits.push_back(d); });
        field.field()->clear();
        // Here the field goes away by destruction, with a text beyond its upper limit of 9, so
        // there is no draft to hand over.
        QTest::keyClicks(field.field(), "30");
    }
    EXPECT_TRUE(commits.empty()) << "30 is no distance across";
    { MetresField idle("Across", "", 4.5, 0, 9, [&](double d) { commits.push_back(d); }); }
    // A field in which nothing was typed has no pending distance and commits nothing when
    // destroyed.
    EXPECT_TRUE(commits.empty());
}
