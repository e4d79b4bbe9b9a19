// Starting a match plan on the development backend through the application's store: the
// demo team's opponents, the league's suggestion and earlier plans of a match without a
// plan, the start (copied or empty) and the draft the plan's load then serves.
#include "DevBackendFixture.h"

#include "store/AppStore.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::await;

namespace {

const QDateTime kPlanNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class MatchPlanStartRoutes : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    MatchPlanStartRoutes() : DevBackendSession(kPlanNow) {}

    // Runs before each test, so a test that changes the world or starts plans does not affect the
    // next one.
    void SetUp() override { startBackend(); }

    // Hides the fixture's signIn to add the check of the phase. ASSERT_EQ needs a function
    // returning void and leaves only this helper, so a failed sign-in is recorded while the test's
    // body goes on.
    void signIn(const QString& email) {
        DevBackendSession::signIn(email);
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    }

    // The active team's upcoming matches, in date order.
    QList<Event> upcomingMatches() const {
        // The events keep the order they have in the world, as nothing is sorted here. The tests
        // pick matches by index and depend on that order: 0 has a plan, 1 and 2 have none.
        QList<Event> matches;
        for (const Event& event : backend->world().events)
            if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date > kPlanNow)
                matches.append(event);
        return matches;
    }

    // Gives back the exception itself, so a test can ask for its text or look at its kind and
    // status. A null pointer means that the task succeeded.
    template <typename T>
    std::exception_ptr failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

// A plan's header shows its match as it is now: the coach moved the match to another hall and
// another hour after the plan was made, and the coach and the players read the new ones.
TEST_F(MatchPlanStartRoutes, APlansHeaderFollowsItsMatch) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> matches = upcomingMatches();
    ASSERT_GE(matches.size(), 1);
    // A copy, so planned.date stays the old date when the world's event is moved below; the
    // expected new date is worked out from it.
    const Event planned = matches.first(); // it has its plan
    // Loads the plan before the match moves, so the loads that follow have to bring the new place
    // and hour over values already read.
    await(store->loadMatchPlan(planned.id));
    ASSERT_TRUE(store->matchPlans().value(planned.id).plan);
    // Changes the backend's data directly through a reference, without a request, so the store
    // learns of the move only by loading the plan again.
    for (Event& event : backend->world().events)
        if (event.id == planned.id) {
            event.location = QStringLiteral("North Hall, court 2");
            event.date = event.date.addSecs(3600);
        }
    for (const char* email : {DemoWorld::coachEmail, "ana@brindlecot.test"}) {
        SCOPED_TRACE(email);
        signIn(QString::fromLatin1(email));
        await(store->loadMatchPlan(planned.id));
        const auto plan = store->matchPlans().value(planned.id).plan;
        // The std::string makes this a comparison of the text and not of two pointers. Only the
        // player may find no plan; for the coach a missing plan fails the next line.
        if (!plan && std::string(email) != DemoWorld::coachEmail)
            continue; // not shared with the players: nothing of it to read
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->event.location, QStringLiteral("North Hall, court 2"));
        EXPECT_EQ(plan->event.date, planned.date.addSecs(3600));
    }
}

