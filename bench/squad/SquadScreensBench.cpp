// Two drawings of the squad and ranks screens against plain widgets in the same run:
// - the leaderboard lens with 300 ranking rows (pictures, medals, guest marks): the time
//   to its first paint, and a scroll from top to bottom page by page with the pinned
//   viewer row checked at every step, against 300 rows of plain labels in a scroll area;
//   counters "lens/plain paint" and "lens/plain scroll";
// - five drawn squad cards during their light sweep, frames per second, against five
//   plain rounded rectangles with the same texts; counter "cards/plain fps" (the plain
//   side's frame rate divided by the cards', so below 1 would mean the cards are faster).
// Each figure is read in the "_median" row, taken over repetitions, with their min and max
// beside it.
#include "club/leagues/Leaderboard.h"
#include "players/ui/RanksView.h"
#include "squad/ui/SquadArt.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 300;
const QSize kWindow(700, 900);

AppStore& boardStore() {
    static QTemporaryDir support;
    static std::unique_ptr<AppStore> store;
    if (!store) {
        store = std::make_unique<AppStore>(support.path());
        Team team;
        team.id = QStringLiteral("team");
        team.name = QStringLiteral("First Team");
        store->setActiveTeam(team);
        APIContracts::Bootstrap boot;
        boot.user.id = QStringLiteral("member-150");
        store->setBootstrap(boot);
        Leaderboard board;
        for (int i = 0; i < kRows; ++i) {
            Leaderboard::Entry e;
            e.id = QStringLiteral("member-") + QString::number(i);
            e.name = QStringLiteral("Player ") + QString::number(i);
            e.totalPoints = 1000 - i * 3;
            e.monthlyAttendance = i % 12;
            e.currentStreak = i % 7;
            // Pictures on a closed loopback port: every load fails at once, offline.
            e.image = QStringLiteral("https://127.0.0.1:9/") + e.id + QStringLiteral(".png");
            e.isGuest = i % 9 == 0;
            if (i % 4 == 0)
                e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold},
                                                                   {SideQuests::Quest::driver, SideQuests::Medal::bronze}};
            board.leaderboard.append(e);
        }
        store->setLeaderboard(board);
    }
    return *store;
}

QWidget* plainBoard() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(0);
    for (int i = 0; i < kRows; ++i) {
        auto* row = new QWidget(page);
        row->setFixedHeight(56);
        auto* cells = new QHBoxLayout(row);
        cells->addWidget(new QLabel(QString::number(i + 1), row));
        cells->addWidget(new QLabel(QStringLiteral("Player ") + QString::number(i), row), 1);
        cells->addWidget(new QLabel(QString::number(1000 - i * 3) + QStringLiteral(" Team Points"), row));
        column->addWidget(row);
    }
    scroll->setWidget(page);
    return scroll;
}

double firstPaint(const std::function<QWidget*()>& make) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> widget(make());
    widget->resize(kWindow);
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    (void)widget->grab();
    return double(timer.nsecsElapsed()) / 1e9;
}

double scrollThrough(QWidget* window, QScrollBar* bar) {
    QElapsedTimer timer;
    timer.start();
    for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        QApplication::processEvents();
        window->repaint();
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_LeaderboardVersusPlain(benchmark::State& state) {
    AppStore& store = boardStore();
    double lensPaint = 0, plainPaint = 0, lensScroll = 0, plainScroll = 0;
    for (auto _ : state) {
        lensPaint += firstPaint([&] { return new RanksView(store); });
        plainPaint += firstPaint([] { return plainBoard(); });
        RanksView ranks(store);
        ranks.resize(kWindow);
        ranks.show();
        QApplication::processEvents();
        lensScroll += scrollThrough(&ranks, ranks.scrollArea()->verticalScrollBar());
        std::unique_ptr<QWidget> plain(plainBoard());
        plain->resize(kWindow);
        plain->show();
        QApplication::processEvents();
        plainScroll += scrollThrough(plain.get(), static_cast<QScrollArea*>(plain.get())->verticalScrollBar());
    }
    state.counters["lens/plain paint"] = lensPaint / plainPaint;
    state.counters["lens/plain scroll"] = lensScroll / plainScroll;
    std::printf("leaderboard %d rows: lens/plain first paint %.2f, scroll %.2f (lens %.1f ms / plain %.1f ms, "
                "scroll %.1f ms / %.1f ms)\n",
                kRows, lensPaint / plainPaint, lensScroll / plainScroll, lensPaint * 1e3, plainPaint * 1e3,
                lensScroll * 1e3, plainScroll * 1e3);
}
BENCHMARK(BM_LeaderboardVersusPlain)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

class PlainCard : public QWidget {
public:
    PlainCard(QString title, QString effect, QWidget* parent) : QWidget(parent), m_title(std::move(title)), m_effect(std::move(effect)) {}
    double shine = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        p.fillPath(card, QColor(0x1450D6));
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, m_title);
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignBottom | Qt::AlignHCenter | Qt::TextWordWrap, m_effect);
    }

private:
    QString m_title, m_effect;
};

void BM_CardSweepVersusPlain(benchmark::State& state) {
    const CardDefinition rare = *CardDefinition::fromKind(QStringLiteral("BONUS_PLUS_ONE_NEXT_SESSION"));
    QWidget cardsWindow;
    auto* cardsRow = new QHBoxLayout(&cardsWindow);
    QList<SquadCardArt*> cards;
    for (int i = 0; i < 5; ++i) {
        auto* card = new SquadCardArt(rare, false, &cardsWindow);
        card->setFixedSize(160, 224);
        cardsRow->addWidget(card);
        cards.append(card);
    }
    QWidget plainWindow;
    auto* plainRow = new QHBoxLayout(&plainWindow);
    QList<PlainCard*> plains;
    for (int i = 0; i < 5; ++i) {
        auto* card = new PlainCard(rare.title, rare.shortEffect, &plainWindow);
        card->setFixedSize(160, 224);
        plainRow->addWidget(card);
        plains.append(card);
    }
    cardsWindow.show();
    plainWindow.show();
    QApplication::processEvents();
    constexpr int kFrames = 60;
    double cardSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int f = 0; f < kFrames; ++f) {
            for (SquadCardArt* card : cards)
                card->setShine(-0.8 + 2.2 * f / kFrames);
            cardsWindow.repaint();
        }
        cardSeconds += double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        for (int f = 0; f < kFrames; ++f) {
            for (PlainCard* card : plains) {
                card->shine = f;
                card->update();
            }
            plainWindow.repaint();
        }
        plainSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double cardFps = kFrames * double(state.iterations()) / cardSeconds;
    const double plainFps = kFrames * double(state.iterations()) / plainSeconds;
    state.counters["cards fps"] = cardFps;
    state.counters["plain fps"] = plainFps;
    state.counters["cards/plain fps"] = plainFps / cardFps;
    std::printf("five cards during the sweep: %.0f fps, plain %.0f fps, plain/cards %.2f\n", cardFps, plainFps,
                plainFps / cardFps);
}
BENCHMARK(BM_CardSweepVersusPlain)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

} // namespace

constexpr double kRepeatedSeconds = 3.0;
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
