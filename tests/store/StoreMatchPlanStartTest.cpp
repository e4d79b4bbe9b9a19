// Starting a match plan: the team's opponents, the start options of a match and the
// start, with who may do it, the per-event write mark and team switches.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

using Handler = std::function<FakeReply(const HTTPRequest&)>;

QJsonObject opponentJson(const QString& id, const QString& name) {
    return QJsonObject{{"id", id}, {"name", name}};
}

// The plan id is built from the event id, so event "m1" gives "plan-m1", which the tests look for
// in the store. The team is fixed to t1.
QJsonObject planJson(const QString& eventID, const QString& opponentName) {
    return QJsonObject{{"id", "plan-" + eventID},
                       {"eventId", eventID},
                       {"teamId", "t1"},
                       {"opponent", opponentJson("o-new", opponentName)},
                       {"event", QJsonObject{{"id", eventID}, {"title", "U18 vs. " + opponentName}, {"date", "2026-03-07T18:00:00Z"}}},
                       {"sections", QJsonArray{}},
                       {"cards", QJsonArray{}},
                       {"createdAt", "2026-03-02T08:00:00Z"},
                       {"updatedAt", "2026-03-02T08:00:00Z"}};
}

// The plan copied from is always that of event m0. The shared flag is a parameter because the copy
// sources handler answers false while the start handler answers true.
QJsonObject copySourceJson(const QString& opponentId, bool shared) {
    return QJsonObject{{"planId", "plan-old"},
                       {"opponentId", opponentId},
                       {"event", QJsonObject{{"id", "m0"}, {"title", "U18 vs. Falcons"}, {"date", "2026-02-07T18:00:00Z"}}},
                       {"shared", shared}};
}

// The replies live in member handlers, and the routes look them up when a request arrives. A test
// can therefore assign a new handler after signIn and the next request gets it, with no new route.
// The handlers belong to the fixture object, so an assigned one stays in place after restart().
class PlanStart : public TeamData {
protected:
    Handler opponents = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"opponents", QJsonArray{opponentJson("o2", "Tigers"), opponentJson("o1", "Falcons")}}});
    };
    // This suggestion names an opponent by league uuid and has no opponent id, unlike the one a
    // later test puts in its place.
    Handler suggestion = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"suggestion", QJsonObject{{"opponent", QJsonObject{{"name", "Falcons"}, {"samsTeamUuid", "sams-1"}}},
                                                                            {"matchNumber", "12"},
                                                                            {"startsAt", "2026-03-07T18:00:00Z"}}}});
    };
    Handler sources = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"copySources", QJsonArray{copySourceJson("o1", false)}}});
    };
    // Answers in line with what was sent. A body of {"opponentId": "o1"} has no opponent name, so
    // the plan falls back to "Falcons" and copiedFrom is added. A body of {"opponent": {"name":
    // "Owls"}} gives a plan against Owls without copiedFrom.
    Handler started = [](const HTTPRequest& r) {
        const QJsonObject sent = FakeTransport::bodyObject(r);
        QJsonObject answer{{"plan", planJson("m1", sent["opponent"].toObject()["name"].toString("Falcons"))}};
        // Copying needs a known opponent and no startEmpty. A missing startEmpty key reads as
        // false, so leaving the flag out means that the copy is wanted.
        if (!sent["startEmpty"].toBool() && sent.contains("opponentId"))
            answer.insert("copiedFrom", copySourceJson(sent["opponentId"].toString(), true));
        return FakeReply::json(200, answer);
    };

    // Call this again after restart() and before the first store call of a test. The lambdas
    // capture this instead of the handler itself, which is what makes later assignments to the
    // handlers count.
    void signIn(const QString& role) {
        signInAs(role);
        transport->on("GET", kApi + "teams/t1/opponents", [this](const HTTPRequest& r) { return opponents(r); });
        transport->on("GET", kApi + "events/m1/match-plan/opponent-suggestion", [this](const HTTPRequest& r) { return suggestion(r); });
        transport->on("GET", kApi + "events/m1/match-plan/copy-sources", [this](const HTTPRequest& r) { return sources(r); });
        transport->on("POST", kApi + "events/m1/match-plan", [this](const HTTPRequest& r) { return started(r); });
    }

    // Runs the task to its end and turns the outcome into a value: the exception it threw, or a
    // null pointer on success. EXPECT_FALSE(failureOf(...)) thus reads as "this succeeded". The
    // task's own result is dropped.
    template <typename T>
    std::exception_ptr failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
    // Keeps the store's order, so comparing the names also checks the order of the opponents.
    QStringList opponentNames() const {
        QStringList names;
        for (const MatchPlan::Opponent& opponent : store->opponents())
            names << opponent.name;
        return names;
    }
};

