// The running Test Day and the results stores against the in-memory transport.
#include "StoreFixture.h"
#include "playercards/services/TestDayResultsStore.h"
#include "playercards/services/TestDayStore.h"

using namespace playercardstest;

namespace {

const QString testDaysBase = QStringLiteral("teams/t1/player-cards/test-days");

// Attendees and benchmark are fixed, so two days with the same id differ only in their entries and
// in whether they are finished.
QJsonObject testDayJson(const QString& id, const QJsonArray& entries = {}, bool finished = false) {
    QJsonObject day{{"id", id},
                    {"startedAt", "2026-03-01T10:00:00Z"},
                    {"attendees", QJsonArray{memberJson("m1", "Anna"), memberJson("m2", "Ben")}},
                    {"benchmarks", QJsonArray{[] {
                         // The recorded count sits beside the benchmark's own fields in one flat
                         // object, not around a nested benchmark.
                         QJsonObject progress = benchmarkJson("b1");
                         progress["recorded"] = 0;
                         return progress;
                     }()}},
                    {"entries", entries}};
    // A running day has no finishedAt key at all. Adding it is what makes isRunning() false later
    // on.
    if (finished)
        day["finishedAt"] = "2026-03-01T12:00:00Z";
    return QJsonObject{{"testDay", day}};
}

QJsonObject entryJson(const QString& member, double value) {
    return QJsonObject{{"memberId", member}, {"benchmarkId", "b1"}, {"value", value}, {"isPersonalBest", false}};
}

// Gives the status of an APIError and 0 for any other exception, so comparing with 404 also checks
// the type of the error.
int serverStatus(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& e) {
        return e.status();
    } catch (...) {
    }
    return 0;
}

