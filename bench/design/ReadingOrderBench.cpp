// The reading order a Tab puts a window's chain in (BCReadingOrder::apply, run before every Tab
// a person presses), on a screen of nested rows: a sidebar of sections and a scrolled page of
// rows, each row a card holding a title and a strip of buttons two containers down. Against a
// floor that visits every widget of the window once and reads its place, the least a walk of
// the window costs; the ratio tells how much more than one visit per widget the order takes.
// The run fails when the order misses a stop or puts the sidebar after the page.
#include "../SmokePass.h"

#include "design/BCReadingOrder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const int kRows = smokepass::choose(300, 40);
constexpr int kSections = 12;
constexpr int kButtonsPerRow = 3;

struct Screen {
    std::unique_ptr<QWidget> window;
    QList<QPushButton*> buttons; // in the order a person reads them
};

Screen busyScreen() {
    Screen screen{std::make_unique<QWidget>(), {}};
    auto* columns = new QHBoxLayout(screen.window.get());
    auto* sidebar = new QWidget;
    auto* sections = new QVBoxLayout(sidebar);
    for (int i = 0; i < kSections; ++i) {
        auto* section = new QPushButton(QStringLiteral("Section %1").arg(i));
        section->setFocusPolicy(Qt::StrongFocus);
        sections->addWidget(section);
        screen.buttons.append(section);
    }
    columns->addWidget(sidebar);
    auto* page = new QScrollArea;
    page->setFocusPolicy(Qt::NoFocus);
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    for (int r = 0; r < kRows; ++r) {
        auto* card = new QWidget;
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->addWidget(new QLabel(QStringLiteral("Row %1").arg(r)));
        auto* strip = new QWidget;
        auto* stripRow = new QHBoxLayout(strip);
        auto* inner = new QWidget;
        auto* innerRow = new QHBoxLayout(inner);
        for (int b = 0; b < kButtonsPerRow; ++b) {
            auto* button = new QPushButton(QStringLiteral("Act %1").arg(b));
            button->setFocusPolicy(Qt::StrongFocus);
            innerRow->addWidget(button);
            screen.buttons.append(button);
        }
        stripRow->addWidget(inner);
        cardColumn->addWidget(strip);
        rows->addWidget(card);
    }
    page->setWidget(content);
    columns->addWidget(page, 1);
    screen.window->resize(1000, 700);
    screen.window->show();
    QApplication::processEvents();
    return screen;
}

// Made in main() once the application stands, and gone before it goes.
std::unique_ptr<Screen> g_screen;

Screen& sharedScreen() { return *g_screen; }

double g_order = 0;
double g_floor = 0;

void BM_ReadingOrder(benchmark::State& state) {
    Screen& screen = sharedScreen();
    for (auto _ : state)
        BCReadingOrder::apply(screen.window.get());
    state.counters["widgets"] = double(screen.window->findChildren<QWidget*>().size());
}

void BM_VisitEveryWidget(benchmark::State& state) {
    Screen& screen = sharedScreen();
    for (auto _ : state) {
        int tops = 0;
        for (const QWidget* w : screen.window->findChildren<QWidget*>())
            tops += w->geometry().top() + (w->isHidden() ? 1 : 0);
        benchmark::DoNotOptimize(tops);
    }
}

BENCHMARK(BM_ReadingOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisitEveryWidget)->Unit(benchmark::kMicrosecond);

// The two benchmarks' wall times per iteration, from their reports (the median where
// --benchmark_repetitions asks for several), for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            double* slot = name == "BM_ReadingOrder" ? &g_order : name == "BM_VisitEveryWidget" ? &g_floor : nullptr;
            if (!slot || (!aggregate && m_sawMedian))
                continue;
            *slot = run.iterations ? run.real_accumulated_time * 1e6 / double(run.iterations) : 0;
            m_sawMedian = m_sawMedian || aggregate;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool m_sawMedian = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_screen = std::make_unique<Screen>(busyScreen());
    Screen& screen = sharedScreen();
    const QList<QWidget*> order = BCReadingOrder::stops(screen.window.get());
    const bool right = order == QList<QWidget*>(screen.buttons.begin(), screen.buttons.end());
    if (!right)
        std::printf("the reading order of %d stops is not the screen's (%d stops read)\n", int(screen.buttons.size()),
                    int(order.size()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_floor > 0 && g_order > 0)
        std::printf("reading order of %d widgets in %d rows: %.1f us, one visit of each: %.1f us, ratio %.2f\n",
                    int(screen.window->findChildren<QWidget*>().size()), kRows, g_order, g_floor, g_order / g_floor);
    g_screen.reset();
    return right ? 0 : 1;
}
