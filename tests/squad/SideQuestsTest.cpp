// The side-quest records and their store against the in-memory transport.
#include "squad/SideQuestStore.h"

#include "api/APIError.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "base/CodingTestSupport.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>

using testsupport::FakeReply;
using testsupport::FakeTransport;
using Kind = coding::DecodeError::Kind;
using namespace SideQuests;

namespace {

// Leaves the medal and openedAt keys out when no value is given, rather than writing null, so
// decoding meets a truly missing key.
QJsonObject sideQuestPackJson(const QString& id, const char* quest, qint64 step, std::optional<QString> medal = {},
                              std::optional<QString> openedAt = {}) {
    QJsonObject o{{"id", id}, {"quest", quest}, {"step", step}, {"teamPoints", 5},
                  {"unlockedAt", "2026-03-01T10:00:00Z"}};
    if (medal)
        o["medal"] = *medal;
    if (openedAt)
        o["openedAt"] = *openedAt;
    return o;
}

// The one quest entry has a next step worth bronze but no medal key of its own, so a medal ahead
// can be told from one earned. The season lets a test tell one served board from another.
QJsonObject sideQuestBoardJson(QJsonArray packs, const QString& season = "2026") {
    const QJsonObject progress{{"quest", "SCOUT"},
                               {"count", 3},
                               {"steps", QJsonArray{QJsonObject{{"at", 1}, {"teamPoints", 2}},
                                                    QJsonObject{{"at", 5}, {"teamPoints", 4}, {"medal", "bronze"}}}},
                               {"next", QJsonObject{{"at", 5}, {"teamPoints", 4}, {"medal", "bronze"}}}};
    return QJsonObject{{"season", season}, {"quests", QJsonArray{progress}}, {"packs", packs}};
}

} // namespace

// The unit is singular for exactly 1, so 0 gives "0 answers". A medal replaces the count: scout at
// step 1 reads "1 answer" without one and "Scout Bronze" with it.
TEST(SideQuestRecords, PackTitlesWordTheStepOrTheMedal) {
    struct Row {
        Quest quest;
        qint64 step;
        std::optional<Medal> medal;
        const char* title;
    };
    const Row rows[] = {
        {Quest::scout, 1, std::nullopt, "Scout · 1 answer"},
        {Quest::scout, 0, std::nullopt, "Scout · 0 answers"},
        {Quest::helper, 25, std::nullopt, "Helper · 25 duties"},
        {Quest::helper, 1, std::nullopt, "Helper · 1 duty"},
        {Quest::driver, 3, std::nullopt, "Driver · 3 drives"},
        {Quest::referee, 12, std::nullopt, "Referee · 12 matches"},
        {Quest::referee, 40, Medal::gold, "Referee Gold"},
        {Quest::scout, 1, Medal::bronze, "Scout Bronze"},
    };
    for (const Row& row : rows) {
        Pack pack;
        pack.quest = row.quest;
        pack.step = row.step;
        pack.medal = row.medal;
        EXPECT_EQ(pack.title(), QString::fromUtf8(row.title)) << row.title;
    }
    EXPECT_GT(Medal::gold, Medal::silver);
    EXPECT_GT(Medal::silver, Medal::bronze);
    EXPECT_LE(Medal::bronze, Medal::bronze);
}

