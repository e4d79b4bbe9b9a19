// The court canvas of the desktop diagram editor on a large diagram (full court, 6 phases,
// 24 players, 20 arrows of which 10 bent, two ink strokes of 2,000 points, ghosts on):
// one paint into a 960×600 image, and a marker drag of 200 pointer moves (move, snap,
// lay out, paint). Each against its floor: the same frame drawn with plain QPainter calls
// from points computed once, without the model, checked against a frame of the canvas
// before the runs (SameFrame.h: a floor that draws otherwise fails the program). Read the
// counters "paint/floor" and "drag/floor", and "drag ms per move" (the goal is at most 8).
// The smoke pass (bench/SmokePass.h) drags once, over ten moves.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/store/DiagramEditor.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

#include "../SameFrame.h"
#include "../SmokePass.h"

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// Markers are laid out in six columns by i % 6 and in rows by i / 6, so 24 fills exactly four
// rows. A fifth row would push y past 0.9, towards the edge of the court.
constexpr int kPlayers = 24;

// The ids tie the parts together: marker "m7" stands on "slot-7", which is assigned to user "u7".
// Setup answers the participants request with the same "u" ids, and FloorDrawing skips a marker
// whose participant the store cannot find.
TrainingBlock largeDiagram() {
    TrainingBlock block = TrainingBlock::make(QStringLiteral("Large"));
    block.id = QStringLiteral("B");
    // Drops whatever phases make() may have put in, so that the block holds exactly P0 to P5.
    block.drillContent.phases.clear();
    for (int i = 0; i < kPlayers; ++i) {
        const QString slot = QStringLiteral("slot-%1").arg(i);
        block.drillContent.participantSlots.append({slot, QStringLiteral("OUTSIDE"), std::nullopt});
        block.playerAssignments.append({slot, QStringLiteral("u%1").arg(i), std::nullopt, QStringLiteral("MATCHED"),
                                        QStringLiteral("EXACT")});
    }
    for (int p = 0; p < 6; ++p) {
        DrillContent::Phase phase;
        phase.id = QStringLiteral("P%1").arg(p);
        phase.label = QStringLiteral("Phase %1").arg(p + 1);
        // The 0.01 * p term moves each marker a little further down the court in each phase, so a
        // marker and its ghost do not coincide. In P5, m7 has column 1 and row 1: x = 0.1 + 0.16 =
        // 0.26 and y = 0.1 + 0.267 + 0.05, about 0.417.
        for (int i = 0; i < kPlayers; ++i)
            phase.markers.append({QStringLiteral("m%1").arg(i), QStringLiteral("participant"),
                                  QStringLiteral("slot-%1").arg(i), std::nullopt, 0.1 + 0.8 * (i % 6) / 5.0,
                                  0.1 + 0.8 * (i / 6) / 3.0 + 0.01 * p, std::nullopt});
        for (int a = 0; a < 20; ++a) {
            DrillContent::MovementPath path;
            path.id = QStringLiteral("a%1-%2").arg(p).arg(a);
            path.kind = a % 2 ? QStringLiteral("ball") : QStringLiteral("run");
            if (a % 2)
                path.ballAction = QStringLiteral("pass");
            const DrillContent::Point from{0.1 + 0.04 * a, 0.15};
            const DrillContent::Point to{0.15 + 0.04 * a, 0.85};
            // The middle point is what bends an arrow. For a = 0 the line runs from (0.1, 0.15) to
            // (0.15, 0.85) and would pass y = 0.5 at x = 0.125, but the extra point pulls it out
            // to x = 0.2.
            path.points = a < 10 ? QList<DrillContent::Point>{from, {from.x + 0.1, 0.5}, to}
                                 : QList<DrillContent::Point>{from, to};
            phase.movementPaths.append(path);
        }
        // Only the last phase gets ink, and it is the phase Setup selects. The cosine and sine
        // keep the points between 0.1 and 0.9, and s shifts the angle so that the two strokes do
        // not lie on top of each other.
        if (p == 5)
            for (int s = 0; s < 2; ++s) {
                DrillContent::InkStroke ink;
                ink.id = QStringLiteral("ink%1").arg(s);
                ink.color = QStringLiteral("#1857F5");
                ink.width = 3;
                for (int k = 0; k < 2000; ++k)
                    ink.points.append({0.5 + 0.4 * std::cos(k * 0.01 + s), 0.5 + 0.4 * std::sin(k * 0.013 + s)});
                phase.inkStrokes.append(ink);
            }
        block.drillContent.phases.append(phase);
    }
    return block;
}

