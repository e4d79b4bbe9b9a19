// The benchmark board list with 60 rows and the history chart with 200 results, built,
// laid out and painted into an image, against the same rows as plain QLabels in a layout
// and the same points drawn as a plain polyline. Read the counters "board/plain" and
// "chart/plain".
#include "playercards/BenchmarkValueText.h"
#include "playercards/ui/BenchmarkBoardViews.h"
#include "playercards/ui/BenchmarkSummaryCard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace PlayerCards;

namespace {

Benchmark benchBenchmark() {
    Benchmark b;
    b.id = QStringLiteral("b1");
    b.name = QStringLiteral("Line run");
    b.unit = QStringLiteral("s");
    b.direction = Direction::lower;
    b.floor = 9.5;
    b.teamTarget = 7.8;
    return b;
}

Board benchBoard() {
    Board board;
    board.benchmark = benchBenchmark();
    for (int i = 0; i < 60; ++i) {
        Board::Entry entry;
        entry.rank = i + 1;
        entry.member = Member{QStringLiteral("m%1").arg(i), QStringLiteral("Player %1").arg(i), i, QStringLiteral("SETTER")};
        entry.value = 7.8 + 0.03 * i;
        entry.previous = 7.9 + 0.03 * i;
        entry.isYou = i == 30;
        board.entries.append(entry);
    }
    return board;
}

BenchmarkHistory benchHistory() {
    BenchmarkHistory h;
    h.benchmark = benchBenchmark();
    h.target = 7.8;
    QDateTime at(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < 200; ++i) {
        h.results.append({9.5 - 0.008 * i + 0.1 * std::sin(i), at, Source::testDay, std::nullopt});
        at = at.addDays(2);
    }
    h.latest = BenchmarkHistory::Latest{h.results.last().value, at, std::nullopt, std::nullopt, false};
    return h;
}

void paintInto(QWidget& widget, QImage& image) {
    widget.resize(600, widget.sizeHint().height());
    widget.ensurePolished();
    if (QLayout* layout = widget.layout())
        layout->activate();
    image.fill(Qt::white);
    widget.render(&image);
}

void BM_Board60Rows(benchmark::State& state) {
    const Board board = benchBoard();
    QImage image(600, 4000, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            BenchmarkBoardList list(board, std::nullopt);
            paintInto(list, image);
        }
        viewNanos += timer.nsecsElapsed();
        timer.restart();
        {
            QWidget plain;
            auto* layout = new QVBoxLayout(&plain);
            for (const Board::Entry& entry : board.entries) {
                auto* row = new QHBoxLayout;
                row->addWidget(new QLabel(QString::number(*entry.rank)));
                row->addWidget(new QLabel(entry.member.name));
                row->addWidget(new QLabel(formatValue(*entry.value, board.benchmark.unit)));
                row->addWidget(new QLabel(formatChange(*entry.value - *entry.previous, board.benchmark.unit)));
                layout->addLayout(row);
            }
            paintInto(plain, image);
        }
        plainNanos += timer.nsecsElapsed();
    }
    state.counters["board/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Board60Rows)->Unit(benchmark::kMillisecond);

void BM_Chart200Results(benchmark::State& state) {
    const BenchmarkHistory history = benchHistory();
    QImage image(600, 170, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            BenchmarkHistoryChart chart(history);
            chart.resize(600, 170);
            image.fill(Qt::white);
            chart.render(&image);
        }
        viewNanos += timer.nsecsElapsed();
        timer.restart();
        {
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QPolygonF line;
            for (qsizetype i = 0; i < history.results.size(); ++i)
                line << QPointF(3.0 * double(i), 170 - (history.results[i].value - 7) * 60);
            p.drawPolyline(line);
            for (const QPointF& point : line) {
                p.drawEllipse(point, 4, 4);
                p.drawText(point + QPointF(-8, 14), QStringLiteral("8.1 s"));
            }
        }
        plainNanos += timer.nsecsElapsed();
    }
    state.counters["chart/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Chart200Results)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
