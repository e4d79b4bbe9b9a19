// Sign-in, sign-out, bootstrap, account e-mail, claims and player QR claims.
#include "MobileAPITestFixture.h"

using namespace apitest;
using testsupport::await;

namespace {

// Runs the callable and compares what it throws with expected by value. E is deduced from
// expected, so an exception of an unrelated type is not caught here and fails the test on its own.
// Callers await inside the lambda, because a task hands over its error only when it is awaited.
template <class E> void expectThrows(auto&& run, const E& expected) {
    try {
        run();
        ADD_FAILURE() << "no error";
    } catch (const E& error) {
        EXPECT_EQ(error, expected) << error.what();
    }
}

const QString kVerifyPath = "/auth/v1/verify";

// Adds answers for sign-in, anonymous sign-up and bootstrap to the base fixture. Registering the
// same method and path again takes the place of the earlier answer, which tests use to change the
// service's behaviour midway.
class MobileAPISessionTest : public MobileAPITest {
protected:
    void SetUp() override {
        MobileAPITest::SetUp();
        transport->on("POST", kVerifyPath, [](const HTTPRequest&) {
            return FakeReply::json(200,
                                   QJsonObject{{"access_token", "signed-in"}, {"refresh_token", "signed-r"}});
        });
        transport->on("POST", "/auth/v1/signup", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "anon"}, {"refresh_token", "anon-r"}});
        });
        transport->on("GET", "/api/mobile/bootstrap", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"user", account("account-1")}, {"teams", QJsonArray()}});
        });
    }
    // Tests compare a stored claim with a fresh landing(), so it has to return equal values on
    // each call.
    static PlayerQRLanding landing() { return {"VALID", "Ana", "Team", "Club", "t1", {}}; }
    // The smallest reply that reads as a whole account.
    static QJsonObject account(const QString& id) { return {{"id", id}, {"isCoach", false}}; }
};

// The account identifier arrives in two steps: signIn stores the pair with no verifiedAccountID,
// and the first bootstrap fills it in from user.id.
TEST_F(MobileAPISessionTest, SignInStoresTheVerifiedPairThenBootstrapRecordsTheAccount) {
    await(api->signIn("a@example.test", "123456"));
    EXPECT_EQ(api->tokens(), (SessionTokens{"signed-in", "signed-r", std::nullopt, std::nullopt}));
    EXPECT_EQ(storage->stored(), api->tokens());
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("POST", kVerifyPath).front()),
              (QJsonObject{{"email", "a@example.test"}, {"token", "123456"}, {"type", "email"}}));

    const TestBootstrap first = await(api->bootstrap<TestBootstrap>());
    EXPECT_EQ(first.user.id, "account-1");
    EXPECT_EQ(storage->stored()->verifiedAccountID, "account-1");
    const int saves = storage->saves;
    await(api->bootstrap<TestBootstrap>());
    EXPECT_EQ(storage->saves, saves + 1) << "saved again with the same identifier";

    // The identifier is the session's at once; a save that fails is told, not thrown.
    storage->failSaves = true;
    std::exception_ptr told;
    // This callback is how bootstrap reports the failed save, since the call itself returns
    // normally. Memory then says account-2 while the store still says account-1, and both are
    // checked below.
    api->tokensNotSaved = [&told](std::exception_ptr error) { told = error; };
    transport->on("GET", "/api/mobile/bootstrap", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"id", "account-2"}}}});
    });
    EXPECT_EQ(await(api->bootstrap<TestBootstrap>()).user.id, "account-2");
    EXPECT_EQ(api->tokens()->verifiedAccountID, "account-2");
    EXPECT_EQ(storage->stored()->verifiedAccountID, "account-1");
    ASSERT_TRUE(told);
    expectThrows([&] { std::rethrow_exception(told); }, APIError::storage());
    // Handing the error to the callback does not use it up: a caller that asks tokensSaved()
    // afterwards still gets it.
    expectThrows([&] { await(api->tokensSaved()); }, APIError::storage());
}

