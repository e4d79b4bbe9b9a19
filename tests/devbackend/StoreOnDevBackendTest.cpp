// The application's store against the development backend: every load the signed-in
// application starts decodes and shows the demo club, and the writes go through.
#include "DevBackendFixture.h"

#include "club/RefereeInputs.h"
#include "store/AppStore.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using devbackend::DevBackend;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

const QDateTime kStoreNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class StoreOnDevBackendTest : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    StoreOnDevBackendTest() : DevBackendSession(kStoreNow) {}

    void SetUp() override { startBackend(); }

    void signIn(const QString& email) {
        DevBackendSession::signIn(email);
        ASSERT_FALSE(store->authError()) << store->authError()->toStdString();
    }

    std::optional<Event> firstEvent(const QString& type) const {
        for (const Event& event : store->events())
            if (event.type == type)
                return event;
        return std::nullopt;
    }
};

TEST_F(StoreOnDevBackendTest, TheCoachSeesEveryPartOfTheTeam) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(store->isCoach());
    EXPECT_FALSE(store->eventsError());
    ASSERT_GT(store->events().size(), 10);
    EXPECT_TRUE(store->details().contains(store->events().first().id)) << "the first event's detail loads with the list";
    ASSERT_TRUE(store->leaderboard());
    EXPECT_EQ(store->leaderboard()->leaderboard.size(), 10); // nine players and the guest
    ASSERT_TRUE(store->fineBoard());
    EXPECT_FALSE(store->fineBoard()->fines.isEmpty());
    EXPECT_TRUE(store->pendingMatchRatingsLoaded());
    ASSERT_TRUE(store->latestMatch());

    const QString training = firstEvent("TRAINING")->id;
    await(store->loadAttendance(training));
    EXPECT_FALSE(store->attendeeErrors().contains(training));
    EXPECT_EQ(store->attendanceEntries(training).size(), 10) << "the coach and nine players";
    EXPECT_EQ(store->eventPositions().value(training).size(), 9);

    const QString match = firstEvent("GAME")->id;
    await(store->loadMatchPlan(match));
    ASSERT_TRUE(store->matchPlans().contains(match));
    EXPECT_TRUE(store->matchPlans().value(match).plan);
    EXPECT_TRUE(store->matchPlans().value(match).canManage);

    const QString latest = store->latestMatch()->id;
    await(store->loadMatchRatings(latest));
    ASSERT_TRUE(store->matchRatings().contains(latest)) << store->matchRatingErrors().value(latest).toStdString();
    const MatchRatings ratings = store->matchRatings().value(latest);
    ASSERT_TRUE(ratings.playerRatings && ratings.pendingMembers);
    EXPECT_FALSE(ratings.pendingMembers->isEmpty()) << "half the players are still to rate the last match";
    const QString someone = ratings.pendingMembers->first().id;
    await(store->setMatchRatingExclusion(latest, someone, true));
    ASSERT_TRUE(store->matchRatings().value(latest).excludedMembers);
    EXPECT_EQ(store->matchRatings().value(latest).excludedMembers->size(), 1);

    // The coach answers for a player.
    await(store->loadEventDetail(training));
    const QString player = QStringLiteral("player-ben");
    await(store->saveResponse(training, player, ResponseStatus::notGoing, QStringLiteral("Ill")));
    const auto entries = store->attendanceEntries(training);
    const auto ben = std::find_if(entries.cbegin(), entries.cend(), [&](const AttendanceEntry& e) { return e.user.id == player; });
    ASSERT_NE(ben, entries.cend());
    ASSERT_TRUE(ben->response);
    EXPECT_EQ(ben->response->status, ResponseStatus::notGoing);

    await(store->loadSessions());
    EXPECT_FALSE(store->sessionsError());
    ASSERT_EQ(store->sessions().size(), 1);
    EXPECT_EQ(store->currentSessionID(), store->sessions().first().id);

    await(store->loadNotificationPreferences());
    ASSERT_TRUE(store->notificationPreferences());
    await(store->setNotificationPreference(NotificationKind::squadCard, false));
    await(store->loadNotificationPreferences());
    EXPECT_FALSE(store->notificationPreferences()->isEnabled(NotificationKind::squadCard));
}

