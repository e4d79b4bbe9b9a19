// The arrow editor: its gestures as a table over the widget-free model (a 400-point court:
// the court rectangle is 24,16 352×352, so the 22-point hit radius is 0.0625 court units),
// and the rows the view shows for a list.
#include "support/ui/ViewFixture.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "matches/ui/AttackDirectionChipStrip.h"
#include "matches/ui/AttackDirectionsCourt.h"
#include "matches/ui/AttackDirectionsEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <memory>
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

// A click of the pointer in the middle of the chip of arrow `id`.
void clickChip(AttackDirectionsEditor& editor, const QString& id) {
    for (const AttackDirectionChipStrip::Face& chip : editor.chips()->faces())
        if (chip.id == id) {
            QTest::mouseClick(editor.chips(), Qt::LeftButton, {}, chip.frame.center());
            return;
        }
    ADD_FAILURE() << "no chip for arrow " << id.toStdString();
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
    EXPECT_FALSE(editor.chips()->isVisibleTo(&editor));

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
    AttackDirectionChipStrip* strip = editor.chips();
    ASSERT_EQ(strip->faces().size(), 1);
    EXPECT_EQ(strip->faces()[0].title, "1 Main");
    EXPECT_EQ(strip->faces()[0].variant, BCButton::Variant::outline);
    QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(strip)->child(0);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(QAccessible::Name), "Arrow 1, main");
    EXPECT_EQ(chip->role(), QAccessible::Button);
    EXPECT_TRUE(chip->state().selected);

    // Re-aiming the arrow keeps the controls as they are: only the court follows.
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
    EXPECT_TRUE(keptDelete) << "the controls were made again during the drag";
    EXPECT_EQ(strip->faces()[0].title, "1 Main");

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
    for (const AttackDirectionChipStrip::Face& chip : editor.chips()->faces())
        if (chip.id == "a")
            shown << chip.title;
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
                clickChip(editor, gesture.carried);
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


