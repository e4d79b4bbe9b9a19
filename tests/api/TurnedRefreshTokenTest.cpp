// A refresh token is good for one refresh. When another program of the same person's spent it
// and stored the pair it got, the service refuses this client's token: the client reads the
// keyring again and goes on with the newer pair before it gives the session up.
#include "MobileAPITestFixture.h"

#include <QJsonDocument>

namespace apitest {
namespace {

using testsupport::await;

QString sentRefreshToken(const HTTPRequest& request) {
    return QJsonDocument::fromJson(request.body.value_or(QByteArray())).object().value("refresh_token").toString();
}

} // namespace

TEST_F(MobileAPITest, ARefreshTokenTurnedByAnotherProgramIsReadAgainFromTheKeyring) {
    struct Case {
        const char* what;
        // What the other program stored, when it stored anything: its refresh token and account.
        std::optional<QString> otherToken;
        std::optional<QString> otherAccount;
        bool otherTokenAccepted;
        bool sessionGoesOn;
        int refreshesSent;
    };
    const Case cases[] = {
        {"the other program stored the pair it got", "other-refresh", "account-1", true, true, 2},
        {"the newer token is refused too", "other-refresh", "account-1", false, false, 2},
        {"nobody stored a newer token", std::nullopt, std::nullopt, false, false, 1},
        {"the keyring holds another account's session", "other-refresh", "account-2", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refreshes = 0;
        restore("account-1"); // holds "access-1"/"refresh-1"
        QStringList sent;
        transport->on("GET", "/api/mobile/x", [](const HTTPRequest& request) {
            return request.header("Authorization") == QString("Bearer other-access-2")
                       ? FakeReply::json(200, QJsonObject{})
                       : FakeReply::json(401, QJsonObject{});
        });
        transport->on("POST", kRefreshPath, [&](const HTTPRequest& request) {
            const QString token = sentRefreshToken(request);
            sent << token;
            if (token == "refresh-1" && c.otherToken) {
                // Spent by the other program a moment ago, which stored its new pair.
                storage->item = coding::encode(SessionTokens{"other-access-1", *c.otherToken, c.otherAccount, std::nullopt},
                                               coding::file());
            }
            if (token == "other-refresh" && c.otherTokenAccepted)
                return FakeReply::json(200, QJsonObject{{"access_token", "other-access-2"},
                                                        {"refresh_token", "other-refresh-2"}});
            return FakeReply::json(400, QJsonObject{{"error_code", "refresh_token_already_used"}});
        });
        if (c.sessionGoesOn) {
            EXPECT_NO_THROW(await(api->send("x", "GET")));
            ASSERT_TRUE(api->tokens());
            EXPECT_EQ(api->tokens()->accessToken, "other-access-2");
            EXPECT_EQ(api->tokens()->verifiedAccountID, "account-1");
            await(api->tokensSaved());
            ASSERT_TRUE(storage->stored());
            EXPECT_EQ(storage->stored()->refreshToken, "other-refresh-2");
            EXPECT_EQ(transport->count("GET", "/api/mobile/x"), 2) << "the request is sent again, once";
        } else {
            try {
                await(api->send("x", "GET"));
                ADD_FAILURE() << "the session went on";
            } catch (const APIError& error) {
                EXPECT_EQ(error, APIError::sessionExpired());
            }
            EXPECT_FALSE(api->tokens());
        }
        EXPECT_EQ(sent.size(), c.refreshesSent) << sent.join(", ").toStdString();
        EXPECT_EQ(sent.value(0), "refresh-1");
        SetUp();
    }
}

} // namespace apitest
