// The saved-reports store against a scripted server: loads, saves, changes, shares and
// deletions, what each sends and how the two lists follow the answers.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "reports/ReportStore.h"
#include "scouting/library/MyReportsStore.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using Report::Kind;
using Report::Sentence;

namespace {

// Contains the same team id, t1, that the fixture gives to the store. Loads (GET) and creations
// (POST) share this path, so the scripted answers are told apart by method.
const QString kReportsList = QStringLiteral("/api/mobile/teams/t1/my-reports");

QJsonObject savedReport(const QString& id, const QString& name = QStringLiteral("Report")) {
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"sentence", QJsonObject{{"kind", "attack"}}},
                       {"createdAt", "2026-03-01T10:00:00Z"},
                       {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// Keeps order and duplicates, so a comparison checks where a report stands and how often it is
// listed, not just that it is there.
QStringList ids(const QList<MyReport>& reports) {
    QStringList out;
    for (const MyReport& report : reports)
        out << report.id;
    return out;
}

class MyReportsStoreTest : public ::testing::Test {
protected:
    // Shared with the api, so a test can go on scripting answers, releasing held ones and counting
    // requests while the api uses the same transport.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    // The store gets the api as a bare pointer. Members are destroyed in reverse order of
    // declaration, so standing after api means the store is destroyed first.
    std::unique_ptr<MyReportsStore> store;
    // The report screen's state that save and update read from. Tests set its sentence, match and
    // set number first and then check what was written to the body.
    ReportStore shown{QStringLiteral("t1"), nullptr, Kind::serve, nullptr};
    // Numbers the created reports, so the answers get the ids new1, new2 and so on. The test of
    // overlapping saves also uses it to hold back just the first answer.
    int created = 0;

    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // The stored session has to be in place, and the two sign-in answers scripted, before
        // restoreSession() runs below. The assertion there ends the setup early if no session
        // comes back.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
        store = std::make_unique<MyReportsStore>(QStringLiteral("t1"), api.get());
        // Creating answers a new report named as asked; changing answers the report
        // with the name sent, or "Changed".
        transport->on("POST", kReportsList, [this](const HTTPRequest& r) {
            const QJsonObject body = FakeTransport::bodyObject(r);
            return FakeReply::json(201, savedReport(QStringLiteral("new%1").arg(++created),
                                                    body.value("name").toString()));
        });
        transport->on("PATCH", "/api/mobile/my-reports/*", [](const HTTPRequest& r) {
            // The id is the last segment of the path: "/api/mobile/my-reports/b" gives "b". The
            // answer is therefore for the report that was addressed, without a script for each id.
            const QString id = r.url.path().section(u'/', -1);
            const QJsonObject body = FakeTransport::bodyObject(r);
            return FakeReply::json(200, savedReport(id, body.value("name").toString(QStringLiteral("Changed"))));
        });
        transport->on("DELETE", "/api/mobile/my-reports/*",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"success", true}}); });
    }

    // Queues one answer per load, used in the order given. A test lists as many answers as it
    // makes loads.
    void serveList(QList<FakeReply> replies) { transport->queue("GET", kReportsList, std::move(replies)); }
    // Without a second argument the body has no "fromCoach" key at all; an empty list passed there
    // would write an empty array instead.
    static FakeReply list(QStringList mine, std::optional<QStringList> fromCoach = std::nullopt) {
        QJsonArray mineJson;
        for (const QString& id : mine)
            mineJson.append(savedReport(id));
        QJsonObject body{{"mine", mineJson}};
        if (fromCoach) {
            QJsonArray coach;
            for (const QString& id : *fromCoach)
                coach.append(savedReport(id));
            body["fromCoach"] = coach;
        }
        return FakeReply::json(200, body);
    }
    // The text in "error" is the one the store is expected to show through error() after a failed
    // load.
    static FakeReply failing() { return FakeReply::json(500, QJsonObject{{"error", "The reports are resting."}}); }
    // Picks the bodies of one method in the order the transport recorded them, so last() is the
    // body of the latest such request.
    QList<QJsonObject> bodies(const QString& method) const {
        QList<QJsonObject> out;
        for (const HTTPRequest& r : transport->requests)
            if (r.method == method)
                out << FakeTransport::bodyObject(r);
        return out;
    }
    // Builds a report from an id alone, whether or not the store lists it. Tests use this to
    // change or delete reports that `mine` does not hold.
    MyReport report(const QString& id) const { return coding::decodeJson<MyReport>(savedReport(id), coding::wire()); }
};

} // namespace