// Before it sends a code, signIn cancels the running refresh, clears the session in memory and
// deletes the stored one. The deletion is made to fail here, so the verify request must never go
// out, yet the old session is gone from memory all the same.
TEST_F(MobileAPISessionTest, SignInCancelsARunningRefreshAndStopsWhenTheStoreFails) {
    restore();
    transport->on("GET", "/api/mobile/x",
                  [](const HTTPRequest&) { return FakeReply::json(401, QJsonObject{}); });
    transport->on("POST", kRefreshPath, [](const HTTPRequest&) {
        FakeReply reply =
            FakeReply::json(200, QJsonObject{{"access_token", "late"}, {"refresh_token", "late-r"}});
        // Holding the reply keeps the refresh waiting while the sign-in runs; release() further
        // down lets it through.
        reply.hold = true;
        return reply;
    });
    bool requestEnded = false;
    std::exception_ptr requestError;
    // The lambda captures nothing and takes references as parameters, because the closure is a
    // temporary that dies at the end of this statement while the coroutine goes on. Captures would
    // dangle after its first suspension; the parameters refer to objects that outlive it. The
    // returned task is dropped, so the ended flag is what tells that the body has finished.
    [](MobileAPI& client, bool& ended, std::exception_ptr& error) -> QCoro::Task<void> {
        try {
            co_await client.send("x", "GET");
        } catch (...) {
            error = std::current_exception();
        }
        ended = true;
    }(*api, requestEnded, requestError);
    // No event loop turn is needed before this check: the coroutine runs at once as far as the
    // held refresh, past the 401 that caused it.
    ASSERT_TRUE(api->isRefreshing());
    const QUuid before = api->generation();
    storage->failDeletes = true;
    expectThrows([&] { await(api->signIn("a@example.test", "1")); }, APIError::storage());
    EXPECT_FALSE(api->tokens());
    EXPECT_FALSE(api->isRefreshing());
    EXPECT_NE(api->generation(), before);
    EXPECT_EQ(transport->count("POST", kVerifyPath), 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return requestEnded; }));
    // The request that was waiting for the refresh ends as a cancellation, not with the 401 it
    // first received.
    EXPECT_TRUE(isCancellation(requestError));
    // The pair "late" is let through only after the cancellation. Waiting until nothing is held
    // matters, as the last check could otherwise pass simply because the answer had not arrived
    // yet.
    transport->release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 0; }));
    EXPECT_FALSE(api->tokens()) << "the cancelled refresh stores nothing";
}

// The opposite order to the test above: the sign-in is already waiting for its verification when a
// sign-out runs to its end. The pair that then arrives must reach neither memory nor the store,
// and the caller of signIn hears a cancellation.
TEST_F(MobileAPISessionTest, ASignInOvertakenBySignOutStoresNothing) {
    transport->on("POST", kVerifyPath, [](const HTTPRequest&) {
        FakeReply reply =
            FakeReply::json(200, QJsonObject{{"access_token", "late"}, {"refresh_token", "late-r"}});
        reply.hold = true;
        return reply;
    });
    std::exception_ptr error;
    bool ended = false;
    [](MobileAPI& client, bool& done, std::exception_ptr& failure) -> QCoro::Task<void> {
        try {
            co_await client.signIn("a@example.test", "1");
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    }(*api, ended, error);
    // This has to finish before release(). With the answer let through first, the sign-in could
    // complete normally and the overtaking would not be tested.
    await(api->signOut());
    transport->release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return ended; }));
    EXPECT_TRUE(isCancellation(error));
    EXPECT_FALSE(api->tokens());
    EXPECT_FALSE(storage->item);
}