// Members are destroyed in reverse order, so the canvas goes before the state it refers to, and
// the store member before the API it was given as a raw pointer. Keep this order when adding
// members.
struct Setup {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<TrainingPlannerStore> store;
    std::unique_ptr<DesktopDiagramState> state;
    std::unique_ptr<DiagramCourtCanvas> canvas;

    // The replies are registered first, then the session is restored, the plan and participants
    // are loaded, and only then are a block and phase selected, because the block comes from the
    // loaded plan. The canvas is built last, over an editor that already has its content.
    Setup() {
        const TrainingBlock block = largeDiagram();
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
        // The block goes through the wire encoding and only its "blocks" array is lifted into the
        // plan, so the store receives the diagram as a JSON reply and not as a ready object.
        plan["blocks"] = QJsonDocument::fromJson(coding::encode(PlannerContracts::Snapshot{{block}}, coding::wire()))
                             .object()["blocks"];
        // The lambda keeps its own copy of the plan, since the local one ends with the constructor
        // while the transport lives on.
        transport->on("GET", "/api/mobile/events/e1/training-plan", [plan](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
        });
        PlannerContracts::Participants players;
        for (int i = 0; i < kPlayers; ++i)
            players.participants.append(
                {QStringLiteral("u%1").arg(i), QStringLiteral("Player %1 Name").arg(i), QStringLiteral("OUTSIDE"), {}, {}});
        const QJsonObject answer = QJsonDocument::fromJson(coding::encode(players, coding::wire())).object();
        transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                      [answer](const HTTPRequest&) { return FakeReply::json(200, answer); });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        // The storage must hold a session before restoreSession() runs below, or there would be
        // none to restore.
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        testsupport::await(api->restoreSession());
        store = TrainingPlannerStore::make("e1", "t1", api.get(), std::make_shared<MemoryPlannerDraftStorage>(), [] {});
        // An hour is far longer than a run, so the edits made by the drag benchmark do not start
        // an autosave inside the timed loop.
        store->autosaveDelay = std::chrono::hours(1);
        testsupport::await(store->load());
        testsupport::await(store->loadParticipants());
        store->selectBlock(QStringLiteral("B"));
        // P5 is the sixth phase: it carries the ink and has a phase before it from which ghosts
        // can be taken.
        store->setSelectedPhaseID(QStringLiteral("P5"));
        state = std::make_unique<DesktopDiagramState>(std::make_unique<DiagramEditor>(store));
        state->editor().setShowsGhosts(true);
        canvas = std::make_unique<DiagramCourtCanvas>(*state, DiagramCourtCanvas::Hooks{});
        // A 1000 × 640 canvas holds a 960 × 600 court.
        canvas->resize(1000, 640);
        // The canvas is never shown here, so the layout for its new size is asked for directly.
        // FloorDrawing reads the projection afterwards and depends on it.
        canvas->relayout();
    }
    // The destructor body runs before any member is destroyed, so the store is suspended while the
    // API and transport still exist.
    ~Setup() { store->suspend(); }
};

// The canvas's frame drawn by plain QPainter calls from points, pens, fonts and texts
// computed once: the court, the ghosts of the phase before, the ink, the arrows with their
// heads and their label pills, and the player discs with their initials, first names and
// position codes, in the canvas's order and colours. Only the planner's own geometry and
// look rules are used (projection, curve points, palette, fonts), none of the canvas's kept
// images or layouts.
struct FloorDrawing {
    struct Stroke {
        QPainterPath path;
        QPen pen;
    };
    struct Ghost {
        Stroke trail;
        QPainterPath disc;
        QRectF textRect;
        QString initials;
    };
    struct Arrow {
        Stroke line;
        QPainterPath head;
        QColor tint;
        QPainterPath pill;
        QRectF pillRect;
        QString caption;
    };
    struct Player {
        QPainterPath disc;
        QColor fill;
        QPointF centre;
        QRectF initialsRect;
        QString initials;
        QRectF nameRect;
        QString name;
        QRectF asRect;
        QString playsAs;
        bool fillIn = false;
    };

    QPainterPath surround;
    QColor surroundColour, floorColour, lineColour, netColour, ghostFillColour, ghostOutlineColour;
    QColor nameColour, asColour, fillInColour, labelColour;
    // In image pixels. The frame check also uses it to cut the court out of both images.
    QRectF court;
    QPainterPath attack;
    QLineF netLine;
    QPen courtPen, attackPen, netPen, ghostOutlinePen, ringPen, fillInPen;
    QFont ghostFont, initialsFont, nameFont, asFont, captionFont;
    double radius = 0;
    QList<Ghost> ghosts;
    QList<Stroke> ink;
    QList<Arrow> arrows;
    QList<Player> players;

