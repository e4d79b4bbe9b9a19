// The development backend's guard of its connections, with short time limits: slow, idle
// and oversized requests are answered and closed, connections past the cap are answered at
// once, and the backend goes on serving.
#include "DevBackendFixture.h"

#include <QHostAddress>
#include <QTcpSocket>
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

// Past the cap a connection is answered at once; once the slow ones are gone, others are
// served again.
TEST(DevBackendConnectionLimitsTest, ConnectionsPastTheCapAreAnsweredAtOnce) {
    DevBackend backend(shortLimits());
    backend.connectionLimits().headTimeoutMs = 60 * 1000; // the slow ones stay for this test
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 12; ++i)
        slow.push_back(std::make_unique<RawConnection>(backend, kHead));
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 12; }));
    RawConnection over(backend, kHead + "\r\n");
    ASSERT_TRUE(spinUntil([&] { return over.status() != 0; }));
    EXPECT_EQ(over.status(), 503);
    EXPECT_TRUE(spinUntil([&] { return over.closed(); }));

    slow.clear();
    ASSERT_TRUE(spinUntil([&] { return backend.openConnections() == 0; }));
    RawConnection served(backend, kHead + "\r\n");
    ASSERT_TRUE(spinUntil([&] { return served.status() != 0; }));
    EXPECT_EQ(served.status(), 200);
}