TEST_F(MobileAPISessionTest, SignOutClearsFirstAndTellsTheServiceAfterwards) {
    restore("account-1");
    // Filled by the route at the moment the logout request goes out, so it records the order of
    // the two steps. Looking at the store after signOut could not show which came first.
    QList<bool> storedWhenLoggingOut;
    transport->on("POST", "/auth/v1/logout?scope=local", [&](const HTTPRequest&) {
        storedWhenLoggingOut << storage->item.has_value();
        // The service call fails, and signOut still has to return without an error: only a failed
        // deletion in the store is reported to the caller.
        return FakeReply::failure(std::make_exception_ptr(std::runtime_error("offline")));
    });
    const QUuid before = api->generation();
    await(api->signOut());
    EXPECT_FALSE(api->tokens());
    EXPECT_FALSE(storage->item);
    EXPECT_NE(api->generation(), before);
    // The logout is not part of what signOut waits for, so the test spins until the route has been
    // called.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !storedWhenLoggingOut.isEmpty(); }));
    EXPECT_EQ(storedWhenLoggingOut, (QList<bool>{false})) << "the stored session was gone before the logout";
    const HTTPRequest logout = transport->matching("POST", "/auth/v1/logout?scope=local").front();
    // tokens() is already empty, yet the request carries the old access token, so the token has to
    // be kept aside before memory is cleared.
    EXPECT_EQ(logout.header("Authorization"), "Bearer access-1");
    EXPECT_EQ(logout.body, "{}");

    // Signed out already: no request, the item is still deleted and the generation renewed.
    transport->requests.clear();
    storage->item = "{}";
    const QUuid again = api->generation();
    await(api->signOut());
    EXPECT_FALSE(storage->item);
    EXPECT_NE(api->generation(), again);
    EXPECT_TRUE(transport->requests.isEmpty());

    // A failed deletion still resets memory and is reported.
    restore();
    storage->failDeletes = true;
    expectThrows([&] { await(api->signOut()); }, APIError::storage());
    EXPECT_FALSE(api->tokens());
}

TEST_F(MobileAPISessionTest, TheServiceLogoutEndsWithTheClient) {
    restore("account-1");
    transport->on("POST", "/auth/v1/logout?scope=local", [](const HTTPRequest&) {
        FakeReply reply = FakeReply::text(204, {});
        reply.hold = true; // the service never answers
        return reply;
    });
    await(api->signOut());
    // signOut has returned although the logout is unanswered, which shows that a silent service
    // cannot block a sign-out.
    ASSERT_EQ(transport->heldCount(), 1);
    // The logout still waiting is dropped with the client, at once: nothing of it is left
    // to outlive the client.
    api.reset();
    // Checked without spinning the event loop, because the held request has to be gone as soon as
    // the client is destroyed and not a turn later.
    EXPECT_EQ(transport->heldCount(), 0);
    transport->release();
    // The logout was sent once, and neither the drop nor the release led to another.
    EXPECT_EQ(transport->count("POST", "/auth/v1/logout?scope=local"), 1);
}

TEST_F(MobileAPISessionTest, AccountEmailVerificationNeedsABootstrappedSession) {
    // This route nests its pair under "tokens" with camel-case names, unlike the access_token and
    // refresh_token of the auth routes.
    transport->on("POST", "/api/mobile/auth/email/verify", [](const HTTPRequest&) {
        return FakeReply::json(
            200, QJsonObject{{"tokens", QJsonObject{{"accessToken", "new"}, {"refreshToken", "new-r"}}}});
    });
    // No account identifier is passed, so the session counts as not bootstrapped. The route would
    // answer with a new pair, but the call has to end as cancelled and leave the held tokens as
    // they were.
    const SessionTokens held = restore();
    try {
        await(api->verifyAccountEmail("a@example.test", "1"));
        ADD_FAILURE();
    } catch (const CancelledError&) {
    }
    EXPECT_EQ(api->tokens(), held);

    const PendingPlayerQRClaim claim{"tok", landing()};
    restore("account-1", claim);
    await(api->verifyAccountEmail("a@example.test", "1"));
    // Only the pair is exchanged: the account identifier and the pending claim are carried over
    // from the session before.
    EXPECT_EQ(api->tokens(), (SessionTokens{"new", "new-r", "account-1", claim}));
    EXPECT_EQ(storage->stored(), api->tokens());
}

