// The audit's drill pictures check against windows holding pictures of one drill (a server
// with the ball in his hand, a far-side player, a cone): the app's own pictures pass, light
// and dark; pictures that draw a player off his place (as the run-session court drew its
// discs 13.5 px above the point), a ball of their own, a ball over a player or a player over
// the ball, a ball of another size, the court half turned, or a light court in a dark window
// are reported.
#include "ScreenAuditCase.h"
#include "ScreenAuditDrills.h"

#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DesktopDrillGrid.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/desktop/DrillDiagram.h"
#include "planner/desktop/DrillMarks.h"
#include "planner/desktop/PlannerCourtView.h"
#include "planner/desktop/PlannerFixture.h"
#include "planner/store/CourtInteraction.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditDrills : public ViewTest {};

DrillContent screenAuditDrillsDrill() {
    DrillContent content;
    content.court.mode = QStringLiteral("FULL");
    content.participantSlots = {{QStringLiteral("s1"), QStringLiteral("SETTER"), std::nullopt},
                                {QStringLiteral("s2"), QStringLiteral("OUTSIDE"), std::nullopt}};
    DrillContent::Phase phase;
    phase.id = QStringLiteral("p1");
    phase.markers = {
        {QStringLiteral("server"), QStringLiteral("participant"), QStringLiteral("s1"), std::nullopt, 0.5, 0.95, std::nullopt},
        {QStringLiteral("far"), QStringLiteral("participant"), QStringLiteral("s2"), std::nullopt, 0.3, 0.2, std::nullopt},
        {QStringLiteral("ball"), QStringLiteral("ball"), std::nullopt, std::nullopt, 0.5, 0.95, std::nullopt},
        {QStringLiteral("cone"), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.8, 0.6, std::nullopt}};
    content.phases = {phase};
    return content;
}

// How a fixture draws the drill into its court: the painter, the court, the log to record in.
using ScreenAuditDrillsDraw = std::function<void(QPainter&, const QRectF&, drillmarks::Log*)>;

} // namespace

// A picture drawing the drill its own way, telling what it drew as the app's pictures do.
class ScreenAuditDrillsPicture : public QWidget {
    Q_OBJECT
public:
    ScreenAuditDrillsPicture(const QString& name, ScreenAuditDrillsDraw draw, bool landscape = true)
        : m_draw(std::move(draw)), m_landscape(landscape) {
        setObjectName(name);
        setFixedSize(400, 220);
    }
    Q_INVOKABLE QVariant drillPictureMarks() const {
        QPicture picture;
        QPainter painter(&picture);
        drillmarks::Log painted;
        paintAll(painter, &painted);
        painter.end();
        return QVariant::fromValue(drillmarks::pictureMarks(court(), m_landscape, &m_drill.phases.first(),
                                                            drillmarks::Detail::written, painted));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintAll(painter, nullptr);
    }

private:
    QRectF court() const { return {20, 20, 360, 180}; }
    void paintAll(QPainter& painter, drillmarks::Log* log) const {
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        painter.fillRect(rect(), DiagramPalette::surround.resolve(scheme));
        painter.fillRect(court(), DiagramPalette::courtFloor.resolve(scheme));
        m_draw(painter, court(), log);
    }

    const DrillContent m_drill = screenAuditDrillsDrill();
    const ScreenAuditDrillsDraw m_draw;
    const bool m_landscape;
};

