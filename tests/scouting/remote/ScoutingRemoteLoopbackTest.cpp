// The host behind real sockets: a listener on 127.0.0.1 (no DNS-SD) hands each accepted
// socket to the host as the network listener does, and a raw client speaks framed
// requests to it as a phone would.
#include "FakeRemoteWorkspace.h"
#include "LeaseClock.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "scouting/remote/ScoutingRemoteNetwork.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace remotefx;
using namespace std::chrono_literals;
using State = ScoutingRemoteHost::State;

const QUuid loopbackPhoneID(QStringLiteral("CCCCCCCC-0000-4000-8000-000000000003"));

class LoopbackListener final : public ScoutingRemoteListener {
public:
    // The settings are read as each connection arrives.
    explicit LoopbackListener(const ScoutingRemoteNetworkSettings& settings) : m_settings(settings) {}

    void start(const QString&) override {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw ScoutingRemoteUnavailable();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (m_server.hasPendingConnections()) {
                QTcpSocket* socket = m_server.nextPendingConnection();
                socket->setParent(nullptr);
                if (onConnection)
                    onConnection(std::make_shared<ScoutingRemoteNetworkConnection>(socket, m_settings));
            }
        });
    }
    void stop() override {
        m_server.disconnect();
        m_server.close();
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    const ScoutingRemoteNetworkSettings& m_settings;
    QTcpServer m_server;
};

// A phone on a raw socket that reads everything the host sends.
struct LoopbackPhone {
    QTcpSocket socket;
    QByteArray incoming;
    QList<ScoutingRemoteEvent> events;

    explicit LoopbackPhone(quint16 port) {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { read(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(testsupport::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }

    void read() {
        incoming += socket.readAll();
        while (true) {
            ScoutingRemoteFraming::Taken taken = ScoutingRemoteFraming::takeFrame(incoming);
            if (!taken.message)
                return;
            events.append(ScoutingRemoteCoding::decodeEvent(*taken.message));
        }
    }
    void write(const QByteArray& bytes) { socket.write(bytes); }
    static QByteArray framed(const ScoutingRemoteRequest& request) {
        return ScoutingRemoteFraming::frame(ScoutingRemoteCoding::encodeRequest(request));
    }
    void hello(const ScoutingRemotePairing& pairing) {
        write(framed(ScoutingRemoteRequest::hello(
            {pairing.secret, QStringLiteral("account-1"), loopbackPhoneID, QStringLiteral("Anna’s phone")})));
    }
    bool accepted() const {
        return !events.isEmpty() && std::holds_alternative<ScoutingRemoteEvent::Accepted>(events.first().value);
    }
    bool gone() const { return socket.state() == QAbstractSocket::UnconnectedState; }
    const ScoutingRemoteSnapshot* lastSnapshot() const {
        if (events.isEmpty())
            return nullptr;
        if (const auto* s = std::get_if<ScoutingRemoteEvent::Snapshot>(&events.last().value))
            return &s->_0;
        return nullptr;
    }
};

struct LoopbackHostTest : testing::Test {
    ScoutingRemoteNetworkSettings settings;
    std::shared_ptr<LoopbackListener> listener;
    LeaseClock clock;
    ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    std::unique_ptr<FakeRemoteWorkspace> workspace;
    std::unique_ptr<ScoutingRemoteHost> host;

    void SetUp() override {
        ScoutRecord r = sampleRecord();
        r.actions = {startSet()};
        workspace = std::make_unique<FakeRemoteWorkspace>(r);
        const ScoutingRemoteTransport transport{[this] {
                                                    listener = std::make_shared<LoopbackListener>(settings);
                                                    return listener;
                                                },
                                                ScoutingRemoteTransport::unavailable().connect};
        host = std::make_unique<ScoutingRemoteHost>(
            pairing, *workspace, transport, 60s,
            [this](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); });
        host->start();
    }
    void TearDown() override {
        host.reset();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<LoopbackPhone> connectPhone() {
        auto phone = std::make_unique<LoopbackPhone>(listener->port());
        phone->hello(pairing);
        EXPECT_TRUE(testsupport::spinUntil([&] { return phone->accepted(); }));
        EXPECT_EQ(host->state(), State::makeConnected("Anna’s phone"));
        return phone;
    }
};

// A phone that stops inside a frame after its hello has gone as surely as one whose link
// dropped: the desktop says it is reconnecting, and the phone may come back within the lease.
TEST_F(LoopbackHostTest, AFrameLeftUnfinishedAfterTheHelloEndsTheLinkAndTheLeaseRuns) {
    settings.frameDeadlineMs = 300; // the hello keeps its usual time
    auto phone = connectPhone();
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(1'000'000, header.data());
    phone->write(header + QByteArray(9, 'x'));
    ASSERT_TRUE(testsupport::spinUntil([&] { return phone->gone(); })) << "the link is closed";
    EXPECT_EQ(host->state(), State::makeInterrupted("Anna’s phone"));
    EXPECT_EQ(clock.sleepers(), 1) << "the lease runs";

    settings.frameDeadlineMs = ScoutingRemoteFraming::frameDeadlineMs;
    auto back = connectPhone();
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s phone"));

    // The session goes on, and a frame in pieces that come in time is no unfinished frame.
    const QByteArray input = LoopbackPhone::framed(ScoutingRemoteRequest::input(ScoutingRemoteInput::player(2)));
    back->write(input.left(6));
    ASSERT_TRUE(back->socket.waitForBytesWritten(5'000));
    back->write(input.mid(6));
    ASSERT_TRUE(testsupport::spinUntil([&] { return back->lastSnapshot() || back->gone(); }));
    ASSERT_TRUE(back->lastSnapshot());
    EXPECT_EQ(back->lastSnapshot()->pending.player, 2);
    EXPECT_FALSE(back->gone());
}

// Thousands of inputs in one write are answered with the state they lead to, not with a
// snapshot each that would pile up faster than the phone reads and drop it.
TEST_F(LoopbackHostTest, ABurstOfInputsInOneWriteKeepsThePhoneAndEndsOnTheLastState) {
    auto phone = connectPhone();
    QByteArray burst;
    for (int i = 0; i < 10'000; ++i)
        burst += LoopbackPhone::framed(ScoutingRemoteRequest::input(i % 2 ? ScoutingRemoteInput::clearPlayer()
                                                                          : ScoutingRemoteInput::player(1 + i % 6)));
    burst += LoopbackPhone::framed(ScoutingRemoteRequest::input(ScoutingRemoteInput::player(5)));
    phone->write(burst);
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return phone->gone() || (workspace->log.count(QStringLiteral("input")) +
                                     workspace->log.count(QStringLiteral("clearPlayer")) ==
                                 10'001);
    }));
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return phone->gone() || (phone->lastSnapshot() && phone->lastSnapshot()->pending.player == 5);
    }));
    EXPECT_FALSE(phone->gone());
    EXPECT_EQ(host->state(), State::makeConnected("Anna’s phone"));
    ASSERT_TRUE(phone->lastSnapshot());
    EXPECT_EQ(phone->lastSnapshot()->pending.player, 5);
}

} // namespace
