// A coach's roster work and the account's deletion against the development backend: an
// unclaimed player added and edited, its invitations issued and revoked, a team made by the
// administrator with a second coach, both own teams handed over, the account deleted; a
// QR that lasts minutes beside a link that lasts the week; the handed-over coach taking
// over the club, and the club's only administrator held back.
#include "DevBackendFixture.h"

#include "api/APIError.h"
#include "api/contracts/AccountDeletionSummary.h"
#include "squad/SideQuests.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;

namespace {

const QDateTime kMembersNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class MembersJourney : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    MembersJourney() : DevBackendSession(kMembersNow) {}
    void SetUp() override { startBackend(); }

    const TeamMember* member(const QString& userID) const {
        for (const TeamMember& m : m_members)
            if (m.userId == userID)
                return &m;
        return nullptr;
    }
    void snapshot() { m_members = store->teamMembers(); }
    // What one area keeps, as its saved text.
    QString kept(const char* area) const {
        return QString::fromUtf8(QJsonDocument(QJsonArray{backend->area(QString::fromLatin1(area))->save()}).toJson());
    }
    // Everything the backend keeps: the world and every area's state.
    QString everythingKept() const {
        QString all = QString::fromUtf8(QJsonDocument(coding::encodeJson(backend->world(), coding::wire()).toObject()).toJson());
        for (const devbackend::Area* area : backend->areasAs<devbackend::Area>())
            all += QString::fromUtf8(QJsonDocument(QJsonArray{area->save()}).toJson());
        return all;
    }
    QList<TeamMember> m_members;
};