namespace {

constexpr double kScreenAuditDrillsRadius = 10;

const DrillContent::Marker& screenAuditDrillsMarker(const QString& id) {
    static const DrillContent drill = screenAuditDrillsDrill();
    for (const auto& marker : drill.phases.first().markers)
        if (marker.id == id)
            return marker;
    return drill.phases.first().markers.first();
}

DrillContent::Point screenAuditDrillsPoint(const QString& id) {
    const auto& marker = screenAuditDrillsMarker(id);
    return {marker.x, marker.y};
}

void screenAuditDrillsPlayer(QPainter& p, QPointF at, const QString& id, drillmarks::Log* log) {
    drillmarks::Player player;
    player.farSide = screenAuditDrillsPoint(id).y < 0.5;
    drillmarks::paintPlayer(p, at, kScreenAuditDrillsRadius, player, drillmarks::Detail::written, BCColorScheme::light,
                            log, screenAuditDrillsPoint(id));
}

void screenAuditDrillsObject(QPainter& p, QPointF at, const QString& id, drillmarks::Log* log, bool beside = false,
                             double radius = kScreenAuditDrillsRadius) {
    drillmarks::paintObject(p, at, radius, screenAuditDrillsMarker(id).kind, beside, BCColorScheme::light, log,
                            screenAuditDrillsPoint(id));
}

// The app's way: the whole phase through the painter.
void screenAuditDrillsRight(QPainter& p, const QRectF& court, drillmarks::Log* log) {
    static const DrillContent drill = screenAuditDrillsDrill();
    drillmarks::Phase what;
    what.phase = &drill.phases.first();
    what.map = [court](DrillContent::Point point) { return placeOnCourt(court, point); };
    what.playerRadius = kScreenAuditDrillsRadius;
    what.detail = drillmarks::Detail::written;
    drillmarks::paintPhase(p, what, BCEnvironment::instance().colorScheme(), log);
}

struct ScreenAuditDrillsCase {
    const char* name;
    ScreenAuditDrillsDraw draw;
    const char* fault; // empty: none
    bool dark = false;
};

QList<ScreenAuditDrillsCase> screenAuditDrillsCases() {
    const auto place = [](const QRectF& court, const QString& id) { return placeOnCourt(court, screenAuditDrillsPoint(id)); };
    return {
        {"right", screenAuditDrillsRight, ""},
        {"right-dark", screenAuditDrillsRight, "", true},
        // The run-session court's token: the whole marker centred on the point, its disc at
        // the top, 13.5 px above it.
        {"disc-above",
         [place](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             screenAuditDrillsObject(p, place(court, "cone"), "cone", log);
             for (const QString id : {"server", "far"})
                 screenAuditDrillsPlayer(p, place(court, id) - QPointF(0, 13.5), id, log);
             const QPointF ball = drillmarks::besideDisc(place(court, "server") - QPointF(0, 13.5), kScreenAuditDrillsRadius,
                                                         place(court, "ball"), drillmarks::objectShare * kScreenAuditDrillsRadius);
             screenAuditDrillsObject(p, ball, "ball", log, true);
         },
         "the player at (0.50, 0.95) is drawn at"},
        // A ball drawn its own way: a large white disc the painter never drew.
        {"own-ball",
         [place](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             screenAuditDrillsObject(p, place(court, "cone"), "cone", log);
             for (const QString id : {"server", "far"})
                 screenAuditDrillsPlayer(p, place(court, id), id, log);
             p.setBrush(Qt::white);
             p.drawEllipse(place(court, "ball"), 9, 9);
         },
         "the ball at (0.50, 0.95) is not drawn by the drill painter"},
        // The ball over the server, in the stored order: he is hidden.
        {"ball-over-player",
         [place](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             for (const QString id : {"server", "far"})
                 screenAuditDrillsPlayer(p, place(court, id), id, log);
             screenAuditDrillsObject(p, place(court, "ball"), "ball", log);
             screenAuditDrillsObject(p, place(court, "cone"), "cone", log);
         },
         "the ball at (0.50, 0.95) is drawn over the player at (0.50, 0.95)"},
        // Players on top with the ball left under the server: the ball is hidden.
        {"player-over-ball",
         [place](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             screenAuditDrillsObject(p, place(court, "ball"), "ball", log);
             screenAuditDrillsObject(p, place(court, "cone"), "cone", log);
             for (const QString id : {"server", "far"})
                 screenAuditDrillsPlayer(p, place(court, id), id, log);
         },
         "the player at (0.50, 0.95) is drawn over the ball at (0.50, 0.95)"},
        // The ball at twice the size every other picture gives it.
        {"large-ball",
         [place](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             screenAuditDrillsObject(p, place(court, "cone"), "cone", log);
             for (const QString id : {"server", "far"})
                 screenAuditDrillsPlayer(p, place(court, id), id, log);
             const double radius = 2 * kScreenAuditDrillsRadius;
             const QPointF ball = drillmarks::besideDisc(place(court, "server"), kScreenAuditDrillsRadius,
                                                         place(court, "ball"), drillmarks::objectShare * radius);
             screenAuditDrillsObject(p, ball, "ball", log, true, radius);
         },
         "the ball at (0.50, 0.95) is drawn 1.20 times a player's size"},
        // The mapping a picture once had: (1 − y, x).
        {"half-turned",
         [](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             const auto turned = [&court](const QString& id) {
                 const auto point = screenAuditDrillsPoint(id);
                 return QPointF(court.left() + court.width() * (1 - point.y), court.top() + court.height() * point.x);
             };
             screenAuditDrillsObject(p, turned("cone"), "cone", log);
             for (const QString id : {"server", "far"})
                 screenAuditDrillsPlayer(p, turned(id), id, log);
             const QPointF ball = drillmarks::besideDisc(turned("server"), kScreenAuditDrillsRadius, turned("ball"),
                                                         drillmarks::objectShare * kScreenAuditDrillsRadius);
             screenAuditDrillsObject(p, ball, "ball", log, true);
         },
         "the cone at (0.80, 0.60) is drawn at"},
        // The court in its light colours in a dark window.
        {"light-court",
         [](QPainter& p, const QRectF& court, drillmarks::Log* log) {
             p.fillRect(court, QColor::fromRgbF(0.89f, 0.74f, 0.5f));
             screenAuditDrillsRight(p, court, log);
         },
         "the court is drawn light", true},
    };
}

} // namespace