    // Dash lengths are given in pixels, but QPen counts them in pen widths, hence the division:
    // {7, 5} at width 2.5 becomes {2.8, 2}. A dashed pen therefore needs a width above zero. Round
    // caps lengthen each dash by half the width at both ends, which turns the ghost trail's 0.1
    // pixel dashes into dots.
    static QPen pen(const QColor& colour, double width, QList<double> dash = {}, bool round = false) {
        QPen p(colour, width);
        p.setCapStyle(round ? Qt::RoundCap : Qt::FlatCap);
        p.setJoinStyle(round ? Qt::RoundJoin : Qt::MiterJoin);
        p.setMiterLimit(10);
        if (!dash.isEmpty()) {
            QList<qreal> pattern;
            for (const double length : dash)
                pattern.append(length / width);
            p.setDashPattern(pattern);
        }
        return p;
    }
    // Needs at least one point, because first() is read unconditionally.
    static QPainterPath polyline(const QList<QPointF>& points) {
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        return path;
    }
    // Moves from towards to by the given number of pixels. From (0, 0) to (30, 40) by 10, d is 50
    // and the result is (6, 8). If the points are no further apart than that, from is returned
    // unchanged, which also avoids dividing by zero when they coincide.
    static QPointF pulled(QPointF from, QPointF to, double by) {
        const double d = std::hypot(from.x() - to.x(), from.y() - to.y());
        return d <= by ? from : from + (to - from) * (by / d);
    }

