// Team selection, event paging, event detail with coach grants, and the boards.
#include "StoreFixture.h"
#include "club/leagues/Leaderboard.h"

#include "store/StoreSupport.h"

#include <QCoreApplication>
#include <QThreadPool>

using namespace storetest;
using testsupport::await;
using testsupport::outcomeOf;
using testsupport::spinUntil;

namespace {

// Local midnight of 2 March at UTC+1. The hyphens leave encoded as %2D, and the URL
// layer puts them back as "-" (an unreserved character, the same URL either way).
const QString kDayStart = "2026-03-01T23%3A00%3A00Z";

TEST_F(TeamData, PagingKeepsTheTeamsEventsOnceSortedByDateInDeliveryOrder) {
    signInAs("PLAYER");
    events = [](const HTTPRequest& r) {
        if (!r.url.query(QUrl::FullyEncoded).contains("cursor"))
            return FakeReply::json(200, page({event("late", "t1", "2026-03-09T18:00:00Z"), event("other", "t2", "2026-03-03T18:00:00Z"),
                                              event("none", "", "2026-03-03T18:00:00Z"), event("early", "t1", "2026-03-03T18:00:00Z")},
                                             QString("a/b+c")));
        return FakeReply::json(200, page({event("early", "t1", "2026-03-04T18:00:00Z"), event("tie", "t1", "2026-03-09T18:00:00Z")}));
    };
    await(store->loadEvents());
    EXPECT_EQ(eventIDs(), (QStringList{"early", "late", "tie"}));
    EXPECT_EQ(store->events().first().date, QDateTime::fromString("2026-03-03T18:00:00Z", Qt::ISODate)); // first occurrence kept
    EXPECT_EQ(sent("GET", "events?limit=50&dayStart=" + kDayStart), 1);
    EXPECT_EQ(sent("GET", "events?limit=50&dayStart=" + kDayStart + "&cursor=a%2Fb%2Bc"), 1);
    EXPECT_TRUE(store->eventsLoaded());
    EXPECT_FALSE(store->eventsLoading());
    EXPECT_EQ(sent("GET", "events/early"), 1); // the first event's detail
}

TEST_F(TeamData, PagingEndsOnAnEmptyPageAndFailsOnARepeatedPageEnd) {
    signInAs("PLAYER");
    events = [](const HTTPRequest&) { return FakeReply::json(200, page({}, QString("more"))); };
    await(store->loadEvents());
    EXPECT_EQ(sentStartingWith("GET", "events?"), 1);
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_TRUE(store->eventsLoaded());
    EXPECT_EQ(sentStartingWith("GET", "events/"), 0);

    // A server answering the cursor with the same page again.
    const QJsonObject first = page({event("e1", "t1", "2026-03-03T18:00:00Z")});
    events = [](const HTTPRequest&) { return FakeReply::json(200, page({event("e9", "t1", "2026-03-03T18:00:00Z")}, QString("c"))); };
    await(store->loadEvents());
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_EQ(store->eventsError(), "The server returned an unexpected response. Please try again.");
    EXPECT_EQ(sentStartingWith("GET", "events?"), 3);

    // The page end is the whole page's last event, another team's included.
    events = [](const HTTPRequest& r) {
        const QString query = r.url.query(QUrl::FullyEncoded);
        if (query.contains("cursor=c2"))
            return FakeReply::json(200, page({}));
        if (query.contains("cursor=c1"))
            return FakeReply::json(200, page({event("b", "t1", "2026-03-04T18:00:00Z"), event("x", "t2", "2026-03-05T18:00:00Z")}, QString("c2")));
        return FakeReply::json(200, page({event("a", "t1", "2026-03-03T18:00:00Z"), event("x", "t2", "2026-03-05T18:00:00Z")}, QString("c1")));
    };
    await(store->loadEvents());
    EXPECT_EQ(store->eventsError(), "The server returned an unexpected response. Please try again.");
    EXPECT_EQ(sentStartingWith("GET", "events?"), 5);
}

TEST_F(TeamData, PagingStopsAtABoundWhenTheServerNeverRunsOutOfCursors) {
    signInAs("PLAYER");
    // Every page is new and points to another one.
    int served = 0;
    events = [&served](const HTTPRequest&) {
        ++served;
        const QString id = QString("e%1").arg(served);
        return FakeReply::json(200, page({event(id, "t1", "2026-03-03T18:00:00Z")}, "after-" + id));
    };
    await(store->loadEvents());
    EXPECT_EQ(served, storesupport::maxEventPages);
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_EQ(store->eventsError(), "The server returned an unexpected response. Please try again.");
    EXPECT_FALSE(store->eventsLoading());

    // One page fewer than the bound still loads.
    served = 0;
    events = [&served](const HTTPRequest&) {
        ++served;
        const QString id = QString("e%1").arg(served);
        if (served == storesupport::maxEventPages)
            return FakeReply::json(200, page({event(id, "t1", "2026-03-03T18:00:00Z")}));
        return FakeReply::json(200, page({event(id, "t1", "2026-03-03T18:00:00Z")}, "after-" + id));
    };
    await(store->loadEvents());
    EXPECT_EQ(store->events().size(), storesupport::maxEventPages);
    EXPECT_EQ(store->eventsError(), std::nullopt);
}

TEST_F(TeamData, RefreshesWhileALoadRunsCollapseIntoOneFollowUp) {
    signInAs("PLAYER");
    events = [](const HTTPRequest&) { return held(FakeReply::json(200, page({}))); };
    auto a = store->loadEvents();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    auto b = store->loadEvents();
    auto c = store->loadEvents();
    auto d = store->loadEvents();
    events = [](const HTTPRequest&) { return FakeReply::json(200, page({})); };
    transport->release();
    await(std::move(a));
    await(std::move(b));
    await(std::move(c));
    await(std::move(d));
    EXPECT_EQ(sentStartingWith("GET", "events?"), 2);
}

// Late answers of a team that is no longer shown write nothing, not even an error.
TEST_F(TeamData, AnswersOfTheTeamLeftBehindAreDropped) {
    struct Row {
        const char* name;
        FakeReply reply;
    };
    const Row rows[] = {{"page", FakeReply::json(200, page({event("old", "t1", "2026-03-03T18:00:00Z")}))},
                        {"failure", offline()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        signInAs("PLAYER");
        const FakeReply late = row.reply;
        events = [late](const HTTPRequest&) { return held(late); };
        auto stale = store->loadEvents();
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
        events = [](const HTTPRequest&) { return FakeReply::json(200, page({event("new", "t2", "2026-03-03T18:00:00Z")})); };
        const QUuid before = store->scope();
        await(store->selectTeam(teamNamed("t2")));
        EXPECT_NE(store->scope(), before);
        store->setEventsLoading(true); // as a load of the new team would
        transport->release();
        await(std::move(stale));
        EXPECT_EQ(eventIDs(), QStringList{"new"});
        EXPECT_FALSE(store->eventsError());
        EXPECT_TRUE(store->eventsLoading());
    }
}

TEST_F(TeamData, AnEventChangedWhileTheListLoadsVoidsThatLoad) {
    signInAs("PLAYER");
    events = [](const HTTPRequest&) { return held(FakeReply::json(200, page({event("stale", "t1", "2026-03-03T18:00:00Z")}))); };
    auto load = store->loadEvents();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    store->invalidateEvent("stale");
    transport->release();
    await(std::move(load));
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_FALSE(store->eventsLoading());
    EXPECT_FALSE(store->eventsError());
}

TEST_F(TeamData, SelectingTheSameOrAnUnknownTeamDoesNothing) {
    signInAs("PLAYER");
    const QUuid scope = store->scope();
    await(store->selectTeam(teamNamed("t1")));
    Team guest;
    guest.id = "guest-team";
    await(store->selectTeam(guest));
    EXPECT_EQ(store->scope(), scope);
    EXPECT_EQ(store->activeTeam()->id, "t1");
    EXPECT_TRUE(transport->requests.isEmpty());
}

TEST_F(TeamData, SwitchingTeamsMakesTheCoachCheckAnswerForTheNewTeam) {
    boot = {};
    signInAs("PLAYER");
    QJsonObject coachOfT2 = bootstrapBody({team("t1", "PLAYER"), team("t2", "COACH")});
    boot = coachOfT2;
    await(store->loadBootstrap()); // keeps t1
    EXPECT_FALSE(store->isCoach());
    await(store->selectTeam(teamNamed("t2")));
    EXPECT_TRUE(store->isCoach());
}

// An install that changes the active team (a claim, a takeover, a deletion) renews
// the team scope first, so team t1's late answers never show under t2.
TEST_F(TeamData, AnInstallThatChangesTheTeamVoidsTheOldTeamsAnswers) {
    signInAs("PLAYER");
    const QUuid before = store->scope();
    events = [](const HTTPRequest&) { return held(FakeReply::json(200, page({event("t1-event", "t1", "2026-03-03T18:00:00Z")}))); };
    auto stale = store->loadEvents();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    events = [](const HTTPRequest&) { return FakeReply::json(200, page({event("t2-event", "t2", "2026-03-03T18:00:00Z")})); };
    boot = bootstrapBody({team("t2")});
    await(store->loadBootstrap());
    EXPECT_NE(store->scope(), before);
    EXPECT_EQ(store->activeTeam()->id, "t2");
    transport->release();
    await(std::move(stale));
    EXPECT_EQ(eventIDs(), QStringList{"t2-event"});

    // The same team again: no renewal.
    const QUuid kept = store->scope();
    await(store->loadBootstrap());
    EXPECT_EQ(store->scope(), kept);
}

// --- Event detail

TEST_F(TeamData, APlayersDetailReplacesTheListedAnswerWithTheirOwn) {
    signInAs("PLAYER");
    QJsonObject listed = event("e1", "t1", "2026-03-03T18:00:00Z");
    listed.insert("rsvps", QJsonArray{QJsonObject{{"status", "NO"}, {"userId", "u1"}}, QJsonObject{{"status", "YES"}, {"userId", "u2"}}});
    events = [listed](const HTTPRequest&) { return FakeReply::json(200, page({listed})); };
    details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"), QString("YES"))); };
    await(store->loadEvents());
    EXPECT_EQ(sent("GET", "bootstrap"), 0);
    ASSERT_TRUE(store->details().contains("e1"));
    ASSERT_TRUE(store->events().first().rsvps);
    EXPECT_EQ(*store->events().first().rsvps, (QList<Event::SavedResponse>{{ResponseStatus::going, "u1"}}));
    EXPECT_EQ(store->responseStatus(store->events().first()), ResponseStatus::going);

    // No viewer answer: an empty list, not none.
    details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"))); };
    await(store->loadEventDetail("e1"));
    ASSERT_TRUE(store->events().first().rsvps);
    EXPECT_TRUE(store->events().first().rsvps->isEmpty());
}

// The list waits for the details of the rows a first screen shows, and asks for none after
// them: at a slow round trip those would hold back the requests that follow the list.
TEST_F(TeamData, TheListWaitsOnlyForTheDetailsOfItsFirstRows) {
    signInAs("PLAYER");
    const int listed = 18;
    ASSERT_LT(storesupport::eventsDetailedWithTheList, listed);
    const auto dateOf = [](int day) { return QStringLiteral("2026-03-%1T18:00:00Z").arg(day + 3, 2, 10, QLatin1Char('0')); };
    QJsonArray all;
    for (int i = listed - 1; i >= 0; --i) // out of order: the rows are the sorted list's first
        all.append(event(QString("e%1").arg(i), "t1", dateOf(i)));
    events = [all](const HTTPRequest&) { return FakeReply::json(200, page(all)); };
    details = [dateOf](const HTTPRequest& r) {
        const QString id = r.url.path().section('/', -1);
        return FakeReply::json(200, detail(event(id, "t1", dateOf(id.mid(1).toInt()))));
    };
    await(store->loadEvents());
    ASSERT_EQ(store->events().size(), listed);
    EXPECT_TRUE(store->eventsLoaded());
    for (int i = 0; i < listed; ++i) {
        const QString id = QString("e%1").arg(i);
        const bool first = i < storesupport::eventsDetailedWithTheList;
        EXPECT_EQ(sent("GET", "events/" + id), first ? 1 : 0) << id.toStdString();
        EXPECT_EQ(store->details().contains(id), first) << id.toStdString();
    }
}

// An administrator's club duty board goes out with the team's first loads, ahead of the event
// details (at a slow round trip it would otherwise queue behind them); it is the club's, so a
// team switch keeps the one held. Others never ask for it.
TEST_F(TeamData, AnAdministratorsDutyBoardIsAskedForWithTheTeamsFirstLoads) {
    struct Case {
        const char* name;
        QJsonObject account;
        int boards;
    };
    QJsonObject coach = user("u1");
    coach.insert("isCoach", true);
    const Case cases[] = {{"administrator", user("u1", QString("ADMIN")), 1}, {"coach", coach, 0}, {"player", user("u1"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        transport->on("GET", kApi + "club/referee-duties", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"organization", QJsonObject{{"id", "o1"}, {"name", "Harbour VC"}}},
                                                    {"canEdit", true},
                                                    {"matches", QJsonArray{}},
                                                    {"openCount", 2},
                                                    {"matchEvents", QJsonArray{}}});
        });
        events = [](const HTTPRequest&) { return FakeReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z")})); };
        details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z"))); };
        signInAs("COACH", c.account);
        qsizetype board = -1, firstDetail = -1;
        int boards = 0;
        for (qsizetype i = 0; i < startRequests.size(); ++i) {
            const QString key = FakeTransport::routeKey(startRequests.at(i));
            if (key == kApi + "club/referee-duties") {
                ++boards;
                board = i;
            } else if (key.startsWith(kApi + "events/") && firstDetail < 0) {
                firstDetail = i;
            }
        }
        EXPECT_EQ(boards, c.boards);
        ASSERT_GE(firstDetail, 0);
        if (c.boards > 0) {
            EXPECT_LT(board, firstDetail);
            ASSERT_TRUE(store->refereeDuties());
            EXPECT_EQ(store->openRefereeDutyCount(), 2);
        }
        await(store->selectTeam(teamNamed("t2")));
        EXPECT_EQ(sent("GET", "club/referee-duties"), 0);
    }
}

// A detail asked for while an older load of it runs is loaded once more as that one ends:
// the older answer (the event before it moved) does not stay as the last word, and asks made
// meanwhile collapse into that one follow-up.
TEST_F(TeamData, ADetailAskedForWhileItLoadsIsLoadedAgainOnceThatLoadEnds) {
    signInAs("PLAYER");
    details = [](const HTTPRequest&) { return held(FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T18:00:00Z")))); };
    auto first = store->loadEventDetail("e1");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("e1", "t1", "2026-03-03T20:30:00Z"))); };
    await(store->loadEventDetail("e1"));
    await(store->loadEventDetail("e1"));
    transport->release();
    await(std::move(first));
    ASSERT_TRUE(spinUntil([&] { return !store->loadingDetails().contains("e1"); }));
    ASSERT_TRUE(store->details().contains("e1"));
    EXPECT_EQ(store->details().value("e1").event.date, QDateTime::fromString("2026-03-03T20:30:00Z", Qt::ISODate));
    EXPECT_EQ(sent("GET", "events/e1"), 2);

