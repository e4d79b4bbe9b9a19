// The player match store against a scripted server and a recording video player.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "scouting/services/PlayerMatchStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// Prefix of the routes the tests script. Event id "e/1" holds a slash on purpose: the routes below
// spell it "e%2F1", so a store that put the raw id into the path would match none of them.
const QString kPlayerApi = QStringLiteral("/api/mobile/");

// Keeps loads and plays apart, so a test can tell a video opened afresh from a seek inside the one
// already open. load finishes without suspending, so a test has no player delay to wait for.
struct RecordingPlayer : MatchVideoPlayer {
    QList<QPair<QUrl, double>> loads;
    QList<double> plays;
    QCoro::Task<void> load(QUrl url, double seconds) override {
        loads.append({url, seconds});
        co_return;
    }
    void play(double seconds) override { plays.append(seconds); }
};

// One creation time fills both createdAt and updatedAt, so either would give the same order.
// Without a video the videoRecordingId key is left out rather than set to null; that is how a test
// gets a scout with no linked video.
QJsonObject scoutJson(const QString& id, const QString& created, std::optional<QString> video = std::nullopt) {
    QJsonObject o{{"id", id},
                  {"eventId", "e/1"},
                  {"source", "app"},
                  {"teams", QJsonObject{{"home", "Home"}, {"away", "Away"}}},
                  {"scoutedBy", QJsonObject{{"id", "u2"}}},
                  {"hasExactVideoTimes", true},
                  {"setScores", QJsonArray()},
                  {"createdAt", created},
                  {"updatedAt", created}};
    if (video)
        o["videoRecordingId"] = *video;
    return o;
}

QJsonObject sideJson() {
    return QJsonObject{{"serve", QJsonObject{{"total", 1}, {"aces", 0}, {"errors", 0}}},
                       {"attack", QJsonObject{{"total", 0}, {"kills", 0}, {"errors", 0}, {"efficiency", 0}}},
                       {"reception", QJsonObject{{"total", 0}, {"perfect", 0}, {"positive", 0}, {"errors", 0}}},
                       {"players", QJsonArray()},
                       {"block", QJsonObject{{"total", 0}, {"points", 0}, {"errors", 0}}}};
}

// A detail reply is the list entry with statistics added at the same level, so a scout's list and
// detail replies agree on id, video and dates. The fields are added to a copy; the scout passed in
// stays as it was.
QJsonObject detailJson(const QJsonObject& scout) {
    QJsonObject o = scout;
    o["statistics"] = QJsonObject{{"home", sideJson()}, {"away", sideJson()}};
    return o;
}

// The touch list stays empty because the tests pass their own touch to jump. What varies is the
// data around it: source, exact times and the optional reason, whose key is absent when none is
// given.
QJsonObject touchesJson(const QString& scoutID, bool exact = true, const QString& source = "app",
                        std::optional<QString> reason = std::nullopt) {
    QJsonObject o{{"scoutId", scoutID}, {"source", source}, {"hasExactVideoTimes", exact}, {"touches", QJsonArray()}};
    if (reason)
        o["reason"] = *reason;
    return o;
}

QJsonObject videoJson(const QString& id, const QString& status = "READY") {
    return QJsonObject{{"id", id}, {"eventId", "e/1"}, {"status", status}, {"sizeBytes", 10},
                       {"createdAt", "2026-03-01T10:00:00Z"}};
}

// std::nullopt gives a touch that has no place in the video, which jump has to ignore.
PlayerMatch::Touch touchAt(std::optional<qint64> ms) {
    PlayerMatch::Touch t;
    t.videoTimeMs = ms;
    return t;
}