TEST_F(MembersJourney, ACoachKeepsTheRosterAndLeaves) {
    const QString coachEmail = QString::fromLatin1(DemoWorld::coachEmail);
    signIn(coachEmail);
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    await(store->loadRoster());
    ASSERT_TRUE(store->rosterLoaded());

    // 1. An unclaimed player joins the roster, placed by name.
    const TeamMember added = await(store->addPlayer(QStringLiteral(" Nia Olsen "), QStringLiteral("LIBERO"), "21", ""));
    EXPECT_TRUE(added.user.isUnclaimed);
    snapshot();
    ASSERT_TRUE(member(added.userId));
    for (qsizetype i = 1; i < m_members.size(); ++i)
        EXPECT_FALSE(AppStore::rosterOrder(m_members.at(i), m_members.at(i - 1)));

    // 2. Positions, a birth year and a sign-in e-mail.
    await(store->updatePositions(added.userId, QStringLiteral("SETTER"), {"LIBERO", "SETTER"}));
    await(store->updateBirthYear(added.userId, 2009));
    await(store->saveMemberEmail(added.userId, QStringLiteral("nia@example.test")));
    snapshot();
    EXPECT_EQ(member(added.userId)->position, QString("SETTER"));
    EXPECT_EQ(member(added.userId)->secondaryPositions, (QList<QString>{"LIBERO"}));
    EXPECT_EQ(member(added.userId)->birthYear, 2009);
    EXPECT_EQ(member(added.userId)->user.email, QString("nia@example.test"));

    // 3. An invite link and a Player QR, then both revoked; the landing of the link works.
    const TeamMemberClaimLink link = await(store->createClaimLink(added.userId));
    const PlayerQRInvitation qr = await(store->createPlayerQR(added.userId));
    EXPECT_FALSE(link.token.isEmpty());
    EXPECT_TRUE(qr.url.toString().endsWith(qr.token));
    const PlayerQRLanding landing = await(api->playerQRLanding(qr.token));
    EXPECT_EQ(landing.playerName, QString("Nia Olsen"));
    EXPECT_EQ(await(store->writeClaimLink(added.userId, AppStore::ClaimLinkWrite::revoke)), std::nullopt);
    EXPECT_EQ(await(store->writePlayerQR(added.userId, PlayerQRAction::revoke)), std::nullopt);
    await(store->loadRoster());
    snapshot();
    EXPECT_FALSE(member(added.userId)->claimStatus());
    EXPECT_FALSE(member(added.userId)->qrStatus());

    // 5. The administrator makes a team and gives it a second coach.
    await(store->loadClub());
    ASSERT_TRUE(store->club());
    await(store->createClubTeam(QStringLiteral("Reserves")));
    const auto club = store->club();
    const auto reserves = std::find_if(club->teams.cbegin(), club->teams.cend(),
                                       [](const Club::TeamRow& t) { return t.name == u"Reserves"; });
    ASSERT_NE(reserves, club->teams.cend());
    const QString someone = club->people.at(1).id;
    await(store->addCoach(reserves->id, someone));

    // 6. The sole coach hands each own team over, then deletes the account with the code.
    const auto boot = store->bootstrap();
    for (const Team& team : boot->teams) {
        const QList<TeamMember> listed = await(store->fetchTeamMembers(team.id));
        const auto player = std::find_if(listed.cbegin(), listed.cend(), [](const TeamMember& m) {
            return m.role == u"PLAYER" && !m.user.isUnclaimed && !m.user.isGuest;
        });
        ASSERT_NE(player, listed.cend()) << team.name.toStdString();
        await(store->makeCoach(*player, team.id));
    }
    const QString email = await(store->sendDeletionCode());
    EXPECT_EQ(email, coachEmail);
    std::optional<QString> code;
    const QString printedAs = QStringLiteral("Deletion code for ") + coachEmail + QStringLiteral(": ");
    for (const QString& line : printed.lines)
        if (line.startsWith(printedAs))
            code = line.mid(printedAs.size());
    ASSERT_TRUE(code);
    EXPECT_TRUE(storesupport::isServerError(
        [&] {
            try {
                await(store->deleteAccount(QStringLiteral("000000x")));
            } catch (...) {
                return std::current_exception();
            }
            return std::exception_ptr();
        }(),
        400, QStringLiteral("InvalidVerificationCode")));
    // What the deletion page says goes is there to go: his name on his published scouts, his
    // private scout with its devices, his side-quest packs.
    const QString coachID = *backend->world().accountForEmail(coachEmail);
    const QString coachName = backend->world().person(coachID)->name;
    await(api->get<std::optional<SideQuests::Board>>(QStringLiteral("teams/") + boot->teams.first().id + QStringLiteral("/side-quests")));
    ASSERT_TRUE(everythingKept().contains(coachName));
    for (const char* area : {"matchScouts", "sideQuests", "matchRatings"})
        ASSERT_TRUE(kept(area).contains(coachID)) << area;

    await(store->deleteAccount(code->left(3) + QStringLiteral(" - ") + code->mid(3)));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_TRUE(store->accountDeleted());
    EXPECT_FALSE(backend->world().accountForEmail(coachEmail));

    // 7. Nothing names him; his own things are gone; his published scouts stay, by nobody named.
    const QString all = everythingKept();
    EXPECT_FALSE(all.contains(coachName)) << all.mid(all.indexOf(coachName) - 300, 400).toStdString();
    EXPECT_FALSE(all.contains(coachEmail));
    for (const char* area : {"sideQuests", "squad", "matchRatings", "playerCovers", "notifications", "myReports", "account"})
        EXPECT_FALSE(kept(area).contains(coachID)) << area;
    const QJsonArray drafts = backend->area(QStringLiteral("matchScouts"))->save().toObject().value("drafts").toArray();
    for (const QJsonValue& draft : drafts)
        EXPECT_NE(draft.toObject().value("authorId").toString(), coachID);
    const QJsonArray published = backend->area(QStringLiteral("matchScouts"))->save().toObject().value("published").toArray();
    EXPECT_TRUE(std::any_of(published.begin(), published.end(), [&](const QJsonValue& p) {
        return p.toObject().value("scout").toObject().value("scoutedBy").toObject().value("id").toString() == coachID;
    }));
}

// A player who leaves takes her cards, tokens and self-ratings; her attendance stays, named
// by nobody.
TEST_F(MembersJourney, APlayerWhoLeavesTakesWhatThePageSays) {
    const QString email = QStringLiteral("ana@brindlecot.test");
    signIn(email);
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    const QString id = *backend->world().accountForEmail(email);
    const QString name = backend->world().person(id)->name;
    for (const char* area : {"squad", "matchRatings"})
        ASSERT_TRUE(kept(area).contains(id)) << area;
    const qsizetype answers = std::count_if(backend->world().responses.cbegin(), backend->world().responses.cend(),
                                            [&](const devbackend::DemoResponse& r) { return r.userId == id; });
    ASSERT_GT(answers, 0);
    await(store->sendDeletionCode());
    const QString printedAs = QStringLiteral("Deletion code for ") + email + QStringLiteral(": ");
    std::optional<QString> code;
    for (const QString& line : printed.lines)
        if (line.startsWith(printedAs))
            code = line.mid(printedAs.size());
    ASSERT_TRUE(code);
    await(store->deleteAccount(*code));
    ASSERT_TRUE(store->accountDeleted());
    const QString all = everythingKept();
    EXPECT_FALSE(all.contains(name)) << all.mid(all.indexOf(name) - 100, 700).toStdString();
    EXPECT_FALSE(all.contains(email));
    for (const char* area : {"squad", "matchRatings", "sideQuests", "playerCovers"})
        EXPECT_FALSE(kept(area).contains(id)) << area;
    EXPECT_EQ(std::count_if(backend->world().responses.cbegin(), backend->world().responses.cend(),
                            [&](const devbackend::DemoResponse& r) { return r.userId == id; }),
              answers);
}

