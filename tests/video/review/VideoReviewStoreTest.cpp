// The store of one open review against a scripted server and a fake clock.
#include "ReviewScoutFixture.h"
#include "api/APIError.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "scouting/MatchScoutDetail.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "support/ManualClock.h"
#include "video/review/VideoReviewStore.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::ManualClock;
using namespace std::chrono_literals;

namespace {

const QString kReviewApi = QStringLiteral("/api/mobile/");

// Builds a server answer with the app's own wire coding. Without a document the scout still loads
// but has nothing to filter. The opponent is named after the id, so "s1" gives "Opp s1".
QJsonObject scoutJson(const QString& id, const QString& event, std::optional<MatchScoutDocument> document) {
    MatchScoutDetail detail;
    detail.scout.id = id;
    detail.scout.eventId = event;
    detail.scout.teams = {QStringLiteral("Home"), QStringLiteral("Opp ") + id};
    detail.scout.scoutedBy = {QStringLiteral("coach"), std::nullopt};
    detail.scout.createdAt = detail.scout.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    detail.document = std::move(document);
    return coding::encodeJson(detail, coding::wire()).toObject();
}

// The slash in the id is deliberate: the routes below are registered as r%2F1, so a request with
// an unescaped id finds no handler. The first filter is the one the store selects by default.
VideoReview reviewValue(QList<QString> scouts) {
    VideoReview review;
    review.id = QStringLiteral("r/1");
    review.teamId = QStringLiteral("t1");
    review.title = QStringLiteral("Serve receive");
    review.scoutIds = std::move(scouts);
    ReviewFilter errors = ReviewFilter::make(QStringLiteral("Our errors"));
    // make() supplies the first step, for our side, and only its qualities are narrowed here.
    errors.steps.first().qualities = {ScoutQuality::error};
    ReviewFilter serves = ReviewFilter::make(QStringLiteral("Serves"));
    serves.steps.first().skills = {ScoutSkill::serve};
    review.filters = {errors, serves};
    return review;
}

// Signs in and scripts the server before each test. The handlers read served, holdPuts and
// failPuts when a request arrives, so a test can change them at any point after SetUp.
class VideoReviewStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    // The store's waiting runs on this clock, so no save starts until a test moves it.
    ManualClock clock;
    // The messages the store passed to its owner, in order.
    QList<QString> reported;
    // s2 stands before s1 to show that the review's order is kept. s3 has no document and s4 fails
    // to load.
    VideoReview served = reviewValue({"s2", "s1", "s3", "s4"});
    int puts = 0;
    QList<QJsonObject> putBodies;
    // Holds the answer of each PUT that arrives while it is set, until transport->release().
    bool holdPuts = false;
    // How many of the next PUTs fail. It counts down by itself, so saving works again afterwards.
    int failPuts = 0;

    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        // The stored session and both sign-in routes have to be in place before restoreSession
        // runs below.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));

