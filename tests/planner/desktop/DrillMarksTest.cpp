// One drawing of a drill's things in every picture of it: the Drills page's card and detail,
// the phase navigator's and block card's thumbnail, the run sheet's row and detail court, the
// court editor and the run-session court each draw a near player blue and a far one red, the
// ball white beside the server who holds it (both seen), the cone orange, each player's disc
// on his place, and a dark court in a dark window. Read from the pictures' pixels.
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DesktopCourtEditor.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/DrillMarks.h"
#include "planner/desktop/PlannerCourtView.h"
#include "planner/store/CourtInteraction.h"
#include "PlannerFixture.h"
#include "design/BCEnvironment.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Marker = DrillContent::Marker;

TrainingBlock drillMarksBlock() {
    TrainingBlock block = TrainingBlock::make(QStringLiteral("Serve receive"));
    block.id = QStringLiteral("B");
    DrillContent& content = block.drillContent;
    content.court.mode = QStringLiteral("FULL");
    content.participantSlots = {{QStringLiteral("s1"), QStringLiteral("UNIVERSAL"), std::nullopt},
                                {QStringLiteral("s2"), QStringLiteral("UNIVERSAL"), std::nullopt}};
    DrillContent::Phase& phase = content.phases.first();
    // Stored as the Drills page once drew them wrongly: the ball after the server it lies on.
    phase.markers = {Marker{"server", "participant", QStringLiteral("s1"), {}, 0.5, 0.92, {}},
                     Marker{"far", "participant", QStringLiteral("s2"), {}, 0.3, 0.2, {}},
                     Marker{"ball", "ball", {}, {}, 0.5, 0.92, {}},
                     Marker{"cone", "cone", {}, {}, 0.8, 0.6, {}}};
    block.playerAssignments = {{"s1", QString("u1"), QString("Ann Ace"), "MATCHED", QString("EXACT")},
                               {"s2", QString("u2"), QString("Bea Block"), "MATCHED", QString("EXACT")}};
    return block;
}

const QList<PlannerContracts::Participant> kDrillMarksPlayers{
    {"u1", QString("Ann Ace"), QString("OUTSIDE"), {}, {}},
    {"u2", QString("Bea Block"), QString("MIDDLE"), {}, {}},
};

// One picture as drawn: its pixels, its court's lines in them, its players' radius.
struct DrillMarksShot {
    QImage image;
    QRectF court;
    double radius = 0;
};

struct DrillMarksPicture {
    const char* name;
    std::function<DrillMarksShot(const TrainingBlock&)> shoot;
};

QImage drillMarksCanvas(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter);
    return image;
}