    // Nothing asked for meanwhile: one request.
    await(store->loadEventDetail("e1"));
    EXPECT_EQ(sent("GET", "events/e1"), 3);
}

TEST_F(TeamData, ACoachsDetailRenewsOrWithdrawsTheLocalVideoGrant) {
    signInAs("COACH");
    details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("m1", "t1", "2026-03-03T18:00:00Z", "GAME"))); };
    access->state.grants.append(LocalVideoGrant{"u1", "t1", "m1", "Old", now.toUTC().addDays(-3)});
    // The bootstrap the sign-in installed is current: the check reads it.
    await(store->loadEventDetail("m1"));
    EXPECT_EQ(sent("GET", "bootstrap"), 0);
    ASSERT_EQ(access->state.grants.size(), 1);
    EXPECT_EQ(access->state.grants.first().verifiedAt, now.toUTC());
    EXPECT_EQ(access->state.grants.first().eventTitle, "Event m1");

    // A minute on, the server is asked again. It no longer lists the coach membership:
    // the grant goes, the detail stays.
    now = now.addSecs(storesupport::bootstrapFreshSeconds);
    boot = bootstrapBody({team("t1", "PLAYER")});
    store->editDetails([](auto& map) { map.clear(); });
    await(store->loadEventDetail("m1"));
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
    EXPECT_TRUE(access->state.grants.isEmpty());
    EXPECT_TRUE(store->details().contains("m1"));

    // Neither a training nor a match: no bootstrap request.
    details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("x", "t1", "2026-03-03T18:00:00Z", "SOCIAL"))); };
    await(store->loadEventDetail("x"));
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
}