        using reviewtest::RallySpec;
        // Our errors are the serve in rally 1:0 and the reception in 1:2. The error in 1:1 is
        // theirs and must not show up under "Our errors".
        const auto one = reviewtest::document({RallySpec{1, 0, {"uS=7", "tR#"}, 't', 5000},
                                               RallySpec{1, 1, {"uS#7", "tR-", "tA="}, 'u', 30000},
                                               RallySpec{1, 2, {"tS#", "uR=3"}, 't', 60000}});
        const auto two = reviewtest::document({RallySpec{2, 4, {"tS#", "uR+9", "uA=9"}, 't', 1000}});
        transport->on("GET", kReviewApi + "video-reviews/r%2F1", [this](const HTTPRequest&) {
            return FakeReply::json(200, coding::encodeJson(served, coding::wire()).toObject());
        });
        // Lists only e2, the event of s2. The scout s1 belongs to e1 and has to get its title in
        // another way.
        transport->on("GET", kReviewApi + "teams/t1/scouted-matches", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"matches", QJsonArray{QJsonObject{
                                                                   {"id", "e2"},
                                                                   {"title", "Cup final"},
                                                                   {"date", "2026-03-01T18:00:00Z"},
                                                                   {"scoutCount", 1}}}}});
        });
        transport->on("GET", kReviewApi + "match-scouts/s1",
                      [one](const HTTPRequest&) { return FakeReply::json(200, scoutJson("s1", "e1", one)); });
        transport->on("GET", kReviewApi + "match-scouts/s2",
                      [two](const HTTPRequest&) { return FakeReply::json(200, scoutJson("s2", "e2", two)); });
        transport->on("GET", kReviewApi + "match-scouts/s3", [](const HTTPRequest&) {
            return FakeReply::json(200, scoutJson("s3", "e3", std::nullopt));
        });
        transport->on("GET", kReviewApi + "match-scouts/s4", [](const HTTPRequest&) {
            return FakeReply::json(500, QJsonObject{{"error", "Scout went missing."}});
        });
        transport->on("PUT", kReviewApi + "video-reviews/r%2F1", [this](const HTTPRequest& request) {
            // Counted and recorded before a possible failure, so puts and putBodies include saves
            // that failed.
            ++puts;
            const QJsonObject body = FakeTransport::bodyObject(request);
            putBodies.append(body);
            if (failPuts > 0) {
                --failPuts;
                return FakeReply::json(500, QJsonObject{{"error", "Saving failed."}});
            }
            // The answer is the served review with the sent fields laid over it. served itself
            // doesn't change, so a later GET still returns the old title unless the test sets it.
            QJsonObject answer = coding::encodeJson(served, coding::wire()).toObject();
            for (const QString& key : body.keys())
                answer.insert(key, body.value(key));
            // The seconds follow the save count: the first save is stamped 10:00:01. The remainder
            // keeps it to one digit, as the format needs.
            answer.insert("updatedAt", QStringLiteral("2026-03-02T10:00:0%1Z").arg(puts % 10));
            FakeReply reply = FakeReply::json(200, answer);
            reply.hold = holdPuts;
            return reply;
        });
    }

    // The store gets a plain pointer to the api and a callback into the fixture, so both must
    // outlive its use of them. The sleep is replaced before the first load or edit, so that no
    // wait runs on real time.
    std::shared_ptr<VideoReviewStore> makeStore() {
        auto store = VideoReviewStore::make(QStringLiteral("r/1"), api.get(),
                                            [this](std::exception_ptr e) { reported.append(APIError::userMessage(e)); });
        store->sleep = [this](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); };
        return store;
    }

    // Returns once the load has ended, whether or not it succeeded.
    std::shared_ptr<VideoReviewStore> loaded() {
        auto store = makeStore();
        testsupport::await(store->load());
        return store;
    }

    // Moving the clock only makes the waits due. The event loop must then run for the store to go
    // on, and the second pass takes up what the first one queued.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

QStringList scoutIDs(const QList<ReviewMatch>& matches) {
    QStringList out;
    for (const ReviewMatch& m : matches)
        out << m.scoutID;
    return out;
}

} // namespace

TEST_F(VideoReviewStoreTest, LoadKeepsScoutOrderAndNamesWhatCantBeFiltered) {
    auto store = makeStore();
    // s2 answers last; the order is the review's all the same.
    transport->on("GET", kReviewApi + "match-scouts/s2", [](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(
            200, scoutJson("s2", "e2", reviewtest::document({{2, 4, {"tS#", "uR+9"}, 't', 1000}})));
        reply.hold = true;
        return reply;
    });
    auto running = store->load();
    // One held reply means the load is still under way, so loading() can be checked before the
    // release.
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->loading());
    transport->release();
    testsupport::await(std::move(running));
    EXPECT_FALSE(store->loading());
    // s3 and s4 can't be filtered, so they appear under unavailable() and not here.
    EXPECT_EQ(scoutIDs(store->matches()), (QStringList{"s2", "s1"}));
    EXPECT_EQ(store->matches()[0].title, "Cup final");
    EXPECT_TRUE(store->matches()[0].date.has_value());
    // With no listed event to name it, the match is titled after the opponent.
    EXPECT_EQ(store->matches()[1].title, "vs Opp s1");
    EXPECT_EQ(store->unavailable().value("s3"), VideoReviewStore::importedText());
    EXPECT_EQ(store->unavailable().value("s4"), "Scout went missing.");
    EXPECT_TRUE(reported.isEmpty()); // scouts are not the owner's errors

    // A reload fetches only what failed.
    const int before = transport->count("GET", kReviewApi + "match-scouts/s1");
    testsupport::await(store->load());
    EXPECT_EQ(transport->count("GET", kReviewApi + "match-scouts/s1"), before);
    // One request from each load. The scouted matches were fetched without trouble, so their count
    // below stays at 1.
    EXPECT_EQ(transport->count("GET", kReviewApi + "match-scouts/s4"), 2);
    EXPECT_EQ(transport->count("GET", kReviewApi + "teams/t1/scouted-matches"), 1);
}