// The chips as the kit's own buttons draw them: a row of small buttons, ghost or outlined
// while selected, in a scroll area that shows as many as fit, as wide as the editor's and as
// tall as the buttons, with room inside it for a ring round any of them.
std::unique_ptr<QScrollArea> buttonsRow(const QList<Arrow>& arrows, const std::optional<QString>& selected, int width,
                                        Qt::LayoutDirection direction) {
    auto scroll = std::make_unique<QScrollArea>();
    scroll->setLayoutDirection(direction);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* chips = new QWidget;
    scroll->setWidget(chips);
    auto* row = new QHBoxLayout(chips);
    // Room round them for a focused button's ring, which the pane would cut.
    const int ring = BC::focusRingReach + 1;
    row->setContentsMargins(ring, ring, ring, ring);
    row->setSpacing(8);
    for (int i = 0; i < arrows.size(); ++i) {
        const bool main = arrows[i].emphasis == Arrow::Emphasis::main;
        auto* chip = new BCButton(QString::number(i + 1) + (main ? " Main" : " Secondary"),
                                  main ? "arrow.up.right" : "arrow.up.right.circle.dotted",
                                  selected == arrows[i].id ? BCButton::Variant::outline : BCButton::Variant::ghost,
                                  BCButton::Size::small, false, false, {}, chips);
        chip->setObjectName(arrows[i].id);
        chip->setFocusPolicy(Qt::NoFocus); // shown first, it would take the keyboard and its ring
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    // As tall as the buttons are at the width the row gets (their titles wrap where it is
    // squeezed), the row no narrower than its buttons at their narrowest.
    scroll->setFixedHeight(chips->heightForWidth(std::max(width, chips->minimumSizeHint().width())));
    scroll->resize(width, scroll->height());
    return scroll;
}

QScrollArea* stripPane(AttackDirectionsEditor& editor) {
    for (QWidget* up = editor.chips()->parentWidget(); up; up = up->parentWidget())
        if (auto* pane = qobject_cast<QScrollArea*>(up))
            return pane;
    return nullptr;
}

QList<Arrow> chipArrows(int count, int firstMain = 0) {
    QList<Arrow> arrows;
    for (int i = 0; i < count; ++i)
        arrows << arrow(QStringLiteral("c%1").arg(i), {0.02 * i, 0.1}, {0.02 * i, 0.6},
                        i == firstMain ? Arrow::Emphasis::main : Arrow::Emphasis::secondary);
    return arrows;
}

// The strip draws its chips pixel for pixel as the buttons did: both schemes, both directions,
// a text size where the titles wrap, chips that fit and chips that are squeezed and scroll,
// one of them selected, and one held down by the pointer.
TEST(AttackDirectionsEditorView, TheChipStripDrawsWhatTheButtonsDrew) {
    struct Case {
        const char* scheme;
        Qt::LayoutDirection direction;
        BC::DynamicTypeSize size;
        int chips;
        int selected; // -1: none
        bool held;    // the pointer holds the last chip it can reach down
        int focused = -1; // the chip with the keyboard and its ring (-1: none)
    };
    const Case cases[] = {
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::large, 3, -1, false},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::large, 3, 1, false},
        {"dark", Qt::LeftToRight, BC::DynamicTypeSize::large, 30, 0, false},
        {"light", Qt::RightToLeft, BC::DynamicTypeSize::large, 3, 2, false},
        {"dark", Qt::RightToLeft, BC::DynamicTypeSize::large, 30, 1, false},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::xSmall, 30, 2, false},
        {"dark", Qt::LeftToRight, BC::DynamicTypeSize::accessibility3, 3, 0, false},
        {"light", Qt::RightToLeft, BC::DynamicTypeSize::accessibility3, 30, 1, false},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::large, 3, -1, true},
        {"dark", Qt::RightToLeft, BC::DynamicTypeSize::large, 30, 0, true},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::large, 3, -1, false, 1},
        {"dark", Qt::RightToLeft, BC::DynamicTypeSize::large, 30, 2, false, 2},
        {"light", Qt::LeftToRight, BC::DynamicTypeSize::accessibility3, 3, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + (c.direction == Qt::RightToLeft ? " right to left" : "") + ", size " +
                     std::to_string(int(c.size)) + ", " + std::to_string(c.chips) + " chips, selected " +
                     std::to_string(c.selected) + (c.held ? ", held" : "") + ", keyboard on " +
                     std::to_string(c.focused));
        testsupport::ui::resetEnvironment();
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(c.scheme));
        BCEnvironment::instance().setTypeSize(c.size);
        const QList<Arrow> arrows = chipArrows(c.chips);
        AttackDirectionsEditor editor(arrows);
        editor.setLayoutDirection(c.direction);
        editor.resize(400, 700);
        editor.show();
        settle();
        std::optional<QString> selected;
        if (c.selected >= 0) {
            selected = arrows[c.selected].id;
            clickChip(editor, *selected);
            ASSERT_TRUE(waitFor([&] { return editor.model().selectedID() == selected; }));
            settle();
        }
        QScrollArea* pane = stripPane(editor);
        ASSERT_TRUE(pane);
        auto row = buttonsRow(arrows, selected, pane->width(), c.direction);
        row->show();
        settle();
        ASSERT_EQ(row->size(), pane->size());
        if (c.held) {
            // The last chip that shows whole, pressed in its middle and held.
            const QList<AttackDirectionChipStrip::Face> shown = editor.chips()->faces(true);
            ASSERT_FALSE(shown.isEmpty());
            const AttackDirectionChipStrip::Face held = shown.size() > 1 ? shown[shown.size() - 2] : shown.last();
            QTest::mousePress(editor.chips(), Qt::LeftButton, {}, held.frame.center());
            auto* button = row->widget()->findChild<BCButton*>(held.id);
            ASSERT_TRUE(button);
            QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
            settle();
        }
        QImage buttons;
        QImage strip;
        if (c.focused >= 0) {
            // One window has the keyboard at a time: the buttons' first, then the editor's.
            auto* button = row->widget()->findChild<BCButton*>(arrows[c.focused].id);
            ASSERT_TRUE(button);
            button->setFocusPolicy(Qt::StrongFocus);
            row->activateWindow();
            QApplication::setActiveWindow(row.get());
            button->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_TRUE(button->hasFocus());
            buttons = row->grab().toImage();
            editor.activateWindow();
            QApplication::setActiveWindow(&editor);
            // Reached by Tab from the first chip: the ring follows the keyboard along the strip.
            editor.chips()->focusChip(0, Qt::TabFocusReason);
            settle();
            for (int i = 0; i < c.focused; ++i)
                QTest::keyClick(editor.chips(), Qt::Key_Tab);
            settle();
            ASSERT_EQ(editor.chips()->keyboardChip(), c.focused);
            ASSERT_TRUE(editor.chips()->hasFocus());
            // What the screen shows: the ring left where the keyboard was would stay there.
            strip = editor.screen()->grabWindow(editor.winId()).toImage().copy(
                QRect(pane->mapTo(&editor, QPoint()), pane->size()));
        } else {
            buttons = row->grab().toImage();
            strip = pane->grab().toImage();
        }
        const ImagesApart apart = imagesApart(strip, buttons);
        EXPECT_EQ(apart.pixels, 0) << "most apart by " << apart.most;
        if (c.held) {
            QTest::mouseRelease(editor.chips(), Qt::LeftButton, {}, QPoint(-5, -5));
            settle();
        }
    }
}

