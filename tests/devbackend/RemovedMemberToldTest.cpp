// A player the coach takes off the team is told so, on every way the app next asks who the
// account is: the window's next activation or Refresh, and the next start (on the same
// computer). Told once, until read; a team left while another stays leaves her in that one.
#include "DevBackendFixture.h"

#include "store/AppStore.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;

namespace {

const QDateTime kRemovedNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class RemovedMemberTold : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    RemovedMemberTold() : DevBackendSession(kRemovedNow) {}
    void SetUp() override { startBackend(); }

    // The demo players of one team only, with an address to sign in with.
    QList<const devbackend::DemoPerson*> playersOfOneTeam() const {
        QList<const devbackend::DemoPerson*> players;
        const DemoWorld& world = backend->world();
        for (const TeamMember& member : world.team(QStringLiteral("team-first"))->members) {
            const devbackend::DemoPerson* person = world.person(member.userId);
            if (member.role == u"PLAYER" && member.status == u"ACTIVE" && person && person->email &&
                world.teamsOf(person->id).size() == 1)
                players.append(person);
        }
        return players;
    }
    // The coach takes her off the team, as the roster's Remove does.
    void removeFrom(const QString& teamID, const QString& userID) {
        const auto coach = signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
        const auto team = std::find_if(coach->store->bootstrap()->teams.cbegin(),
                                       coach->store->bootstrap()->teams.cend(),
                                       [&](const Team& t) { return t.id == teamID; });
        ASSERT_NE(team, coach->store->bootstrap()->teams.cend());
        await(coach->store->selectTeam(*team));
        await(coach->store->loadRoster());
        await(coach->store->removeMember(userID));
    }
};

TEST_F(RemovedMemberTold, EveryWayTheAppAsksAgainTellsHerOnce) {
    struct Entry {
        const char* name;
        bool alsoInU18; // she stays in the other team
        std::function<void(const QString& email)> askAgain;
    };
    const QList<Entry> entries{
        {"the window's next activation or Refresh", false, [&](const QString&) { await(store->refreshAccount()); }},
        {"the next start on this computer", false, [&](const QString& email) { signIn(email); }},
        {"the next activation, another team staying", true, [&](const QString&) { await(store->refreshAccount()); }},
        {"the next start, another team staying", true, [&](const QString& email) { signIn(email); }},
    };
    const QList<const devbackend::DemoPerson*> players = playersOfOneTeam();
    ASSERT_GE(players.size(), entries.size());
    const QString firstTeam = backend->world().team(QStringLiteral("team-first"))->name;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        SCOPED_TRACE(entry.name);
        const devbackend::DemoPerson& player = *players[i];
        if (entry.alsoInU18) {
            TeamMember there = *backend->world().member(QStringLiteral("team-first"), player.id);
            there.id = QStringLiteral("team-u18-") + player.id;
            backend->world().team(QStringLiteral("team-u18"))->members.append(there);
        }
        signIn(*player.email);
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
        EXPECT_TRUE(store->leftTeams().isEmpty()) << "nothing left yet";

        removeFrom(QStringLiteral("team-first"), player.id);
        entry.askAgain(*player.email);
        EXPECT_EQ(store->leftTeams(), QStringList{firstTeam});
        if (entry.alsoInU18) {
            ASSERT_EQ(store->phase(), AppStore::Phase::ready);
            ASSERT_TRUE(store->activeTeam());
            EXPECT_EQ(store->activeTeam()->id, "team-u18") << "in the team she is still in";
        } else {
            EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);
        }

        // Read, it is not told again: neither on the next ask nor after a start.
        store->dismissLeftTeams();
        await(store->refreshAccount());
        EXPECT_TRUE(store->leftTeams().isEmpty());
        signIn(*player.email);
        EXPECT_TRUE(store->leftTeams().isEmpty());
    }
}

// Another computer never knew her in the team: it has nothing to tell. Nor does a player who
// is still in every team she was in.
TEST_F(RemovedMemberTold, OnlyATeamThisComputerKnewHerInIsTold) {
    const devbackend::DemoPerson& player = *playersOfOneTeam().value(0);
    signIn(*player.email);
    await(store->refreshAccount());
    EXPECT_TRUE(store->leftTeams().isEmpty()) << "still in her team";
    removeFrom(QStringLiteral("team-first"), player.id);
    const auto elsewhere = signInPerson(*player.email);
    EXPECT_EQ(elsewhere->store->phase(), AppStore::Phase::onboarding);
    EXPECT_TRUE(elsewhere->store->leftTeams().isEmpty());
}

} // namespace
