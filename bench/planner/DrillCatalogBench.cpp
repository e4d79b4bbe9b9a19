// The drill catalogue applied to a library of 2,000 drills and 50 categories (a query,
// two chosen groups and the fit order), against a plain sort of the same drills' names.
// Read the counter "apply/sort".
#include "planner/data/DrillCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace PlannerContracts;

namespace {

// Fixed data built from index arithmetic, so each run compares the same work. Category c belongs
// to groups[c % 5] and c runs from 0 to 49, which puts ten categories in each of the five groups.
struct Library {
    QList<DrillCategory> categories;
    QList<LibraryDrill> drills;

    Library() {
        const QStringList groups{"SKILL", "FORMAT", "GROUP_SIZE", "SESSION_PART", "LEVEL"};
        for (int c = 0; c < 50; ++c)
            categories.append(DrillCategory{QStringLiteral("cat-%1").arg(c), groups[c % groups.size()],
                                            QStringLiteral("key-%1").arg(c), QStringLiteral("Category %1").arg(c),
                                            std::nullopt, c % 7});
        const QStringList statuses{"ok", "short", "size", "other"};
        for (int d = 0; d < 2000; ++d) {
            LibraryDrill drill;
            drill.id = QStringLiteral("drill-%1").arg(d);
            // 7919 shares no factor with 2000, so the remainders run through 0 to 1999 once each,
            // out of order: drills 0, 1 and 2 get 0, 1919 and 1838. The name sort therefore starts
            // from distinct, unsorted names.
            drill.name = QStringLiteral("Drill %1 %2").arg((d * 7919) % 2000).arg(d % 3 ? "serve" : "pass");
            drill.scope = d % 2 ? QStringLiteral("TEAM") : QStringLiteral("ORGANIZATION");
            drill.objective = QStringLiteral("Objective of drill %1").arg(d);
            drill.drillContent = DrillContent::make();
            // Drill 7 gets cat-7 (GROUP_SIZE) and cat-21 (FORMAT), so it is filed under both
            // chosen groups. Where d is a multiple of 25 the two indices agree, and the category
            // stands twice in the list.
            drill.categories = QList<DrillCategory>{categories[d % 50], categories[(d * 3) % 50]};
            drill.fit = DrillFit{statuses[d % 4], {}, 6, 8};
            drill.runCount = d % 13;
            drills.append(drill);
        }
    }
};

void BM_CatalogApplyVersusNameSort(benchmark::State& state) {
    const Library library;
    DrillCatalog catalog;
    catalog.query = QStringLiteral("drill");
    // Four of GROUP_SIZE and ten of FORMAT: drills filed under both (160) show.
    for (const int c : {2, 7, 12, 17, 1, 6, 11, 16, 21, 26, 31, 36, 41, 46})
        catalog.categoryIDs.insert(QStringLiteral("cat-%1").arg(c));
    qint64 applyNanos = 0;
    qint64 sortNanos = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto visible = catalog.apply(library.drills, library.categories);
        applyNanos += timer.nsecsElapsed();
        shown = visible.size();
        benchmark::DoNotOptimize(visible.data());
        // Gathering the names counts as part of the sort's time; the list is built afresh in each
        // round because the sort changes it in place.
        timer.restart();
        QStringList names;
        names.reserve(library.drills.size());
        for (const auto& drill : library.drills)
            names.append(drill.name);
        std::sort(names.begin(), names.end());
        sortNanos += timer.nsecsElapsed();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["shown"] = double(shown);
    // Both sums span the same rounds, so their ratio needs no division by the number of rounds. A
    // sort sum of 0 gives 0.
    state.counters["apply/sort"] = sortNanos ? double(applyNanos) / double(sortNanos) : 0;
}
BENCHMARK(BM_CatalogApplyVersusNameSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
