// The Drills section's catalogue over a library of 2,000 drills: the first paint (build
// and grab), a scroll through the grid in ten steps, and one search keystroke, each against
// a grid of the same drills' names as plain labels. Read "paint/plain", "scroll/plain" and
// "search/plain". Then the run sheet of a 40-block plan with court thumbnails: the first
// paint and one edit of a block's length, against the same rows as plain labels; read
// "sheet paint/plain" and "sheet edit/plain". Each figure is read in the "_median" row, taken
// over repetitions, with their min and max beside it.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "design/BCAdaptiveGridLayout.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "planner/store/TrainingPlannerStore.h"
#include "planner/store/DrillLibraryStore.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

constexpr int kDrillsScreenDrills = 2000;

PlannerContracts::LibrarySearch drillsScreenLibrary() {
    PlannerContracts::LibrarySearch search;
    PlannerContracts::LibrarySearch::Section section;
    section.kind = QStringLiteral("fits");
    const QStringList statuses{"ok", "short", "size"};
    for (int d = 0; d < kDrillsScreenDrills; ++d) {
        PlannerContracts::LibraryDrill drill;
        drill.id = QStringLiteral("drill-%1").arg(d);
        drill.name = QStringLiteral("Drill %1 %2").arg(d).arg(d % 3 ? "serve" : "pass");
        drill.scope = d % 2 ? QStringLiteral("TEAM") : QStringLiteral("ORGANIZATION");
        drill.drillContent = DrillContent::make();
        drill.defaultDurationMin = 10 + d % 20;
        drill.fit = PlannerContracts::DrillFit{statuses[d % 3], {}, 6, 8};
        drill.runCount = d % 13;
        section.drills.append(drill);
    }
    search.sections = {section};
    return search;
}

struct DrillsScreenSetup {
    QTemporaryDir folder;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<AppStore> app;
    std::shared_ptr<DrillLibraryStore> library;

    DrillsScreenSetup() {
        const QByteArray answer = coding::encode(drillsScreenLibrary(), coding::wire());
        transport->on("GET", "/api/mobile/events/e1/training-plan/library/search*",
                      [answer](const HTTPRequest&) { return FakeReply::text(200, answer); });
        transport->on("GET", "/api/mobile/events/e1/training-plan/categories", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"categories", QJsonArray{}}});
        });
        transport->on("GET", "/api/mobile/events/e1/training-plan/participants?source=attending",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"participants", QJsonArray{}}}); });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}});
        });
        auto tokens = std::make_shared<InMemoryTokenStorage>();
        tokens->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, tokens, transport);
        testsupport::await(api->restoreSession());
        app = std::make_unique<AppStore>(folder.path());
        library = DrillLibraryStore::make(api.get(), QStringLiteral("t1"), [] {});
        Event training;
        training.id = QStringLiteral("e1");
        training.title = QStringLiteral("Training");
        training.type = QStringLiteral("TRAINING");
        training.date = QDateTime::currentDateTime().addDays(1);
        testsupport::await(library->load(std::make_pair(training, true)));
    }
};

// The same drills' names in the same grid, as plain labels.
struct PlainGrid {
    QScrollArea area;
    QList<QLabel*> labels;
    explicit PlainGrid(const QList<PlannerContracts::LibraryDrill>& drills) {
        auto* content = new QWidget;
        auto* grid = new BCAdaptiveGridLayout(content);
        grid->setMinimumColumnWidth(220);
        for (const auto& drill : drills) {
            auto* label = new QLabel(drill.name, content);
            label->setFixedHeight(190);
            labels << label;
            grid->addWidget(label);
        }
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(720, 800);
    }
};

void scrollThrough(QScrollArea* area) {
    QScrollBar* bar = area->verticalScrollBar();
    for (int step = 0; step <= 10; ++step) {
        bar->setValue(bar->maximum() * step / 10);
        benchmark::DoNotOptimize(area->viewport()->grab());
    }
}

