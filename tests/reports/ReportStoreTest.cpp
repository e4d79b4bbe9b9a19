// The report store against a scripted server: the paths and queries it sends, the
// load versions that drop late answers, the zone map and the season's matches, the
// sentence change, and the writes (video review, counted scout, season days).
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLError.h"
#include "reports/ReportStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::await;
using testsupport::spinUntil;
using namespace Report;

namespace {

const QString kRoot = QStringLiteral("/api/mobile/");

// The season's name is a parameter so that a test can tell which of several answers the store took
// its season from.
QJsonObject storeSeasonJson(const QString& name = QStringLiteral("2026/27")) {
    return {{"name", name}, {"startsOn", "2026-07-01"}, {"endsOn", "2027-06-30"}, {"source", "default"}};
}

QJsonObject storeMatchJson(const QString& id) {
    return {{"eventId", id}, {"title", "Home vs " + id}, {"date", "2026-10-01T18:00:00Z"}, {"status", "counted"},
            {"candidateCount", 1}};
}

QJsonObject storeFrameJson(const QString& scope, QJsonArray matches, const QString& seasonName = QStringLiteral("2026/27")) {
    return {{"scope", scope}, {"season", storeSeasonJson(seasonName)}, {"canChooseScouts", true}, {"matches", matches}};
}

// All touches are given the quality "#", so the quality map adds up to the total.
QJsonObject storeSkillNumbers(int total) {
    return {{"sets", 1}, {"total", total}, {"qualities", QJsonObject{{"#", total}}}};
}

// Without a number the key is left out. The order of the known people depends on that case.
QJsonObject storeSkillLine(const QString& key, const QString& name, std::optional<int> number, int total = 1) {
    QJsonObject line = storeSkillNumbers(total);
    line.insert("key", key);
    line.insert("name", name);
    if (number)
        line.insert("number", *number);
    return line;
}

// The total equals the number of players because each line counts one touch by default.
QJsonObject storeSkillReport(const QString& kind, QJsonArray players, QJsonArray matches = {}, const QString& scope = "season") {
    QJsonObject report = storeFrameJson(scope, matches);
    report.insert("skill", kind);
    report.insert("players", players);
    report.insert("total", storeSkillNumbers(players.size()));
    return report;
}

QJsonObject storeSentenceReport(QJsonArray rows) {
    QJsonObject report = storeFrameJson("season", {});
    report.insert("rows", rows);
    report.insert("total", storeSkillNumbers(rows.size()));
    return report;
}

// No attackEfficiency is given: with no attacks there is no rate, and the report must decode
// without it.
QJsonObject storeBoxNumbers() {
    return {{"sets", 1},
            {"attack", QJsonObject{{"kills", 0}, {"errors", 0}, {"blocked", 0}, {"total", 0}}},
            {"serve", QJsonObject{{"aces", 0}, {"errors", 0}, {"total", 0}}},
            {"reception", QJsonObject{{"perfect", 0}, {"positive", 0}, {"errors", 0}, {"total", 0}}},
            {"dig", QJsonObject{{"digs", 0}, {"errors", 0}, {"total", 0}}},
            {"block", QJsonObject{{"points", 0}, {"errors", 0}, {"total", 0}}},
            {"points", 0},
            {"pointErrors", 0}};
}

// The one person in here, "p1", lets a test see that the box score also feeds the list of known
// people.
QJsonObject storeBoxScore(const QString& scope, QJsonArray matches, const QString& seasonName = QStringLiteral("2026/27")) {
    QJsonObject box = storeFrameJson(scope, matches, seasonName);
    QJsonObject line = storeBoxNumbers();
    line.insert("key", "p1");
    line.insert("name", "Bo");
    line.insert("number", 1);
    box.insert("players", QJsonArray{line});
    box.insert("total", storeBoxNumbers());
    return box;
}

// The map names its player, which is how a test sees whose map the store has kept.
QJsonObject storeZoneMap(const QString& player) {
    return {{"skill", "serve"}, {"player", player}, {"scope", "season"}, {"start", QJsonArray{}}, {"end", QJsonArray{}},
            {"withoutStart", 0}, {"withoutEnd", 0}, {"errorsWithoutStart", 0}, {"errorsWithoutEnd", 0},
            {"total", storeSkillNumbers(0)}};
}

// The transport holds back a reply marked like this until release is called. A test can so let a
// later request finish before an earlier one, or look at the store in the middle of a load.
FakeReply held(FakeReply reply) {
    reply.hold = true;
    return reply;
}

// A cancelled request arrives as a URLError exception and not as an HTTP status, so it takes the
// failure path of the transport.
FakeReply cancelled() {
    return FakeReply::failure(std::make_exception_ptr(URLError(URLError::cancelled, "cancelled")));
}

class ReportStoreTest : public ::testing::Test {
protected:
    // The transport is shared with the API, so a test can script replies and read the recorded
    // requests while the API is using it.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    // The store gets a plain pointer to the API. Being declared after it, the store is destroyed
    // first and does not outlive what it points to.
    std::unique_ptr<ReportStore> store;
    QList<QString> handled; // what reached the error handler

