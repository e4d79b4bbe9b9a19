// The desktop league screen's results grid and the league table of a 16-team league (a
// double round robin, half of it played), painted offscreen; and a matchday change (the
// grid's highlight moves, then it is painted again). The other side is the same cells as
// plain labels in a grid layout, painted and, for the matchday change, given their new
// texts and painted again. "grid/labels" is the ratio to read for each.
#include "club/leagues/ui/DesktopLeagueGrid.h"
#include "club/leagues/ui/LeagueTable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <chrono>

namespace {

constexpr int kTeams = 16;

const TeamLeague& league16() {
    static const TeamLeague league = [] {
        TeamLeague l;
        l.status = TeamLeague::Status::ready;
        l.link = TeamLeague::Link{"t0", "Team 0", "L", "League", std::nullopt, 2, 2, 3};
        QList<TeamLeague::Match> matches;
        const QDateTime start(QDate(2026, 9, 5), QTime(17, 0), Qt::UTC);
        for (int round = 0; round < 2 * (kTeams - 1); ++round)
            for (int pair = 0; pair < kTeams / 2; ++pair) {
                const int first = (round + pair) % (kTeams - 1);
                const int second = pair == 0 ? kTeams - 1 : (round + kTeams - 1 - pair) % (kTeams - 1);
                const int home = round < kTeams - 1 ? first : second;
                const int away = round < kTeams - 1 ? second : first;
                TeamLeague::Match m;
                m.id = QStringLiteral("m%1-%2").arg(round).arg(pair);
                m.matchday = round + 1;
                m.startsAt = start.addDays(7 * round);
                m.hasTime = true;
                m.home = {QStringLiteral("t%1").arg(home), QStringLiteral("Volley Club %1").arg(home), {}};
                m.away = {QStringLiteral("t%1").arg(away), QStringLiteral("Volley Club %1").arg(away), {}};
                if (round < kTeams - 1)
                    m.result = TeamLeague::Match::Result{3, qint64(pair % 3), {"25:20", "25:22", "25:18"}};
                matches << m;
            }
        l.matches = matches;
        for (int i = 0; i < kTeams; ++i) {
            TeamLeague::Row row;
            row.rank = i + 1;
            row.team = {QStringLiteral("t%1").arg(i), QStringLiteral("Volley Club %1").arg(i), {}};
            row.points = 60 - 3 * i;
            row.isOwn = i == 0;
            l.table << row;
        }
        return l;
    }();
    return league;
}

// The same cells as labels: a corner, the headers, and per row a name and its cells.
struct LabelGrid {
    QWidget host;
    QList<QList<QLabel*>> cells;
    LabelGrid() {
        auto* layout = new QGridLayout(&host);
        layout->setSpacing(3);
        const auto headers = DesktopResultsGrid::headers(league16(), std::nullopt);
        for (int c = 0; c < headers.size(); ++c)
            layout->addWidget(new QLabel(headers.at(c).badge), 0, c + 1);
        const auto grid = DesktopResultsGrid::cells(league16(), std::nullopt, 1);
        for (int r = 0; r < grid.size(); ++r) {
            layout->addWidget(new QLabel(headers.at(r).name), r + 1, 0);
            QList<QLabel*> line;
            for (int c = 0; c < grid.at(r).size(); ++c) {
                auto* label = new QLabel(grid.at(r).at(c).text);
                label->setFixedSize(46, 34);
                label->setAlignment(Qt::AlignCenter);
                label->setToolTip(grid.at(r).at(c).label);
                layout->addWidget(label, r + 1, c + 1);
                line << label;
            }
            cells << line;
        }
        host.adjustSize();
    }
    void highlight(qint64 matchday) {
        const auto grid = DesktopResultsGrid::cells(league16(), std::nullopt, matchday);
        for (int r = 0; r < grid.size(); ++r)
            for (int c = 0; c < grid.at(r).size(); ++c) {
                const bool on = grid.at(r).at(c).border == DesktopResultsGrid::Cell::Border::highlight;
                cells[r][c]->setText(grid.at(r).at(c).text);
                cells[r][c]->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
            }
    }
};

struct PaintedGrid {
    DesktopResultsGrid grid{league16(), std::nullopt, 1, QSize(46, 34)};
    LeagueTable table{league16()};
    PaintedGrid() { table.resize(500, table.sizeHint().height()); }
};

void paint(QWidget& widget) {
    benchmark::DoNotOptimize(widget.grab());
}

void BM_GridAndTablePaint(benchmark::State& state) {
    PaintedGrid painted;
    for (auto _ : state) {
        paint(painted.grid);
        paint(painted.table);
    }
}
BENCHMARK(BM_GridAndTablePaint)->Unit(benchmark::kMillisecond);

void BM_LabelsPaint(benchmark::State& state) {
    LabelGrid labels;
    for (auto _ : state)
        paint(labels.host);
}
BENCHMARK(BM_LabelsPaint)->Unit(benchmark::kMillisecond);

// Both sides in one loop: first paint, then a matchday change and the next paint.
void BM_GridVersusLabels(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    PaintedGrid painted;
    LabelGrid labels;
    Clock::duration gridPaint{}, labelPaint{}, gridChange{}, labelChange{};
    qint64 day = 1;
    for (auto _ : state) {
        day = day % (2 * (kTeams - 1)) + 1;
        const auto t0 = Clock::now();
        paint(painted.grid);
        paint(painted.table);
        const auto t1 = Clock::now();
        paint(labels.host);
        const auto t2 = Clock::now();
        painted.grid.setHighlight(day);
        paint(painted.grid);
        const auto t3 = Clock::now();
        labels.highlight(day);
        paint(labels.host);
        const auto t4 = Clock::now();
        gridPaint += t1 - t0;
        labelPaint += t2 - t1;
        gridChange += t3 - t2;
        labelChange += t4 - t3;
    }
    const auto ratio = [](Clock::duration a, Clock::duration b) { return b.count() > 0 ? double(a.count()) / double(b.count()) : 0.0; };
    state.counters["paint grid/labels"] = ratio(gridPaint, labelPaint);
    state.counters["matchday grid/labels"] = ratio(gridChange, labelChange);
}
BENCHMARK(BM_GridVersusLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