TEST_F(MobileAPISessionTest, PublicClaimRequestsCarryNoCredentialsAndEncodeTheCode) {
    // The segment is written "ab%2Dc%5F9"; QUrl normalises escaped unreserved characters
    // ("-", "_") back, an equivalent URI.
    restore();
    transport->on("GET", "/api/mobile/claim/ab-c_9", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"status", "VALID"}});
    });
    transport->on("POST", "/api/mobile/claim/ab-c_9/email", [](const HTTPRequest&) {
        return FakeReply::json(404, QJsonObject{{"error", "ClaimLinkNotFound"}});
    });
    // One path serves two calls, told apart by the Authorization header. reserveClaimEmail posts
    // without it and gets an e-mail address back; claimLink posts with it and gets a user.
    transport->on("POST", "/api/mobile/claim/ab-c_9", [](const HTTPRequest& request) {
        if (request.header("Authorization"))
            return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"id", "u"}}}});
        return FakeReply::json(200, QJsonObject{{"email", "a@example.test"}});
    });
    EXPECT_EQ(await(api->claimLinkLanding("ab-c_9")).status, "VALID");
    expectThrows([&] { await(api->checkClaimEmail("ab-c_9", "a@example.test")); },
                 APIError::server(404, "ClaimLinkNotFound"));
    EXPECT_EQ(await(api->reserveClaimEmail("ab-c_9", "a@example.test")), "a@example.test");
    // A session is held during these calls, so the missing header is a choice of the client and
    // not a lack of tokens. The loop has to run before claimLink, whose request does carry the
    // token.
    for (const HTTPRequest& request : transport->requests)
        EXPECT_EQ(request.header("Authorization"), std::nullopt) << request.url.toString().toStdString();
    await(api->claimLink("ab-c_9"));
    EXPECT_EQ(transport->requests.back().header("Authorization"), "Bearer access-1");
    // No body at all, in contrast to the "{}" that the logout sends.
    EXPECT_FALSE(transport->requests.back().body.has_value());
}

// The scheme of the resolved address decides the result: https becomes webcals and http becomes
// webcal. A relative path takes scheme, host and port from the API origin, while an absolute one
// keeps its own, so the last row gives webcal although the API itself uses https. Query and port
// survive the change.
TEST_F(MobileAPISessionTest, CalendarFeedTakesTheSubscriptionScheme) {
    const std::tuple<QUrl, QString, QString> rows[] = {
        {QUrl("https://api.example.test"), "/api/mobile/calendar/feed.ics",
         "webcals://api.example.test/api/mobile/calendar/feed.ics"},
        {QUrl("http://127.0.0.1:8080"), "/feed.ics?k=1", "webcal://127.0.0.1:8080/feed.ics?k=1"},
        {QUrl("https://api.example.test"), "https://cal.example.test/f.ics",
         "webcals://cal.example.test/f.ics"},
        {QUrl("https://api.example.test"), "http://cal.example.test/f.ics",
         "webcal://cal.example.test/f.ics"},
    };
    for (const auto& [origin, path, expected] : rows) {
        // The origin is given when a client is built, so each row needs a new client, which then
        // gets its own session from restore().
        makeClient(origin);
        const QString served = path; // a lambda may not capture a structured binding (clang 14)
        transport->on("GET", "/api/mobile/account/calendar-feed", [served](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"path", served}});
        });
        restore();
        EXPECT_EQ(await(api->calendarFeedURL()).toString(), expected);
    }
}

// With neither tokens in memory nor a stored item, claimPlayerQR signs up anonymously, saves the
// pending claim and only then posts the claim with the new token.
TEST_F(MobileAPISessionTest, PlayerQRClaimWithoutASessionSignsUpAndStoresTheClaimFirst) {
    std::optional<SessionTokens> storedAtClaim;
    transport->on("POST", "/api/mobile/player-qr/tok", [&](const HTTPRequest& request) {
        // Read inside the route, so it shows the store as the claim request goes out. A check
        // after the call could not tell whether the claim was saved before or after sending.
        storedAtClaim = storage->stored();
        EXPECT_EQ(request.header("Authorization"), "Bearer anon");
        return FakeReply::json(200, QJsonObject{{"user", account("u")}});
    });
    await(api->claimPlayerQR("tok", landing()));
    EXPECT_EQ(transport->count("POST", "/auth/v1/signup"), 1);
    ASSERT_TRUE(storedAtClaim);
    EXPECT_EQ(storedAtClaim->pendingPlayerQRClaim, (PendingPlayerQRClaim{"tok", landing()}));
    EXPECT_FALSE(storedAtClaim->verifiedAccountID);

    // Success alone does not remove the pending claim. It stays until this separate call, which
    // has to clear both memory and the store.
    await(api->clearPendingPlayerQRClaim());
    EXPECT_FALSE(storage->stored()->pendingPlayerQRClaim);
    EXPECT_FALSE(api->tokens()->pendingPlayerQRClaim);
}