TEST(SideQuestRecords, BoardsDecodeStrictlyAndKeepAbsentFields) {
    const QByteArray json = QJsonDocument(sideQuestBoardJson(QJsonArray{
                                              sideQuestPackJson("p1", "HELPER", 2),
                                              sideQuestPackJson("p2", "DRIVER", 5, QString("silver"),
                                                                QString("2026-03-02T10:00:00.250Z")),
                                          }))
                                .toJson();
    const Board board = coding::decode<Board>(json, coding::wire());
    ASSERT_EQ(board.quests.size(), 1);
    EXPECT_FALSE(board.quests[0].medal);
    ASSERT_TRUE(board.quests[0].next);
    EXPECT_EQ(board.quests[0].next->medal, Medal::bronze);
    ASSERT_EQ(board.packs.size(), 2);
    EXPECT_FALSE(board.packs[0].openedAt);
    ASSERT_TRUE(board.packs[1].openedAt);
    // The fraction .250Z must survive as 250 ms, while unlockedAt in the same pack has none, so
    // both date forms have to decode.
    EXPECT_EQ(board.packs[1].openedAt->time().msec(), 250);
    // Only packs without an opening date are packs to open.
    ASSERT_EQ(board.unopenedPacks().size(), 1);
    EXPECT_EQ(board.unopenedPacks()[0].id, "p1");
    // An unopened pack without a medal writes neither key.
    const QJsonObject written = QJsonDocument::fromJson(coding::encode(board.packs[0], coding::wire())).object();
    EXPECT_FALSE(written.contains("medal"));
    EXPECT_FALSE(written.contains("openedAt"));

    // Each row gives a payload, the error kind and the path to the failing value. An unknown quest
    // or medal fails the whole board instead of being dropped, and the path carries the list
    // index.
    expectErrors<Board>({
        {R"({"season":"s","quests":[{"quest":"COACH","count":1,"steps":[]}],"packs":[]})", Kind::DataCorrupted,
         "quests[0].quest"},
        {R"({"season":"s","quests":[],"packs":[{"id":"p","quest":"SCOUT","step":1,"teamPoints":1,)"
         R"("unlockedAt":"2026-03-01T10:00:00Z","medal":"platinum"}]})",
         Kind::DataCorrupted, "packs[0].medal"},
        {R"({"season":"s","quests":[]})", Kind::KeyNotFound, "packs"},
    });
}

TEST(SideQuestRecords, SettingsKeepAnAbsentDutyListApartFromAnEmptyOne) {
    // Lacks the outer closing brace: each decode below either adds it alone or appends dutyTypes
    // first, so the two payloads differ in that key and nothing else.
    const char* base = R"({"settings":{"scout":true,"helper":false,"driver":true,"referee":false,"helperAllowance":2})";
    const auto without = coding::decode<SettingsPayload>(QByteArray(base) + "}", coding::wire());
    EXPECT_FALSE(without.dutyTypes);
    EXPECT_TRUE(without.settings.isOn(Quest::driver));
    EXPECT_EQ(without.settings.helperAllowance, 2);
    const auto empty = coding::decode<SettingsPayload>(QByteArray(base) + R"(,"dutyTypes":[]})", coding::wire());
    ASSERT_TRUE(empty.dutyTypes);
    EXPECT_TRUE(empty.dutyTypes->isEmpty());
    EXPECT_EQ(coding::encode(DrivingBody{{"a", "b"}}, coding::wire()), R"({"drivingDutyTypeIds":["a","b"]})");
}

// Runs a SideQuestStore over a MobileAPI whose traffic ends in a FakeTransport. SetUp restores a
// session first, then each test sets up its answers, makes a store and awaits its calls; reported
// collects what the store passes to its error callback.
class SideQuestStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    QList<QString> reported;
    const QString boardPath = QStringLiteral("/api/mobile/teams/T1/side-quests");

    // The routes and the stored tokens must be in place before restoreSession runs. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // Fixed so that results do not depend on the languages of the machine running the tests.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
    }

    // The store gets a bare pointer to api and a callback that captures the fixture, so it must
    // not be used after the fixture is gone.
    std::unique_ptr<SideQuestStore> makeStore(const QString& team = "T1") {
        return std::make_unique<SideQuestStore>(team, api.get(), [this](std::exception_ptr e) {
            reported.append(APIError::userMessage(e));
        });
    }
    // Replies are handed out in list order, one per GET of the board.
    void serveBoard(QList<FakeReply> replies) { transport->queue("GET", boardPath, std::move(replies)); }
};

TEST_F(SideQuestStoreTest, LoadsKeepTheLastBoardAndNullMeansNone) {
    auto store = makeStore();
    // A JSON null is a successful answer meaning no board, so it leaves both board and error
    // empty.
    serveBoard({FakeReply::text(200, "null")});
    testsupport::await(store->load());
    EXPECT_FALSE(store->board());
    EXPECT_FALSE(store->loadError());

    serveBoard({FakeReply::json(200, sideQuestBoardJson({})), FakeReply::json(500, QJsonObject{{"error", "x"}})});
    testsupport::await(store->load());
    ASSERT_TRUE(store->board());
    EXPECT_EQ(store->board()->season, "2026");
    testsupport::await(store->load());
    EXPECT_TRUE(store->board()) << "a failed load keeps the last board";
    EXPECT_TRUE(store->loadError());
    EXPECT_EQ(reported.size(), 1);
}