    void SetUp() override {
        // The two auth routes have to be in place before restoreSession runs below, because
        // nothing here reaches a real server.
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // The stored tokens are written with the file coding and not the wire coding. They must be
        // in the storage before the session is restored from it.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        // A fixed language keeps the requests and messages independent of the settings of the
        // machine.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        // A failed sign-in stops the set-up here, so that a test does not go on to fail for
        // reasons that have nothing to do with reports.
        ASSERT_TRUE(await(api->restoreSession()));
        makeStore(Kind::serve);
    }

    // A new store replaces the old one and starts with no reports or known people; session and
    // transport stay. The handler keeps the user's message and not the exception, so tests compare
    // plain texts.
    void makeStore(Kind kind, const QString& team = QStringLiteral("t1")) {
        store = std::make_unique<ReportStore>(team, api.get(), kind, [this](std::exception_ptr e) {
            handled << APIError::userMessage(e);
        });
    }

    // Requests sent so far, as "METHOD path?query" below the API root.
    QStringList sent() const {
        QStringList out;
        for (const HTTPRequest& r : transport->requests) {
            const QString key = FakeTransport::routeKey(r);
            // Sign-in requests are left out, so a test that expects an empty list is not disturbed
            // by the set-up. The API root is cut off to keep the expected lines short.
            if (key.startsWith(kRoot) && !key.contains("auth/"))
                out << r.method + ' ' + key.mid(kRoot.size());
        }
        return out;
    }
    // Replies for one path are used up in the order given: the first request gets the first reply,
    // the second the next.
    void serve(const QString& path, QList<FakeReply> replies) { transport->queue("GET", kRoot + path, std::move(replies)); }
};

} // namespace