// Details loaded together share one bootstrap request, and its answer serves the next
// minute's checks; a failed one fails every detail that waited for it.
// The details are decoded on the worker pool; each joins the bootstrap check once its
// answer is back on this thread. Lets every answered detail get that far.
static void detailsDecoded() {
    for (int round = 0; round < 4; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(TeamData, CoachChecksShareOneBootstrapRequest) {
    signInAs("COACH");
    details = [](const HTTPRequest& r) {
        const QString id = r.url.path().section('/', -1);
        return FakeReply::json(200, detail(event(id, "t1", "2026-03-03T18:00:00Z", "TRAINING")));
    };
    now = now.addSecs(storesupport::bootstrapFreshSeconds + 1);
    transport->on("GET", kApi + "bootstrap", [this](const HTTPRequest&) { return held(FakeReply::json(200, boot)); });
    auto a = store->loadEventDetail("a");
    auto b = store->loadEventDetail("b");
    auto c = store->loadEventDetail("c");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    detailsDecoded();
    transport->release();
    await(std::move(a));
    await(std::move(b));
    await(std::move(c));
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
    EXPECT_EQ(access->state.grants.size(), 3);
    await(store->loadEventDetail("d"));
    EXPECT_EQ(sent("GET", "bootstrap"), 1);
    EXPECT_EQ(access->state.grants.size(), 4);

    now = now.addSecs(storesupport::bootstrapFreshSeconds);
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return held(offline()); });
    auto e = store->loadEventDetail("e");
    auto f = store->loadEventDetail("f");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    detailsDecoded();
    transport->release();
    await(std::move(e));
    await(std::move(f));
    EXPECT_EQ(sent("GET", "bootstrap"), 2);
    EXPECT_TRUE(store->detailErrors().contains("e"));
    EXPECT_TRUE(store->detailErrors().contains("f"));
    EXPECT_FALSE(store->details().contains("e"));
}

