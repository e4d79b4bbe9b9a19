// The Rally Check store against a scripted server and a recording video player.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "scouting/services/RallyCheckStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using Phase = RallyCheckStore::Phase;
using RallyCheck::Question;

namespace {

const QString kRallyApi = QStringLiteral("/api/mobile/");

// Pauses are counted because the store stops the video when it asks a question and when it
// finishes. Loads and plays are kept apart to tell opening the stream from seeking in it.
struct RecordingVideo : RallyCheckVideo {
    QList<QPair<QUrl, double>> loads;
    QList<double> plays;
    int pauses = 0;
    QCoro::Task<void> load(QUrl url, double seconds) override {
        loads.append({url, seconds});
        co_return;
    }
    void play(double seconds) override { plays.append(seconds); }
    void pause() override { ++pauses; }
};

// start also serves as the rally's key: an answer names its rally by rallyStartMs, so rallies
// within one check need different starts. The two flags say which questions are still open; with
// both false the rally counts as answered.
QJsonObject rallyJson(qint64 start, qint64 end, bool winnerOpen, bool endOpen, int number = 1) {
    return QJsonObject{{"setNumber", 1},
                       {"rallyNumber", number},
                       {"startMs", start},
                       {"endMs", end},
                       {"scoreBefore", QJsonObject{{"home", 0}, {"away", 0}}},
                       {"touches", QJsonArray()},
                       {"open", QJsonObject{{"winner", winnerOpen}, {"end", endOpen}}},
                       {"mine", QJsonObject()},
                       {"agreed", QJsonObject()}};
}

// Draft id "d/1" holds a slash, so the answer route has to appear as "d%2F1" and a store that did
// not encode it would miss the scripted route. An empty rally list gives a check that exists but
// has nothing to watch.
QJsonObject checkJson(QJsonArray rallies, bool required = true) {
    return QJsonObject{{"rallyCheck", QJsonObject{{"draftId", "d/1"},
                                                  {"eventId", "e1"},
                                                  {"videoId", "v1"},
                                                  {"answersRequired", required},
                                                  {"ownSide", "home"},
                                                  {"teams", QJsonObject{{"home", QJsonObject{{"name", "H"}}},
                                                                        {"away", QJsonObject{{"name", "A"}}}}},
                                                  {"rallies", rallies}}}};
}

// Signs the API in and scripts the stream link; the check itself is left to each test through
// serveCheck. Stores hold plain pointers to api and video, so they live inside the test body and
// end before the fixture does.
class RallyCheckStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    RecordingVideo video;
    QList<QString> reported;
    QString readUrl = QStringLiteral("https://cdn.example.test/v1.m3u8");

    // The auth routes and the stored session come first because restoreSession uses them. If it
    // fails, the ASSERT stops the setup before the link route is registered.
    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        // Reads readUrl at request time, so a test can change the link between two loads.
        transport->on("GET", kRallyApi + "match-videos/v1/read-url?delivery=stream", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"readUrl", readUrl}, {"expiresAt", "2026-03-01T10:00:00Z"}});
        });
    }

    std::unique_ptr<RallyCheckStore> makeStore(QString event = QStringLiteral("e1")) {
        return std::make_unique<RallyCheckStore>(event, api.get(), &video, [this](std::exception_ptr e) {
            reported.append(APIError::userMessage(e));
        });
    }
    // Replaces the earlier check, so the next load sees the new payload. The payload is copied
    // into the handler, which outlives this call.
    void serveCheck(const QJsonObject& payload) {
        transport->on("GET", kRallyApi + "events/e1/rally-check",
                      [payload](const HTTPRequest&) { return FakeReply::json(200, payload); });
    }
    // Answers each POST with the given rallies in turn.
    void serveAnswers(QList<QJsonObject> rallies, qint64 tokens = 2) {
        // One reply per expected POST, in sending order. Each carries the rally as it stands after
        // the answer, and that decides whether another question follows.
        QList<FakeReply> replies;
        for (const auto& r : rallies)
            replies.append(FakeReply::json(200, QJsonObject{{"rally", r}, {"tokensEarned", tokens}}));
        transport->queue("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers", replies);
    }
    // Answers "home" for the rally that starts at the given time. The start, not the store's
    // current index, tells which rally is meant.
    static RallyCheck::AnswerBody winnerBody(qint64 start) {
        RallyCheck::AnswerBody b;
        b.question = Question::winner;
        b.rallyStartMs = start;
        b.winner = RallyCheck::Side::home;
        return b;
    }
};

} // namespace

