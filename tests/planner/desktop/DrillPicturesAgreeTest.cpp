// Every picture of a drill puts each marker where the court editor shows it: the Drills
// page's cards and detail court, the run sheet's court and thumbnails, the phase navigator,
// the training planner's court.
// Each marker is found in the painted pixels (what one marker adds to the picture) and
// measured against the picture's own court lines.
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/PlannerCourtView.h"
#include "planner/store/CourtInteraction.h"
#include "PlannerFixture.h"
#include "planner/data/TrainingRun.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

using DrillPicturePaint = std::function<void(QPainter&, const DrillContent&)>;

// One picture under test: a way to paint a drill at a fixed canvas size, and the rectangle its
// court lines take on that canvas. Both functions must work at the same size, because the test
// works out expected positions from the court and compares them with pixels taken from the
// painting.
struct DrillPicture {
    const char* name;
    QSize size;
    DrillPicturePaint paint;
    std::function<QRectF(const DrillContent&)> court;
};

// Builds a drill with one phase and one participant marker per point, each tied to its own slot:
// the first point gives slot "s0" and marker "ms0". An empty list still gives the phase, so a bare
// court and a marked one differ only by their participants.
DrillContent drillPicturesDrill(bool half, const QList<DrillContent::Point>& players) {
    DrillContent content;
    content.court.mode = half ? QStringLiteral("HALF") : QStringLiteral("FULL");
    DrillContent::Phase phase;
    phase.id = QStringLiteral("p1");
    for (qsizetype i = 0; i < players.size(); ++i) {
        const QString slot = QStringLiteral("s") + QString::number(i);
        content.participantSlots.append({slot, QStringLiteral("UNIVERSAL"), std::nullopt});
        phase.markers.append(
            {QStringLiteral("m") + slot, QStringLiteral("participant"), slot, std::nullopt, players[i].x, players[i].y,
             std::nullopt});
    }
    content.phases.append(phase);
    return content;
}

QImage drillPicturesImage(const DrillPicture& picture, const DrillContent& content) {
    QImage image(picture.size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. The same fill under both paintings keeps the
    // comparison from counting background noise as part of a marker.
    image.fill(Qt::black);
    QPainter painter(&image);
    picture.paint(painter, content);
    return image;
}

// The centre of what the marker adds to the empty court.
std::optional<QPointF> drillPicturesCentre(const QImage& empty, const QImage& marked) {
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x) {
            const QColor a = empty.pixelColor(x, y);
            const QColor b = marked.pixelColor(x, y);
            const int d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            // The sum of the three channel differences must pass 60, which drops faint changes at
            // a marker's soft rim. A grey shift of 20 in each channel adds up to exactly 60 and is
            // ignored; 21 in each gives 63 and counts.
            if (d > 60) {
                // Pixel x covers the span from x to x + 1, so its middle is x + 0.5. A marker over
                // pixels 10 and 11 averages (10.5 + 11.5) / 2 = 11.0, the edge between them, in
                // the same coordinates the painter uses.
                sx += x + 0.5;
                sy += y + 0.5;
                n += 1;
            }
        }
    // Two identical images leave nothing to average. The empty result lets the caller say that no
    // marker was drawn, instead of dividing by zero.
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / n, sy / n);
}

// The planner court, its floor and tokens, drawn as a window shows them.
void drillPicturesPlannerCourt(QPainter& painter, const DrillContent& content, QSize size) {
    TrainingBlock block = TrainingBlock::make(QStringLiteral("Drill"));
    block.id = QStringLiteral("B");
    block.drillContent = content;
    // The view reads its drill from a store, so each painting gets a planner of its own seeded
    // with this block. Nothing selected or edited for one picture can carry over to the next.
    plannertest::Planner planner(block);
    CourtInteraction interaction(planner.store);
    PlannerCourtView view(planner.store, interaction, true);
    view.resize(size);
    view.render(&painter);
}

// The court's rectangle in the planner view: the fitted size, centred. A fitted court of 560 by
// 280 in a view of 600 by 300 would start at (20, 10), half of what is left over in each
// direction.
QRectF drillPicturesPlannerFrame(const DrillContent& content, QSize size) {
    const QSizeF court = fittedCourtSize(content.isHalfCourt(), true, size.width(), size.height());
    return {QPointF((size.width() - court.width()) / 2, (size.height() - court.height()) / 2), court};
}

