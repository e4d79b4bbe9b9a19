// The hall planner's season grid for a club of 20 halls (two sections each) and 600 weekly
// hall times: building the grid, laying it out and painting it offscreen, against painting
// the same blocks as plain rectangles into an image of the same size. Both run in one loop
// so the ratio ("grid/rectangles") comes from the same machine state; it is the number to
// read.
#include "club/desktop/DesktopHallGridPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int kHalls = 20;
constexpr int kSlots = 600;
constexpr int kWidth = 1100;

HallTimes seasonPlan() {
    HallTimes plan;
    plan.canEdit = true;
    for (int t = 0; t < 12; ++t)
        plan.teams << HallTimes::Team{QStringLiteral("t%1").arg(t), QStringLiteral("Team %1").arg(t), HallTimes::Colour(t % 6)};
    for (int h = 0; h < kHalls; ++h)
        plan.halls << HallTimes::Hall{QStringLiteral("h%1").arg(h), QStringLiteral("Hall %1").arg(h), std::nullopt,
                                      {{QStringLiteral("h%1-a").arg(h), QStringLiteral("A")},
                                       {QStringLiteral("h%1-b").arg(h), QStringLiteral("B")}}};
    // Five evening times in each of 40 sections on three weekdays: 600 hall times.
    for (int i = 0; i < kSlots; ++i) {
        const int section = i % (kHalls * 2);
        const int weekday = 1 + (i / (kHalls * 2)) % 3 * 2;
        const int hour = 16 + (i / (kHalls * 2 * 3)) % 5;
        HallTimes::Slot slot;
        slot.id = QStringLiteral("s%1").arg(i);
        slot.hallId = QStringLiteral("h%1").arg(section / 2);
        slot.hallSectionId = QStringLiteral("h%1-%2").arg(section / 2).arg(section % 2 ? "b" : "a");
        slot.teamId = QStringLiteral("t%1").arg(i % 12);
        slot.weekday = weekday;
        slot.startTime = HallGrid::timeText(hour * 60);
        slot.endTime = HallGrid::timeText(hour * 60 + 50);
        slot.seasonStartsOn = QStringLiteral("2025-08-01");
        slot.seasonEndsOn = QStringLiteral("2026-07-31");
        plan.hallSlots << slot;
    }
    return plan;
}

double g_ratio = 0; // the last ratio, printed after the run

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

void BM_SeasonGridPaint(benchmark::State& state) {
    const HallTimes plan = seasonPlan();
    const HallGrid::Period season = HallGrid::Period::season(QStringLiteral("2025-08-01"), QStringLiteral("2026-07-31"));
    double grid = 0;
    double plain = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const HallGrid::Grid built = HallGrid::grid(plan.halls, plan.hallSlots, season, plan.closures);
        DesktopHallGridPanel panel(plan, built, 150);
        const int height = panel.heightForWidth(kWidth);
        panel.resize(kWidth, height);
        benchmark::DoNotOptimize(panel.grab());
        grid += seconds(timer);

        timer.restart();
        const auto layout = DesktopHallGridPanel::layout(plan, built, kWidth, 150);
        QImage image(kWidth, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const auto& day : layout.days)
            for (const auto& lane : day.lanes) {
                for (const auto& block : lane.blocks)
                    painter.fillRect(block.rect, Qt::blue);
                for (const auto& gap : lane.gaps)
                    painter.drawRect(gap.rect);
            }
        painter.end();
        benchmark::DoNotOptimize(image);
        plain += seconds(timer);
    }
    g_ratio = plain > 0 ? grid / plain : 0.0;
    state.counters["grid/rectangles"] = g_ratio;
    state.counters["grid ms"] = 1000 * grid / double(state.iterations());
}
BENCHMARK(BM_SeasonGridPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("season grid against plain rectangles (%d halls, %d hall times): %.2f\n", kHalls, kSlots, g_ratio);
    return 0;
}
