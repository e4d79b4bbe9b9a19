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

// One fixed instant drives the backend's clock and the dates the tests derive from it. A licence
// valid for one year from here ends on 2027-03-11, and a match 20 days ahead falls on 2026-03-31,
// so results do not depend on the day the tests run.
const QDateTime kStoreNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

// GoogleTest builds a new fixture object for each test, and SetUp starts a backend for it, so what
// one test writes is not there for the next. Within a test, several accounts may sign in one after
// another on the same backend, which is how one account sees what another has changed.
class StoreOnDevBackendTest : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    StoreOnDevBackendTest() : DevBackendSession(kStoreNow) {}

    void SetUp() override { startBackend(); }

    // Hides the base class's signIn to add a check that no sign-in error is left in the store.
    // ASSERT_FALSE returns from this helper only: a failure is recorded but the calling test runs
    // on, so tests that depend on the resulting phase assert it themselves.
    void signIn(const QString& email) {
        DevBackendSession::signIn(email);
        ASSERT_FALSE(store->authError()) << store->authError()->toStdString();
    }

    // Scans the store's loaded events in list order and returns a copy of the first one of that
    // type, or nullopt when there is none. Callers dereference the result at once, so they count
    // on the demo club listing such an event. Repeated calls give the same event as long as the
    // list keeps its order.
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
    // The leaderboard counts the guest while the attendance list further down does not: 1 coach +
    // 9 players + 1 guest = 11 here, against 10 attendance entries for a training.
    EXPECT_EQ(store->leaderboard()->leaderboard.size(), 11); // the coach, nine players and the guest
    ASSERT_TRUE(store->fineBoard());
    EXPECT_FALSE(store->fineBoard()->fines.isEmpty());
    EXPECT_TRUE(store->pendingMatchRatingsLoaded());
    ASSERT_TRUE(store->latestMatch());

    const QString training = firstEvent("TRAINING")->id;
    // Attendance is not part of what sign-in loads, so it is requested for this one event. A
    // failed load would show as an entry for the event in attendeeErrors, which is why that map is
    // checked before the sizes.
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
    // A copy of the ratings as they stand before the exclusion. It supplies the member to exclude;
    // the checks after the write read the store again, because this copy does not change with it.
    const MatchRatings ratings = store->matchRatings().value(latest);
    // Both fields are optional and both must be present for a coach. The player's test below
    // expects playerRatings to be missing for the same kind of request.
    ASSERT_TRUE(ratings.playerRatings && ratings.pendingMembers);
    EXPECT_FALSE(ratings.pendingMembers->isEmpty()) << "half the players are still to rate the last match";
    const QString someone = ratings.pendingMembers->first().id;
    await(store->setMatchRatingExclusion(latest, someone, true));
    ASSERT_TRUE(store->matchRatings().value(latest).excludedMembers);
    EXPECT_EQ(store->matchRatings().value(latest).excludedMembers->size(), 1);

    // The coach answers for a player.
    await(store->loadEventDetail(training));
    const QString player = QStringLiteral("player-ben");
    // Naming a player makes this an answer on someone else's behalf. An account answering for
    // itself passes an empty optional instead, as the player's test does.
    await(store->saveResponse(training, player, ResponseStatus::notGoing, QStringLiteral("Ill")));
    // The entries are held in a local so that the search and the comparison with cend() use
    // iterators of one and the same list.
    const auto entries = store->attendanceEntries(training);
    const auto ben = std::find_if(entries.cbegin(), entries.cend(), [&](const AttendanceEntry& e) { return e.user.id == player; });
    ASSERT_NE(ben, entries.cend());
    ASSERT_TRUE(ben->response);
    EXPECT_EQ(ben->response->status, ResponseStatus::notGoing);

    await(store->loadSessions());
    EXPECT_FALSE(store->sessionsError());
    // One sign-in has happened on this test's backend, so exactly one session is expected, and it
    // has to be the one the store considers current.
    ASSERT_EQ(store->sessions().size(), 1);
    EXPECT_EQ(store->currentSessionID(), store->sessions().first().id);

    await(store->loadNotificationPreferences());
    ASSERT_TRUE(store->notificationPreferences());
    await(store->setNotificationPreference(NotificationKind::squadCard, false));
    // Loading again after the write makes the check cover what the backend kept, not just the
    // value the store may have set when the switch was changed.
    await(store->loadNotificationPreferences());
    EXPECT_FALSE(store->notificationPreferences()->isEnabled(NotificationKind::squadCard));
}

