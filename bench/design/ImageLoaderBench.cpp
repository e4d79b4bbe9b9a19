// Six avatars of 5,728 × 5,728 pixels (about 124 KiB each as PNG) through the picture
// loader over the in-memory transport: the resident memory they add while the loader
// holds them, and the time until all six are decoded. The growth is printed in MiB.
// The smoke pass (bench/SmokePass.h) draws them 2,048 pixels wide: still more than the
// loader shows, so they are scaled as they are read all the same.
#include "../SmokePass.h"

#include "design/BCImageLoader.h"
#include "api/ImageFetch.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

const int kSide = smokepass::choose(5728, 2048);
constexpr int kAvatars = 6;

// A drawn picture (not one flat colour), so its PNG is about the size the server sent.
QByteArray bigAvatarPNG() {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(QColor(0x2A, 0x6F, 0xB8));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0xF4, 0xC4, 0x30), 24));
    for (int i = 0; i < 8; ++i)
        painter.drawEllipse(QPoint(kSide / 2, kSide / 2), 300 * i, 300 * i);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double lastGrowth = 0;

void BM_SixBigAvatars(benchmark::State& state) {
    const QByteArray png = bigAvatarPNG();
    state.counters["png_KiB"] = png.size() / 1024.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto transport = std::make_shared<FakeTransport>();
        transport->on("GET", "/avatars/*", [&](const HTTPRequest&) { return FakeReply::text(200, png); });
        auto loader = std::make_unique<BCImageLoader>(imageFetch(transport, BCImageLoader::maxBytes),
                                                      [](const QUrl&) { return true; });
        const double before = residentMiB();
        state.ResumeTiming();
        // The six start together, as the avatars of one roster do.
        std::vector<QCoro::Task<QImage>> loads;
        for (int i = 0; i < kAvatars; ++i)
            loads.push_back(loader->load(QUrl(QStringLiteral("https://cdn.example.test/avatars/%1.png").arg(i))));
        QList<QImage> shown;
        for (auto& load : loads)
            shown.append(testsupport::await(std::move(load)));
        state.PauseTiming();
        lastGrowth = residentMiB() - before;
        state.counters["rss_growth_MiB"] = lastGrowth;
        state.counters["cached_MiB"] = loader->cachedBytes() / (1024.0 * 1024.0);
        state.counters["side_px"] = shown.first().width();
        shown.clear();
        loads.clear();
        loader.reset();
        transport.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SixBigAvatars)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("resident memory grown by six %d px avatars: %.1f MiB\n", kSide, lastGrowth);
    benchmark::Shutdown();
    return 0;
}
