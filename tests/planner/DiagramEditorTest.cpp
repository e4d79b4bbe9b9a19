// The court tools of the training workspace and the desktop diagram editor over a loaded
// planner store: views of the displayed phase, selection, gestures, commands, the undo
// pill and the phase playback.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "planner/store/CourtInteraction.h"
#include "planner/store/DiagramEditor.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonDocument>
#include <coroutine>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using Point = DrillContent::Point;
using Tool = DiagramEditor::Tool;

namespace {

// The slot is an id from participantSlots, not a person; who stands there comes from the block's
// playerAssignments.
DrillContent::Marker player(const QString& id, const QString& slot, double x, double y) {
    return DrillContent::Marker{id, "participant", slot, std::nullopt, x, y, std::nullopt};
}

DrillContent::Marker object(const QString& id, const QString& kind, double x, double y) {
    return DrillContent::Marker{id, kind, std::nullopt, std::nullopt, x, y, std::nullopt};
}

// Sets only id and points, so the kind of the path and its marker ids keep their defaults.
DrillContent::MovementPath arrow(const QString& id, const QList<Point>& points) {
    DrillContent::MovementPath path;
    path.id = id;
    path.points = points;
    return path;
}

// A full-court block of three phases: two assigned players, one open slot, a cone.
TrainingBlock diagramBlock(const QString& mode = "FULL") {
    TrainingBlock block = TrainingBlock::make(QString("Serve receive"));
    block.id = "B";
    auto& content = block.drillContent;
    content.court.mode = mode;
    content.participantSlots = {{"s1", QString("SETTER"), std::nullopt},
                                {"s2", QString("OUTSIDE"), std::nullopt},
                                {"s3", std::nullopt, std::nullopt}};
    // Drops whatever phases make() put in, so that index 0 is P1 and the tests can address phases
    // by number.
    content.phases.clear();
    // Marker ids repeat in every phase, which is how one marker is followed through the diagram.
    // Only m2 moves, to y 0.7, 0.75 and 0.8; the others stand still.
    for (int p = 0; p < 3; ++p) {
        DrillContent::Phase phase;
        phase.id = QString("P%1").arg(p + 1);
        phase.markers = {player("m1", "s1", 0.3, 0.7), player("m2", "s2", 0.6, 0.7 + 0.05 * p),
                         player("m3", "s3", 0.5, 0.9), object("c1", "cone", 0.1, 0.6)};
        content.phases.append(phase);
    }
    // P3 has a transition of its own, while P2 has none and falls back to the 700 ms of the
    // playback.
    content.phases[2].transitionMs = 1500;
    content.playback.transitionMs = 700;
    // No entry for s3 makes it the open slot.
    block.playerAssignments = {{"s1", QString("u1"), QString("Sam Setter"), "MATCHED", QString("EXACT")},
                               {"s2", QString("u2"), QString("Oli Outside"), "MATCHED", QString("EXACT")}};
    return block;
}

// Sleeps that end only when the test ends them, in the order they were asked for.
class GateSleeps {
public:
    struct Gate {
        std::chrono::milliseconds duration;
        // Set while a sleep waits here; empty once it was opened or its coroutine is gone.
        std::coroutine_handle<> handle;
    };
    DiagramEditor::Sleeper sleeper() {
        // The lambda copies the shared pointer, so the list lives as long as any sleeper or
        // waiting task does. The cancellation token is ignored on purpose of the tests: a
        // cancelled sleep still ends only by open(), which lets a test wake a task that should no
        // longer act.
        return [gates = m_gates](std::chrono::milliseconds duration, CancellationToken) { return wait(gates, duration); };
    }
    // Opened gates stay on the list, so an index keeps meaning the same sleep throughout a test.
    int count() const { return int(m_gates->size()); }
    std::chrono::milliseconds duration(int i) const { return (*m_gates)[i]->duration; }
    void open(int i) {
        // A copy of the pointer, not a reference into the list: the resumed code may ask for
        // another sleep, and the append could move the list's storage.
        auto gate = (*m_gates)[i];
        // The handle is taken out before the resume, so opening a gate a second time does nothing.
        // Resuming a coroutine that has already ended would be undefined behaviour.
        if (auto handle = std::exchange(gate->handle, {}))
            handle.resume();
    }
    void openAll() {
        // The count is read again on each pass, so sleeps asked for by the tasks being woken are
        // opened too.
        for (int i = 0; i < count(); ++i)
            open(i);
    }

private:
    using Gates = std::shared_ptr<QList<std::shared_ptr<Gate>>>;
    // Static, with its arguments by value: they are copied into the coroutine frame and stay valid
    // after the lambda that made the call is gone.
    static QCoro::Task<void> wait(Gates gates, std::chrono::milliseconds duration) {
        auto gate = std::make_shared<Gate>(Gate{duration, {}});
        // Runs before the first suspension, and QCoro tasks start at the call, so the gate can be
        // counted as soon as the sleep was asked for.
        gates->append(gate);
        // A dropped task destroys this frame: its gate then opens nothing.
        struct Forget {
            std::shared_ptr<Gate> gate;
            // Runs on every way out of the frame. After a normal wake-up the handle is already
            // empty and this changes nothing; after a destroyed task it keeps open() from resuming
            // freed memory.
            ~Forget() { gate->handle = {}; }
        } forget{gate};
        struct Awaiter {
            std::shared_ptr<Gate> gate;
            // Never ready, so await_suspend runs for each sleep and stores the handle, even for a
            // duration of zero.
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { gate->handle = h; }
            void await_resume() const noexcept {}
        };
        Awaiter awaiter{gate}; // named: g++ 12 destroys a temporary awaiter twice
        co_await awaiter;
    }
    Gates m_gates = std::make_shared<QList<std::shared_ptr<Gate>>>();
};

class DiagramEditorTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // Declared before the store, and so destroyed after it, because the store is given a bare
    // pointer to the API.
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<TrainingPlannerStore> store;
    std::unique_ptr<DiagramEditor> editor;
    GateSleeps gates;
    // This and the mode are read when the plan request is answered, so a test has to set them
    // before it calls open().
    bool manage = true;
    QString mode = "FULL";