TEST_F(VideoReviewStoreTest, FailedLoadReportsAndCancelledLoadIsSilent) {
    // Registering a route again replaces the handler from SetUp.
    transport->on("GET", kReviewApi + "video-reviews/r%2F1",
                  [](const HTTPRequest&) { return FakeReply::json(404, QJsonObject{{"error", "Review gone."}}); });
    auto store = loaded();
    EXPECT_EQ(store->loadError(), "Review gone.");
    EXPECT_EQ(reported, QList<QString>{"Review gone."});
    // With nothing loaded before, a failed load leaves no review, and loading() still has to end.
    EXPECT_FALSE(store->review().has_value());
    EXPECT_FALSE(store->loading());
}

TEST_F(VideoReviewStoreTest, SelectionFallsBackAndMovesOverVisibleResults) {
    auto store = loaded();
    // "Our errors": s2's attack error (rally 2:4), then s1's serve error (1:0) and reception error (1:2).
    auto keys = [&] {
        QStringList out;
        for (const auto& r : store->selectedResults())
            out << r.key;
        return out;
    };
    ASSERT_EQ(keys(), (QStringList{"s2:2:4", "s1:1:0", "s1:1:2"}));
    EXPECT_EQ(store->selectedResult()->key, "s2:2:4");
    // Moves stop at the ends: going back from the first result stays there, and +5 from the second
    // of three lands on the third.
    store->moveSelection(-1);
    EXPECT_EQ(store->selectedResultKey(), "s2:2:4");
    // With no key set the first visible result counts as selected, so +1 from here goes to the
    // second.
    store->setSelectedResultKey(std::nullopt);
    store->moveSelection(+1);
    EXPECT_EQ(store->selectedResultKey(), "s1:1:0");
    store->moveSelection(+5);
    EXPECT_EQ(store->selectedResultKey(), "s1:1:2");

    // A hidden result chosen by key stays chosen; moving from it goes to the first visible.
    store->toggleHidden(*store->selectedResult());
    EXPECT_EQ(store->selectedResult()->key, "s1:1:2");
    // The hidden result is no longer counted, which leaves 2 of 3.
    EXPECT_EQ(store->visibleCount(*store->selectedFilter()), 2);
    store->moveSelection(+1);
    EXPECT_EQ(store->selectedResultKey(), "s2:2:4");

    // Pinning reorders; an unknown filter id falls back to the first filter.
    store->togglePin(store->selectedResults().last());
    // The pinned result is still hidden: selectedResults() lists hidden results too, which is why
    // last() could find it.
    EXPECT_EQ(keys().first(), "s1:1:2");
    store->setSelectedFilterID(QStringLiteral("nope"));
    EXPECT_EQ(store->selectedFilter()->name, "Our errors");

    // Every result hidden: nothing selected.
    store->setSelectedResultKey(std::nullopt);
    // The key was cleared first, because a result chosen by key stays selected even when hidden.
    // The loop skips s1:1:2, which is hidden already and would be shown again by another toggle.
    const QList<ReviewResult> all = store->selectedResults();
    for (const auto& r : all)
        if (!store->selectedFilter()->hidden.contains(r.key))
            store->toggleHidden(r);
    EXPECT_FALSE(store->selectedResult().has_value());
}

