// The framing on real sockets: a raw client on 127.0.0.1 writes hand-made bytes
// to an accepted connection.
#include "scouting/remote/ScoutingRemoteNetwork.h"
#include "support/Await.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QCoreApplication>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

QByteArray header(quint32 length) {
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, h.data());
    return h;
}

struct Accepted {
    std::shared_ptr<ScoutingRemoteNetworkConnection> connection;
    qintptr descriptor = -1; // of the accepted socket
    QList<QByteArray> received;
    int closes = 0;
};

struct SocketTest : testing::Test {
    QTcpServer server;
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }

    // A raw client and the accepted, started connection on the other end.
    std::pair<std::unique_ptr<QTcpSocket>, std::shared_ptr<Accepted>> open(int deadlineMs = 15'000) {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(testsupport::spinUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* socket = server.nextPendingConnection();
        socket->setParent(nullptr);
        auto accepted = std::make_shared<Accepted>();
        accepted->descriptor = socket->socketDescriptor();
        accepted->connection = std::make_shared<ScoutingRemoteNetworkConnection>(socket);
        accepted->connection->setFirstMessageDeadline(deadlineMs);
        std::weak_ptr<Accepted> weak = accepted;
        accepted->connection->onReceive = [weak](const QByteArray& m) {
            if (auto a = weak.lock())
                a->received.append(m);
        };
        accepted->connection->onClose = [weak] {
            if (auto a = weak.lock())
                ++a->closes;
        };
        accepted->connection->start();
        EXPECT_TRUE(testsupport::spinUntil([&] { return client->state() == QAbstractSocket::ConnectedState; }));
        return {std::move(client), accepted};
    }

    // Resets the link from the client's side (a close that discards, sending RST) and
    // waits, without running the event loop, until the accepted end has taken the reset:
    // what the client wrote before is still there to be read.
    static void reset(QTcpSocket& client, const Accepted& accepted) {
        const linger discard{1, 0};
        ::setsockopt(int(client.socketDescriptor()), SOL_SOCKET, SO_LINGER, &discard, sizeof discard);
        client.abort();
        QDeadlineTimer deadline(10'000);
        tcp_info info{};
        socklen_t length = sizeof info;
        while (!deadline.hasExpired() &&
               ::getsockopt(int(accepted.descriptor), IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
               info.tcpi_state != TCP_CLOSE)
            QThread::yieldCurrentThread();
        EXPECT_EQ(info.tcpi_state, TCP_CLOSE);
    }

    static void writeAll(QTcpSocket& client, const QByteArray& bytes) {
        client.write(bytes);
        EXPECT_TRUE(testsupport::spinUntil([&] { return client.bytesToWrite() == 0; }));
    }
};

TEST_F(SocketTest, FramesArriveWholeHoweverTheBytesAreCut) {
    auto clientLink = open();
    auto& client = clientLink.first;
    auto& a = clientLink.second;
    // A header split over two writes, then two frames in one write.
    writeAll(*client, QByteArray::fromHex("0000"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return true; }));
    writeAll(*client, QByteArray::fromHex("0005") + "hello" + header(3) + "abc" + header(2) + "xy");
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->received.size() == 3; }));
    EXPECT_EQ(a->received, (QList<QByteArray>{"hello", "abc", "xy"}));
    // A body cut in pieces.
    writeAll(*client, header(6) + "par");
    writeAll(*client, "ts");
    EXPECT_EQ(a->received.size(), 3);
    writeAll(*client, "!");
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->received.size() == 4; }));
    EXPECT_EQ(a->received.last(), "parts!");
    EXPECT_EQ(a->closes, 0);
}