QImage drillMarksRender(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// The run sheet's court at one of its sizes, its players `unit` two-hundredths of its width.
std::function<DrillMarksShot(const TrainingBlock&)> drillMarksRunSheet(DeskDrillDiagram::Size kind, QSizeF size,
                                                                      double unit) {
    return [=](const TrainingBlock& block) {
        const DrillContent& content = block.drillContent;
        return DrillMarksShot{drillMarksCanvas(size.toSize(),
                                               [&](QPainter& p) {
                                                   DeskDrillDiagram::paint(p, size, content, 0, kind,
                                                                           block.playerAssignments);
                                               }),
                              DeskDrillDiagram::courtRect(DrillThumbnailFrame::make(content), false, size),
                              unit * size.width() / 200};
    };
}

QList<DrillMarksPicture> drillMarksPictures() {
    return {
        {"Drills card",
         [](const TrainingBlock& block) {
             const QSizeF size(300, 150);
             return DrillMarksShot{drillMarksCanvas(size.toSize(),
                                                    [&](QPainter& p) {
                                                        DrillDiagram::paint(p, size, block.drillContent, {}, 0, false);
                                                    }),
                                   DrillDiagram::courtRect(size, block.drillContent, false),
                                   DrillDiagram::markerRadius(size, false)};
         }},
        {"Drills detail",
         [](const TrainingBlock& block) {
             const QSizeF size(600, 300);
             return DrillMarksShot{drillMarksCanvas(size.toSize(),
                                                    [&](QPainter& p) {
                                                        DrillDiagram::paint(p, size, block.drillContent,
                                                                            block.playerAssignments, 0, true);
                                                    }),
                                   DrillDiagram::courtRect(size, block.drillContent, true),
                                   DrillDiagram::markerRadius(size, true)};
         }},
        {"phase thumbnail and block card",
         [](const TrainingBlock& block) {
             const QSizeF size(384, 240);
             const DrillContent& content = block.drillContent;
             return DrillMarksShot{drillMarksCanvas(size.toSize(),
                                                    [&](QPainter& p) {
                                                        DiagramThumbnail::paint(p, size, content.phases.first(),
                                                                                content.court, block.playerAssignments,
                                                                                BCEnvironment::instance().colorScheme());
                                                    }),
                                   DiagramThumbnail::courtLines(size, content.court), 4};
         }},
        {"run sheet row", drillMarksRunSheet(DeskDrillDiagram::Size::thumb, QSizeF(192, 96), 6.0)},
        {"run sheet detail", drillMarksRunSheet(DeskDrillDiagram::Size::large, QSizeF(480, 240), 6.5)},
        {"court editor",
         [](const TrainingBlock& block) {
             plannertest::Planner planner(block);
             plannertest::loadPlayers(planner, kDrillMarksPlayers);
             DesktopCourtEditor editor(planner.store, Event(), [] {});
             editor.resize(1500, 800);
             editor.show();
             QApplication::processEvents();
             DiagramCourtCanvas& canvas = *editor.canvas();
             return DrillMarksShot{drillMarksRender(*canvas.courtView()), canvas.projection().courtRect(),
                                   0.42 * canvas.projection().scale()};
         }},
        {"run-session court",
         [](const TrainingBlock& block) {
             plannertest::Planner planner(block);
             plannertest::loadPlayers(planner, kDrillMarksPlayers);
             CourtInteraction interaction(planner.store);
             PlannerCourtView view(planner.store, interaction, true);
             view.resize(600, 300);
             view.show();
             QApplication::processEvents();
             return DrillMarksShot{drillMarksRender(view), QRectF(view.court()->geometry()), 22 * view.scale()};
         }},
    };
}

// Within `tolerance` of `want` on each channel.
bool drillMarksNear(const QColor& seen, const QColor& want, int tolerance = 40) {
    return std::abs(seen.red() - want.red()) <= tolerance && std::abs(seen.green() - want.green()) <= tolerance &&
           std::abs(seen.blue() - want.blue()) <= tolerance;
}

std::string drillMarksName(const QColor& c) { return c.name().toStdString(); }

} // namespace