TEST_F(ReportStoreTest, PathsCarryScopeSetAndEncodedItemsInOrder) {
    struct Row {
        const char* name;
        ReportStore::Scope scope;
        std::optional<qint64> set;
        QList<QueryItem> extra;
        QString expected;
    };
    // The set is sent only together with a match, so the season row drops its set 2. In query
    // values the space, slash, hash and plus are encoded while -, _, ., ~ and : stay. An item
    // without a value still appears as "groupBy=".
    const std::vector<Row> rows{
        {"season with a set", ReportStore::Scope::season(), 2, {}, "teams/t1/reports/box-score"},
        {"match with set 2", ReportStore::Scope::match("e1"), 2, {{"skill", QString("S")}},
         "teams/t1/reports/box-score?eventId=e1&set=2&skill=S"},
        {"encoded values", ReportStore::Scope::match("e 1/x"), std::nullopt,
         {{"player", QString("a b/c-_.~:#+")}, {"groupBy", std::nullopt}},
         "teams/t1/reports/box-score?eventId=e%201%2Fx&player=a%20b%2Fc-_.~:%23%2B&groupBy="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One store runs through all rows, so both scope and set are assigned each time and
        // nothing is left over from the row before.
        store->setScope(row.scope);
        store->setSetNumber(row.set);
        EXPECT_EQ(store->reportPath("box-score", row.extra), row.expected);
    }
    makeStore(Kind::serve, QStringLiteral("team-1"));
    // A path segment is encoded more strictly than a query value: the hyphen becomes %2D here,
    // while it stayed as it was in the player above.
    EXPECT_EQ(store->reportPath("serve", {}), "teams/team%2D1/reports/serve");
    EXPECT_EQ(ReportStore::countedScoutPath("e-1"), "events/e%2D1/counted-match-scout");
    // An empty id would leave an empty segment, ".." would climb out of the team's path, and a
    // lone surrogate has no valid UTF-8 form. All three must throw while the path is being built.
    for (const QString& bad : {QString(), QStringLiteral(".."), QString(QChar(0xD800))}) {
        makeStore(Kind::serve, bad);
        EXPECT_THROW(store->reportPath("serve", {}), APIError);
    }
}

TEST_F(ReportStoreTest, ASlowerOlderLoadChangesNothing) {
    makeStore(Kind::attack);
    // The first request gets the held answer and the second one is answered at once, so the older
    // load finishes last.
    serve("teams/t1/reports/attack",
          {held(FakeReply::json(200, storeSkillReport("attack", {storeSkillLine("old", "Old", 1)}))),
           FakeReply::json(200, storeSkillReport("attack", {storeSkillLine("new", "New", 2)}))});
    auto first = store->load();
    // The older request must have taken its reply before the second load starts; otherwise the
    // second load could be the one that gets the held answer.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->load());
    EXPECT_FALSE(store->loading());
    EXPECT_EQ(store->skillReport()->players.first().key, "new");
    // The spies are attached after the newer load is done, so whatever they count comes from the
    // late answer.
    QSignalSpy changes(store.get(), &ReportStore::skillReportChanged);
    QSignalSpy loadingChanges(store.get(), &ReportStore::loadingChanged);
    transport->release();
    await(std::move(first));
    EXPECT_EQ(store->skillReport()->players.first().key, "new");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(loadingChanges.count(), 0);
    // The person "old" must not turn up either: a dropped answer adds nobody to the known people.
    ASSERT_EQ(store->knownPlayers().size(), 1);
    EXPECT_EQ(store->knownPlayers().first().key, "new");
}

TEST_F(ReportStoreTest, FailuresAndCancellations) {
    makeStore(Kind::defense);
    // The two loads meet the two kinds of failure in turn, first a server error with its own
    // message, then a cancellation.
    serve("teams/t1/reports/defense",
          {FakeReply::json(500, QJsonObject{{"error", "The numbers are resting."}}), cancelled()});
    await(store->load());
    EXPECT_EQ(store->error(), "The numbers are resting.");
    // The same message is kept in the store for display and handed to the error handler once.
    EXPECT_EQ(handled, QStringList{"The numbers are resting."});
    EXPECT_FALSE(store->loading());

    await(store->load());
    // The second load clears the earlier error and sets no new one, and the handler still has a
    // single entry. A cancellation is not reported to the user, yet it must end the loading state.
    EXPECT_FALSE(store->error());
    EXPECT_EQ(handled.size(), 1);
    EXPECT_FALSE(store->loading());
}

TEST_F(ReportStoreTest, PlainAndSentenceLoadsAndThePeopleMet) {
    // The lines come in no useful order, with two people sharing number 7, one without a number,
    // and numbers on both sides of 999.
    serve("teams/t1/reports/serve",
          {FakeReply::json(200, storeSkillReport("serve", {storeSkillLine("z", "Zoe", std::nullopt), storeSkillLine("b", "Ben", 7),
                                                      storeSkillLine("a", "Ada", 7), storeSkillLine("k", "Kim", 1000),
                                                      storeSkillLine("n", "Nia", 998)}))});
    // A body of "null" with status 200 is a valid answer meaning that there is no zone map; it
    // leaves zones empty and is no error.
    serve("teams/t1/reports/zones?skill=serve", {FakeReply::text(200, "null")});
    await(store->load());
    QStringList keys;
    for (const Cell::Person& p : store->knownPlayers())
        keys << p.key;
    // People are ordered by number and then by name: Ada comes before Ben at 7. Zoe without a
    // number stands after 998 and before 1000, as if hers were 999.
    EXPECT_EQ(keys, QStringList({"a", "b", "n", "z", "k"}));
    EXPECT_TRUE(store->frame());
    EXPECT_FALSE(store->zones());

    // A sentence naming only a player loads the sentence report and that player's zones.
    Sentence sentence(Kind::serve);
    // A player is enough to make the sentence no longer plain, which moves the load from the serve
    // report to the sentence report.
    sentence.player = "b";
    serve("teams/t1/reports/sentence?skill=serve&player=b&groupBy=player",
          {FakeReply::json(200, storeSentenceReport({storeSkillLine("b", "Benjamin", 8)}))});
    serve("teams/t1/reports/zones?skill=serve&player=b", {FakeReply::json(200, storeZoneMap("b"))});
    await(store->setSentence(sentence));
    EXPECT_TRUE(store->sentenceReport());
    // The plain report is dropped once the sentence report takes over, and the frame is now read
    // from the new one.
    EXPECT_FALSE(store->skillReport());
    EXPECT_EQ(store->zones()->player, "b");
    EXPECT_EQ(store->frame(), store->sentenceReport()->frame);
    // Met again: the new name and number replace the old, and the order follows.
    keys.clear();
    // The new report names Ben alone, but the others stay, since people are added up over several
    // loads. With number 8 he still comes after Ada at 7 and before Nia at 998.
    for (const Cell::Person& p : store->knownPlayers())
        keys << p.key + ":" + p.name;
    EXPECT_EQ(keys, QStringList({"a:Ada", "b:Benjamin", "n:Nia", "z:Zoe", "k:Kim"}));

    // The same sentence again sends nothing.
    const qsizetype before = transport->requests.size();
    // Waiting for the unchanged sentence must finish as well, although there is no request behind
    // it.
    await(store->setSentence(sentence));
    EXPECT_EQ(transport->requests.size(), before);

    // Reception, or a quality: no zone map.
    Sentence reception = sentence.with(Kind::reception);
    serve("teams/t1/reports/sentence?skill=reception&player=b&groupBy=player",
          {FakeReply::json(200, storeSentenceReport({}))});
    await(store->setSentence(reception));
    // No reply is scripted for a reception map. The check on the sent requests shows that it was
    // not even asked for.
    EXPECT_FALSE(sent().join('\n').contains("zones?skill=reception"));
    EXPECT_FALSE(store->showsZoneMap());
}

TEST_F(ReportStoreTest, ASentenceChangeKeepsTheBoxScoreAndDropsTheRest) {
    makeStore(Kind::boxScore);
    serve("teams/t1/reports/box-score", {FakeReply::json(200, storeBoxScore("season", {storeMatchJson("e1")}))});
    await(store->load());
    ASSERT_TRUE(store->boxScore());
    EXPECT_EQ(store->seasonMatches().size(), 1);
    EXPECT_EQ(store->knownPlayers().size(), 1);
    // A person is picked for the zone map so that the test can see the sentence change clear the
    // pick.
    store->setPickedZonePlayer(QString("p1"));

    // The attack report is held so that the store can be checked between the change of the
    // sentence and the arrival of its answer.
    serve("teams/t1/reports/attack", {held(FakeReply::json(200, storeSkillReport("attack", {})))});
    auto loading = store->setSentence(Sentence(Kind::attack));
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The box score outlives the change while the pick is gone at once, before the answer is
    // there. Kind and loading state have changed by then too.
    EXPECT_TRUE(store->boxScore());
    EXPECT_FALSE(store->pickedZonePlayer());
    EXPECT_EQ(store->kind(), Kind::attack);
    EXPECT_TRUE(store->loading());
    EXPECT_FALSE(store->frame()); // the box score is not the attack report
    // The reply for the zone map has to be in place before the release lets the load run on.
    serve("teams/t1/reports/zones?skill=attack", {FakeReply::text(200, "null")});
    transport->release();
    await(std::move(loading));
    EXPECT_TRUE(store->skillReport());
}

TEST_F(ReportStoreTest, AZoneMapForAnOlderPickIsDropped) {
    serve("teams/t1/reports/serve", {FakeReply::json(200, storeSkillReport("serve", {}))});
    serve("teams/t1/reports/zones?skill=serve", {FakeReply::text(200, "null")});
    await(store->load());
    // The sentence names no player here, so the player in these queries comes from the pick.
    serve("teams/t1/reports/zones?skill=serve&player=old", {held(FakeReply::json(200, storeZoneMap("old")))});
    serve("teams/t1/reports/zones?skill=serve&player=new", {FakeReply::json(200, storeZoneMap("new"))});
    store->setPickedZonePlayer(QString("old"));
    auto older = store->loadZones();
    // The request for "old" has to be under way before the pick changes, or there would be no late
    // answer to drop.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    store->setPickedZonePlayer(QString("new"));
    await(store->loadZones());
    // The map for "old" arrives after the one for "new" is already shown. Taking it would put one
    // person's zones under another person's name.
    transport->release();
    await(std::move(older));
    EXPECT_EQ(store->zones()->player, "new");
}

TEST_F(ReportStoreTest, SeasonMatchesAndTheSelectedMatch) {
    // Season scope, or matches already known: no request.
    await(store->loadSeasonMatches());
    // With the season as its scope the store sends nothing, and waiting for the call still
    // finishes.
    EXPECT_TRUE(sent().isEmpty());

    store->setScope(ReportStore::Scope::match("e2"));
    store->setSetNumber(2);
    // The season's matches come from the box score of the whole season, so the request carries
    // neither eventId nor set although the store is set to set 2 of e2. The older answer has one
    // match and its own season name, which would show if it were used.
    serve("teams/t1/reports/box-score",
          {held(FakeReply::json(200, storeBoxScore("season", {storeMatchJson("e1")}, "old"))),
           FakeReply::json(200, storeBoxScore("season", {storeMatchJson("e1"), storeMatchJson("e2")}, "2026/27"))});
    auto older = store->loadSeasonMatches();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(store->loadSeasonMatches());
    transport->release();
    await(std::move(older));
    // Two matches and the newer season name show that the late answer replaced neither.
    EXPECT_EQ(store->seasonMatches().size(), 2);
    EXPECT_EQ(store->season()->name, "2026/27");
    // No report has been loaded yet, so the selected match is found among the season's matches by
    // its id.
    EXPECT_EQ(store->selectedMatch()->title, "Home vs e2");

    // A match-scope answer replaces the season but not the season's matches, and its
    // own match is the one selected.
    QJsonObject own = storeMatchJson("e2");
    // The same match gets another title so that the last check can tell which of the two sources
    // was used.
    own.insert("title", "From the frame");
    serve("teams/t1/reports/serve?eventId=e2&set=2",
          {FakeReply::json(200, storeSkillReport("serve", {}, {own}, "match"))});
    serve("teams/t1/reports/zones?eventId=e2&set=2&skill=serve", {FakeReply::text(200, "null")});
    await(store->load());
    // The answer for e2 lists one match. Taking it as the season's list would shrink the two known
    // matches to that one.
    EXPECT_EQ(store->seasonMatches().size(), 2);
    EXPECT_EQ(store->selectedMatch()->title, "From the frame");
}

TEST_F(ReportStoreTest, VideoReviewsAreRefusedOrTitledFromTheCell) {
    // The list allows a review and names two scouts, so in the first refused case the cell is to
    // blame and not the list.
    TouchList list;
    list.canCreateReview = true;
    list.reviewScoutIds = {"s1", "s2"};
    const Cell noFilter = Cell::lost(LostSource::blocked);
    // Each pair lacks one of the two things a review needs: the first cell has no filter, and the
    // second has one but comes with a default touch list that does not allow a review.
    for (const auto& [cell, touches] : {std::pair{noFilter, list},
                                        std::pair{Cell::skill(ScoutSkill::attack, {}, {}, std::nullopt, "Kills"),
                                                  TouchList{}}}) {
        try {
            await(store->makeReview(cell, touches));
            // Getting this far without an exception has to be marked as a failure by hand, since
            // the catch below would simply not run.
            ADD_FAILURE() << "made a review";
        } catch (const APIError& error) {
            EXPECT_EQ(error.status(), 400);
            EXPECT_EQ(error.code(), QStringLiteral("This number can\u2019t become a Video Review."));
        }
    }
    // Both refusals happen inside the store, with status 400 set locally and no request sent.
    EXPECT_TRUE(sent().isEmpty());

    // The server sends the request body back with the ids added, so the fields of the returned
    // review show what the store has sent.
    transport->on("POST", kRoot + "teams/t1/video-reviews", [](const HTTPRequest& r) {
        QJsonObject body = FakeTransport::bodyObject(r);
        body.insert("id", "v1");
        body.insert("teamId", "t1");
        return FakeReply::json(201, body);
    });
    // The title is 100 characters long, which is over the limit: the review keeps the first 80.
    // Scouts come from the touch list and the filter from the cell.
    const Cell cell = Cell::skill(ScoutSkill::attack, {}, {}, std::nullopt, QString(100, u'k'));
    const VideoReview review = await(store->makeReview(cell, list));
    EXPECT_EQ(review.id, "v1");
    EXPECT_EQ(review.title, cell.title.left(80));
    EXPECT_EQ(review.scoutIds, list.reviewScoutIds);
    EXPECT_EQ(review.filters, QList<ReviewFilter>{*cell.filter});
}

TEST_F(ReportStoreTest, ChoosingTheCountedScoutReloadsTheReportAndTheSeason) {
    makeStore(Kind::sideOut);
    store->setScope(ReportStore::Scope::match("e1"));
    const QJsonObject counted{{"eventId", "e1"}, {"candidates", QJsonArray{}}, {"chosen", true}, {"canChoose", true}};
    transport->on("PUT", kRoot + "events/e1/counted-match-scout",
                  [&](const HTTPRequest&) { return FakeReply::json(200, counted); });
    // The reload after the choice uses the store's own scope, so this report is the one for match
    // e1.
    QJsonObject sideOut = storeFrameJson("match", {storeMatchJson("e1")});
    const QJsonObject line{{"received", 0}, {"sideOuts", 0}, {"firstBallSideOuts", 0}, {"served", 0}, {"breakPoints", 0}};
    sideOut.insert("rotations", QJsonArray{});
    sideOut.insert("unassigned", line);
    sideOut.insert("total", line);
    serve("teams/t1/reports/side-out?eventId=e1", {FakeReply::json(200, sideOut)});
    // The season's reply has two matches and the report above has one, so the count at the end
    // shows where the season's list came from.
    serve("teams/t1/reports/box-score", {FakeReply::json(200, storeBoxScore("season", {storeMatchJson("e1"), storeMatchJson("e2")}))});

    // No reference means that no scout is chosen; the body then holds a null kind and no id.
    const CountedScout answer = await(store->chooseCountedScout(std::nullopt, "e1"));
    EXPECT_TRUE(answer.chosen);
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("PUT", kRoot + "events/e1/counted-match-scout").first()),
              (QJsonObject{{"kind", QJsonValue::Null}}));
    // The order is part of the rule: the choice has to be saved before the two reloads, or they
    // could bring back numbers from before it.
    EXPECT_EQ(sent(), QStringList({"PUT events/e1/counted-match-scout", "GET teams/t1/reports/side-out?eventId=e1",
                                   "GET teams/t1/reports/box-score"}));
    EXPECT_EQ(store->seasonMatches().size(), 2);

    // A refused choice is thrown and changes nothing.
    transport->on("PUT", kRoot + "events/e2/counted-match-scout",
                  [](const HTTPRequest&) { return FakeReply::json(403, QJsonObject{{"error", "Forbidden"}}); });
    // The error reaches the caller as an APIError, here for a match other than the one in scope,
    // and the season's matches stay as they were.
    EXPECT_THROW(await(store->chooseCountedScout(Ref{CandidateKind::scout, "s"}, "e2")), APIError);
    EXPECT_EQ(store->seasonMatches().size(), 2);
}