TEST_F(StoreOnDevBackendTest, APlayerPlaysTheSquadGameAndRatesBeforeAnsweringATraining) {
    // A first-team player who went to the last match and has not rated it yet.
    QString email;
    for (const char* name : {"ana", "ben", "chloe", "dario", "emma", "felix", "grace", "hugo", "ines"}) {
        signIn(QString::fromLatin1(name) + QStringLiteral("@brindlecot.test"));
        if (store->activeTeam()->id == u"team-first" && store->blockingPendingMatchRating()) {
            email = QString::fromLatin1(name);
            break;
        }
    }
    ASSERT_FALSE(email.isEmpty()) << "someone is held up by a rating";
    const PendingMatchRating blocking = *store->blockingPendingMatchRating();

    const QString training = firstEvent("TRAINING")->id;
    await(store->loadEventDetail(training));
    const std::optional<QString> own;
    try {
        await(store->saveResponse(training, own, ResponseStatus::going, QString()));
        ADD_FAILURE() << "the answer waits for the rating";
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::server(409, "MatchRatingRequired"));
    }
    await(store->loadMatchRatings(blocking.event.id));
    ASSERT_TRUE(store->matchRatings().contains(blocking.event.id));
    const MatchRatings ratings = store->matchRatings().value(blocking.event.id);
    EXPECT_TRUE(ratings.viewer.canRate && ratings.viewer.required);
    EXPECT_FALSE(ratings.playerRatings) << "players see only their own and the coach's ratings";
    MatchRating rating;
    rating.overall = 4;
    if (!ratings.viewer.disciplines.isEmpty())
        rating.value(ratings.viewer.disciplines.first()) = 7;
    await(store->saveMatchRating(blocking.event.id, rating));
    EXPECT_FALSE(store->blockingPendingMatchRating());
    EXPECT_EQ(store->matchRatings().value(blocking.event.id).viewer.rating->overall, 4);

    await(store->saveResponse(training, own, ResponseStatus::going, QString()));
    EXPECT_EQ(store->responseStatus(*firstEvent("TRAINING")), ResponseStatus::going);

    // The squad: home, route, cards of the training, a pack and a card played.
    await(store->loadSquad());
    ASSERT_TRUE(store->squad()) << store->squadError().value_or("").toStdString();
    ASSERT_TRUE(store->squad()->nextTraining);
    EXPECT_EQ(store->squad()->nextTraining->id, training);
    EXPECT_TRUE(store->squad()->nextTraining->cardEligible);
    await(store->loadSquadRoute());
    ASSERT_TRUE(store->squadRoute()) << store->squadRouteError().value_or("").toStdString();
    await(store->loadEventCards(training));
    ASSERT_TRUE(store->eventCards().contains(training));

    const qint64 balance = store->squad()->tokenBalance;
    if (store->squad()->canOpenPack()) {
        const auto purchase = await(store->openPack());
        EXPECT_TRUE(purchase.card || purchase.offer);
        EXPECT_EQ(store->squad()->tokenBalance, balance - store->squad()->rules.standardPackCost);
    }
    std::optional<SquadHome::Card> playable;
    const std::optional<SquadHome> home = store->squad();
    for (const SquadHome::Card& card : home->cards)
        if (card.status == u"INVENTORY" && card.type != QLatin1StringView(SquadCardType::liberoLifeline) &&
            card.type != QLatin1StringView(SquadCardType::settersChoice))
            playable = card;
    ASSERT_TRUE(playable);
    std::optional<QString> teammate;
    if (playable->type == QLatin1StringView(SquadCardType::chooseTeammate))
        teammate = QStringLiteral("player-ana") == store->bootstrap()->user.id ? QStringLiteral("player-ben")
                                                                                : QStringLiteral("player-ana");
    await(store->activateCard(playable->id, teammate));
    ASSERT_TRUE(store->eventCards().value(training).viewer.played);
    EXPECT_EQ(store->eventCards().value(training).viewer.played->cardId, playable->id);
}

} // namespace

