// The planner court and its tokens, the player picture and lifted token, the fit badge,
// the drill diagram and the court floor.
#include "PlannerFixture.h"
#include "planner/desktop/CourtFloor.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/FitBadge.h"
#include "planner/desktop/PlannerCourtView.h"
#include "planner/desktop/PlannerPlayerAvatar.h"
#include "planner/store/CourtInteraction.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using plannertest::Planner;
using Marker = DrillContent::Marker;

namespace {

// `from` and `to` are in the widget's own coordinates. The tests pass `view.court()` with points
// from `view.project`, which are relative to the court and not to the whole view.
void courtDrag(QWidget* widget, QPointF from, QPointF to) { testsupport::ui::dragOnScreen(widget, from, to, {}, 1); }

} // namespace

TEST(FitBadgeContent, StatusesAndShortForm) {
    using Fit = PlannerContracts::DrillFit;
    // One row of the table: a fit, the wanted length of text, and the badge expected. An empty
    // `content` means that no badge is due, which is different from a badge with little in it.
    struct Case {
        std::optional<Fit> fit;
        bool shortText;
        std::optional<FitBadge::Content> content;
    };
    Fit ok;
    ok.status = "ok";
    Fit shortOf;
    shortOf.status = "short";
    // Two positions are missing, yet the short form names only the first: MIDDLE with 2 wanted and
    // 1 going gives "Needs 2 MB · 1 going", and SETTER is left out.
    shortOf.missing = {{"MIDDLE", 2, 1}, {"SETTER", 1, 0}};
    Fit noneMissing;
    // The same status with nothing listed as missing. There is no position to name, so the text
    // falls back to the general "Needs other positions".
    noneMissing.status = "short";
    Fit size;
    size.status = "size";
    size.slotCount = 6;
    size.going = 4;
    Fit other;
    // A status without wording of its own here still yields a badge: a neutral one that only
    // counts who is going.
    other.status = "needs-other-positions";
    other.going = 4;
    const QList<Case> cases{
        {std::nullopt, false, std::nullopt},
        {ok, true, FitBadge::Content{"Fits", "checkmark", BCBadge::Tone::success}},
        {ok, false, FitBadge::Content{"Fits tonight", "checkmark", BCBadge::Tone::success}},
        {shortOf, true, FitBadge::Content{"Needs 2 MB \u00B7 1 going", "exclamationmark.triangle.fill", BCBadge::Tone::warning}},
        {noneMissing, false, FitBadge::Content{"Needs other positions", "exclamationmark.triangle.fill", BCBadge::Tone::warning}},
        {size, false, FitBadge::Content{"Made for 6 \u00B7 4 going", "", BCBadge::Tone::neutral}},
        {other, true, FitBadge::Content{"4 going", "", BCBadge::Tone::neutral}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitBadge::content(c.fit, c.shortText), c.content) << (c.fit ? c.fit->status.toStdString() : "none");
    // Without a fit `make` returns null, so callers have to check before they place the badge.
    // Otherwise the caller gets a raw pointer, which this test owns through `unique_ptr`.
    EXPECT_EQ(FitBadge::make(std::nullopt, false, false), nullptr);
    std::unique_ptr<BCBadge> badge(FitBadge::make(ok, false, true));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "Fits tonight");
}