// The keyboard goes through the chips as through the buttons: a Tab stop each, forward and
// back, the arrows as Tab (mirrored right to left), and Space, Return and Enter press the
// chip; the chip it reaches is scrolled into view.
TEST(AttackDirectionsEditorView, TheKeyboardGoesThroughTheChipsOneByOne) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        testsupport::ui::resetEnvironment();
        QWidget window;
        window.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&window);
        auto* before = new QPushButton("Before", &window);
        column->addWidget(before);
        auto* editor = new AttackDirectionsEditor(chipArrows(12), &window);
        column->addWidget(editor);
        auto* after = new QPushButton("After", &window);
        column->addWidget(after);
        window.resize(400, 700);
        window.show();
        settle();
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::OtherFocusReason);
        settle();
        AttackDirectionChipStrip* strip = editor->chips();
        QScrollArea* pane = stripPane(*editor);
        const auto keyboardChip = [&]() -> int {
            return QApplication::focusWidget() == strip && strip->keyboardChip() ? *strip->keyboardChip() : -1;
        };
        const auto inView = [&](int index) {
            const QRect frame = strip->faces()[index].frame;
            const QRect shown(strip->mapFrom(pane->viewport(), QPoint()), pane->viewport()->size());
            return shown.contains(frame);
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(keyboardChip(), 0);
        for (int i = 1; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(keyboardChip(), i);
            EXPECT_TRUE(inView(i)) << "chip " << i << " out of view";
        }
        // Tab from the last chip goes on to what follows the strip, and Shift+Tab comes back to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(keyboardChip(), 11);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(keyboardChip(), 10);
        const Qt::Key forward = direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(strip, back);
        EXPECT_EQ(keyboardChip(), 9);
        QTest::keyClick(strip, Qt::Key_Up);
        EXPECT_EQ(keyboardChip(), 8);
        QTest::keyClick(strip, forward);
        QTest::keyClick(strip, Qt::Key_Down);
        EXPECT_EQ(keyboardChip(), 10);
        EXPECT_TRUE(inView(10));
        // Home and End go to the first chip and the last, brought into view.
        QTest::keyClick(strip, Qt::Key_Home);
        EXPECT_EQ(keyboardChip(), 0);
        EXPECT_TRUE(inView(0));
        QTest::keyClick(strip, Qt::Key_End);
        EXPECT_EQ(keyboardChip(), 11);
        EXPECT_TRUE(inView(11));
        for (int i = 11; i > 10; --i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(keyboardChip(), 10);
        // Shift+Tab from the first chip leaves the strip for what comes before it.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(keyboardChip(), 0);
        EXPECT_TRUE(inView(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), before);

        // Each key presses the chip the keyboard is on; the press toggles its arrow's selection.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(strip, Qt::Key_Tab);
        ASSERT_EQ(keyboardChip(), 1);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            const bool wasSelected = editor->model().selectedID() == QStringLiteral("c1");
            QTest::keyClick(strip, key);
            settle();
            EXPECT_EQ(editor->model().selectedID() == QStringLiteral("c1"), !wasSelected) << "key " << key;
            EXPECT_EQ(keyboardChip(), 1) << "the keyboard stays on the chip it pressed";
        }
        // Space presses on its release, as a button's.
        QTest::keyPress(strip, Qt::Key_Space);
        settle();
        EXPECT_TRUE(editor->model().selectedID() == QStringLiteral("c1"));
        QTest::keyRelease(strip, Qt::Key_Space);
        settle();
        EXPECT_FALSE(editor->model().selectedID() == QStringLiteral("c1"));
    }
}

