// Two drawings of the squad and ranks screens against plain widgets in the same run:
// - the leaderboard lens with 300 ranking rows (pictures, medals, guest marks): the time
//   to its first paint, and a scroll from top to bottom page by page with the pinned
//   viewer row checked at every step, against 300 rows of plain labels in a scroll area;
//   counters "lens/plain paint" and "lens/plain scroll";
// - five drawn squad cards during their light sweep, frames per second, against five
//   floors that draw every part of the card again at every frame with plain QPainter calls
//   (one frame of each is compared before the runs, SameFrame.h: a floor that draws
//   otherwise fails the program); counter "cards/plain fps" (the floor's frame rate divided
//   by the cards', so below 1 means the cards are faster).
// Each figure is read in the "_median" row, taken over repetitions, with their min and max
// beside it.
#include "club/leagues/Leaderboard.h"
#include "players/ui/RanksView.h"
#include "squad/ui/SquadArt.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"
#include "../SameFrame.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <cmath>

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

// A card's floor: everything the drawn card shows, drawn again at every frame with plain
// QPainter calls (the frame's diagonal, the panel's luminous fill, its facets and their
// turned shade, the tipped court, the light band at the sweep's place, the rarity and its
// ball, the medallion and its symbol, the short effect and the title shrunk to fit), where the
// card keeps the parts under and over the band drawn once.
class PlainCard : public QWidget {
public:
    PlainCard(CardDefinition definition, QWidget* parent) : QWidget(parent), m_definition(std::move(definition)) {}
    double shine = -0.8;

protected:
    static QFont font(double pixels, QFont::Weight weight, bool condensed) {
        QFont f;
        f.setPixelSize(std::max(1, int(std::lround(pixels))));
        f.setWeight(weight);
        if (condensed)
            f.setStretch(QFont::Condensed);
        return f;
    }
    static void symbol(QPainter& p, const QString& name, const QRectF& box, double pixels) {
        const QPixmap glyph = BCIcon::pixmap(name, pixels, Qt::white, 1);
        const QSizeF size = QSizeF(glyph.size());
        p.drawPixmap(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), glyph,
                     QRectF(QPointF(0, 0), size));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        double w = width(), h = w * 1.4;
        if (h > height()) {
            h = height();
            w = h / 1.4;
        }
        const QRectF card((width() - w) / 2, (height() - h) / 2, w, h);
        const QList<QColor> frame = SquadCardArt::frameColors(m_definition.rarity);
        QLinearGradient diagonal(card.topLeft(), card.bottomRight());
        for (qsizetype i = 0; i < frame.size(); ++i)
            diagonal.setColorAt(double(i) / double(frame.size() - 1), frame[i]);
        QPainterPath outer;
        outer.addRoundedRect(card, 0.085 * w, 0.085 * w);
        p.fillPath(outer, diagonal);
        const QRectF panel = card.adjusted(0.032 * w, 0.032 * w, -0.032 * w, -0.032 * w);
        QPainterPath inner;
        inner.addRoundedRect(panel, 0.058 * w, 0.058 * w);
        p.save();
        p.setClipPath(inner);
        BC::paintGradient(p, panel, BC::Gradients::luminous());
        const QPainterPath facets = SquadShapes::cardFacets(panel);
        p.fillPath(facets, QColor(255, 255, 255, 18));
        QTransform turned;
        turned.translate(panel.center().x(), panel.center().y());
        turned.rotate(180);
        turned.translate(-panel.center().x(), -panel.center().y());
        p.fillPath(turned.map(facets), QColor(0, 0, 0, 20));
        const QRectF box(panel.center().x() - 0.43 * w, panel.center().y() - 0.18 * w, 0.86 * w, 0.36 * w);
        QTransform tipped;
        tipped.translate(box.center().x(), box.top() + 0.12 * w);
        tipped.scale(1.0, std::cos(52.0 * M_PI / 180.0));
        tipped.translate(-box.center().x(), -box.top());
        p.setPen(QPen(QColor(255, 255, 255, 51), std::max(0.012 * w, 1.0), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tipped.map(SquadShapes::courtFloor(box)));
        const QRectF moved = panel.translated(shine * w, 0);
        QLinearGradient band(moved.topLeft(), moved.bottomRight());
        band.setColorAt(0.4, Qt::transparent);
        band.setColorAt(0.5, QColor(255, 255, 255, 97));
        band.setColorAt(0.6, Qt::transparent);
        p.fillRect(panel, band);

        const double in = 0.07 * w - 0.032 * w;
        const QRectF column = panel.adjusted(in, in, -in, -(0.08 * w - 0.032 * w));
        double y = column.top();
        const QFont rarityFont = font(0.085 * w, QFont::Black, true);
        p.setFont(rarityFont);
        p.setPen(SquadCardArt::rarityInk(m_definition.rarity));
        const double rowHeight = QFontMetricsF(rarityFont).height();
        p.drawText(QRectF(column.left(), y, column.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   coding::raw(m_definition.rarity).toUpper());
        p.setOpacity(0.85);
        symbol(p, QStringLiteral("volleyball"), QRectF(column.right() - 0.1 * w, y, 0.1 * w, rowHeight), 0.1 * w);
        p.setOpacity(1.0);
        y += rowHeight + 0.09 * w;
        const QRectF medallion(card.center().x() - 0.25 * w, y, 0.5 * w, 0.5 * w);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 77));
        p.drawEllipse(medallion.translated(0, 0.03 * w));
        p.setBrush(QColor(255, 255, 255, 33));
        p.drawEllipse(medallion);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 71), 0.014 * w));
        p.drawEllipse(medallion.adjusted(0.007 * w, 0.007 * w, -0.007 * w, -0.007 * w));
        symbol(p, m_definition.symbol, medallion, 0.22 * w);
        const QFont effectFont = font(0.068 * w, QFont::DemiBold, false);
        const double effectHeight = 2.2 * QFontMetricsF(effectFont).height();
        const QRectF effect(column.left(), column.bottom() - effectHeight, column.width(), effectHeight);
        p.setFont(effectFont);
        p.setPen(QColor(255, 255, 255, 235));
        p.drawText(effect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_definition.shortEffect);
        const double bottom = effect.top() - 0.035 * w;
        const QString title = m_definition.title.toUpper();
        const QRectF available(column.left(), y + 0.5 * w, column.width(), std::max(0.0, bottom - y - 0.5 * w));
        QFont titleFont;
        for (double scale = 1.0; scale >= 0.7; scale -= 0.05) {
            titleFont = font(0.135 * w * scale, QFont::Black, true);
            const QRectF needed =
                QFontMetricsF(titleFont).boundingRect(available, Qt::TextWordWrap | Qt::AlignHCenter, title);
            if (needed.height() <= 2.2 * QFontMetricsF(titleFont).height() && needed.width() <= available.width())
                break;
        }
        p.setFont(titleFont);
        p.setPen(Qt::white);
        p.drawText(available, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title);
        p.restore();
    }

private:
    CardDefinition m_definition;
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
        auto* card = new PlainCard(rare, &plainWindow);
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
                card->shine = -0.8 + 2.2 * f / kFrames;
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

// One card's frame in the middle of its sweep against its floor's.
bool floorDrawsTheCard() {
    const CardDefinition rare = *CardDefinition::fromKind(QStringLiteral("BONUS_PLUS_ONE_NEXT_SESSION"));
    SquadCardArt card(rare, false);
    card.setFixedSize(160, 224);
    card.setShine(0.3);
    PlainCard plain(rare, nullptr);
    plain.setFixedSize(160, 224);
    plain.shine = 0.3;
    return sameframe::check("squad card sweep", card.grab().toImage(), plain.grab().toImage());
}

} // namespace

constexpr double kRepeatedSeconds = 3.0;
constexpr int kRepetitions = 5;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool same = floorDrawsTheCard();
    // One round swings by a factor of three: the figures are the median of repetitions of
    // at least kRepeatedSeconds each (see RepeatedRuns.h; both counts were chosen by measurement).
    if (!repeatedruns::initialize(argc, argv, kRepeatedSeconds, kRepetitions))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