// A coach's list asks for its first events' details at once and their answers come one by
// one: the grants they record go to the keyring in one save, not the first alone and the rest
// after it.
TEST_F(TeamData, TheListsFirstDetailsWriteTheirGrantsInOneSave) {
    signInAs("COACH");
    events = [](const HTTPRequest&) {
        return FakeReply::json(200, page({event("a", "t1", "2026-03-03T18:00:00Z"), event("b", "t1", "2026-03-04T18:00:00Z"),
                                          event("c", "t1", "2026-03-05T18:00:00Z", "GAME")}));
    };
    details = [](const HTTPRequest& r) {
        const QString id = r.url.path().section('/', -1);
        return FakeReply::json(200, detail(event(id, "t1", "2026-03-03T18:00:00Z", id == "c" ? "GAME" : "TRAINING")));
    };
    const int saves = access->saves;
    await(store->loadEvents());
    EXPECT_EQ(store->details().size(), 3);
    EXPECT_EQ(access->state.grants.size(), 3);
    EXPECT_EQ(access->saves - saves, 1);
}

TEST_F(TeamData, AMissingEventWithdrawsTheGrantAndShowsTheServersText) {
    signInAs("COACH");
    access->state.grants.append(LocalVideoGrant{"u1", "t1", "gone", "Gone", now.toUTC()});
    details = [](const HTTPRequest&) { return serverError(404, "NotFound"); };
    await(store->loadEventDetail("gone"));
    EXPECT_TRUE(access->state.grants.isEmpty());
    EXPECT_TRUE(store->detailErrors().contains("gone"));
    EXPECT_FALSE(store->loadingDetails().contains("gone"));
}

