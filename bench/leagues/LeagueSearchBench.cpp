// The link sheet's search (every term in name, short name or association, ignoring case and
// accents by the collator) over a catalogue of 3,000 leagues, against a plain case-insensitive
// QString::contains of the same terms in the same texts. The "search/contains" counter is the
// ratio to read.
#include "club/leagues/LeagueSearch.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

const QList<LeagueLinking::League>& catalog() {
    static const QList<LeagueLinking::League> leagues = [] {
        const char* const regions[] = {"Nord", "Süd", "Ost", "West", "Mitte", "Bayern", "Sachsen", "Hessen"};
        const char* const levels[] = {"Regionalliga", "Oberliga", "Verbandsliga", "Landesliga", "Bezirksliga", "Kreisliga"};
        QList<LeagueLinking::League> list;
        for (int i = 0; i < 3000; ++i) {
            LeagueLinking::League league;
            league.uuid = QStringLiteral("league-%1").arg(i);
            league.name = QStringLiteral("%1 %2 %3 Männer")
                              .arg(QString::fromUtf8(levels[i % 6]), QString::fromUtf8(regions[(i / 6) % 8]))
                              .arg(1 + i / 48);
            if (i % 3 == 0)
                league.shortName = QStringLiteral("L%1").arg(i);
            if (i % 2 == 0)
                league.association = QStringLiteral("Volleyball-Verband %1").arg(QString::fromUtf8(regions[i % 8]));
            list << league;
        }
        return list;
    }();
    return leagues;
}

const QString kQuery = QStringLiteral("liga sud 3");

qsizetype plainContains(const QString& query) {
    const QStringList terms = LeagueLinking::searchTerms(query);
    qsizetype kept = 0;
    for (const LeagueLinking::League& league : catalog()) {
        const QString text = LeagueLinking::searchText(league);
        bool all = true;
        for (const QString& term : terms)
            if (!text.contains(term, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        kept += all ? 1 : 0;
    }
    return kept;
}

void BM_PlainContains(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(plainContains(kQuery));
}
BENCHMARK(BM_PlainContains)->Unit(benchmark::kMillisecond);

void BM_LinkSheetSearch(benchmark::State& state) {
    const QLocale german(QLocale::German);
    for (auto _ : state)
        benchmark::DoNotOptimize(LeagueLinking::filteredLeagues(catalog(), kQuery, german));
}
BENCHMARK(BM_LinkSheetSearch)->Unit(benchmark::kMillisecond);

// Both in one loop, so the ratio comes from the same machine state.
void BM_SearchVersusContains(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QLocale german(QLocale::German);
    Clock::duration plain{}, search{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(plainContains(kQuery));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(LeagueLinking::filteredLeagues(catalog(), kQuery, german));
        const auto t2 = Clock::now();
        plain += t1 - t0;
        search += t2 - t1;
    }
    state.counters["search/contains"] = plain.count() > 0 ? double(search.count()) / double(plain.count()) : 0.0;
}
BENCHMARK(BM_SearchVersusContains)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