TEST_F(VideoReviewStoreTest, EditsAndTheirRefusals) {
    auto store = loaded();
    // A copy, because the edits below change the list it comes from.
    const ReviewFilter first = store->review()->filters[0];

    store->addFilter();
    ASSERT_EQ(store->review()->filters.size(), 3);
    // The name takes the new filter's place in the list: two filters before, so this is the third.
    EXPECT_EQ(store->review()->filters[2].name, "Filter 3");
    EXPECT_EQ(store->selectedFilterID(), store->review()->filters[2].id);

    store->setSelectedResultKey(QStringLiteral("s1:1:0"));
    store->duplicateFilter(first);
    // The copy goes right after its original, gets its own id and becomes the selected filter. The
    // chosen result stays.
    EXPECT_EQ(store->review()->filters[1].name, "Our errors copy");
    EXPECT_NE(store->review()->filters[1].id, first.id);
    EXPECT_EQ(store->selectedFilterID(), store->review()->filters[1].id);
    EXPECT_EQ(store->selectedResultKey(), "s1:1:0");

    store->deleteFilter(store->review()->filters[1]);
    // Deleting the selected filter moves the selection to one that is left, and clears the chosen
    // result.
    EXPECT_EQ(store->selectedFilterID(), first.id);
    EXPECT_FALSE(store->selectedResultKey().has_value());

    const QString title = store->review()->title;
    // A title of white space only is refused and the old one stays.
    store->rename(QStringLiteral("  \n "));
    EXPECT_EQ(store->review()->title, title);
    store->rename(QStringLiteral("  ") + QString(100, u'é') + QStringLiteral(" "));
    // Trimmed first, then cut: 100 letters become 80, and the outer spaces don't use up any of
    // them.
    EXPECT_EQ(store->review()->title, QString(80, u'é'));

    const ReviewResult result = *store->selectedResult();
    store->setNote(QString(600, u'n'), result);
    // Notes are cut at 500 characters. Unlike titles they keep their outer spaces, but a note of
    // white space only is removed.
    EXPECT_EQ(store->selectedFilter()->notes.at(result.key).size(), 500);
    store->setNote(QStringLiteral(" keep spaces "), result);
    EXPECT_EQ(store->selectedFilter()->notes.at(result.key), " keep spaces ");
    store->setNote(QStringLiteral(" \n"), result);
    EXPECT_FALSE(store->selectedFilter()->notes.contains(result.key));

    const QList<QString> scouts = store->review()->scoutIds;
    testsupport::await(store->addScout(QStringLiteral("s1")));
    // Adding a scout the review already has changes nothing.
    EXPECT_EQ(store->review()->scoutIds, scouts);
    store->removeScout(QStringLiteral("s1"));
    EXPECT_FALSE(store->review()->scoutIds.contains("s1"));
    EXPECT_EQ(scoutIDs(store->matches()), QStringList{"s2"});
    // Copied because removeScout changes the list while the loop runs.
    const QList<QString> left = store->review()->scoutIds;
    for (const QString& id : left)
        if (id != "s2")
            store->removeScout(id);
    store->removeScout(QStringLiteral("s2"));
    // A review keeps at least one scout, so removing the last one is refused.
    EXPECT_EQ(store->review()->scoutIds, QList<QString>{"s2"});

    testsupport::await(store->addScout(QStringLiteral("s1")));
    // Adding the scout again also loads its match and puts it at the end, after s2.
    EXPECT_EQ(scoutIDs(store->matches()), (QStringList{"s2", "s1"}));

    // The deleted-last filter leaves no selection.
    const QList<ReviewFilter> filters = store->review()->filters;
    for (const ReviewFilter& f : filters)
        store->deleteFilter(f);
    EXPECT_TRUE(store->review()->filters.isEmpty());
    EXPECT_FALSE(store->selectedFilterID().has_value());
    EXPECT_FALSE(store->selectedResult().has_value());
}

TEST_F(VideoReviewStoreTest, TwelveScoutsAreTheLimit) {
    QList<QString> twelve;
    // No route exists for x0 to x11, so all twelve fail to load. They still count towards the
    // limit.
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("x%1").arg(i);
    served = reviewValue(twelve);
    auto store = loaded();
    EXPECT_EQ(store->unavailable().size(), 12);
    testsupport::await(store->addScout(QStringLiteral("s1")));
    // s1 could be loaded, so only the limit can have kept it out.
    EXPECT_EQ(store->review()->scoutIds.size(), 12);
}

TEST_F(VideoReviewStoreTest, EditsSettleIntoOneSaveAfterTheQuietTime) {
    auto store = loaded();
    // Each edit starts the quiet time of 800 ms anew. The ten edits are 500 ms apart, so 5000 ms
    // pass without a save. After the last one, 500 + 299 = 799 ms is still too early and one more
    // millisecond sends it.
    for (int i = 0; i < 10; ++i) {
        store->rename(QStringLiteral("Title %1").arg(i));
        advance(500ms);
    }
    EXPECT_EQ(puts, 0);
    advance(299ms);
    EXPECT_EQ(puts, 0);
    advance(1ms);
    // puts rises when the request arrives, before the store has handled the answer, so the wait is
    // for saving() to end as well.
    ASSERT_TRUE(testsupport::spinUntil([&] { return puts == 1 && !store->saving(); }));
    EXPECT_EQ(putBodies[0].value("title").toString(), "Title 9");
    // Only the fields a user can edit are sent. The time of the last change comes back from the
    // server.
    EXPECT_EQ(putBodies[0].keys(), (QStringList{"filters", "scoutIds", "title"}));
    EXPECT_EQ(store->review()->updatedAt, QDateTime(QDate(2026, 3, 2), QTime(10, 0, 1), Qt::UTC));
    EXPECT_EQ(store->review()->title, "Title 9");
}

