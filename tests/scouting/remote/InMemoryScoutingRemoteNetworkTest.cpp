/*
 * Exercises an in-memory network whose two ends call each other directly, so every expectation is
 * checked right after the call that causes it, with no event loop to spin. The fixture keeps one
 * listener running and collects the ends it accepts. Tests dial the shared pairing, attach a
 * Recorder to an end and then start that end. The last test uses a transport that refuses both
 * listening and dialling.
 */
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"

#include <gtest/gtest.h>

namespace {

const ScoutingRemotePairing pairing{QStringLiteral("Brindlecot Scouting 0000ABCD"), QString(64, QLatin1Char('0'))};

// The callbacks hold a raw pointer to the recorder, so it must stay in place while the connection
// can still call them.
struct Recorder {
    QList<QByteArray> received;
    int closes = 0;
    void attach(ScoutingRemoteConnection& c) {
        c.onReceive = [this](const QByteArray& m) { received.append(m); };
        c.onClose = [this] { ++closes; };
    }
};

struct InMemoryNetworkTest : testing::Test {
    std::shared_ptr<InMemoryScoutingRemoteNetwork> network = InMemoryScoutingRemoteNetwork::make();
    ScoutingRemoteTransport transport = network->transport();
    std::shared_ptr<ScoutingRemoteListener> listener = transport.makeListener();
    QList<std::shared_ptr<ScoutingRemoteConnection>> accepted;

    void SetUp() override {
        // Set before start() so that no dial goes unseen. Accepted ends are stored unstarted,
        // which lets a test choose when delivery begins.
        listener->onConnection = [this](std::shared_ptr<ScoutingRemoteConnection> c) { accepted.append(c); };
        listener->start(pairing.serviceName);
    }
};

TEST_F(InMemoryNetworkTest, MessagesWaitForTheAcceptingStartAndArriveInOrder) {
    auto dial = transport.connect(pairing);
    Recorder phone;
    phone.attach(*dial);
    dial->start();
    dial->start(); // dials once
    ASSERT_EQ(accepted.size(), 1);
    dial->send("one");
    dial->send("two");
    Recorder host;
    host.attach(*accepted[0]);
    // "one" and "two" were sent before this start and are handed over during it, so the recorder
    // has to be attached first.
    accepted[0]->start();
    EXPECT_EQ(host.received, (QList<QByteArray>{"one", "two"}));
    // An empty message is still a message: it must arrive as its own entry.
    accepted[0]->send("");
    accepted[0]->send("back");
    EXPECT_EQ(phone.received, (QList<QByteArray>{"", "back"}));
    EXPECT_EQ(network->openEnds(), 2);
}

TEST_F(InMemoryNetworkTest, ClosingTellsOnlyThePeerOnce) {
    auto dial = transport.connect(pairing);
    Recorder phone;
    phone.attach(*dial);
    dial->start();
    Recorder host;
    host.attach(*accepted[0]);
    accepted[0]->start();
    dial->close();
    EXPECT_EQ(phone.closes, 0);
    EXPECT_EQ(host.closes, 1);
    // This end has already heard of the close, so closing it again reports nothing, and later
    // sends from either side vanish silently.
    accepted[0]->close();
    dial->send("late");
    accepted[0]->send("late");
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(host.received.isEmpty());
    EXPECT_TRUE(phone.received.isEmpty());
    EXPECT_EQ(network->openEnds(), 0);
}

TEST_F(InMemoryNetworkTest, NamesAreTakenOnceAndDiallingFailsWithoutAListener) {
    auto second = transport.makeListener();
    EXPECT_THROW(second->start(pairing.serviceName), ScoutingRemoteUnavailable);
    EXPECT_THROW(listener->start(pairing.serviceName), ScoutingRemoteUnavailable);
    EXPECT_TRUE(network->hasListener(pairing.serviceName));

    listener->stop();
    auto dial = transport.connect(pairing);
    Recorder phone;
    phone.attach(*dial);
    // A failed dial is reported through onClose within start(), not by an exception.
    dial->start();
    EXPECT_EQ(phone.closes, 1);
    EXPECT_TRUE(accepted.isEmpty());

    // With the name registered again, only isReachable can make the next dial fail.
    listener->start(pairing.serviceName);
    network->isReachable = false;
    auto unreachable = transport.connect(pairing);
    Recorder other;
    other.attach(*unreachable);
    unreachable->start();
    EXPECT_EQ(other.closes, 1);
    EXPECT_TRUE(accepted.isEmpty());
}

TEST_F(InMemoryNetworkTest, MessagesWithoutAReceiverAreLost) {
    auto dial = transport.connect(pairing);
    dial->start();
    accepted[0]->start(); // no onReceive
    // Once an end has started, a message that finds no receiver is dropped, not queued for a later
    // one.
    dial->send("lost");
    Recorder host;
    host.attach(*accepted[0]);
    dial->send("kept");
    EXPECT_EQ(host.received, (QList<QByteArray>{"kept"}));
}

TEST(UnavailableTransport, RefusesEverything) {
    const ScoutingRemoteTransport transport = ScoutingRemoteTransport::unavailable();
    auto listener = transport.makeListener();
    try {
        listener->start(pairing.serviceName);
        // Reached only if start() returns normally, which would otherwise skip the catch block and
        // pass.
        ADD_FAILURE() << "started";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("The Scouting Remote isn’t available on this device."));
    }
    auto connection = transport.connect(pairing);
    Recorder r;
    r.attach(*connection);
    connection->start();
    connection->start();
    connection->send("x");
    connection->close();
    EXPECT_EQ(r.closes, 2);
    EXPECT_TRUE(r.received.isEmpty());
}

} // namespace