// The first payload has no rallyCheck at all, the second has one with no rallies. Both end as
// unavailable rather than failed, and no video is loaded.
TEST_F(RallyCheckStoreTest, NoCheckAndNoRalliesAreUnavailable) {
    for (const QJsonObject& payload : {QJsonObject{}, checkJson({})}) {
        serveCheck(payload);
        auto store = makeStore();
        testsupport::await(store->load());
        EXPECT_EQ(store->phase().kind, Phase::unavailable);
        EXPECT_TRUE(video.loads.isEmpty());
    }
}

// Follows one rally with two open questions from loading to the end. The first rally has nothing
// open, so the store starts at index 1. ralliesToCheck counts rallies and not questions, hence 1
// although winner and end are both open.
TEST_F(RallyCheckStoreTest, LoadStartsAtTheFirstOpenRallyAndAsksOneSecondAfterItsEnd) {
    serveCheck(checkJson({rallyJson(2000, 9000, false, false), rallyJson(20000, 30000, true, true, 2)}));
    auto store = makeStore();
    testsupport::await(store->load());
    EXPECT_EQ(store->phase().kind, Phase::watching);
    EXPECT_EQ(store->index(), 1);
    EXPECT_EQ(store->ralliesToCheck(), 1);
    EXPECT_FALSE(store->canGoNext());
    ASSERT_EQ(video.loads.size(), 1);
    EXPECT_EQ(video.loads[0].first, QUrl(readUrl));
    // Playback begins 3 seconds before the rally: (20000 - 3000) / 1000 = 17.
    EXPECT_DOUBLE_EQ(video.loads[0].second, 17.0);

    // The question is due at 30000 + 1000 = 31000 ms. One millisecond earlier the store is still
    // watching; at exactly 31000 it asks and pauses the video.
    store->videoTimeChanged(30999);
    EXPECT_EQ(store->phase().kind, Phase::watching);
    store->videoTimeChanged(31000);
    EXPECT_EQ(store->phase(), Phase::makeAsking(Question::winner));
    EXPECT_EQ(video.pauses, 1);
    store->videoTimeChanged(40000); // nothing while asking
    EXPECT_EQ(video.pauses, 1);

    // The winner answer comes back with the end still open: asked at once, no replay.
    serveAnswers({rallyJson(20000, 30000, false, true, 2), rallyJson(20000, 30000, false, false, 2)});
    testsupport::await(store->answer(winnerBody(20000)));
    EXPECT_EQ(store->phase(), Phase::makeAsking(Question::end));
    EXPECT_EQ(store->tokensEarned(), 2);
    // A "can't tell" answer names question and rally but gives no end time, and it is accepted
    // like any other.
    RallyCheck::AnswerBody end;
    end.question = Question::end;
    end.rallyStartMs = 20000;
    end.cantTell = true;
    testsupport::await(store->answer(end));
    // Each reply earned 2 tokens and the store adds them up: 2 + 2 = 4.
    EXPECT_EQ(store->tokensEarned(), 4);
    EXPECT_EQ(store->phase().kind, Phase::finished);
    // When finished, the index equals the number of rallies, one past the last.
    EXPECT_EQ(store->index(), 2);
    const auto posts = transport->matching("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]).value("winner").toString(), "home");
    EXPECT_EQ(FakeTransport::bodyObject(posts[1]).value("cantTell").toBool(), true);
}

// With no open question the video runs on without asking. One second after the first rally's end
// (5000 + 1000 = 6000) the store seeks to the lead-in of the next, (8000 - 3000) / 1000 = 5, with
// play and not a new load. After the last rally, at 12000 + 1000 = 13000, it pauses and finishes.
TEST_F(RallyCheckStoreTest, AnsweredRalliesPlayThroughToFinished) {
    serveCheck(checkJson({rallyJson(1000, 5000, false, false), rallyJson(8000, 12000, false, false, 2)}));
    auto store = makeStore();
    testsupport::await(store->load());
    EXPECT_EQ(store->index(), 0);
    EXPECT_DOUBLE_EQ(video.loads.at(0).second, 0.0); // a rally starting under 3 s plays from 0
    EXPECT_TRUE(store->canGoNext());
    store->videoTimeChanged(6000);
    EXPECT_EQ(store->index(), 1);
    EXPECT_EQ(video.plays, QList<double>{5.0});
    store->videoTimeChanged(13000);
    EXPECT_EQ(store->phase().kind, Phase::finished);
    EXPECT_EQ(store->index(), 2);
    EXPECT_EQ(video.pauses, 1);

    // Tries one index below the range and one just past it. watchRally(0) first leaves the
    // finished state, so the checks show that the outside index itself brings it back, with no
    // current rally.
    for (int outside : {-1, 2}) {
        store->watchRally(0);
        store->watchRally(outside);
        EXPECT_EQ(store->phase().kind, Phase::finished);
        EXPECT_EQ(store->index(), 2);
        EXPECT_FALSE(store->currentRally());
    }
}

// The user moves on to the third rally while the answer to the first is on its way. The reply must
// go to the rally whose start it carries; written to the current index, it would close the third
// rally without an answer.
TEST_F(RallyCheckStoreTest, AReplyReplacesTheRallyItAnsweredNotTheCurrentOne) {
    serveCheck(checkJson({rallyJson(10000, 15000, true, false), rallyJson(20000, 25000, true, false, 2),
                          rallyJson(30000, 35000, true, false, 3)}));
    auto store = makeStore();
    testsupport::await(store->load());
    // One second after the first rally's end (15000 + 1000), so the winner question is up before
    // the answer is sent.
    store->videoTimeChanged(16000);
    ASSERT_EQ(store->phase(), Phase::makeAsking(Question::winner));

    transport->on("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers", [](const HTTPRequest&) {
        FakeReply r = FakeReply::json(200, QJsonObject{{"rally", rallyJson(10000, 15000, false, false)},
                                                       {"tokensEarned", 1}});
        // Each POST is held until release, so the test can act between sending and reply.
        r.hold = true;
        return r;
    });
    auto task = store->answer(winnerBody(10000));
    // Waits until the request has reached the transport. Going on earlier could release before
    // anything is held.
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // A second answer while the first is on its way is dropped.
    testsupport::await(store->answer(winnerBody(10000)));
    store->watchRally(2);
    transport->release();
    testsupport::await(std::move(task));

    // A copy of the check, taken after the reply has landed: rally 0 is closed, rally 2 still
    // open.
    const auto check = *store->check();
    EXPECT_FALSE(check.rallies[0].open.winner);
    EXPECT_TRUE(check.rallies[2].open.winner);
    EXPECT_EQ(store->index(), 2);
    EXPECT_EQ(store->phase().kind, Phase::watching);
    // The tokens count even though the user has left the rally, and the late reply changes neither
    // index nor phase.
    EXPECT_EQ(store->tokensEarned(), 1);
    EXPECT_FALSE(store->saving());
    EXPECT_EQ(transport->count("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers"), 1);
}

// Two rules. Overlapping loads share one request, and an answer sent before a reload must not
// change the check that the reload brought.
TEST_F(RallyCheckStoreTest, ReloadsAreSingleFlightAndAnOldAnswerNeverLandsInANewCheck) {
    serveCheck(checkJson({rallyJson(10000, 15000, true, false)}));
    auto store = makeStore();
    auto first = store->load();
    // Started while the first load may still be running. Both tasks complete, yet the server sees
    // one request for the check.
    auto second = store->load();
    testsupport::await(std::move(first));
    testsupport::await(std::move(second));
    EXPECT_EQ(transport->count("GET", kRallyApi + "events/e1/rally-check"), 1);

    transport->on("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers", [](const HTTPRequest&) {
        FakeReply r = FakeReply::json(200, QJsonObject{{"rally", rallyJson(10000, 15000, false, false)},
                                                       {"tokensEarned", 5}});
        r.hold = true;
        return r;
    });
    auto answering = store->answer(winnerBody(10000));
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // The reload finishes while the answer is still held, and it brings a check in which the
    // winner question is open again.
    testsupport::await(store->load());
    transport->release();
    testsupport::await(std::move(answering));
    // The late reply would have closed this question and added 5 tokens; both are dropped. saving
    // must go back to false all the same, or the store would stay busy and refuse further answers.
    EXPECT_TRUE(store->check()->rallies[0].open.winner);
    EXPECT_EQ(store->tokensEarned(), 0);
    EXPECT_FALSE(store->saving());
}

// Goes through the ways a load can fail: the request itself, a stream link that is not accepted,
// and an event id that cannot go into a path. In each the store ends in the failed phase.
TEST_F(RallyCheckStoreTest, FailuresAndUnsafeLinks) {
    // A failed check request: reported, shown, and nothing loaded.
    transport->on("GET", kRallyApi + "events/e1/rally-check",
                  [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{{"error", "Nope"}}); });
    auto store = makeStore();
    testsupport::await(store->load());
    EXPECT_EQ(store->phase().kind, Phase::failed);
    EXPECT_FALSE(store->phase().text.isEmpty());
    EXPECT_EQ(reported.size(), 1);

    // A plain-http stream link to another machine is refused; the check stays loaded.
    serveCheck(checkJson({rallyJson(10000, 15000, true, false)}));
    readUrl = QStringLiteral("http://cdn.example.test/v1.m3u8");
    // The same store loads again after a failure. This time the check arrives and is kept, and it
    // is the link that sets the failed phase, before the video gets anything.
    testsupport::await(store->load());
    EXPECT_EQ(store->phase().kind, Phase::failed);
    EXPECT_TRUE(store->check().has_value());
    EXPECT_TRUE(video.loads.isEmpty());

    // With the API on this machine (development), plain http may reach this machine only.
    auto local = std::make_shared<MobileAPI>(QUrl("http://127.0.0.1:8080"), std::nullopt, storage, transport);
    local->preferredLanguages = [] { return QStringList{"en"}; };
    // This API object has to restore a session of its own. It reads the same storage and uses the
    // same scripted auth routes.
    ASSERT_TRUE(testsupport::await(local->restoreSession()));
    const struct {
        const char* link;
        Phase::Kind phase;
    } links[] = {{"http://cdn.example.test/v1.m3u8", Phase::failed},
                 {"http://127.0.0.1:8080/v1.m3u8", Phase::watching},
                 {"https://cdn.example.test/v1.m3u8", Phase::watching}};
    for (const auto& c : links) {
        SCOPED_TRACE(c.link);
        readUrl = QString::fromLatin1(c.link);
        // The recording video is shared by all stores in this test, so it is emptied to count just
        // this link's load.
        video.loads.clear();
        RallyCheckStore onLocal(QStringLiteral("e1"), local.get(), &video, [](std::exception_ptr) {});
        testsupport::await(onLocal.load());
        EXPECT_EQ(onLocal.phase().kind, c.phase);
        EXPECT_EQ(video.loads.size(), c.phase == Phase::watching ? 1 : 0);
    }

    // Identifiers are encoded into the path; one that would change the path fails the call.
    EXPECT_EQ(RallyCheckStore::checkPath("a b/c"), "events/a%20b%2Fc/rally-check");
    // As a path segment ".." means one level up, and percent-encoding leaves dots as they are, so
    // the id is refused with an APIError instead of being encoded.
    EXPECT_THROW(RallyCheckStore::checkPath(".."), APIError);
    auto dotted = makeStore(QStringLiteral(".."));
    // load catches the error that checkPath throws and turns it into the failed phase, so a caller
    // sees no exception.
    testsupport::await(dotted->load());
    EXPECT_EQ(dotted->phase().kind, Phase::failed);
}