TEST_F(ScreenAuditDrills, ReportsAPictureThatDrawsTheDrillOtherwise) {
    for (const ScreenAuditDrillsCase& c : screenAuditDrillsCases()) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        window->setProperty("bc.colorScheme", c.dark ? "dark" : "light");
        auto* row = new QHBoxLayout(window.get());
        row->addWidget(new ScreenAuditDrillsPicture(QString::fromLatin1(c.name), c.draw));
        window->show();
        QApplication::processEvents();
        const QString fault = QString::fromLatin1(c.fault);
        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), "drills",
                                     [](const screenaudit::Fault& f) { return f.check == Check::drills; },
                                     fault.isEmpty() ? QString() : fault);
    }
}

// The app's own pictures of the drill, in both appearances: each draws the server with the
// ball beside him, every disc on its place, and a dark court in the dark.
TEST_F(ScreenAuditDrills, TheAppsPicturesPass) {
    const DrillContent drill = screenAuditDrillsDrill();
    for (const BCColorScheme scheme : {BCColorScheme::light, BCColorScheme::dark}) {
        const QString before = BCEnvironment::instance().preferredAppearance();
        BCEnvironment::instance().setPreferredAppearance(scheme == BCColorScheme::dark ? "dark" : "light");
        auto window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        for (const bool initials : {false, true}) {
            auto* card = new DrillDiagram(drill, {}, 0, initials);
            card->setFixedSize(300, 150);
            row->addWidget(card);
        }
        auto* thumbnail = new DiagramThumbnail(drill.phases.first(), drill.court, {});
        thumbnail->setFixedSize(240, 120);
        row->addWidget(thumbnail);
        auto* large = new DeskDrillDiagram(drill, 0, DeskDrillDiagram::Size::large, {});
        large->setFixedSize(320, 160);
        row->addWidget(large);
        row->addWidget(new DeskDiagramThumb(drill, {}));
        // The Drills page's grid, which paints its cards itself.
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        auto* grid = new DesktopDrillGrid(area);
        area->setWidget(grid);
        area->setFixedSize(480, 300);
        PlannerContracts::LibraryDrill library;
        library.id = QStringLiteral("d1");
        library.name = QStringLiteral("Serve receive");
        library.drillContent = drill;
        grid->setDrills({library}, std::nullopt, false);
        row->addWidget(area);
        window->show();
        QApplication::processEvents();
        screenaudit::expectCaseFault(window.get(), QSize(1600, 900), "drills",
                                     [](const screenaudit::Fault& f) { return f.check == Check::drills; }, QString());
        QVariantList cards;
        ASSERT_TRUE(QMetaObject::invokeMethod(grid, "drillPicturesMarks", Qt::DirectConnection,
                                              Q_RETURN_ARG(QVariantList, cards)));
        ASSERT_EQ(cards.size(), 1) << "the grid's one card";
        EXPECT_TRUE(screenaudit::drillPictureFaults(cards.first().value<DrillPictureMarks>()).isEmpty());
        for (const QWidget* picture : window->findChildren<QWidget*>()) {
            QVariant marks;
            if (!QMetaObject::invokeMethod(const_cast<QWidget*>(picture), "drillPictureMarks", Qt::DirectConnection,
                                           Q_RETURN_ARG(QVariant, marks)))
                continue;
            const auto told = marks.value<DrillPictureMarks>();
            // Every one of them draws the ball, at the server's edge.
            const auto ball = std::find_if(told.painted.cbegin(), told.painted.cend(),
                                           [](const DrillPaintedMark& m) { return m.kind == u"ball"; });
            ASSERT_NE(ball, told.painted.cend()) << picture->metaObject()->className();
            EXPECT_TRUE(ball->beside) << picture->metaObject()->className();
            EXPECT_TRUE(screenaudit::drillPictureFaults(told).isEmpty()) << picture->metaObject()->className();
        }
        BCEnvironment::instance().setPreferredAppearance(before);
    }
}