TEST_F(TeamData, DetailsOfAnotherTeamAreRefusedAndOfALeftTeamDropped) {
    signInAs("PLAYER");
    details = [](const HTTPRequest&) { return FakeReply::json(200, detail(event("e1", "t2", "2026-03-03T18:00:00Z"))); };
    await(store->loadEventDetail("e1"));
    EXPECT_FALSE(store->details().contains("e1"));
    // Recorded as refused, so a screen waiting for the detail shows why instead of loading forever.
    EXPECT_EQ(store->detailErrors().value("e1"), QString::fromUtf8("You don’t have access to this action. Refresh and try again."));

    details = [](const HTTPRequest&) { return held(offline()); };
    auto late = store->loadEventDetail("e2");
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    auto twice = store->loadEventDetail("e2"); // one load per event
    await(std::move(twice));
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    await(std::move(late));
    EXPECT_EQ(sent("GET", "events/e2"), 1);
    EXPECT_TRUE(store->detailErrors().isEmpty());
    EXPECT_TRUE(store->loadingDetails().isEmpty());
}

TEST_F(TeamData, AnEventIdentifierIsEncodedInThePath) {
    signInAs("PLAYER");
    await(store->loadEventDetail("a/b c"));
    EXPECT_EQ(sent("GET", "events/a%2Fb%20c"), 1);
}

// --- Leaderboard and fine board