// Runs one view through a chain of steps that build on each other: the cone moved by the drag is
// the one whose value is read later and whose new place ends the glide. Reordering the steps
// changes the expected numbers.
TEST(PlannerCourtViewRules, ProjectionTapsDragsAndGlide) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    // Fixed ids let the test select a phase by name and find a token by its object name.
    block.drillContent.phases.first().id = "P1";
    block.drillContent.phases.first().label = QString("Serve");
    block.drillContent.phases.first().markers = {Marker{"cone1", "cone", {}, {}, 0.25, 0.1, true}};
    // The second phase reuses the marker id "cone1". That shared id is what lets a single token
    // travel from one phase's place to the other's instead of being replaced.
    block.drillContent.phases.append(
        DrillContent::Phase{"P2", std::nullopt, {Marker{"cone1", "cone", {}, {}, 0.75, 0.9, true}}, {}, {}, std::nullopt});
    block.drillContent.playback.transitionMs = 400;
    Planner planner(block);
    planner.store->setSelectedPhaseID(QString("P1"));
    CourtInteraction interaction(planner.store);
    PlannerCourtView view(planner.store, interaction, true);
    view.resize(800, 300);
    view.show();
    QApplication::processEvents();

    // Sizes and the projection of a landscape full court.
    EXPECT_EQ(view.courtSize(), QSizeF(600, 300));
    // The interaction size stays upright, width 300 by length 600, while the court on screen lies
    // on its side as 600 by 300.
    EXPECT_EQ(view.interactionSize(), QSizeF(300, 600));
    EXPECT_DOUBLE_EQ(view.scale(), 1.0);
    // As the court editor lies: the far end line on the left, the left sideline at the bottom.
    EXPECT_EQ(view.project({0.25, 0.1}), QPointF(60, 225));
    const auto back = view.unproject({60, 225});
    EXPECT_NEAR(back.x, 0.25, 1e-12);
    EXPECT_NEAR(back.y, 0.1, 1e-12);
    view.resize(1200, 500);
    // The court keeps its 2:1 shape and takes the largest size that fits. In 1200 by 500 the
    // height is the limit, which gives 1000 by 500 and a scale of 500 / 300.
    EXPECT_EQ(view.courtSize(), QSizeF(1000, 500));
    EXPECT_DOUBLE_EQ(view.scale(), 500.0 / 300.0);
    view.resize(800, 300);
    EXPECT_EQ(view.court()->accessibleName(), "Full court, Serve");
    EXPECT_EQ(view.court()->accessibleDescription(), "No drawings");

    // A tap with the Cone tool adds a cone where it lands.
    interaction.setTool(PlannerTool::cone);
    QTest::mouseClick(view.court(), Qt::LeftButton, Qt::NoModifier, view.project({0.5, 0.6}).toPoint());
    // An assertion that stops the test, since the next line reads the last marker as the new cone.
    ASSERT_EQ(planner.store->selectedPhase()->markers.size(), 2);
    // The click is rounded to whole pixels. One pixel is 1/300 of the court's width, about 0.003,
    // so 0.01 leaves room for the rounding.
    EXPECT_NEAR(planner.store->selectedPhase()->markers.last().x, 0.5, 0.01);

    // Drag thresholds: 8 points for Select, 2 for ink.
    interaction.setTool(PlannerTool::ink);
    // A movement of 3 points is past the ink threshold of 2 but would be too short for Select.
    courtDrag(view.court(), QPointF(100, 100), QPointF(103, 100));
    EXPECT_EQ(planner.store->selectedPhase()->inkStrokes.size(), 1);
    interaction.setTool(PlannerTool::select);
    // Taken once and used for both drags. It still points at the cone the second time because the
    // first drag, 5 points long, must leave it in place.
    const QPointF cone = view.project({0.25, 0.1});
    courtDrag(view.court(), cone, cone + QPointF(5, 0));
    EXPECT_NEAR(planner.store->selectedPhase()->markers.first().y, 0.1, 1e-9) << "under 8 points: no drag";
    courtDrag(view.court(), cone, cone + QPointF(60, 0));
    // Along the lying court 60 points are 60 / 600 = 0.1 of its length, so y goes from 0.1 to 0.2.
    // The margin allows for whole-pixel mouse positions.
    EXPECT_NEAR(planner.store->selectedPhase()->markers.first().y, 0.2, 0.01);
    EXPECT_EQ(view.court()->accessibleDescription(), "1 ink stroke");

    // Tokens: a click selects; the label and value.
    auto* token = view.findChild<PlannerCourtMarker*>("planner-marker-cone1");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessibleName(), "cone");
    EXPECT_EQ(token->accessibleDescription(), "x 25 percent, y 20 percent");
    QTest::mouseClick(token, Qt::LeftButton, Qt::NoModifier, QPoint(token->width() / 2, token->height() / 2));
    EXPECT_EQ(planner.store->selectedMarkerID(), "cone1");

    // The glide: at once without animation, over the playback time with it.
    planner.store->setSelectedPhaseID(QString("P2"));
    QApplication::processEvents();
    // The token's geometry is in the view's coordinates while `project` answers in the court's, so
    // the court's top left corner is added before the two are compared.
    EXPECT_EQ(QRectF(token->geometry()).center().toPoint(),
              (QRectF(view.court()->geometry()).topLeft() + view.project({0.75, 0.9})).toPoint());
    view.setAnimateMovement(true);
    planner.store->setSelectedPhaseID(QString("P1"));
    // Read straight after the phase change, with no events processed in between, so that the
    // animation has had no time to move the token.
    const QPoint start = QRectF(token->geometry()).center().toPoint();
    EXPECT_EQ(start, (QRectF(view.court()->geometry()).topLeft() + view.project({0.75, 0.9})).toPoint())
        << "the glide starts where the token stood";
    // The goal is y 0.2 and not the 0.1 the phase began with, because the Select drag above moved
    // the cone.
    const QPoint end = (QRectF(view.court()->geometry()).topLeft() + view.project({0.25, 0.2})).toPoint();
    ASSERT_TRUE(testsupport::spinUntil([&] { return (QRectF(token->geometry()).center().toPoint() - end).manhattanLength() <= 2; }));

    // Not editable: no drags, token clicks pass through to the court.
    planner.store->suspend();
    EXPECT_TRUE(token->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(view.dragsAllowed());
}

