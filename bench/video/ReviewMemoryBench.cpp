// What a video review leaves in memory: the coach's "Serve and receive, latest match" of the
// development backend (in process, its demo video made with ffmpeg on this machine) opened,
// played until its picture moves and closed, again and again, the way going back and forth
// between the review and the list does. Reads the resident set from /proc/self/statm before
// the first open, after every close (the largest) and after the last one; "last/before" is
// the figure to read (at most 1.3). The decoding runs in the media host, a process the
// player starts and ends: what is read here is the program's alone. Beside it, for a
// reader: the time from each open to its first picture (the lowest, median and highest of the
// opens printed at the end), the processor time one second of
// playing at 1x takes (this process and any process it started, the media host among them),
// the largest resident set a child process (the host) reached while a review was open, the
// child processes left after the last close and whether this process maps a multimedia
// library (it should not: 0).
//
// BRINDLECOT_BENCH_ROUNDS sets the opens (twenty by default; the ctest smoke pass sets one).
// The smoke pass (bench/SmokePass.h) plays a fifth of a second per open and does not wait
// for the memory to settle before it reads it: its figures are not read.
// One process measures once: a person runs it three times, pinned to two cores, e.g.
//   for i in 1 2 3; do taskset -c 2,3 xvfb-run -a build-rel/bench/video/bench_video_review_memory; done
#include "../SmokePass.h"
#include "support/devbackend/DevBackendSession.h"

#include "api/KeychainTokenStorage.h"
#include "design/BCEnvironment.h"
#include "platform/FreedMemory.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/review/ui/VideoReviewScreen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTest>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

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

// The processes this one started (from every thread's list of children).
QList<qint64> childProcesses() {
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : list.readAll().simplified().split(' '))
            if (!pid.isEmpty())
                children.append(pid.toLongLong());
    }
    return children;
}

// Processor time (user and system) a process has used so far, in seconds.
double cpuSeconds(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's name in parentheses; utime and stime are the 14th and 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// This process and the ones it started.
double familyCpuSeconds() {
    double total = cpuSeconds(QStringLiteral("self"));
    for (const qint64 child : childProcesses())
        total += cpuSeconds(QString::number(child));
    return total;
}

// The largest resident set any child process has reached (VmHWM), in megabytes.
double childPeakMegabytes() {
    double peak = 0;
    for (const qint64 child : childProcesses()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(child));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = std::max(peak, line.mid(6).simplified().split(' ').value(0).toDouble() / 1024.0);
    }
    return peak;
}

// Whether this process maps a multimedia library (Qt Multimedia, GStreamer, FFmpeg's codecs).
bool mapsMultimedia() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("libQt6Multimedia") || mapped.contains("libgst") || mapped.contains("libavcodec");
}

bool isHex(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The resident kilobytes of each mapped file (and of "[heap]", "[anon]" and the like).
QHash<QByteArray, qint64> residentByMapping() {
    QHash<QByteArray, qint64> resident;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return resident;
    QByteArray mapping;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            resident[mapping] += line.mid(4).simplified().split(' ').value(0).toLongLong();
        } else if (const qsizetype dash = line.indexOf('-'); dash > 0 && line.indexOf(' ') > dash &&
                                                             isHex(line.left(dash))) { // a mapping's first line
            const QList<QByteArray> fields = line.simplified().split(' ');
            mapping = fields.size() >= 6 ? fields.at(5) : QByteArray("[anon]");
        }
    }
    return resident;
}

// The mappings that grew most from `before` to now.
void printGrowth(const QHash<QByteArray, qint64>& before) {
    QList<QPair<qint64, QByteArray>> grown;
    const QHash<QByteArray, qint64> now = residentByMapping();
    for (auto it = now.begin(); it != now.end(); ++it)
        if (const qint64 more = it.value() - before.value(it.key()); more > 0)
            grown.append({more, it.key()});
    std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < std::min<qsizetype>(grown.size(), 12); ++i)
        std::fprintf(stderr, "  grown %6lld kB  %s\n", static_cast<long long>(grown.at(i).first), grown.at(i).second.constData());
}

