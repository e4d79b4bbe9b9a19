// The client against a real loopback backend over the production transport.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLSessionTransport.h"
#include "support/Await.h"
#include "server/TestBackend.h"

#include <gtest/gtest.h>

using testsupport::await;
using testsupport::spinUntil;

namespace {

// The least of the account answer these tests need: decoding reads user.id and nothing else.
struct Identity {
    struct User {
        QString id;
        static constexpr auto coding = coding::fields(coding::field("id", &User::id));
    };
    User user;
    static constexpr auto coding = coding::fields(coding::field("user", &Identity::user));
};

class EndToEndTest : public ::testing::Test {
protected:
    devserver::TestBackend backend;
    // Shared, so a test can look into the storage directly and a second client can start from what
    // the first one saved.
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    // Members are built in the order they are declared, so backend and storage must stay above the
    // client that is built from them.
    MobileAPI api{backend.origin(), std::nullopt, storage,
                  std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession())};

    void signIn() {
        // The order matters: the code is asked for first, then traded for a session, and bootstrap
        // then loads the account with that session.
        await(api.supabaseAuth().requestCode("ana@example.test"));
        await(api.signIn("ana@example.test", "123456"));
        await(api.bootstrap<Identity>());
    }
};

TEST_F(EndToEndTest, SignsInWithAnEmailedCodeAndBootstraps) {
    signIn();
    EXPECT_EQ(backend.sentCodes, (QList<QString>{"ana@example.test"}));
    ASSERT_TRUE(storage->stored());
    EXPECT_EQ(storage->stored()->verifiedAccountID, "account-1");
    EXPECT_EQ(storage->stored(), api.tokens());
    // Asking for the code and signing in share a single read of the auth configuration.
    EXPECT_EQ(backend.count("GET", "/api/mobile/auth/config"), 1);

    // A wrong code fails with the service's mapped code after one app-review attempt.
    try {
        await(api.signIn("ana@example.test", "000000"));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::server(403, "InvalidVerificationCode"));
    }
    EXPECT_EQ(backend.count("POST", "/api/mobile/auth/app-review"), 1);
    // The failed attempt also leaves the client without the tokens of the earlier sign-in.
    EXPECT_FALSE(api.tokens());
}

TEST_F(EndToEndTest, ConcurrentUnauthorisedRequestsRefreshOnceAndRetryEach) {
    signIn();
    backend.expireAccessTokens();
    int finished = 0;
    QList<QString> accounts;
    for (int i = 0; i < 4; ++i) {
        // The lambda captures nothing and takes references as parameters. The closure is a
        // temporary that dies at the end of this statement, while the coroutine is still waiting;
        // parameters live in the coroutine's frame, captures would not.
        [](MobileAPI& client, int& done, QList<QString>& seen) -> QCoro::Task<void> {
            const Identity identity = co_await client.get<Identity>(QStringLiteral("auth/me"));
            seen << identity.user.id;
            ++done;
        }(api, finished, accounts);
    }
    ASSERT_TRUE(spinUntil([&] { return finished == 4; }));
    EXPECT_EQ(accounts, QList<QString>(4, "account-1"));
    // Four requests meet a stale token at once, yet they share one refresh; 4 refused plus 4
    // repeated calls make the 8 below.
    EXPECT_EQ(backend.refreshCount, 1);
    EXPECT_EQ(backend.count("GET", "/api/mobile/auth/me"), 8) << "each refused once, retried once";
    EXPECT_EQ(storage->stored()->accessToken, api.tokens()->accessToken);
}

TEST_F(EndToEndTest, ARefusedRefreshExpiresTheSession) {
    signIn();
    backend.expireAccessTokens();
    backend.refuseRefresh = true;
    try {
        await(api.get<Identity>("auth/me"));
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::sessionExpired());
    }
    // A refused refresh clears both places, the tokens in memory and the stored item.
    EXPECT_FALSE(api.tokens());
    EXPECT_FALSE(storage->item);
}

TEST_F(EndToEndTest, RestoreRefreshesAndSignOutEndsTheServiceSession) {
    signIn();
    // A second client over the same storage stands for a restart of the app.
    MobileAPI restarted(backend.origin(), std::nullopt, storage,
                        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    EXPECT_TRUE(await(restarted.restoreSession()));
    // Restoring refreshes even though the stored access token had not been expired here.
    EXPECT_EQ(backend.refreshCount, 1);
    // Copied before sign-out, because the last check needs the old value.
    const QString access = restarted.tokens()->accessToken;
    await(restarted.signOut());
    EXPECT_FALSE(storage->item);
    // Polled, as the service may drop the token after signOut has already returned.
    ASSERT_TRUE(spinUntil([&] { return !backend.accessTokens.contains(access); }));
}

TEST_F(EndToEndTest, PlayerQRClaimCreatesAnAnonymousSession) {
    const PlayerQRLanding landing = await(api.playerQRLanding("qr-token"));
    ASSERT_TRUE(landing.isValid());
    // The claim needs the landing read before it, so the two calls can't be swapped.
    await(api.claimPlayerQR("qr-token", landing));
    EXPECT_EQ(storage->stored()->pendingPlayerQRClaim->token, "qr-token");
    EXPECT_EQ(backend.matching("POST", "/api/mobile/player-qr/qr-token").front().bearer(), api.tokens()->accessToken);
    // The landing is read without credentials; the claim already carries the new session's token.
    EXPECT_FALSE(backend.matching("GET", "/api/mobile/player-qr/qr-token").front().header("Authorization"));
}

} // namespace
