/*
 * Gives each store test a MobileAPI client that is already signed in, with a fake transport in
 * place of the network. SetUp restores a stored session through two canned auth routes and then
 * empties the request log. A test registers answers with serve(), runs a store on the client, and
 * checks what went out through sent() and body(). Errors that a store passes to onError() collect
 * in `reported` as user-facing text.
 */
#pragma once
// A signed-in API client over the in-memory transport, for the player-card stores.
#include "api/APIError.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace playercardstest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

// Its length is also what sent() cuts from each route, so expected requests are written without
// it.
inline const QString api = QStringLiteral("/api/mobile/");

inline QJsonObject benchmarkJson(const QString& id, const QString& unit = QStringLiteral("s"),
                                 const QString& direction = QStringLiteral("lower")) {
    return QJsonObject{{"id", id},          {"name", "Sprint " + id}, {"unit", unit},
                       {"section", "athletics"}, {"direction", direction}, {"source", "testDay"},
                       {"floor", 4.5},      {"teamTarget", 3.5},      {"onCard", true}};
}

inline QJsonObject memberJson(const QString& id, const QString& name) {
    return QJsonObject{{"id", id}, {"name", name}};
}

class StoreTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> client;
    QStringList reported;

    void SetUp() override {
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        client = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        // This route and the config route must be registered before restoreSession() runs.
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        client->preferredLanguages = [] { return QStringList{"en"}; };
        ASSERT_TRUE(testsupport::await(client->restoreSession()));
        // Drops the sign-in requests, so index 0 is the first one the test causes.
        transport->requests.clear();
    }

    std::function<void(std::exception_ptr)> onError() {
        // The callback refers to the fixture, so it must not be called after the test has ended.
        return [this](std::exception_ptr e) { reported.append(APIError::userMessage(e)); };
    }

    void serve(const QString& method, const QString& path, const QJsonValue& body, int status = 200) {
        // Captured by value, because the handler runs long after serve() has returned.
        transport->on(method, api + path, [=](const HTTPRequest&) {
            return body.isNull() ? FakeReply::text(status, "null") : FakeReply::json(status, body);
        });
    }

    QStringList sent() const {
        QStringList lines;
        for (const auto& request : transport->requests)
            lines.append(request.method + ' ' + FakeTransport::routeKey(request).mid(api.size()));
        return lines;
    }

    QJsonObject body(qsizetype index) const { return FakeTransport::bodyObject(transport->requests.at(index)); }
};

} // namespace playercardstest