// The lambdas take their sizes by value, since they are called after this function has returned
// and its locals are gone.
QList<DrillPicture> drillPictures(bool half) {
    const QSize wide = half ? QSize(300, 300) : QSize(480, 240);
    const auto deskCourt = [](QSizeF canvas) {
        return [canvas](const DrillContent& content) {
            return DeskDrillDiagram::courtRect(DrillThumbnailFrame::make(content), content.isHalfCourt(), canvas);
        };
    };
    const auto deskPaint = [](QSizeF canvas, DeskDrillDiagram::Size size) {
        return [canvas, size](QPainter& painter, const DrillContent& content) {
            DeskDrillDiagram::paint(painter, canvas, content, 0, size, {});
        };
    };
    // The full size is 24 by 15 units of 20 pixels: 18 units of court length, 9 of width, and 3
    // units of margin on each side. The half court needs only 9 + 6 = 15 units across, hence the
    // square.
    const QSize thumbnail = half ? QSize(300, 300) : QSize(480, 300);
    const QSize planner = half ? QSize(300, 300) : QSize(600, 300);
    return {
        {"library card", wide,
         [wide](QPainter& painter, const DrillContent& content) {
             DrillDiagram::paint(painter, QSizeF(wide), content, {}, 0, false);
         },
         [wide](const DrillContent& content) { return DrillDiagram::courtRect(QSizeF(wide), content, false); }},
        {"detail court", wide,
         [wide](QPainter& painter, const DrillContent& content) {
             DrillDiagram::paint(painter, QSizeF(wide), content, {}, 0, true);
         },
         [wide](const DrillContent& content) { return DrillDiagram::courtRect(QSizeF(wide), content, true); }},
        {"run sheet court", QSize(480, 240), deskPaint(QSizeF(480, 240), DeskDrillDiagram::Size::large),
         deskCourt(QSizeF(480, 240))},
        {"run sheet thumbnail", QSize(192, 96), deskPaint(QSizeF(192, 96), DeskDrillDiagram::Size::thumb),
         deskCourt(QSizeF(192, 96))},
        {"phase navigator", thumbnail,
         [thumbnail](QPainter& painter, const DrillContent& content) {
             DiagramThumbnail::paint(painter, QSizeF(thumbnail), content.phases.first(), content.court, {},
                                     BCColorScheme::light);
         },
         [thumbnail](const DrillContent& content) {
             // At a height of 300 one unit is 20 pixels, so the full court's lines start at (60,
             // 60) and measure 360 by 180; the half court's measure 180 by 180.
             const double s = thumbnail.height() / 15.0;
             return QRectF(3 * s, 3 * s, (content.isHalfCourt() ? 9 : 18) * s, 9 * s);
         }},
        // Large enough that no token near an edge is held back inside the view.
        {"planner court", planner,
         [planner](QPainter& painter, const DrillContent& content) { drillPicturesPlannerCourt(painter, content, planner); },
         [planner](const DrillContent& content) { return drillPicturesPlannerFrame(content, planner); }},
    };
}

} // namespace

TEST(DrillPicturesAgree, EveryPictureTurnsTheCourtAsTheEditor) {
    const QList<std::pair<bool, QList<DrillContent::Point>>> drills{
        {false, {{0.2, 0.15}, {0.85, 0.7}, {0.5, 0.95}, {0.1, 0.5}}},
        {true, {{0.2, 0.15}, {0.85, 0.8}, {0.5, 0.5}}},
    };
    for (const auto& [half, players] : drills) {
        // Where the editor puts each point, as a share of its court's lines.
        const DiagramProjection editor{QSizeF(960, 600), true, CourtSpace{half}};
        const QRectF editorCourt = editor.courtRect();
        for (const DrillPicture& picture : drillPictures(half)) {
            const DrillContent bare = drillPicturesDrill(half, {});
            const QImage empty = drillPicturesImage(picture, bare);
            // The court comes from the bare drill and serves every point of this picture, just as
            // one empty image does for the pixel comparison.
            const QRectF court = picture.court(bare);
            for (const auto& point : players) {
                const QPointF seen = editor.viewPoint(point);
                // Carries the point's share of the editor's court over to this picture's court. A
                // point a quarter of the way along the editor's court is expected in the full
                // phase navigator at 60 + 360 * 0.25 = 150 pixels. Comparing shares rather than
                // pixels lets pictures of different sizes answer to one reference.
                const QPointF expected(court.left() + court.width() * (seen.x() - editorCourt.left()) / editorCourt.width(),
                                       court.top() + court.height() * (seen.y() - editorCourt.top()) / editorCourt.height());
                // Each marker is painted alone. With two in one picture, the changed pixels would
                // average to a spot between them and match neither.
                const auto centre = drillPicturesCentre(empty, drillPicturesImage(picture, drillPicturesDrill(half, {point})));
                ASSERT_TRUE(centre) << picture.name << " draws no marker for " << point.x << ", " << point.y;
                EXPECT_NEAR(centre->x(), expected.x(), 2.0)
                    << picture.name << (half ? " (half)" : " (full)") << " at " << point.x << ", " << point.y;
                EXPECT_NEAR(centre->y(), expected.y(), 2.0)
                    << picture.name << (half ? " (half)" : " (full)") << " at " << point.x << ", " << point.y;
            }
        }
    }
}

// A player on the court's end line is drawn whole in the detail court, not cut at the
// picture's edge.
TEST(DrillPicturesAgree, AMarkerAtTheEndLineIsDrawnWhole) {
    for (const bool showsInitials : {false, true}) {
        const QSizeF size(400, 200);
        const DrillContent bare = drillPicturesDrill(false, {});
        const DrillContent edge = drillPicturesDrill(false, {{0.0, 1.0}});
        const auto paint = [&](const DrillContent& content) {
            QImage image(size.toSize(), QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            DrillDiagram::paint(painter, size, content, {}, 0, showsInitials);
            return image;
        };
        const QImage empty = paint(bare);
        const QImage marked = paint(edge);
        const double r = DrillDiagram::markerRadius(size, showsInitials);
        const QPointF c = placeOnCourt(DrillDiagram::courtRect(size, bare, showsInitials), {0.0, 1.0});
        // The point (0, 1) is a corner of the court. The radius reaches past the lines, so the
        // margin beside the court must be wide enough for the whole disc.
        EXPECT_LE(c.x() + r, size.width()) << "initials " << showsInitials;
        EXPECT_LE(c.y() + r, size.height()) << "initials " << showsInitials;
        const auto centre = drillPicturesCentre(empty, marked);
        ASSERT_TRUE(centre);
        // The tolerance is tight enough to notice a cut: a disc of radius 10 sliced through its
        // middle has its centroid about 4.2 pixels further in, well over 1.5.
        EXPECT_NEAR(centre->x(), c.x(), 1.5) << "a cut disc's centre moves inwards";
        EXPECT_NEAR(centre->y(), c.y(), 1.5);
    }
}
