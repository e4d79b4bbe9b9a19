// The calendar section with a season of 1,000 events: the time to the first paint of the
// screen and the time to scroll its table from the first row to the last, against the
// same rows painted as plain labels in a scroll area. The ratios are printed after the
// run; the goal is at most 1.5 for both.
#include "events/desktop/DesktopCalendarView.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kSeasonEvents = 1000;
const QSize kWindow(1200, 900);

std::map<std::string, double> g_mean; // seconds per iteration, by benchmark

QList<Event> seasonEvents() {
    QList<Event> events;
    const QDateTime start(QDate(2026, 9, 1), QTime(18, 0), Qt::UTC);
    for (int i = 0; i < kSeasonEvents; ++i) {
        Event e;
        e.id = QStringLiteral("event-") + QString::number(i);
        e.type = i % 4 == 3 ? QStringLiteral("GAME") : QStringLiteral("TRAINING");
        e.title = e.type == u"GAME" ? QStringLiteral("First Team vs. Opponent ") + QString::number(i)
                                    : QStringLiteral("First Team training");
        e.date = start.addSecs(qint64(i) * 6 * 3600);
        e.teamId = QStringLiteral("team");
        e.location = QStringLiteral("Riverside Sports Hall");
        events.append(e);
    }
    return events;
}

AppStore& seasonStore() {
    static QTemporaryDir support;
    static AppStore store(support.path());
    static const bool filled = [] {
        store.setEvents(seasonEvents());
        store.setEventsLoaded(true);
        return true;
    }();
    (void)filled;
    return store;
}

// The same rows as plain labels: one label per cell, seven to a row.
QWidget* plainRows(const QList<Event>& events) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(0);
    const QLocale locale;
    for (const Event& e : events) {
        auto* row = new QWidget(page);
        row->setFixedHeight(40);
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(4, 0, 4, 0);
        const QDateTime local = e.date.toLocalTime();
        for (const QString& text : {locale.toString(local, QStringLiteral("ddd d MMM")) + QChar(u'\n') +
                                        locale.toString(local.time(), QLocale::ShortFormat),
                                    e.title, QStringLiteral("No response"), QString(QChar(0x2013)),
                                    QString(QChar(0x2013)), QString(QChar(0x2013)), e.location.value_or(QString())})
            cells->addWidget(new QLabel(text, row));
        column->addWidget(row);
    }
    scroll->setWidget(page);
    scroll->resize(kWindow);
    return scroll;
}

void record(benchmark::State& state, const char* name, double total, int count) {
    (void)state;
    if (count > 0)
        g_mean[name] = total / count;
}

void BM_CalendarFirstPaint(benchmark::State& state) {
    AppStore& store = seasonStore();
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<DesktopCalendarView>(store);
        view->resize(kWindow);
        const QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    record(state, "calendar-first-paint", total, count);
}

void BM_PlainLabelsFirstPaint(benchmark::State& state) {
    const QList<Event> events = seasonEvents();
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QWidget> view(plainRows(events));
        const QPixmap painted = view->grab();
        benchmark::DoNotOptimize(painted);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    record(state, "labels-first-paint", total, count);
}

// Scrolls a page at a time from the top to the bottom, painting each position.
double scrollThrough(QAbstractScrollArea* area) {
    QScrollBar* bar = area->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    bar->setValue(bar->minimum());
    for (int value = bar->minimum();; value += std::max(1, bar->pageStep())) {
        bar->setValue(std::min(value, bar->maximum()));
        const QPixmap painted = area->viewport()->grab();
        benchmark::DoNotOptimize(painted);
        if (value >= bar->maximum())
            break;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_CalendarScroll(benchmark::State& state) {
    AppStore& store = seasonStore();
    DesktopCalendarView view(store);
    view.resize(kWindow);
    (void)view.grab();
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        const double seconds = scrollThrough(view.table());
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    record(state, "calendar-scroll", total, count);
}

void BM_PlainLabelsScroll(benchmark::State& state) {
    std::unique_ptr<QWidget> view(plainRows(seasonEvents()));
    (void)view->grab();
    auto* area = static_cast<QScrollArea*>(view.get());
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        const double seconds = scrollThrough(area);
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    record(state, "labels-scroll", total, count);
}

BENCHMARK(BM_CalendarFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarScroll)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

void printRatio(const char* what, const char* ours, const char* plain) {
    if (!g_mean.count(ours) || !g_mean.count(plain) || g_mean[plain] <= 0)
        return;
    std::printf("%s: calendar %.2f ms, plain labels %.2f ms, ratio %.2f\n", what, g_mean[ours] * 1e3,
                g_mean[plain] * 1e3, g_mean[ours] / g_mean[plain]);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("first paint", "calendar-first-paint", "labels-first-paint");
    printRatio("scroll through the season", "calendar-scroll", "labels-scroll");
    return 0;
}