    // Takes a snapshot: everything is resolved and projected here, and later edits in the store or
    // editor do not reach it. The canvas must already be laid out and the store loaded.
    FloorDrawing(const DiagramCourtCanvas& canvas, const TrainingPlannerStore& store, const DiagramEditor& editor) {
        using namespace DiagramPalette;
        // Colours are resolved for the canvas's own scheme, so that both drawings agree in light
        // and in dark mode.
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(&canvas);
        const auto colour = [scheme](const BCColor& token) { return token.resolve(scheme); };
        const DiagramProjection projection = canvas.projection();
        const auto view = [&](DrillContent::Point p) { return projection.viewPoint(p); };
        const DrillContent::Phase& phase = canvas.framePhase();
        radius = 0.42 * projection.scale();
        const double R = radius;

        surround = BC::roundedRect(QRectF(QPointF(0, 0), projection.size), 12);
        surroundColour = colour(DiagramPalette::surround);
        floorColour = colour(courtFloor);
        lineColour = colour(courtLine);
        netColour = colour(net);
        // The projection may put the (0, 0) corner on any side, so the rectangle is normalised to
        // a positive width and height.
        court = QRectF(view({0, 0}), view({1, 1})).normalized();
        courtPen = pen(lineColour, 2);
        const double length = projection.space.length();
        // Turns metres into a fraction of the court's length: for a length of 18 the lines lie at
        // 1/3 and 2/3. The moveTo in each round keeps them as two separate lines in one path.
        for (const double metres : {6.0, 12.0}) {
            attack.moveTo(view({0, metres / length}));
            attack.lineTo(view({1, metres / length}));
        }
        attackPen = pen(lineColour, 1.5);
        netPen = pen(netColour, 4, {}, true);
        // The net runs past both sidelines by 0.4 / 9, about 0.044 of the court's width.
        netLine = QLineF(view({-0.4 / 9.0, 0.5}), view({1 + 0.4 / 9.0, 0.5}));

        // Initials are looked up by marker id because a ghost carries only that id. A ghost whose
        // marker has no participant gets an empty text and is drawn as a bare disc.
        QHash<QString, QString> initialsOf;
        for (const auto& marker : phase.markers)
            if (const auto player = store.participant(marker))
                initialsOf.insert(marker.id, player->initials());

        ghostFillColour = colour(ghostFill);
        ghostOutlineColour = colour(ghostOutline);
        ghostOutlinePen = pen(ghostOutlineColour, 1.5, {3, 3});
        ghostFont = BC::systemFont(0.7 * R, QFont::Bold);
        for (const auto& ghost : editor.ghostMarkers()) {
            const QPointF a = view(ghost.from), b = view(ghost.to);
            Ghost g;
            // The trail starts 2 pixels outside the ghost's disc and stops 4 pixels short of the
            // edge of a disc at the new place. When the two places are closer than a pull,
            // pulled() leaves that end at the centre.
            QPainterPath trail(pulled(a, b, R + 2));
            trail.lineTo(pulled(b, a, R + 4));
            g.trail = {trail, pen(colour(ghostTrail), 2.5, {0.1, 6}, true)};
            g.disc.addEllipse(a, R, R);
            g.textRect = QRectF(a - QPointF(R, R), QSizeF(2 * R, 2 * R));
            g.initials = initialsOf.value(ghost.markerID);
            ghosts.append(g);
        }

        for (const auto& stroke : phase.inkStrokes) {
            QList<QPointF> points;
            for (const auto& p : stroke.points)
                points.append(view(p));
            // Colour and width come from the palette and a fixed 3, not from the stroke's own
            // color and width fields.
            ink.append({polyline(points), pen(colour(inkLine), 3, {}, true)});
        }

        captionFont = BC::font(BC::TextStyle::caption, QFont::Bold);
        labelColour = colour(pathLabelText);
        for (const auto& path : phase.movementPaths) {
            QList<QPointF> points;
            for (const auto& p : curvePoints(path.points, 24))
                points.append(view(p));
            const bool ball = path.kind == u"ball";
            Arrow arrow;
            arrow.tint = colour(ball ? ballPath : runPath);
            arrow.line = {polyline(points), ball ? pen(arrow.tint, 3, {}, true) : pen(arrow.tint, 2.5, {7, 5}, true)};
            // The last two points of the curve give the direction of the head, so an arrow needs
            // at least two points.
            const QPointF tip = points.last(), before = points[points.size() - 2];
            const double theta = std::atan2(tip.y() - before.y(), tip.x() - before.x());
            // The back corners lie 11 pixels from the tip, turned by π/7 (about 26°) to either
            // side. For an arrow pointing right they are about 9.9 pixels behind the tip and 4.8
            // above and below it.
            const double spread = std::numbers::pi / 7.0;
            arrow.head.moveTo(tip);
            arrow.head.lineTo(tip - 11.0 * QPointF(std::cos(theta - spread), std::sin(theta - spread)));
            arrow.head.lineTo(tip - 11.0 * QPointF(std::cos(theta + spread), std::sin(theta + spread)));
            arrow.head.closeSubpath();
            const auto caption = path.displayLabel();
            const auto anchorPoint = pathHandlePoint(path);
            // Without a label or a handle point the caption stays empty, and paint() takes that as
            // the sign to draw no pill.
            if (caption && anchorPoint) {
                const QPointF anchor = view(*anchorPoint);
                const QRectF measured =
                    QFontMetricsF(captionFont).boundingRect(QRectF(0, 0, 200, 40), Qt::TextWordWrap, *caption);
                const double w = measured.width(), h = measured.height();
                // Pads the measured text by 8 pixels at each side and 3 above and below, centred
                // on the anchor. A text of 40 × 14 gives a pill of 56 × 20, whose corner radius of
                // 10 makes the ends half circles.
                arrow.pillRect = QRectF(anchor.x() - w / 2 - 8, anchor.y() - h / 2 - 3, w + 16, h + 6);
                arrow.pill = BC::roundedRect(arrow.pillRect, arrow.pillRect.height() / 2);
                arrow.caption = *caption;
            }
            arrows.append(arrow);
        }

        // Captions shrink with the disc but not below 10 pixels: a radius of 20 gives 12.4, while
        // a radius of 15 would give 9.3 and is raised to 10.
        const double captionPx = std::max(0.62 * R, 10.0);
        initialsFont = BC::systemFont(0.74 * R, QFont::Bold);
        nameFont = BC::systemFont(captionPx, QFont::DemiBold);
        asFont = BC::systemFont(captionPx, QFont::Normal);
        nameColour = colour(playerNameText);
        asColour = colour(playsAsText);
        fillInColour = colour(fillInRing);
        // This pen and the next are built without pen(), so they keep QPen's default square caps
        // and bevel joins. Using pen() here would change the ends of the dashes.
        ringPen = QPen(Qt::white, 2);
        fillInPen = QPen(fillInColour, 2.5);
        fillInPen.setDashPattern({5 / 2.5, 3 / 2.5});
        const QFontMetricsF nameMetrics(nameFont), asMetrics(asFont);
        // The order matters where discs overlap, as paint() draws them in list order and later
        // ones cover earlier ones.
        for (const auto& marker : layeredMarkers(phase.markers)) {
            const auto player = store.participant(marker);
            if (!player)
                continue;
            Player p;
            p.centre = view({marker.x, marker.y});
            p.disc.addEllipse(p.centre, R, R);
            // Chosen by the half of the court; a marker at exactly 0.5 counts as near.
            p.fill = colour(marker.y < 0.5 ? playerFar : playerNear);
            p.initialsRect = QRectF(p.centre - QPointF(R, R), QSizeF(2 * R, 2 * R));
            p.initials = player->initials();
            p.fillIn = store.isRelatedFit(marker);
            const auto code = canvas.playsAs(marker);
            p.playsAs = code ? positionAbbreviation(*code) : QString();
            p.name = player->firstName();
            const double nameWidth = nameMetrics.horizontalAdvance(p.name);
            // Name and position code form one row centred under the disc, with a gap of 2 between
            // them. A name 40 wide and a code 18 wide make a row of 60, so the name starts 30 left
            // of the centre and the code 42 further right. Without a code the width is 0 and the
            // name is centred alone.
            const double asWidth = p.playsAs.isEmpty() ? 0 : 2 + asMetrics.horizontalAdvance(p.playsAs);
            const double height = nameMetrics.height();
            const double x = p.centre.x() - (nameWidth + asWidth) / 2;
            const double top = p.centre.y() + R + 2;
            p.nameRect = QRectF(x, top, nameWidth + 1, height);
            p.asRect = QRectF(x + nameWidth + 2, top, asWidth + 1, height);
            players.append(p);
        }
    }

