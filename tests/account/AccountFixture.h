/*
 * Gives each account test an AppStore whose requests are answered by functions registered on a
 * fake transport. SetUp registers the sign-in service's replies and builds the API, the video
 * library and the store on top of it; signIn then stores a session, registers the bootstrap reply
 * and waits for the store to start. Replies a test needs during that start have to be registered
 * before signIn. Files go to a temporary folder, and the store and library read the time from
 * `now`.
 */
#pragma once
// A store on the in-memory transport for the account screens, with the offscreen view
// fixture and a fake clock for countdowns.
#include "store/StoreFixture.h"
#include "support/ui/FakeClock.h"
#include "support/ui/ViewFixture.h"

namespace accounttest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

class AccountViewTest : public testsupport::ui::EnglishViewTest {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<storetest::ScriptedLocalVideoAccess> access = std::make_shared<storetest::ScriptedLocalVideoAccess>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<LocalVideoLibrary> library;
    std::unique_ptr<AppStore> store;
    testsupport::ui::FakeClock clock;
    // 08:00 at one hour ahead of UTC, which is 07:00 UTC. Both clocks below read this member on
    // each call, so a test can move the time by assigning to it.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600));

    void SetUp() override {
        EnglishViewTest::SetUp();
        ASSERT_TRUE(support.isValid());
        transport->on("GET", storetest::kApi + "auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/logout", [](const HTTPRequest&) { return FakeReply::text(204, {}); });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), QUrl("https://web.example.test"), storage,
                                          transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        library = std::make_shared<LocalVideoLibrary>(support.path(), "https://api.example.test", access,
                                                      [this] { return now.toUTC(); });
        store = std::make_unique<AppStore>(api, library, nullptr, support.path());
        store->setNow([this] { return now; });
    }
    // Restores a stored session whose bootstrap answers `body` (a ready store on its teams).
    void signIn(QJsonObject body = storetest::bootstrapBody({storetest::team("t1")}, QString("t1"), storetest::user())) {
        // The session has to be in the storage before start(), which restores it from there.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        transport->on("GET", storetest::kApi + "bootstrap", [body](const HTTPRequest&) { return FakeReply::json(200, body); });
        // Team data the start loads; the rest answers 404, which these screens never read.
        transport->on("GET", storetest::kApi + "events?limit=50*",
                      [](const HTTPRequest&) { return FakeReply::json(200, storetest::page({})); });
        testsupport::await(store->start());
    }
    void TearDown() override {
        // The store goes first, while the transport, the library and the view fixture it was built
        // on still exist.
        store.reset();
        EnglishViewTest::TearDown();
    }
};

} // namespace accounttest