// A store that fails to answer is not an empty store. Taking one for the other would sign up an
// anonymous user and overwrite the real session with it.
TEST_F(MobileAPISessionTest, AnUnreadableStoreNeverLeadsToAnAnonymousSignUp) {
    storage->item = R"({"accessToken":"real","refreshToken":"real-r","verifiedAccountID":"acc"})";
    storage->failLoads = true;
    expectThrows([&] { await(api->claimPlayerQR("tok", landing())); }, APIError::storage());
    EXPECT_EQ(transport->count("POST", "/auth/v1/signup"), 0);
    // stored() still reads the item while failLoads is set, so it can show that the session was
    // left untouched.
    EXPECT_EQ(storage->stored()->accessToken, "real");
}

TEST_F(MobileAPISessionTest, ASessionHeldOnlyInMemoryIsNeverReplacedByASignUp) {
    // Signed in, but the stored item is gone (its save failed, or the keychain lost it).
    restore("account-1");
    storage->item.reset();
    // Memory and store disagree, and the session in memory has to win. Going by the empty store
    // alone would replace a verified account with an anonymous one.
    expectThrows([&] { await(api->claimPlayerQR("tok", landing())); }, APIError::accessDenied());
    EXPECT_EQ(transport->count("POST", "/auth/v1/signup"), 0);
    EXPECT_EQ(api->tokens()->accessToken, "access-1");
    EXPECT_EQ(api->tokens()->verifiedAccountID, "account-1");
    EXPECT_FALSE(storage->item);
}

// The steps build on each other: each starts from the routes, tokens or stored claim that the ones
// before it left, so moving one changes what the later ones test.
TEST_F(MobileAPISessionTest, PlayerQRClaimAgainstAnExistingSession) {
    // A signed-in account without a pending claim.
    restore("account-1");
    expectThrows([&] { await(api->claimPlayerQR("tok", landing())); }, APIError::accessDenied());
    // The refusal is decided locally, before a single request is sent.
    EXPECT_TRUE(transport->requests.isEmpty());

    transport->on("POST", "/api/mobile/player-qr/tok", [](const HTTPRequest&) {
        return FakeReply::json(500, QJsonObject{{"error", "Boom"}});
    });
    // The same pending claim, nothing in memory: restore (one refresh) and resend, no sign-up.
    api->resetSession();
    storage->item = coding::encode(
        SessionTokens{"s", "r0", std::nullopt, PendingPlayerQRClaim{"tok", landing()}}, coding::file());
    // The counter keeps running across the whole test, so the difference is compared and not a
    // fixed number.
    const int refreshesBefore = refreshes;
    expectThrows([&] { await(api->claimPlayerQR("tok", landing())); }, APIError::server(500, "Boom"));
    EXPECT_EQ(refreshes, refreshesBefore + 1);
    EXPECT_EQ(transport->count("POST", "/auth/v1/signup"), 0);
    EXPECT_EQ(storage->stored()->pendingPlayerQRClaim->token, "tok")
        << "a failed claim keeps the pending claim";

    // Another token on an established account: access denied, the old claim stays.
    expectThrows([&] { await(api->claimPlayerQR("other", landing())); }, APIError::accessDenied());
    // The refused token "other" did not overwrite "tok". Bootstrap still answers with account-1
    // here, as set up by the fixture; the next step takes that away.
    EXPECT_EQ(storage->stored()->pendingPlayerQRClaim->token, "tok");

    // Another token while the bootstrap is refused and no account is verified: replaced and sent.
    transport->on("GET", "/api/mobile/bootstrap",
                  [](const HTTPRequest&) { return FakeReply::json(403, QJsonObject{}); });
    transport->on("POST", "/api/mobile/player-qr/other", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"user", account("u")}});
    });
    // The dereference relies on the failed claims above having left the session in memory. Its
    // pair is reused with the identifier cleared, so that with bootstrap answering 403 nothing
    // vouches for an account any more.
    SessionTokens held = *api->tokens();
    held.verifiedAccountID.reset();
    api->resetSession();
    storage->item = coding::encode(held, coding::file());
    await(api->claimPlayerQR("other", landing()));
    // The new claim takes the place of the old one within the same session: no sign-up was needed
    // to send it.
    EXPECT_EQ(storage->stored()->pendingPlayerQRClaim->token, "other");
    EXPECT_EQ(transport->count("POST", "/auth/v1/signup"), 0);
}