    void SetUp() override {
        // The replies here serve the session restore at the end of SetUp; the plan is requested
        // later, by the store's load.
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
        });
        transport->on("GET", "/api/mobile/events/e1/training-plan", [this](const HTTPRequest&) {
            QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
            // The block goes through the same wire coding the store decodes, so the fixture cannot
            // drift from the contract. Only the blocks are taken over from the encoded snapshot
            // into the plan object.
            plan["blocks"] = QJsonDocument::fromJson(
                                 coding::encode(PlannerContracts::Snapshot{{diagramBlock(mode)}}, coding::wire()))
                                 .object()["blocks"];
            return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", manage}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        // A stored session with a refresh token lets restoreSession() succeed without a sign-in.
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        // A fixed language keeps the tests independent of the machine they run on.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
    }
    void TearDown() override {
        // Sleeping tasks are woken first, while the editor they belong to still exists. The store
        // is suspended after the editor is gone, and is null in a test that ended before open().
        gates.openAll();
        editor.reset();
        if (store)
            store->suspend();
    }

    // Not part of SetUp, since some tests first change what the server answers.
    void open() {
        store = TrainingPlannerStore::make("e1", "t1", api.get(), std::make_shared<MemoryPlannerDraftStorage>(), [] {});
        // Far longer than a test takes, so the autosave timer does not fire between an edit and
        // its check.
        store->autosaveDelay = std::chrono::hours(1);
        testsupport::await(store->load());
        ASSERT_TRUE(store->loaded());
        store->selectBlock(QString("B"));
        editor = std::make_unique<DiagramEditor>(store);
        // Replaced before the first edit or playback; a sleep started earlier would wait in real
        // time and be missing from the gates.
        editor->sleep = gates.sleeper();
    }
    // Returns a copy of the selected block's content as it is now, so a value kept from before an
    // edit stays old and has to be fetched again. A block must be selected.
    DrillContent content() const { return store->selectedBlock()->drillContent; }
    DrillContent::Phase phase(int i) const { return content().phases[i]; }
    // Gives a copy or nullopt, so a test can check with one call that a marker is absent.
    static std::optional<DrillContent::Marker> find(const DrillContent::Phase& phase, const QString& id) {
        for (const auto& m : phase.markers)
            if (m.id == id)
                return m;
        return std::nullopt;
    }
    static QStringList ids(const QList<DrillContent::Marker>& markers) {
        QStringList result;
        for (const auto& m : markers)
            result.append(m.id);
        return result;
    }
};

} // namespace

// --- The editor's views and selection ----------------------------------------------------

TEST_F(DiagramEditorTest, ViewsOfTheDisplayedPhase) {
    open();
    EXPECT_FALSE(editor->isHalfCourt());
    EXPECT_EQ(ids(editor->visibleMarkers()), (QStringList{"m1", "m2", "m3", "c1"}))
        << "an open slot shows, to be arranged before anyone is cast on it";
    EXPECT_EQ(ids(editor->participantMarkers()), (QStringList{"m1", "m2", "m3"}));
    EXPECT_EQ(editor->playersOnCourt(), 2) << "an open slot is nobody on court";
    editor->moveMarker("m3", 0.3, 0.35);
    EXPECT_EQ(find(phase(0), "m3")->x, 0.3) << "an open slot moves as a player does";
    EXPECT_TRUE(editor->ghostMarkers().isEmpty()) << "first phase";
    editor->selectPhase(QString("P2"));
    // The second phase has m2 at y 0.75 against 0.7 in the first, so there is a difference for a
    // ghost to show.
    const auto ghosts = editor->ghostMarkers();
    ASSERT_FALSE(ghosts.isEmpty());
    editor->setShowsGhosts(false);
    EXPECT_TRUE(editor->ghostMarkers().isEmpty());

    // The arrow handle: one selected player, a tool that draws arrows.
    editor->select("m1", false);
    EXPECT_EQ(editor->arrowHandleMarkerID(), "m1");
    editor->setTool(Tool::draw);
    EXPECT_FALSE(editor->arrowHandleMarkerID());
    editor->setTool(Tool::select);
    editor->select("c1", false);
    EXPECT_FALSE(editor->arrowHandleMarkerID());

    // The first free rotation spot; a marker 0.29 m from it takes it.
    const auto spots = CourtSpace::rotationSpots(false);
    EXPECT_EQ(editor->nextFreeSpot(), spots[0].second);
    // Positions are fractions of a court 9 m wide and 18 m long, so 0.29 / 9 in x is 0.29 m. The
    // cone takes the spot at 0.29 m and frees it again at 0.31 m, which puts the limit between the
    // two.
    editor->moveMarker("c1", spots[0].second.x + 0.29 / 9.0, spots[0].second.y);
    EXPECT_EQ(editor->nextFreeSpot(), spots[1].second);
    editor->moveMarker("c1", spots[0].second.x + 0.31 / 9.0, spots[0].second.y);
    EXPECT_EQ(editor->nextFreeSpot(), spots[0].second);
}

