// The development backend's club: the overview, the referee licence register and the duty
// board, served to the club's administrator (the demo coach) and refused to a player, and
// consistent with one another.
#include "DevBackendFixture.h"

#include "api/contracts/ClubOrganization.h"
#include "club/RefereeModels.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

class DevBackendClub : public ::testing::Test {
protected:
    void SetUp() override {
        DevBackend::Options options;
        options.print = [this](const QString& line) { printed.lines << line; };
        backend = std::make_unique<DevBackend>(options);
    }
    APIContracts::Bootstrap signIn(Client& client, const QString& email) {
        return client.signIn(email, [&] { return printed.codeFor(email); });
    }
    PrintedLines printed;
    std::unique_ptr<DevBackend> backend;
};

TEST_F(DevBackendClub, TheAdministratorSeesTheClubItsLicencesAndItsDuties) {
    Client coach(backend->origin());
    const auto boot = signIn(coach, QString::fromLatin1(DemoWorld::coachEmail));
    EXPECT_EQ(boot.user.role, "ADMIN");
    ASSERT_TRUE(boot.organization);

    const Club club = await(coach.api->get<Club>("club"));
    EXPECT_EQ(club.organization, *boot.organization);
    EXPECT_TRUE(club.canEdit);
    ASSERT_EQ(club.teams.size(), 2);
    for (const Club::TeamRow& row : club.teams) {
        ASSERT_EQ(row.coaches.size(), 1) << row.name.toStdString();
        EXPECT_EQ(row.coaches.first().id, boot.user.id);
        EXPECT_GT(row.memberCount, 1);
    }
    EXPECT_EQ(club.peopleExcluding(club.teams.first().coaches).size(), club.people.size() - 1);

    const RefereeDuties board = await(coach.api->get<RefereeDuties>("club/referee-duties"));
    const RefereeLicences register_ = await(coach.api->get<RefereeLicences>("club/referee-licences"));
    EXPECT_TRUE(board.canEdit);
    ASSERT_FALSE(board.matches.isEmpty());
    qint64 open = 0;
    QHash<QString, qint64> assigned;
    for (const auto& match : board.matches) {
        EXPECT_EQ(match.duties.size(), 3);
        EXPECT_EQ(QDate::fromString(match.date, Qt::ISODate).isValid(), true) << match.date.toStdString();
        for (const auto& duty : match.duties) {
            if (duty.assignee)
                ++assigned[duty.assignee->licenceId];
            else
                ++open;
        }
    }
    EXPECT_EQ(board.openCount, open);
    EXPECT_EQ(board.matchEvents.size(), board.matches.size());
    // Every licence counts the duties the board gives it.
    ASSERT_EQ(register_.licences.size(), 3);
    for (const auto& licence : register_.licences)
        EXPECT_EQ(licence.dutyCount, assigned.value(licence.id)) << licence.id.toStdString();
    EXPECT_EQ(register_.licences.first().holder.userId, boot.user.id);
}

TEST_F(DevBackendClub, APlayerManagesNoClub) {
    Client player(backend->origin());
    const auto boot = signIn(player, QStringLiteral("ana@brindlecot.test"));
    EXPECT_FALSE(boot.user.role);
    for (const char* path : {"club", "club/referee-duties", "club/referee-licences"}) {
        try {
            await(player.api->get<Club>(QString::fromLatin1(path)));
            ADD_FAILURE() << path;
        } catch (const APIError& error) {
            EXPECT_TRUE(error.kind() == APIError::Kind::accessDenied || error.status() == 403) << path;
        }
    }
}

} // namespace