// Gives each test a signed-in API and a full set of good replies; a test then replaces single
// routes before or between calls. The store receives plain pointers to api and player and a
// callback that captures the fixture, so it must not outlive the fixture. Stores are therefore
// local to the test body.
class PlayerMatchStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    RecordingPlayer player;
    QList<QString> reported;
    // The read-url handler looks this up when a request arrives, so assigning a new value changes
    // the next link without registering the route again.
    QString readUrl = QStringLiteral("https://cdn.example.test/v1.m3u8");
    // Chosen for sorting and linking: b and d share 12:00, c is 11:00 and a is 10:00, and they are
    // served as a, b, c, d. Just a and b are linked to v1.
    QJsonObject scoutA = scoutJson("a", "2026-03-01T10:00:00Z", QString("v1"));
    QJsonObject scoutB = scoutJson("b", "2026-03-01T12:00:00Z", QString("v1"));
    QJsonObject scoutC = scoutJson("c", "2026-03-01T11:00:00Z");
    QJsonObject scoutD = scoutJson("d", "2026-03-01T12:00:00Z");

    // The order matters. The auth routes and the stored session must be in place before
    // restoreSession runs, and the session must be restored before a store makes its calls. The
    // ASSERT ends the setup if that fails.
    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // Fixes the language list, so it does not depend on the machine running the tests.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        transport->on("GET", kPlayerApi + "match-videos/v1/read-url?delivery=stream", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"readUrl", readUrl}, {"expiresAt", "2026-03-01T10:00:00Z"}});
        });
        // The order is used by index later: videos[0] is v1 and ready, videos[1] is v2 and still
        // uploading.
        serveVideos({videoJson("v1"), videoJson("v2", "UPLOADING")});
        serveScouts({scoutA, scoutB, scoutC, scoutD});
        serveCheck(200);
        for (const auto& s : {scoutA, scoutB, scoutC, scoutD})
            serveScout(s);
    }

    // Errors passed to the callback are kept as user-facing texts, so a test can count how many
    // were reported.
    std::unique_ptr<PlayerMatchStore> makeStore() {
        auto store = std::make_unique<PlayerMatchStore>("e/1", api.get(), &player, [this](std::exception_ptr e) {
            reported.append(APIError::userMessage(e));
        });
        // The clock stands at 09:00, one hour before the 10:00 expiry in the read-url reply. A
        // fetched link thus stays valid until a test moves the clock.
        store->now = [] { return QDateTime::fromString("2026-03-01T09:00:00Z", Qt::ISODate); };
        return store;
    }
    // Registering the route again replaces the earlier reply, which is how tests change the server
    // between two loads. The lambda copies its values because it runs long after this call has
    // returned.
    void serveVideos(QJsonArray videos, int status = 200) {
        transport->on("GET", kPlayerApi + "events/e%2F1/match-videos",
                      [=](const HTTPRequest&) { return FakeReply::json(status, videos); });
    }
    // Unlike the videos, which come as a bare array, the scouts are wrapped in an object under
    // "scouts".
    void serveScouts(QJsonArray scouts, int status = 200) {
        transport->on("GET", kPlayerApi + "events/e%2F1/match-scouts", [=](const HTTPRequest&) {
            return FakeReply::json(status, QJsonObject{{"scouts", scouts}});
        });
    }
    // The body is complete whatever the status, so with 500 it is the status that makes the call
    // fail and not a malformed payload.
    void serveCheck(int status) {
        const QJsonObject check{{"draftId", "d1"},
                                {"eventId", "e/1"},
                                {"videoId", "v1"},
                                {"answersRequired", false},
                                {"ownSide", "home"},
                                {"teams", QJsonObject{{"home", QJsonObject{{"name", "H"}}},
                                                      {"away", QJsonObject{{"name", "A"}}}}},
                                {"rallies", QJsonArray()}};
        transport->on("GET", kPlayerApi + "events/e%2F1/rally-check", [=](const HTTPRequest&) {
            return FakeReply::json(status, QJsonObject{{"rallyCheck", check}});
        });
    }
    // Registers both requests a selection needs, detail and own touches. An empty touches object
    // means "use the default": exact times, source "app" and no reason.
    void serveScout(const QJsonObject& scout, QJsonObject touches = {}) {
        const QString id = scout["id"].toString();
        if (touches.isEmpty())
            touches = touchesJson(id);
        transport->on("GET", kPlayerApi + "match-scouts/" + id,
                      [=](const HTTPRequest&) { return FakeReply::json(200, detailJson(scout)); });
        transport->on("GET", kPlayerApi + "match-scouts/" + id + "/my-touches",
                      [=](const HTTPRequest&) { return FakeReply::json(200, touches); });
    }
    static QStringList ids(const QList<PlayerMatch::Scout>& scouts) {
        QStringList out;
        for (const auto& s : scouts)
            out << s.id;
        return out;
    }
};

} // namespace

