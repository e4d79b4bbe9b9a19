// The Scouting Remote's accepted links under a flood on a busy machine: three rounds of
// 200 near-limit frames from eight peers while busy threads take the cores (the argument:
// how many). Reports the resident memory grown at the peak and after each round, and the
// most the links held together, which is to stay within their bound whatever the load.
// The smoke pass (bench/SmokePass.h) floods one round with two busy threads, so that it
// does not take the cores from the tests beside it.
#include "../SmokePass.h"

#include "scouting/remote/ScoutingRemoteNetwork.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The peers share the frames evenly, 200 / 8 = 25 each. The count must stay a multiple of the
// peers: with 6 peers only 33 * 6 = 198 would be sent, and the wait for 200 would go on.
constexpr int kFloodPeers = 8;
constexpr int kFloodFrames = 200;
const int kFloodRounds = smokepass::choose(3, 1);

// A line such as "VmRSS: 20480 kB" gives 20480 / 1024 = 20.0 MiB. Without a readable /proc it
// returns 0, and the growth figures are then 0 too.
double floodResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Writes its frames with blocking sends from its own thread, as a phone's flood would.
struct FloodBenchPeer {
    int fd = -1;
    std::thread writer;

    // Connects on the caller's thread, which works before the server accepts because the kernel
    // completes the handshake from its backlog. The writer keeps a reference to the frame, so the
    // frame must outlive the peer.
    FloodBenchPeer(quint16 port, const QByteArray& frame, int count) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        writer = std::thread([this, &frame, count] {
            for (int i = 0; i < count; ++i) {
                for (qsizetype sent = 0; sent < frame.size();) {
                    // A send may take only part of the frame, so the next one goes on from what
                    // was sent. MSG_NOSIGNAL turns a write to a closed link into an error that
                    // ends the writer, not a SIGPIPE that ends the process.
                    const ssize_t n = ::send(fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += n;
                }
            }
        });
    }
    // The shutdown comes first because it wakes a writer blocked in send, which the join would
    // otherwise wait for. The descriptor is closed last, so its number cannot be reused while the
    // writer still holds it.
    ~FloodBenchPeer() {
        ::shutdown(fd, SHUT_RDWR);
        if (writer.joinable())
            writer.join();
        ::close(fd);
    }
};

void BM_RemoteFloodOnABusyMachine(benchmark::State& state) {
    const int busyThreads = int(state.range(0));
    const QByteArray frame = ScoutingRemoteFraming::frame(QByteArray(ScoutingRemoteFraming::largestMessage - 16, 'f'));
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < busyThreads; ++i)
        busy.emplace_back([&stop] {
            volatile unsigned long spin = 0;
            while (!stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    for (auto _ : state) {
        // Read once before the rounds, so memory that one round leaves behind still shows in the
        // later figures.
        const double start = floodResidentMiB();
        double peak = 0;
        std::vector<double> after;
        qsizetype mostHeld = 0;
        int lost = 0;
        for (int round = 0; round < kFloodRounds; ++round) {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            // One count for the round's eight links, so its maximum is for them together and not
            // for each.
            const auto held = ScoutingRemoteHeldBytes::make();
            int received = 0;
            int closes = 0;
            std::vector<std::unique_ptr<FloodBenchPeer>> peers;
            std::vector<std::shared_ptr<ScoutingRemoteNetworkConnection>> links;
            for (int p = 0; p < kFloodPeers; ++p) {
                peers.push_back(std::make_unique<FloodBenchPeer>(server.serverPort(), frame, kFloodFrames / kFloodPeers));
                server.waitForNewConnection(10'000);
                QTcpSocket* socket = server.nextPendingConnection();
                if (!socket)
                    break;
                // A pending socket is a child of the server and would be deleted with it.
                socket->setParent(nullptr);
                auto link = std::make_shared<ScoutingRemoteNetworkConnection>(socket, ScoutingRemoteNetworkSettings{}, held);
                link->setFirstMessageDeadline(600'000);
                link->onReceive = [&](const QByteArray&) {
                    ++received;
                    if (received % 10 == 0)
                        peak = std::max(peak, floodResidentMiB() - start);
                };
                link->onClose = [&] { ++closes; };
                link->start();
                links.push_back(link);
            }
            // One close ends the wait, since the full count may then never arrive: a close after
            // 150 frames reports 50 lost.
            while (received + closes < kFloodFrames && closes == 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            lost += kFloodFrames - received;
            mostHeld = std::max(mostHeld, held->mostHeld());
            links.clear();
            peers.clear();
            // Objects given to deleteLater are freed here, before the memory is read, or they
            // would count as growth.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            after.push_back(floodResidentMiB() - start);
        }
        state.counters["peak_rss_growth_MiB"] = peak;
        state.counters["after_round1_rss_growth_MiB"] = after.at(0);
        state.counters["after_round3_rss_growth_MiB"] = after.back();
        state.counters["most_held_MiB"] = double(mostHeld) / (1024.0 * 1024.0);
        state.counters["held_bound_MiB"] = double(ScoutingRemoteFraming::largestReadInAll) / (1024.0 * 1024.0);
        state.counters["frames_lost"] = lost;
    }
    stop = true;
    for (std::thread& t : busy)
        t.join();
}

// Zero busy threads gives the figures to compare with. One iteration already runs all the rounds.
BENCHMARK(BM_RemoteFloodOnABusyMachine)->Arg(0)->Arg(smokepass::choose(16, 2))->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