// What one open measured besides the memory.
struct OpenFigures {
    double firstPictureMs = -1;
    double cpuPerSecond = 0; // processor seconds per second of playing, all processes
    double childPeakMB = 0;
};

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Opens the review, plays its selected result until a second of it has played (a fifth in
// the smoke pass), closes it as going back does (hidden, then deleted), and waits for the
// media threads to end (the first open starts a few that stay: `threadsAfter` is what the
// last close left).
bool openPlayAndClose(AppStore& store, int& threadsAfter, OpenFigures& figures) {
    QElapsedTimer opened;
    opened.start();
    auto* screen = new VideoReviewScreen(store, QString::fromLatin1(kReviewID));
    const TrainingVideoPlayback& playback = screen->video().model().playback();
    // The first picture's size is known when the first picture is there to show.
    QObject::connect(&playback.engine(), &PlaybackEngine::videoSizeChanged, screen, [&figures, &opened] {
        if (figures.firstPictureMs < 0)
            figures.firstPictureMs = double(opened.nsecsElapsed()) / 1e6;
    });
    screen->resize(1200, 800);
    screen->show();
    double startedAt = -1;
    double cpuAtStart = 0;
    QElapsedTimer playing;
    const bool played = QTest::qWaitFor([&] {
        if (!screen->video().playable() || !playback.playing() || playback.isLoading())
            return false;
        if (startedAt < 0) {
            startedAt = playback.time();
            cpuAtStart = familyCpuSeconds();
            playing.start();
        }
        return playback.time() > startedAt + smokepass::choose(1.0, 0.2);
    }, 60000);
    if (played && playing.isValid() && playing.elapsed() > 0)
        figures.cpuPerSecond = (familyCpuSeconds() - cpuAtStart) / (double(playing.nsecsElapsed()) / 1e9);
    figures.childPeakMB = childPeakMegabytes();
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
        const QHash<QByteArray, qint64> mappedBefore = residentByMapping();
        const double before = residentMegabytes();
        const double heapBefore = heapInUseMegabytes();
        std::fprintf(stderr, "before the first open: rss %.1f MB (anonymous %.1f, files %.1f), heap in use %.1f MB, %d threads\n",
                     before, statusMegabytes("RssAnon"), statusMegabytes("RssFile"), heapBefore, threadsBefore);
        double largest = 0;
        double last = 0;
        std::vector<double> firstPictures, cpu;
        QHash<QByteArray, qint64> mappedAfterFirst;
        double childPeak = 0;
        for (int round = 0; round < rounds; ++round) {
            OpenFigures figures;
            if (!openPlayAndClose(*session.store, threadsAfter, figures)) {
                g_failed = true;
                state.SkipWithError("the review's video did not play");
                return;
            }
            last = residentMegabytes();
            largest = std::max(largest, last);
            if (round == 0)
                mappedAfterFirst = residentByMapping();
            if (figures.firstPictureMs >= 0)
                firstPictures.push_back(figures.firstPictureMs);
            cpu.push_back(figures.cpuPerSecond);
            childPeak = std::max(childPeak, figures.childPeakMB);
            std::fprintf(stderr, "close %d: rss %.1f MB (anonymous %.1f, files %.1f), heap in use %.1f MB, %d threads; "
                         "first picture after %.0f ms, %.2f cpu s per s playing, child peak rss %.1f MB\n",
                         round + 1, last, statusMegabytes("RssAnon"), statusMegabytes("RssFile"), heapInUseMegabytes(),
                         threadCount(), figures.firstPictureMs, figures.cpuPerSecond, figures.childPeakMB);
        }
        // Where the program's resident set grew (the largest few), for a reader: over all the
        // opens, and over those after the first (what each open keeps).
        std::fprintf(stderr, "grown since before the first open:\n");
        printGrowth(mappedBefore);
        std::fprintf(stderr, "grown since the first close:\n");
        printGrowth(mappedAfterFirst);
        const auto median = [](std::vector<double> v) {
            if (v.empty())
                return 0.0;
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["first picture median ms"] = median(firstPictures);
        state.counters["first picture min ms"] =
            firstPictures.empty() ? 0 : *std::min_element(firstPictures.begin(), firstPictures.end());
        state.counters["first picture max ms"] =
            firstPictures.empty() ? 0 : *std::max_element(firstPictures.begin(), firstPictures.end());
        state.counters["first picture first open ms"] = firstPictures.empty() ? 0 : firstPictures.front();
        if (firstPictures.size() != size_t(rounds))
            std::fprintf(stderr, "%zu of %d opens played without saying their picture's size: no first picture measured\n",
                         size_t(rounds) - firstPictures.size(), rounds);
        std::printf("first picture of %zu opens: min %.0f ms, median %.0f ms, max %.0f ms (first open %.0f ms)\n",
                    firstPictures.size(), state.counters["first picture min ms"].value, median(firstPictures),
                    state.counters["first picture max ms"].value, firstPictures.empty() ? 0.0 : firstPictures.front());
        state.counters["cpu per s playing median"] = median(cpu);
        state.counters["child peak rss MB"] = childPeak;
        state.counters["children left"] = double(childProcesses().size());
        state.counters["maps multimedia"] = mapsMultimedia() ? 1 : 0;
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
    // As the program does without a session bus: none is started through X11 (the media host's
    // stream source would start one, and leave it behind, at every open).
    if (!KeychainTokenStorage::hasSessionBus())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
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