// Marks the end by video time: first in the wrong phase, then with a failing server, then with
// success. The rally runs from 10000 to 15000 and has just its end open.
TEST_F(RallyCheckStoreTest, MarkingTheEnd) {
    serveCheck(checkJson({rallyJson(10000, 15000, false, true)}));
    auto store = makeStore();
    testsupport::await(store->load());

    testsupport::await(store->markEnd(20000)); // outside markingEnd: nothing sent
    EXPECT_EQ(transport->count("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers"), 0);

    // The first mark meets a 503, the second succeeds.
    transport->queue("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers",
                     {FakeReply::json(503, QJsonObject{{"error", "Busy"}}),
                      FakeReply::json(200, QJsonObject{{"rally", rallyJson(10000, 15000, false, false)},
                                                       {"tokensEarned", 1}})});
    store->setPhase(Phase::make(Phase::markingEnd));
    // 4000 lies before the rally's start, so 10000 is sent: an end can't come before the start.
    // After the 503 the store goes back to asking for the end and keeps an error text, so the user
    // can try again.
    testsupport::await(store->markEnd(4000));
    EXPECT_EQ(store->phase(), Phase::makeAsking(Question::end));
    EXPECT_TRUE(store->answerError().has_value());
    const auto posts = transport->matching("POST", kRallyApi + "match-scout-drafts/d%2F1/rally-answers");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]).value("endMs").toInteger(), 10000); // clamped to the start
    EXPECT_EQ(FakeTransport::bodyObject(posts[0]).value("question").toString(), "end");

    // The failed attempt left the markingEnd phase, and markEnd sends nothing outside it, so the
    // phase is set again.
    store->setPhase(Phase::make(Phase::markingEnd));
    // 16500 is later than the recorded end of 15000, and marking a later end is allowed. The reply
    // closes the single open question, which clears the error and finishes the check.
    testsupport::await(store->markEnd(16500));
    EXPECT_FALSE(store->answerError().has_value());
    EXPECT_EQ(store->phase().kind, Phase::finished);
}
