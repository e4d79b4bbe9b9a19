// Touches entered from the phone, as a scout of both teams enters a match: the pair
// of a set's last point, and the opponent's touches in a set without their lineup.
#include "FakeRemoteWorkspace.h"
#include "RemotePhone.h"
#include "LeaseClock.h"
#include "scouting/remote/InMemoryScoutingRemoteNetwork.h"
#include "scouting/remote/ScoutingRemoteHost.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace remotefx;
using namespace std::chrono_literals;
using RIn = ScoutingRemoteInput;

// The host works on a reference to the workspace and sleeps on the clock, so both are declared
// ahead of it and outlive it.
struct RemoteEntryTest : testing::Test {
    std::shared_ptr<InMemoryScoutingRemoteNetwork> network = InMemoryScoutingRemoteNetwork::make();
    LeaseClock clock;
    ScoutingRemotePairing pairing = makeScoutingRemotePairing();
    std::unique_ptr<FakeRemoteWorkspace> workspace;
    std::unique_ptr<ScoutingRemoteHost> host;
    std::unique_ptr<RemotePhone> phone;

    // Starts a session over a record with exactly these actions. The host must be listening before
    // the phone dials, and hello comes before any input.
    void open(const QList<ScoutingAction>& actions) {
        ScoutRecord r = sampleRecord();
        r.actions = actions;
        workspace = std::make_unique<FakeRemoteWorkspace>(r);
        // The 60 s lease runs on the test's clock, so no real time has to pass.
        host = std::make_unique<ScoutingRemoteHost>(
            pairing, *workspace, network->transport(), 60s,
            [this](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); });
        host->start();
        phone = std::make_unique<RemotePhone>(network->transport(), pairing);
        phone->hello(pairing, QStringLiteral("account-1"), QUuid::createUuid(), QStringLiteral("Phone"));
    }
    void TearDown() override {
        phone.reset();
        // Sleepers cancelled along with the host resume only from the event loop, so it is run
        // once more while the clock still exists.
        host.reset();
        QCoreApplication::processEvents();
    }

    // Enters one touch the way a scout taps it, ending with confirm. Without a player the number
    // step is left out.
    void enter(ScoutSide side, ScoutSkill skill, ScoutQuality quality, std::optional<qint64> player) {
        phone->input(RIn::side(side));
        phone->input(RIn::skill(skill));
        if (player)
            phone->input(RIn::player(*player));
        phone->input(RIn::quality(quality));
        phone->input(RIn::confirm());
    }
};

TEST_F(RemoteEntryTest, TheReceptionErrorOfASetPointAceJoinsItsRally) {
    // At 24:20 the home ace makes it 25:20 and wins the set. The reception error entered
    // afterwards belongs to that same point, so it must neither open a new rally nor score again.
    open({startSet(), ScoutingAction::correctScore(24, 20, ScoutSide::home)});
    enter(ScoutSide::home, ScoutSkill::serve, ScoutQuality::perfect, 1);
    enter(ScoutSide::away, ScoutSkill::reception, ScoutQuality::error, std::nullopt);
    const ScoutingState s = workspace->session().state();
    ASSERT_EQ(s.touches.size(), 2);
    EXPECT_EQ(s.touches[1].rallyNumber, s.touches[0].rallyNumber);
    const QList<ScoutSetResult> won = {{1, 25, 20, ScoutSide::home, ScoutSetResult::Reason::rules}};
    EXPECT_EQ(s.sets, won);
    EXPECT_EQ(phone->lastSnapshot()->touchCount, 2);
    EXPECT_FALSE(phone->lastSnapshot()->failure);
}

TEST_F(RemoteEntryTest, TheirNumberIsLeftOutWithoutTheirLineup) {
    // The negative numbers stand in for an away lineup that isn't known.
    open({ScoutingAction::startSet(lineup({1, 2, 3, 4, 5, 6}), lineup({-1, -2, -3, -4, -5, -6}), ScoutSide::away)});
    enter(ScoutSide::away, ScoutSkill::serve, ScoutQuality::positive, 9);
    const ScoutingState s = workspace->session().state();
    ASSERT_EQ(s.touches.size(), 1);
    // The 9 was sent, yet the touch is recorded without a player.
    EXPECT_FALSE(s.touches[0].player);
}

} // namespace