// Every chip shows whole with the ring the keyboard puts round it: the chips' pane leaves room
// for the ring round every chip it shows, the first one at its edge included, and is as tall
// as the chips are, at the normal text size and at the largest (where the titles fill the
// chips' height), where the row is squeezed and the titles wrap, and after the text grows while
// the pane shows; either way round.
TEST(AttackDirectionsEditorView, EveryChipShowsWholeWithItsRingInThePane) {
    const struct {
        BC::DynamicTypeSize size;
        Qt::LayoutDirection direction;
        int width;     // 900: every chip at its width; 400: squeezed
        bool switched; // built at the normal size, the size changed as it shows
    } cases[] = {{BC::DynamicTypeSize::large, Qt::LeftToRight, 900, false},
                 {BC::DynamicTypeSize::large, Qt::RightToLeft, 900, false},
                 {BC::DynamicTypeSize::accessibility5, Qt::LeftToRight, 900, false},
                 {BC::DynamicTypeSize::accessibility5, Qt::RightToLeft, 900, false},
                 {BC::DynamicTypeSize::accessibility5, Qt::LeftToRight, 400, false},
                 {BC::DynamicTypeSize::accessibility5, Qt::LeftToRight, 900, true},
                 {BC::DynamicTypeSize::accessibility5, Qt::RightToLeft, 400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(int(c.size)) + (c.direction == Qt::RightToLeft ? ", right to left" : "") +
                     ", " + std::to_string(c.width) + " wide" + (c.switched ? ", switched as it shows" : ""));
        testsupport::ui::resetEnvironment();
        if (!c.switched)
            BCEnvironment::instance().setTypeSize(c.size);
        AttackDirectionsEditor editor(chipArrows(3));
        editor.setLayoutDirection(c.direction);
        editor.resize(c.width, 900);
        editor.show();
        settle();
        if (c.switched) {
            BCEnvironment::instance().setTypeSize(c.size);
            settle();
        }
        QScrollArea* pane = stripPane(editor);
        ASSERT_TRUE(pane);
        AttackDirectionChipStrip* strip = editor.chips();
        QApplication::setActiveWindow(&editor);
        const QRectF room(pane->viewport()->rect());
        // The keyboard on each chip in turn, as Tab puts it there: the pane scrolls the chip into
        // view, and shows it whole with its ring.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("chip " + std::to_string(i));
            strip->focusChip(i, Qt::TabFocusReason);
            settle();
            ASSERT_EQ(strip->keyboardChip(), i);
            const QRectF ring = strip->faces()[i].body.translated(strip->mapTo(pane->viewport(), QPoint()))
                                    .adjusted(-BC::focusRingReach, -BC::focusRingReach, BC::focusRingReach,
                                              BC::focusRingReach);
            EXPECT_TRUE(room.contains(ring)) << "ring " << ring.left() << "," << ring.top() << " to " << ring.right()
                                             << "," << ring.bottom() << " in a pane of " << room.width() << "×"
                                             << room.height();
        }
    }
}

