// The box score and the attack grid of a 30-match season (a line per match, as a sentence
// grouped by match shows it, and 14 players for the box score), painted offscreen by the
// drawn report grid, against the same cells as plain labels in a layout. Each side is
// timed from building the widget to its first paint. The "grid/labels" counter is the
// ratio to read; the goal is at most 1.
#include "reports/desktop/DesktopReportTables.h"
#include "reports/desktop/ReportGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <chrono>

using namespace Report;

namespace {

constexpr int kMatches = 30;
constexpr int kPlayers = 14;

// The rates are set by hand, not worked out from the counts: attackEfficiency runs from 0.15 for
// player 0 to 0.28 for player 13. Values that vary with i keep the rows from all holding the same
// text.
Report::BoxScore seasonBoxScore() {
    BoxScore box;
    for (int i = 0; i < kPlayers; ++i) {
        PersonLine<Numbers> line;
        line.key = QStringLiteral("p") + QString::number(i);
        line.name = QStringLiteral("Player ") + QString::number(i);
        line.number = i + 1;
        line.position = QStringLiteral("OUTSIDE");
        line.numbers.sets = kMatches * 4;
        line.numbers.attack = {40 + i, 12, 5, 160 + i};
        line.numbers.serve = {8, 10, 200};
        line.numbers.reception = {30, 60, 9, 150};
        line.numbers.dig = {70, 12, 90};
        line.numbers.block = {9, 4, 30};
        line.numbers.attackEfficiency = 0.15 + i * 0.01;
        line.numbers.receptionPositiveRate = 0.6;
        line.numbers.receptionPerfectRate = 0.2;
        line.numbers.points = 60 + i;
        line.numbers.pointErrors = 30;
        box.players.append(line);
    }
    // The total row copies the first player's numbers instead of summing, so kPlayers must be at
    // least 1.
    box.total = box.players.first().numbers;
    return box;
}

QList<PersonLine<SkillNumbers>> seasonMatches() {
    QList<PersonLine<SkillNumbers>> lines;
    for (int i = 0; i < kMatches; ++i) {
        PersonLine<SkillNumbers> line;
        line.key = QStringLiteral("match-") + QString::number(i);
        line.name = QStringLiteral("First Team vs. Opponent ") + QString::number(i);
        line.numbers.sets = 4;
        line.numbers.total = 60 + i;
        line.numbers.efficiency = 0.2;
        line.numbers.perfectRate = 0.4;
        line.numbers.errorRate = 0.1;
        line.numbers.qualities = {{QStringLiteral("#"), 24}, {QStringLiteral("+"), 10}, {QStringLiteral("!"), 8},
                                  {QStringLiteral("-"), 6}, {QStringLiteral("/"), 4}, {QStringLiteral("="), 8}};
        lines.append(line);
    }
    return lines;
}

QList<ReportGrid::Model> seasonGrids() {
    // Built once, on the first call, and then shared, so both sides paint the very same cells.
    // Because the static is local, nothing is built before main has created the QApplication.
    static const QList<ReportGrid::Model> grids = [] {
        const auto matches = seasonMatches();
        return QList<ReportGrid::Model>{DesktopBoxScore::grid(seasonBoxScore()),
                                        DesktopSkillGrid::grid(Kind::attack, matches, matches.first().numbers,
                                                               QStringLiteral("Match"))};
    }();
    return grids;
}

// Sizes and paints a widget that is never shown. Polishing comes first because the style and font
// it applies can change the size hint. The layout is activated by hand, since no event loop runs
// here to place the children; a widget without a layout skips that step.
void paintOnce(QWidget& widget) {
    widget.ensurePolished();
    widget.resize(widget.sizeHint());
    if (QLayout* layout = widget.layout())
        layout->activate();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    // Handing the pixels to the benchmark library keeps the compiler from treating the painting as
    // unused work.
    benchmark::DoNotOptimize(image.bits());
}

// Returns seconds, the unit SetIterationTime takes. Each view is destroyed at the end of its pass,
// before the clock is read again, so its teardown counts too; labelGrids works the same way.
double drawnGrids() {
    const auto start = std::chrono::steady_clock::now();
    for (const ReportGrid::Model& model : seasonGrids()) {
        ReportGridView view(model, [](const Cell&) {});
        paintOnce(view);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double labelGrids() {
    const auto start = std::chrono::steady_clock::now();
    for (const ReportGrid::Model& model : seasonGrids()) {
        // The page is the parent of the layout and of every label, so leaving the loop body frees
        // them all.
        QWidget page;
        auto* grid = new QGridLayout(&page);
        grid->setSpacing(0);
        // The row count runs on from the header into the lines: after two header rows, the first
        // line lands in row 2.
        int row = 0;
        for (const auto& header : model.header) {
            for (int c = 0; c < header.size(); ++c)
                grid->addWidget(new QLabel(header.at(c).text, &page), row, c);
            ++row;
        }
        for (const auto& line : model.lines) {
            for (int c = 0; c < line.values.size(); ++c) {
                auto* label = new QLabel(line.values.at(c).text, &page);
                // The conversion to int drops any fraction of a pixel in the model's width.
                label->setFixedWidth(int(line.values.at(c).width));
                grid->addWidget(label, row, c);
            }
            ++row;
        }
        paintOnce(page);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The function times itself, so the registration needs UseManualTime for the reported time to be
// the one set here.
void BM_DrawnGrids(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(drawnGrids());
}
BENCHMARK(BM_DrawnGrids)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LabelGrids(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(labelGrids());
}
BENCHMARK(BM_LabelGrids)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both in one loop, so the ratio comes from the same machine state.
void BM_DrawnVersusLabels(benchmark::State& state) {
    // Sums over all iterations, so the counter is a ratio of totals, not a mean of ratios: 2 ms
    // against 3 ms, then 2 ms against 5 ms, gives 4 / 8 = 0.5.
    double drawn = 0;
    double labels = 0;
    for (auto _ : state) {
        const double d = drawnGrids();
        const double l = labelGrids();
        drawn += d;
        labels += l;
        state.SetIterationTime(d + l);
    }
    // A label time of zero reports 0 instead of dividing by it.
    state.counters["grid/labels"] = labels > 0 ? drawn / labels : 0;
}
BENCHMARK(BM_DrawnVersusLabels)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before any widget. It also takes its own options, such as
    // -platform, out of argv, so the check for unrecognized arguments below does not reject them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