TEST(DrillMarks, EveryPictureDrawsEachThingAlikeLightAndDark) {
    testsupport::ui::resetEnvironment();
    const TrainingBlock block = drillMarksBlock();
    for (const char* appearance : {"light", "dark"}) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
        testsupport::ui::settle();
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
        const QColor nearSide = DiagramPalette::playerNear.resolve(scheme);
        const QColor farSide = DiagramPalette::playerFar.resolve(scheme);
        const QColor cone = DiagramPalette::coneFill.resolve(scheme);
        for (const DrillMarksPicture& picture : drillMarksPictures()) {
            SCOPED_TRACE(std::string(picture.name) + ", " + appearance);
            const DrillMarksShot shot = picture.shoot(block);
            const double r = shot.radius;
            // The pixel the point lies in.
            const auto pixel = [&](QPointF at) {
                return shot.image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
            };
            const auto place = [&](double x, double y) { return placeOnCourt(shot.court, {x, y}); };
            // Each disc on its place, in its side's colour: sampled over its centre, clear of
            // the initials, and at its left and right edges, so a disc drawn off its place shows.
            const QPointF server = place(0.5, 0.92);
            const QPointF far = place(0.3, 0.2);
            for (const auto& [centre, side, who] :
                 {std::tuple{server, nearSide, "the server"}, std::tuple{far, farSide, "the far player"}}) {
                for (const QPointF at : {centre + QPointF(0, -0.6 * r), centre + QPointF(-0.45 * r, 0.5 * r),
                                         centre + QPointF(0.5 * r, 0.45 * r), centre + QPointF(-0.5 * r, -0.45 * r)})
                    EXPECT_TRUE(drillMarksNear(pixel(at), side))
                        << who << " at " << at.x() << ", " << at.y() << ": " << drillMarksName(pixel(at)) << " for "
                        << drillMarksName(side);
            }
            // The ball beside the server, white, and the server still seen under it (above).
            const double ballRadius = drillmarks::objectShare * r;
            const QPointF ball = drillmarks::besideDisc(server, r, server, ballRadius);
            const QPointF onBall = ballRadius >= 3 ? ball + ballRadius * QPointF(0.4, -0.55) : ball;
            EXPECT_GT(pixel(onBall).lightnessF(), 0.85) << "the ball: " << drillMarksName(pixel(onBall));
            // The cone, orange.
            const QPointF conePlace = place(0.8, 0.6) + QPointF(0, 0.3 * ballRadius);
            EXPECT_TRUE(drillMarksNear(pixel(conePlace), cone, 50)) << "the cone: " << drillMarksName(pixel(conePlace));
            // The court floor: dark in the dark, light in the light.
            const double floor = pixel(place(0.1, 0.35)).lightnessF();
            if (scheme == BCColorScheme::dark)
                EXPECT_LT(floor, 0.62) << "the court floor";
            else
                EXPECT_GT(floor, 0.62) << "the court floor";
        }
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// The one stacking rule: notes lowest, objects, players on top; an object overlapping a
// player moves to his disc's edge and is drawn after him; notes only where a picture writes.
TEST(DrillMarks, ArrangeStacksAndMovesWhatLiesOnAPlayer) {
    const QList<Marker> markers{Marker{"p", "participant", {}, {}, 0.5, 0.5, {}},
                                Marker{"b", "ball", {}, {}, 0.5, 0.5, {}},
                                Marker{"c", "cone", {}, {}, 0.9, 0.9, {}},
                                Marker{"n", "note", {}, QString("Go"), 0.1, 0.1, {}},
                                Marker{"t", "ball-cart", {}, {}, 0.53, 0.5, {}}};
    const auto at = [](const Marker& m) { return QPointF(m.x * 100, m.y * 100); };
    struct Case {
        bool notes;
        QStringList order;
    };
    for (const Case& c : {Case{true, {"n", "c", "p", "b", "t"}}, Case{false, {"c", "p", "b", "t"}}}) {
        const auto placed = drillmarks::arrange(markers, at, 10, c.notes);
        QStringList order;
        for (const auto& p : placed)
            order << p.marker.id;
        EXPECT_EQ(order, c.order);
        for (const auto& p : placed) {
            const bool moves = p.marker.id == u"b" || p.marker.id == u"t";
            EXPECT_EQ(p.beside, moves) << p.marker.id.toStdString();
            if (!moves) {
                EXPECT_EQ(p.centre, at(p.marker)) << p.marker.id.toStdString();
                continue;
            }
            // At the disc's edge, out from its centre (up and right when right on it).
            EXPECT_NEAR(QLineF(QPointF(50, 50), p.centre).length(), 10 + drillmarks::besideShare * 6, 1e-9);
            if (p.marker.id == u"b")
                EXPECT_LT(p.centre.y(), 50);
            else
                EXPECT_NEAR(p.centre.y(), 50, 1e-9);
        }
    }
}