TEST_F(DiagramEditorTest, LowerCaseHalfIsAFullCourtAndNoBlockShowsNothing) {
    // The mode is compared with its case, so this spelling is not the half court.
    mode = "half";
    open();
    EXPECT_FALSE(editor->isHalfCourt());
    store->selectBlock(std::nullopt);
    EXPECT_FALSE(editor->displayedPhase());
    EXPECT_TRUE(editor->visibleMarkers().isEmpty());
    // Without a block there are no markers to take a spot, so the first one is free.
    EXPECT_EQ(editor->nextFreeSpot(), CourtSpace::rotationSpots(false)[0].second);
}

TEST_F(DiagramEditorTest, SelectionRules) {
    open();
    // Armed means the next drag from this marker draws the given kind of arrow, whatever tool is
    // chosen.
    editor->setArmed(DiagramEditor::Armed{"m1", "ball"});
    editor->select("m1", false);
    EXPECT_TRUE(editor->armed()) << "armed stays for the same marker";
    // With true the marker is added to the selection, or taken out when it is already in, as the
    // second call shows.
    editor->select("m2", true);
    EXPECT_EQ(editor->selection(), (QSet<QString>{"m1", "m2"}));
    EXPECT_FALSE(editor->armed());
    editor->select("m2", true);
    EXPECT_EQ(editor->selection(), QSet<QString>{"m1"});
    // The id is not checked against the phase, and choosing a path empties the marker selection.
    // Markers and a path are never selected together here.
    editor->selectPath("path");
    EXPECT_TRUE(editor->selection().isEmpty());
    EXPECT_EQ(editor->selectedPathID(), "path");
    editor->selectAllPlayers();
    EXPECT_EQ(editor->selection(), (QSet<QString>{"m1", "m2", "m3"}));
    EXPECT_FALSE(editor->selectedPathID());
    // Unknown ids are accepted as well; pruneSelection() is what drops those the phase no longer
    // holds.
    editor->setSelection({"m1", "m3", "gone"});
    editor->pruneSelection();
    EXPECT_EQ(editor->selection(), (QSet<QString>{"m1", "m3"}));
}

// An undo (or a redo) of a change in another phase than the one shown chooses that phase, so
// what changed shows; one of the phase shown stays on it.
TEST_F(DiagramEditorTest, UndoOfAChangeInAnotherPhaseShowsThatPhase) {
    open();
    editor->selectPhase(QString("P2"));
    // Read before the move, to compare with what the undo brings back.
    const double was = find(phase(1), "c1")->x;
    editor->moveMarker("c1", 0.15, 0.6);
    editor->selectPhase(QString("P1"));
    store->undo();
    EXPECT_EQ(store->selectedPhaseID(), "P2");
    EXPECT_EQ(find(phase(1), "c1")->x, was);
    // Away from P2 again, so that the redo has to switch the phase by itself.
    editor->selectPhase(QString("P1"));
    store->redo();
    EXPECT_EQ(store->selectedPhaseID(), "P2");
    EXPECT_EQ(find(phase(1), "c1")->x, 0.15);
    // A change of the phase shown keeps it.
    editor->moveMarker("c1", 0.2, 0.6);
    store->undo();
    EXPECT_EQ(store->selectedPhaseID(), "P2");
}

TEST_F(DiagramEditorTest, TheUndoPillStaysUntilFiveSecondsAfterTheLastEdit) {
    open();
    editor->moveMarker("c1", 0.2, 0.6);
    EXPECT_TRUE(editor->showsUndoPill());
    EXPECT_EQ(editor->editCount(), 1);
    editor->moveMarker("c1", 0.25, 0.6);
    // Every counted edit asks for a sleep of its own, so the second edit leaves two gates and the
    // first one belongs to a task that is out of date.
    ASSERT_EQ(gates.count(), 2);
    EXPECT_EQ(gates.duration(0), std::chrono::seconds(5));
    // The gates ignore cancellation, so this really wakes the old task, which must notice by
    // itself that it was cancelled.
    gates.open(0);
    EXPECT_TRUE(editor->showsUndoPill()) << "the first hide task was cancelled";
    gates.open(1);
    EXPECT_FALSE(editor->showsUndoPill());
    // The cone already stands at 0.25, so no edit takes place.
    editor->moveMarker("c1", 0.25, 0.6);
    EXPECT_EQ(editor->editCount(), 2) << "an edit that changes nothing is not counted";
}

