// Court geometry, snapping, playback and the pure diagram edits.
#include "planner/diagram/CourtSpace.h"
#include "planner/diagram/DiagramEditing.h"

#include <gtest/gtest.h>

using Point = DrillContent::Point;
using namespace DiagramEditing;

namespace {

// Slot, label and pin are optional in a marker, so a test states just what it needs. Without a
// slot, a marker is known by its id alone.
DrillContent::Marker marker(const QString& id, double x, double y, std::optional<QString> slot = std::nullopt,
                            QString kind = "participant") {
    return {id, kind, slot, std::nullopt, x, y, std::nullopt};
}

// Five phases with one player "P" at (0.5, 0.5) in phases 0–3 and elsewhere in phase 4.
DrillContent fivePhases() {
    // The fresh drill already holds a phase, so the list is cleared to make index and phase id
    // agree.
    DrillContent content = DrillContent::make();
    content.phases.clear();
    for (int i = 0; i < 5; ++i) {
        DrillContent::Phase phase;
        phase.id = QString::number(i);
        // Marker ids differ from phase to phase (P0 to P4), while the slot is shared. The slot is
        // what makes these five markers one player when a move is carried forward.
        phase.markers.append(marker("P" + QString::number(i), i == 4 ? 0.2 : 0.5, 0.5, QString("slot")));
        content.phases.append(phase);
    }
    return content;
}

DrillContent::MovementPath pathOf(const QString& id, QList<Point> points) {
    DrillContent::MovementPath path;
    path.id = id;
    path.points = std::move(points);
    return path;
}

} // namespace

TEST(CourtSpaceRules, SnappingAndPlacement) {
    // Within 0.5 m of spot 4 on a half court: the spot itself, even with points to line up with.
    const Point spot4{1.35 / 9, 1.8 / 9};
    // On a half court both axes span 9 m, so metres are divided by 9. The second argument offers a
    // point with exactly the same x, yet the spot wins and no guide is drawn.
    const auto onSpot = DiagramSnapping::snap({spot4.x + 0.5 / 9, spot4.y}, {{spot4.x + 0.5 / 9, 0.9}}, true);
    EXPECT_EQ(onSpot.point, spot4);
    EXPECT_EQ(onSpot.position, 4);
    EXPECT_TRUE(onSpot.guides.isEmpty());
    // At 0.601 m the spot lets go and no position is reported.
    EXPECT_FALSE(DiagramSnapping::snap({spot4.x + 0.601 / 9, spot4.y}, {}, true).position);

    // Far outside points are clamped to 3 m beyond the lines: on a full court 4/3 of 9 m is 12 m
    // across, and 7/6 of 18 m is 21 m along.
    EXPECT_EQ(DiagramSnapping::snap({2, 2}, {}, false).point, (Point{4.0 / 3, 7.0 / 6}));

    // 0.2 m off a point on both axes, away from the spots: lands on it with two guides.
    const Point other{0.3, 0.1};
    // The full court is 9 m by 18 m, so the same 0.2 m is 0.2 / 9 in x but 0.2 / 18 in y.
    const auto lined = DiagramSnapping::snap({0.3 + 0.2 / 9, 0.1 + 0.2 / 18}, {other}, false);
    EXPECT_NEAR(lined.point.x, other.x, 1e-12);
    EXPECT_NEAR(lined.point.y, other.y, 1e-12);
    ASSERT_EQ(lined.guides.size(), 2);
    // The dragged point now lies on the other one, so the guides' lengths are pure overhang: 1.8 m
    // for the upright guide and 1.6 m for the level one.
    EXPECT_NEAR((lined.guides[0].to.y - lined.guides[0].from.y) * 18, 1.8, 1e-9);
    EXPECT_NEAR((lined.guides[1].to.x - lined.guides[1].from.x) * 9, 1.6, 1e-9);

    const auto spot1 = CourtSpace::rotationSpots(false).first().second;
    // Placing reaches further than snapping does: 0.7 m away still yields the spot. With another
    // marker 0.25 m from that spot it counts as taken, and the next line gets a different point.
    EXPECT_EQ(DiagramSnapping::placementSpot({spot1.x + 0.7 / 9, spot1.y}, {}, false), spot1);
    EXPECT_NE(DiagramSnapping::placementSpot({spot1.x + 0.7 / 9, spot1.y}, {{spot1.x + 0.25 / 9, spot1.y}}, false), spot1);
}

