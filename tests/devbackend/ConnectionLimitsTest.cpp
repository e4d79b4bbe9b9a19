// The development backend's guard of its connections, with short time limits: slow, idle
// and oversized requests are answered and closed, connections past the cap are answered at
// once, and the backend goes on serving.
#include "DevBackendFixture.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DevBackend;
using testsupport::spinUntil;

namespace {

// A connection that sends the given bytes and collects what comes back.
class RawConnection {
public:
    RawConnection(const DevBackend& backend, const QByteArray& bytes) {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this, bytes] { m_socket.write(bytes); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_answer += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, backend.port());
    }
    int status() const {
        const qsizetype end = m_answer.indexOf("\r\n");
        return end < 0 ? 0 : m_answer.left(end).split(' ').value(1).toInt();
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    void send(const QByteArray& bytes) { m_socket.write(bytes); }

private:
    QTcpSocket m_socket;
    QByteArray m_answer;
};

DevBackend::Options shortLimits() {
    DevBackend::Options options;
    options.connections.headTimeoutMs = 300;
    options.connections.bodyTimeoutMs = 300;
    options.connections.idleTimeoutMs = 300;
    options.connections.maxConnections = 12;
    options.bodyLimit = 1024 * 1024;
    return options;
}

const QByteArray kHead = "GET /api/mobile/auth/config HTTP/1.1\r\nHost: 127.0.0.1\r\n";

} // namespace

TEST(DevBackendConnectionLimitsTest, SlowIdleAndUnboundedRequestsAreAnsweredAndClosed) {
    DevBackend backend(shortLimits());
    const struct {
        const char* what;
        QByteArray sent;
        int status;
    } cases[] = {
        {"a head that never ends", kHead, 408},
        {"a body that stalls", "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: 1000\r\n\r\n0123456789", 408},
        {"a body past the limit, announced", "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n", 413},
        {"a body of unknown length", "POST /api/mobile/nowhere HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n", 411},
        {"a head without end in sight", kHead + "X-Filler: " + QByteArray(70 * 1024, 'x'), 431},
        {"a head past the limit that arrives whole", kHead + "X-Filler: " + QByteArray(100 * 1024, 'x') + "\r\n\r\n", 431},
        {"idle after its answer", kHead + "\r\n", 200},
        {"opened and silent", QByteArray(), 0},
    };
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const auto& c : cases)
        connections.push_back(std::make_unique<RawConnection>(backend, c.sent));
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(connections.begin(), connections.end(), [](const auto& c) { return c->closed(); });
    })) << "every connection is closed by the backend";
    for (std::size_t i = 0; i < connections.size(); ++i)
        EXPECT_EQ(connections[i]->status(), cases[i].status) << cases[i].what;
    EXPECT_TRUE(spinUntil([&] { return backend.openConnections() == 0; }));
    RawConnection fresh(backend, kHead + "\r\n");
    EXPECT_TRUE(spinUntil([&] { return fresh.status() != 0; }));
    EXPECT_EQ(fresh.status(), 200) << "still serving";
}

// Past the cap a new connection is served in the place of the one quiet the longest, which
// is answered 503 and closed: slow or idle connections never shut everyone out. Where every
// connection is one that may not be closed, the new one is answered 503 at once.
TEST(DevBackendConnectionLimitsTest, ANewConnectionPastTheCapTakesThePlaceOfTheQuietest) {
    DevBackend backend(shortLimits());
    backend.connectionLimits().headTimeoutMs = 60 * 1000; // the slow ones stay for this test
    backend.connectionLimits().idleTimeoutMs = 60 * 1000;
    std::vector<std::unique_ptr<RawConnection>> slow;
    slow.push_back(std::make_unique<RawConnection>(backend, kHead));
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 1; }));
    QTest::qWait(50);
    for (int i = 1; i < 12; ++i)
        slow.push_back(std::make_unique<RawConnection>(backend, i % 2 ? kHead : QByteArray()));
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 12; }));
    QTest::qWait(20);
    for (int round = 0; round < 3; ++round) {
        RawConnection served(backend, kHead + "\r\n");
        ASSERT_TRUE(spinUntil([&] { return served.status() != 0; })) << round;
        EXPECT_EQ(served.status(), 200) << round;
    }
    EXPECT_TRUE(spinUntil([&] { return slow[0]->closed(); })) << "the quietest gave way";
    EXPECT_EQ(slow[0]->status(), 503) << "its request was under way";
    EXPECT_LE(backend.openConnections(), 12);
    slow.clear();
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 0; }));
}