// --- Opponents

TEST_F(PlanStart, OpponentsLoadForACoachInServerOrderEveryTimeAndAFailureKeepsThem) {
    signIn("COACH");
    await(store->loadOpponents());
    // The handler sends Tigers (o2) before Falcons (o1), which is neither alphabetical nor by id,
    // so sorting in the store would show here.
    EXPECT_EQ(opponentNames(), (QStringList{"Tigers", "Falcons"}));
    EXPECT_TRUE(store->opponentsLoaded());
    await(store->loadOpponents());
    EXPECT_EQ(sent("GET", "teams/t1/opponents"), 2) << "loaded opponents are asked for again";

    // From here on the server fails. The error has to reach the caller, while the list and the
    // loaded flag of the earlier success stay as they were.
    opponents = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->loadOpponents()), 500, "Broken"));
    EXPECT_EQ(opponentNames(), (QStringList{"Tigers", "Falcons"}));
    EXPECT_TRUE(store->opponentsLoaded());
}

TEST_F(PlanStart, OnlyACoachMayAskForOpponentsAndStartOptions) {
    // No plan entry is loaded for m1 yet, so the role alone decides in the next three calls.
    signIn("PLAYER");
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->loadOpponents()), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->loadMatchPlanStartOptions("m1")), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o1"), "", false)),
                                         APIError::Kind::accessDenied));
    // A loaded plan entry decides over the role: a player who may manage this plan may start it.
    store->editMatchPlans([](auto& map) { map.insert("m1", MatchPlanContracts::Read{std::nullopt, true}); });
    EXPECT_FALSE(failureOf(store->loadMatchPlanStartOptions("m1")));
    // The two requests are the suggestion and the copy sources of the one permitted call, so the
    // count also shows that the three refused calls sent nothing.
    EXPECT_EQ(transport->requests.size(), 2);
}

TEST_F(PlanStart, ACoachWhoseEntrySaysNoMayNotStart) {
    signIn("COACH");
    // The reverse of the player's case: the entry's canManage of false outweighs the coach role.
    store->editMatchPlans([](auto& map) { map.insert("m1", MatchPlanContracts::Read{std::nullopt, false}); });
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->loadMatchPlanStartOptions("m1")), APIError::Kind::accessDenied));
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o1"), "", false)),
                                         APIError::Kind::accessDenied));
    // The permission is checked before anything is sent, so a refusal leaves no request behind.
    EXPECT_TRUE(transport->requests.isEmpty());
}

// --- Start options