// The pointer presses the chip it is released over when it was pressed there; a press between
// chips or a release away from the chip presses nothing.
TEST(AttackDirectionsEditorView, TheChipUnderThePointerIsPressed) {
    testsupport::ui::resetEnvironment();
    AttackDirectionsEditor editor(chipArrows(3));
    editor.resize(400, 700);
    editor.show();
    settle();
    AttackDirectionChipStrip* strip = editor.chips();
    const QList<AttackDirectionChipStrip::Face> faces = strip->faces();
    ASSERT_EQ(faces.size(), 3);
    const QPoint gap((faces[0].frame.right() + faces[1].frame.left()) / 2 + 1, faces[0].frame.center().y());
    ASSERT_FALSE(strip->chipAt(gap));
    QTest::mouseClick(strip, Qt::LeftButton, {}, gap);
    settle();
    EXPECT_FALSE(editor.model().selectedID());
    QTest::mousePress(strip, Qt::LeftButton, {}, faces[0].frame.center());
    QTest::mouseRelease(strip, Qt::LeftButton, {}, faces[2].frame.center());
    settle();
    EXPECT_FALSE(editor.model().selectedID());
    QTest::mouseClick(strip, Qt::LeftButton, {}, faces[2].frame.topLeft() + QPoint(1, 1));
    settle();
    EXPECT_EQ(editor.model().selectedID(), "c2");
    EXPECT_EQ(strip->keyboardChip(), 2) << "the press put the keyboard on its chip";
    QTest::mouseClick(strip, Qt::LeftButton, {}, gap);
    settle();
    EXPECT_EQ(editor.model().selectedID(), "c2");
    EXPECT_EQ(strip->keyboardChip(), 2);
    QTest::mouseClick(strip, Qt::LeftButton, {}, faces[2].frame.center());
    settle();
    EXPECT_FALSE(editor.model().selectedID());
}

// Assistive technologies read each chip as the button it was: its name, role, selected state,
// whether the keyboard is on it, and a press action that presses it.
TEST(AttackDirectionsEditorView, EachChipIsAnAccessibleButton) {
    testsupport::ui::resetEnvironment();
    QList<Arrow> arrows = chipArrows(3, 1);
    AttackDirectionsEditor editor(arrows);
    editor.resize(400, 700);
    editor.show();
    settle();
    QApplication::setActiveWindow(&editor);
    AttackDirectionChipStrip* strip = editor.chips();
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(strip);
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->childCount(), 3);
    const QStringList names{"Arrow 1, secondary", "Arrow 2, main", "Arrow 3, secondary"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* chip = surface->child(i);
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->text(QAccessible::Name), names[i]);
        EXPECT_EQ(chip->role(), QAccessible::Button);
        EXPECT_FALSE(chip->state().selected);
        EXPECT_EQ(chip->parent(), surface);
        EXPECT_EQ(surface->indexOfChild(chip), i);
        EXPECT_EQ(surface->childAt(chip->rect().center().x(), chip->rect().center().y()), chip);
    }
    QAccessibleActionInterface* actions = surface->child(2)->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(editor.model().selectedID(), "c2");
    EXPECT_TRUE(surface->child(2)->state().selected);
    EXPECT_FALSE(surface->child(0)->state().selected);
    surface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    settle();
    EXPECT_TRUE(strip->hasFocus());
    EXPECT_EQ(surface->focusChild(), surface->child(1));
    EXPECT_TRUE(surface->child(1)->state().focused);
    EXPECT_FALSE(surface->child(2)->state().focused);
}

} // namespace