TEST_F(ReportStoreTest, SavingTheSeasonSendsDaysOrNullAndReloads) {
    makeStore(Kind::boxScore);
    QList<QJsonObject> bodies;
    // The reply to the save names the season "Team days" while the box score says "2026/27", so
    // the name at the end shows which of the two was stored last.
    transport->on("PUT", kRoot + "teams/t1/report-season", [&](const HTTPRequest& r) {
        bodies << FakeTransport::bodyObject(r);
        return FakeReply::json(200, QJsonObject{{"season", storeSeasonJson("Team days")}});
    });
    serve("teams/t1/reports/box-score", {FakeReply::json(200, storeBoxScore("season", {storeMatchJson("e1")}))});
    // The three saves cover both days, a start without an end, and neither. Both keys are sent
    // each time, with null for a day that is not set.
    await(store->saveSeason(QDate(2026, 8, 1), QDate(2027, 5, 31)));
    await(store->saveSeason(QDate(2026, 8, 1), std::nullopt));
    await(store->saveSeason(std::nullopt, std::nullopt));
    // The count is asserted and not just expected, because the lines below index into the list and
    // would run past its end.
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies[0], (QJsonObject{{"startsOn", "2026-08-01"}, {"endsOn", "2027-05-31"}}));
    EXPECT_EQ(bodies[1], (QJsonObject{{"startsOn", "2026-08-01"}, {"endsOn", QJsonValue::Null}}));
    EXPECT_EQ(bodies[2], (QJsonObject{{"startsOn", QJsonValue::Null}, {"endsOn", QJsonValue::Null}}));
    EXPECT_EQ(store->season()->name, "2026/27"); // the reload's season
    EXPECT_EQ(store->seasonMatches().size(), 1);
}