// One load brings in everything the page shows: lists, rally check, and the detail and touches of
// the scout it selects. Because b comes before d in the served list, a sort that did not keep
// equal times in order could select d instead.
TEST_F(PlayerMatchStoreTest, LoadSortsScoutsNewestFirstAndSelectsTheNewest) {
    auto store = makeStore();
    EXPECT_FALSE(store->loaded());
    testsupport::await(store->loadSelectedScout());
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->loading());
    // 12:00 twice (server order kept), then 11:00 and 10:00.
    EXPECT_EQ(ids(store->scouts()), (QStringList{"b", "d", "c", "a"}));
    EXPECT_EQ(store->selectedScoutID(), QString("b"));
    ASSERT_TRUE(store->detail());
    EXPECT_EQ(store->detail()->scout.id, "b");
    ASSERT_TRUE(store->myTouches());
    EXPECT_EQ(store->myTouches()->scoutId, "b");
    EXPECT_EQ(store->videos().size(), 2);
    ASSERT_TRUE(store->rallyCheck());
    EXPECT_EQ(store->rallyCheck()->videoId, "v1");
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(PlayerMatchStoreTest, ASecondLoadWhileOneRunsReturnsAtOnce) {
    FakeReply held = FakeReply::json(200, QJsonArray{videoJson("v1")});
    // The held reply keeps the first load unfinished until release, which leaves time to start a
    // second one. A queued reply is used ahead of the route's standing handler.
    held.hold = true;
    transport->queue("GET", kPlayerApi + "events/e%2F1/match-videos", {held});
    auto store = makeStore();
    auto first = store->loadSelectedScout();
    EXPECT_TRUE(store->loading());
    testsupport::await(store->loadSelectedScout());
    // Would be 2 if the second call had fetched as well. loaded is still false too, so returning
    // early does not pass for a finished load.
    EXPECT_EQ(transport->count("GET", kPlayerApi + "events/e%2F1/match-scouts"), 1);
    EXPECT_FALSE(store->loaded());
    transport->release();
    // The task is move-only, so it is handed over. Waiting for it lets the first load finish
    // before the store goes away.
    testsupport::await(std::move(first));
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->loading());
}

// After one good load all three list requests fail. Scouts, videos, selection and detail stay, and
// the two lists get an error text. The rally check is emptied instead, and its failure reaches
// just the callback, which makes the third report.
TEST_F(PlayerMatchStoreTest, FailuresKeepWhatWasShownAndTheRallyCheckIsClearedSilently) {
    auto store = makeStore();
    testsupport::await(store->loadSelectedScout());
    ASSERT_TRUE(store->rallyCheck());

    serveScouts({}, 500);
    serveVideos({}, 500);
    serveCheck(500);
    testsupport::await(store->loadSelectedScout());
    EXPECT_TRUE(store->scoutsError());
    EXPECT_TRUE(store->videosError());
    EXPECT_EQ(store->videos().size(), 2);
    EXPECT_EQ(ids(store->scouts()), (QStringList{"b", "d", "c", "a"}));
    EXPECT_EQ(store->selectedScoutID(), QString("b"));
    EXPECT_TRUE(store->detail());
    EXPECT_FALSE(store->rallyCheck());
    EXPECT_EQ(reported.size(), 3); // every failure reaches the callback once

    // The next good load clears the texts.
    serveScouts({scoutA});
    serveVideos({videoJson("v1")});
    // The rally check route still answers 500 here, and that does not keep the two list errors
    // alive.
    testsupport::await(store->loadSelectedScout());
    EXPECT_FALSE(store->scoutsError());
    EXPECT_FALSE(store->videosError());
}

// Three reloads in turn: c is still listed and stays selected, then c is gone and the newest takes
// over, then the list is empty and selection, detail and touches are all cleared.
TEST_F(PlayerMatchStoreTest, ReloadKeepsTheListedScoutElseTheNewestElseResets) {
    auto store = makeStore();
    testsupport::await(store->loadSelectedScout());
    testsupport::await(store->selectScout("c"));
    EXPECT_EQ(store->selectedScoutID(), QString("c"));
    testsupport::await(store->loadSelectedScout());
    EXPECT_EQ(store->selectedScoutID(), QString("c"));
    // One request from selectScout and one from the reload: keeping the selection still fetches
    // its detail anew.
    EXPECT_EQ(transport->count("GET", kPlayerApi + "match-scouts/c"), 2);

    serveScouts({scoutA, scoutD});
    testsupport::await(store->loadSelectedScout());
    // d (12:00) wins over a (10:00) although a is served first.
    EXPECT_EQ(store->selectedScoutID(), QString("d"));
    EXPECT_EQ(store->detail()->scout.id, "d");

    serveScouts({});
    testsupport::await(store->loadSelectedScout());
    EXPECT_FALSE(store->selectedScoutID());
    EXPECT_FALSE(store->detail());
    EXPECT_FALSE(store->myTouches());

    // An unlisted scout is not selected and costs no request.
    const int before = transport->requests.size();
    testsupport::await(store->selectScout("a"));
    EXPECT_EQ(transport->requests.size(), before);
    EXPECT_FALSE(store->selectedScoutID());
}

