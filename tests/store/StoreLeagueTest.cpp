// The active team's league in the store: the load any member runs, its errors and the scope
// rule, and a coach's unlinking.
#include "StoreFixture.h"

#include "store/StoreSupport.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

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
    signIn("PLAYER");
    await(store->loadLeague());
    ASSERT_TRUE(store->league());
    EXPECT_EQ(store->league()->table.size(), 3);
    EXPECT_FALSE(store->leagueLoading());

    load = [](const HTTPRequest&) { return offline(); };
    await(store->loadLeague());
    EXPECT_EQ(store->league()->table.size(), 3) << "the shown league stays";
    EXPECT_EQ(store->leagueError(), QString("Try again when you’re connected."));
    load = [](const HTTPRequest&) { return held(FakeReply::json(200, leagueJson("ready", 1))); };
    auto next = store->loadLeague();
    EXPECT_FALSE(store->leagueError()) << "a load clears the last error before it sends";
    EXPECT_TRUE(store->leagueLoading());
    transport->release();
    await(std::move(next));
    EXPECT_EQ(store->league()->table.size(), 1);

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
    await(std::move(answered));
    EXPECT_FALSE(store->league());
    EXPECT_FALSE(store->leagueLoading());

    await(store->selectTeam(teamNamed("t1")));
    load = [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); };
    await(store->loadLeague());
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_FALSE(store->leagueError()) << "nothing written after the sign-out";
}

TEST_F(League, UnlinkingIsACoachsAndStoresTheReply) {
    signIn("PLAYER");
    try {
        await(store->unlinkLeague());
        ADD_FAILURE() << "a player unlinked";
    } catch (const APIError& error) {
        EXPECT_EQ(error.kind(), APIError::Kind::accessDenied);
    }
    EXPECT_EQ(sent("DELETE", "teams/t1/league/link"), 0);

    restart();
    signIn();
    await(store->loadLeague());
    unlink = [](const HTTPRequest&) { return held(FakeReply::json(200, leagueJson("unlinked"))); };
    auto unlinking = store->unlinkLeague();
    EXPECT_TRUE(store->leagueWriting());
    transport->release();
    await(std::move(unlinking));
    EXPECT_FALSE(store->leagueWriting());
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked);
    EXPECT_TRUE(transport->matching("DELETE", kApi + "teams/t1/league/link").first().body.value_or(QByteArray()).isEmpty());

    unlink = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    EXPECT_THROW(await(store->unlinkLeague()), APIError);
    EXPECT_FALSE(store->leagueWriting());
    EXPECT_EQ(store->league()->status, TeamLeague::Status::unlinked) << "the league stays";
}

} // namespace