// --- Gestures -----------------------------------------------------------------------------

TEST_F(DiagramEditorTest, ClicksAddConesAndSelectPathsAndInk) {
    open();
    editor->setTool(Tool::cone);
    // The second argument is the reach of the click in metres.
    editor->tap({0.8, 0.8}, 0.3);
    ASSERT_EQ(editor->selection().size(), 1);
    // A new marker is selected at once, which is how the test learns its id.
    const QString cone = *editor->selection().begin();
    // A cone is equipment for the whole drill: one click puts it into all three phases under the
    // same id, already pinned.
    for (int p = 0; p < 3; ++p) {
        const auto added = find(phase(p), cone);
        ASSERT_TRUE(added) << p;
        EXPECT_EQ(added->pinned, true);
        EXPECT_EQ(added->kind, "cone");
    }
    editor->setTool(Tool::select);
    const DrillContent::MovementPath first = arrow("path1", {{0.2, 0.2}, {0.8, 0.2}});
    const DrillContent::MovementPath second = arrow("path2", {{0.5, 0.1}, {0.5, 0.3}});
    editor->addPath(first);
    editor->addPath(second);
    editor->addInkStroke({{0.1, 0.5}, {0.2, 0.5}});
    // At x 0.4 the click is 0.9 m from the upright path2, so only path1 can be hit. In y, 0.299 m
    // is within the reach of 0.3 and 0.31 m below is not; that miss clears the path selection.
    editor->tap({0.4, 0.2 + 0.299 / 18.0}, 0.3);
    EXPECT_EQ(editor->selectedPathID(), "path1");
    editor->tap({0.4, 0.2 + 0.31 / 18.0}, 0.3);
    EXPECT_FALSE(editor->selectedPathID());
    // The two paths cross here, so both are in reach.
    editor->tap({0.5, 0.2}, 0.3);
    EXPECT_EQ(editor->selectedPathID(), "path2") << "the later path wins";
    // Far from both paths, on the ink alone. Selecting ink lets go of the path.
    editor->tap({0.15, 0.5}, 0.3);
    EXPECT_TRUE(editor->selectedInkID());
    EXPECT_FALSE(editor->selectedPathID());
    editor->deleteSelection();
    EXPECT_TRUE(phase(0).inkStrokes.isEmpty());
    EXPECT_FALSE(editor->selectedInkID());
}

TEST_F(DiagramEditorTest, DraggingMarkersCommitsOneMove) {
    open();
    const int before = editor->editCount();
    // Released where it started: nothing.
    editor->markerDragChanged("c1", {0.1, 0.6}, {0.2, 0.6}, false);
    editor->markerDragChanged("c1", {0.1, 0.6}, {0.1, 0.6}, false);
    editor->finishDrag();
    EXPECT_EQ(editor->editCount(), before);
    EXPECT_EQ(editor->selection(), QSet<QString>{"c1"});

    // Far off the court: 3 m beyond the lines; the whole selection moves together.
    editor->select("m1", true);
    editor->markerDragChanged("c1", {0.1, 0.6}, {-5, 0.7}, false);
    EXPECT_EQ(editor->preview().moving.size(), 2);
    EXPECT_FALSE(editor->preview().snap) << "a group never snaps";
    editor->finishDrag();
    // Two markers moved, but as one edit, so a single undo takes both back.
    EXPECT_EQ(editor->editCount(), before + 1);
    // The 3 m allowed beyond the line are a third of the 9 m width. The cone wanted to go to -5
    // and is held there.
    EXPECT_DOUBLE_EQ(find(phase(0), "c1")->x, -1.0 / 3.0);
    EXPECT_FALSE(editor->dragMode());
    EXPECT_TRUE(editor->preview().moving.isEmpty());
}