namespace {

TEST_F(StoreOnDevBackendTest, ANewAddressIsOnboardedWithATeamOfItsOwn) {
    signIn(QStringLiteral("newcoach@example.org"));
    ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    EXPECT_EQ(store->onboardingEmail(), "newcoach@example.org");
    await(store->createTeam(QStringLiteral("  Beach Four  ")));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(store->activeTeam());
    EXPECT_EQ(store->activeTeam()->name, "Beach Four");
    EXPECT_TRUE(store->isCoach());
    EXPECT_FALSE(store->eventsError());
    EXPECT_TRUE(store->events().isEmpty());
}

} // namespace

TEST_F(StoreOnDevBackendTest, ACoachLoadsATrainingsGuestInvitationAndTheGuestHomeLoadsEmpty) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_TRUE(store->isCoach());
    const QString training = firstEvent("TRAINING")->id;
    const GuestInvitationSheet sheet = await(store->loadGuestInvitation(training));
    EXPECT_EQ(store->guestInvitations().value(training), sheet) << "the sheet is kept under its event";
    EXPECT_FALSE(sheet.candidates.isEmpty()) << "the other team's players are offered";
    EXPECT_EQ(sheet.places.maxPlayers, 14);
    EXPECT_FALSE(sheet.invitation);

    // Guests come only to trainings.
    const QString match = firstEvent("GAME")->id;
    EXPECT_THROW(await(store->loadGuestInvitation(match)), APIError);
    EXPECT_FALSE(store->guestInvitations().contains(match));

    // The invitation goes to two of the offered players; they join the team's guest pool.
    GuestInvitationDraft draft(sheet);
    draft.toggle(sheet.candidates.at(0).id);
    if (sheet.candidates.size() > 1)
        draft.toggle(sheet.candidates.at(1).id);
    const GuestInvitationSheet sent = await(store->sendGuestInvitation(training, draft));
    ASSERT_TRUE(sent.invitation);
    EXPECT_EQ(sent.invitation->guests.size(), draft.newInviteeIDs().size());
    EXPECT_EQ(await(store->remindGuestInvitation(training)), sent.invitation->guests.size());
    EXPECT_EQ(store->guestInvitations().value(training).invitation->reminders, 1);
    const QString guestID = sent.invitation->guests.first().id;
    EXPECT_EQ(await(store->shareGuestInvitation(training, guestID)).text, draft.message);
    EXPECT_THROW(await(store->shareGuestInvitation(training, "nobody")), APIError);

    GuestPool pool = await(store->loadGuestPool());
    ASSERT_EQ(pool.guests.size(), sent.invitation->guests.size());
    EXPECT_EQ(await(store->setTeamGuestPosition(guestID, QString("Libero"))), std::optional<QString>("Libero"));
    EXPECT_EQ(await(store->setTeamGuestPosition(guestID, std::nullopt)), std::nullopt);
    EXPECT_THROW(await(store->issueGuestLink(guestID, true)), APIError) << "every demo guest has the app";
    await(store->removeTeamGuest(guestID));
    pool = await(store->loadGuestPool());
    EXPECT_EQ(pool.guests.size(), sent.invitation->guests.size() - 1);

    await(store->loadGuestHome());
    EXPECT_FALSE(store->guestHomeError());
    ASSERT_TRUE(store->guestHome());
    EXPECT_TRUE(store->guestHome()->events.isEmpty());
    EXPECT_FALSE(store->guestHomeLoading());
}

namespace {

TEST_F(StoreOnDevBackendTest, TheClubItsRefereeBoardsAndEachAccountsOwnLicencesAndDuties) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(store->canManageClub());
    await(store->loadClub());
    await(store->loadRefereeLicences());
    await(store->loadRefereeDuties());
    await(store->loadOwnRefereeLicences());
    await(store->loadOwnRefereeDuties());
    EXPECT_FALSE(store->clubError());
    EXPECT_FALSE(store->refereeLicencesError());
    EXPECT_FALSE(store->refereeDutiesError());
    ASSERT_TRUE(store->club());
    EXPECT_EQ(store->club()->teams.size(), 2);
    EXPECT_EQ(store->clubName(), store->club()->organization.name);
    ASSERT_TRUE(store->refereeLicences());
    EXPECT_EQ(store->refereeLicences()->licences.size(), 3);
    ASSERT_TRUE(store->refereeDuties());
    ASSERT_FALSE(store->refereeDuties()->matches.isEmpty());
    // One duty of the first game is the coach's; the rest are open.
    const qint64 duties = store->refereeDuties()->matches.size() * 3;
    EXPECT_EQ(store->refereeDuties()->openCount, duties - 1);
    EXPECT_EQ(store->openRefereeDutyCount(), duties - 1);
    ASSERT_EQ(store->ownRefereeLicences().size(), 1);
    EXPECT_EQ(store->ownRefereeLicences().first().level, RefereeLicenceLevel::c);
    ASSERT_EQ(store->ownRefereeDuties().size(), 1);
    EXPECT_EQ(store->ownRefereeDuties().first().role, RefereeDutyRole::firstReferee);