// Selects c, whose detail reply is held, then a, and lets c answer last. Without a check that a
// reply still belongs to the current selection, c's detail would end up under a's id.
TEST_F(PlayerMatchStoreTest, AnOlderSelectionAnsweringLastIsDropped) {
    auto store = makeStore();
    testsupport::await(store->loadSelectedScout());
    FakeReply held = FakeReply::json(200, detailJson(scoutC));
    held.hold = true;
    transport->queue("GET", kPlayerApi + "match-scouts/c", {held});
    auto older = store->selectScout("c");
    EXPECT_FALSE(store->detail()); // another scout: the old detail goes
    testsupport::await(store->selectScout("a"));
    EXPECT_EQ(store->detail()->scout.id, "a");
    transport->release();
    // The late reply must be fully handled before the checks below; otherwise they would pass
    // without having tested that it is dropped.
    testsupport::await(std::move(older));
    EXPECT_EQ(store->selectedScoutID(), QString("a"));
    EXPECT_EQ(store->detail()->scout.id, "a");
    EXPECT_EQ(store->myTouches()->scoutId, "a");
}

// Runs through the reasons the store gives for touches that can't jump. A reason code from the
// server decides even when the scout is linked and its times are exact. Without one, a missing
// video link gives its own text, and inexact times give one of two texts depending on whether the
// source is an import ("dvw") or "app".
TEST_F(PlayerMatchStoreTest, WhyTouchesCannotJump) {
    struct Case {
        QJsonObject scout;
        QJsonObject touches;
        std::optional<QString> reason;
    };
    const QJsonObject unlinked = scoutJson("u", "2026-03-01T13:00:00Z");
    // scoutJson sets hasExactVideoTimes to true, so in the last two cases the false comes from the
    // touches reply alone, and that is enough to block the jump.
    const QJsonObject linked = scoutJson("l", "2026-03-01T13:00:00Z", QString("v1"));
    const QList<Case> cases{
        {linked, touchesJson("l", true, "dvw", QString("JERSEY_NUMBER_MISSING")),
         QString("Set your jersey number in the Team roster to match your touches in this imported Match Scout.")},
        {linked, touchesJson("l", true, "vsm", QString("OWN_SIDE_UNKNOWN")),
         QString("This imported Match Scout’s team names don’t identify your Team. Ask your Coach to check the team "
                 "names.")},
        {linked, touchesJson("l", true), std::nullopt},
        {unlinked, touchesJson("u", true),
         QString("This Match Scout isn’t linked to a Match Video, so your Touches can’t jump to the video.")},
        {linked, touchesJson("l", false, "dvw"),
         QString("This Match Scout was imported and has no exact video times, so your Touches can’t jump to the "
                 "video.")},
        {linked, touchesJson("l", false, "app"),
         QString("This Match Scout has no exact video times, so your Touches can’t jump to the video.")},
    };
    for (const Case& c : cases) {
        // The case's scout is the single one listed, so the load selects it without a selectScout
        // call.
        serveScouts({c.scout});
        serveScout(c.scout, c.touches);
        auto store = makeStore();
        EXPECT_FALSE(store->jumpUnavailableReason()); // nothing loaded yet
        testsupport::await(store->loadSelectedScout());
        EXPECT_EQ(store->jumpUnavailableReason(), c.reason) << c.touches["source"].toString().toStdString();
        // A jump the page explains sets no error of its own and plays nothing.
        testsupport::await(store->jump(touchAt(1000)));
        EXPECT_FALSE(store->jumpError());
        // A load happens exactly when there is no reason: the one case without a text opens the
        // video, the others leave the player alone.
        EXPECT_EQ(player.loads.isEmpty(), c.reason.has_value());
        // The player is shared by all cases, so a load left over here would spoil the next check.
        player.loads.clear();
    }
}

