// The review-copy export against a bare ffmpeg run of the same arguments ("export/bare",
// to read as at most 1.1), and the local HLS proxy: a cold fetch through it against the
// same fetch straight from the origin ("direct/proxy", at least 0.8; the proxy's client
// reads on a thread of its own, as the player does), and a warm segment asked by 16
// clients at once ("origin GETs per key", 1). The smoke pass (bench/SmokePass.h) exports
// half-second clips once and asks the warm segment once.
#include "../SmokePass.h"

#include "support/Await.h"
#include "api/URLSessionTransport.h"
#include "support/api/RawLoopbackServer.h"
#include "support/video/VideoFixtures.h"
#include "video/FfmpegReviewCopyMaker.h"
#include "video/HLSPlaybackCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct ExportFixture {
    QTemporaryDir dir;
    QList<QString> files;
    ExportFixture() {
        for (const char* name : {"a.mp4", "b.mp4"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            testsupport::makeVideo(path, {640, 360, smokepass::choose(2.0, 0.5), 30, true, 0});
            files << path;
        }
    }
};

ExportFixture& exportFixture() {
    static ExportFixture fixture;
    return fixture;
}

void BM_ExportVersusBareFfmpeg(benchmark::State& state) {
    ExportFixture& fixture = exportFixture();
    FfmpegReviewCopyMaker maker;
    QList<FfmpegReviewCopyMaker::Probe> probes;
    for (const QString& file : fixture.files)
        probes << testsupport::await(maker.probe(file, {}));
    const QSize render = FfmpegReviewCopyMaker::renderSize(ReviewCopyQuality::p720, probes[0]);
    const int fps = FfmpegReviewCopyMaker::frameRate(probes[0]);
    const QString bareOut = fixture.dir.filePath("bare.mp4");
    const QString madeOut = fixture.dir.filePath("made.mp4");
    Clock::duration bare{}, made{};
    for (auto _ : state) {
        QFile::remove(bareOut);
        QFile::remove(madeOut);
        const auto t0 = Clock::now();
        QProcess bareRun;
        bareRun.setStandardOutputFile(QProcess::nullDevice());
        bareRun.setStandardErrorFile(QProcess::nullDevice());
        bareRun.start(QStringLiteral("ffmpeg"),
                      FfmpegReviewCopyMaker::exportArguments(fixture.files, probes, render, fps, bareOut));
        bareRun.waitForFinished(-1);
        const auto t1 = Clock::now();
        testsupport::await(maker.makeCopy(fixture.files, ReviewCopyQuality::p720, madeOut, [](double) {}, {}),
                           std::chrono::minutes(5));
        const auto t2 = Clock::now();
        bare += t1 - t0;
        made += t2 - t1;
    }
    state.counters["export/bare"] = bare.count() > 0 ? double(made.count()) / double(bare.count()) : 0.0;
}
BENCHMARK(BM_ExportVersusBareFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(smokepass::choose(2, 1));

// A player's fetch from the proxy: a plain blocking client on a thread of its own (as the
// player is) reads into one buffer until the proxy closes the connection, while the main
// thread runs the proxy. Returns the bytes received, head included.
QByteArray proxyGet(quint16 port, const QString& path) {
    std::atomic<bool> done{false};
    QByteArray received;
    std::thread client([&] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: x\r\n\r\n";
            if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
                received.resize(8 << 20);
                qsizetype size = 0;
                for (;;) {
                    if (size == received.size())
                        received.resize(2 * size);
                    const ssize_t n = ::recv(fd, received.data() + size, size_t(received.size() - size), 0);
                    if (n <= 0)
                        break;
                    size += n;
                }
                received.truncate(size);
            }
        }
        if (fd >= 0)
            ::close(fd);
        done = true;
        // Wakes the main thread's wait at once.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    testsupport::spinUntil([&] { return done.load(); }, std::chrono::seconds(60));
    client.join();
    return received;
}

// The origin: a real loopback server, reached for "https" addresses of the video host by a
// transport that sends them there, so the direct fetch and the proxy's fetch cross the same socket.
class LoopbackOrigin : public HTTPTransport {
public:
    explicit LoopbackOrigin(quint16 port) : m_port(port) {}
    QCoro::Task<HTTPResult> send(HTTPRequest request) override { return m_real->send(toLoopback(std::move(request))); }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        return m_real->download(std::move(request), std::move(destination), maxBytes);
    }
    // The proxy's fetches: bytes go on to the player as they arrive.
    QCoro::Task<HTTPResult> stream(HTTPRequest request, std::function<void(const HTTPResult&)> head,
                                   std::function<void(const QByteArray&)> body) override {
        return m_real->stream(toLoopback(std::move(request)), std::move(head), std::move(body));
    }
    int requests = 0;