TEST_F(StoreOnDevBackendTest, APlayerPlaysTheSquadGameAndRatesBeforeAnsweringATraining) {
    // A first-team player who went to the last match and has not rated it yet.
    QString email;
    // Signs in one player after another until one belongs to the first team and is held up by an
    // unrated match. The break leaves that player signed in, and the rest of the test runs as that
    // account. The variable email receives just the short name and serves as the sign that someone
    // was found.
    for (const char* name : {"ana", "ben", "chloe", "dario", "emma", "felix", "grace", "hugo", "ines"}) {
        signIn(QString::fromLatin1(name) + QStringLiteral("@brindlecot.test"));
        if (store->activeTeam()->id == u"team-first" && store->blockingPendingMatchRating()) {
            email = QString::fromLatin1(name);
            break;
        }
    }
    ASSERT_FALSE(email.isEmpty()) << "someone is held up by a rating";
    // Copied out of the store because the pending rating disappears there once the rating is
    // saved, while its event id is needed until after that point.
    const PendingMatchRating blocking = *store->blockingPendingMatchRating();

    const QString training = firstEvent("TRAINING")->id;
    await(store->loadEventDetail(training));
    // Empty means the signed-in account answers for itself.
    const std::optional<QString> own;
    // The refusal is checked by catching it, since both the status 409 and the code matter. If the
    // call returns normally, ADD_FAILURE records that the answer was taken too early.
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
    // The viewer's list of disciplines may be empty, in which case the rating carries the overall
    // grade alone. Otherwise the first discipline is graded too, so that both parts of a rating
    // are sent.
    if (!ratings.viewer.disciplines.isEmpty())
        rating.value(ratings.viewer.disciplines.first()) = 7;
    await(store->saveMatchRating(blocking.event.id, rating));
    // Saving the rating has to lift the block in the store by itself: nothing is reloaded by the
    // test between the save and this check.
    EXPECT_FALSE(store->blockingPendingMatchRating());
    EXPECT_EQ(store->matchRatings().value(blocking.event.id).viewer.rating->overall, 4);

    // The same call with the same arguments as the refused one. The saved rating is the step
    // between them that lets it through.
    await(store->saveResponse(training, own, ResponseStatus::going, QString()));
    EXPECT_EQ(store->responseStatus(*firstEvent("TRAINING")), ResponseStatus::going);

    // The squad: home, route, cards of the training, a pack and a card played.
    await(store->loadSquad());
    ASSERT_TRUE(store->squad()) << store->squadError().value_or("").toStdString();
    ASSERT_TRUE(store->squad()->nextTraining);
    // The squad's next training must be the event just answered. The card played at the end is
    // looked up under this id, although activateCard is never told which training it is for.
    EXPECT_EQ(store->squad()->nextTraining->id, training);
    EXPECT_TRUE(store->squad()->nextTraining->cardEligible);
    await(store->loadSquadRoute());
    ASSERT_TRUE(store->squadRoute()) << store->squadRouteError().value_or("").toStdString();
    await(store->loadEventCards(training));
    ASSERT_TRUE(store->eventCards().contains(training));

    // Read before the pack is opened, because the store's balance changes with the purchase. With
    // a balance of 100 and a pack cost of 30, the store would have to show 70 afterwards. If the
    // player cannot open a pack, this part is skipped.
    const qint64 balance = store->squad()->tokenBalance;
    if (store->squad()->canOpenPack()) {
        // A purchase brings either a card or an offer, so one of the two being present is enough.
        const auto purchase = await(store->openPack());
        EXPECT_TRUE(purchase.card || purchase.offer);
        EXPECT_EQ(store->squad()->tokenBalance, balance - store->squad()->rules.standardPackCost);
    }
    std::optional<SquadHome::Card> playable;
    // Held in a named copy so that the card list outlives the loop that walks it.
    const std::optional<SquadHome> home = store->squad();
    // Picks a card still in the inventory, leaving out the two types named in the condition. There
    // is no break, so the last suitable card in the list is the one played.
    for (const SquadHome::Card& card : home->cards)
        if (card.status == u"INVENTORY" && card.type != QLatin1StringView(SquadCardType::liberoLifeline) &&
            card.type != QLatin1StringView(SquadCardType::settersChoice))
            playable = card;
    ASSERT_TRUE(playable);
    std::optional<QString> teammate;
    // Just one card type takes a teammate, and that must be someone other than the player: if
    // "player-ana" is signed in the choice is "player-ben", and for everyone else it is
    // "player-ana". For other types the optional stays empty.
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
    // An address the demo club does not know signs in without an error but has no team, so the
    // store stops at onboarding until createTeam moves it on to ready.
    ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    EXPECT_EQ(store->onboardingEmail(), "newcoach@example.org");
    await(store->createTeam(QStringLiteral("  Beach Four  ")));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(store->activeTeam());
    // The name was sent with two spaces on either side and comes back without them.
    EXPECT_EQ(store->activeTeam()->name, "Beach Four");
    EXPECT_TRUE(store->isCoach());
    EXPECT_FALSE(store->eventsError());
    // A new team has no events. Together with the missing error above, this tells an empty list
    // from a list that failed to load.
    EXPECT_TRUE(store->events().isEmpty());
}

} // namespace