TEST_F(TeamData, BoardsStoreTheirAnswersAndTheirErrorsButNeverACancellation) {
    struct Row {
        const char* name;
        FakeReply reply;
        std::optional<QString> error;
    };
    const Row rows[] = {
        {"stored", FakeReply::json(200, emptyLeaderboard()), std::nullopt},
        {"offline", offline(), QStringLiteral("Try again when you\u2019re connected.")},
        {"cancelled", FakeReply::failure(std::make_exception_ptr(URLError(URLError::cancelled, "cancelled"))), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        signInAs("PLAYER");
        const FakeReply reply = row.reply;
        transport->on("GET", kApi + "teams/t2/leaderboard", [reply](const HTTPRequest&) { return reply; });
        const bool stored = std::string(row.name) == "stored";
        const FakeReply board = stored ? FakeReply::json(200, emptyFineBoard()) : reply;
        transport->on("GET", kApi + "teams/t2/fines/board", [board](const HTTPRequest&) { return board; });
        await(store->selectTeam(teamNamed("t2")));
        EXPECT_EQ(store->ranksError(), row.error);
        EXPECT_EQ(store->fineBoardError(), row.error);
        EXPECT_EQ(store->leaderboard().has_value(), stored);
        EXPECT_EQ(store->fineBoard().has_value(), stored);
        EXPECT_FALSE(store->ranksLoading());
        EXPECT_FALSE(store->fineBoardLoading());
    }
}

// The team's board keeps its members and the guests who came or scored; a guest with neither
// is left off it.
TEST_F(TeamData, TheLeaderboardLeavesOffAGuestWithNoPointsAndNoAttendance) {
    struct Row {
        const char* id;
        bool guest;
        qint64 points, monthly, streak;
        std::optional<qint64> sessions;
        bool kept;
    };
    const Row rows[] = {
        {"member-idle", false, 0, 0, 0, std::nullopt, true},
        {"guest-idle", true, 0, 0, 0, std::nullopt, false},
        {"guest-idle-sessions", true, 0, 0, 0, 0, false},
        {"guest-scored", true, 3, 0, 0, std::nullopt, true},
        {"guest-came", true, 0, 1, 0, std::nullopt, true},
        {"guest-sessions", true, 0, 0, 0, 2, true},
        {"guest-streak", true, 0, 0, 1, std::nullopt, true},
    };
    QJsonArray entries;
    QStringList kept;
    for (const Row& row : rows) {
        QJsonObject entry{{"id", row.id}, {"name", row.id}, {"totalPoints", row.points},
                          {"monthlyAttendance", row.monthly}, {"currentStreak", row.streak}, {"isGuest", row.guest}};
        if (row.sessions)
            entry.insert("sessionsAttended", *row.sessions);
        entries.append(entry);
        if (row.kept)
            kept << row.id;
    }
    QJsonObject board = emptyLeaderboard();
    board.insert("leaderboard", entries);
    signInAs("PLAYER");
    transport->on("GET", kApi + "teams/t2/leaderboard", [board](const HTTPRequest&) { return FakeReply::json(200, board); });
    await(store->selectTeam(teamNamed("t2")));
    ASSERT_TRUE(store->leaderboard().has_value());
    QStringList shown;
    for (const Leaderboard::Entry& entry : store->leaderboard()->leaderboard)
        shown << entry.id;
    EXPECT_EQ(shown, kept);
}

TEST_F(TeamData, AnExpiredSessionOnABoardSignsOutAndStillShowsTheExpiryText) {
    signInAs("PLAYER");
    transport->on("GET", kApi + "teams/t2/fines/board",
                  [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(APIError::sessionExpired())); });
    await(store->selectTeam(teamNamed("t2")));
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_EQ(store->authError(), "Your session has expired. Please sign in again.");
}


// --- A season's pages

// A season of team t2's events, one an hour from 3 March, 12 a page: page `n` of it, with a
// cursor to the next while there is one.
QJsonObject seasonPage(int n, int pages) {
    QJsonArray listed;
    for (int i = 0; i < 12; ++i) {
        const int at = n * 12 + i;
        listed.append(event(QString("s%1").arg(at, 3, 10, QLatin1Char('0')), "t2",
                            QDateTime(QDate(2026, 3, 3), QTime(18, 0), Qt::UTC).addSecs(at * 3600).toString(Qt::ISODate)));
    }
    return page(listed, n + 1 < pages ? std::optional(QString("c%1").arg(n + 1)) : std::nullopt);
}

int seasonPageAsked(const HTTPRequest& r) {
    const QString query = r.url.query(QUrl::FullyEncoded);
    const qsizetype at = query.indexOf("cursor=c");
    return at < 0 ? 0 : query.mid(at + 8).toInt();
}

QStringList seasonIDs(int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString("s%1").arg(i, 3, 10, QLatin1Char('0'));
    return ids;
}

// A first list shows once its first page and the details of the rows a first screen shows are
// in, marked partial while the later pages come; they join it in order and it never shrinks.
TEST_F(TeamData, AFirstListShowsItsFirstPageWhileTheRestComesInOrder) {
    signInAs("PLAYER");
    const int pages = 4;
    int asked = 0;
    events = [&asked, pages](const HTTPRequest& r) {
        ++asked;
        const int n = seasonPageAsked(r);
        const FakeReply reply = FakeReply::json(200, seasonPage(n, pages));
        return n == 0 ? reply : held(reply);
    };
    details = [](const HTTPRequest& r) {
        const QString id = r.url.path().section('/', -1);
        return FakeReply::json(200, detail(event(id, "t2", "2026-03-03T18:00:00Z")));
    };
    auto switched = store->selectTeam(teamNamed("t2"));
    ASSERT_TRUE(spinUntil([&] { return store->eventsLoaded(); }));
    EXPECT_EQ(eventIDs(), seasonIDs(12));
    EXPECT_TRUE(store->eventsPartial());
    EXPECT_TRUE(store->eventsLoading());
    for (const QString& id : seasonIDs(storesupport::eventsDetailedWithTheList))
        EXPECT_TRUE(store->details().contains(id)) << id.toStdString(); // the counts came first
    QStringList shown = eventIDs();
    for (int n = 1; n < pages; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(spinUntil([&] { return asked == n + 1 && transport->heldCount() == 1; }));
        transport->release();
        ASSERT_TRUE(spinUntil([&] { return asked == n + 2 || !store->eventsLoading(); }));
        EXPECT_EQ(eventIDs().mid(0, shown.size()), shown);
        shown = eventIDs();
    }
    await(std::move(switched));
    EXPECT_EQ(eventIDs(), seasonIDs(pages * 12));
    EXPECT_FALSE(store->eventsPartial());
    EXPECT_FALSE(store->eventsLoading());
    EXPECT_FALSE(store->eventsError());
}

