// The arrow editor: its gestures as a table over the widget-free model (a 400-point court:
// the court rectangle is 24,16 352×352, so the 22-point hit radius is 0.0625 court units),
// and the rows the view shows for a list.
#include "support/ui/ViewFixture.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "matches/ui/AttackDirectionsCourt.h"
#include "matches/ui/AttackDirectionsEditor.h"

#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

using Arrow = MatchPlan::AttackDirection;
using Point = Arrow::Point;
using Model = AttackDirectionsEditorModel;
constexpr double side = 400;

QPointF at(double x, double y) { return QPointF(24 + 352 * x, 16 + 352 * y); }

Arrow arrow(const QString& id, Point from, Point to, Arrow::Emphasis emphasis = Arrow::Emphasis::main) {
    return Arrow{id, from, to, emphasis};
}

Model modelWith(QList<Arrow> arrows) {
    Model model(std::move(arrows));
    int next = 0;
    model.setIDMaker([next]() mutable { return QStringLiteral("new-") + QString::number(++next); });
    return model;
}

// A whole gesture: press at `from`, move through `path`, release at the last point.
bool stroke(Model& model, QPointF from, const QList<QPointF>& path) {
    bool written = model.dragChanged(from, from, side);
    for (const QPointF& p : path)
        written = model.dragChanged(from, p, side) || written;
    return model.dragEnded(path.isEmpty() ? from : path.last(), side) || written;
}