TEST_F(MatchPlanStartRoutes, ACoachStartsTheNextMatchWithoutAPlanFromTheLeaguesSuggestion) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> matches = upcomingMatches();
    ASSERT_GE(matches.size(), 2);
    const Event next = matches.at(1); // the first upcoming match already has its plan

    await(store->loadMatchPlan(next.id));
    // The entry must exist although it holds no plan: this tells a match known to have no plan
    // from one that was not loaded.
    ASSERT_TRUE(store->matchPlans().contains(next.id));
    EXPECT_FALSE(store->matchPlans().value(next.id).plan);
    EXPECT_TRUE(store->matchPlans().value(next.id).canManage);

    await(store->loadOpponents());
    EXPECT_TRUE(store->opponentsLoaded());
    ASSERT_FALSE(store->opponents().isEmpty()) << "the opponents of the recent plans are known";

    const MatchPlan::StartOptions options = await(store->loadMatchPlanStartOptions(next.id));
    ASSERT_TRUE(options.suggestion);
    // Takes everything after the first " vs. ", so "Home vs. Harbour Owls" gives "Harbour Owls".
    // The demo titles must keep this form for the comparison to hold.
    const QString opponentName = next.title.section(" vs. ", 1);
    EXPECT_EQ(options.suggestion->opponent.name, opponentName);
    EXPECT_TRUE(options.suggestion->opponent.samsTeamUuid);
    EXPECT_TRUE(options.suggestion->matchNumber);
    EXPECT_EQ(options.suggestion->startsAt, next.date);
    // Holds for an empty list as well; that copies are offered at all is checked in the next test.
    for (const MatchPlan::CopySource& source : options.copySources)
        EXPECT_LT(source.event.date, next.date) << "only earlier plans are offered";

    // The league's opponent goes by its league id; a known one is found again by it.
    const std::optional<MatchPlan::CopySource> copied = await(store->startMatchPlan(
        next.id, MatchPlan::OpponentChoice::newOpponent(opponentName, options.suggestion->opponent.samsTeamUuid), " 7 ",
        false));
    // A copy of the entry, because the store's plans are emptied further down and the plan's id is
    // compared after that.
    const auto read = store->matchPlans().value(next.id);
    ASSERT_TRUE(read.plan);
    EXPECT_FALSE(read.plan->sharedAt) << "a started plan is a draft";
    EXPECT_EQ(read.plan->opponent.name, opponentName);
    EXPECT_EQ(read.plan->matchNumber, "7");
    // The id is set only when the club already knows the league's opponent. Starting with a "new"
    // opponent must then end at that same one and not make a second, and a plan is copied exactly
    // when one of the offered sources belongs to it.
    if (options.suggestion->opponent.id) {
        EXPECT_EQ(read.plan->opponent.id, *options.suggestion->opponent.id);
        bool earlier = false;
        for (const MatchPlan::CopySource& source : options.copySources)
            earlier = earlier || source.opponentId == *options.suggestion->opponent.id;
        EXPECT_EQ(copied.has_value(), earlier);
    }
    EXPECT_TRUE(store->opponentsLoaded());

    // The plan's own load serves the draft to the coach; starting again is refused.
    store->setMatchPlans({});
    await(store->loadMatchPlan(next.id));
    ASSERT_TRUE(store->matchPlans().value(next.id).plan);
    // The same id shows that the load found the started plan and not another one.
    EXPECT_EQ(store->matchPlans().value(next.id).plan->id, read.plan->id);
    EXPECT_EQ(APIError::userMessage(failureOf(store->startMatchPlan(next.id, MatchPlan::OpponentChoice::existing(read.plan->opponent.id), "", false))),
              "A Coach already started a plan for this match. Pull to refresh to open it.");
}

TEST_F(MatchPlanStartRoutes, AKnownOpponentWithAnEarlierPlanIsCopiedUnlessStartedEmpty) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> matches = upcomingMatches();
    ASSERT_GE(matches.size(), 3);
    await(store->loadOpponents());
    ASSERT_FALSE(store->opponents().isEmpty());
    const MatchPlan::Opponent known = store->opponents().first();

    const MatchPlan::StartOptions options = await(store->loadMatchPlanStartOptions(matches.at(1).id));
    std::optional<MatchPlan::CopySource> offered;
    // Keeps the first source of this opponent. The start below must copy exactly that one, so the
    // order of the sources matters.
    for (const MatchPlan::CopySource& source : options.copySources)
        if (!offered && source.opponentId == known.id)
            offered = source;
    ASSERT_TRUE(offered) << "every known opponent comes from an earlier plan";

    // The last argument decides about copying: false takes over the earlier plan, true starts
    // empty even for a known opponent.
    const auto copied = await(store->startMatchPlan(matches.at(1).id, MatchPlan::OpponentChoice::existing(known.id), "", false));
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, *offered);
    const MatchPlan copy = *store->matchPlans().value(matches.at(1).id).plan;
    EXPECT_EQ(copy.opponent.id, known.id);
    EXPECT_FALSE(copy.filledSections().isEmpty());
    EXPECT_FALSE(copy.cards.isEmpty());

    // Uses a third match because the second now has a plan and would refuse another start.
    const auto empty = await(store->startMatchPlan(matches.at(2).id, MatchPlan::OpponentChoice::existing(known.id), "", true));
    EXPECT_FALSE(empty);
    const MatchPlan fresh = *store->matchPlans().value(matches.at(2).id).plan;
    EXPECT_TRUE(fresh.filledSections().isEmpty());
    EXPECT_TRUE(fresh.cards.isEmpty());
    // An empty plan still lists its six sections; filledSections() leaves out those without
    // content.
    EXPECT_EQ(fresh.sections.size(), 6);
}