    // The order of the layers is part of the result, since later ones cover earlier ones. fillPath
    // and strokePath take their colour or pen as an argument, while text, lines, rectangles and
    // ellipses use the painter's current pen, which is why setPen comes before those.
    void paint(QPainter& painter) const {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(surround, surroundColour);
        painter.fillRect(court, floorColour);
        painter.setPen(courtPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(court);
        painter.strokePath(attack, attackPen);
        painter.setPen(netPen);
        painter.drawLine(netLine);
        painter.setFont(ghostFont);
        for (const Ghost& ghost : ghosts) {
            painter.strokePath(ghost.trail.path, ghost.trail.pen);
            painter.fillPath(ghost.disc, ghostFillColour);
            painter.strokePath(ghost.disc, ghostOutlinePen);
            painter.setPen(ghostOutlineColour);
            painter.drawText(ghost.textRect, Qt::AlignCenter, ghost.initials);
        }
        for (const Stroke& stroke : ink)
            painter.strokePath(stroke.path, stroke.pen);
        painter.setFont(captionFont);
        for (const Arrow& arrow : arrows) {
            painter.strokePath(arrow.line.path, arrow.line.pen);
            painter.fillPath(arrow.head, arrow.tint);
            if (!arrow.caption.isEmpty()) {
                painter.fillPath(arrow.pill, arrow.tint);
                painter.setPen(labelColour);
                painter.drawText(arrow.pillRect, Qt::AlignCenter, arrow.caption);
            }
        }
        // A 2 pixel pen centred on radius - 1 covers radius - 2 to radius, so the white ring stays
        // within the disc.
        const double inside = radius - 1;
        for (const Player& player : players) {
            painter.fillPath(player.disc, player.fill);
            painter.setPen(ringPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(player.centre, inside, inside);
            if (player.fillIn) {
                painter.setPen(fillInPen);
                // Centres the 2.5 pixel pen so that its outer edge lies 4 pixels outside the disc.
                // With a radius of 21 the ring covers 22.5 to 25, leaving a gap of 1.5.
                painter.drawEllipse(player.centre, radius + 4 - 1.25, radius + 4 - 1.25);
            }
            painter.setFont(initialsFont);
            painter.setPen(Qt::white);
            painter.drawText(player.initialsRect, Qt::AlignCenter, player.initials);
            painter.setFont(nameFont);
            painter.setPen(nameColour);
            painter.drawText(player.nameRect, Qt::AlignLeft | Qt::AlignVCenter, player.name);
            if (!player.playsAs.isEmpty()) {
                painter.setFont(asFont);
                painter.setPen(asColour);
                painter.drawText(player.asRect, Qt::AlignLeft | Qt::AlignVCenter, player.playsAs);
            }
        }
    }
};

// One frame of the canvas against one of the floor, both into a fresh image.
bool floorDrawsTheCanvas() {
    Setup setup;
    const FloorDrawing floor(*setup.canvas, *setup.store, setup.state->editor());
    QImage viewFrame(960, 600, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded surround are not
    // painted. Without the fill they could differ between the two images.
    viewFrame.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&viewFrame);
        setup.canvas->paintCourt(painter);
    }
    QImage floorFrame(960, 600, QImage::Format_ARGB32_Premultiplied);
    floorFrame.fill(Qt::transparent);
    {
        QPainter painter(&floorFrame);
        floor.paint(painter);
    }
    // The whole frame, and the court alone: a player's caption or an arrow's label is a
    // small share of the whole frame but not of the court it is drawn on.
    const bool same = sameframe::check("court canvas", viewFrame, floorFrame);
    const QRect court = floor.court.toAlignedRect();
    // The second check stands before && same, so it runs even when the first has failed.
    return sameframe::check("court canvas, court", viewFrame.copy(court), floorFrame.copy(court)) && same;
}

// Both drawings run in every iteration, so the time the library reports is their sum. The separate
// timers split it for the counter, where 6 ms against 4 ms gives 1.5.
void BM_PaintLargeDiagram(benchmark::State& state) {
    Setup setup;
    const FloorDrawing floor(*setup.canvas, *setup.store, setup.state->editor());
    QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
    qint64 canvasNanos = 0;
    qint64 floorNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            // The painter is closed inside the measured span, so the cost of ending it counts for
            // both sides.
            QPainter painter(&image);
            setup.canvas->paintCourt(painter);
        }
        canvasNanos += timer.nsecsElapsed();
        timer.restart();
        {
            QPainter painter(&image);
            floor.paint(painter);
        }
        floorNanos += timer.nsecsElapsed();
    }
    state.counters["paint/floor"] = floorNanos ? double(canvasNanos) / double(floorNanos) : 0;
}
BENCHMARK(BM_PaintLargeDiagram)->Unit(benchmark::kMillisecond);