TEST_F(StoreOnDevBackendTest, ACoachLoadsATrainingsGuestInvitationAndTheGuestHomeLoadsEmpty) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_TRUE(store->isCoach());
    // The next training already went to the demo guest: the one after it has no invitation yet.
    QStringList trainings;
    for (const Event& event : store->events())
        if (event.type == "TRAINING")
            trainings << event.id;
    ASSERT_GE(trainings.size(), 2);
    // Index 1 is the second training in the store's order; the size check just before makes the
    // access valid.
    const QString training = trainings.at(1);
    const GuestInvitationSheet sheet = await(store->loadGuestInvitation(training));
    EXPECT_EQ(store->guestInvitations().value(training), sheet) << "the sheet is kept under its event";
    EXPECT_FALSE(sheet.candidates.isEmpty()) << "the team's guests and the other team's players are offered";
    EXPECT_EQ(sheet.places.maxPlayers, 14);
    EXPECT_FALSE(sheet.invitation);

    // Guests come only to trainings.
    const QString match = firstEvent("GAME")->id;
    // The refused load must also leave nothing behind: the next line checks that no sheet was
    // stored for the match.
    EXPECT_THROW(await(store->loadGuestInvitation(match)), APIError);
    EXPECT_FALSE(store->guestInvitations().contains(match));

    // The invitation goes to two of the offered people; they join the team's guest pool.
    const GuestPool poolBefore = await(store->loadGuestPool());
    GuestInvitationDraft draft(sheet);
    draft.toggle(sheet.candidates.at(0).id);
    // The second candidate is added only when the sheet offers one, so the draft holds one or two
    // people. Later checks compare with the draft's own size and not with a fixed 2.
    if (sheet.candidates.size() > 1)
        draft.toggle(sheet.candidates.at(1).id);
    const GuestInvitationSheet sent = await(store->sendGuestInvitation(training, draft));
    ASSERT_TRUE(sent.invitation);
    EXPECT_EQ(sent.invitation->guests.size(), draft.newInviteeIDs().size());
    // A reminder reaches the invited guests in the app or by e-mail, never those by WhatsApp.
    qint64 reachable = 0;
    // Each comparison adds 1 when it holds and 0 when it does not. With one invited guest reached
    // in the app and one by WhatsApp, reachable is 1, and the reminder must report that number.
    for (const auto& guest : sent.invitation->guests)
        reachable += guest.status == GuestInviteeStatus::invited && guest.channel != GuestChannel::whatsApp;
    EXPECT_EQ(await(store->remindGuestInvitation(training)), reachable);
    EXPECT_EQ(store->guestInvitations().value(training).invitation->reminders, 1);
    const QString guestID = sent.invitation->guests.first().id;
    EXPECT_TRUE(await(store->shareGuestInvitation(training, guestID)).text.startsWith(draft.message))
        << "the message comes first, then its link";
    EXPECT_THROW(await(store->shareGuestInvitation(training, "nobody")), APIError);

    // A set of ids from the earlier pool and the new invitees, so someone in both counts once. A
    // pool of 3 with 2 invitees, one of them already in it, gives 4.
    QSet<QString> pooled;
    for (const GuestPoolMember& guest : poolBefore.guests)
        pooled.insert(guest.id);
    for (const GuestInvitationSheet::Invitee& guest : sent.invitation->guests)
        pooled.insert(guest.id);
    GuestPool pool = await(store->loadGuestPool());
    ASSERT_EQ(pool.guests.size(), pooled.size()) << "everyone invited is in the pool, once";
    EXPECT_EQ(await(store->setTeamGuestPosition(guestID, QString("Libero"))), std::optional<QString>("Libero"));
    // An empty optional clears the position again, and the call returns what is now stored.
    EXPECT_EQ(await(store->setTeamGuestPosition(guestID, std::nullopt)), std::nullopt);
    // Looks for the first guest with an account and checks that a link is refused for that one.
    // The loop body does nothing for a pool without such a guest.
    for (const GuestPoolMember& guest : pool.guests)
        if (guest.hasAccount) {
            EXPECT_THROW(await(store->issueGuestLink(guest.id, true)), APIError) << "a guest with an account signs in with it";
            break;
        }
    await(store->removeTeamGuest(guestID));
    pool = await(store->loadGuestPool());
    // The removed guest was among the invitees and so in the set, which is why exactly one fewer
    // is expected.
    EXPECT_EQ(pool.guests.size(), pooled.size() - 1);

    await(store->loadGuestHome());
    EXPECT_FALSE(store->guestHomeError());
    // A coach without guest places still gets a guest home: it is present but has no events, which
    // differs from a home that was never loaded.
    ASSERT_TRUE(store->guestHome());
    EXPECT_TRUE(store->guestHome()->events.isEmpty());
    EXPECT_FALSE(store->guestHomeLoading());
}