// Only the message the receiver takes as the one it waits for (a phone's hello) stops the
// deadline: an empty frame or one byte of anything else still ends the link, so a device on
// the network cannot hold a place in the waiting room.
TEST_F(SocketTest, OnlyTheAcceptedFirstMessageStopsTheDeadline) {
    auto silentLink = open(300);
    auto& silent = silentLink.first;
    auto& control = silentLink.second;
    auto clientLink = open(300);
    auto& client = clientLink.first;
    auto& a = clientLink.second;
    writeAll(*client, QByteArray::fromHex("00000000"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->received.size() == 1; }));
    EXPECT_EQ(a->received.first(), QByteArray());
    auto talkerLink = open(300);
    auto& talker = talkerLink.first;
    auto& b = talkerLink.second;
    writeAll(*talker, header(1) + "h");
    auto helloLink = open(300);
    auto& greeter = helloLink.first;
    auto& c = helloLink.second;
    writeAll(*greeter, header(5) + "hello");
    ASSERT_TRUE(testsupport::spinUntil([&] { return c->received.size() == 1; }));
    c->connection->firstMessageAccepted();
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->closes == 1; })) << "the deadline still ends it";
    ASSERT_TRUE(testsupport::spinUntil([&] { return control->closes == 1; }));
    EXPECT_TRUE(testsupport::spinUntil([&] { return silent->state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return b->closes == 1; })) << "a byte that is no hello stops nothing";
    EXPECT_EQ(b->received, QList<QByteArray>{"h"});
    QTest::qWait(400);
    EXPECT_EQ(c->closes, 0) << "the accepted hello stopped the deadline";
    EXPECT_EQ(greeter->state(), QAbstractSocket::ConnectedState);
}

// A phone that sends without ever reading: what waits for it is bounded, and past the bound
// its link is dropped (it may connect again) rather than buffered without end.
TEST_F(SocketTest, APeerThatReadsNothingIsDroppedOnceTooMuchWaits) {
    auto link = open();
    auto& client = link.first;
    auto& a = link.second;
    // The phone's side takes in nothing: its receive window fills, then ours.
    const int small = 4096;
    ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    client->setReadBufferSize(1);
    const QByteArray snapshot(256 * 1024, 's');
    int sent = 0;
    while (a->closes == 0 && sent < 200) {
        a->connection->send(snapshot);
        ++sent;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(a->closes, 1) << "after " << sent << " snapshots";
    EXPECT_LT(sent, 200);
    EXPECT_TRUE(a->connection->isTerminated());
}

TEST_F(SocketTest, OneMebibyteIsTheLargestMessage) {
    auto clientLink = open();
    auto& client = clientLink.first;
    auto& a = clientLink.second;
    const QByteArray big(ScoutingRemoteFraming::largestMessage, 'm');
    writeAll(*client, header(quint32(big.size())) + big);
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->received.size() == 1; }));
    EXPECT_EQ(a->received.first().size(), big.size());
    EXPECT_EQ(a->closes, 0);

    auto otherLink = open();
    auto& other = otherLink.first;
    auto& b = otherLink.second;
    writeAll(*other, header(quint32(ScoutingRemoteFraming::largestMessage + 1)));
    ASSERT_TRUE(testsupport::spinUntil([&] { return b->closes == 1; })) << "refused at the header";
    EXPECT_TRUE(b->received.isEmpty());
    EXPECT_TRUE(testsupport::spinUntil([&] { return other->state() == QAbstractSocket::UnconnectedState; }));

    // Sending one byte too many ends the link on the sending side.
    auto thirdLink = open(); // its socket stays open while the host sends
    auto& c = thirdLink.second;
    c->connection->send(QByteArray(ScoutingRemoteFraming::largestMessage + 1, 'x'));
    EXPECT_EQ(c->closes, 1);
}

TEST_F(SocketTest, AnAnswerThenCloseReachesThePeerBeforeTheEndOfStream) {
    auto clientLink = open();
    auto& client = clientLink.first;
    auto& a = clientLink.second;
    writeAll(*client, header(5) + "hello" + header(5) + "later");
    ASSERT_TRUE(testsupport::spinUntil([&] { return !a->received.isEmpty(); }));
    a->connection->send("answer");
    a->connection->close();
    EXPECT_EQ(a->closes, 0) << "the closing side hears nothing";
    QByteArray got;
    ASSERT_TRUE(testsupport::spinUntil([&] {
        got += client->readAll();
        return client->state() != QAbstractSocket::ConnectedState || got.size() >= 10;
    }));
    EXPECT_EQ(got, header(6) + "answer");
    client->disconnectFromHost();
    EXPECT_TRUE(testsupport::spinUntil([&] { return a->connection->isTerminated(); }));
}