TEST_F(DiagramEditorTest, ArrowsLandOnPlayersAndNameTheirBallAction) {
    open();
    // In metres: how near to a player the end of an arrow has to come to be tied to that player.
    editor->setTargetRadius(0.63);
    editor->setTool(Tool::run);
    editor->markerDragChanged("m1", {0.3, 0.7}, {0.3 + 0.5 / 9.0, 0.7}, false);
    editor->finishDrag();
    EXPECT_TRUE(phase(0).movementPaths.isEmpty()) << "0.5 m is too short";

    // The drag ends 0.5 m beyond m2, which stands at 0.6. That is within 0.63 m, so the arrow
    // takes m2 as its target and its last point is moved onto the player.
    editor->markerDragChanged("m1", {0.3, 0.7}, {0.6 + 0.5 / 9.0, 0.7}, false);
    EXPECT_EQ(editor->preview().arrow->targetMarkerID, "m2");
    editor->finishDrag();
    ASSERT_EQ(phase(0).movementPaths.size(), 1);
    const auto run = phase(0).movementPaths[0];
    EXPECT_EQ(run.kind, "run");
    EXPECT_EQ(run.toMarkerId, "m2");
    EXPECT_EQ(run.points.last(), (Point{0.6, 0.7})) << "ends exactly at the player";
    // Drawing one arrow ends the tool and selects the new path, so the tool has to be set again
    // before each further arrow.
    EXPECT_EQ(editor->tool(), Tool::select);
    EXPECT_EQ(editor->selectedPathID(), run.id);

    struct Case {
        Point from;
        Point to;
        QString action;
    };
    editor->moveMarker("m1", 0.3, 1.0 - 0.3 / 18.0); // 0.3 m from the end line
    editor->setTool(Tool::ball);
    // From right in front of the end line across the net, which lies at y 0.5: a serve.
    editor->markerDragChanged("m1", {0.3, 0.98}, {0.9, 0.3}, false);
    editor->finishDrag();
    EXPECT_EQ(phase(0).movementPaths.last().ballAction, "serve");
    editor->moveMarker("m1", 0.3, 0.5);
    // Arming stands in for the tool, which is back on select by now.
    editor->setArmed(DiagramEditor::Armed{"m1", "ball"});
    // From the net back to m2 in the same half: a pass.
    editor->markerDragChanged("m1", {0.3, 0.5}, {0.6, 0.7}, false);
    editor->finishDrag();
    EXPECT_EQ(phase(0).movementPaths.last().ballAction, "pass");
    editor->setTool(Tool::ball);
    // Starts on open court, 1.8 m from m1, so the arrow has no marker to come from. From the net
    // into the other half it counts as an attack.
    editor->dragChanged({0.5, 0.5}, {0.9, 0.2}, false);
    editor->finishDrag();
    EXPECT_EQ(phase(0).movementPaths.last().ballAction, "attack");
    EXPECT_FALSE(phase(0).movementPaths.last().fromMarkerId);
}

TEST_F(DiagramEditorTest, InkMarqueeAndBend) {
    open();
    editor->setTool(Tool::draw);
    editor->dragChanged({0.1, 0.1}, {0.2, 0.1}, false);
    editor->finishDrag();
    EXPECT_TRUE(phase(0).inkStrokes.isEmpty()) << "two points are dropped";
    // One drag reported in three steps; the start stays the same and only the current point moves.
    for (double x : {0.2, 0.3, 0.4})
        editor->dragChanged({0.1, 0.1}, {x, 0.1}, false);
    editor->finishDrag();
    ASSERT_EQ(phase(0).inkStrokes.size(), 1);
    const auto stroke = phase(0).inkStrokes[0];
    // The three steps give three points: the start at 0.1, then 0.3 and 0.4. The position of the
    // first step, 0.2, is not among them.
    EXPECT_EQ(stroke.points, (QList<Point>{{0.1, 0.1}, {0.3, 0.1}, {0.4, 0.1}}));
    EXPECT_EQ(stroke.color, "#165DFC");
    EXPECT_EQ(stroke.width, 3.0);

    editor->setTool(Tool::select);
    editor->select("c1", false);
    // The rectangle spans 0.25 to 0.35 and 0.65 to 0.75, which encloses m1 at 0.3 and 0.7. The
    // selection follows while the drag goes on.
    editor->dragChanged({0.25, 0.65}, {0.35, 0.75}, true);
    EXPECT_EQ(editor->selection(), (QSet<QString>{"c1", "m1"})) << "Shift adds to the selection";
    // Each change starts again from the selection held when the drag began, here the cone, so m1
    // drops out when the rectangle no longer reaches it.
    editor->dragChanged({0.25, 0.65}, {0.26, 0.66}, true);
    EXPECT_EQ(editor->selection(), QSet<QString>{"c1"}) << "a shrinking marquee keeps the base";
    editor->finishDrag();
    editor->dragChanged({0.0, 0.0}, {1.0, 1.0}, false);
    EXPECT_EQ(editor->selection(), (QSet<QString>{"c1", "m1", "m2", "m3"})) << "the open slot too";
    editor->finishDrag();

    editor->addPath(arrow("bent", {{0.2, 0.2}, {0.8, 0.2}}));
    // 0.001 of the length is about 2 cm from the straight line, close enough to count as no bend.
    editor->bendDragChanged("bent", {0.5, 0.2 + 0.001});
    EXPECT_EQ(editor->preview().bend, 0.0);
    editor->bendDragChanged("bent", {0.5, 0.9});
    // The bend is limited to 0.6 either way. Its sign tells the side of the line, which does not
    // matter here.
    EXPECT_EQ(std::abs(*editor->preview().bend), 0.6);
    editor->finishDrag();
    // A bent path gains a middle point between its two ends.
    EXPECT_EQ(phase(0).movementPaths.last().points.size(), 3);
}

TEST_F(DiagramEditorTest, ReadOnlyEditorsOnlySelect) {
    // Set before open(), because the store takes the right to edit from the answer to its load.
    manage = false;
    open();
    editor->setTool(Tool::cone);
    editor->tap({0.8, 0.8}, 0.3);
    EXPECT_EQ(phase(0).markers.size(), 4);
    editor->markerDragChanged("c1", {0.1, 0.6}, {0.5, 0.5}, false);
    editor->finishDrag();
    EXPECT_EQ(find(phase(0), "c1")->x, 0.1);
    editor->setTool(Tool::select);
    editor->dragChanged({0.0, 0.0}, {1.0, 1.0}, false);
    EXPECT_EQ(editor->selection().size(), 4) << "a marquee still selects";
    // The marker stays, yet it leaves the selection: only the change of the plan is held back.
    editor->deleteMarkers({"m1"});
    EXPECT_TRUE(find(phase(0), "m1"));
    EXPECT_FALSE(editor->selection().contains("m1"));
    EXPECT_EQ(editor->editCount(), 0);
}

