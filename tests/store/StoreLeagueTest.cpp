// The active team's league in the store: the load any member runs, its errors and the scope
// rule, and a coach's linking: the catalogue, a league's teams, the link and the unlink.
#include "StoreFixture.h"

#include "store/StoreSupport.h"
#include "club/leagues/LeagueLinking.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// The number of rows marks a reply: tests read the table's size to see which answer the store
// holds. Ranks start at 1 and the first row is the own team; without a count the table is empty.
QJsonObject leagueJson(const QString& status, qint64 rows = 0) {
    QJsonArray table;
    for (qint64 i = 0; i < rows; ++i)
        table.append(QJsonObject{{"rank", i + 1},
                                 {"team", QJsonObject{{"uuid", QString("s%1").arg(i)}, {"name", QString("Team %1").arg(i)}}},
                                 {"matchesPlayed", 0}, {"wins", 0}, {"losses", 0}, {"points", 0},
                                 {"setWins", 0}, {"setLosses", 0}, {"isOwn", i == 0}});
    return QJsonObject{{"status", status}, {"canManage", true}, {"table", table}, {"upcoming", QJsonArray{}},
                       {"results", QJsonArray{}}, {"seasonMatches", 0}, {"stale", false}};
}

// Routes for the league of team t1 only. They call through the two members, so a test changes an
// answer by assigning a handler, even after the sign-in.
class League : public TeamData {
protected:
    std::function<FakeReply(const HTTPRequest&)> load = [](const HTTPRequest&) {
        return FakeReply::json(200, leagueJson("ready", 3));
    };
    std::function<FakeReply(const HTTPRequest&)> unlink = [](const HTTPRequest&) {
        return FakeReply::json(200, leagueJson("unlinked"));
    };
    void signIn(const QString& role = "COACH") {
        signInAs(role);
        transport->on("GET", kApi + "teams/t1/league", [this](const HTTPRequest& r) { return load(r); });
        transport->on("DELETE", kApi + "teams/t1/league/link", [this](const HTTPRequest& r) { return unlink(r); });
    }
};

TEST_F(League, ALoadKeepsTheLeagueAndAFailureKeepsWhatWasShown) {
    // Signed in as a player to show that loading, unlike linking and unlinking, needs no coach.
    signIn("PLAYER");
    await(store->loadLeague());
    ASSERT_TRUE(store->league());
    EXPECT_EQ(store->league()->table.size(), 3);
    EXPECT_FALSE(store->leagueLoading());

    load = [](const HTTPRequest&) { return offline(); };
    // A failed load doesn't throw; the failure ends up in leagueError() beside the league that was
    // already shown.
    await(store->loadLeague());
    EXPECT_EQ(store->league()->table.size(), 3) << "the shown league stays";
    EXPECT_EQ(store->leagueError(), QString("Try again when you’re connected."));
    load = [](const HTTPRequest&) { return held(FakeReply::json(200, leagueJson("ready", 1))); };
    // The call runs up to its held request before it returns, so the cleared error and the raised
    // flag can be checked without turning the event loop.
    auto next = store->loadLeague();
    EXPECT_FALSE(store->leagueError()) << "a load clears the last error before it sends";
    EXPECT_TRUE(store->leagueLoading());
    transport->release();
    await(std::move(next));
    // One row in place of three: the new table replaces the old one and isn't merged into it.
    EXPECT_EQ(store->league()->table.size(), 1);

    // The cancellation comes from the transport, so the load has to tell it apart from the offline
    // failure above, which did set an error.
    load = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(CancelledError())); };
    await(store->loadLeague());
    EXPECT_FALSE(store->leagueError()) << "a cancellation is no error";
    EXPECT_FALSE(store->leagueLoading());
}

TEST_F(League, AnswersAfterATeamSwitchOrASignOutWriteNothing) {
    signIn();
    load = [](const HTTPRequest&) { return held(FakeReply::json(200, leagueJson("ready", 2))); };
    auto answered = store->loadLeague();
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    // The overtaken load ends quietly for its caller: this await would throw if the switch were
    // reported as a cancellation.
    await(std::move(answered));
    EXPECT_FALSE(store->league());
    EXPECT_FALSE(store->leagueLoading());

    // Back to t1, because signIn() registers the league route for that team only.
    await(store->selectTeam(teamNamed("t1")));
    load = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); };
    await(store->loadLeague());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->leagueError()) << "nothing written after the sign-out";
}

TEST_F(League, UnlinkingIsACoachsAndStoresTheReply) {
    signIn("PLAYER");
    // Written out as try and catch because the kind of the error matters too, which EXPECT_THROW
    // can't check.
    try {
        await(store->unlinkLeague());
        ADD_FAILURE() << "a player unlinked";
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::accessDenied);
    }
    EXPECT_EQ(sent("DELETE", "teams/t1/league/link"), 0);

    // A fresh session is needed here, since the one above belongs to a player.
    restart();
    signIn();
    await(store->loadLeague());
    // Held, so that the writing flag can be seen raised before the reply arrives.
    unlink = [](const HTTPRequest&) { return held(FakeReply::json(200, leagueJson("unlinked"))); };
    auto unlinking = store->unlinkLeague();
    EXPECT_TRUE(store->leagueWriting());
    transport->release();
    await(std::move(unlinking));
    EXPECT_FALSE(store->leagueWriting());
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked);
    // The DELETE carries no body; the path alone says what to unlink.
    EXPECT_TRUE(transport->matching("DELETE", kApi + "teams/t1/league/link").first().body.value_or(QByteArray()).isEmpty());

    unlink = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    // Unlike a failed load, a failed unlink throws to its caller, and it still has to lower the
    // writing flag.
    EXPECT_THROW(await(store->unlinkLeague()), APIError);
    EXPECT_FALSE(store->leagueWriting());
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked) << "the league stays";
}