// A refused hello from a peer that reset the link at once: the answer and the close hit
// the reset, whose error ends the link and lets its socket go while closing writes.
TEST_F(SocketTest, AnAnswerThenCloseToAPeerThatResetEndsOnlyThatLink) {
    auto bystanderLink = open();
    auto& bystander = bystanderLink.first;
    auto& other = bystanderLink.second;
    auto clientLink = open();
    auto& client = clientLink.first;
    auto& a = clientLink.second;
    int answered = 0;
    std::weak_ptr<Accepted> weak = a;
    a->connection->onReceive = [weak, &answered](const QByteArray&) {
        if (const auto accepted = weak.lock()) {
            ++answered;
            accepted->connection->send("refused");
            accepted->connection->close();
        }
    };
    client->write(header(5) + "hello");
    ASSERT_TRUE(client->flush());
    reset(*client, *a);
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->connection->isTerminated(); }));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(a->closes, 0) << "the closing side hears nothing";
    a->connection->send("late");
    a->connection->close();

    // Ending a link whose peer reset, as a session's end does.
    auto phoneLink = open();
    auto& phone = phoneLink.first;
    auto& b = phoneLink.second;
    writeAll(*phone, header(2) + "hi");
    ASSERT_TRUE(testsupport::spinUntil([&] { return b->received.size() == 1; }));
    reset(*phone, *b);
    b->connection->send("ended");
    b->connection->close();
    EXPECT_TRUE(testsupport::spinUntil([&] { return b->connection->isTerminated(); }));

    // The other link goes on.
    writeAll(*bystander, header(5) + "still");
    ASSERT_TRUE(testsupport::spinUntil([&] { return other->received.size() == 1; }));
    EXPECT_EQ(other->closes, 0);
}

TEST_F(SocketTest, ThePeerEndingItsStreamClosesTheLink) {
    auto clientLink = open();
    auto& client = clientLink.first;
    auto& a = clientLink.second;
    writeAll(*client, header(1) + "x" + header(3) + "ab");
    client->disconnectFromHost();
    ASSERT_TRUE(testsupport::spinUntil([&] { return a->closes == 1; }));
    EXPECT_EQ(a->received, (QList<QByteArray>{"x"})) << "an incomplete frame is dropped";
    a->connection->send("late");
    a->connection->close();
    EXPECT_EQ(a->closes, 1);
}

TEST(ScoutingRemoteFramingTest, FramesAreALengthAndTheBytes) {
    EXPECT_EQ(ScoutingRemoteFraming::frame(""), QByteArray::fromHex("00000000"));
    EXPECT_EQ(ScoutingRemoteFraming::frame("ab"), QByteArray::fromHex("000000026162"));
    EXPECT_EQ(ScoutingRemoteFraming::frame(QByteArray(300, 'z')).left(4), QByteArray::fromHex("0000012c"));
}

TEST(ScoutingRemoteListenerTest, OnlyLocalPeersAreTaken) {
    EXPECT_TRUE(ScoutingRemoteNetworkListener::isLocalPeer(QHostAddress::LocalHost));
    EXPECT_TRUE(ScoutingRemoteNetworkListener::isLocalPeer(QHostAddress::LocalHostIPv6));
    EXPECT_TRUE(ScoutingRemoteNetworkListener::isLocalPeer(QHostAddress("::ffff:127.0.0.1")));
    EXPECT_TRUE(ScoutingRemoteNetworkListener::isLocalPeer(QHostAddress("fe80::1")));
    EXPECT_FALSE(ScoutingRemoteNetworkListener::isLocalPeer(QHostAddress("203.0.113.9")));
    EXPECT_FALSE(ScoutingRemoteNetworkListener::isLocalPeer(QHostAddress("2001:db8::1")));
}

} // namespace