// --- Commands -------------------------------------------------------------------------------

TEST_F(DiagramEditorTest, CommandsOnMarkersAndPositions) {
    open();
    editor->setSelection({"m1", "c1"});
    // Removed from every phase at once; the unknown id is passed over and does not stop the rest.
    editor->deleteMarkers({"m1", "nobody"});
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(find(phase(p), "m1")) << p;
    EXPECT_EQ(editor->selection(), QSet<QString>{"c1"});
    const int edits = editor->editCount();
    editor->deleteMarkers({"nobody"});
    EXPECT_EQ(editor->editCount(), edits);

    struct Position {
        std::optional<QString> code;
        std::optional<QString> stored;
        bool counted;
    };
    // The rows build on each other. The unknown code WING leaves LIBERO stored, the same code
    // again is no edit, and nullopt clears the position.
    for (const Position& c : QList<Position>{{QString("LIBERO"), QString("LIBERO"), true},
                                             {QString("WING"), QString("LIBERO"), false},
                                             {QString("LIBERO"), QString("LIBERO"), false},
                                             {std::nullopt, std::nullopt, true}}) {
        const int n = editor->editCount();
        editor->setPosition(c.code, "m2");
        // Marker m2 stands on slot s2, the second in the list. The position belongs to the slot,
        // so it holds for all phases.
        EXPECT_EQ(content().participantSlots[1].position, c.stored);
        EXPECT_EQ(editor->editCount(), n + (c.counted ? 1 : 0));
    }

    // An empty list counts as not pinned, although nothing in it is unpinned.
    EXPECT_FALSE(editor->allPinned({}));
    EXPECT_FALSE(editor->allPinned({"m2", "c1"}));
    editor->setPinned(true, {"m2", "c1"});
    EXPECT_TRUE(editor->allPinned({"m2", "c1"}));

    EXPECT_FALSE(editor->holdsBall("m2"));
    editor->giveBall("m2", "ball1");
    EXPECT_TRUE(editor->holdsBall("m2"));
    EXPECT_TRUE(find(phase(0), "ball1"));
    EXPECT_FALSE(find(phase(1), "ball1")) << "a new ball goes into this phase only";
    // Moved 0.101 m from where giveBall() put it, the ball no longer counts as held. Holding is
    // judged by the distance, not by a stored link.
    editor->moveMarker("ball1", find(phase(0), "ball1")->x + 0.101 / 9.0, find(phase(0), "ball1")->y);
    EXPECT_FALSE(editor->holdsBall("m2"));

    const auto before = find(phase(0), "m2")->y;
    // The step is in metres, so half a metre along the court is 0.5 / 18 of its length.
    editor->nudge({"m2"}, 0, 0.5);
    EXPECT_DOUBLE_EQ(find(phase(0), "m2")->y, before + 0.5 / 18.0);
}

TEST_F(DiagramEditorTest, CommandsOnPhases) {
    open();
    struct Transition {
        qint64 ms;
        qint64 stored;
    };
    // Values are rounded to full hundreds and kept between 100 and 10000 ms: 1250 goes up to 1300,
    // while 50 and 99999 end at the limits.
    for (const Transition& t : QList<Transition>{{50, 100}, {1250, 1300}, {99999, 10000}}) {
        editor->setTransition(t.ms, "P2");
        EXPECT_EQ(editor->transitionMs("P2"), t.stored);
    }
    const int edits = editor->editCount();
    editor->setTransition(2000, "P1");
    EXPECT_EQ(editor->editCount(), edits) << "the first phase has no transition";
    // An unknown phase gets the playback's own transition, as does a phase that has none.
    EXPECT_EQ(editor->transitionMs("nowhere"), 700);
    editor->setTransition(700, "P2");

    // A label of nothing but spaces becomes the default name, while in any other label the spaces
    // are kept as typed.
    editor->renamePhase("P2", "   ");
    EXPECT_EQ(phase(1).label, "Phase");
    editor->renamePhase("P2", " Rotate ");
    EXPECT_EQ(phase(1).label, " Rotate ");

    editor->selectPhase(QString("P2"));
    // Stands for a path selected in the phase being left; it must not stay selected in the copy.
    editor->selectPath("stale");
    // With nullopt the selected phase is copied. The copy goes right behind P2, at index 2, and is
    // selected.
    editor->duplicatePhase(std::nullopt);
    ASSERT_EQ(content().phases.size(), 4);
    EXPECT_EQ(store->selectedPhaseID(), content().phases[2].id);
    EXPECT_TRUE(content().phases[2].movementPaths.isEmpty());
    EXPECT_FALSE(editor->selectedPathID());

    editor->deletePhase(*store->selectedPhaseID());
    EXPECT_EQ(content().phases.size(), 3);
    EXPECT_EQ(store->selectedPhaseID(), "P1");
    // The first phase cannot go further forward, so the order stays as it was.
    editor->movePhase("P1", -1);
    EXPECT_EQ(content().phases[0].id, "P1");
}

