// Many peers writing near-limit frames while the event loop comes round only now and
// then, as on a busy machine: what the accepted links hold stays within one bound for
// all of them, and every frame still arrives whole.
#include "scouting/remote/ScoutingRemoteNetwork.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Bytes the heap hands out now: what the links buffer shows here whatever holds it.
qsizetype floodTestHeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qsizetype(info.uordblks + info.hblkhd);
}

// A peer on its own thread with blocking writes: what it has not yet sent waits in the
// kernel, not in this process's heap.
struct FloodTestPeer {
    int fd = -1;
    std::thread writer;
    std::atomic<bool> done{false};

    FloodTestPeer(quint16 port, const QByteArray& frame, int count) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            done = true;
            return;
        }
        writer = std::thread([this, &frame, count] {
            for (int i = 0; i < count; ++i) {
                qsizetype sent = 0;
                while (sent < frame.size()) {
                    const ssize_t n = ::send(fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0) {
                        done = true;
                        return;
                    }
                    sent += n;
                }
            }
            done = true;
        });
    }
    ~FloodTestPeer() {
        ::shutdown(fd, SHUT_RDWR);
        if (writer.joinable())
            writer.join();
        ::close(fd);
    }
    qsizetype unsent() const {
        int queued = 0;
        return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : 0;
    }
};

TEST(ScoutingRemoteFloodTest, ABusyLoopHoldsNoMoreThanTheBoundForAllLinks) {
    constexpr int peers = 12;
    constexpr int framesEach = 3;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray message(ScoutingRemoteFraming::largestMessage - 16, 'f');
    const QByteArray frame = ScoutingRemoteFraming::frame(message);

    const auto held = ScoutingRemoteHeldBytes::make();
    qsizetype mostHeld = 0;
    int received = 0;
    int wrongSize = 0;
    int closes = 0;
    qsizetype mostGrowth = 0;
    const qsizetype before = floodTestHeapInUse();
    const auto sample = [&] {
        mostGrowth = std::max(mostGrowth, floodTestHeapInUse() - before);
        mostHeld = std::max(mostHeld, held->held());
    };

    std::vector<std::unique_ptr<FloodTestPeer>> clients;
    std::vector<std::shared_ptr<ScoutingRemoteNetworkConnection>> links;
    for (int i = 0; i < peers; ++i) {
        clients.push_back(std::make_unique<FloodTestPeer>(server.serverPort(), frame, framesEach));
        ASSERT_TRUE(testsupport::spinUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* socket = server.nextPendingConnection();
        socket->setParent(nullptr);
        auto link = std::make_shared<ScoutingRemoteNetworkConnection>(socket, ScoutingRemoteNetworkSettings{}, held);
        link->setFirstMessageDeadline(600'000);
        link->onReceive = [&](const QByteArray& m) {
            sample(); // the moment a whole frame is in
            ++received;
            wrongSize += m.size() != message.size();
        };
        link->onClose = [&] { ++closes; };
        link->start();
        links.push_back(link);
    }

    // The loop runs only once the peers have filled what the kernel queues for them.
    QDeadlineTimer overall(120'000);
    while (received + closes < peers * framesEach && closes == 0 && !overall.hasExpired()) {
        QDeadlineTimer starved(200);
        while (!starved.hasExpired()) {
            qsizetype queued = 0;
            bool writing = false;
            for (const auto& c : clients) {
                queued += c->unsent();
                writing = writing || !c->done;
            }
            if (!writing || queued >= 4 * ScoutingRemoteFraming::largestMessage)
                break;
        }
        QCoreApplication::processEvents();
        sample();
    }

    EXPECT_EQ(closes, 0);
    EXPECT_EQ(received, peers * framesEach) << "every frame arrives, however long it waited";
    EXPECT_EQ(wrongSize, 0);
    EXPECT_LE(mostHeld, ScoutingRemoteFraming::largestReadInAll);
    EXPECT_LE(held->mostHeld(), ScoutingRemoteFraming::largestReadInAll);
    EXPECT_GT(mostHeld, ScoutingRemoteFraming::largestMessage) << "the links did take frames in together";
    // What the links hold, with a mebibyte for the loop's own and the allocator's.
    EXPECT_LE(mostGrowth, ScoutingRemoteFraming::largestReadInAll + ScoutingRemoteFraming::largestMessage)
        << "the heap grew past the bound";
}

// Answers waiting for peers that read nothing: past the total for every link, the link with
// the most waiting is the one dropped, whichever link is sending.
TEST(ScoutingRemoteFloodTest, PastTheUnsentTotalTheSlowestReaderIsDropped) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const auto held = ScoutingRemoteHeldBytes::make(ScoutingRemoteFraming::largestReadInAll, 512 * 1024);
    struct Link {
        std::unique_ptr<QTcpSocket> peer;
        std::shared_ptr<ScoutingRemoteNetworkConnection> connection;
        int closes = 0;
    };
    std::vector<std::unique_ptr<Link>> links;
    for (int i = 0; i < 2; ++i) {
        auto link = std::make_unique<Link>();
        link->peer = std::make_unique<QTcpSocket>();
        link->peer->connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(testsupport::spinUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* socket = server.nextPendingConnection();
        socket->setParent(nullptr);
        link->connection = std::make_shared<ScoutingRemoteNetworkConnection>(socket, ScoutingRemoteNetworkSettings{}, held);
        link->connection->onClose = [l = link.get()] { ++l->closes; };
        link->connection->start();
        ASSERT_TRUE(testsupport::spinUntil([&] { return link->peer->state() == QAbstractSocket::ConnectedState; }));
        links.push_back(std::move(link));
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return true; })); // both links ready
    // Without the event loop nothing leaves: what is sent waits in the sockets.
    const QByteArray answer(100 * 1024, 'a');
    for (int i = 0; i < 4; ++i)
        links[0]->connection->send(answer);
    links[1]->connection->send(answer);
    EXPECT_EQ(links[0]->closes + links[1]->closes, 0) << "within the total";
    links[1]->connection->send(answer);
    EXPECT_EQ(links[0]->closes, 1) << "the link with the most waiting makes way";
    EXPECT_TRUE(links[0]->connection->isTerminated());
    EXPECT_EQ(links[1]->closes, 0);
    EXPECT_GE(held->held(), 2 * (answer.size() + 4)) << "the sender's answers are kept";
    EXPECT_LE(held->held(), 512 * 1024);
}

} // namespace