TEST_F(MatchPlanStartRoutes, RefusalsNameTheirReason) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const QList<Event> matches = upcomingMatches();
    ASSERT_GE(matches.size(), 2);
    const QString match = matches.at(1).id;
    // One character over the limit of 120 that the message names; the match number below is one
    // over its 40 in the same way. The other values of each call are valid, so each refusal has a
    // single cause.
    const QString tooLong(121, QChar('x'));
    const QString invalid = QString::fromUtf8("Check the opponent’s name (up to 120 characters) and the match number (up to 40).");
    EXPECT_EQ(APIError::userMessage(failureOf(store->startMatchPlan(match, MatchPlan::OpponentChoice::newOpponent(tooLong, std::nullopt), "", false))),
              invalid);
    EXPECT_EQ(APIError::userMessage(failureOf(store->startMatchPlan(match, MatchPlan::OpponentChoice::newOpponent("Owls", std::nullopt), QString(41, QChar('1')), false))),
              invalid);
    EXPECT_EQ(APIError::userMessage(failureOf(store->startMatchPlan(match, MatchPlan::OpponentChoice::existing("no-such-opponent"), "", false))),
              invalid);
    // Looks at the store after three refusals: none of them may leave a plan behind.
    EXPECT_FALSE(store->matchPlans().value(match).plan);

    // Which training it is does not matter; the loop ends with the last upcoming one.
    QString training;
    for (const Event& event : backend->world().events)
        if (event.teamId == store->activeTeam()->id && event.type == u"TRAINING" && event.date > kPlanNow)
            training = event.id;
    EXPECT_EQ(APIError::userMessage(failureOf(store->startMatchPlan(training, MatchPlan::OpponentChoice::newOpponent("Owls", std::nullopt), "", false))),
              "Match plans are for matches only.");

    // The server refuses a player whatever the application would have allowed.
    const QString team = store->activeTeam()->id;
    signIn("ana@brindlecot.test");
    // The player has the same active team as the coach, so the refusals below come from the role
    // and not from a foreign team.
    ASSERT_EQ(store->activeTeam()->id, team);
    // A refusal can arrive in two forms, as the client's own accessDenied or as a server error
    // with status 403, and both count. Any other exception gives false.
    const auto forbidden = [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const APIError& error) {
            return error.kind() == APIError::Kind::accessDenied || (error.isServer() && error.status() == 403);
        } catch (...) {
            return false;
        }
    };
    // Goes through the API client and not the store, whose own checks could stop the request
    // before it is sent.
    EXPECT_TRUE(forbidden(failureOf(api->get<MatchPlanContracts::Opponents>("teams/" + team + "/opponents"))));
    EXPECT_TRUE(forbidden(failureOf(api->get<MatchPlanContracts::CopySources>("events/" + match + "/match-plan/copy-sources"))));
    // A body like the ones a coach sends, for a match that still has no plan, so nothing but the
    // role stands in its way.
    MatchPlanContracts::Start body;
    body.opponent = MatchPlanContracts::Start::NewOpponent{"Owls", std::nullopt};
    EXPECT_TRUE(forbidden(failureOf(api->requestWith<MatchPlanContracts::Started>("events/" + match + "/match-plan", "POST", body))));
}

} // namespace