// --- Playback ---------------------------------------------------------------------------------

TEST_F(DiagramEditorTest, PlaybackRunsForTheDiagramsDurationAndStepsStopIt) {
    open();
    // Playback takes the time as an argument, so frames can be asked for without waiting for a
    // clock.
    const QDateTime start(QDate(2026, 5, 1), QTime(18, 0), Qt::UTC);
    editor->select("m1", false);
    // Leaves a drag unfinished, to see that starting the playback drops it.
    editor->markerDragChanged("c1", {0.1, 0.6}, {0.2, 0.6}, false);
    editor->togglePlayback(start);
    ASSERT_TRUE(editor->isPlaying());
    EXPECT_TRUE(editor->selection().isEmpty());
    EXPECT_FALSE(editor->dragMode());
    // Only the playback sleeps. An edit would have asked for a second sleep for the undo pill, so
    // the dropped drag was not committed either.
    ASSERT_EQ(gates.count(), 1);
    // One sleep covers the whole diagram, more than the transitions of 700 and 1500 ms into P2 and
    // P3 together.
    EXPECT_EQ(gates.duration(0), std::chrono::milliseconds(4150));

    const auto first = editor->playbackFrame(start);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->phaseIndex, 0);
    EXPECT_FALSE(first->progress);
    // A time before the start gives the first frame instead of a negative position.
    EXPECT_EQ(editor->playbackFrame(start.addSecs(-5)), first);

    // Stopped and started again: the first task's wake-up changes nothing.
    editor->togglePlayback(start);
    EXPECT_FALSE(editor->isPlaying());
    EXPECT_FALSE(editor->playbackFrame(start));
    editor->togglePlayback(start);
    // Gate 0 belongs to the playback that was stopped, gate 1 to the running one. Only the latter
    // may end it.
    gates.open(0);
    EXPECT_TRUE(editor->isPlaying());
    gates.open(1);
    EXPECT_FALSE(editor->isPlaying());

    // Stepping stops a playback, but not at the ends.
    editor->togglePlayback(start);
    // P1 is shown, so there is no phase to step back to and the playback goes on.
    editor->stepPhase(-1);
    EXPECT_TRUE(editor->isPlaying());
    editor->stepPhase(1);
    EXPECT_FALSE(editor->isPlaying());
    EXPECT_EQ(store->selectedPhaseID(), "P2");
    editor->togglePlayback(start);
    editor->tap({0.5, 0.5}, 0.3);
    EXPECT_FALSE(editor->isPlaying()) << "a click stops it";

    // With no phase selected there is nothing to step from, so the step does not choose one.
    store->setSelectedPhaseID(std::nullopt);
    editor->stepPhase(1);
    EXPECT_FALSE(store->selectedPhaseID());
}

TEST_F(DiagramEditorTest, BenchPlayersArePlacedOnFreeSpots) {
    open();
    PlannerContracts::Participant bench{"u9", QString("Bea Bench"), QString("MIDDLE"), {}, {}};
    // Registered before loadParticipants(), which fetches the bench that liftPlayer() and
    // placePlayer() refer to by user id.
    transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending", [&](const HTTPRequest&) {
        return FakeReply::json(200, QJsonDocument::fromJson(coding::encode(PlannerContracts::Participants{{bench}},
                                                                           coding::wire())).object());
    });
    testsupport::await(store->loadParticipants());
    editor->liftPlayer("u9");
    editor->moveLiftedPlayer({0.5, 0.5}, true);
    EXPECT_FALSE(editor->preview().placement);
    editor->cancelInteraction();
    EXPECT_EQ(editor->preview().liftedPlayerID, "u9") << "a bench drag survives a cancel";
    // Read before the placing, since the new marker then takes this spot.
    const Point spot = editor->nextFreeSpot();
    // The point is the court's corner, but the player goes to the free spot all the same.
    EXPECT_TRUE(editor->placePlayer("u9", {0, 0}, true));
    editor->endLift();
    ASSERT_EQ(editor->selection().size(), 1);
    const auto placed = find(phase(0), *editor->selection().begin());
    ASSERT_TRUE(placed);
    EXPECT_EQ((Point{placed->x, placed->y}), spot);
    EXPECT_FALSE(editor->preview().liftedPlayerID);
}

// --- The workspace court's tools ----------------------------------------------------------