    // A player manages no club: the club's boards stay closed, its own lists are empty.
    signIn(QStringLiteral("ana@brindlecot.test"));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_FALSE(store->canManageClub());
    await(store->loadOwnRefereeDuties());
    EXPECT_TRUE(store->ownRefereeDuties().isEmpty());
}

} // namespace

namespace {

TEST_F(StoreOnDevBackendTest, TheAdministratorsClubAndRefereeChangesComeBackInTheReloadedBoards) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadClub());
    await(store->loadRefereeLicences());
    await(store->loadRefereeDuties());
    ASSERT_TRUE(store->club() && store->refereeLicences() && store->refereeDuties());

    await(store->createClubTeam(QStringLiteral(" Beach Four ")));
    ASSERT_EQ(store->club()->teams.size(), 3);
    const Club::TeamRow team = store->club()->teams.last();
    EXPECT_EQ(team.name, "Beach Four");
    await(store->addCoach(team.id, QStringLiteral("player-ben")));
    EXPECT_EQ(store->club()->teams.last().coaches, (QList<Club::Person>{{QStringLiteral("player-ben"), QStringLiteral("Ben Okafor")}}));
    await(store->changeAdministrator(QStringLiteral("player-ben"), QStringLiteral("PUT")));
    EXPECT_EQ(store->club()->administrators.size(), 2);
    EXPECT_TRUE(store->clubWrites().isEmpty());

    RefereeLicenceInput licence;
    licence.holderId = QStringLiteral("player-ben");
    licence.level = RefereeLicenceLevel::b;
    licence.number = QStringLiteral("  B-77 ");
    licence.validUntil = kStoreNow.date().addYears(1).toString(Qt::ISODate);
    await(store->createRefereeLicence(licence));
    const auto added = std::find_if(store->refereeLicences()->licences.cbegin(), store->refereeLicences()->licences.cend(),
                                    [](const RefereeLicences::Licence& l) { return l.number == u"B-77"; });
    ASSERT_NE(added, store->refereeLicences()->licences.cend());
    const QString licenceID = added->id;

    // A match whose first referee is the new licence: the board and the register reload.
    const qint64 open = store->refereeDuties()->openCount;
    RefereedMatchInput match;
    match.date = kStoreNow.date().addDays(20).toString(Qt::ISODate);
    match.time = QStringLiteral("15:00");
    match.title = QStringLiteral("Cup: Harbour – Northside");
    match.duties = RefereedMatchInput::defaultDuties();
    match.duties.first().licenceId = licenceID;
    await(store->createRefereedMatch(match));
    EXPECT_EQ(store->refereeDuties()->openCount, open + 2);
    const auto reloaded = std::find_if(store->refereeLicences()->licences.cbegin(), store->refereeLicences()->licences.cend(),
                                       [&](const RefereeLicences::Licence& l) { return l.id == licenceID; });
    ASSERT_NE(reloaded, store->refereeLicences()->licences.cend());
    EXPECT_EQ(reloaded->dutyCount, 1);

    await(store->deleteRefereeLicence(licenceID));
    await(store->loadRefereeDuties());
    EXPECT_EQ(store->refereeDuties()->openCount, open + 3) << "the removed licence's duty is open again";
    EXPECT_TRUE(store->refereeLicenceWrites().isEmpty());
    EXPECT_TRUE(store->refereeDutyWrites().isEmpty());
}

} // namespace