// Each reply has status 200, so the body alone decides. A readable account needs an id and a
// boolean isCoach; the last row holds a complete account but under the wrong key. The same body is
// fed to both operations, which have to agree on it.
TEST_F(MobileAPISessionTest, TakeoverAndPlayerQRRepliesMustReadAsAWholeAccount) {
    struct Row {
        const char* name;
        QJsonObject reply;
        bool reads;
    };
    const Row rows[] = {
        {"whole account",
         {{"user", QJsonObject{{"id", "u"}, {"isCoach", true}, {"emailVerified", "2026-01-01T00:00:00Z"}}}},
         true},
        {"identifier only", {{"user", QJsonObject{{"id", "u"}}}}, false},
        {"coach flag of the wrong type", {{"user", QJsonObject{{"id", "u"}, {"isCoach", "yes"}}}}, false},
        {"no account", {{"account", account("u")}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restore();
        const QJsonObject reply = row.reply;
        transport->on("POST", "/api/mobile/auth/member-takeover",
                      [reply](const HTTPRequest&) { return FakeReply::json(200, reply); });
        transport->on("POST", "/api/mobile/player-qr/tok",
                      [reply](const HTTPRequest&) { return FakeReply::json(200, reply); });
        bool takeoverRead = true;
        // Only a DecodeError counts as an unreadable reply. Another exception, such as a refusal,
        // leaves the test and fails it, so it cannot pass for the expected outcome.
        try {
            await(api->confirmMemberTakeover());
        } catch (const coding::DecodeError&) {
            takeoverRead = false;
        }
        EXPECT_EQ(takeoverRead, row.reads);
        EXPECT_EQ(FakeTransport::bodyObject(transport->requests.back()), QJsonObject());

        // The claim needs a different start from the takeover. A stored session that already holds
        // the pending claim "tok" makes claimPlayerQR resend it, so the reply under test is
        // reached without a sign-up.
        api->resetSession();
        storage->item = coding::encode(
            SessionTokens{"s", "r0", std::nullopt, PendingPlayerQRClaim{"tok", landing()}}, coding::file());
        bool claimRead = true;
        try {
            await(api->claimPlayerQR("tok", landing()));
        } catch (const coding::DecodeError&) {
            claimRead = false;
        }
        EXPECT_EQ(claimRead, row.reads);
        // This holds for the readable row too, because a successful claim also stays pending until
        // it is cleared explicitly.
        EXPECT_EQ(storage->stored()->pendingPlayerQRClaim->token, "tok")
            << "an unreadable reply keeps the claim";
    }
}

// More lenient than the takeover and player QR replies: a user with only an id is accepted here,
// the very body that the test above expects to be refused.
TEST_F(MobileAPISessionTest, AClaimLinkReplyNeedsOnlyTheAccountIdentifier) {
    restore();
    transport->on("POST", "/api/mobile/claim/c1", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"id", "u"}}}});
    });
    await(api->claimLink("c1"));
    // Replaces the first answer with a user that has a name but no id, the one field this reply
    // cannot do without.
    transport->on("POST", "/api/mobile/claim/c1", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"name", "Ana"}}}});
    });
    EXPECT_THROW(await(api->claimLink("c1")), coding::DecodeError);
}

TEST_F(MobileAPISessionTest, PlayerQRLandingIsPublic) {
    restore();
    transport->on("GET", "/api/mobile/player-qr/tok", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"status", "EXPIRED"}});
    });
    // An expired code comes back as an ordinary status in the landing and not as an error, so
    // callers have to look at the status.
    EXPECT_EQ(await(api->playerQRLanding("tok")).status, "EXPIRED");
    // restore() left a session in place, so the header is absent by choice and not for want of a
    // token.
    EXPECT_EQ(transport->requests.back().header("Authorization"), std::nullopt);
}

} // namespace
