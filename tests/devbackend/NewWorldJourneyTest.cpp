// A world that people make themselves, against the development backend: a coach signs up
// and makes a team, adds three players, fines one, measures another at a Test Day and gives
// Team Points at a training, where a guest the coach adds there trains too: she is the
// team's guest wherever the coach looks for guests, and is then made a member. The players
// take their places each in a way the app offers (an invite link, a Player QR, the address
// the coach gave), and every figure each of them sees is what the coach gave; the Test
// Day's board shows a teammate only the players who chose to show on it. A place the coach
// resets for a lost phone takes the same way to the new one.
#include "DevBackendFixture.h"

#include "events/EventDraft.h"
#include "events/GuestCandidate.h"
#include "playercards/services/BenchmarkBoardStore.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/TestDayStore.h"
#include "scouting/RallyCheck.h"
#include "scouting/ScoutRecord+VideoRead.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/services/RallyCheckStore.h"
#include "squad/SquadHome.h"
#include "squad/SideQuests.h"
#include "store/AppStore.h"
#include "video/MatchVideo.h"
#include "video/MatchVideoBodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>
#include <set>

using testsupport::await;

namespace {

const QDateTime kNewWorldNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class NewWorldJourney : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    NewWorldJourney() : DevBackendSession(kNewWorldNow) {}
    void SetUp() override { startBackend(); }

    // The member's line on the store's leaderboard, loaded for its active team.
    static std::optional<Leaderboard::Entry> rankOf(AppStore& held, const QString& userID) {
        await(held.loadLeaderboard());
        const std::optional<Leaderboard> ranks = held.leaderboard();
        if (!ranks)
            return std::nullopt;
        for (const Leaderboard::Entry& entry : ranks->leaderboard)
            if (entry.id == userID)
                return entry;
        return std::nullopt;
    }
    // The member's Line run on his card, as the store of `held` reads it.
    std::optional<double> lineRunOn(AppStore& held, const QString& teamID, const QString& memberID) {
        PlayerCardStore cards(&held.api(), teamID, [this](std::exception_ptr) { ++failures; });
        await(cards.loadCard(memberID));
        const auto view = cards.cardFor(memberID);
        if (!view)
            return std::nullopt;
        for (const PlayerCards::Card::CardSection& section : view->card.sections)
            for (const PlayerCards::Card::Row& row : section.rows)
                if (row.benchmarkId == teamID + QStringLiteral("-line-run"))
                    return row.current;
        return std::nullopt;
    }
    // The fine board as the store of `held` reads it for its active team.
    static FineBoard boardOf(AppStore& held) {
        await(held.loadFineBoard());
        if (!held.fineBoard())
            throw std::runtime_error("no fine board");
        return *held.fineBoard();
    }
    // The member's Squad Token wallet in the team, as the Squad page reads it.
    static qint64 tokensOf(MobileAPI& held, const QString& teamID) {
        return await(held.get<SquadHome>(QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) +
                                         QStringLiteral("/squad")))
            .tokenBalance;
    }
    static const FineBoard::MemberTotal* totalOf(const FineBoard& board, const QString& userID) {
        for (const FineBoard::MemberTotal& total : board.members)
            if (total.userId == userID)
                return &total;
        return nullptr;
    }

    // What one area keeps, as its saved text.
    static QString keptBy(const devbackend::Area& area) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{area.save()}).toJson());
    }
    // Everything the backend keeps: the world and every area's state, as saved.
    QString everythingKept() const {
        QString all = QString::fromUtf8(QJsonDocument(coding::encodeJson(backend->world(), coding::wire()).toObject()).toJson());
        for (const devbackend::Area* area : backend->areasAs<devbackend::Area>())
            all += keptBy(*area);
        return all;
    }

    int failures = 0;
};

