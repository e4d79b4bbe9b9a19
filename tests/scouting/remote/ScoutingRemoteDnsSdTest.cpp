// Announcement and withdrawal over DNS-SD. These run only inside the private
// network namespace that dnssd_in_netns.sh makes (loopback only, own Avahi).
#include "FakeRemoteWorkspace.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "scouting/remote/ScoutingRemoteNetwork.h"
#include "support/Await.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace remotefx;

struct DnsSdInNetns : testing::Test {
    void SetUp() override {
        if (qEnvironmentVariable("BRINDLECOT_DNSSD_NETNS") != QLatin1String("1"))
            GTEST_SKIP() << "runs inside dnssd_in_netns.sh only";
    }

    // The resolved entries avahi-browse lists for the service type, as "name;port": what the
    // namespace's one daemon holds (-c). A browse that also asks the network (-t alone) ends
    // only a second later, when the daemon says that is all for now; the waits below ask again
    // until what they look for holds.
    static QStringList browse() {
        QProcess p;
        p.start(QStringLiteral("avahi-browse"), {QStringLiteral("-rpct"), QStringLiteral("_brindle-scout._tcp")});
        testsupport::spinUntil([&] { return p.state() == QProcess::NotRunning; });
        QStringList out;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char(';'));
            if (f.size() >= 9 && f[0] == QLatin1String("="))
                out << QString(f[3]).replace(QStringLiteral("\\032"), QStringLiteral(" ")) + QLatin1Char(';') + f[8];
        }
        return out;
    }
    static bool listed(const QString& name, quint16 port) {
        return browse().contains(name + QLatin1Char(';') + QString::number(port));
    }
    static bool gone(const QString& name) {
        for (const QString& entry : browse())
            if (entry.startsWith(name + QLatin1Char(';')))
                return false;
        return true;
    }
};