TEST_F(VideoReviewStoreTest, AnEditVoidsTheSaveInFlight) {
    auto store = loaded();
    holdPuts = true;
    store->rename(QStringLiteral("First"));
    advance(800ms);
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->saving());
    // This edit arrives while the first save waits for its answer, which must then not bring back
    // "First".
    store->rename(QStringLiteral("Second"));
    // Cleared before the release, so that the second save is answered at once.
    holdPuts = false;
    transport->release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !store->saving(); }));
    // A save that was overtaken isn't a failure: it leaves no error and reports none.
    EXPECT_FALSE(store->saveError().has_value());
    EXPECT_TRUE(reported.isEmpty());
    // The second edit has a quiet time of its own, and only then goes out.
    advance(800ms);
    ASSERT_TRUE(testsupport::spinUntil([&] { return puts == 2 && !store->saving(); }));
    EXPECT_EQ(putBodies[1].value("title").toString(), "Second");
    EXPECT_EQ(store->review()->title, "Second");
}

TEST_F(VideoReviewStoreTest, AFailedSaveKeepsTheEditsUntilTheNextSave) {
    auto store = loaded();
    failPuts = 1;
    store->rename(QStringLiteral("Kept"));
    advance(800ms);
    ASSERT_TRUE(testsupport::spinUntil([&] { return puts == 1 && !store->saving(); }));
    // The failure is kept on the store and also passed to the owner, once.
    EXPECT_EQ(store->saveError(), "Saving failed.");
    EXPECT_EQ(reported, QList<QString>{"Saving failed."});
    // A reload keeps edits the server hasn't stored.
    testsupport::await(store->load());
    // The server still answers with the old title, so "Kept" can only come from the store.
    EXPECT_EQ(store->review()->title, "Kept");
    // Another edit brings on the next save, and its success clears the error.
    store->addFilter();
    advance(800ms);
    ASSERT_TRUE(testsupport::spinUntil([&] { return puts == 2 && !store->saving(); }));
    EXPECT_FALSE(store->saveError().has_value());
}

TEST_F(VideoReviewStoreTest, AFetchNeverReplacesPendingOrNewerEdits) {
    auto store = loaded();
    store->rename(QStringLiteral("Pending"));
    // The clock hasn't moved since the rename, so the edit is still unsent when this fetch ends.
    testsupport::await(store->load());
    EXPECT_EQ(store->review()->title, "Pending");

    advance(800ms);
    ASSERT_TRUE(testsupport::spinUntil([&] { return puts == 1 && !store->saving(); }));
    // Saved: a fetch takes the server's copy again...
    served.title = QStringLiteral("Server");
    testsupport::await(store->load());
    // With nothing left to save, the server's title wins over the one in the store.
    EXPECT_EQ(store->review()->title, "Server");

    // ...unless an edit comes while it runs.
    transport->on("GET", kReviewApi + "video-reviews/r%2F1", [this](const HTTPRequest&) {
        served.title = QStringLiteral("Older");
        FakeReply reply = FakeReply::json(200, coding::encodeJson(served, coding::wire()).toObject());
        reply.hold = true;
        return reply;
    });
    auto running = store->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    // Only one reply is held, so this returns at once. If it waited for the running load, the test
    // would stop here.
    testsupport::await(store->load()); // a second load while one runs does nothing
    // The fetch started without pending edits, so the store has to notice that one was made before
    // the answer came.
    store->rename(QStringLiteral("During"));
    transport->release();
    testsupport::await(std::move(running));
    EXPECT_EQ(store->review()->title, "During");
}

TEST_F(VideoReviewStoreTest, LeavingSendsThePendingSaveAndKeepsTheStoreUntilItEnds) {
    auto store = loaded();
    holdPuts = true;
    store->rename(QStringLiteral("Leaving"));
    EXPECT_TRUE(store->hasPendingSave());
    // Sends at once, without the clock being moved.
    store->flushPendingSave();
    std::weak_ptr<VideoReviewStore> weak = store;
    // Drops the test's only strong reference. The save in flight must keep the store alive until
    // the answer arrives.
    store.reset();
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_FALSE(weak.expired());
    transport->release();
    // The store has to go once the save ends, otherwise each review left this way would stay in
    // memory.
    ASSERT_TRUE(testsupport::spinUntil([&] { return weak.expired(); }));
    EXPECT_EQ(putBodies.last().value("title").toString(), "Leaving");
    advance(800ms);
    // The wait that the rename began must not send the same edit again.
    EXPECT_EQ(puts, 1);
}