TEST_F(NewWorldJourney, EveryoneSeesWhatTheCoachGave) {
    // 1. A coach signs up and makes a team of his own; three players join it by name.
    signIn(QStringLiteral("harbour.coach@example.test"));
    ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    await(store->createTeam(QStringLiteral("Harbour Six")));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    const Team team = *store->activeTeam();
    await(store->loadRoster());
    const TeamMember lena = await(store->addPlayer(QStringLiteral("Lena Hart"), QStringLiteral("SETTER"), "", ""));
    const TeamMember mara = await(store->addPlayer(QStringLiteral("Mara Quinn"), QStringLiteral("LIBERO"), "", ""));
    const TeamMember joe = await(store->addPlayer(QStringLiteral("Joe Park"), QStringLiteral("OUTSIDE"), "", ""));

    // 2. Lena is fined €5 for being late.
    await(store->loadFineCatalog());
    const QList<FineCatalogItem> catalog = store->fineCatalog();
    const auto late = std::find_if(catalog.cbegin(), catalog.cend(),
                                   [](const FineCatalogItem& item) { return item.defaultAmountCents == 500; });
    ASSERT_NE(late, catalog.cend());
    await(store->issueFine(*late, {lena.userId}, std::nullopt, std::nullopt, QString()));
    EXPECT_EQ(boardOf(*store).fines.value(0).issuedTo.name, QString("Lena Hart")) << "named before she has an account";

    // 3. Joe runs the Line run in 8.1 s at the team's first Test Day.
    TestDayStore days(&store->api(), team.id, [this](std::exception_ptr) { ++failures; });
    await(days.load());
    await(days.start({lena.userId, mara.userId, joe.userId}));
    await(days.saveResult(PlayerCards::ResultEntry{joe.userId, team.id + QStringLiteral("-line-run"), 8.1}));
    await(days.finish());
    ASSERT_EQ(lineRunOn(*store, team.id, joe.userId), 8.1);

    // 4. A training that began an hour ago: Joe comes and earns 3 Team Points; Sam Reed, whom
    //    the coach adds there, trains as a guest, earns 2 and is made a member of the team.
    EventDraft draft(team, std::nullopt, kNewWorldNow.addSecs(-2 * 3600));
    draft.title = QStringLiteral("Tuesday training");
    const Event training = await(store->saveEvent(draft));
    await(store->saveResponse(training.id, joe.userId, ResponseStatus::going, QString()));
    await(store->setEventPosition(training.id, joe.userId, QStringLiteral("OPPOSITE")));
    await(store->addGuest(training.id, QStringLiteral("Sam Reed")));
    const QList<PredefinedGuest> guests = await(store->loadEventGuests(training.id));
    ASSERT_EQ(guests.size(), 1);
    const QString samGuest = guests.first().id;
    // Sam is the team's guest: in its guest list, without an account (a sign-in link is his
    // to have), and among the guests the coach may make members.
    const GuestPool pool = await(store->loadGuestPool());
    ASSERT_EQ(pool.guests.size(), 1);
    EXPECT_EQ(pool.guests.first().id, samGuest);
    EXPECT_EQ(pool.guests.first().name, "Sam Reed");
    EXPECT_FALSE(pool.guests.first().hasAccount);
    const QList<PredefinedGuest> convertible = await(store->convertibleGuests());
    ASSERT_EQ(convertible.size(), 1);
    EXPECT_EQ(convertible.first().id, samGuest);
    await(store->loadTrainingPlayers(training.id));
    await(store->loadPointAwards(training.id));
    await(store->awardPoints(training.id, joe.userId, 3));
    await(store->awardPoints(training.id, samGuest, 2));
    const TeamMember sam = await(store->convertGuest(samGuest, std::nullopt, std::nullopt, QString()));
    EXPECT_TRUE(sam.user.isUnclaimed);
    EXPECT_EQ(rankOf(*store, sam.userId).value_or(Leaderboard::Entry{}).totalPoints, 2) << "the guest's points stay";

    // 5. The players take their places: Lena with her invite link, Joe with his Player QR on
    //    a phone without an account, Sam with the address the coach gave his place.
    const TeamMemberClaimLink lenaLink = await(store->createClaimLink(lena.userId));
    const PlayerQRInvitation joeQR = await(store->createPlayerQR(joe.userId));
    await(store->saveMemberEmail(sam.userId, QStringLiteral("sam@example.test")));

    const auto lenaNow = newPerson();
    await(lenaNow->store->openClaimLink(QUrl(QStringLiteral("brindlefield://claim/") + lenaLink.token)));
    const QString lenaEmail = await(lenaNow->store->submitClaimLinkEmail(QStringLiteral("lena@example.test")));
    await(lenaNow->store->confirmClaimLinkCode(lenaEmail, printed.codeFor(lenaEmail).value_or(QString())));
    ASSERT_EQ(lenaNow->store->phase(), AppStore::Phase::ready) << lenaNow->store->authError().value_or("").toStdString();
    const QString lenaID = lenaNow->store->bootstrap()->user.id;

    const auto joeNow = newPerson();
    await(joeNow->store->openPlayerQR(joeQR.url));
    await(joeNow->store->claimPlayerQR());
    ASSERT_EQ(joeNow->store->phase(), AppStore::Phase::ready) << joeNow->store->qrError().value_or("").toStdString();
    const QString joeID = joeNow->store->bootstrap()->user.id;

    const auto samNow = signInPerson(QStringLiteral("sam@example.test"));
    ASSERT_EQ(samNow->store->phase(), AppStore::Phase::confirmingMember);
    await(samNow->store->confirmMemberTakeover());
    ASSERT_EQ(samNow->store->phase(), AppStore::Phase::ready);
    const QString samID = samNow->store->bootstrap()->user.id;

    for (const QString& id : {lenaID, joeID, samID})
        EXPECT_FALSE(id.startsWith(u"place") || id.startsWith(u"guest")) << id.toStdString() << " is an account";

    // 6. Lena's own fines: she owes her €5, and the list names her.
    const FineBoard lenasBoard = boardOf(*lenaNow->store);
    EXPECT_EQ(lenasBoard.viewer.openCents, 500);
    ASSERT_EQ(lenasBoard.fines.size(), 1);
    EXPECT_EQ(lenasBoard.fines.first().issuedTo.id, lenaID);
    EXPECT_EQ(lenasBoard.fines.first().issuedTo.name, QString("Lena Hart"));

    // 7. Joe's own card shows his 8.1 s, and his own line on Ranks his 3 Team Points; Sam's
    //    shows the 2 he earned as a guest.
    EXPECT_EQ(lineRunOn(*joeNow->store, team.id, joeID), 8.1);
    EXPECT_EQ(rankOf(*joeNow->store, joeID).value_or(Leaderboard::Entry{}).totalPoints, 3);
    const auto samsRank = rankOf(*samNow->store, samID);
    ASSERT_TRUE(samsRank);
    EXPECT_EQ(samsRank->totalPoints, 2);
    EXPECT_EQ(samsRank->name, "Sam Reed");

    // 7b. The Test Day's board, read by a teammate: Joe never chose to show on boards, so
    //     Lena's board of the Line run shows nobody, and his own switch is off. Once he opts
    //     in, she sees his 8.1 s.
    const QString lineRun = team.id + QStringLiteral("-line-run");
    const auto onError = [this](std::exception_ptr) { ++failures; };
    BenchmarkBoardStore lenasBoards(&lenaNow->store->api(), team.id, onError);
    BenchmarkBoardStore joesBoards(&joeNow->store->api(), team.id, onError);
    await(lenasBoards.loadBoard(lineRun));
    await(joesBoards.loadBoard(lineRun));
    EXPECT_TRUE(lenasBoards.boards().value(lineRun).entries.isEmpty()) << "nobody has chosen yet";
    EXPECT_EQ(lenasBoards.boards().value(lineRun).shownCount, 0);
    EXPECT_EQ(lenasBoards.optedIn(), false);
    EXPECT_EQ(joesBoards.optedIn(), false) << "his switch shows that he never chose";
    await(joesBoards.setOptedIn(true));
    EXPECT_EQ(joesBoards.optedIn(), true);
    await(lenasBoards.loadBoard(lineRun));
    const PlayerCards::Board lenasLineRun = lenasBoards.boards().value(lineRun);
    ASSERT_EQ(lenasLineRun.entries.size(), 1);
    EXPECT_EQ(lenasLineRun.entries.first().member.id, joeID);
    EXPECT_EQ(lenasLineRun.entries.first().value, 8.1);
    EXPECT_FALSE(lenasLineRun.entries.first().isYou);
    EXPECT_EQ(lenasBoards.optedIn(), false) << "his choice is not hers";

    // 8. The coach sees the same: Lena's open fine under her account, Mara still waiting for
    //    her place with nothing owed, Joe's result and everyone's points.
    const FineBoard coachBoard = boardOf(*store);
    ASSERT_TRUE(totalOf(coachBoard, lenaID));
    EXPECT_EQ(totalOf(coachBoard, lenaID)->openCents, 500);
    EXPECT_EQ(totalOf(coachBoard, lenaID)->name, QString("Lena Hart"));
    ASSERT_TRUE(totalOf(coachBoard, mara.userId));
    EXPECT_EQ(totalOf(coachBoard, mara.userId)->openCents, 0);
    EXPECT_EQ(lineRunOn(*store, team.id, joeID), 8.1);
    EXPECT_EQ(rankOf(*store, joeID).value_or(Leaderboard::Entry{}).totalPoints, 3);
    EXPECT_EQ(rankOf(*store, samID).value_or(Leaderboard::Entry{}).totalPoints, 2);
    EXPECT_FALSE(rankOf(*store, joe.userId)) << "no line is left under the place's id";
    EXPECT_EQ(backend->world().eventPosition(training.id, joeID), QString("OPPOSITE"));
    EXPECT_EQ(backend->world().eventPosition(training.id, joe.userId), std::nullopt);

    // 9. Nothing the backend keeps, in the world or any area, is keyed by the places that
    //    were claimed any more; Mara's place still waits with its own id.
    const QString kept = everythingKept();
    for (const QString& claimed : {lena.userId, joe.userId, sam.userId})
        EXPECT_FALSE(kept.contains(u'"' + claimed + u'"'))
            << claimed.toStdString() << ": " << kept.mid(kept.indexOf(u'"' + claimed + u'"') - 200, 300).toStdString();
    EXPECT_TRUE(kept.contains(u'"' + mara.userId + u'"'));

    // 10. A match, filmed and scouted from its video: the scout read from the video gives it a
    //     Rally Check. Lena and Joe say the same winner of its first rally, and each of them is
    //     paid one Squad Token for it, once; Sam's other answer and a "Can't tell" earn nothing.
    EventDraft matchDraft(team, std::nullopt, kNewWorldNow);
    matchDraft.setType(QStringLiteral("GAME"));
    matchDraft.title = QStringLiteral("Harbour Six vs Valley Blockers");
    const Event match = await(store->saveEvent(matchDraft));
    MatchVideoCreateRequest filmed;
    filmed.cameraLabel = QStringLiteral("Sideline");
    filmed.sizeBytes = 4096;
    filmed.durationSec = 60;
    filmed.resolution = QStringLiteral("1920x1080");
    const auto video = await(api->requestWith<MatchVideo>(
        QStringLiteral("events/") + MobileAPI::pathSegment(match.id) + QStringLiteral("/match-videos"), "POST", filmed));
    MatchScoutDocument reading; // what the video read saw: two rallies of the first set
    reading.teams = {{QStringLiteral("Harbour Six"), {}}, {QStringLiteral("Valley Blockers"), {}}};
    const auto seen = [](ScoutSide side, qint64 rally, ScoutSkill skill, qint64 atMs, std::optional<ScoutSide> won) {
        MatchScoutDocument::Touch touch;
        touch.side = side;
        touch.setNumber = 1;
        touch.rallyIndex = rally;
        touch.skill = skill;
        touch.videoTimeMs = atMs;
        touch.pointWinner = won;
        return touch;
    };
    reading.touches = {seen(ScoutSide::home, 0, ScoutSkill::serve, 5000, std::nullopt),
                       seen(ScoutSide::away, 0, ScoutSkill::reception, 6000, std::nullopt),
                       seen(ScoutSide::away, 0, ScoutSkill::attack, 7500, ScoutSide::home),
                       seen(ScoutSide::home, 1, ScoutSkill::serve, 15000, ScoutSide::away)};
    const QList<ScoutRosterEntry> roster{{ScoutPlayer{4, lenaID}, QStringLiteral("Lena"), QStringLiteral("Hart"), std::nullopt},
                                         {ScoutPlayer{7, mara.userId}, QStringLiteral("Mara"), QStringLiteral("Quinn"), std::nullopt},
                                         {ScoutPlayer{11, joeID}, QStringLiteral("Joe"), QStringLiteral("Park"), std::nullopt}};
    QTemporaryDir scouts;
    MatchScoutLibrary library(MatchScoutDraftStore(scouts.path(), backend->origin().toString(),
                                                   store->bootstrap()->user.id, QStringLiteral("DEVICE")),
                              api, [](QUuid) { return std::nullopt; });
    MatchScoutDraft scout = library.store().create(
        team.id, match.id,
        makeScoutRecordFromVideoRead(reading, ScoutSide::home, team.name, QStringLiteral("Valley Blockers"), roster),
        std::nullopt, std::nullopt);
    scout.videoRecordingID = video.id;
    scout = library.queueSave(library.store().write(scout));
    ASSERT_FALSE(await(library.send(scout, false)));

    const auto lenasCheck =
        await(lenaNow->api->get<RallyCheck::Payload>(RallyCheckStore::checkPath(match.id))).rallyCheck;
    ASSERT_TRUE(lenasCheck);
    EXPECT_EQ(lenasCheck->videoId, video.id);
    ASSERT_EQ(lenasCheck->rallies.size(), 2);
    const qint64 firstRally = lenasCheck->rallies.first().startMs;
    const qint64 secondRally = lenasCheck->rallies.last().startMs;
    std::map<QString, AppStore*> claimed{{lenaID, lenaNow->store.get()}, {joeID, joeNow->store.get()},
                                         {samID, samNow->store.get()}};
    std::map<QString, qint64> wallet;
    for (const auto& [id, held] : claimed)
        wallet[id] = tokensOf(held->api(), team.id);
    struct RallyAnswer {
        QString who;
        qint64 rallyStartMs;
        std::optional<RallyCheck::Side> winner; // none: can't tell
        qint64 earned;
        QList<QString> paid; // whose wallets grow by one
    };
    const QList<RallyAnswer> answers{
        {lenaID, firstRally, RallyCheck::Side::home, 0, {}},
        {samID, firstRally, RallyCheck::Side::away, 0, {}},
        {joeID, firstRally, RallyCheck::Side::home, 1, {joeID, lenaID}},
        {joeID, firstRally, RallyCheck::Side::home, 0, {}},
        {lenaID, secondRally, std::nullopt, 0, {}},
        {samID, secondRally, std::nullopt, 0, {}},
    };
    for (const RallyAnswer& a : answers) {
        RallyCheck::AnswerBody body;
        body.rallyStartMs = a.rallyStartMs;
        body.winner = a.winner;
        if (!a.winner)
            body.cantTell = true;
        const auto result = await(claimed.at(a.who)->api().requestWith<RallyCheck::AnswerResult>(
            RallyCheckStore::answersPath(lenasCheck->draftId), "POST", body));
        EXPECT_EQ(result.tokensEarned, a.earned) << a.who.toStdString() << " at " << a.rallyStartMs;
        for (const QString& id : a.paid)
            wallet[id] += 1;
        for (const auto& [id, held] : claimed)
            EXPECT_EQ(tokensOf(held->api(), team.id), wallet[id])
                << id.toStdString() << " after " << a.who.toStdString() << " answered at " << a.rallyStartMs;
    }
    const auto joesCheck = await(joeNow->api->get<RallyCheck::Payload>(RallyCheckStore::checkPath(match.id))).rallyCheck;
    ASSERT_TRUE(joesCheck);
    EXPECT_EQ(joesCheck->rallies.first().agreed.winner, RallyCheck::Side::home);
    EXPECT_FALSE(joesCheck->rallies.last().agreed.winner);

    // 11. Nothing of another club is offered: the coach's "Players of other teams" for his
    //     training names none of the demo club's people, and the demo coach's names none of
    //     Harbour Six's (though his club's other team is there).
    const devbackend::DemoWorld& world = backend->world();
    const auto peopleOf = [&](bool ofHarbour) {
        std::set<QString> people;
        for (const devbackend::DemoTeam& other : world.teams)
            if ((other.id == team.id) == ofHarbour)
                for (const TeamMember& member : other.members)
                    people.insert(member.userId);
        return people;
    };
    const auto offeredBy = [](AppStore& coach, const QString& trainingID) {
        return await(coach.loadGuestInvitation(trainingID)).candidates;
    };
    const std::set<QString> demoPeople = peopleOf(false);
    for (const GuestCandidate& candidate : offeredBy(*store, training.id)) {
        EXPECT_FALSE(demoPeople.count(candidate.id)) << candidate.name.toStdString();
        EXPECT_FALSE(candidate.team) << candidate.name.toStdString() << " of " << candidate.team->name.toStdString();
    }
    const auto demoCoach = signInPerson(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    const auto demoTraining = std::find_if(world.events.cbegin(), world.events.cend(), [&](const Event& e) {
        return e.teamId == demoCoach->store->activeTeam()->id && e.type == u"TRAINING" && e.date > kNewWorldNow;
    });
    ASSERT_NE(demoTraining, world.events.cend());
    const QList<GuestCandidate> demoOffered = offeredBy(*demoCoach->store, demoTraining->id);
    EXPECT_TRUE(std::any_of(demoOffered.cbegin(), demoOffered.cend(),
                            [](const GuestCandidate& c) { return c.team.has_value(); }))
        << "the club's other team is offered";
    const std::set<QString> harbourPeople = peopleOf(true);
    for (const GuestCandidate& candidate : demoOffered) {
        EXPECT_FALSE(harbourPeople.count(candidate.id)) << candidate.name.toStdString();
        EXPECT_NE(candidate.team.value_or(GuestCandidate::TeamRef{}).id, team.id) << candidate.name.toStdString();
    }

    EXPECT_EQ(failures, 0);
}

// A player whose phone is lost gets his place back on a new one (the coach resets it): what
// the team keeps of him moves to the new phone's account, and what another team keeps of
// the old account stays that team's.
TEST_F(NewWorldJourney, AResetPlaceTakesItsTeamsHistoryToTheNewPhone) {
    // 1. A team of the coach's own, and Joe's place taken with a Player QR, without an address.
    signIn(QStringLiteral("harbour.coach@example.test"));
    await(store->createTeam(QStringLiteral("Harbour Six")));
    const Team team = *store->activeTeam();
    await(store->loadRoster());
    const TeamMember place = await(store->addPlayer(QStringLiteral("Joe Park"), QStringLiteral("OUTSIDE"), "", ""));
    const auto firstPhone = newPerson();
    await(firstPhone->store->openPlayerQR(await(store->createPlayerQR(place.userId)).url));
    await(firstPhone->store->claimPlayerQR());
    ASSERT_EQ(firstPhone->store->phase(), AppStore::Phase::ready);
    const QString oldID = firstPhone->store->bootstrap()->user.id;

    // 2. Joe comes to the team's training and earns 4 Team Points; he also plays for the
    //    under-18s, who have his answer to their next training.
    EventDraft draft(team, std::nullopt, kNewWorldNow.addSecs(-2 * 3600)); // it began an hour ago
    draft.title = QStringLiteral("Tuesday training");
    const Event training = await(store->saveEvent(draft));
    await(store->saveResponse(training.id, oldID, ResponseStatus::going, QString()));
    await(store->loadTrainingPlayers(training.id));
    await(store->loadPointAwards(training.id));
    await(store->awardPoints(training.id, oldID, 4));
    devbackend::DemoWorld& world = backend->world();
    TeamMember elsewhere = *world.member(team.id, oldID);
    elsewhere.id = QStringLiteral("team-u18-") + oldID;
    world.team(QStringLiteral("team-u18"))->members.append(elsewhere);
    const auto u18Training = std::find_if(world.events.cbegin(), world.events.cend(), [&](const Event& e) {
        return e.teamId == u"team-u18" && e.type == u"TRAINING" && e.date > kNewWorldNow;
    });
    ASSERT_NE(u18Training, world.events.cend());
    world.setResponse(devbackend::DemoResponse{u18Training->id, oldID, ResponseStatus::going, std::nullopt, kNewWorldNow});

    // 3. The coach resets the place; the new phone takes it with the fresh Player QR.
    await(store->loadRoster());
    const auto fresh = await(store->writePlayerQR(oldID, PlayerQRAction::reset));
    ASSERT_TRUE(fresh);
    const auto newPhone = newPerson();
    await(newPhone->store->openPlayerQR(fresh->url));
    await(newPhone->store->claimPlayerQR());
    ASSERT_EQ(newPhone->store->phase(), AppStore::Phase::ready) << newPhone->store->qrError().value_or("").toStdString();
    const QString newID = newPhone->store->bootstrap()->user.id;
    ASSERT_NE(newID, oldID);

    // 4. The team's answer and points are the new account's; the under-18s' answer stays the
    //    old account's.
    EXPECT_EQ(rankOf(*newPhone->store, newID).value_or(Leaderboard::Entry{}).totalPoints, 4);
    ASSERT_TRUE(world.response(training.id, newID));
    EXPECT_FALSE(world.response(training.id, oldID));
    ASSERT_TRUE(world.response(u18Training->id, oldID));
    EXPECT_FALSE(world.response(u18Training->id, newID));
}

// The demo club's Ana, whose history is in every area, loses her phone: once the new phone
// takes her reset place, no area keeps anything of her team under the old account, except
// what is the account's own (its devices, calendar feed, pending address, codes, licences).
TEST_F(NewWorldJourney, NoAreaKeepsAResetPlayersTeamHistoryUnderTheLostAccount) {
    const QString ana = QStringLiteral("player-ana");
    const QString anasTeam = backend->world().teamsOf(ana).value(0)->id;
    ASSERT_EQ(backend->world().teamsOf(ana).size(), 1);
    // Side quests keep a board's packs once the member has looked at it.
    const auto oldPhone = signInPerson(QStringLiteral("ana@brindlecot.test"));
    await(oldPhone->api->get<std::optional<SideQuests::Board>>(QStringLiteral("teams/") + anasTeam +
                                                                QStringLiteral("/side-quests")));
    const QStringList accountsOwn = {"account", "calendar", "clubReferees", "members", "notifications"};
    QStringList holding;
    for (const devbackend::Area* area : backend->areasAs<devbackend::Area>())
        if (!accountsOwn.contains(area->name()) && keptBy(*area).contains(u'"' + ana + u'"'))
            holding << area->name();
    ASSERT_GE(holding.size(), 8) << holding.join(u' ').toStdString();

    // Her address was never confirmed in the team: the coach may reset her place.
    for (TeamMember& member : backend->world().team(anasTeam)->members)
        if (member.userId == ana)
            member.user.emailVerified.reset();
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    await(store->selectTeam(*std::find_if(store->bootstrap()->teams.cbegin(), store->bootstrap()->teams.cend(),
                                          [&](const Team& t) { return t.id == anasTeam; })));
    await(store->loadRoster());
    const auto fresh = await(store->writePlayerQR(ana, PlayerQRAction::reset));
    ASSERT_TRUE(fresh);
    const auto newPhone = newPerson();
    await(newPhone->store->openPlayerQR(fresh->url));
    await(newPhone->store->claimPlayerQR());
    ASSERT_EQ(newPhone->store->phase(), AppStore::Phase::ready) << newPhone->store->qrError().value_or("").toStdString();
    const QString newID = newPhone->store->bootstrap()->user.id;

    for (const devbackend::Area* area : backend->areasAs<devbackend::Area>()) {
        if (accountsOwn.contains(area->name()))
            continue;
        const QString kept = keptBy(*area);
        EXPECT_FALSE(kept.contains(u'"' + ana + u'"'))
            << area->name().toStdString() << ": " << kept.mid(kept.indexOf(u'"' + ana + u'"') - 300, 400).toStdString();
        if (holding.contains(area->name())) {
            EXPECT_TRUE(kept.contains(u'"' + newID + u'"')) << area->name().toStdString();
        }
    }
    EXPECT_FALSE(std::any_of(backend->world().responses.cbegin(), backend->world().responses.cend(),
                             [&](const devbackend::DemoResponse& r) { return r.userId == ana; }));
}

} // namespace