// Runs the task to its end and hands back what it threw, or null if it succeeded. This lets a test
// check the status or the user's text, which EXPECT_THROW cannot do.
std::exception_ptr failureOf(QCoro::Task<void> task) {
    try {
        testsupport::await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

class TestDayStoreTest : public StoreTest {};

} // namespace

TEST_F(TestDayStoreTest, PathsEncodeEveryIdentifier) {
    EXPECT_EQ(TestDayStore::testDaysPath("t-1 x"), "teams/t%2D1%20x/player-cards/test-days");
    EXPECT_EQ(TestDayStore::testDaysPath(QStringLiteral("Équipe")), QStringLiteral("teams/Équipe/player-cards/test-days"));
    // An empty segment or one made of dots would change which path is meant, so these ids are
    // refused with an exception and not encoded.
    for (const QString bad : {"", ".", ".."})
        EXPECT_THROW(TestDayStore::testDaysPath(bad), APIError);
}

TEST_F(TestDayStoreTest, DrivesADayFromStartToFinish) {
    serve("GET", testDaysBase + "/running", QJsonObject{{"testDay", QJsonValue::Null}});
    TestDayStore store(client.get(), "t1", onError());
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto write : {+[](TestDayStore& s) { return s.setAttendees({"m1"}); },
                       +[](TestDayStore& s) {
                           const PlayerCards::ResultEntry entry{"m1", "b1", 1.0};
                           return s.saveResult(entry);
                       },
                       +[](TestDayStore& s) { return s.finish(); }})
        EXPECT_EQ(serverStatus(failureOf(write(store))), 404);
    // With no day held there is no id to put in the path. The 404 therefore comes from the store
    // itself, before anything is sent.
    EXPECT_TRUE(transport->requests.isEmpty());

    testsupport::await(store.load());
    // No running day is a proper answer: the store counts as loaded while testDay() is empty.
    EXPECT_TRUE(store.loaded());
    EXPECT_FALSE(store.testDay());

    serve("POST", testDaysBase, testDayJson("d-1"));
    serve("PUT", testDaysBase + "/d-1/attendees", testDayJson("d-1"));
    serve("PUT", testDaysBase + "/d-1/results", testDayJson("d-1", {entryJson("m1", 3.9)}));
    serve("POST", testDaysBase + "/d-1/finish", testDayJson("d-1", {entryJson("m1", 3.9)}, true));
    testsupport::await(store.start({"m1", "m2"}));
    // An empty selection is still sent, as an empty array, because it means that nobody attends.
    testsupport::await(store.setAttendees({}));
    // A result without a value clears the cell. It has to travel as an explicit null, which the
    // check on body(3) confirms.
    const PlayerCards::ResultEntry cleared{"m1", "b1", std::nullopt};
    testsupport::await(store.saveResult(cleared));
    testsupport::await(store.finish());
    EXPECT_EQ(sent(), (QStringList{"GET " + testDaysBase + "/running", "POST " + testDaysBase, "PUT " + testDaysBase + "/d-1/attendees",
                                   "PUT " + testDaysBase + "/d-1/results", "POST " + testDaysBase + "/d-1/finish"}));
    // Index 0 is the GET from load(), so the writes start at index 1.
    EXPECT_EQ(body(1), (QJsonObject{{"memberIds", QJsonArray{"m1", "m2"}}}));
    EXPECT_EQ(body(2), (QJsonObject{{"memberIds", QJsonArray{}}}));
    EXPECT_EQ(body(3), (QJsonObject{{"memberId", "m1"}, {"benchmarkId", "b1"}, {"value", QJsonValue::Null}}));
    // Finishing has nothing to say but still sends an empty JSON object, not an empty body.
    EXPECT_EQ(transport->requests.at(4).body, QByteArray("{}"));
    ASSERT_TRUE(store.testDay());
    // The finished day is still held after finish(), so it can be shown; it just no longer counts
    // as running.
    EXPECT_FALSE(store.testDay()->isRunning());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(TestDayStoreTest, RefusalsKeepTheHeldDay) {
    serve("GET", testDaysBase + "/running", testDayJson("d1"));
    // Both refusals carry status 409, so the user's text has to be chosen by the error code and
    // not by the status.
    serve("POST", testDaysBase, QJsonObject{{"error", "TestDayRunning"}}, 409);
    serve("PUT", testDaysBase + "/d1/results", QJsonObject{{"error", "TestDayFinished"}}, 409);
    TestDayStore store(client.get(), "t1", onError());
    testsupport::await(store.load());
    // A copy of the whole day, so the comparisons below would notice a change in any compared part
    // and not just in the id.
    const auto held = store.testDay();
    const auto running = failureOf(store.start({"m1"}));
    EXPECT_EQ(APIError::userMessage(running), "A Test Day is already running. Continue it, or finish it first.");
    const PlayerCards::ResultEntry late{"m1", "b1", 2.0};
    const auto finished = failureOf(store.saveResult(late));
    EXPECT_EQ(APIError::userMessage(finished), "This Test Day is already finished.");
    EXPECT_EQ(store.testDay(), held);
    // Refused writes are thrown to the caller. Sending them to the error callback as well would
    // tell the user twice.
    EXPECT_TRUE(reported.isEmpty());

    // A failed reload keeps the day, reports once and shows the text.
    serve("GET", testDaysBase + "/running", QJsonObject{{"error", "Boom"}}, 500);
    testsupport::await(store.load());
    EXPECT_EQ(store.testDay(), held);
    // A failed reload does not undo the earlier success, so the store still counts as loaded.
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(store.error());
    EXPECT_FALSE(store.loading());
}

TEST_F(TestDayStoreTest, ALateAnswerNeverReplacesANewerDay) {
    serve("GET", testDaysBase + "/running", testDayJson("d1"));
    TestDayStore store(client.get(), "t1", onError());
    testsupport::await(store.load());

    // The first save is answered last; its older day must not replace the newer one.
    int answered = 0;
    // The handler counts calls to tell the saves apart. The first gets a held reply with Anna's
    // entry only, the second an immediate one with both entries.
    transport->on("PUT", api + testDaysBase + "/d1/results", [&](const HTTPRequest&) {
        QJsonArray entries{entryJson("m1", 3.9)};
        const bool first = ++answered == 1;
        if (!first)
            entries.append(entryJson("m2", 4.1));
        FakeReply reply = FakeReply::json(200, testDayJson("d1", entries));
        reply.hold = first;
        return reply;
    });
    // A load started before the saves are answered must not bring back an older day either.
    transport->on("GET", api + testDaysBase + "/running", [](const HTTPRequest&) {
        // This day has no entries, so it is the oldest picture of the three. It is held until both
        // saves are out.
        FakeReply reply = FakeReply::json(200, testDayJson("d1"));
        reply.hold = true;
        return reply;
    });
    // Started before the saves and answered after the newer one, so its day is already outdated
    // when it arrives.
    auto reload = store.load();
    const PlayerCards::ResultEntry anna{"m1", "b1", 3.9};
    const PlayerCards::ResultEntry ben{"m2", "b1", 4.1};
    auto first = store.saveResult(anna);
    // The second save completes while the first is still held, so saves do not wait for each other
    // here. That is why the store must tell old answers from new ones.
    testsupport::await(store.saveResult(ben));
    ASSERT_EQ(store.testDay()->entries.size(), 2);
    // Now the two outdated answers arrive, one with a single entry and one with none. Storing
    // either would bring the count below 2.
    transport->release();
    testsupport::await(std::move(first));
    testsupport::await(std::move(reload));
    ASSERT_TRUE(store.testDay());
    EXPECT_EQ(store.testDay()->entries.size(), 2);
    // Ben's entry is in the newest answer only, so finding it shows which day was kept.
    EXPECT_TRUE(store.testDay()->entry("m2", "b1"));
}

TEST_F(TestDayStoreTest, CancelledLoadShowsNothing) {
    // The transport itself fails with a cancellation, the way an abandoned request ends.
    transport->on("GET", api + testDaysBase + "/running",
                  [](const HTTPRequest&) { return FakeReply::failure(std::make_exception_ptr(CancelledError())); });
    TestDayStore store(client.get(), "t1", onError());
    testsupport::await(store.load());
    // Cancelling is not a failure to tell the user about: no error is shown or reported, but
    // loading must still be switched off.
    EXPECT_FALSE(store.error());
    EXPECT_FALSE(store.loading());
    EXPECT_TRUE(reported.isEmpty());
}

namespace {

QJsonObject summaryJson(const QString& id) {
    return QJsonObject{{"id", id}, {"startedAt", "2026-03-01T10:00:00Z"}, {"finishedAt", "2026-03-01T12:00:00Z"},
                       {"tested", 2}};
}

// A whole results grid for one day. Only the id and Anna's value vary, which is enough to see
// whose answer the store holds.
QJsonObject resultsJson(const QString& id, double value = 3.9) {
    return QJsonObject{
        {"results",
         QJsonObject{{"testDay", summaryJson(id)},
                     {"benchmarks", QJsonArray{benchmarkJson("b1")}},
                     {"rows", QJsonArray{QJsonObject{{"member", memberJson("m1", "Anna")},
                                                     {"present", true},
                                                     {"tier", "bronze"}}}},
                     {"entries", QJsonArray{QJsonObject{{"memberId", "m1"},
                                                        {"benchmarkId", "b1"},
                                                        {"value", value},
                                                        {"isPersonalBest", true},
                                                        {"corrections", QJsonArray{}}}}}}}};
}

} // namespace

TEST_F(TestDayStoreTest, ResultsFollowTheListAndCorrectionsReplaceThem) {
    TestDayResultsStore store(client.get(), "t1", onError());
    // No results are on show, so there is no day to correct. The store answers with its own 404
    // and sends nothing.
    EXPECT_EQ(serverStatus(failureOf(store.correct("m1", "b1", 3.8))), 404);
    EXPECT_TRUE(transport->requests.isEmpty());

    // With an empty list there is no day to open, so the list request must not be followed by one
    // for a grid.
    serve("GET", testDaysBase, QJsonObject{{"testDays", QJsonArray{}}});
    testsupport::await(store.perform(store.load()));
    EXPECT_TRUE(store.loaded());
    EXPECT_FALSE(store.results());
    EXPECT_EQ(transport->requests.size(), 1);

    serve("GET", testDaysBase, QJsonObject{{"testDays", QJsonArray{summaryJson("d2"), summaryJson("d1")}}});
    serve("GET", testDaysBase + "/d1/grid", resultsJson("d1"));
    serve("GET", testDaysBase + "/d2/grid", resultsJson("d2"));
    // Nothing is on show yet, so the load opens the first day listed, d2.
    testsupport::await(store.perform(store.load()));
    EXPECT_EQ(store.results()->testDay.id, "d2");
    testsupport::await(store.select("d1"));
    EXPECT_EQ(store.results()->testDay.id, "d1");
    transport->requests.clear();
    // d1 is already on show, so choosing it again costs no request.
    testsupport::await(store.select("d1"));
    EXPECT_TRUE(transport->requests.isEmpty());
    // The day on show stays on show when it is still listed.
    testsupport::await(store.perform(store.load()));
    // The first listed day is d2, yet d1's grid is the one fetched. Falling back to the first
    // entry would move the user to another day at each reload.
    EXPECT_EQ(sent(), (QStringList{"GET " + testDaysBase, "GET " + testDaysBase + "/d1/grid"}));

    transport->requests.clear();
    // The answer is the corrected grid in full, so the store replaces its results with it and
    // needs no further GET.
    serve("POST", testDaysBase + "/d1/corrections", resultsJson("d1", 3.8));
    testsupport::await(store.correct("m1", "b1", 3.8));
    EXPECT_EQ(sent(), QStringList{"POST " + testDaysBase + "/d1/corrections"});
    EXPECT_EQ(body(0), (QJsonObject{{"memberId", "m1"}, {"benchmarkId", "b1"}, {"value", 3.8}}));
    // The value was 3.9 before the correction, so 3.8 can only come from the answer to the POST.
    EXPECT_EQ(store.results()->entries.first().value, 3.8);

    // The chosen day fails to load, so d1 stays on show with its results. Unlike a refused
    // correction, this failure is reported through the callback and left in error().
    serve("GET", testDaysBase + "/d2/grid", QJsonObject{{"error", "Boom"}}, 500);
    testsupport::await(store.select("d2"));
    EXPECT_EQ(store.results()->testDay.id, "d1");
    EXPECT_EQ(reported.size(), 1);
    EXPECT_TRUE(store.error());
    EXPECT_FALSE(store.loading());
}
