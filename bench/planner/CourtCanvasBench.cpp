// The court canvas of the desktop diagram editor on a large diagram (full court, 6 phases,
// 24 players, 20 arrows of which 10 bent, two ink strokes of 2,000 points, ghosts on):
// one paint into a 960×600 image, and a marker drag of 200 pointer moves (move, snap,
// lay out, paint). Each against a plain QPainter drawing the same shapes from ready-made
// points, without the model. Read the counters "paint/plain" and "drag/plain", and "drag ms
// per move" (the goal is at most 8).
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramCourtCanvas.h"
#include "planner/store/TrainingPlannerStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <cmath>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

constexpr int kPlayers = 24;

TrainingBlock largeDiagram() {
    TrainingBlock block = TrainingBlock::make(QStringLiteral("Large"));
    block.id = QStringLiteral("B");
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
            path.points = a < 10 ? QList<DrillContent::Point>{from, {from.x + 0.1, 0.5}, to}
                                 : QList<DrillContent::Point>{from, to};
            phase.movementPaths.append(path);
        }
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

struct Setup {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<TrainingPlannerStore> store;
    std::unique_ptr<DesktopDiagramState> state;
    std::unique_ptr<DiagramCourtCanvas> canvas;

    Setup() {
        const TrainingBlock block = largeDiagram();
        QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}};
        plan["blocks"] = QJsonDocument::fromJson(coding::encode(PlannerContracts::Snapshot{{block}}, coding::wire()))
                             .object()["blocks"];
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
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        testsupport::await(api->restoreSession());
        store = TrainingPlannerStore::make("e1", "t1", api.get(), std::make_shared<MemoryPlannerDraftStorage>(), [] {});
        store->autosaveDelay = std::chrono::hours(1);
        testsupport::await(store->load());
        testsupport::await(store->loadParticipants());
        store->selectBlock(QStringLiteral("B"));
        store->setSelectedPhaseID(QStringLiteral("P5"));
        state = std::make_unique<DesktopDiagramState>(std::make_unique<DiagramEditor>(store));
        state->editor().setShowsGhosts(true);
        canvas = std::make_unique<DiagramCourtCanvas>(*state, DiagramCourtCanvas::Hooks{});
        // A 1000 × 640 canvas holds a 960 × 600 court.
        canvas->resize(1000, 640);
        canvas->relayout();
    }
    ~Setup() { store->suspend(); }
};

// The same shapes as the canvas draws, from points computed once, with plain QPainter calls.
struct PlainDrawing {
    QList<QPolygonF> paths;
    QList<QPolygonF> ink;
    QList<QPointF> players;
    QList<QPointF> ghosts;

    explicit PlainDrawing(const DrillContent& content) {
        const auto project = [](DrillContent::Point p) { return QPointF((18 * p.y + 3) * 40, (12 - 9 * p.x) * 40); };
        const auto& phase = content.phases.last();
        for (const auto& path : phase.movementPaths) {
            QPolygonF line;
            for (const auto& p : curvePoints(path.points, 24))
                line << project(p);
            paths << line;
        }
        for (const auto& stroke : phase.inkStrokes) {
            QPolygonF line;
            for (const auto& p : stroke.points)
                line << project(p);
            ink << line;
        }
        for (const auto& marker : phase.markers)
            players << project({marker.x, marker.y});
        for (const auto& marker : content.phases[content.phases.size() - 2].markers)
            ghosts << project({marker.x, marker.y});
    }

    void paint(QPainter& painter) const {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, 960, 600), QColor(0xEF, 0xDC, 0xB6));
        painter.fillRect(QRectF(120, 120, 720, 360), QColor(0xE7, 0xCF, 0x9F));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(QRectF(120, 120, 720, 360));
        painter.drawLine(QPointF(360, 120), QPointF(360, 480));
        painter.drawLine(QPointF(600, 120), QPointF(600, 480));
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(QPointF(480, 110), QPointF(480, 490));
        painter.setPen(QPen(QColor(0x18, 0x57, 0xF5), 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        for (const QPointF& ghost : ghosts)
            painter.drawEllipse(ghost, 16.8, 16.8);
        for (const QPolygonF& line : ink) {
            painter.setPen(QPen(QColor(0x18, 0x57, 0xF5), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(line);
        }
        for (const QPolygonF& line : paths) {
            painter.setPen(QPen(QColor(0x2A, 0x31, 0x42), 2.5, Qt::DashLine));
            painter.drawPolyline(line);
            QPainterPath head;
            head.moveTo(line.last());
            head.lineTo(line.last() + QPointF(-10, -5));
            head.lineTo(line.last() + QPointF(-10, 5));
            head.closeSubpath();
            painter.fillPath(head, QColor(0x2A, 0x31, 0x42));
        }
        painter.setFont(QFont(QStringLiteral("Sans"), 10, QFont::Bold));
        for (const QPointF& player : players) {
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(QColor(0x18, 0x57, 0xF5));
            painter.drawEllipse(player, 16.8, 16.8);
            painter.drawText(QRectF(player - QPointF(16.8, 16.8), QSizeF(33.6, 33.6)), Qt::AlignCenter,
                             QStringLiteral("PN"));
            painter.setPen(QColor(0x1D, 0x24, 0x33));
            painter.drawText(QRectF(player + QPointF(-40, 18), QSizeF(80, 14)), Qt::AlignCenter, QStringLiteral("Player"));
        }
    }
};

void BM_PaintLargeDiagram(benchmark::State& state) {
    Setup setup;
    const PlainDrawing plain(setup.store->selectedBlock()->drillContent);
    QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
    qint64 canvasNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            QPainter painter(&image);
            setup.canvas->paintCourt(painter);
        }
        canvasNanos += timer.nsecsElapsed();
        timer.restart();
        {
            QPainter painter(&image);
            plain.paint(painter);
        }
        plainNanos += timer.nsecsElapsed();
    }
    state.counters["paint/plain"] = plainNanos ? double(canvasNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_PaintLargeDiagram)->Unit(benchmark::kMillisecond);

void BM_DragMarker200Moves(benchmark::State& state) {
    Setup setup;
    const PlainDrawing plain(setup.store->selectedBlock()->drillContent);
    DiagramEditor& editor = setup.state->editor();
    QImage image(960, 600, QImage::Format_ARGB32_Premultiplied);
    qint64 dragNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto marker = *editor.marker(QStringLiteral("m7"));
        const DrillContent::Point from{marker.x, marker.y};
        for (int move = 1; move <= 200; ++move) {
            const DrillContent::Point to{from.x + 0.3 * std::sin(move * 0.05), from.y + 0.002 * move};
            editor.markerDragChanged(QStringLiteral("m7"), from, to, false);
            QPainter painter(&image);
            setup.canvas->paintCourt(painter);
        }
        editor.finishDrag();
        dragNanos += timer.nsecsElapsed();
        timer.restart();
        for (int move = 1; move <= 200; ++move) {
            QPainter painter(&image);
            plain.paint(painter);
        }
        plainNanos += timer.nsecsElapsed();
        setup.store->undo();
    }
    state.counters["drag/plain"] = plainNanos ? double(dragNanos) / double(plainNanos) : 0;
    state.counters["drag ms per move"] = double(dragNanos) / 1e6 / (200.0 * double(state.iterations()));
}
BENCHMARK(BM_DragMarker200Moves)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