private:
    HTTPRequest toLoopback(HTTPRequest request) {
        ++requests;
        request.url.setScheme(QStringLiteral("http"));
        request.url.setHost(QStringLiteral("127.0.0.1"));
        request.url.setPort(m_port);
        return request;
    }

    quint16 m_port;
    std::shared_ptr<HTTPTransport> m_real =
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
};

// The origin's server on a thread of its own, as a remote host is: its writes do not take
// turns with the proxy's on the main thread.
struct OriginServer {
    QThread thread;
    QObject context; // lives on the thread
    std::unique_ptr<testsupport::RawLoopbackServer> server;

    explicit OriginServer(QByteArray segment) {
        thread.start();
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(&context, [this, segment] {
            server = std::make_unique<testsupport::RawLoopbackServer>([segment](const testsupport::RawRequest&) {
                return testsupport::RawScript{testsupport::RawLoopbackServer::reply(200, segment, segment.size())};
            });
        }, Qt::BlockingQueuedConnection);
    }
    ~OriginServer() {
        QMetaObject::invokeMethod(&context, [this] { server.reset(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    quint16 port() const { return server->port(); }
};

struct ProxyFixture {
    QTemporaryDir dir;
    OriginServer server{QByteArray(4 << 20, 'S')};
    std::shared_ptr<LoopbackOrigin> origin = std::make_shared<LoopbackOrigin>(server.port());
    QDateTime now = QDateTime::currentDateTimeUtc();
};

void BM_ProxyColdVersusDirect(benchmark::State& state) {
    ProxyFixture fixture;
    HLSPlaybackCache cache(fixture.dir.filePath("cold"), fixture.origin, [&fixture] { return fixture.now; },
                           "videohost.test");
    Clock::duration direct{}, proxied{};
    int round = 0;
    for (auto _ : state) {
        const QUrl url("https://edge.videohost.test/v/seg" + QString::number(round++) + ".m4s");
        HTTPRequest request;
        request.url = url;
        const QUrl local = testsupport::await(cache.playbackURL(url, fixture.now.addSecs(600)));
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(testsupport::await(fixture.origin->send(request)).data.size());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(proxyGet(quint16(local.port()), local.path()));
        const auto t2 = Clock::now();
        direct += t1 - t0;
        proxied += t2 - t1;
    }
    // Throughput ratio: the proxy's pace against the direct one.
    state.counters["direct/proxy"] = proxied.count() > 0 ? double(direct.count()) / double(proxied.count()) : 0.0;
    // The times beside it, to tell which side moved.
    const auto ms = [&state](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(std::max<int64_t>(1, state.iterations()));
    };
    state.counters["direct ms"] = ms(direct);
    state.counters["proxy ms"] = ms(proxied);
}
BENCHMARK(BM_ProxyColdVersusDirect)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProxyWarmSixteenClients(benchmark::State& state) {
    ProxyFixture fixture;
    HLSPlaybackCache cache(fixture.dir.filePath("warm"), fixture.origin, [&fixture] { return fixture.now; },
                           "videohost.test");
    const QUrl url("https://edge.videohost.test/v/warm.m4s");
    const QUrl local = testsupport::await(cache.playbackURL(url, fixture.now.addSecs(600)));
    for (auto _ : state) {
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        std::vector<QByteArray> received(HLSPlaybackCache::maxConnections);
        for (int i = 0; i < HLSPlaybackCache::maxConnections; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, quint16(local.port()));
            clients.back()->write("GET " + local.path().toUtf8() + " HTTP/1.1\r\n\r\n");
        }
        testsupport::spinUntil([&] {
            bool done = true;
            for (size_t i = 0; i < clients.size(); ++i) {
                received[i] += clients[i]->readAll();
                done = done && clients[i]->state() == QAbstractSocket::UnconnectedState;
            }
            return done;
        });
    }
    state.counters["origin GETs per key"] = double(fixture.origin->requests);
}
BENCHMARK(BM_ProxyWarmSixteenClients)->Unit(benchmark::kMillisecond)->Iterations(smokepass::choose(3, 1));

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