// Set during static initialisation, before main() hands the command line to the library.
const int kDragMoves = smokepass::choose(200, 10);

void BM_DragMarker200Moves(benchmark::State& state) {
    Setup setup;
    const FloorDrawing floor(*setup.canvas, *setup.store, setup.state->editor());
    DiagramEditor& editor = setup.state->editor();
    QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
    qint64 dragNanos = 0;
    qint64 floorNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The marker is read afresh in each iteration, and m7 must exist because the result is
        // dereferenced unchecked.
        const auto marker = *editor.marker(QStringLiteral("m7"));
        const DrillContent::Point from{marker.x, marker.y};
        for (int move = 1; move <= kDragMoves; ++move) {
            // Each target is worked out from the start point, not from the last position, so
            // nothing adds up over the moves. The sine swings x by up to 0.3 to either side, while
            // y grows by 0.002 a move, or 0.4 over 200 moves.
            const DrillContent::Point to{from.x + 0.3 * std::sin(move * 0.05), from.y + 0.002 * move};
            editor.markerDragChanged(QStringLiteral("m7"), from, to, false);
            QPainter painter(&image);
            setup.canvas->paintCourt(painter);
        }
        // Ending the drag is part of the measured drag time.
        editor.finishDrag();
        dragNanos += timer.nsecsElapsed();
        timer.restart();
        // The floor repeats the same still frame once per move. The ratio therefore sets edit,
        // layout and paint against painting alone.
        for (int move = 1; move <= kDragMoves; ++move) {
            QPainter painter(&image);
            floor.paint(painter);
        }
        floorNanos += timer.nsecsElapsed();
        // Puts the marker back for the next iteration, outside both timers. This relies on the
        // whole drag being a single undo step.
        setup.store->undo();
    }
    state.counters["drag/floor"] = floorNanos ? double(dragNanos) / double(floorNanos) : 0;
    // Nanoseconds to milliseconds, then divided by all moves made: 1.6e9 ns over 2 iterations of
    // 200 moves is 4 ms per move.
    state.counters["drag ms per move"] = double(dragNanos) / 1e6 / (double(kDragMoves) * double(state.iterations()));
}
// The iteration count is fixed, so the library does not search for one by repeating the long drag.
BENCHMARK(BM_DragMarker200Moves)->Unit(benchmark::kMillisecond)->Iterations(smokepass::choose(2, 1));

} // namespace

// QApplication must exist before the check, which builds a canvas and measures fonts. A failed
// check does not stop the benchmarks; it only turns the exit code into 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool same = floorDrawsTheCanvas();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