TEST_F(DiagramEditorTest, CourtInteractionTools) {
    open();
    CourtInteraction court(store);
    // Drags and taps come as fractions of the court together with the size of the drawing, so
    // reaches can be measured in points: at this size 0.1 in x is 60 points.
    const QSizeF wide(600, 1200);
    // The marker radius grows with the drawing: 68 points at 600 wide.
    court.dragChanged({0.1 + 60.0 / 600.0, 0.6}, {-0.5, 0.6}, wide);
    EXPECT_EQ(court.preview().movingMarkerID, "c1");
    court.dragEnded({-0.5, 0.6});
    // Here a marker is held at the line itself, unlike in the diagram editor, which lets it go 3 m
    // beyond.
    EXPECT_EQ(find(phase(0), "c1")->x, 0.0);
    EXPECT_EQ(find(phase(1), "c1")->x, 0.1) << "only the selected phase";
    EXPECT_TRUE(court.preview().isEmpty());
    // The same 60 points, now on a drawing a third as wide, are outside the reach.
    court.dragChanged({0.1 + 60.0 / 200.0, 0.6}, {0.5, 0.5}, QSizeF(200, 400));
    EXPECT_FALSE(court.preview().movingMarkerID) << "34 points at 200 wide";
    court.resetPreview();

    court.setTool(PlannerTool::path);
    // The shortest path lies at 16 points: 15.9 is dropped and 16.1 is kept.
    court.dragChanged({0.5, 0.1}, {0.5 + 15.9 / 600.0, 0.1}, wide);
    court.dragEnded({0.5 + 15.9 / 600.0, 0.1});
    EXPECT_TRUE(phase(0).movementPaths.isEmpty());
    court.dragChanged({0.5, 0.1}, {0.5 + 16.1 / 600.0, 0.1}, wide);
    court.dragEnded({0.5 + 16.1 / 600.0, 0.1});
    ASSERT_EQ(phase(0).movementPaths.size(), 1);
    EXPECT_FALSE(phase(0).movementPaths[0].kind);

    store->updatePhase(QString("P1"), [](DrillContent::Phase& p) {
        p.movementPaths = {arrow("straight", {{0.2, 0.3}, {0.8, 0.3}})};
    });
    // The drag begins on the middle of the path, so it bends that path rather than drawing a new
    // one, even with the path tool chosen.
    court.dragChanged({0.5, 0.3}, {0.5, 0.4}, wide);
    EXPECT_EQ(court.preview().bendingPathID, "straight");
    court.dragEnded({0.5, 0.4});
    EXPECT_EQ(phase(0).movementPaths[0].points.size(), 3);
    // Starts at the bent middle, now at y 0.4, and ends 5 points from the line between the ends,
    // so the middle point is removed.
    court.dragChanged({0.5, 0.4}, {0.5, 0.3 + 5.0 / 1200.0}, wide);
    court.dragEnded({0.5, 0.3 + 5.0 / 1200.0});
    EXPECT_EQ(phase(0).movementPaths[0].points.size(), 2) << "released near the chord: straight";

    court.setTool(PlannerTool::ink);
    // More steps than a stroke may hold: the points stop at 2000, and the drag itself still ends
    // normally and is stored.
    for (int i = 0; i < 3000; ++i)
        court.dragChanged({0.1, 0.1}, {0.1 + i * 0.0001, 0.2}, wide);
    EXPECT_EQ(court.preview().stroke.size(), 2000);
    court.dragEnded({0.3, 0.2});
    ASSERT_EQ(phase(0).inkStrokes.size(), 1);
    EXPECT_EQ(phase(0).inkStrokes[0].points.size(), 2000);

    // Erase: the path over the ink first.
    store->updatePhase(QString("P1"), [](DrillContent::Phase& p) {
        p.inkStrokes = {DrillContent::InkStroke{"ink", {{0.2, 0.5}, {0.8, 0.5}}, "#165DFC", 3}};
        p.movementPaths = {arrow("over", {{0.2, 0.5}, {0.8, 0.5}})};
    });
    court.setTool(PlannerTool::erase);
    // Both lie under this tap, and one tap erases one thing, so the ink is left for another.
    court.tap({0.5, 0.5}, wide);
    EXPECT_TRUE(phase(0).movementPaths.isEmpty());
    EXPECT_EQ(phase(0).inkStrokes.size(), 1);
    court.tap({0.5, 0.5 + 20.0 / 1200.0}, wide);
    EXPECT_EQ(phase(0).inkStrokes.size(), 1) << "20 points away is a miss";

    court.setTool(PlannerTool::ball);
    const auto markers = phase(0).markers.size();
    court.tap({0.3, 0.7}, wide);
    EXPECT_EQ(phase(0).markers.size(), markers) << "a tap on a marker belongs to the marker";
    // The nearest marker, m3, is 240 points away, so this is open court.
    court.tap({0.9, 0.9}, wide);
    EXPECT_EQ(phase(0).markers.size(), markers + 1);
    EXPECT_EQ(phase(0).markers.last().kind, "ball");

    // A running store makes the court read-only: a tap still selects, but erasing has no effect
    // until the run ends.
    store->setRunning(true);
    court.markerTapped("m2");
    EXPECT_EQ(store->selectedMarkerID(), "m2") << "a read-only court still selects";
    court.setTool(PlannerTool::erase);
    court.markerTapped("m2");
    EXPECT_TRUE(find(phase(0), "m2"));
    store->setRunning(false);
    // The same tap now erases the marker, and the selection goes with it.
    court.markerTapped("m2");
    EXPECT_FALSE(find(phase(0), "m2"));
    EXPECT_FALSE(store->selectedMarkerID());
}