// Shows that tokens are kept inside the view even when their markers project beyond it. With x
// -0.05 the projected height is 1.05 * 300 = 315, below a view only 300 high, and with x 1.05 it
// is -15, above it.
TEST(PlannerCourtViewRules, MarkersInTheFreeZoneStayInSight) {
    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    block.drillContent.phases.first().id = "P1";
    // Just past each sideline and each end line, and as far out as the editor lets them go.
    block.drillContent.phases.first().markers = {
        Marker{"n1", "note", {}, QString("Wait here"), -0.05, 0.5, true},
        Marker{"n2", "note", {}, QString("Feed"), 1.05, 0.5, true},
        Marker{"c1", "cone", {}, {}, 0.5, -0.05, true},
        Marker{"c2", "cone", {}, {}, 0.5, 1.05, true},
        Marker{"n3", "note", {}, QString("Far"), -1.0 / 3.0, 7.0 / 6.0, true}};
    Planner planner(block);
    planner.store->setSelectedPhaseID(QString("P1"));
    CourtInteraction interaction(planner.store);
    PlannerCourtView view(planner.store, interaction, true);
    view.resize(800, 300);
    view.show();
    QApplication::processEvents();
    // A precondition for the rest: if there were spare room above and below the court, the markers
    // past the sidelines would be in sight without any correction.
    ASSERT_EQ(view.courtSize(), QSizeF(600, 300)) << "the court meets the view's top and bottom";
    for (const QString id : {"n1", "n2", "c1", "c2", "n3"}) {
        auto* token = view.findChild<PlannerCourtMarker*>("planner-marker-" + id);
        ASSERT_TRUE(token) << id.toStdString();
        EXPECT_TRUE(token->isVisible()) << id.toStdString();
        // Checks the token's whole rectangle, so a token whose centre is in view but whose edge is
        // cut off fails too.
        EXPECT_TRUE(view.rect().contains(token->geometry())) << id.toStdString();
    }
}

TEST(PlannerCourtViewRules, InkColoursAndTokenLabels) {
    // Six hex digits are read with or without the leading "#". A colour name such as "blue" gives
    // no value, although `QColor` itself knows that name.
    EXPECT_EQ(PlannerCourtView::inkColour("#165DFC"), QColor(0x16, 0x5D, 0xFC));
    EXPECT_EQ(PlannerCourtView::inkColour("165DFC"), QColor(0x16, 0x5D, 0xFC));
    EXPECT_FALSE(PlannerCourtView::inkColour(""));
    EXPECT_FALSE(PlannerCourtView::inkColour("blue"));

    TrainingBlock block = TrainingBlock::make(QString("Drill"));
    block.id = "B";
    // The first slot asks for a fixed position. The second is UNIVERSAL and takes on the position
    // of whoever fills it, which is why its token reads S for a player who is a SETTER.
    block.drillContent.participantSlots = {{"s1", QString("SETTER"), std::nullopt}, {"s2", QString("UNIVERSAL"), std::nullopt}};
    block.playerAssignments = {{"s1", QString("u1"), std::nullopt, "MATCHED", QString("EXACT")},
                               {"s2", QString("u2"), std::nullopt, "MATCHED", QString("EXACT")}};
    block.drillContent.phases.first().markers = {Marker{"m1", "participant", QString("s1"), {}, 0.333, 0.999, {}},
                                                 Marker{"m2", "participant", QString("s2"), {}, 0.999, 0.005, {}},
                                                 Marker{"n", "note", {}, {}, 0.5, 0.5, {}}};
    Planner planner(block);
    // The first player is an OUTSIDE in a SETTER slot. The second has a name of blanks only, which
    // must be treated like a missing name and read as "Team member".
    plannertest::loadPlayers(planner, {{"u1", QString("Ann Ace"), QString("OUTSIDE"), {}, {}},
                                       {"u2", QString("  "), QString("SETTER"), {}, {}}});
    CourtInteraction interaction(planner.store);
    // No phase is selected by hand: once the fixture has selected the block, `selectedPhase`
    // already answers. The list is a copy, so later edits in the store don't change the markers
    // used here.
    const QList<Marker> markers = planner.store->selectedPhase()->markers;
    PlannerCourtMarker setterSlot(*planner.store, interaction, markers[0], 1);
    EXPECT_EQ(setterSlot.positionText(), "S");
    // True although the assignment says "EXACT": the player's own position, OUTSIDE, differs from
    // the slot's SETTER.
    EXPECT_TRUE(setterSlot.outOfPosition());
    EXPECT_EQ(setterSlot.accessibilityLabel(), "Ann Ace, plays S in this drill");
    // Percentages are cut off, not rounded: 0.333 gives 33, 0.999 gives 99 and, further down,
    // 0.005 gives 0.
    EXPECT_EQ(setterSlot.accessibilityValue(), "x 33 percent, y 99 percent");
    PlannerCourtMarker universal(*planner.store, interaction, markers[1], 2);
    EXPECT_EQ(universal.accessibilityLabel(), "Team member, S");
    EXPECT_FALSE(universal.outOfPosition());
    EXPECT_EQ(universal.accessibilityValue(), "x 99 percent, y 0 percent");
    EXPECT_EQ(universal.sizeHint().width(), 148);
    PlannerCourtMarker note(*planner.store, interaction, markers[2], 1);
    EXPECT_EQ(note.accessibilityLabel(), "Note: ");
    // A note without text still keeps a minimum width of 44, so it remains large enough to hit.
    EXPECT_GE(note.sizeHint().width(), 44);

    // The Erase tool removes a clicked token's marker.
    interaction.setTool(PlannerTool::erase);
    // Calls the interaction directly instead of clicking, as these tokens stand alone outside any
    // court view. The three markers become two.
    interaction.markerTapped("n");
    EXPECT_EQ(planner.store->selectedPhase()->markers.size(), 2);
}

