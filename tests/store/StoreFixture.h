#pragma once
// A store wired to the in-memory transport: a backend client with a stored session,
// local video access in memory (or a failing double) and a scratch support folder.
// Routes answer from the fixture's fields, so a test changes an answer by assignment.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLError.h"
#include "base/async/Sleep.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace storetest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

inline const QString kApi = "/api/mobile/";

// Local video access whose load or save can be made to fail. Like the keychain one,
// it answers only after a turn of the event loop: a caller that is only right when the
// access finishes at once shows up here.
class ScriptedLocalVideoAccess final : public LocalVideoAccess {
public:
    LocalVideoAccessState state;
    std::exception_ptr loadError;
    std::exception_ptr saveError;
    int saves = 0;
    int started = 0; // loads and saves asked for

    QCoro::Task<LocalVideoAccessState> load() override {
        ++started;
        co_await sleepFor(std::chrono::milliseconds(0));
        if (loadError)
            std::rethrow_exception(loadError);
        LocalVideoAccessState copy = state; // co_return moves from an lvalue
        co_return copy;
    }
    QCoro::Task<void> save(LocalVideoAccessState newState) override {
        ++started;
        co_await sleepFor(std::chrono::milliseconds(0));
        if (saveError)
            std::rethrow_exception(saveError);
        ++saves;
        state = std::move(newState);
    }
};

inline QJsonObject team(const QString& id, const QString& role = "PLAYER", const QString& status = "ACTIVE") {
    return QJsonObject{{"id", id}, {"name", "Team " + id}, {"membership", QJsonObject{{"role", role}, {"status", status}}}};
}

inline QJsonObject user(const QString& id = "u1", std::optional<QString> role = std::nullopt, bool verified = true) {
    QJsonObject object{{"id", id}, {"isCoach", false}, {"email", id + "@example.test"}};
    if (role)
        object.insert("role", *role);
    if (verified)
        object.insert("emailVerified", "2026-01-01T10:00:00Z");
    return object;
}

inline QJsonObject bootstrapBody(QJsonArray teams, std::optional<QString> defaultTeam = std::nullopt,
                                 QJsonObject account = user()) {
    QJsonObject object{{"user", account}, {"teams", teams}, {"currentSessionId", "s-this"}};
    if (defaultTeam)
        object.insert("defaultTeamId", *defaultTeam);
    return object;
}

inline QJsonObject event(const QString& id, const QString& teamId, const QString& date, const QString& type = "TRAINING") {
    QJsonObject object{{"id", id}, {"title", "Event " + id}, {"date", date}, {"type", type}};
    if (!teamId.isEmpty())
        object.insert("teamId", teamId);
    return object;
}

inline QJsonObject page(QJsonArray events, std::optional<QString> cursor = std::nullopt) {
    QJsonObject object{{"events", events}};
    if (cursor)
        object.insert("nextCursor", *cursor);
    return object;
}

inline QJsonObject detail(const QJsonObject& event, std::optional<QString> viewerStatus = std::nullopt) {
    QJsonObject object{{"event", event}, {"rsvpSummary", QJsonObject{{"YES", 1}}}};
    if (viewerStatus)
        object.insert("viewerRsvp", QJsonObject{{"status", *viewerStatus}, {"updatedAt", "2026-03-01T10:00:00Z"}});
    return object;
}

inline QJsonObject member(const QString& id, const QString& name) {
    return QJsonObject{{"id", id}, {"name", name}, {"isGuest", false}};
}

inline QJsonObject attendee(const QString& rowID, const QString& userID, const QString& status) {
    return QJsonObject{{"id", rowID}, {"status", status}, {"user", member(userID, "Name " + userID)}};
}

inline QJsonObject emptyLeaderboard() {
    return QJsonObject{{"leaderboard", QJsonArray{}},
                       {"gamification", QJsonObject{{"viewerTokenBalance", 0}, {"hasPublicBands", false}}}};
}

inline QJsonObject emptyFineBoard() {
    return QJsonObject{{"currency", "EUR"},
                       {"fines", QJsonArray{}},
                       {"members", QJsonArray{}},
                       {"viewer", QJsonObject{{"userId", "u1"}, {"openCents", 0}}}};
}

inline FakeReply held(FakeReply reply) {
    reply.hold = true;
    return reply;
}

inline FakeReply offline() {
    return FakeReply::failure(
        std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "The Internet connection appears to be offline.")));
}

inline FakeReply serverError(int status, const QString& code) {
    return FakeReply::json(status, QJsonObject{{"error", code}});
}