TEST_F(MyReportsStoreTest, LoadsKeepTheListsAndSetOrClearTheError) {
    serveList({failing(), list({"a", "b"}), failing(), list({"c"}, QStringList{"x"})});
    QSignalSpy errors(store.get(), &MyReportsStore::errorChanged);

    testsupport::await(store->load());
    EXPECT_EQ(store->error(), "The reports are resting.");
    EXPECT_FALSE(store->loaded());

    // An answer without "fromCoach" leaves it empty, and clears the earlier error.
    testsupport::await(store->load());
    EXPECT_EQ(ids(store->mine()), QStringList({"a", "b"}));
    EXPECT_TRUE(store->fromCoach().isEmpty());
    EXPECT_TRUE(store->loaded());
    EXPECT_FALSE(store->error());

    // A failure after a success keeps both lists and `loaded`.
    testsupport::await(store->load());
    EXPECT_EQ(ids(store->mine()), QStringList({"a", "b"}));
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->error(), "The reports are resting.");

    testsupport::await(store->load());
    // A successful load replaces the list: "a" and "b" from the earlier answer are gone, not
    // joined by "c".
    EXPECT_EQ(ids(store->mine()), QStringList({"c"}));
    EXPECT_EQ(ids(store->fromCoach()), QStringList({"x"}));
    EXPECT_FALSE(store->error());
    // One signal per load: the error is set by the first, cleared by the second, set again by the
    // third and cleared by the fourth.
    EXPECT_EQ(errors.count(), 4);
    EXPECT_EQ(transport->count("GET", kReportsList), 4);
}

TEST_F(MyReportsStoreTest, ACancelledLoadLeavesTheErrorAsItWas) {
    for (bool errorBefore : {false, true}) {
        SCOPED_TRACE(errorBefore);
        // The test framework has already run this once. Running it again gives each round a new
        // api and store, so the lists and error of the first round do not reach the second.
        SetUp();
        if (errorBefore) {
            serveList({failing()});
            testsupport::await(store->load());
            ASSERT_TRUE(store->error());
        }
        FakeReply held = list({"a"});
        // Keeps the answer back until release(), so the load is certainly still running when the
        // session is reset.
        held.hold = true;
        serveList({held});
        bool done = false;
        // The lambda captures nothing and takes pointers as arguments because it is a coroutine.
        // Arguments are copied into the coroutine's frame, while captures would sit in the lambda
        // object, which is gone after this statement.
        auto loading = [](MyReportsStore* s, bool* finished) -> QCoro::Task<void> {
            co_await s->load();
            *finished = true;
        }(store.get(), &done);
        // Waits until the request has reached the transport. Resetting the session earlier could
        // void a call that was not yet sent, which is another case.
        ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
        api->resetSession(); // signing out voids the running call
        transport->release();
        ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
        // Checks both directions at once: the cancellation sets no error where there was none, and
        // does not clear one that was there. The released answer held "a", yet `mine` stays empty
        // and `loaded` false.
        EXPECT_EQ(store->error().has_value(), errorBefore);
        EXPECT_TRUE(store->mine().isEmpty());
        EXPECT_FALSE(store->loaded());
    }
}

TEST_F(MyReportsStoreTest, ChangesMoveTheAnswerToTheFront) {
    // "b" stands twice in `mine` and "c" in both lists, so the steps below can show how duplicates
    // are handled and that the second list stays as it is.
    serveList({list({"a", "b", "c", "b"}, QStringList{"c", "x"})});
    testsupport::await(store->load());

    const MyReport third = testsupport::await(store->share(report("c"), QStringLiteral("  Great set  ")));
    EXPECT_EQ(third.id, "c");
    // From a, b, c, b the answered "c" is taken out and put first. Both copies of "b" stay,
    // because just the entries with the answered id are removed.
    EXPECT_EQ(ids(store->mine()), QStringList({"c", "a", "b", "b"}));
    EXPECT_EQ(bodies("PATCH").last(), (QJsonObject{{"shared", true}, {"note", "Great set"}}));

    // Listed twice: one copy stays, at the front.
    MyReportInput rename;
    rename.name = QStringLiteral("Renamed");
    testsupport::await(store->update(report("b"), rename));
    EXPECT_EQ(ids(store->mine()), QStringList({"b", "c", "a"}));
    EXPECT_EQ(store->mine().first().name, "Renamed");
    EXPECT_EQ(bodies("PATCH").last(), (QJsonObject{{"name", "Renamed"}}));

    // An answer for a report not in `mine` still goes first; `fromCoach` is never touched.
    testsupport::await(store->update(report("x"), MyReportInput{}));
    EXPECT_EQ(ids(store->mine()), QStringList({"x", "b", "c", "a"}));
    EXPECT_EQ(ids(store->fromCoach()), QStringList({"c", "x"}));
}