namespace {

// The demo guest has no team of her own: a guest place in the first team, invited to its
// next training.
TEST_F(StoreOnDevBackendTest, TheGuestAnswersHerInvitationReadsTheRanksAndLeavesTheTeam) {
    signIn(QString::fromLatin1(DemoWorld::guestEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    ASSERT_TRUE(store->isGuestOnly());
    EXPECT_EQ(store->guestTeamNames(), QList<QString>{"First Team"});

    await(store->loadGuestHome());
    ASSERT_FALSE(store->guestHomeError()) << store->guestHomeError()->toStdString();
    // A copy of the home before any answer. Answering reloads the store's home, while the team and
    // event ids are still taken from this copy.
    const GuestHome home = *store->guestHome();
    ASSERT_EQ(home.teams.size(), 1);
    EXPECT_TRUE(home.teams.first().inPool);
    EXPECT_TRUE(home.teams.first().leaderboardUnlocked) << "she came to the latest training";
    ASSERT_EQ(home.events.size(), 1);
    const GuestEvent invited = home.events.first();
    EXPECT_TRUE(invited.isPending());
    EXPECT_EQ(invited.type, "TRAINING");
    EXPECT_GT(invited.date, kStoreNow);
    ASSERT_TRUE(store->guestEvents().contains(invited.id)) << "the home loads each invited event";
    const GuestEventDetail detail = store->guestEvents().value(invited.id);
    ASSERT_TRUE(detail.invitation);
    EXPECT_EQ(detail.invitation->coachName, "Sam Whitaker");
    EXPECT_EQ(detail.invitation->status, GuestInviteeStatus::invited);
    EXPECT_FALSE(detail.invitation->ended);
    ASSERT_TRUE(detail.invitation->places);
    EXPECT_FALSE(detail.going.isEmpty());
    for (const GuestEventDetail::Person& person : detail.going)
        EXPECT_FALSE(person.firstName.contains(' ')) << "first names only";

    // Yes takes a place, no frees it; the home and the event reload with the answer.
    const qint64 open = detail.invitation->places->openPlaces;
    ASSERT_GT(open, 0);
    GuestInvitationState answered = await(store->answerGuestInvitation(invited.id, GuestAnswer::yes));
    EXPECT_EQ(answered.status, GuestInviteeStatus::going);
    EXPECT_EQ(answered.places->openPlaces, open - 1);
    // The home and the event detail hold the answer separately in the store, so both are checked
    // for the same status.
    EXPECT_EQ(store->guestHome()->events.first().viewerStatus, ResponseStatus::going);
    EXPECT_FALSE(store->guestHome()->events.first().isPending());
    EXPECT_EQ(store->guestEvents().value(invited.id).viewerStatus, ResponseStatus::going);
    // A second answer replaces the first instead of being refused, and it hands back the place
    // taken by the first.
    answered = await(store->answerGuestInvitation(invited.id, GuestAnswer::no));
    EXPECT_EQ(answered.status, GuestInviteeStatus::declined);
    EXPECT_EQ(answered.places->openPlaces, open);
    EXPECT_EQ(store->guestHome()->events.first().viewerStatus, ResponseStatus::notGoing);
    EXPECT_THROW(await(store->answerGuestInvitation("team-first-training-nope", GuestAnswer::yes)), APIError);

    const GuestLeaderboard board = await(store->loadGuestLeaderboard(home.teams.first().id));
    const auto viewer = std::find_if(board.leaderboard.cbegin(), board.leaderboard.cend(),
                                     [](const GuestLeaderboard::Entry& e) { return e.isViewer; });
    ASSERT_NE(viewer, board.leaderboard.cend());
    EXPECT_EQ(viewer->firstName, "Noor");
    EXPECT_TRUE(viewer->isGuest);
    EXPECT_GT(viewer->totalPoints, 0);
    // With a greater-than comparison is_sorted accepts a falling order with ties: 12, 9, 9, 4
    // passes, 9, 12 does not.
    EXPECT_TRUE(std::is_sorted(board.leaderboard.cbegin(), board.leaderboard.cend(),
                               [](const auto& a, const auto& c) { return a.totalPoints > c.totalPoints; }));
    EXPECT_THROW(await(store->loadGuestLeaderboard("team-u18")), APIError) << "not her team";

    // With her only team gone, the account has to start a team of its own.
    await(store->leaveGuestTeam(home.teams.first().id));
    // Leaving changes the phase without a new sign-in.
    EXPECT_EQ(store->phase(), AppStore::Phase::onboarding);
}

// A player of the other team invited by the coach answers as a guest: her ranks there stay
// locked without a Team Point, and an invitation to a training that has begun takes no answer.
TEST_F(StoreOnDevBackendTest, AnInvitedPlayerOfAnotherTeamAnswersAsAGuest) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    QString coming, past;
    await(store->loadPastEvents(false));
    // Past events are a separate list that had to be loaded first. The isEmpty test keeps the
    // first training found, as the loop runs on through the list.
    for (const Event& event : store->pastEvents())
        if (event.type == "TRAINING" && past.isEmpty())
            past = event.id;
    for (const Event& event : store->events())
        if (event.type == "TRAINING" && coming.isEmpty())
            coming = event.id;
    ASSERT_FALSE(coming.isEmpty());
    ASSERT_FALSE(past.isEmpty());
    // The same player is invited to one training ahead and one that has begun. Inviting works for
    // both; the difference shows when she answers. Each draft is built from the sheet of its own
    // event.
    for (const QString& training : {coming, past}) {
        GuestInvitationDraft draft(await(store->loadGuestInvitation(training)));
        draft.toggle("player-kira");
        await(store->sendGuestInvitation(training, draft));
    }

    signIn("kira@brindlecot.test");
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    EXPECT_FALSE(store->isGuestOnly()) << "she has a team of her own";
    await(store->loadGuestHome());
    ASSERT_TRUE(store->guestHome());
    EXPECT_TRUE(store->guestHome()->teams.isEmpty()) << "no guest place before she answers";
    ASSERT_EQ(store->guestHome()->events.size(), 2);
    try {
        await(store->answerGuestInvitation(past, GuestAnswer::yes));
        ADD_FAILURE() << "a training that has begun took an answer";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "InvitationEnded");
    }
    // A failed answer must not leave the event marked as being answered, so the mark has to be
    // cleared on the error path too.
    EXPECT_FALSE(store->guestAnswering().contains(past));
    EXPECT_EQ(await(store->answerGuestInvitation(coming, GuestAnswer::yes)).status, GuestInviteeStatus::going);
    // Her yes creates the guest place: the list of teams was empty before it and holds one now,
    // read from the home that the answer reloaded.
    ASSERT_EQ(store->guestHome()->teams.size(), 1);
    EXPECT_FALSE(store->guestHome()->teams.first().leaderboardUnlocked);
    try {
        await(store->loadGuestLeaderboard(store->guestHome()->teams.first().id));
        ADD_FAILURE() << "ranks shown without a Team Point";
    } catch (const APIError& error) {
        EXPECT_EQ(error.code(), "LeaderboardLocked");
    }

    // The coach sees her going as a guest.
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const GuestInvitationSheet sheet = await(store->loadGuestInvitation(coming));
    // One and not two, and counted for the coming training: the answer to the other was refused.
    EXPECT_EQ(sheet.places.guestsGoing, 1);
}

TEST_F(StoreOnDevBackendTest, TheFirstTeamsLeagueIsReadyUntilACoachUnlinksIt) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadLeague());
    ASSERT_FALSE(store->leagueError()) << store->leagueError()->toStdString();
    ASSERT_TRUE(store->league());
    const TeamLeague league = *store->league();
    EXPECT_EQ(league.status, TeamLeague::Status::ready);
    EXPECT_TRUE(league.canManage);
    ASSERT_TRUE(league.link);
    EXPECT_EQ(league.table.size(), 10);
    ASSERT_TRUE(league.matches);
    // Ten teams each meet nine others at home: 10 * 9 = 90. The team's own share is 9 opponents
    // twice, which is the 18 results and upcoming fixtures together.
    EXPECT_EQ(league.matches->size(), 90) << "ten teams, twice against each";
    EXPECT_EQ(league.results.size() + league.upcoming.size(), 18);
    EXPECT_FALSE(league.results.isEmpty());
    EXPECT_FALSE(league.upcoming.isEmpty());
    qint64 played = 0;
    for (const TeamLeague::Row& row : league.table) {
        // Every match is won or lost, so the two counts must add up to the matches played.
        EXPECT_EQ(row.wins + row.losses, row.matchesPlayed);
        played += row.matchesPlayed;
    }
    qint64 withResult = 0;
    for (const TeamLeague::Match& match : *league.matches)
        withResult += match.result.has_value();
    // A match with a result appears in the rows of both teams. If 45 matches have results, the
    // rows together count 90.
    EXPECT_EQ(played, 2 * withResult);
    // Starts at 1 to compare each row with the one above it. Equal points are allowed.
    for (qsizetype i = 1; i < league.table.size(); ++i)
        EXPECT_GE(league.table.at(i - 1).points, league.table.at(i).points);
    // Three own sets are what makes a win, in both directions: a won fixture has exactly 3 and a
    // lost one does not.
    for (const TeamLeague::Fixture& fixture : league.results)
        EXPECT_EQ(fixture.result->won, fixture.result->setsOwn == 3);

    await(store->unlinkLeague());
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked);
    // The first check sees the store after the write, this reload asks the backend again.
    await(store->loadLeague());
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked) << "the link stays removed";
}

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
    // Each match has three duties and one of them is taken. With 4 matches there are 12 duties, of
    // which 11 are open. The store's separate count has to agree with the board's.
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
    // The coach's duty was loaded earlier in this test, so an empty list also shows that nothing
    // of the previous account remains.
    EXPECT_TRUE(store->ownRefereeDuties().isEmpty());
}

} // namespace

