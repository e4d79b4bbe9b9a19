// 30 compact player cards and one full card with 12 facet rows, built and painted offscreen,
// against the same texts as plain QLabels in a layout. Read the counters "compact30/plain"
// and "full12/plain": the same cards come back at every repetition, as a list shown again
// does. "compact30first/plain" shows 30 cards never drawn before at every repetition (each
// player's name is new), as a list opened on other players does.
#include "playercards/BenchmarkValueText.h"
#include "playercards/ui/PlayerCardArt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <benchmark/benchmark.h>

using namespace PlayerCards;

namespace {

PlayerCardArt::Inputs benchCard(int rows, bool compact, int index) {
    PlayerCardArt::Inputs in;
    in.teamName = QStringLiteral("First Team");
    in.player = {QStringLiteral("Player Number %1").arg(index), index, QStringLiteral("OUTSIDE")};
    in.compact = compact;
    in.colourway = PlayerCardColourway::all().at(index % 4);
    in.card.overall = 60 + index % 30;
    in.card.previousOverall = 58 + index % 30;
    in.footnote = QStringLiteral("Test Day 12 Mar · 3 Benchmarks up");
    for (Section section : allSections)
        in.card.sections.append({section, 70, {}});
    for (int i = 0; i < rows; ++i) {
        Benchmark b;
        b.id = QStringLiteral("b%1").arg(i);
        b.name = QStringLiteral("Benchmark %1").arg(i);
        b.unit = i % 2 ? QStringLiteral("s") : QStringLiteral("cm");
        b.section = allSections.at(i % 3);
        b.onCard = true;
        in.benchmarks.append(b);
        Card::Row row;
        row.benchmarkId = b.id;
        row.current = 40 + i;
        row.previous = 38 + i;
        row.fill = 0.1 * (i % 10);
        row.previousFill = 0.05 * (i % 10);
        in.card.sections[i % 3].rows.append(row);
    }
    return in;
}

// The same texts as labels: header, overall, name, info, each row's name, value and change, footer.
QWidget* plainCard(const PlayerCardArt::Inputs& in) {
    auto* card = new QWidget;
    card->setFixedWidth(PlayerCardArt::cardWidth);
    auto* column = new QVBoxLayout(card);
    column->addWidget(new QLabel(in.teamName));
    column->addWidget(new QLabel(QString::number(*in.card.overall)));
    column->addWidget(new QLabel(in.player.name));
    column->addWidget(new QLabel(QStringLiteral("#7 · OUTSIDE HITTER")));
    for (const Benchmark& b : in.benchmarks) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(b.name));
        row->addWidget(new QLabel(formatValue(40, b.unit)));
        row->addWidget(new QLabel(formatChange(2, b.unit)));
        column->addLayout(row);
    }
    column->addWidget(new QLabel(*in.footnote));
    return card;
}

void paintCard(QWidget& widget, QImage& image) {
    widget.ensurePolished();
    if (QLayout* layout = widget.layout())
        layout->activate();
    widget.render(&image);
}

// Builds and paints each card, then the same texts as plain labels; adds both times.
void timeCompactCards(const QList<PlayerCardArt::Inputs>& cards, QImage& image, qint64& viewNanos, qint64& plainNanos) {
    QElapsedTimer timer;
    timer.start();
    for (const auto& in : cards) {
        PlayerCardArt art(in);
        image.fill(Qt::transparent);
        paintCard(art, image);
    }
    viewNanos += timer.nsecsElapsed();
    timer.restart();
    for (const auto& in : cards) {
        std::unique_ptr<QWidget> plain(plainCard(in));
        plain->adjustSize();
        image.fill(Qt::transparent);
        paintCard(*plain, image);
    }
    plainNanos += timer.nsecsElapsed();
}

void BM_Compact30(benchmark::State& state) {
    QList<PlayerCardArt::Inputs> cards;
    for (int i = 0; i < 30; ++i)
        cards.append(benchCard(6, true, i));
    QImage image(PlayerCardArt::cardWidth, 700, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        timeCompactCards(cards, image, viewNanos, plainNanos);
    }
    state.counters["compact30/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Compact30)->Unit(benchmark::kMillisecond);

void BM_Compact30FirstDraw(benchmark::State& state) {
    QImage image(PlayerCardArt::cardWidth, 700, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    int shown = 0;
    for (auto _ : state) {
        QList<PlayerCardArt::Inputs> cards;
        for (int i = 0; i < 30; ++i) {
            cards.append(benchCard(6, true, i));
            cards.last().player.name = QStringLiteral("Player Number %1").arg(shown++);
        }
        timeCompactCards(cards, image, viewNanos, plainNanos);
    }
    state.counters["compact30first/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Compact30FirstDraw)->Unit(benchmark::kMillisecond);

void BM_Full12(benchmark::State& state) {
    const PlayerCardArt::Inputs in = benchCard(12, false, 3);
    QImage image(PlayerCardArt::cardWidth, 900, QImage::Format_ARGB32_Premultiplied);
    qint64 viewNanos = 0;
    qint64 plainNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            PlayerCardArt art(in);
            image.fill(Qt::transparent);
            paintCard(art, image);
        }
        viewNanos += timer.nsecsElapsed();
        timer.restart();
        {
            std::unique_ptr<QWidget> plain(plainCard(in));
            plain->adjustSize();
            image.fill(Qt::transparent);
            paintCard(*plain, image);
        }
        plainNanos += timer.nsecsElapsed();
    }
    state.counters["full12/plain"] = plainNanos ? double(viewNanos) / double(plainNanos) : 0;
}
BENCHMARK(BM_Full12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
