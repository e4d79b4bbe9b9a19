// The calendar section with a season of 250, 1,000 and 4,000 events (the argument): the
// time to the first paint of the screen, and the time to scroll its table from the first
// row to the last page by page, against the same rows painted as plain labels in a
// scroll area. The two show different numbers of rows on a page, so scrolling is
// compared per row painted. The ratios per size are printed after the run; the goal
// is at most 1 per row painted.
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
#include <functional>
#include <string>
#include <map>
#include <memory>

namespace {

const std::vector<int64_t> kSeasonSizes{250, 1000, 4000};
const QSize kWindow(1200, 900);
constexpr int kPlainRowHeight = 40;

std::map<std::string, double> g_mean; // seconds per iteration (or per row painted), by benchmark and size
std::map<std::string, double> g_rowsPerPass; // rows painted by one scroll from top to bottom

std::string key(const char* name, int64_t events) {
    return std::string(name) + "/" + std::to_string(events);
}

QList<Event> seasonEvents(int count) {
    QList<Event> events;
    const QDateTime start(QDate(2026, 9, 1), QTime(18, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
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

AppStore& seasonStore(int count) {
    static QTemporaryDir support;
    static std::map<int, std::unique_ptr<AppStore>> stores;
    auto& store = stores[count];
    if (!store) {
        store = std::make_unique<AppStore>(support.path() + QStringLiteral("/") + QString::number(count));
        store->setEvents(seasonEvents(count));
        store->setEventsLoaded(true);
    }
    return *store;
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
        row->setFixedHeight(kPlainRowHeight);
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

void record(benchmark::State& state, const char* name, double total, double count) {
    if (count > 0)
        g_mean[key(name, state.range(0))] = total / count;
}

void BM_CalendarFirstPaint(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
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
    const QList<Event> events = seasonEvents(int(state.range(0)));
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

struct Scrolled {
    double seconds = 0;
    double rows = 0; // rows painted, summed over the positions
};

// Scrolls a page at a time from the top to the bottom, painting each position;
// `rowsShown` tells how many rows one position shows.
Scrolled scrollThrough(QAbstractScrollArea* area, const std::function<int()>& rowsShown) {
    QScrollBar* bar = area->verticalScrollBar();
    Scrolled out;
    QElapsedTimer timer;
    bar->setValue(bar->minimum());
    for (int value = bar->minimum();; value += std::max(1, bar->pageStep())) {
        timer.start();
        bar->setValue(std::min(value, bar->maximum()));
        const QPixmap painted = area->viewport()->grab();
        benchmark::DoNotOptimize(painted);
        out.seconds += double(timer.nsecsElapsed()) / 1e9;
        out.rows += rowsShown();
        if (value >= bar->maximum())
            break;
    }
    return out;
}

void BM_CalendarScroll(benchmark::State& state) {
    AppStore& store = seasonStore(int(state.range(0)));
    DesktopCalendarView view(store);
    view.resize(kWindow);
    (void)view.grab();
    QTableView* table = view.table();
    const auto shown = [table] {
        const int first = table->rowAt(0);
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = table->model()->rowCount() - 1;
        return first < 0 ? 0 : last - first + 1;
    };
    double total = 0, rows = 0;
    for (auto _ : state) {
        const Scrolled scrolled = scrollThrough(table, shown);
        state.SetIterationTime(scrolled.seconds);
        total += scrolled.seconds;
        rows += scrolled.rows;
    }
    record(state, "calendar-scroll-row", total, rows);
    g_rowsPerPass[key("calendar-scroll-row", state.range(0))] = rows / double(std::max<int64_t>(1, state.iterations()));
}

void BM_PlainLabelsScroll(benchmark::State& state) {
    const int events = int(state.range(0));
    std::unique_ptr<QWidget> view(plainRows(seasonEvents(events)));
    (void)view->grab();
    auto* area = static_cast<QScrollArea*>(view.get());
    const auto shown = [area, events] {
        const int top = area->verticalScrollBar()->value();
        const int first = top / kPlainRowHeight;
        const int last = std::min(events - 1, (top + area->viewport()->height() - 1) / kPlainRowHeight);
        return std::max(0, last - first + 1);
    };
    double total = 0, rows = 0;
    for (auto _ : state) {
        const Scrolled scrolled = scrollThrough(area, shown);
        state.SetIterationTime(scrolled.seconds);
        total += scrolled.seconds;
        rows += scrolled.rows;
    }
    record(state, "labels-scroll-row", total, rows);
    g_rowsPerPass[key("labels-scroll-row", state.range(0))] = rows / double(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(BM_CalendarFirstPaint)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsFirstPaint)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarScroll)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsScroll)->ArgsProduct({kSeasonSizes})->UseManualTime()->Unit(benchmark::kMillisecond);

void printRatios(const char* what, const char* ours, const char* plain, double scale, const char* unit) {
    for (const int64_t events : kSeasonSizes) {
        const std::string a = key(ours, events), b = key(plain, events);
        if (!g_mean.count(a) || !g_mean.count(b) || g_mean[b] <= 0)
            continue;
        std::printf("%s, %lld events: calendar %.3f %s, plain labels %.3f %s, ratio %.2f\n", what,
                    static_cast<long long>(events), g_mean[a] * scale, unit, g_mean[b] * scale, unit,
                    g_mean[a] / g_mean[b]);
        if (g_rowsPerPass.count(a) && g_rowsPerPass.count(b))
            std::printf("  rows painted per pass: calendar %.0f, plain labels %.0f\n", g_rowsPerPass[a], g_rowsPerPass[b]);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios("first paint", "calendar-first-paint", "labels-first-paint", 1e3, "ms");
    printRatios("scroll, per row painted", "calendar-scroll-row", "labels-scroll-row", 1e6, "us");
    return 0;
}