TEST_F(League, LinkingIsRefusedUnsentToAnyoneButACoach) {
    signIn("PLAYER");
    const LeagueLinking::League league{"L1", "League", {}, {}};
    // An empty request is enough: the refusal must come from the role, before the content is
    // looked at or sent.
    const LeagueLinking::Request request;
    // Takes a task without a result, so the three calls with their different return types are each
    // wrapped in a small coroutine below.
    const auto refused = [](QCoro::Task<void> call) {
        try {
            await(std::move(call));
            ADD_FAILURE() << "a player went ahead";
        } catch (const APIError& error) {
            EXPECT_EQ(error.kind(), APIError::Kind::accessDenied);
        }
    };
    // The store and the arguments are passed as parameters because a coroutine copies those into
    // its own frame, while captures would stay in the temporary lambda.
    refused([](AppStore* s) -> QCoro::Task<void> { co_await s->leagueCatalog(); }(store.get()));
    refused([](AppStore* s, LeagueLinking::League l) -> QCoro::Task<void> { co_await s->leagueTeams(l); }(store.get(), league));
    refused([](AppStore* s, LeagueLinking::Request r) -> QCoro::Task<void> { co_await s->linkLeague(r); }(store.get(), request));
    // The slash after "league" limits the count to linking paths such as "/league/link"; a plain
    // load of the league ends in "/league" and isn't counted.
    EXPECT_EQ(std::count_if(transport->requests.cbegin(), transport->requests.cend(),
                            [](const HTTPRequest& r) { return r.url.path().contains("/league/"); }),
              0);
    EXPECT_FALSE(store->leagueWriting());
}

TEST_F(League, TheCatalogueAndALeaguesTeamsComeFromTheTeamsPaths) {
    signIn();
    transport->on("GET", kApi + "teams/t1/league/leagues", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"season", QJsonObject{{"uuid", "s"}, {"name", "2026/27"}}},
                                                {"leagues", QJsonArray{QJsonObject{{"uuid", "L1"}, {"name", "Nord"}}}}});
    });
    transport->on("GET", kApi + "teams/t1/league/leagues/L1/teams", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"teams", QJsonArray{QJsonObject{{"uuid", "b"}, {"name", "B"}},
                                                                      QJsonObject{{"uuid", "a"}, {"name", "A"}}}}});
    });
    const LeagueLinking::Leagues catalog = await(store->leagueCatalog());
    ASSERT_EQ(catalog.leagues.size(), 1);
    EXPECT_EQ(catalog.season->name, "2026/27");
    // The teams are asked for by the league's uuid, which becomes a segment of the path; that is
    // why the ".." further down must be refused.
    const QList<TeamLeague::TeamRef> teams = await(store->leagueTeams(catalog.leagues.first()));
    ASSERT_EQ(teams.size(), 2);
    // The reply lists B before A, so a client that sorted by name or uuid would put "a" first.
    EXPECT_EQ(teams.first().uuid, "b") << "the server's order";
    EXPECT_FALSE(store->league()) << "the catalogue changes nothing in the store";
    const LeagueLinking::League dots{"..", "x", {}, {}};
    EXPECT_THROW(await(store->leagueTeams(dots)), APIError)
        << "an id that is no path segment fails unsent";
}

TEST_F(League, ALinkSendsTheRequestAndStoresTheAnswerInItsScope) {
    signIn();
    // Stays empty until the route is called, so it also shows whether the PUT was sent at all.
    std::optional<QJsonObject> body;
    transport->on("PUT", kApi + "teams/t1/league/link", [&body](const HTTPRequest& r) {
        body = FakeTransport::bodyObject(r);
        return held(FakeReply::json(200, leagueJson("ready", 4)));
    });
    // The season is left empty on purpose, to see that its key is missing from the body and not
    // sent as null or as an empty text.
    LeagueLinking::Request request{"L1", "Nord", std::nullopt, "sams-3", 8, 8, 8};
    auto linking = store->linkLeague(request);
    EXPECT_TRUE(store->leagueWriting());
    transport->release();
    await(std::move(linking));
    EXPECT_FALSE(store->leagueWriting());
    // The four rows come from the reply to the PUT, so the link needs no separate load to show the
    // league.
    EXPECT_EQ(store->league()->table.size(), 4);
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->contains("seasonName")) << "an absent season is left out";
    EXPECT_EQ((*body)["samsTeamUuid"].toString(), "sams-3");
    EXPECT_EQ((*body)["relegationPlaces"].toInt(), 8) << "the zones go as chosen";

    // An answer after a team switch writes nothing, and the flag of the new team stays down.
    linking = store->linkLeague(request);
    await(store->selectTeam(teamNamed("t2")));
    // Checked before the release: the switch itself lowers the flag, without waiting for the old
    // team's answer.
    EXPECT_FALSE(store->leagueWriting());
    transport->release();
    await(std::move(linking));
    EXPECT_FALSE(store->league());
    // Checked again after the late answer, whose end must not touch the state of t2 either.
    EXPECT_FALSE(store->leagueWriting());
}

} // namespace
