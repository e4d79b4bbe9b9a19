// The coach's roster with 500 members: the search (case and diacritics ignored) against
// a plain case-insensitive QString::contains over the same names, and the time to the first
// paint of the roster screen and of the desktop roster table against the same rows as plain
// labels. The ratios are printed after the run.
#include "members/DesktopRosterView.h"
#include "members/RosterModel.h"
#include "members/TeamRosterView.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kMembers = 500;
const QSize kRosterWindow(900, 1000);
std::map<std::string, double> g_rosterMean; // seconds per iteration, by benchmark

QList<TeamMember> rosterMembers() {
    static const QList<TeamMember> members = [] {
        const QStringList first{"Åsa", "Björn", "Chloé", "Dario", "Elínborg", "Fynn", "Greta", "Hugo", "Inés", "Jonas"};
        const QStringList last{"Lind", "Müller", "Novák", "Olsen", "Petrović", "Quist", "Røed", "Søren"};
        QList<TeamMember> list;
        for (int i = 0; i < kMembers; ++i) {
            TeamMember m;
            m.id = QStringLiteral("m-%1").arg(i);
            m.userId = QStringLiteral("u-%1").arg(i);
            m.role = i % 25 == 0 ? QStringLiteral("COACH") : QStringLiteral("PLAYER");
            m.status = i % 11 == 0 ? QStringLiteral("ON_HOLD") : QStringLiteral("ACTIVE");
            m.position = QStringLiteral("SETTER");
            m.jerseyNumber = i % 99 + 1;
            m.user.id = m.userId;
            m.user.name = first.at(i % first.size()) + u' ' + last.at(i % last.size()) + u' ' + QString::number(i);
            m.user.email = QStringLiteral("player%1@example.test").arg(i);
            list.append(m);
        }
        return list;
    }();
    return members;
}

std::map<std::string, int> g_rosterRuns;

// The mean over every iteration: the first one pays for fonts and caches.
void record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    const int runs = ++g_rosterRuns[name];
    g_rosterMean[name] += (seconds - g_rosterMean[name]) / runs;
}

void BM_RosterSearch(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state)
        benchmark::DoNotOptimize(roster::filtered(members, QStringLiteral("ALL"), QStringLiteral("novak")));
}

void BM_PlainContains(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state) {
        QList<TeamMember> shown;
        for (const TeamMember& m : members)
            if (m.displayName().contains(QStringLiteral("novak"), Qt::CaseInsensitive) ||
                m.user.email->contains(QStringLiteral("novak"), Qt::CaseInsensitive))
                shown.append(m);
        benchmark::DoNotOptimize(shown);
    }
}

void BM_SearchVersusContains(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    QElapsedTimer timer;
    qint64 ours = 0, plain = 0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(roster::filtered(members, QStringLiteral("ALL"), QStringLiteral("novak")));
        ours += timer.nsecsElapsed();
        timer.start();
        int found = 0;
        for (const TeamMember& m : members)
            found += m.displayName().contains(QStringLiteral("novak"), Qt::CaseInsensitive) ||
                     m.user.email->contains(QStringLiteral("novak"), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
        plain += timer.nsecsElapsed();
    }
    state.counters["search/contains"] = plain > 0 ? double(ours) / double(plain) : 0;
    g_rosterMean["search/contains"] = plain > 0 ? double(ours) / double(plain) : 0;
}

double firstPaint(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    widget.resize(kRosterWindow);
    widget.show();
    QApplication::processEvents();
    (void)widget.grab();
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_RosterFirstPaint(benchmark::State& state) {
    QTemporaryDir support;
    AppStore store(support.path());
    store.setTeamMembers(rosterMembers());
    store.setRosterLoaded(true);
    for (auto _ : state) {
        TeamRosterView view(store);
        record(state, "roster-first-paint", firstPaint(view));
    }
}

void BM_DesktopRosterFirstPaint(benchmark::State& state) {
    QTemporaryDir support;
    AppStore store(support.path());
    // Without a session the screen shows the team as a member sees it: the same 500 rows.
    store.setTeammates(rosterMembers());
    store.setTeammatesLoaded(true);
    for (auto _ : state) {
        DesktopRosterView view(store);
        record(state, "desktop-roster-first-paint", firstPaint(view));
    }
}

void BM_PlainLabelsFirstPaint(benchmark::State& state) {
    const QList<TeamMember> members = rosterMembers();
    for (auto _ : state) {
        QScrollArea area;
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (const TeamMember& m : members)
            layout->addWidget(new QLabel(m.displayName() + QStringLiteral(" \u00b7 ") + roster::rowDetail(m)));
        area.setWidget(column);
        record(state, "labels-first-paint", firstPaint(area));
    }
}

BENCHMARK(BM_RosterSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainContains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchVersusContains)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RosterFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRosterFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLabelsFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_rosterMean.count("search/contains"))
        std::printf("search of %d members: folded search / plain contains, ratio %.2f\n", kMembers,
                    g_rosterMean["search/contains"]);
    if (g_rosterMean.count("roster-first-paint") && g_rosterMean["labels-first-paint"] > 0)
        std::printf("first paint of %d members: roster %.1f ms, plain labels %.1f ms, ratio %.2f\n", kMembers,
                    g_rosterMean["roster-first-paint"] * 1e3, g_rosterMean["labels-first-paint"] * 1e3,
                    g_rosterMean["roster-first-paint"] / g_rosterMean["labels-first-paint"]);
    if (g_rosterMean.count("desktop-roster-first-paint") && g_rosterMean["labels-first-paint"] > 0)
        std::printf("first paint of %d members: desktop roster table %.1f ms, plain labels %.1f ms, ratio %.2f\n", kMembers,
                    g_rosterMean["desktop-roster-first-paint"] * 1e3, g_rosterMean["labels-first-paint"] * 1e3,
                    g_rosterMean["desktop-roster-first-paint"] / g_rosterMean["labels-first-paint"]);
    return 0;
}
