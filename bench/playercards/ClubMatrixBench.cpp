// The club benchmark matrix with 40 rows and 8 groups: the first paint (built, laid out and
// painted into an image), then 100 keyboard moves, each moving the highlight, scrolling it
// into view and painting again; against a plain QTableView over a QStandardItemModel of
// the same cell texts, moved by its own arrow keys. Read "paint/plain" and "moves/plain"
// ("paint_ms" and "plain_paint_ms" are the first paints alone), in the "_median" row: each
// figure is taken over repetitions, with their min and max beside it.
#include "playercards/ClubBenchmarkText.h"
#include "playercards/ClubBenchmarks.h"
#include "playercards/desktop/DesktopClubBenchmarkMatrix.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"

using ClubBenchmarks::Cell;
using ClubBenchmarks::Column;
using ClubBenchmarks::Group;
using ClubBenchmarks::Matrix;
using ClubBenchmarks::MatrixSection;
using ClubBenchmarks::Move;
using ClubBenchmarks::Position;
using ClubBenchmarks::Row;

namespace {

constexpr int kClubRows = 40;
constexpr int kClubGroups = 8;
constexpr int kClubMoves = 100;
constexpr int kPaintRounds = 10;

QList<Group> clubGroups() {
    QList<Group> groups;
    for (int g = 0; g < kClubGroups; ++g) {
        Group group;
        group.id = QStringLiteral("g%1").arg(g);
        group.name = QStringLiteral("Group %1").arg(g);
        group.teams = {{QStringLiteral("t%1").arg(g), QStringLiteral("Team %1").arg(g)}};
        for (int r = 0; r < kClubRows; ++r) {
            if ((r + g) % 5 == 0)
                continue; // some cells stay empty
            ClubBenchmarks::Benchmark b;
            b.id = QStringLiteral("b%1-%2").arg(g).arg(r);
            b.clubGroupId = group.id;
            b.name = QStringLiteral("Benchmark %1").arg(r);
            b.unit = r % 3 == 0 ? QString() : QStringLiteral("cm");
            b.section = PlayerCards::allSections[r % 3];
            b.floor = 10 + r;
            b.target = 40 + r + g;
            b.catalogKey = QStringLiteral("key-%1").arg(r);
            group.benchmarks.append(b);
        }
        groups.append(group);
    }
    return groups;
}

// The same texts in a plain table: a header row of group names, a row per benchmark.
void fillPlain(QStandardItemModel& model, const Matrix& matrix) {
    model.setColumnCount(int(matrix.columns.size()) + 1);
    QStringList headers{QStringLiteral("Benchmark")};
    for (const Column& column : matrix.columns)
        headers.append(column.name + u'\n' + column.teamNames.join(QStringLiteral(", ")));
    model.setHorizontalHeaderLabels(headers);
    for (const MatrixSection& section : matrix.sections) {
        model.appendRow(new QStandardItem(PlayerCards::title(section.section)));
        for (const Row& row : section.rows) {
            QList<QStandardItem*> items{new QStandardItem(row.name + u' ' + row.unit)};
            for (const std::optional<Cell>& cell : row.cells)
                items.append(
                    new QStandardItem(cell ? ClubBenchmarkText::bareValue(cell->benchmark.target, row.unit) +
                                                 QStringLiteral(" from ") +
                                                 ClubBenchmarkText::bareValue(cell->benchmark.floor, row.unit)
                                           : QStringLiteral("Not tracked")));
            model.appendRow(items);
        }
    }
}

const int kClubKeys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right};

void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

struct Timed {
    qint64 paint = 0;
    qint64 moves = 0;
};

Timed runMatrix(const QList<Group>& groups, QImage& image, int moves = kClubMoves) {
    Timed timed;
    QElapsedTimer timer;
    timer.start();
    DesktopClubBenchmarkMatrix matrix;
    const Matrix model(groups, QString());
    matrix.setMatrix(model, QString());
    std::optional<Position> at = model.position(std::nullopt, Move::first);
    matrix.setHighlight(at, false);
    // What the screen does with a key: the next position, highlighted and scrolled to.
    matrix.keyHandler = [&](int key, Qt::KeyboardModifiers) {
        const Move move = key == Qt::Key_Down ? Move::down : key == Qt::Key_Right ? Move::right : Move::up;
        at = model.position(at, move);
        matrix.setHighlight(at, true);
        return true;
    };
    matrix.resize(1200, 700);
    image.fill(Qt::white);
    matrix.render(&image);
    timed.paint = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < moves; ++i) {
        press(&matrix, kClubKeys[i % 5]);
        matrix.render(&image);
    }
    timed.moves = timer.nsecsElapsed();
    return timed;
}

Timed runPlain(const QList<Group>& groups, QImage& image, int moves = kClubMoves) {
    Timed timed;
    QElapsedTimer timer;
    timer.start();
    QTableView table;
    QStandardItemModel model;
    fillPlain(model, Matrix(groups, QString()));
    table.setModel(&model);
    table.horizontalHeader()->setDefaultSectionSize(170);
    table.verticalHeader()->hide();
    table.setCurrentIndex(model.index(1, 1));
    table.resize(1200, 700);
    image.fill(Qt::white);
    table.render(&image);
    timed.paint = timer.nsecsElapsed();
    timer.restart();
    for (int i = 0; i < moves; ++i) {
        press(&table, kClubKeys[i % 5]);
        table.render(&image);
    }
    timed.moves = timer.nsecsElapsed();
    return timed;
}

void BM_ClubMatrix(benchmark::State& state) {
    const QList<Group> groups = clubGroups();
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    Timed matrix;
    Timed plain;
    // One untimed round first: the fonts, glyph caches and style the first paint of the
    // process loads would otherwise all count against whichever table is painted first.
    runMatrix(groups, image);
    runPlain(groups, image);
    for (auto _ : state) {
        // A first paint is a fiftieth of the moves: it is timed over several rounds of its
        // own, each side in turn, so that one slow round does not make the ratio.
        for (int round = 0; round < kPaintRounds; ++round) {
            matrix.paint += runMatrix(groups, image, 0).paint;
            plain.paint += runPlain(groups, image, 0).paint;
        }
        matrix.moves += runMatrix(groups, image).moves;
        plain.moves += runPlain(groups, image).moves;
    }
    state.counters["paint/plain"] = plain.paint ? double(matrix.paint) / double(plain.paint) : 0;
    state.counters["moves/plain"] = plain.moves ? double(matrix.moves) / double(plain.moves) : 0;
    const double paints = double(state.iterations()) * kPaintRounds;
    state.counters["matrix_ms"] = (double(matrix.paint) / paints + double(matrix.moves) / double(state.iterations())) / 1e6;
    state.counters["paint_ms"] = double(matrix.paint) / 1e6 / paints;
    state.counters["plain_paint_ms"] = double(plain.paint) / 1e6 / paints;
}
BENCHMARK(BM_ClubMatrix)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

} // namespace

constexpr double kRepeatedSeconds = 4.0;
constexpr int kRepetitions = 5;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // One round swings by a factor of three: the figures are the median of repetitions of
    // at least kRepeatedSeconds each (see RepeatedRuns.h; both counts were chosen by measurement).
    if (!repeatedruns::initialize(argc, argv, kRepeatedSeconds, kRepetitions))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