// The callback stays silent on cancellation, yet loadError is filled, so a caller that looks at it
// still sees that nothing was loaded.
TEST_F(SideQuestStoreTest, ACancelledLoadIsNotReportedButStillSaysTryAgain) {
    auto store = makeStore();
    serveBoard({FakeReply::failure(std::make_exception_ptr(CancelledError()))});
    testsupport::await(store->load());
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(store->loadError(), QStringLiteral("Please try again."));
}

TEST_F(SideQuestStoreTest, OpeningReloadsTheServersBoardAndReturnsItsPack) {
    auto store = makeStore("T1");
    // The id holds a blank and a slash; both must be percent-encoded, or the slash would split the
    // id into two path segments.
    const QString openPath = QStringLiteral("/api/mobile/teams/T1/side-quests/packs/a%20b%2Fc/open");
    transport->on("POST", openPath, [](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(
            200, QJsonObject{{"pack", sideQuestPackJson("a b/c", "SCOUT", 1, {}, QString("2026-03-03T10:00:00Z"))}});
        // Holding the reply keeps the first opening in flight until release(), which gives the
        // checks in between a stable state to look at.
        reply.hold = true;
        return reply;
    });
    // The reload still lists the pack unopened: the store takes the server's board as it is.
    serveBoard({FakeReply::json(200, sideQuestBoardJson({sideQuestPackJson("a b/c", "SCOUT", 1)}, "reloaded"))});
    Pack pack;
    pack.id = "a b/c";
    auto first = store->open(pack);
    // Waits for the POST to reach the transport; without it the checks below could run before
    // anything was sent.
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_TRUE(store->opening());
    // A second opening while one runs sends nothing and returns nothing.
    EXPECT_FALSE(testsupport::await(store->open(pack)));
    EXPECT_EQ(transport->count("POST", openPath), 1);
    transport->release();
    const auto opened = testsupport::await(std::move(first));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->openedAt);
    EXPECT_FALSE(store->opening());
    // The reload is finished by the time open() resolves: its season is already on the board.
    EXPECT_EQ(store->board()->season, "reloaded");
    // The returned pack comes from the POST answer and has an opening date, while the board's copy
    // comes from the GET and has none; the store does not merge the two.
    EXPECT_FALSE(store->board()->packs[0].openedAt);
    EXPECT_FALSE(store->openError());
}

TEST_F(SideQuestStoreTest, AnUndecodableOpeningAnswerFailsAndStillReloads) {
    auto store = makeStore();
    // A number where the pack object belongs makes decoding fail although the status is 200.
    transport->on("POST", "/api/mobile/teams/T1/side-quests/packs/p1/open",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"pack", 3}}); });
    serveBoard({FakeReply::json(200, sideQuestBoardJson({}))});
    Pack pack;
    pack.id = "p1";
    EXPECT_FALSE(testsupport::await(store->open(pack)));
    EXPECT_EQ(store->openError(), QStringLiteral("Please try again."));
    // One GET shows that the reload follows a failed opening too.
    EXPECT_EQ(transport->count("GET", boardPath), 1);
    EXPECT_TRUE(store->board());
    EXPECT_FALSE(store->opening());
}

// The remainder is next.at minus count, and the result pairs the quest's progress with it. Driver
// needs 5 - 3 = 2 and helper 10 - 8 = 2, so the earlier entry wins the tie; referee at 1 - 0 = 1
// then beats both although it is last.
TEST(SideQuestRecords, TheNearestStepIsTheFirstOfTheSmallestRemainders) {
    Board board;
    EXPECT_FALSE(board.nearestStep());
    // Without a next step there is nothing left to reach, so this entry is passed over even when
    // it is first in the list.
    Progress done{Quest::scout, 30, {}, std::nullopt, Medal::gold};
    board.quests = {done};
    EXPECT_FALSE(board.nearestStep()) << "every step reached";
    Progress driver{Quest::driver, 3, {}, Step{5, 2, std::nullopt}, std::nullopt};
    Progress helper{Quest::helper, 8, {}, Step{10, 2, std::nullopt}, std::nullopt};
    Progress referee{Quest::referee, 0, {}, Step{1, 1, std::nullopt}, std::nullopt};
    board.quests = {done, driver, helper};
    ASSERT_TRUE(board.nearestStep());
    EXPECT_EQ(board.nearestStep()->first.quest, Quest::driver);
    EXPECT_EQ(board.nearestStep()->second, 2);
    board.quests = {done, driver, helper, referee};
    EXPECT_EQ(board.nearestStep()->first.quest, Quest::referee);
    EXPECT_EQ(board.nearestStep()->second, 1);
}