class StoreTest : public ::testing::Test {
protected:
    QTemporaryDir support;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<ScriptedLocalVideoAccess> access = std::make_shared<ScriptedLocalVideoAccess>();
    std::shared_ptr<MobileAPI> api;
    std::shared_ptr<LocalVideoLibrary> library;
    std::unique_ptr<AppStore> store;
    // 2026-03-02 08:00 at one hour east of UTC.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone(3600));

    // Runs after the derived fixture's views are gone and before the store, the library and
    // the scripted access go: views a test let go of with deleteLater are deleted, and work
    // left on the event loop (an access answering after a turn, a render queued by a view
    // on its way out) finishes while what it uses is still there.
    ~StoreTest() override {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    void SetUp() override {
        ASSERT_TRUE(support.isValid());
        transport->on("GET", kApi + "auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        transport->on("POST", "/auth/v1/logout", [](const HTTPRequest&) { return FakeReply::text(204, {}); });
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        api->preferredLanguages = [] { return QStringList{"en"}; };
        library = std::make_shared<LocalVideoLibrary>(support.path(), "https://api.example.test", access,
                                                      [this] { return now.toUTC(); });
        store = std::make_unique<AppStore>(api, library, nullptr, support.path());
        store->setNow([this] { return now; });
    }

    // Starts over with a new store, transport and secret store (one row of a table).
    void restart() {
        TearDown();
        transport = std::make_shared<FakeTransport>();
        storage = std::make_shared<InMemoryTokenStorage>();
        SetUp();
    }

    void storeTokens(std::optional<QString> verified = QString("u1"),
                     std::optional<PendingPlayerQRClaim> claim = std::nullopt) {
        storage->item = coding::encode(SessionTokens{"stored", "r0", verified, claim}, coding::file());
    }

    // Answers every team load of `teamId` with nothing to show.
    void quietTeam(const QString& teamId) {
        transport->on("GET", kApi + "teams/" + teamId + "/leaderboard",
                      [](const HTTPRequest&) { return FakeReply::json(200, emptyLeaderboard()); });
        transport->on("GET", kApi + "teams/" + teamId + "/fines/board",
                      [](const HTTPRequest&) { return FakeReply::json(200, emptyFineBoard()); });
        transport->on("GET", kApi + "teams/" + teamId + "/match-ratings/pending",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"pending", QJsonArray{}}}); });
    }

    void quietEvents() {
        transport->on("GET", kApi + "events?limit=50*", [](const HTTPRequest&) {
            return FakeReply::json(200, page({}));
        });
    }

    // Restores a stored session whose bootstrap answers `body`; returns when it ended.
    void signIn(QJsonObject body) {
        storeTokens();
        transport->on("GET", kApi + "bootstrap", [body](const HTTPRequest&) { return FakeReply::json(200, body); });
        testsupport::await(store->start());
    }

    int sent(const QString& method, const QString& path) const { return transport->count(method, kApi + path); }
    int sentStartingWith(const QString& method, const QString& prefix) const {
        int n = 0;
        for (const HTTPRequest& request : transport->requests)
            if (request.method == method && FakeTransport::routeKey(request).startsWith(kApi + prefix))
                ++n;
        return n;
    }
};

// A signed-in store on team t1 (of t1 and t2) whose event, detail and bootstrap
// answers are the fixture's to change.
class TeamData : public StoreTest {
protected:
    std::function<FakeReply(const HTTPRequest&)> events = [](const HTTPRequest&) { return FakeReply::json(200, page({})); };
    std::function<FakeReply(const HTTPRequest&)> details = [](const HTTPRequest&) { return serverError(404, "NotFound"); };
    QJsonObject boot;

    void signInAs(const QString& role, QJsonObject account = user()) {
        boot = bootstrapBody({team("t1", role), team("t2", role)}, std::nullopt, account);
        transport->on("GET", kApi + "events?limit=50*", [this](const HTTPRequest& r) { return events(r); });
        transport->on("GET", kApi + "events/*", [this](const HTTPRequest& r) { return details(r); });
        transport->on("GET", kApi + "bootstrap", [this](const HTTPRequest&) { return FakeReply::json(200, boot); });
        quietTeam("t1");
        quietTeam("t2");
        storeTokens();
        testsupport::await(store->start());
        ASSERT_EQ(store->phase(), AppStore::Phase::ready);
        startRequests = std::exchange(transport->requests, {});
    }
    QList<HTTPRequest> startRequests; // what the start in signInAs sent, in order

    QStringList eventIDs() const {
        QStringList ids;
        for (const Event& e : store->events())
            ids << e.id;
        return ids;
    }
    Team teamNamed(const QString& id) const {
        const auto boot = store->bootstrap(); // a copy: the loop must not outlive it
        for (const Team& t : boot->teams)
            if (t.id == id)
                return t;
        return {};
    }
};

} // namespace storetest
