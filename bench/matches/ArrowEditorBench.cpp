// The arrow editor with a plan of 40 cards of 30 arrows each: the first paint of every
// card's editor, and one frame of dragging an arrow (the model's change and the court's
// repaint), each against the same arrows drawn as plain lines into a pixmap of the same
// size. Both sides run in one loop so the ratios ("editor/lines") come from the same
// machine state; they are the numbers to read.
#include "matches/ui/AttackDirectionsCourt.h"
#include "matches/ui/AttackDirectionsEditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kCards = 40;
constexpr int kArrows = 30;
constexpr int kSide = 360;

using Arrow = MatchPlan::AttackDirection;

QList<Arrow> cardArrows(int card) {
    QList<Arrow> arrows;
    for (int i = 0; i < kArrows; ++i) {
        const double t = double((i * 7 + card * 3) % 100) / 100;
        arrows << Arrow{QStringLiteral("a-%1-%2").arg(card).arg(i), {t, 0.1 + 0.02 * (i % 10)},
                        {1 - t, 0.6 + 0.01 * (i % 30)},
                        i == 0 ? Arrow::Emphasis::main : Arrow::Emphasis::secondary};
    }
    return arrows;
}

const std::vector<QList<Arrow>>& plan() {
    static const std::vector<QList<Arrow>> cards = [] {
        std::vector<QList<Arrow>> all;
        for (int c = 0; c < kCards; ++c)
            all.push_back(cardArrows(c));
        return all;
    }();
    return cards;
}

// The same arrows as plain one-pixel lines on a white square.
QPixmap plainLines(const QList<Arrow>& arrows) {
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, 2));
    for (const Arrow& a : arrows)
        painter.drawLine(Arrow::viewPoint(a.from, kSide), Arrow::viewPoint(a.to, kSide));
    return pixmap;
}

double g_firstPaint = 0; // the last ratios, printed after the run
double g_drag = 0;

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

void BM_ArrowEditorFirstPaint(benchmark::State& state) {
    double editor = 0;
    double lines = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QList<Arrow>& arrows : plan()) {
            AttackDirectionsEditor view(arrows);
            view.resize(kSide, kSide + 160);
            benchmark::DoNotOptimize(view.grab());
        }
        editor += seconds(timer);
        timer.restart();
        for (const QList<Arrow>& arrows : plan())
            benchmark::DoNotOptimize(plainLines(arrows));
        lines += seconds(timer);
    }
    g_firstPaint = lines > 0 ? editor / lines : 0.0;
    state.counters["editor/lines"] = g_firstPaint;
    state.counters["editor ms per plan"] = 1000 * editor / double(state.iterations());
}
BENCHMARK(BM_ArrowEditorFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ArrowEditorDragFrame(benchmark::State& state) {
    AttackDirectionsEditor view(plan().front());
    view.resize(kSide, kSide + 160);
    (void)view.grab();
    AttackDirectionsCourt* court = view.court();
    const double side = court->side();
    const QList<Arrow> arrows = plan().front();
    const QPointF grabbed = Arrow::viewPoint(
        Arrow::Point{(arrows[5].from.x + arrows[5].to.x) / 2, (arrows[5].from.y + arrows[5].to.y) / 2}, side);
    double editor = 0;
    double lines = 0;
    int frame = 0;
    for (auto _ : state) {
        const QPointF to = grabbed + QPointF(frame % 20, frame % 13);
        ++frame;
        QElapsedTimer timer;
        timer.start();
        view.pointerMoved(grabbed, to);
        benchmark::DoNotOptimize(court->grab());
        editor += seconds(timer);
        timer.restart();
        QList<Arrow> moved = arrows;
        moved[5] = arrows[5].moved((to.x() - grabbed.x()) / side, (to.y() - grabbed.y()) / side);
        benchmark::DoNotOptimize(plainLines(moved));
        lines += seconds(timer);
    }
    view.pointerReleased(grabbed);
    g_drag = lines > 0 ? editor / lines : 0.0;
    state.counters["editor/lines"] = g_drag;
    state.counters["editor ms per frame"] = 1000 * editor / double(state.iterations());
}
BENCHMARK(BM_ArrowEditorDragFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("arrow editor against plain lines (%d cards of %d arrows): first paint %.2f, drag frame %.2f\n",
                kCards, kArrows, g_firstPaint, g_drag);
    return 0;
}