TEST(PlannerPlayerPictures, InitialsHaloAndLiftedToken) {
    const PlannerContracts::Participant anna{"p", QString("Anna Maria Berg"), {}, {}, {}};
    // The initials come from the first and last words of the name, so the middle "Maria" is
    // skipped.
    EXPECT_EQ(anna.initials(), "AB");
    // With the halo the picture gains 4 on each side: 18 + 2 * 4 = 26. The image below has this
    // size, and its centre is at 13.
    EXPECT_EQ(PlannerPlayerAvatar::outerSize(18, true), 26);
    EXPECT_EQ(PlannerPlayerAvatar::outerSize(18, false), 18);
    // A picture that is no https address never loads.
    const PlannerContracts::Participant local{"p", QString("Anna"), {}, QString("file:///etc/passwd"), {}};
    PlannerPlayerAvatar avatar(local, 18, true);
    EXPECT_FALSE(avatar.hasPhoto());
    EXPECT_EQ(avatar.sizeHint(), QSize(26, 26));
    QImage image(26, 26, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        PlannerPlayerAvatar::paint(painter, QPointF(13, 13), local, 18, true);
    }
    // This pixel is 12 above the centre, outside the disc's radius of 9 but inside the outer
    // radius of 13. The next one is 5 to the left of the centre, well within the disc.
    EXPECT_EQ(image.pixelColor(13, 1), BC::Assets::cardBlue.resolve(BCColorScheme::light)) << "the selection ring";
    EXPECT_EQ(image.pixelColor(8, 13), BC::Assets::cardBlue.resolve(BCColorScheme::light)) << "the initials' disc";

    // A participant without a name, so the accessible name uses the same "Team member" as the
    // court's tokens.
    PlannerLiftedToken token({"p", std::nullopt, {}, {}, {}});
    EXPECT_EQ(token.labelText(), "Move over court");
    EXPECT_EQ(token.accessibleName(), "Dragging Team member. Move over court.");
    token.setOnCourt(true);
    EXPECT_EQ(token.labelText(), "Release to place");
}