TEST_F(PlanStart, StartOptionsAskForBothPartsAtOnceAndStoreNothing) {
    signIn("COACH");
    // A held reply stays back until transport->release(), which lets the test look at the store
    // while a request is under way.
    suggestion = [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"suggestion", QJsonObject{{"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                                                                                 {"startsAt", "2026-03-07T18:00:00Z"}}}}));
    };
    auto load = store->loadMatchPlanStartOptions("m1");
    // The copy sources are asked for while the suggestion is still on its way.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1 && sent("GET", "events/m1/match-plan/copy-sources") == 1; }));
    transport->release();
    const MatchPlan::StartOptions options = await(std::move(load));
    ASSERT_TRUE(options.suggestion);
    EXPECT_EQ(options.suggestion->opponent.id, "o1");
    // The reply had no matchNumber, and that has to arrive as an empty optional, not as an empty
    // string.
    EXPECT_FALSE(options.suggestion->matchNumber);
    ASSERT_EQ(options.copySources.size(), 1);
    EXPECT_EQ(options.copySources.first().opponentId, "o1");
    EXPECT_FALSE(options.copySources.first().shared);
    // The options go to the caller only. No entry for m1 may appear in the store from merely
    // asking.
    EXPECT_TRUE(store->matchPlans().isEmpty());

    // Either part failing fails the whole.
    sources = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    // The suggestion now succeeds with an empty object, so the 500 can come only from the copy
    // sources.
    suggestion = [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); };
    EXPECT_TRUE(storesupport::isServerError(failureOf(store->loadMatchPlanStartOptions("m1")), 500, "Broken"));
}

// --- Starting

TEST_F(PlanStart, TheStartBodyFollowsTheChoiceTheNumberAndTheFlag) {
    // The body is compared as a whole object, so a key too many fails a row just as a missing one
    // does.
    struct Case {
        const char* name;
        MatchPlan::OpponentChoice choice;
        QString number;
        bool startEmpty;
        QJsonObject body;
    };
    // The rows fix when a key is left out: matchNumber for "" and for "   ", startEmpty when
    // false, samsTeamUuid when there is none. A number that isn't blank goes out as typed, so " 12
    // " keeps its spaces.
    const QList<Case> cases{
        {"known opponent", MatchPlan::OpponentChoice::existing("o1"), "", false, QJsonObject{{"opponentId", "o1"}}},
        {"league opponent", MatchPlan::OpponentChoice::newOpponent("Falcons", QString("sams-1")), "12", false,
         QJsonObject{{"opponent", QJsonObject{{"name", "Falcons"}, {"samsTeamUuid", "sams-1"}}}, {"matchNumber", "12"}}},
        {"typed opponent", MatchPlan::OpponentChoice::newOpponent("Owls", std::nullopt), "   ", false,
         QJsonObject{{"opponent", QJsonObject{{"name", "Owls"}}}}},
        {"number with spaces", MatchPlan::OpponentChoice::existing("o1"), " 12 ", true,
         QJsonObject{{"opponentId", "o1"}, {"matchNumber", " 12 "}, {"startEmpty", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start per row keeps the count of posts at one. Without it the requests of
        // earlier rows would be counted too.
        restart();
        signIn("COACH");
        await(store->startMatchPlan("m1", c.choice, c.number, c.startEmpty));
        const auto posts = transport->matching("POST", kApi + "events/m1/match-plan");
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(FakeTransport::bodyObject(posts.first()), c.body);
    }
}

TEST_F(PlanStart, AStartedPlanIsTheEventsManagedPlanAndNamesWhatWasCopied) {
    signIn("COACH");
    await(store->loadOpponents());
    // Planted so that the later check on matchPlanErrors proves a successful start clears an old
    // error, and not merely that there was none.
    store->editMatchPlanErrors([](auto& map) { map.insert("m1", "Earlier failure"); });
    // A known opponent without startEmpty makes the start handler add copiedFrom, and that is the
    // value returned here.
    const auto copied = await(store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o1"), "", false));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->event.title, "U18 vs. Falcons");
    const auto entry = store->matchPlans().value("m1");
    ASSERT_TRUE(entry.plan);
    EXPECT_EQ(entry.plan->id, "plan-m1");
    // The start's answer has no canManage key, so the store has to set it itself for a plan that
    // was just started.
    EXPECT_TRUE(entry.canManage);
    EXPECT_FALSE(store->matchPlanErrors().contains("m1"));
    EXPECT_TRUE(store->matchPlanWrites().isEmpty());
    EXPECT_EQ(sent("GET", "teams/t1/opponents"), 1) << "a known opponent needs no new list";

    restart();
    signIn("COACH");
    await(store->loadOpponents());
    // Swapped in after the first load, so the names expected below can come only from a second
    // request.
    opponents = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"opponents", QJsonArray{opponentJson("o1", "Falcons"), opponentJson("o-new", "Owls")}}});
    };
    // A new opponent is sent without an opponentId, the handler then leaves out copiedFrom, and
    // the result is an empty optional.
    EXPECT_FALSE(await(store->startMatchPlan("m1", MatchPlan::OpponentChoice::newOpponent("Owls", std::nullopt), "", false)));
    EXPECT_EQ(sent("GET", "teams/t1/opponents"), 2) << "a new opponent reloads the list";
    EXPECT_EQ(opponentNames(), (QStringList{"Falcons", "Owls"}));
    EXPECT_TRUE(store->opponentsLoaded());

    // A failing reload does not fail the start.
    restart();
    signIn("COACH");
    opponents = [](const HTTPRequest&) { return serverError(500, "Broken"); };
    EXPECT_FALSE(failureOf(store->startMatchPlan("m1", MatchPlan::OpponentChoice::newOpponent("Owls", std::nullopt), "", false)));
    EXPECT_TRUE(store->matchPlans().value("m1").plan);
    // Nothing has loaded opponents successfully since restart(), so the failed reload must leave
    // the flag off.
    EXPECT_FALSE(store->opponentsLoaded());
}

TEST_F(PlanStart, RefusalsKeepNothingAndReleaseTheMark) {
    signIn("COACH");
    started = [](const HTTPRequest&) { return serverError(409, "MatchPlanExists"); };
    const auto failure = failureOf(store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o1"), "", false));
    // The server's code "MatchPlanExists" stays in the error, and userMessage turns it into the
    // text for the user.
    EXPECT_EQ(APIError::userMessage(failure), "A Coach already started a plan for this match. Pull to refresh to open it.");
    EXPECT_TRUE(store->matchPlans().isEmpty());
    // The released mark also matters for the next start. With the mark still set, that one would
    // end in the 409 for a running save and not in sessionExpired.
    EXPECT_TRUE(store->matchPlanWrites().isEmpty());

    started = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); };
    EXPECT_TRUE(storesupport::isAPIError(failureOf(store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o1"), "", false)),
                                         APIError::Kind::sessionExpired));
    // An expired session is passed to the caller and also signs the store out.
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
}

TEST_F(PlanStart, ASecondWriteOfThePlanWhileOneRunsIsRefused) {
    signIn("COACH");
    // The handler is copied before it is replaced. A lambda that called started itself would call
    // itself without end.
    const Handler answer = started;
    started = [answer](const HTTPRequest& r) { return held(answer(r)); };
    auto first = store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o1"), "", false);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The mark is set while the reply is held, before the store knows how the start will end.
    EXPECT_TRUE(store->matchPlanWrites().contains("m1"));
    // The second start names another opponent, o2, and is refused all the same, because the mark
    // goes by event and not by choice.
    const auto second = failureOf(store->startMatchPlan("m1", MatchPlan::OpponentChoice::existing("o2"), "", false));
    EXPECT_TRUE(storesupport::isServerError(second, 409, "The match plan is already being saved."));
    EXPECT_EQ(APIError::userMessage(second), "The match plan is already being saved.");
    transport->release();
    await(std::move(first));
    // Only the first start was sent. The 409 of the second was made by the store, though it has
    // the form of a server error.
    EXPECT_EQ(sent("POST", "events/m1/match-plan"), 1);
    EXPECT_TRUE(store->matchPlanWrites().isEmpty());
}

TEST_F(PlanStart, ATeamSwitchDuringTheStartCancelsItAndTouchesNothingOfTheNewTeam) {
    // Both outcomes are run, in this order. In the second round, answer is the holding handler of
    // the first one, but it isn't called, because that round replies with the 409.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "answered" : "refused");
        restart();
        signIn("COACH");
        const Handler answer = started;
        started = [answer, succeeds](const HTTPRequest& r) { return held(succeeds ? answer(r) : serverError(409, "MatchPlanExists")); };
        // A new opponent is chosen because a start that went on to its end would reload the
        // opponents. The last check of the loop shows that this doesn't happen for either team.
        auto start = store->startMatchPlan("m1", MatchPlan::OpponentChoice::newOpponent("Owls", std::nullopt), "", false);
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
        await(store->selectTeam(teamNamed("t2")));
        // The old start must not clear this mark when it ends, even though both use the event id
        // m1. Otherwise a second write could slip past the running one of the new team.
        store->editMatchPlanWrites([](auto& set) { set.insert("m1"); }); // a write of t2
        transport->release();
        // Cancellation wins over the reply: a plan that was started and a 409 look the same to the
        // caller once the team has changed.
        EXPECT_TRUE(storesupport::isCancelled(failureOf(std::move(start))));
        EXPECT_TRUE(store->matchPlans().isEmpty());
        EXPECT_TRUE(store->matchPlanWrites().contains("m1"));
        EXPECT_EQ(sent("GET", "teams/t1/opponents") + sent("GET", "teams/t2/opponents"), 0);
    }
}

} // namespace