// The player link of a team made at sign-up names its team, its player and its own club, never
// the demo club it is not in.
TEST_F(MembersJourney, ANewTeamsPlayerLinkNamesItsOwnClub) {
    signIn(QStringLiteral("new.coach@example.test"));
    ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    await(store->createTeam(QStringLiteral("Beach Four")));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    await(store->loadRoster());
    const TeamMember added = await(store->addPlayer(QStringLiteral("Pia Lund"), QStringLiteral("SETTER"), "4", ""));
    const PlayerQRInvitation link = await(store->sharePlayerQR(added.userId));
    const PlayerQRLanding landing = await(api->playerQRLanding(link.token));
    EXPECT_EQ(landing.teamName, QString("Beach Four"));
    EXPECT_EQ(landing.playerName, QString("Pia Lund"));
    EXPECT_EQ(landing.organizationName, QString("Beach Four"));
}

// What a call threw, or nothing.
template <class Work>
std::exception_ptr membersJourneyThrown(Work work) {
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

TEST_F(MembersJourney, AQRIsForNowAndAPlayerLinkForTheWeek) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    await(store->loadRoster());
    const TeamMember added = await(store->addPlayer(QStringLiteral("Ivo Marsh"), QStringLiteral("SETTER"), "", ""));
    const PlayerQRInvitation qr = await(store->createPlayerQR(added.userId));
    EXPECT_GT(qr.expiresAt, kMembersNow);
    EXPECT_LE(kMembersNow.secsTo(qr.expiresAt), 3600);
    const PlayerQRInvitation link = await(store->sharePlayerQR(added.userId));
    EXPECT_EQ(link.expiresAt, kMembersNow.addDays(7));
    EXPECT_NE(link.token, qr.token);
}

TEST_F(MembersJourney, TheHandedOverCoachTakesOverTheClub) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    const QString teamID = store->bootstrap()->teams.first().id;
    const QList<TeamMember> listed = await(store->fetchTeamMembers(teamID));
    const auto ben = std::find_if(listed.cbegin(), listed.cend(),
                                  [](const TeamMember& m) { return m.userId == u"player-ben"; });
    ASSERT_NE(ben, listed.cend());
    await(store->makeCoach(*ben, teamID));

    signIn(QStringLiteral("ben@brindlecot.test"));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_TRUE(store->isClubAdministrator());
    EXPECT_TRUE(store->canManageClub());
    EXPECT_TRUE(store->bootstrap()->user.isCoach);
    await(store->loadClub());
    ASSERT_TRUE(store->club());
    EXPECT_TRUE(store->club()->canEdit);
}

TEST_F(MembersJourney, TheClubsOnlyAdministratorCannotLeaveItWithNobody) {
    const QString coachEmail = QString::fromLatin1(DemoWorld::coachEmail);
    signIn(coachEmail);
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    // Every team gets a second coach from the club's panel: nobody becomes administrator.
    await(store->loadClub());
    ASSERT_TRUE(store->club());
    const QString someone = QStringLiteral("player-ben");
    const auto boot = store->bootstrap();
    for (const Team& team : boot->teams)
        await(store->addCoach(team.id, someone));
    await(store->sendDeletionCode());
    const QString printedAs = QStringLiteral("Deletion code for ") + coachEmail + QStringLiteral(": ");
    std::optional<QString> code;
    for (const QString& line : printed.lines)
        if (line.startsWith(printedAs))
            code = line.mid(printedAs.size());
    ASSERT_TRUE(code);
    const std::exception_ptr refused = membersJourneyThrown([&] { await(store->deleteAccount(*code)); });
    ASSERT_TRUE(storesupport::isServerError(refused, 409, QStringLiteral("LastAdministrator")));
    EXPECT_EQ(APIError::userMessage(refused),
              "Your club needs an administrator. Make someone else administrator first.");
    EXPECT_TRUE(backend->world().accountForEmail(coachEmail));
    EXPECT_FALSE(store->accountDeleted());
}