TEST(DrillDiagramDrawing, SizesTextsAndCourt) {
    EXPECT_DOUBLE_EQ(DrillDiagram::markerRadius({72, 36}, false), 2.2);
    EXPECT_DOUBLE_EQ(DrillDiagram::markerRadius({400, 200}, true), 11);
    DrillContent content;
    content.court.mode = "HALF";
    content.participantSlots = {{"s1", QString("SETTER"), std::nullopt}, {"s2", std::nullopt, std::nullopt}};
    // The two markers sit in opposite corners of the court, so a swapped or flipped axis would
    // move both away from the pixels checked below.
    content.phases = {DrillContent::Phase{"P", std::nullopt,
                                          {Marker{"a", "participant", QString("s1"), {}, 0, 0, {}},
                                           Marker{"b", "participant", QString("s2"), {}, 1, 1, {}}},
                                          {},
                                          {},
                                          std::nullopt}};
    EXPECT_DOUBLE_EQ(DrillDiagram::aspectRatio(content), 1.0);
    const QList<TrainingBlock::Assignment> cast{{"s1", QString("u1"), QString("Cy Setter"), "MATCHED", QString("RELATED")}};
    // The text falls back in steps: the initials of the assigned player's name, then the slot's
    // position when nobody is assigned.
    EXPECT_EQ(DrillDiagram::playerText(content, cast, content.phases[0].markers[0]), "CS");
    EXPECT_EQ(DrillDiagram::playerText(content, {}, content.phases[0].markers[0]), "SETTER");
    EXPECT_EQ(DrillDiagram::playerText(content, {}, content.phases[0].markers[1]), "");

    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        DrillDiagram::paint(painter, image.size(), content, cast, 0, true);
    }
    const QColor blue = BC::Colors::actionSolid.resolve(BCColorScheme::light);
    // As the court editor draws it: (x 0, y 0) lies at the court's bottom left, by the net,
    // (1, 1) at its top right.
    const QRectF lines = DrillDiagram::courtRect(image.size(), content, true);
    // Each offset points outwards from its corner. The pixel lies about 5.7 from the marker's
    // centre and outside the court's lines, so the blue there can only be the marker's disc.
    EXPECT_EQ(image.pixelColor((lines.bottomLeft() + QPointF(-4, 4)).toPoint()), blue);
    EXPECT_EQ(image.pixelColor((lines.topRight() + QPointF(4, -4)).toPoint()), blue);
    QImage courtOnly(200, 200, QImage::Format_ARGB32);
    courtOnly.fill(Qt::transparent);
    {
        QPainter painter(&courtOnly);
        // The content has a single phase, index 0. An index past the end must not read the list
        // and still draws the floor.
        DrillDiagram::paint(painter, courtOnly.size(), content, cast, 1, true);
    }
    EXPECT_NE(courtOnly.pixelColor(2 + 4, 198 - 4), blue) << "no phase 1: the court alone";
}

TEST(CourtFloorDrawing, NetLinesAndZones) {
    DrillContent::Court full;
    full.mode = "FULL";
    DrillContent::Court half;
    half.mode = "";
    EXPECT_DOUBLE_EQ(CourtFloor::netPosition({180, 360}, full, false), 180);
    EXPECT_EQ(CourtFloor::attackLines({180, 360}, full, false), (QList<double>{120, 240}));
    // A half court lying on its side has its net on the left, as the court editor draws it.
    EXPECT_DOUBLE_EQ(CourtFloor::netPosition({300, 300}, half, true), 2);
    EXPECT_EQ(CourtFloor::attackLines({300, 300}, half, true), (QList<double>{100}));
    EXPECT_DOUBLE_EQ(CourtFloor::netPosition({300, 300}, half, false), 2);
    EXPECT_EQ(CourtFloor::attackLines({300, 300}, half, false), (QList<double>{100}));

    QImage image(300, 300, QImage::Format_ARGB32);
    // Switched on after the position checks, so the colours below must hold with the overlay drawn
    // as well.
    half.showPositionOverlay = true;
    {
        QPainter painter(&image);
        CourtFloor::paint(painter, image.size(), half, true);
    }
    EXPECT_EQ(image.pixelColor(2, 150), QColor(Qt::white)) << "the net's white core";
    // Compares points 5 from the left edge and 5 from the right edge. Only the net's side may be
    // darkened, so the left one has to be the darker.
    EXPECT_LT(image.pixelColor(5, 150).lightness(), image.pixelColor(295, 150).lightness())
        << "the net's shadow on the left, the far side bare";
    EXPECT_EQ(image.pixelColor(100, 150), QColor(Qt::white)) << "the attack line, 3 m from the net";
    // 200 is where the line would appear if it were measured from the wrong end, 300 - 100.
    EXPECT_NE(image.pixelColor(200, 150), QColor(Qt::white)) << "no attack line at the far side";
    EXPECT_EQ(image.pixelColor(298, 150), QColor(Qt::white)) << "the outline's white core";
    EXPECT_LT(image.pixelColor(296, 150).lightness(), image.pixelColor(290, 100).lightness()) << "its dark edge";
}