TEST_F(PlayerMatchStoreTest, PlayingFetchesAStreamLinkAndRefusesUnsafeOnes) {
    auto store = makeStore();
    testsupport::await(store->loadSelectedScout());
    const auto videos = store->videos();

    // v2 is turned away because of its status, with a text of its own, and the player is never
    // reached.
    testsupport::await(store->play(videos[1], 0)); // still uploading
    EXPECT_EQ(store->playbackError(), PlayerMatchStore::notReadyText());
    EXPECT_TRUE(player.loads.isEmpty());

    // The API itself is at an https address here, so a file link and a plain http link are both
    // refused although the server sent them.
    for (const QString& unsafe : {QString("file:///etc/passwd"), QString("http://cdn.example.test/v.m3u8")}) {
        readUrl = unsafe;
        testsupport::await(store->play(videos[0], 0));
        // A refused link is shown with the same text as an invalid server response. Neither the
        // preparing nor the playing id stays set, so the page does not hang on a video that will
        // not come.
        EXPECT_EQ(store->playbackError(), APIError::userMessage(std::make_exception_ptr(APIError::invalidResponse())));
        EXPECT_FALSE(store->preparingVideoID());
        EXPECT_FALSE(store->playingVideoID());
        EXPECT_TRUE(player.loads.isEmpty());
    }

    readUrl = QStringLiteral("https://cdn.example.test/v1.m3u8");
    testsupport::await(store->play(videos[0], 0));
    // The error from the refused links is gone once a play succeeds.
    EXPECT_FALSE(store->playbackError());
    EXPECT_EQ(store->playingVideoID(), QString("v1"));
    EXPECT_FALSE(store->preparingVideoID());
    ASSERT_EQ(player.loads.size(), 1);
    EXPECT_EQ(player.loads[0].first, QUrl(readUrl));
}

TEST_F(PlayerMatchStoreTest, JumpSeeksTheLoadedVideoUntilItsLinkExpires) {
    auto store = makeStore();
    testsupport::await(store->loadSelectedScout()); // scout b, linked to v1
    const QString link = kPlayerApi + "match-videos/v1/read-url?delivery=stream";

    // Without a video time there is nowhere to go, so no link is fetched and nothing loads.
    testsupport::await(store->jump(touchAt(std::nullopt)));
    EXPECT_TRUE(player.loads.isEmpty());

    // Touch times are milliseconds and the player takes seconds: 83500 / 1000 = 83.5. Nothing is
    // open yet, so this jump fetches the link and loads.
    testsupport::await(store->jump(touchAt(83500)));
    ASSERT_EQ(player.loads.size(), 1);
    EXPECT_DOUBLE_EQ(player.loads[0].second, 83.5);
    // The same video is open and its link still valid, so the jump is a plain play at 1.0 with no
    // second request.
    testsupport::await(store->jump(touchAt(1000)));
    EXPECT_EQ(transport->count("GET", link), 1);
    EXPECT_EQ(player.plays, QList<double>{1.0});

    // Moves the clock to 11:00, past the 10:00 expiry. The next jump has to fetch a new link and
    // load again instead of seeking.
    store->now = [] { return QDateTime::fromString("2026-03-01T11:00:00Z", Qt::ISODate); };
    testsupport::await(store->jump(touchAt(2000)));
    EXPECT_EQ(transport->count("GET", link), 2);
    EXPECT_EQ(player.loads.size(), 2);

    // The scout's video no longer ready, or its link refused.
    serveVideos({videoJson("v1", "FAILED")});
    // The jump judges the video by the status in the store's list, so the list must be loaded
    // again before FAILED has an effect.
    testsupport::await(store->loadSelectedScout());
    testsupport::await(store->jump(touchAt(3000)));
    EXPECT_EQ(store->jumpError(), PlayerMatchStore::notReadyText());
    serveVideos({videoJson("v1")});
    testsupport::await(store->loadSelectedScout());
    // The clock is still past the expiry, so the next jump must ask for a link and meets the 403.
    // With a valid link it would just seek, and the refusal would go unseen.
    transport->on("GET", link, [](const HTTPRequest&) { return FakeReply::json(403, QJsonObject{}); });
    testsupport::await(store->jump(touchAt(3000)));
    ASSERT_TRUE(store->jumpError());
    // A link that fails during a jump sets both errors to one text.
    EXPECT_EQ(store->jumpError(), store->playbackError());
}