TEST_F(MyReportsStoreTest, SavingWritesWhatTheReportScreenShows) {
    Sentence sentence(Kind::serve);
    sentence.player = QStringLiteral("p3");
    shown.presetSentence(sentence);

    // The whole season, no set: both stated as null.
    const MyReport first = testsupport::await(store->save(QStringLiteral(" Serve pressure "), shown));
    const QJsonObject seasonBody = bodies("POST").last();
    EXPECT_EQ(seasonBody.value("name"), " Serve pressure "); // sent as given
    // Compared as a decoded Sentence, not as raw JSON, so the check is about what the sentence
    // means and not about which optional keys are written.
    EXPECT_EQ(coding::decodeJson<Sentence>(seasonBody.value("sentence"), coding::wire()), sentence);
    EXPECT_TRUE(seasonBody.contains("eventId") && seasonBody.value("eventId").isNull());
    EXPECT_TRUE(seasonBody.contains("setNumber") && seasonBody.value("setNumber").isNull());
    EXPECT_FALSE(seasonBody.contains("shared") || seasonBody.contains("note"));
    EXPECT_EQ(ids(store->mine()), QStringList({first.id}));

    // Into an existing report: no name, the match and set shown.
    shown.setScope(ReportStore::Scope::match(QStringLiteral("e 9")));
    shown.setSetNumber(2);
    testsupport::await(store->update(report("old"), shown));
    const QJsonObject matchBody = bodies("PATCH").last();
    EXPECT_FALSE(matchBody.contains("name"));
    EXPECT_EQ(matchBody.value("eventId"), "e 9");
    EXPECT_EQ(matchBody.value("setNumber"), 2);
    // "old" was not listed before, so its answer is added at the front, ahead of the report
    // created above.
    EXPECT_EQ(ids(store->mine()), QStringList({"old", first.id}));
}

TEST_F(MyReportsStoreTest, OverlappingSavesEachSendAndTheLaterAnswerStandsFirst) {
    serveList({list({"a"})});
    testsupport::await(store->load());
    // The first create waits; the second is answered at once.
    transport->on("POST", kReportsList, [this](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(201, savedReport(QStringLiteral("new%1").arg(++created)));
        reply.hold = created == 1;
        return reply;
    });
    int finished = 0;
    // As a coroutine without captures it depends on nothing but its arguments. The store, the
    // report screen's state and the counter belong to the test and outlive both tasks.
    auto saving = [](MyReportsStore* s, const ReportStore* from, int* done) -> QCoro::Task<void> {
        co_await s->save(QStringLiteral("Same"), *from);
        ++*done;
    };
    auto one = saving(store.get(), &shown, &finished);
    auto two = saving(store.get(), &shown, &finished);
    // One save finishes while the other is still held, which shows that the second does not wait
    // for the first. Both requests have been sent by then.
    ASSERT_TRUE(testsupport::spinUntil([&] { return finished == 1; }));
    EXPECT_EQ(transport->count("POST", kReportsList), 2);
    EXPECT_EQ(ids(store->mine()), QStringList({"new2", "a"}));
    transport->release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return finished == 2; }));
    // The order follows the arrival of the answers, not the sending: new1 was sent first but
    // answered last, so it goes ahead of new2.
    EXPECT_EQ(ids(store->mine()), QStringList({"new1", "new2", "a"}));
}

TEST_F(MyReportsStoreTest, DeletingRemovesOnlyFromMine) {
    serveList({list({"a", "b", "a"}, QStringList{"x"})});
    testsupport::await(store->load());
    // Created after the load, so the change made by loading is not counted and a count of 0 means
    // the deletion of "x" gave no signal.
    QSignalSpy mineChanges(store.get(), &MyReportsStore::mineChanged);

    testsupport::await(store->deleteReport(report("x")));
    EXPECT_EQ(transport->count("DELETE", "/api/mobile/my-reports/x"), 1);
    EXPECT_EQ(ids(store->mine()), QStringList({"a", "b", "a"}));
    EXPECT_EQ(ids(store->fromCoach()), QStringList({"x"}));
    EXPECT_EQ(mineChanges.count(), 0);

    testsupport::await(store->deleteReport(report("a")));
    // Both copies of "a" go with one deletion; the list a, b, a is left with "b".
    EXPECT_EQ(ids(store->mine()), QStringList({"b"}));
}

TEST_F(MyReportsStoreTest, FailedWritesThrowAndChangeNothing) {
    serveList({list({"a", "b"})});
    testsupport::await(store->load());
    transport->on("POST", kReportsList, [](const HTTPRequest&) { return failing(); });
    // The status is a success but the record has just an id, without name, sentence or dates. The
    // failure therefore comes from decoding, which is why the update below expects DecodeError and
    // not APIError.
    transport->on("PATCH", "/api/mobile/my-reports/*",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"id", "b"}}); });
    transport->on("DELETE", "/api/mobile/my-reports/*",
                  [](const HTTPRequest&) { return FakeReply::json(403, QJsonObject()); });

    EXPECT_THROW(testsupport::await(store->save(QStringLiteral("New"), shown)), APIError);
    EXPECT_THROW(testsupport::await(store->update(report("b"), shown)), coding::DecodeError);
    EXPECT_THROW(testsupport::await(store->deleteReport(report("a"))), APIError);
    // An identifier that cannot stand in a path is refused before anything is sent.
    const int sent = transport->requests.size();
    EXPECT_THROW(testsupport::await(store->deleteReport(report(".."))), APIError);
    EXPECT_EQ(transport->requests.size(), sent);

    // The lists change after a good answer and not before: "a" is still there although its
    // deletion was asked for, and no report was added for the failed save.
    EXPECT_EQ(ids(store->mine()), QStringList({"a", "b"}));
    // A failed write reaches the caller as an exception. The store's error stays empty, since the
    // load before these writes succeeded.
    EXPECT_FALSE(store->error());
}