namespace {

TEST_F(StoreOnDevBackendTest, TheAdministratorsClubAndRefereeChangesComeBackInTheReloadedBoards) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    // The three boards are loaded once up front. The checks after most writes read the store
    // without another load, so they pass only if the write itself refreshed the board.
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
    // Found by its number, since the id is not known beforehand. The number was entered with
    // spaces around it and is matched without them. The id is then copied, because the iterator
    // belongs to a list that later writes replace.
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
    // The match adds three duties and one has a referee, so two are open. Starting from 11, the
    // count goes to 13, and to 14 once the licence is deleted below.
    EXPECT_EQ(store->refereeDuties()->openCount, open + 2);
    const auto reloaded = std::find_if(store->refereeLicences()->licences.cbegin(), store->refereeLicences()->licences.cend(),
                                       [&](const RefereeLicences::Licence& l) { return l.id == licenceID; });
    ASSERT_NE(reloaded, store->refereeLicences()->licences.cend());
    EXPECT_EQ(reloaded->dutyCount, 1);

    await(store->deleteRefereeLicence(licenceID));
    // The duties are loaded explicitly here, so the check does not depend on deleting a licence to
    // refresh the other board.
    await(store->loadRefereeDuties());
    EXPECT_EQ(store->refereeDuties()->openCount, open + 3) << "the removed licence's duty is open again";
    // After all awaited calls no write may still be listed as under way.
    EXPECT_TRUE(store->refereeLicenceWrites().isEmpty());
    EXPECT_TRUE(store->refereeDutyWrites().isEmpty());
}

} // namespace