// A later page that fails leaves the pages before it shown and says why; a retry completes it.
TEST_F(TeamData, ALaterPageThatFailsKeepsTheFirstShownAndSaysSo) {
    signInAs("PLAYER");
    events = [](const HTTPRequest& r) {
        return seasonPageAsked(r) == 0 ? FakeReply::json(200, seasonPage(0, 3)) : offline();
    };
    await(store->selectTeam(teamNamed("t2")));
    EXPECT_EQ(eventIDs(), seasonIDs(12));
    EXPECT_TRUE(store->eventsLoaded());
    EXPECT_TRUE(store->eventsPartial());
    EXPECT_EQ(store->eventsError(), QString::fromUtf8("Try again when you’re connected."));
    EXPECT_FALSE(store->eventsLoading());

    events = [](const HTTPRequest& r) { return FakeReply::json(200, seasonPage(seasonPageAsked(r), 3)); };
    await(store->loadEvents());
    EXPECT_EQ(eventIDs(), seasonIDs(36));
    EXPECT_FALSE(store->eventsPartial());
    EXPECT_FALSE(store->eventsError());
}

// A team switch while a first list is still coming drops its later pages: none of them shows
// under the new team.
TEST_F(TeamData, ATeamSwitchWhileTheFirstListComesDropsItsLaterPages) {
    signInAs("PLAYER");
    events = [](const HTTPRequest& r) {
        const int n = seasonPageAsked(r);
        const FakeReply reply = FakeReply::json(200, seasonPage(n, 3));
        return n == 0 ? reply : held(reply);
    };
    auto stale = store->selectTeam(teamNamed("t2"));
    ASSERT_TRUE(spinUntil([&] { return store->eventsLoaded() && transport->heldCount() == 1; }));
    ASSERT_TRUE(store->eventsPartial());
    events = [](const HTTPRequest&) { return FakeReply::json(200, page({event("mine", "t1", "2026-03-03T18:00:00Z")})); };
    await(store->selectTeam(teamNamed("t1")));
    transport->release();
    await(std::move(stale));
    QCoreApplication::processEvents();
    EXPECT_EQ(eventIDs(), QStringList{"mine"});
    EXPECT_FALSE(store->eventsPartial());
    EXPECT_FALSE(store->eventsLoading());
    EXPECT_FALSE(store->eventsError());
}

// A refresh of a whole season shows it until the new one is whole.
TEST_F(TeamData, ARefreshKeepsTheWholeSeasonUntilTheNewOneIsWhole) {
    signInAs("PLAYER");
    events = [](const HTTPRequest& r) { return FakeReply::json(200, seasonPage(seasonPageAsked(r), 2)); };
    await(store->selectTeam(teamNamed("t2")));
    ASSERT_EQ(eventIDs(), seasonIDs(24));
    events = [](const HTTPRequest& r) {
        const int n = seasonPageAsked(r);
        const FakeReply reply = FakeReply::json(200, seasonPage(n, 3));
        return n == 0 ? reply : held(reply);
    };
    auto refresh = store->loadEvents();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_EQ(eventIDs(), seasonIDs(24));
    EXPECT_FALSE(store->eventsPartial());
    events = [](const HTTPRequest& r) { return FakeReply::json(200, seasonPage(seasonPageAsked(r), 3)); };
    transport->release();
    await(std::move(refresh));
    EXPECT_EQ(eventIDs(), seasonIDs(36));
}

