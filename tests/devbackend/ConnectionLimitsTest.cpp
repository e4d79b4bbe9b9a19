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
        {"two lengths that differ", "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 50\r\n\r\nhello", 400},
        {"one length given twice", "POST /api/mobile/auth/app-review HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 401},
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

// Strangers that announce the largest bodies and send a byte hold only that byte, and those
// that send theirs nearly whole hold at most the strangers' part of the budget: a signed-in
// person's small write is still taken.
TEST(DevBackendConnectionLimitsTest, SlowStrangersDoNotShutOutASignedInWrite) {
    DevBackend::Options options = shortLimits();
    options.connections.headTimeoutMs = 60 * 1000; // the slow ones stay for this test
    options.connections.bodyTimeoutMs = 60 * 1000;
    options.connections.idleTimeoutMs = 60 * 1000;
    options.connections.bodyBudget = 3 * options.bodyLimit;
    options.connections.strangerBudget = 2 * options.bodyLimit;
    DevBackend backend(options);
    const QString coach = *backend.world().accountForEmail(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const QByteArray token = backend.issue(coach).first.toLatin1();
    const auto signedInWrite = [&](const QByteArray& locale) {
        const QByteArray body = R"({"locale":")" + locale + R"("})";
        RawConnection write(backend, "PUT /api/mobile/account/locale HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                         token + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
        spinUntil([&] { return write.status() != 0; });
        return write.status();
    };
    const QByteArray announced = "POST /api/mobile/nowhere HTTP/1.1\r\nContent-Length: " +
                                 QByteArray::number(options.bodyLimit) + "\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int i = 0; i < 4; ++i)
        trickling.push_back(std::make_unique<RawConnection>(backend, announced + "x"));
    ASSERT_TRUE(spinUntil([&] { return backend.bodyBytesHeld() >= 4; }));
    EXPECT_EQ(signedInWrite("fr"), 200);

    // Three that send all but their last byte: the strangers' part holds one of them.
    std::vector<std::unique_ptr<RawConnection>> filling;
    for (int i = 0; i < 3; ++i)
        filling.push_back(std::make_unique<RawConnection>(backend, announced + QByteArray(options.bodyLimit - 1, 'x')));
    const auto refused = [&] {
        return std::count_if(filling.begin(), filling.end(), [](const auto& c) { return c->status() == 503; });
    };
    ASSERT_TRUE(spinUntil([&] { return refused() == 2 && backend.bodyBytesHeld() == 4 + options.bodyLimit - 1; }))
        << backend.bodyBytesHeld() << " bytes held, " << refused() << " refused";
    EXPECT_EQ(signedInWrite("de"), 200);
    EXPECT_EQ(backend.world().person(coach)->locale, "de");
    for (const auto& c : trickling)
        EXPECT_EQ(c->status(), 0) << "still being received";
}