void BM_DrillsScreen2000(benchmark::State& state) {
    DrillsScreenSetup setup;
    qint64 paintNanos = 0, plainPaintNanos = 0, scrollNanos = 0, plainScrollNanos = 0, searchNanos = 0,
           plainSearchNanos = 0;
    for (auto _ : state) {
        setup.library->setCatalog(DrillCatalog{});
        QElapsedTimer timer;
        timer.start();
        DesktopDrillCatalog catalog(*setup.app, setup.library);
        catalog.resize(1300, 800);
        benchmark::DoNotOptimize(catalog.grab());
        paintNanos += timer.nsecsElapsed();
        timer.restart();
        PlainGrid plain(setup.library->visibleDrills());
        benchmark::DoNotOptimize(plain.area.grab());
        plainPaintNanos += timer.nsecsElapsed();

        timer.restart();
        scrollThrough(catalog.findChild<QScrollArea*>(QStringLiteral("macDrillsGrid")));
        scrollNanos += timer.nsecsElapsed();
        timer.restart();
        scrollThrough(&plain.area);
        plainScrollNanos += timer.nsecsElapsed();

        // The keystroke comes once the scroll's last frame and what it queued are done.
        QCoreApplication::processEvents();
        timer.restart();
        DrillCatalog query = setup.library->catalog();
        query.query = QStringLiteral("drill 1");
        setup.library->setCatalog(query);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(catalog.grab());
        searchNanos += timer.nsecsElapsed();
        timer.restart();
        for (QLabel* label : plain.labels)
            label->setVisible(label->text().contains(QStringLiteral("drill 1"), Qt::CaseInsensitive));
        benchmark::DoNotOptimize(plain.area.grab());
        plainSearchNanos += timer.nsecsElapsed();
    }
    const auto ratio = [](qint64 a, qint64 b) { return b ? double(a) / double(b) : 0.0; };
    state.counters["paint/plain"] = ratio(paintNanos, plainPaintNanos);
    state.counters["scroll/plain"] = ratio(scrollNanos, plainScrollNanos);
    state.counters["search/plain"] = ratio(searchNanos, plainSearchNanos);
    state.counters["scroll ms"] = double(scrollNanos) / 1e6 / double(state.iterations());
    state.counters["search ms"] = double(searchNanos) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_DrillsScreen2000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

constexpr int kRunSheetBlocks = 40;

// A loaded plan of 40 blocks, each with a diagram, a length and an objective.
struct RunSheetSetup {
    DrillsScreenSetup base;
    std::shared_ptr<TrainingPlannerStore> planner;
    Event event;

    RunSheetSetup() {
        QJsonArray blocks;
        for (int b = 0; b < kRunSheetBlocks; ++b) {
            TrainingBlock block = TrainingBlock::make(QStringLiteral("Block %1").arg(b));
            block.id = QStringLiteral("block-%1").arg(b);
            block.durationMin = 5 + b % 10;
            block.objective = QStringLiteral("Objective %1").arg(b);
            blocks.append(QJsonDocument::fromJson(coding::encode(block, coding::wire())).object());
        }
        const QJsonObject plan{{"id", "p"}, {"eventId", "e1"}, {"teamId", "t1"}, {"blocks", blocks}};
        base.transport->on("GET", "/api/mobile/events/e1/training-plan", [plan](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
        });
        planner = TrainingPlannerStore::make("e1", "t1", base.api.get(), std::make_shared<MemoryPlannerDraftStorage>(),
                                             [] {});
        planner->autosaveDelay = std::chrono::hours(1);
        testsupport::await(planner->load());
        testsupport::await(planner->loadCategories());
        event.id = QStringLiteral("e1");
        event.title = QStringLiteral("Training");
        event.date = QDateTime::currentDateTime();
    }
    ~RunSheetSetup() { planner->suspend(); }
};

// The same rows as plain labels: start, length, title and objective.
struct PlainRows {
    QScrollArea area;
    QList<QLabel*> lengths;
    explicit PlainRows(const QList<TrainingBlock>& blocks) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (const TrainingBlock& block : blocks) {
            auto* line = new QHBoxLayout;
            line->addWidget(new QLabel(QStringLiteral("18:00"), content));
            auto* length = new QLabel(QString::number(block.durationMin.value_or(0)) + QStringLiteral(" min"), content);
            lengths << length;
            line->addWidget(length);
            line->addWidget(new QLabel(block.title.value_or(QString()), content), 1);
            line->addWidget(new QLabel(block.objective.value_or(QString()), content));
            column->addLayout(line);
        }
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(1100, 800);
    }
};

void BM_RunSheet40(benchmark::State& state) {
    RunSheetSetup setup;
    qint64 paintNanos = 0, plainPaintNanos = 0, editNanos = 0, plainEditNanos = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        DesktopRunSheetView sheet(*setup.base.app, setup.planner, setup.event, [] { return QStringLiteral("9 going"); },
                                  [](const QString&) {}, [] {});
        sheet.resize(1100, 800);
        benchmark::DoNotOptimize(sheet.grab());
        paintNanos += timer.nsecsElapsed();
        timer.restart();
        PlainRows plain(setup.planner->blocks());
        benchmark::DoNotOptimize(plain.area.grab());
        plainPaintNanos += timer.nsecsElapsed();

        const QString id = setup.planner->blocks()[kRunSheetBlocks / 2].id;
        const qint64 minutes = setup.planner->blocks()[kRunSheetBlocks / 2].durationMin.value_or(0) + 1;
        timer.restart();
        setup.planner->setDuration(minutes, id);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(sheet.grab());
        editNanos += timer.nsecsElapsed();
        timer.restart();
        plain.lengths[kRunSheetBlocks / 2]->setText(QString::number(minutes) + QStringLiteral(" min"));
        benchmark::DoNotOptimize(plain.area.grab());
        plainEditNanos += timer.nsecsElapsed();
    }
    const auto ratio = [](qint64 a, qint64 b) { return b ? double(a) / double(b) : 0.0; };
    state.counters["sheet paint/plain"] = ratio(paintNanos, plainPaintNanos);
    state.counters["sheet edit/plain"] = ratio(editNanos, plainEditNanos);
    // The times beside the ratios (ms), to tell which side of a ratio moved.
    const auto ms = [&state](qint64 nanos) { return double(nanos) / 1e6 / double(std::max<qint64>(1, state.iterations())); };
    state.counters["sheet paint ms"] = ms(paintNanos);
    state.counters["plain paint ms"] = ms(plainPaintNanos);
    state.counters["sheet edit ms"] = ms(editNanos);
    state.counters["plain edit ms"] = ms(plainEditNanos);
}
BENCHMARK(BM_RunSheet40)->Unit(benchmark::kMillisecond)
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