TEST(CourtSpaceRules, PathsAndPlayback) {
    auto straight = pathOf("p", {{0, 0}, {1, 0}});
    EXPECT_EQ(pathBend(straight, false), 0);
    EXPECT_EQ(pathHandlePoint(straight), (Point{0.5, 0}));
    // The ends coincide, so there is no chord to measure a bend against; the result must be 0 and
    // not a division by zero.
    auto closed = pathOf("q", {{0.2, 0.2}, {0.5, 0.5}, {0.2, 0.2}});
    EXPECT_EQ(pathBend(closed, false), 0);

    // 24 steps give 25 points, and the curve runs through the middle point itself: sample 12 has y
    // 0.5, where a plain quadratic with that control point would reach 0.25.
    const auto curve = curvePoints({{0, 0}, {0.5, 0.5}, {1, 0}}, 24);
    ASSERT_EQ(curve.size(), 25);
    EXPECT_EQ(curve.first(), (Point{0, 0}));
    EXPECT_EQ(curve.last(), (Point{1, 0}));
    EXPECT_NEAR(curve[12].y, 0.5, 1e-12);
    // Two points are already a straight line and come back without sampling. A path of four points
    // has no single bend, hence no handle.
    EXPECT_EQ(curvePoints({{0, 0}, {1, 1}}, 24).size(), 2);
    EXPECT_FALSE(bendHandlePoint({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));

    DrillContent content = DrillContent::make();
    content.phases = {{"a", {}, {marker("m", 0, 0)}, {}, {}, {}},
                      {"b", {}, {marker("m", 1, 0)}, {}, {}, 700},
                      {"c", {}, {marker("m", 1, 1)}, {}, {}, 1000}};
    // Each phase is held for 0.65 s and the moves last 0.7 s and 1 s: 3 × 0.65 + 1.7 = 3.65.
    EXPECT_DOUBLE_EQ(DiagramPlayback::duration(content), 3.65);
    const auto moving = DiagramPlayback::frame(content, 0.9, false);
    ASSERT_TRUE(moving);
    // During a move the index is that of the phase being left. At 0.9 s the first hold ended 0.25
    // s ago, so 250 of the 700 ms have passed.
    EXPECT_EQ(moving->phaseIndex, 0);
    EXPECT_NEAR(*moving->progress, 250.0 / 700, 1e-12);
    // The end time is exclusive: at exactly the full duration there is no frame.
    EXPECT_FALSE(DiagramPlayback::frame(content, 3.65, false));
    // These start times add up the moves alone, without the holds, so they do not line up with the
    // times given to frame().
    EXPECT_EQ(DiagramPlayback::phaseStartTimes(content), (QList<double>{0, 0.7, 1.7}));
    content.phases[1].transitionMs = 0;
    // The hold ends at 0.65 s and the move at 0.651 s, so 0.652 s is already in the second phase.
    EXPECT_EQ(DiagramPlayback::frame(content, 0.652, false)->phaseIndex, 1) << "a zero move lasts 1 ms";
}

TEST(DiagramEditingRules, MovesFollowThroughUntilThePlayerStoodElsewhere) {
    auto content = fivePhases();
    // The old place (0.5, 0.5) is compared with the later phases in turn. Phases 2 and 3 match and
    // follow, phase 4 stands at x 0.2 and stops the chain, and earlier phases are not touched.
    moveMarkers({{"P1", {0.7, 0.6}}}, 1, content);
    for (int i : {1, 2, 3})
        EXPECT_EQ((Point{content.phases[i].markers[0].x, content.phases[i].markers[0].y}), (Point{0.7, 0.6})) << i;
    EXPECT_EQ(content.phases[0].markers[0].x, 0.5);
    EXPECT_EQ(content.phases[4].markers[0].x, 0.2);

    auto gap = fivePhases();
    // A phase without the player also ends the chain, so phase 3 stays although it holds the old
    // place.
    gap.phases[2].markers.clear();
    moveMarkers({{"P1", {0.7, 0.6}}}, 1, gap);
    EXPECT_EQ(gap.phases[3].markers[0].x, 0.5);

    auto pinned = fivePhases();
    // One pinned marker is enough: the move then reaches every phase, even phase 0 and phase 4,
    // which an unpinned move leaves alone.
    pinned.phases[1].markers[0].pinned = true;
    moveMarkers({{"P1", {5, 5}}}, 1, pinned);
    for (const auto& phase : pinned.phases) {
        EXPECT_EQ(phase.markers[0].x, 4.0 / 3) << "pinned: every phase, clamped";
        EXPECT_EQ(phase.markers[0].y, 7.0 / 6);
    }
}

TEST(DiagramEditingRules, PathsFollowTheirMarkers) {
    DrillContent content = DrillContent::make();
    auto& phase = content.phases[0];
    phase.markers = {marker("a", 0.1, 0.1), marker("b", 0.5, 0.1)};
    auto path = pathOf("p", {{0.1, 0.1}, {0.3, 0.2}, {0.5, 0.1}});
    path.fromMarkerId = "a";
    path.toMarkerId = "b";
    auto lost = pathOf("l", {{0, 0}, {1, 1}});
    // This id matches no marker in the phase; the move clears such a link and keeps the path.
    lost.fromMarkerId = "gone";
    phase.movementPaths = {path, lost};
    moveMarkers({{"a", {0.2, 0.2}}, {"b", {0.6, 0.2}}}, 0, content);
    const auto& moved = content.phases[0].movementPaths;
    EXPECT_EQ(moved[0].points.first(), (Point{0.2, 0.2}));
    EXPECT_EQ(moved[0].points.last(), (Point{0.6, 0.2}));
    // Both ends shift by (0.1, 0.1), so the middle point shifts with them, from (0.3, 0.2) to
    // (0.4, 0.3).
    EXPECT_NEAR(moved[0].points[1].x, 0.4, 1e-12);
    EXPECT_NEAR(moved[0].points[1].y, 0.3, 1e-12);
    EXPECT_FALSE(moved[1].fromMarkerId);

    // The key of a marker without a slot is its id behind "marker:".
    deleteMarker("marker:a", content);
    EXPECT_EQ(content.phases[0].markers.size(), 1);
    EXPECT_EQ(content.phases[0].movementPaths.size(), 1) << "the attached path goes, the loose one stays";
}

TEST(DiagramEditingRules, TableOfSmallerEdits) {
    DrillContent content = DrillContent::make();
    // Spread is measured in metres: a third of 9 m across and 3/18 of 18 m along are both 3 m,
    // which makes the tie for the alignment below.
    content.phases[0].markers = {marker("a", 0, 0.5), marker("b", 1.0 / 3, 0.5 + 3.0 / 18), marker("c", 1, 0.9),
                                 marker("n", 0.5, 0.5, std::nullopt, "note")};
    alignMarkers({"a", "b"}, 0, content); // equal spreads: a row at the mean y
    EXPECT_NEAR(content.phases[0].markers[0].y, content.phases[0].markers[1].y, 1e-12);
    // The outer markers at x 0 and 1 stay, and the one between them goes to the middle.
    distributeMarkers({"a", "b", "c"}, 0, content);
    EXPECT_NEAR(content.phases[0].markers[1].x, 0.5, 1e-12);

    setNoteText("   ", "n", 0, content);
    EXPECT_EQ(content.phases[0].markers[3].label, "Note");
    setNoteText(QString(250, 'x'), "n", 0, content);
    EXPECT_EQ(content.phases[0].markers[3].label->size(), 200);
    // Counted as a person counts: 250 emoji keep 200 whole (400 units), a letter keeps its accent.
    QString faces;
    for (int i = 0; i < 250; ++i)
        faces += QString::fromUtf8("\xF0\x9F\x98\x80");
    setNoteText(faces, "n", 0, content);
    EXPECT_EQ(*content.phases[0].markers[3].label, faces.left(400));
    // The e and its combining accent are one character of two units, so 200 characters take 201
    // units and just the y is cut.
    setNoteText(QString(199, 'x') + QString::fromUtf8("e\xCC\x81") + "y", "n", 0, content);
    EXPECT_EQ(*content.phases[0].markers[3].label, QString(199, 'x') + QString::fromUtf8("e\xCC\x81"));
    // Text is refused for a marker that is not a note.
    setNoteText("text", "a", 0, content);
    EXPECT_FALSE(content.phases[0].markers[0].label);

    setPinned(true, {"a"}, 0, content);
    EXPECT_EQ(content.phases[0].markers[0].pinned, true);
    // Unpinning removes the value; it does not store false.
    setPinned(false, {"a"}, 0, content);
    EXPECT_FALSE(content.phases[0].markers[0].pinned.has_value());

    placeBall(0, "ball1", 0.2, 0.2, content);
    placeBall(0, "ball2", 0.3, 0.3, content);
    EXPECT_EQ(std::count_if(content.phases[0].markers.begin(), content.phases[0].markers.end(),
                            [](const auto& m) { return m.kind == "ball"; }),
              1);

    // The new phase's index is returned, and its markers are copied with their ids. With two
    // phases, -1 and 2 are both out of range.
    EXPECT_EQ(addPhase(0, "P2", content), 1);
    EXPECT_EQ(content.phases[1].label, "Phase 2");
    EXPECT_EQ(content.phases[1].transitionMs, 800);
    EXPECT_EQ(content.phases[1].markers, content.phases[0].markers);
    EXPECT_FALSE(addPhase(-1, "x", content));
    EXPECT_FALSE(addPhase(2, "x", content));

    // Times are rounded to the nearest 100 ms and kept within 100 to 10000, so 149 falls to 100
    // and 150 rises to 200.
    for (auto [ms, stored] : QList<std::pair<qint64, qint64>>{{50, 100}, {149, 100}, {150, 200}, {20000, 10000}}) {
        setTransition(ms, 1, content);
        EXPECT_EQ(content.phases[1].transitionMs, stored) << ms;
    }
    // The first phase has nothing to move from, so it takes no transition.
    setTransition(500, 0, content);
    EXPECT_FALSE(content.phases[0].transitionMs);

    auto ball = pathOf("p", {});
    ball.kind = "ball";
    // A ball path without an action reads as a pass, and a path without a kind as a run. Setting
    // attack must therefore write both fields.
    EXPECT_EQ(arrowType(ball), ArrowType::pass);
    ball.kind.reset();
    EXPECT_EQ(arrowType(ball), ArrowType::run);
    setArrowType(ArrowType::attack, ball);
    EXPECT_EQ(ball.kind, "ball");
    EXPECT_EQ(ball.ballAction, "attack");
    EXPECT_EQ(title(ArrowType::free), "Free");

    // A path without length has no direction to bend in, so it keeps its two points.
    auto zero = pathOf("z", {{0.5, 0.5}, {0.5, 0.5}});
    toggleCurve(zero, false);
    EXPECT_EQ(zero.points.size(), 2);
    auto line = pathOf("l", {{0.2, 0.5}, {0.8, 0.5}});
    toggleCurve(line, false);
    EXPECT_EQ(line.points.size(), 3);
    toggleCurve(line, false);
    EXPECT_EQ(line.points.size(), 2);

    // In metres x moves 0.06 and y 0.04. The smaller shift counts as standing still and leaves no
    // ghost.
    DrillContent::Phase before{"a", {}, {marker("x", 0.5, 0.5), marker("y", 0.5, 0.5)}, {}, {}, {}};
    DrillContent::Phase after{"b", {}, {marker("x", 0.5 + 0.06 / 9, 0.5), marker("y", 0.5 + 0.04 / 9, 0.5)}, {}, {}, {}};
    const auto g = ghosts(before, after, false);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g.first().markerID, "x");
}