// What the deletion summary says of the club (`isSoleAdmin`) is what the deletion then
// decides for the club's sake: with Ana made an administrator but holding no team place, the
// coach is still the only administrator who reaches the club, and both say so; once Ben, who
// plays on a team, is an administrator too, both let her go.
TEST_F(MembersJourney, TheDeletionSummarySaysWhatTheDeletionDecidesForTheClub) {
    const QString coachEmail = QString::fromLatin1(DemoWorld::coachEmail);
    signIn(coachEmail);
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    await(store->loadClub());
    const auto boot = store->bootstrap();
    for (const Team& team : boot->teams)
        await(store->addCoach(team.id, QStringLiteral("player-grace")));
    const auto deletion = [&]() -> std::exception_ptr {
        await(store->sendDeletionCode());
        const QString printedAs = QStringLiteral("Deletion code for ") + coachEmail + QStringLiteral(": ");
        std::optional<QString> code;
        for (const QString& line : printed.lines)
            if (line.startsWith(printedAs))
                code = line.mid(printedAs.size());
        EXPECT_TRUE(code);
        return membersJourneyThrown([&] { await(store->deleteAccount(code.value_or(QString()))); });
    };
    const auto soleAdmin = [&] {
        const AccountDeletionSummary summary = await(store->accountDeletionSummary());
        EXPECT_TRUE(summary.organization);
        return summary.organization && summary.organization->isSoleAdmin;
    };

    await(store->changeAdministrator(QStringLiteral("player-ana"), QStringLiteral("PUT")));
    for (devbackend::DemoTeam& team : backend->world().teams)
        team.members.removeIf([](const TeamMember& m) { return m.userId == u"player-ana"; });
    EXPECT_TRUE(soleAdmin());
    EXPECT_TRUE(storesupport::isServerError(deletion(), 409, QStringLiteral("LastAdministrator")));

    await(store->changeAdministrator(QStringLiteral("player-ben"), QStringLiteral("PUT")));
    EXPECT_FALSE(soleAdmin());
    EXPECT_FALSE(deletion());
    EXPECT_FALSE(backend->world().accountForEmail(coachEmail));
}

// A place's sign-in address, given when the place is made or later: the address that signs
// in is asked to confirm the place and then holds it; an address that already signs in to an
// account is refused for a place, as it is for a new one.
TEST_F(MembersJourney, APlacesAddressSignsInToThePlaceWhereverTheCoachGaveIt) {
    const QString coachEmail = QString::fromLatin1(DemoWorld::coachEmail);
    signIn(coachEmail);
    await(store->loadRoster());
    const QString team = store->activeTeam()->id;
    const TeamMember given = await(store->addPlayer(QStringLiteral("Noa Berg"), std::nullopt, "", ""));
    await(store->saveMemberEmail(given.userId, QStringLiteral("noa@example.test")));
    const std::exception_ptr taken = membersJourneyThrown(
        [&] { await(store->saveMemberEmail(given.userId, QStringLiteral("ben@brindlecot.test"))); });
    EXPECT_EQ(APIError::userMessage(taken),
              "This email already belongs to another account. Invite them with their Player QR or an invite link "
              "instead.");

    signIn(QStringLiteral("noa@example.test"));
    ASSERT_EQ(store->phase(), AppStore::Phase::confirmingMember);
    ASSERT_TRUE(store->memberTakeover());
    EXPECT_EQ(store->memberTakeover()->playerName, "Noa Berg");
    await(store->confirmMemberTakeover());
    ASSERT_EQ(store->phase(), AppStore::Phase::ready) << store->takeoverError().value_or("").toStdString();
    EXPECT_EQ(store->activeTeam()->id, team);
    const TeamMember* held = backend->world().member(team, store->bootstrap()->user.id);
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->user.isUnclaimed);
    EXPECT_EQ(held->user.name, QString("Noa Berg"));

    // Signed in again, the account holds its place and goes straight to its team.
    signIn(QStringLiteral("noa@example.test"));
    EXPECT_EQ(store->phase(), AppStore::Phase::ready);
}

} // namespace
