// Process start to the first painted main window, against an empty widget window of the
// same size, each started as its own process in the same run. The application is pointed
// at a loopback origin where nothing answers, so it shows its real root view (the session
// starts after the first paint). The ratio is printed after the run; the goal is at most
// 1.5.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

std::map<std::string, double> g_mean; // seconds per start, by program

// Starts the program and waits for it to report its first paint and quit. Wall time of
// the whole process.
double startOnce(const QString& program) {
    static QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", environment.value("QT_QPA_PLATFORM", "offscreen"));
    environment.insert("BRINDLECOT_EXIT_AFTER_FIRST_PAINT", "1");
    environment.insert("BrindleAPIOrigin", "http://127.0.0.1:9");
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!process.readAllStandardOutput().contains("first-paint-ms"))
        return -1;
    return seconds;
}

void run(benchmark::State& state, const char* name, const QString& program) {
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        const double seconds = startOnce(program);
        if (seconds < 0) {
            state.SkipWithError("the program did not report its first paint");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    if (count > 0)
        g_mean[name] = total / count;
}

void BM_StartupEmptyWindow(benchmark::State& state) {
    run(state, "empty", QStringLiteral(BC_EMPTY_WINDOW_PATH));
}
void BM_StartupMainWindow(benchmark::State& state) {
    run(state, "app", QStringLiteral(BC_BRINDLECOT_PATH));
}

BENCHMARK(BM_StartupEmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StartupMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_mean.count("empty") && g_mean.count("app") && g_mean["empty"] > 0)
        std::printf("startup ratio (main window / empty window): %.2f (%.1f ms vs %.1f ms)\n",
                    g_mean["app"] / g_mean["empty"], g_mean["app"] * 1e3, g_mean["empty"] * 1e3);
    return 0;
}
