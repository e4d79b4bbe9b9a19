/*
 * Gives tests a MobileAPI that talks to a scripted FakeTransport and keeps its session in memory.
 * SetUp registers the configuration and refresh answers before makeClient builds the client, and
 * restore then goes through that refresh route to leave the client signed in. Tests share the
 * transport and the storage with the client, so they can change an answer or the stored item while
 * it lives.
 */
#pragma once
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace apitest {

using testsupport::FakeReply;
using testsupport::FakeTransport;

struct TestBootstrap {
    struct User {
        QString id;
        static constexpr auto coding = coding::fields(coding::field("id", &User::id));
    };
    User user;
    static constexpr auto coding = coding::fields(coding::field("user", &TestBootstrap::user));
};

inline const QString kRefreshPath = "/auth/v1/token?grant_type=refresh_token";

class MobileAPITest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::unique_ptr<MobileAPI> api;
    int refreshes = 0;

    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        // Every refresh hands out "access-N"/"refresh-N".
        transport->on("POST", kRefreshPath, [this](const HTTPRequest&) {
            // Counted before the reply is built, so the first refresh answers with 1 and not 0.
            ++refreshes;
            return FakeReply::json(200, QJsonObject{{"access_token", QString("access-%1").arg(refreshes)},
                                                    {"refresh_token", QString("refresh-%1").arg(refreshes)}});
        });
        makeClient(QUrl("https://api.example.test"));
    }

    // Replaces the client but keeps transport and storage, so routes, request log and stored item
    // carry over.
    void makeClient(const QUrl& origin, std::optional<QUrl> web = std::nullopt) {
        api = std::make_unique<MobileAPI>(origin, web, storage, transport);
        api->preferredLanguages = [] { return QStringList{"en-GB"}; };
    }

    // Stores a session and restores it: the restore's refresh installs "access-1"/"refresh-1"
    // (keeping the verified account and pending claim). The request log starts empty.
    SessionTokens restore(std::optional<QString> verified = std::nullopt,
                          std::optional<PendingPlayerQRClaim> pending = std::nullopt) {
        // The refresh trades "r0" for the next numbered pair; a second restore in one test gives
        // "access-2" unless refreshes is set back to 0.
        storage->item = coding::encode(SessionTokens{"stored", "r0", verified, pending}, coding::file());
        EXPECT_TRUE(testsupport::await(api->restoreSession()));
        transport->requests.clear();
        return *api->tokens();
    }

    static SessionTokens tokens(QString access, QString refresh = "r0") {
        return SessionTokens{std::move(access), std::move(refresh), std::nullopt, std::nullopt};
    }
    static QString bearer(const HTTPRequest& request) {
        // A missing header reads as an empty string, so tests can compare without unwrapping.
        return request.header("Authorization").value_or(QString());
    }
};

} // namespace apitest