// What a coach's first list has out when the store goes or changes hands: its later pages, the
// first rows' details (one answered and its grant waiting in a batch for the others, one gone
// and its grant's withdrawal queued behind that batch) and a batch of later rows' details. None
// resumes into a store or library that is gone, none keeps the next team waiting, and none
// shows or grants anything afterwards.
TEST_F(TeamData, WhatAFirstListHasOutStopsWhenTheStoreGoesOrChangesHands) {
    enum class Way { destroyed, teamSwitch, signOut };
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"the store destroyed with its library", Way::destroyed},
                {"another team chosen", Way::teamSwitch},
                {"signed out", Way::signOut}};
    for (const auto& row : ways) {
        SCOPED_TRACE(row.name);
        restart();
        events = [](const HTTPRequest&) { return FakeReply::json(200, page({})); };
        details = [](const HTTPRequest&) { return serverError(404, "NotFound"); };
        signInAs("COACH");
        events = [](const HTTPRequest& r) {
            const int n = seasonPageAsked(r);
            const FakeReply reply = FakeReply::json(200, seasonPage(n, 3));
            return n == 0 ? reply : held(reply);
        };
        details = [](const HTTPRequest& r) {
            const QString id = r.url.path().section('/', -1);
            if (id == "s001")
                return serverError(404, "NotFound");
            const FakeReply reply = FakeReply::json(200, detail(event(id, "t2", "2026-03-03T18:00:00Z")));
            return id == "s000" ? reply : held(reply);
        };
        QString loaded, batch;
        auto switching = outcomeOf(store->selectTeam(teamNamed("t2")), &loaded);
        const int detailsHeld = int(storesupport::eventsDetailedWithTheList) - 2;
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1 + detailsHeld; }));
        auto later = outcomeOf(store->loadEventDetails({"s011", "s012"}), &batch);
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 3 + detailsHeld; }));
        const int accessesStarted = access->started;

        switch (row.way) {
        case Way::destroyed:
            store.reset();
            library.reset();
            break;
        case Way::teamSwitch:
            events = [](const HTTPRequest&) { return FakeReply::json(200, page({})); };
            await(store->selectTeam(teamNamed("t1")));
            break;
        case Way::signOut:
            break;
        }
        QString signedOut = QStringLiteral("not asked");
        std::optional<QCoro::Task<void>> signingOut;
        if (row.way == Way::signOut) {
            signedOut.clear();
            signingOut.emplace(outcomeOf(store->signOut(), &signedOut));
        }
        // A sign-out waits for the grants asked for before it; what is asked for meanwhile is
        // answered as it comes.
        ASSERT_TRUE(spinUntil([&] {
            transport->release();
            return !loaded.isEmpty() && !batch.isEmpty() && !signedOut.isEmpty() && transport->heldCount() == 0;
        }));
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        if (row.way == Way::destroyed) {
            EXPECT_EQ(loaded, "cancelled");
            EXPECT_EQ(batch, "cancelled");
            EXPECT_EQ(access->started, accessesStarted) << "the item read or written once the library is gone";
            continue;
        }
        EXPECT_TRUE(eventIDs().filter("s").isEmpty());
        EXPECT_FALSE(store->eventsPartial());
        for (const QString& id : seasonIDs(13))
            EXPECT_FALSE(store->details().contains(id)) << id.toStdString();
        if (row.way == Way::signOut) {
            // The grants asked for while signed in are written, then the session is let go.
            EXPECT_EQ(signedOut, "done");
            EXPECT_FALSE(access->state.sessionAccountID);
            continue;
        }
        for (const LocalVideoGrant& granted : access->state.grants)
            EXPECT_EQ(granted.eventID, "s000") << "only the grant asked for before";
    }
}

// Details asked for together bring their answers to the list in one change of it.
TEST_F(TeamData, DetailsAskedForTogetherChangeTheListOnce) {
    signInAs("PLAYER");
    events = [](const HTTPRequest&) {
        return FakeReply::json(200, page({event("e1", "t1", "2026-03-03T18:00:00Z"), event("e2", "t1", "2026-03-04T18:00:00Z"),
                                          event("e3", "t1", "2026-03-05T18:00:00Z")}));
    };
    await(store->loadEvents());
    details = [](const HTTPRequest& r) {
        return FakeReply::json(200, detail(event(r.url.path().section('/', -1), "t1", "2026-03-03T18:00:00Z"), QString("YES")));
    };
    int changes = 0;
    QObject::connect(store.get(), &AppStore::eventsChanged, [&changes] { ++changes; });
    await(store->loadEventDetails({"e2", "e3"}));
    EXPECT_EQ(changes, 1);
    for (const Event& listed : store->events()) {
        SCOPED_TRACE(listed.id.toStdString());
        EXPECT_EQ(store->details().contains(listed.id), listed.id != "e1");
        if (listed.id != "e1") {
            EXPECT_EQ(store->responseStatus(listed), ResponseStatus::going);
        }
    }
}

} // namespace
