// What a video review leaves in memory: the coach's "Serve and receive, latest match" of the
// development backend (in process, its demo video made with ffmpeg on this machine) opened,
// played until its picture moves and closed, again and again, the way going back and forth
// between the review and the list does. Reads the resident set from /proc/self/statm before
// the first open, after every close (the largest) and after the last one; "last/before" is
// the figure to read (at most 1.3).
//
// BRINDLECOT_BENCH_ROUNDS sets the opens (twenty by default; the ctest smoke pass sets one).
// The smoke pass (bench/SmokePass.h) plays a fifth of a second per open and does not wait
// for the memory to settle before it reads it: its figures are not read.
// One process measures once: a person runs it three times, pinned to two cores, e.g.
//   for i in 1 2 3; do taskset -c 2,3 xvfb-run -a build-rel/bench/video/bench_video_review_memory; done
#include "../SmokePass.h"
#include "support/devbackend/DevBackendSession.h"

#include "design/BCEnvironment.h"
#include "platform/FreedMemory.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/review/ui/VideoReviewScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

namespace {

// A benchmark that found the code it measures broken fails the run (and so its smoke test),
// not only its own row.
bool g_failed = false;

const QDateTime kReviewMemoryNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kReviewID = "review-demo-1";

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    return double(fields.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not had back (blocks in use, mapped ones too).
double heapInUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A field of /proc/self/status in megabytes ("RssAnon", "RssFile").
double statusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).simplified().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Opens the review, plays its selected result until a second of it has played (a fifth in
// the smoke pass), closes it as going back does (hidden, then deleted), and waits for the
// media threads to end (the first open starts a few that stay: `threadsAfter` is what the
// last close left).
bool openPlayAndClose(AppStore& store, int& threadsAfter) {
    auto* screen = new VideoReviewScreen(store, QString::fromLatin1(kReviewID));
    screen->resize(1200, 800);
    screen->show();
    const TrainingVideoPlayback& playback = screen->video().model().playback();
    double startedAt = -1;
    const bool played = QTest::qWaitFor([&] {
        if (!screen->video().playable() || !playback.playing() || playback.isLoading())
            return false;
        if (startedAt < 0)
            startedAt = playback.time();
        return playback.time() > startedAt + smokepass::choose(1.0, 0.2);
    }, 60000);
    if (!played)
        std::fprintf(stderr, "the review's video did not play: %s\n",
                     qPrintable(screen->video().notice().value_or(playback.failure().value_or(QString()))));
    screen->hide();
    screen->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pipeline's threads end a moment after it is torn down.
    if (threadsAfter > 0)
        (void)QTest::qWaitFor([&] { return threadCount() <= threadsAfter; }, 5000);
    QTest::qWait(smokepass::choose(threadsAfter > 0 ? 300 : 1500, 0));
    threadsAfter = threadCount();
    return played;
}

void BM_ReviewOpenedAndClosed(benchmark::State& state) {
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS")
                                       : 20);
    for (auto _ : state) {
        devbackendtest::DevBackendSession session(kReviewMemoryNow);
        session.startBackend();
        session.signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        if (!session.store || session.store->phase() != AppStore::Phase::ready) {
            g_failed = true;
            state.SkipWithError("the coach did not sign in");
            return;
        }
        QTest::qWait(smokepass::choose(500, 0));
        const int threadsBefore = threadCount();
        int threadsAfter = 0;
        const double before = residentMegabytes();
        const double heapBefore = heapInUseMegabytes();
        std::fprintf(stderr, "before the first open: rss %.1f MB (anonymous %.1f, files %.1f), heap in use %.1f MB, %d threads\n",
                     before, statusMegabytes("RssAnon"), statusMegabytes("RssFile"), heapBefore, threadsBefore);
        double largest = 0;
        double last = 0;
        for (int round = 0; round < rounds; ++round) {
            if (!openPlayAndClose(*session.store, threadsAfter)) {
                g_failed = true;
                state.SkipWithError("the review's video did not play");
                return;
            }
            last = residentMegabytes();
            largest = std::max(largest, last);
            std::fprintf(stderr, "close %d: rss %.1f MB (anonymous %.1f, files %.1f), heap in use %.1f MB, %d threads\n",
                         round + 1, last, statusMegabytes("RssAnon"), statusMegabytes("RssFile"), heapInUseMegabytes(),
                         threadCount());
        }
        state.counters["rss before MB"] = before;
        state.counters["rss after close max MB"] = largest;
        state.counters["rss last MB"] = last;
        state.counters["last/before"] = before > 0 ? last / before : 0;
        state.counters["heap in use before MB"] = heapBefore;
        state.counters["heap in use last MB"] = heapInUseMegabytes();
        state.counters["threads left"] = threadCount() - threadsBefore;
        state.counters["opens"] = rounds;
    }
}
BENCHMARK(BM_ReviewOpenedAndClosed)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // As the program starts (runBrindlecot): before any thread exists.
    FreedMemory::boundAllocator();
    // No sound server to reach: the video plays silent, as on a machine without one.
    qputenv("PULSE_SERVER", "unix:/nonexistent/brindlecot-no-sound-server");
    qputenv("PIPEWIRE_REMOTE", "brindlecot-no-sound-server");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    BCEnvironment::instance().install(app);
    BCEnvironment::instance().setReduceMotion(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