TEST_F(DnsSdInNetns, TheListenerIsAnnouncedFoundAndWithdrawn) {
    const ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    ScoutingRemoteNetworkListener listener;
    QList<std::shared_ptr<ScoutingRemoteConnection>> accepted;
    QList<QByteArray> atHost;
    listener.onConnection = [&](std::shared_ptr<ScoutingRemoteConnection> c) {
        c->onReceive = [&, weak = std::weak_ptr(c)](const QByteArray& m) {
            atHost.append(m);
            if (auto self = weak.lock())
                self->send("answer to " + m);
        };
        c->start();
        accepted.append(c);
    };
    QStringList failures;
    listener.onFailure = [&](const QString& text) { failures << text; };
    listener.start(pairing.serviceName);
    ASSERT_NE(listener.port(), 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return listed(pairing.serviceName, listener.port()); },
                                       std::chrono::seconds(20)))
        << browse().join(QLatin1Char(' ')).toStdString();

    // The dialling form finds the host by its service name alone.
    auto phone = ScoutingRemoteTransport::network().connect(pairing);
    QList<QByteArray> atPhone;
    phone->onReceive = [&](const QByteArray& m) { atPhone.append(m); };
    phone->start();
    phone->send("hello");
    ASSERT_TRUE(testsupport::spinUntil([&] { return !atPhone.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(atHost, (QList<QByteArray>{"hello"}));
    EXPECT_EQ(atPhone, (QList<QByteArray>{"answer to hello"}));

    // The same name a second time is in use.
    ScoutingRemoteNetworkListener second;
    QStringList secondFailures;
    second.onFailure = [&](const QString& text) { secondFailures << text; };
    second.start(pairing.serviceName);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !secondFailures.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(secondFailures, (QStringList{ScoutingRemoteNetworkListener::nameInUseText}));
    EXPECT_EQ(second.port(), 0) << "stopped before it reported";

    listener.stop();
    EXPECT_TRUE(testsupport::spinUntil([&] { return gone(pairing.serviceName); }, std::chrono::seconds(20)));
    EXPECT_TRUE(failures.isEmpty()) << "stop() reports nothing";
}

TEST_F(DnsSdInNetns, AHostOnTheNetworkAcceptsAPhoneAndWithdrawsWhenItEnds) {
    FakeRemoteWorkspace workspace;
    const ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    ScoutingRemoteHost host(pairing, workspace, ScoutingRemoteTransport::network());
    host.start();
    auto phone = ScoutingRemoteTransport::network().connect(pairing);
    QList<ScoutingRemoteEvent> events;
    int closes = 0;
    phone->onReceive = [&](const QByteArray& m) { events.append(ScoutingRemoteCoding::decodeEvent(m)); };
    phone->onClose = [&] { ++closes; };
    phone->start();
    phone->send(ScoutingRemoteCoding::encodeRequest(
        ScoutingRemoteRequest::hello({pairing.secret, "account-1", QUuid::createUuid(), "Phone in a namespace"})));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !events.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(std::holds_alternative<ScoutingRemoteEvent::Accepted>(events[0].value));
    EXPECT_EQ(host.state(), ScoutingRemoteHost::State::makeConnected("Phone in a namespace"));

    host.finish(ScoutingRemoteHost::State::makeEnded());
    ASSERT_TRUE(testsupport::spinUntil([&] { return closes == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(std::holds_alternative<ScoutingRemoteEvent::Ended>(events.last().value));
    EXPECT_TRUE(testsupport::spinUntil([&] { return gone(pairing.serviceName); }, std::chrono::seconds(20)));
}

// A passing fault of the discovery daemon ends nothing: a phone connected over TCP needs no
// discovery, so it stays connected while the daemon is away, and the session is announced
// again once the daemon is back. (It told the phone "ended" and the coach "couldn't start".)
TEST_F(DnsSdInNetns, APhoneStaysConnectedWhileTheDaemonIsAwayAndTheSessionIsAnnouncedAgain) {
    const qint64 daemon = qEnvironmentVariable("BRINDLECOT_AVAHI_PID").toLongLong();
    const QString config = qEnvironmentVariable("BRINDLECOT_AVAHI_CONF");
    ASSERT_GT(daemon, 0) << "dnssd_in_netns.sh names its daemon";
    FakeRemoteWorkspace workspace;
    const ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    ScoutingRemoteHost host(pairing, workspace, ScoutingRemoteTransport::network());
    host.start();
    auto phone = ScoutingRemoteTransport::network().connect(pairing);
    QList<ScoutingRemoteEvent> events;
    int closes = 0;
    phone->onReceive = [&](const QByteArray& m) { events.append(ScoutingRemoteCoding::decodeEvent(m)); };
    phone->onClose = [&] { ++closes; };
    phone->start();
    phone->send(ScoutingRemoteCoding::encodeRequest(
        ScoutingRemoteRequest::hello({pairing.secret, "account-1", QUuid::createUuid(), "Phone in a namespace"})));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !events.isEmpty(); }, std::chrono::seconds(20)));
    ASSERT_EQ(host.state(), ScoutingRemoteHost::State::makeConnected("Phone in a namespace"));

    ASSERT_EQ(::kill(pid_t(daemon), SIGTERM), 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return ::kill(pid_t(daemon), 0) != 0; }, std::chrono::seconds(10)));
    QTest::qWait(1500);
    EXPECT_EQ(host.state(), ScoutingRemoteHost::State::makeConnected("Phone in a namespace"));
    EXPECT_EQ(closes, 0);
    for (const ScoutingRemoteEvent& event : events)
        EXPECT_FALSE(std::holds_alternative<ScoutingRemoteEvent::Ended>(event.value));
    // The link still carries what the phone sends.
    const qsizetype before = events.size();
    phone->send(ScoutingRemoteCoding::encodeRequest(ScoutingRemoteRequest::awardPoint(ScoutSide::home)));
    EXPECT_TRUE(testsupport::spinUntil([&] { return events.size() > before; }, std::chrono::seconds(10)));

    // The daemon returns: the session is found again.
    qint64 restarted = 0;
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("avahi-daemon"),
                                        {QStringLiteral("--no-drop-root"), QStringLiteral("--no-chroot"),
                                         QStringLiteral("--no-rlimits"), QStringLiteral("-f"), config},
                                        QString(), &restarted));
    const auto stopRestarted = qScopeGuard([&] {
        if (restarted > 0)
            ::kill(pid_t(restarted), SIGTERM);
    });
    EXPECT_TRUE(testsupport::spinUntil([&] { return !gone(pairing.serviceName); }, std::chrono::seconds(30)))
        << browse().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(host.state(), ScoutingRemoteHost::State::makeConnected("Phone in a namespace"));
    host.finish(ScoutingRemoteHost::State::makeEnded());
    EXPECT_TRUE(testsupport::spinUntil([&] { return closes == 1; }, std::chrono::seconds(10)));
}

} // namespace