TEST(AttackDirectionsEditorModel, CourtPointsAreClampedOntoTheCourtAndKeptToThousandths) {
    struct Case {
        QPointF location;
        Point expected;
    };
    const QList<Case> cases{
        {at(0.5, 0.25), {0.5, 0.25}},
        {QPointF(0, 0), {0, 0}},             // the margin above and beside the court
        {QPointF(900, -40), {1, 0}},         // far beyond the view while dragging
        {QPointF(46, 16), {0.063, 0}}, // 0.0625: halves away from zero
        {QPointF(24 + 352 * 0.12345, 16 + 352 * 0.9999), {0.123, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Model::courtPoint(c.location, side), c.expected) << c.location.x() << "," << c.location.y();
    }
    // A court too small to divide by: the offsets themselves, clamped.
    EXPECT_EQ(Model::courtPoint(QPointF(0.5, 0.3), 1), (Point{0.44, 0.26}));
}

TEST(AttackDirectionsEditorModel, DrawingAddsArrowsOfAtLeastTheShortestLengthWithTheRightEmphasis) {
    Model model = modelWith({});
    // A click on empty court adds nothing.
    EXPECT_FALSE(stroke(model, at(0.2, 0.2), {}));
    EXPECT_TRUE(model.directions().isEmpty());
    // A stroke under 0.04 shows no preview and adds nothing.
    model.dragChanged(at(0.2, 0.2), at(0.2, 0.2), side);
    model.dragChanged(at(0.2, 0.2), at(0.22, 0.23), side);
    EXPECT_TRUE(model.displayedDirections().isEmpty());
    EXPECT_FALSE(model.dragEnded(at(0.22, 0.23), side));
    EXPECT_TRUE(model.directions().isEmpty());
    // From 0.04 on the preview shows while dragging and the arrow is added on release.
    model.dragChanged(at(0.2, 0.2), at(0.2, 0.2), side);
    model.dragChanged(at(0.2, 0.2), at(0.2, 0.24), side);
    ASSERT_EQ(model.displayedDirections().size(), 1);
    EXPECT_EQ(model.displayedDirections()[0].id, "draft");
    EXPECT_TRUE(model.directions().isEmpty()) << "the preview is not in the list";
    EXPECT_TRUE(model.dragEnded(at(0.2, 0.24), side));
    ASSERT_EQ(model.directions().size(), 1);
    EXPECT_EQ(model.directions()[0], arrow("new-1", {0.2, 0.2}, {0.2, 0.24}, Arrow::Emphasis::main));
    EXPECT_EQ(model.selectedID(), QString("new-1"));
    EXPECT_FALSE(model.drag());

    // Later arrows are secondary while a main one exists; without one the next is main again.
    ASSERT_TRUE(stroke(model, at(0.6, 0.1), {at(0.7, 0.8)}));
    EXPECT_EQ(model.directions()[1].emphasis, Arrow::Emphasis::secondary);
    ASSERT_TRUE(model.setEmphasis(0, Arrow::Emphasis::secondary));
    ASSERT_TRUE(stroke(model, at(0.1, 0.9), {at(0.9, 0.9)}));
    EXPECT_EQ(model.directions()[2].emphasis, Arrow::Emphasis::main);
    ASSERT_TRUE(model.remove(2));
    EXPECT_FALSE(model.selectedID()) << "deleting clears the selection";
    ASSERT_TRUE(stroke(model, at(0.1, 0.9), {at(0.9, 0.9)}));
    EXPECT_EQ(model.directions().last().emphasis, Arrow::Emphasis::main);
}

TEST(AttackDirectionsEditorModel, GrabbingAnArrowSelectsAndMovesItFromWhereItWas) {
    Model model = modelWith({arrow("a", {0.2, 0.2}, {0.6, 0.2})});
    // A click without movement selects it and writes it back unchanged.
    EXPECT_TRUE(stroke(model, at(0.4, 0.21), {}));
    EXPECT_EQ(model.selectedID(), QString("a"));
    EXPECT_EQ(model.directions()[0], arrow("a", {0.2, 0.2}, {0.6, 0.2}));

    // Moves apply to the arrow as it was when the gesture started; an edge keeps its shape.
    model = modelWith({arrow("a", {0.2, 0.2}, {0.6, 0.2})});
    model.dragChanged(at(0.4, 0.2), at(0.4, 0.2), side);
    model.dragChanged(at(0.4, 0.2), at(0.5, 0.3), side);
    model.dragChanged(at(0.4, 0.2), at(0.45, 0.25), side);
    EXPECT_EQ(model.directions()[0], arrow("a", {0.25, 0.25}, {0.65, 0.25}));
    model.dragChanged(at(0.4, 0.2), at(1.2, 0.25), side);
    EXPECT_EQ(model.directions()[0], arrow("a", {0.6, 0.25}, {1, 0.25})) << "held against the side line";
    EXPECT_FALSE(model.dragEnded(at(1.2, 0.25), side)) << "a move writes while dragging, not on release";

    // Near an end of an unselected arrow, the whole arrow moves.
    model = modelWith({arrow("a", {0.2, 0.2}, {0.6, 0.2})});
    stroke(model, at(0.6, 0.2), {at(0.6, 0.3)});
    EXPECT_EQ(model.directions()[0], arrow("a", {0.2, 0.3}, {0.6, 0.3}));

    // The nearest arrow within the radius wins; on equal distances the earlier one.
    model = modelWith({arrow("a", {0.2, 0.44}, {0.8, 0.44}), arrow("b", {0.2, 0.53}, {0.8, 0.53})});
    model.dragChanged(at(0.5, 0.5), at(0.5, 0.5), side);
    EXPECT_EQ(model.selectedID(), QString("b"));
    model.dragEnded(at(0.5, 0.5), side);
    model = modelWith({arrow("a", {0.2, 0.4375}, {0.8, 0.4375}), arrow("b", {0.2, 0.5625}, {0.8, 0.5625})});
    model.dragChanged(at(0.5, 0.5), at(0.5, 0.5), side);
    EXPECT_EQ(model.selectedID(), QString("a"));
    model.dragEnded(at(0.5, 0.5), side);
    // 0.1 court units are 35 points: outside the radius, so the press draws.
    model = modelWith({arrow("a", {0.2, 0.4}, {0.8, 0.4})});
    model.dragChanged(at(0.5, 0.5), at(0.5, 0.5), side);
    EXPECT_FALSE(model.selectedID());
    EXPECT_TRUE(model.drag() && std::holds_alternative<Model::Draw>(*model.drag()));
}

TEST(AttackDirectionsEditorModel, TheSelectedArrowsEndsReAimItTheToEndFirst) {
    Model model = modelWith({arrow("a", {0.2, 0.2}, {0.6, 0.2})});
    model.chipPressed(0);
    // A few points off the end's centre: the end jumps onto the pointer at the first change.
    const QPointF grab = at(0.6, 0.2) + QPointF(5, 4);
    model.dragChanged(grab, grab, side);
    EXPECT_EQ(model.directions()[0].to, Model::courtPoint(grab, side));
    model.dragChanged(grab, at(0.7, 0.5), side);
    EXPECT_EQ(model.directions()[0], arrow("a", {0.2, 0.2}, {0.7, 0.5}));
    model.dragEnded(at(0.7, 0.5), side);
    EXPECT_EQ(model.selectedID(), QString("a")) << "end drags keep the selection";

    // The from end, dragged onto the to end, leaves a zero-length arrow; then both ends are
    // near and the to end wins.
    model.dragChanged(at(0.2, 0.2), at(0.2, 0.2), side);
    model.dragChanged(at(0.2, 0.2), at(0.7, 0.5), side);
    model.dragEnded(at(0.7, 0.5), side);
    EXPECT_EQ(model.directions()[0], arrow("a", {0.7, 0.5}, {0.7, 0.5}));
    model.dragChanged(at(0.7, 0.5), at(0.7, 0.5), side);
    model.dragChanged(at(0.7, 0.5), at(0.9, 0.9), side);
    EXPECT_EQ(model.directions()[0], arrow("a", {0.7, 0.5}, {0.9, 0.9}));
    model.dragEnded(at(0.9, 0.9), side);

    // An end drag whose arrow went meanwhile writes nothing.
    model.dragChanged(at(0.9, 0.9), at(0.9, 0.9), side);
    model.setDirections({});
    EXPECT_FALSE(model.dragChanged(at(0.9, 0.9), at(0.5, 0.5), side));
    EXPECT_TRUE(model.directions().isEmpty());
}

TEST(AttackDirectionsEditorModel, ThirtyArrowsAreTheMostANewStrokeMakes) {
    QList<Arrow> many;
    for (int i = 0; i < 29; ++i)
        many << arrow(QString::number(i), {0.01 * i, 0}, {0.01 * i, 0.01}, Arrow::Emphasis::secondary);
    Model model = modelWith(many);
    EXPECT_FALSE(model.atLimit());
    ASSERT_TRUE(stroke(model, at(0.5, 0.6), {at(0.5, 0.9)})) << "29 arrows: one more can be drawn";
    EXPECT_TRUE(model.atLimit());
    model.chipPressed(3);
    EXPECT_FALSE(stroke(model, at(0.6, 0.6), {at(0.6, 0.9)}));
    EXPECT_EQ(model.directions().size(), 30);
    EXPECT_FALSE(model.selectedID()) << "a gesture on empty court still clears the selection";
    ASSERT_TRUE(model.remove(0));
    EXPECT_TRUE(stroke(model, at(0.6, 0.6), {at(0.6, 0.9)}));
    // A list that arrives longer is kept and edited in full.
    many << many;
    model = modelWith(many);
    EXPECT_TRUE(model.setEmphasis(57, Arrow::Emphasis::main));
    EXPECT_EQ(model.directions().size(), 58);
}

TEST(AttackDirectionsEditorModel, ChipsToggleTheSelection) {
    Model model = modelWith({arrow("a", {0, 0}, {1, 1}), arrow("b", {1, 0}, {0, 1})});
    model.chipPressed(1);
    EXPECT_EQ(model.selectedIndex(), 1);
    model.chipPressed(0);
    EXPECT_EQ(model.selectedIndex(), 0);
    model.chipPressed(0);
    EXPECT_FALSE(model.selectedIndex());
}

TEST(AttackDirectionsEditorView, RowsFollowTheListAndWriteEveryChangeBack) {
    testsupport::ui::resetEnvironment();
    AttackDirectionsEditor editor({});
    editor.resize(400, 600);
    editor.show();
    settle();
    QList<Arrow> written;
    QObject::connect(&editor, &AttackDirectionsEditor::directionsChanged, [&](const QList<Arrow>& d) { written = d; });
    EXPECT_TRUE(editor.findChild<QWidget*>("attackDirectionChips") == nullptr);

    // A drag with the mouse on the court draws an arrow.
    auto* court = static_cast<AttackDirectionsCourt*>(find<QWidget>(&editor, "attackDirectionsEditor"));
    EXPECT_LE(court->width(), 360);
    // The court's place as it is now: the rows below it come and go with the list.
    const auto courtAt = [&](double x, double y) {
        return (court->origin() + Arrow::viewPoint(Point{x, y}, court->side())).toPoint();
    };
    QTest::mousePress(court, Qt::LeftButton, {}, courtAt(0.2, 0.2));
    QTest::mouseMove(court, courtAt(0.5, 0.8));
    QTest::mouseRelease(court, Qt::LeftButton, {}, courtAt(0.5, 0.8));
    settle();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(editor.directions(), written);
    auto* chip = find<BCButton>(&editor, "attackDirectionChip-" + written[0].id);
    EXPECT_EQ(chip->title(), "1 Main");
    EXPECT_EQ(chip->accessibleName(), "Arrow 1, main");
    EXPECT_TRUE(BCAccessible::isSelected(chip));
    EXPECT_EQ(chip->variant(), BCButton::Variant::outline);

    // Re-aiming the arrow keeps its chip and the controls as they are: only the court follows.
    const QPointer<BCButton> keptChip = chip;
    const QPointer<BCButton> keptDelete = find<BCButton>(&editor, "deleteAttackDirection");
    QTest::mousePress(court, Qt::LeftButton, {}, courtAt(0.5, 0.8));
    for (int step = 1; step <= 5; ++step) {
        QTest::mouseMove(court, courtAt(0.5 + 0.02 * step, 0.8));
        settle();
    }
    QTest::mouseRelease(court, Qt::LeftButton, {}, courtAt(0.6, 0.8));
    settle();
    ASSERT_EQ(written.size(), 1);
    EXPECT_NEAR(written[0].to.x, 0.6, 0.01) << "the arrow's end followed the pointer";
    EXPECT_TRUE(keptChip && keptDelete) << "the chip and the controls were made again during the drag";
    EXPECT_EQ(find<BCButton>(&editor, "attackDirectionChip-" + written[0].id)->title(), "1 Main");

    // Delete clears the selection and empties the list: the hint returns.
    find<BCButton>(&editor, "deleteAttackDirection")->click();
    settle();
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(editor.findChild<BCButton*>("deleteAttackDirection") == nullptr ||
                !editor.findChild<BCButton*>("deleteAttackDirection")->isVisibleTo(&editor));

    // The limit notice shows from 30 arrows on.
    QList<Arrow> many;
    for (int i = 0; i < 30; ++i)
        many << arrow(QString::number(i), {0.01 * i, 0}, {0.01 * i, 0.5}, Arrow::Emphasis::secondary);
    editor.setDirections(many);
    settle();
    EXPECT_TRUE(find<QWidget>(&editor, "attackDirectionsLimit")->isVisibleTo(&editor));
    editor.setDirections(many.mid(0, 29));
    settle();
    EXPECT_FALSE(find<QWidget>(&editor, "attackDirectionsLimit")->isVisibleTo(&editor));
}

// Rows made again leave no old row on screen while the old ones wait to be deleted: a paint
// meanwhile would show both.
TEST(AttackDirectionsEditorView, RowsMadeAgainHideTheOldRowsAtOnce) {
    testsupport::ui::resetEnvironment();
    AttackDirectionsEditor editor({arrow("a", {0.1, 0.1}, {0.1, 0.6}), arrow("b", {0.4, 0.1}, {0.4, 0.6})});
    editor.resize(400, 600);
    editor.show();
    settle();
    editor.setDirections({arrow("a", {0.1, 0.1}, {0.1, 0.6}, Arrow::Emphasis::secondary),
                          arrow("b", {0.4, 0.1}, {0.4, 0.6})});
    settle();
    QStringList shown;
    for (const BCButton* chip : editor.findChildren<BCButton*>("attackDirectionChip-a"))
        if (chip->isVisibleTo(&editor))
            shown << chip->title();
    EXPECT_EQ(shown, QStringList{"1 Secondary"});
}

// A drag repaints only the part of the court the arrow leaves and reaches: what the screen
// shows after moving and re-aiming an arrow must be what a whole repaint shows.
TEST(AttackDirectionsEditorView, WhatADragLeavesOnScreenIsTheWholeCourt) {
    testsupport::ui::resetEnvironment();
    QList<Arrow> arrows;
    for (int i = 0; i < 8; ++i)
        arrows << arrow(QString::number(i), {0.1 + 0.1 * i, 0.1}, {0.1 + 0.1 * i, 0.9},
                        i == 0 ? Arrow::Emphasis::main : Arrow::Emphasis::secondary);
    AttackDirectionsEditor editor(arrows);
    editor.resize(400, 560);
    editor.show();
    settle();
    auto* court = static_cast<AttackDirectionsCourt*>(find<QWidget>(&editor, "attackDirectionsEditor"));
    const auto courtAt = [&](double x, double y) {
        return (court->origin() + Arrow::viewPoint(Point{x, y}, court->side())).toPoint();
    };
    const auto onScreen = [&] {
        const QImage screen = editor.screen()->grabWindow(editor.winId()).toImage();
        return screen.copy(QRect(court->mapTo(&editor, QPoint(0, 0)), court->size()));
    };
    const auto drag = [&](QPoint from, QList<QPoint> path) {
        QTest::mousePress(court, Qt::LeftButton, {}, from);
        settle();
        for (const QPoint& to : path) {
            QTest::mouseMove(court, to);
            settle();
        }
        QTest::mouseRelease(court, Qt::LeftButton, {}, path.last());
        settle();
    };
    // Arrow 4 runs from (0.4, 0.1) to (0.4, 0.9): grab its middle and carry it left and down,
    // then re-aim its end (a handle of the selected arrow) across the court.
    drag(courtAt(0.4, 0.5), {courtAt(0.35, 0.52), courtAt(0.25, 0.54), courtAt(0.15, 0.55)});
    ASSERT_NEAR(editor.directions()[3].to.x, 0.15, 0.01);
    drag(courtAt(0.15, 0.95), {courtAt(0.4, 0.9), courtAt(0.95, 0.7)});
    ASSERT_NEAR(editor.directions()[3].to.x, 0.95, 0.01);
    const QImage afterDrags = onScreen();
    court->repaint();
    QImage whole;
    ASSERT_TRUE(waitFor([&] {
        settle();
        whole = onScreen();
        return !whole.isNull();
    }));
    EXPECT_TRUE(afterDrags == whole);
}

// The court as the editor's court paints itself, and as the pen draws the same arrows, each on
// the window's colour on a screen of `ratio` pixels to a point.
QImage onWindowColour(const AttackDirectionsCourt& court, int ratio) {
    QImage image(court.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(court.palette().window().color());
    return image;
}

QImage carriedCourtDrawn(AttackDirectionsCourt& court, int ratio) {
    QImage image = onWindowColour(court, ratio);
    court.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QImage carriedPenDrawn(const AttackDirectionsCourt& court, const std::optional<QString>& selected, int ratio) {
    QImage image = onWindowColour(court, ratio);
    QPainter painter(&image);
    painter.translate(court.origin());
    AttackDirectionsCourt::paint(painter, court.side(), court.directions(), selected, &court);
    return image;
}

// How far two images of one size lie apart: the largest difference of a channel, and how many
// pixels differ at all.
struct ImagesApart {
    int most = 0;
    int pixels = 0;
};

ImagesApart imagesApart(const QImage& a, const QImage& b) {
    ImagesApart found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            ++found.pixels;
            found.most = std::max({found.most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return found;
}

// While a gesture carries an arrow, the court keeps what lies under and over it: every frame
// must show the arrows in their order (the carried one above those before it and below those
// after it, its handles with it) as a whole paint shows them, to within one level of 255 on
// the edges where kept layers meet; once the gesture ends the court is the whole paint again.
TEST(AttackDirectionsEditorView, ACarriedArrowShowsAmongTheOthersAsAWholePaintShowsThem) {
    // Crossing arrows of both styles, so that each one lies over some and under others.
    QList<Arrow> arrows;
    for (int i = 0; i < 10; ++i)
        arrows << arrow(QString::number(i), {0.05 + 0.09 * i, 0.1 + 0.03 * i}, {0.95 - 0.09 * i, 0.85 - 0.02 * i},
                        i % 3 == 0 ? Arrow::Emphasis::main : Arrow::Emphasis::secondary);
    struct Gesture {
        const char* what;
        QString carried;     // the arrow the gesture must carry
        bool selectedBefore; // its chip pressed first: the handles of a selected arrow take the pointer
        Point from;
        QList<Point> path;
    };
    const Gesture gestures[] = {
        {"the first arrow moved", "0", false, {0.14, 0.175}, {{0.3, 0.5}, {0.45, 0.48}, {0.5, 0.52}}},
        {"the last arrow moved", "9", false, {0.788, 0.4}, {{0.6, 0.4}, {0.5, 0.45}}},
        {"a middle arrow re-aimed by its end", "4", true, {0.59, 0.77}, {{0.5, 0.6}, {0.2, 0.3}}},
        {"a middle arrow re-aimed by its start", "6", true, {0.59, 0.28}, {{0.7, 0.5}, {0.9, 0.9}}},
        {"a new arrow drawn over them all", "", false, {0.5, 0.02}, {{0.5, 0.3}, {0.3, 0.9}}},
    };
    struct Screen {
        const char* scheme;
        int ratio;
    };
    for (const Screen screen : {Screen{"light", 1}, Screen{"dark", 1}, Screen{"light", 2}, Screen{"dark", 2}})
        for (const Gesture& gesture : gestures) {
            SCOPED_TRACE(std::string(gesture.what) + ", " + screen.scheme + " at " + std::to_string(screen.ratio) + "x");
            testsupport::ui::resetEnvironment();
            BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(screen.scheme));
            AttackDirectionsEditor editor(arrows);
            editor.resize(400, 560);
            editor.show();
            settle();
            if (gesture.selectedBefore) {
                find<BCButton>(&editor, "attackDirectionChip-" + gesture.carried)->click();
                ASSERT_TRUE(waitFor([&] { return editor.model().selectedID() == gesture.carried; }));
                settle();
            }
            auto* court = static_cast<AttackDirectionsCourt*>(find<QWidget>(&editor, "attackDirectionsEditor"));
            const auto courtAt = [&](Point p) {
                return (court->origin() + Arrow::viewPoint(p, court->side())).toPoint();
            };
            QTest::mousePress(court, Qt::LeftButton, {}, courtAt(gesture.from));
            settle();
            for (const Point& p : gesture.path) {
                QTest::mouseMove(court, courtAt(p));
                settle();
                const ImagesApart frame = imagesApart(carriedCourtDrawn(*court, screen.ratio),
                                          carriedPenDrawn(*court, editor.model().selectedID(), screen.ratio));
                EXPECT_LE(frame.most, 1) << frame.pixels << " pixels differ";
            }
            QTest::mouseRelease(court, Qt::LeftButton, {}, courtAt(gesture.path.last()));
            settle();
            QStringList changed;
            for (const Arrow& shown : editor.directions())
                if (!arrows.contains(shown))
                    changed << shown.id;
            ASSERT_EQ(changed.size(), 1);
            if (!gesture.carried.isEmpty())
                EXPECT_EQ(changed.front(), gesture.carried);
            else
                EXPECT_EQ(editor.directions().size(), arrows.size() + 1);
            EXPECT_TRUE(carriedCourtDrawn(*court, screen.ratio) == carriedPenDrawn(*court, editor.model().selectedID(), screen.ratio));
        }
}

} // namespace