// The run-session court as Trainings → a training → Open planner → Run session shows a block
// with its players cast: each disc on its place, the ball beside the server, in both
// appearances and at the sizes the planner gives it, a marker on the court's edge held in sight.
TEST_F(ScreenAuditDrills, TheRunSessionCourtDrawsItsDiscsOnTheirPlaces) {
    TrainingBlock block = TrainingBlock::make(QStringLiteral("Serve receive"));
    block.id = QStringLiteral("B");
    block.drillContent = screenAuditDrillsDrill();
    block.drillContent.phases.first().markers.append(
        {QStringLiteral("edge"), QStringLiteral("cone"), std::nullopt, std::nullopt, 1.02, 0.5, std::nullopt});
    block.playerAssignments = {{"s1", QString("u1"), QString("Ann Ace"), "MATCHED", QString("EXACT")},
                               {"s2", QString("u2"), QString("Bea Block"), "MATCHED", QString("EXACT")}};
    plannertest::Planner planner(block);
    plannertest::loadPlayers(planner, {{"u1", QString("Ann Ace"), QString("SETTER"), {}, {}},
                                       {"u2", QString("Bea Block"), QString("OUTSIDE"), {}, {}}});
    CourtInteraction interaction(planner.store);
    for (const char* appearance : {"light", "dark"})
        for (const QSize size : {QSize(600, 300), QSize(1000, 560)}) {
            SCOPED_TRACE(std::string(appearance) + " " + std::to_string(size.width()));
            auto window = std::make_unique<QWidget>();
            window->setProperty("bc.colorScheme", appearance);
            auto* view = new PlannerCourtView(planner.store, interaction, true, window.get());
            view->resize(size);
            window->resize(size);
            window->show();
            QApplication::processEvents();
            screenaudit::expectCaseFault(window.get(), QSize(1600, 900), "drills",
                                         [](const screenaudit::Fault& f) { return f.check == Check::drills; }, QString());
            QVariant told;
            ASSERT_TRUE(QMetaObject::invokeMethod(view, "drillPictureMarks", Qt::DirectConnection, Q_RETURN_ARG(QVariant, told)));
            const auto marks = told.value<DrillPictureMarks>();
            qsizetype players = 0;
            for (const auto& mark : marks.painted)
                players += mark.kind == u"participant";
            EXPECT_EQ(players, 2) << "both cast players are drawn";
            EXPECT_TRUE(std::any_of(marks.painted.cbegin(), marks.painted.cend(),
                                    [](const DrillPaintedMark& m) { return m.kind == u"cone" && m.held; }))
                << "the cone past the sideline is held in sight";
        }
}

#include "ScreenAuditDrillsTest.moc"
