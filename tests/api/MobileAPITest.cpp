/*
 * Drives a MobileAPI client against a fake transport and a fake token store, then checks the
 * requests sent, the errors raised and the tokens left in memory and in storage. Many tests begin
 * with restore(), which leaves a session holding access-1 and a refresh count of 1, so a later
 * count of 2 means one further refresh. To fix the order of events, a test starts a task in the
 * background, has a handler hold its reply or the store hold its save, changes the session
 * meanwhile, then lets go and spins until the outcome is done. Registering a route again replaces
 * its earlier handler, and several tests depend on that.
 */
#include "MobileAPITestFixture.h"

#include "api/URLError.h"
#include "api/contracts/RequestBodies.h"

using namespace apitest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Result slot shared by a background task and the test that watches it. After `done` turns true,
// either `value` or `error` is set; before that, neither says anything.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

// Starts `task` and lets it run in the background; the outcome lands in the result.
template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
    // Shared ownership lets the coroutine write its result even if the test has already returned
    // on a failed ASSERT and dropped its own pointer.
    auto outcome = std::make_shared<Outcome<T>>();
    // The task and the slot are passed as parameters, not captured. Parameters are moved into the
    // coroutine frame, while captures would stay in this temporary lambda and be gone after the
    // first suspension.
    [](QCoro::Task<T> inner, std::shared_ptr<Outcome<T>> out) -> QCoro::Task<void> {
        try {
            out->value.emplace(co_await std::move(inner));
        } catch (...) {
            // Keeps the exception for the test to inspect; nobody awaits the outer task, so a
            // throw from it would go unnoticed.
            out->error = std::current_exception();
        }
        // Set last and on both paths, so a test that spins on `done` can read the value or the
        // error straight after.
        out->done = true;
    }(std::move(task), outcome);
    return outcome;
}

// Counterpart of Outcome for tasks without a result, since std::optional<void> does not exist.
struct Ended {
    std::exception_ptr error;
    bool done = false;
};

// Same scheme as start(): the slot is shared, the wrapper takes its arguments as parameters, and
// `done` follows the error.
std::shared_ptr<Ended> startVoid(QCoro::Task<void> task) {
    auto outcome = std::make_shared<Ended>();
    [](QCoro::Task<void> inner, std::shared_ptr<Ended> out) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), outcome);
    return outcome;
}

// Tells whether a stored exception is an E equal to `expected`. The only way to look inside an
// exception_ptr is to rethrow it, so `error` must not be null. Another exception type gives false
// and does not escape.
template <class E>
bool holds(const std::exception_ptr& error, const E& expected) {
    try {
        std::rethrow_exception(error);
    } catch (const E& caught) {
        return caught == expected;
    } catch (...) {
        return false;
    }
}

// Answers 200 only to the given bearer token, 401 otherwise.
FakeTransport::Handler acceptOnly(QString token) {
    // The token is captured by value because the handler is called long after acceptOnly() has
    // returned.
    return [token](const HTTPRequest& request) {
        // A request without the header compares unequal as well, so it gets the 401.
        if (request.header("Authorization") == "Bearer " + token)
            return FakeReply::json(200, QJsonObject{{"ok", true}});
        return FakeReply::json(401, QJsonObject{{"error", "Unauthorized"}});
    };
}

TEST_F(MobileAPITest, BuildsRequestsUnderThePrefixedOrigin) {
    // The base URL has a path of its own, so the routes registered in this test must carry /prefix
    // too.
    makeClient(QUrl("https://api.example.test/prefix"));
    transport->on("GET", "/prefix/api/mobile/auth/config", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
    });
    restore();
    // Nine languages go in and six come out: the first without a weight, then 0.9 down to 0.5 in
    // steps of 0.1. g, h and i are dropped.
    api->preferredLanguages = [] { return QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}; };
    transport->on("POST", "/prefix/api/mobile/events?limit=50", [](const HTTPRequest&) { return FakeReply::text(204, ""); });
    // The two caller headers are treated differently: the forged Authorization gives way to the
    // session's token, while the Content-Type is kept.
    const HTTPResult result = await(api->send("events?limit=50", "POST", QByteArray("{}"),
                                              {{"Authorization", "Bearer forged"}, {"Content-Type", "image/jpeg"}}));
    EXPECT_EQ(result.status, 204);
    EXPECT_TRUE(result.data.isEmpty());
    // Counts the send alone, so it depends on restore() leaving the request list empty.
    ASSERT_EQ(transport->requests.size(), 1);
    const HTTPRequest& sent = transport->requests.front();
    EXPECT_EQ(sent.url.toString(), "https://api.example.test/prefix/api/mobile/events?limit=50");
    EXPECT_EQ(bearer(sent), "Bearer access-1");
    EXPECT_EQ(sent.header("content-type"), "image/jpeg");
    EXPECT_EQ(sent.header("Accept-Language"), "a, b;q=0.9, c;q=0.8, d;q=0.7, e;q=0.6, f;q=0.5");
    EXPECT_EQ(sent.timeout, std::chrono::seconds(60));
    EXPECT_FALSE(sent.followRedirects);

    // sendOnce with the flag clear adds no credentials of ours, and keeps the caller's own.
    transport->on("GET", "/prefix/api/mobile/public", [](const HTTPRequest&) { return FakeReply::text(200, "{}"); });
    await(api->sendOnce("public", "GET", std::nullopt, {{"X-Caller", "1"}}, false));
    EXPECT_EQ(transport->requests.back().header("Authorization"), std::nullopt);
    EXPECT_EQ(transport->requests.back().header("X-Caller"), "1");
    await(api->sendOnce("public", "GET", std::nullopt, {{"Authorization", "Basic caller"}}, false));
    EXPECT_EQ(transport->requests.back().header("Authorization"), "Basic caller");
}

TEST_F(MobileAPITest, StatusesBecomeTypedErrors) {
    restore();
    // One reply and the error it must turn into.
    struct Row {
        FakeReply reply;
        std::optional<APIError> expected; // none: success
    };
    // The 403 becomes accessDenied, while other failures keep their status. The server's `error`
    // is used only if it is a string: HTML, the number 7 and an empty body all fall back to the
    // general text. The 302 counts as a failure because redirects are not followed.
    const Row rows[] = {
        {FakeReply::json(200, QJsonObject{{"a", 1}}), std::nullopt},
        {FakeReply::json(403, QJsonObject{{"error", "Forbidden"}}), APIError::accessDenied()},
        {FakeReply::json(422, QJsonObject{{"error", "InvalidVerificationCode"}}),
         APIError::server(422, "InvalidVerificationCode")},
        {FakeReply::text(502, "<html>Bad gateway</html>"), APIError::server(502, "Please try again.")},
        {FakeReply::json(409, QJsonObject{{"error", 7}}), APIError::server(409, "Please try again.")},
        {FakeReply::text(302, ""), APIError::server(302, "Please try again.")},
    };
    for (const Row& row : rows) {
        // The reply is copied into the handler, and each pass replaces the handler of the pass
        // before.
        transport->on("GET", "/api/mobile/thing", [reply = row.reply](const HTTPRequest&) { return reply; });
        try {
            await(api->send("thing", "GET"));
            // Reached only if send() returned, so a row that expects an error fails here.
            EXPECT_FALSE(row.expected) << "succeeded with " << row.reply.status;
        } catch (const APIError& error) {
            // An ASSERT, because the next check dereferences `expected`, which is empty for the
            // success row.
            ASSERT_TRUE(row.expected) << error.what();
            EXPECT_EQ(error, *row.expected) << row.reply.status;
        }
    }
    // None of the statuses in the table may set off a refresh; that is kept for a 401.
    EXPECT_EQ(refreshes, 1) << "only the restore refreshed";
}

TEST_F(MobileAPITest, SignedOutRequestsFailBeforeSending) {
    // With nothing stored, restoring reports false instead of throwing, and it does not touch the
    // network.
    EXPECT_FALSE(await(api->restoreSession()));
    EXPECT_TRUE(transport->requests.isEmpty());
    try {
        await(api->send("thing", "GET"));
        // Reached only if nothing was thrown. It records a failure without throwing, so the catch
        // below cannot hide it.
        ADD_FAILURE();
    } catch (const APIError& error) {
        EXPECT_EQ(error, APIError::sessionExpired());
    }
    EXPECT_TRUE(transport->requests.isEmpty());
}

TEST_F(MobileAPITest, ConcurrentUnauthorisedRequestsShareOneRefreshAndRetryOnce) {
    restore();
    transport->on("GET", "/api/mobile/x", acceptOnly("access-2"));
    // This handler takes the place of the one restore() used, so it has to raise the counter
    // itself.
    transport->on("POST", kRefreshPath, [this](const HTTPRequest&) {
        ++refreshes;
        FakeReply reply = FakeReply::json(200, QJsonObject{{"access_token", "access-2"}, {"refresh_token", "refresh-2"}});
        // Holding the refresh keeps it running while the other requests get their 401s, so they
        // must join it.
        reply.hold = true;
        return reply;
    });
    auto a = start(api->send("x", "GET"));
    auto b = start(api->send("x", "GET"));
    auto c = start(api->send("x", "GET"));
    // Replies for x are not held, so the one held reply is the refresh. A second refresh would
    // make the count 2.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    transport->release();
    ASSERT_TRUE(spinUntil([&] { return a->done && b->done && c->done; }));
    for (const auto& outcome : {a, b, c}) {
        EXPECT_FALSE(outcome->error);
        EXPECT_EQ(outcome->value->status, 200);
    }
    EXPECT_EQ(refreshes, 2) << "restore + one shared refresh";
    const auto sent = transport->matching("GET", "/api/mobile/x");
    // Three requests, each sent twice: three times with access-1 and refused, then three times
    // with access-2.
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const HTTPRequest& r) { return bearer(r) == "Bearer access-2"; }), 3);
    EXPECT_EQ(storage->stored()->refreshToken, "refresh-2");
}

TEST_F(MobileAPITest, ARequestWithAnOldTokenRetriesWithoutASecondRefresh) {
    restore();
    transport->on("GET", "/api/mobile/x", acceptOnly("access-2"));
    // The first request's 401 is held back until another request has refreshed.
    transport->on("GET", "/api/mobile/slow", [](const HTTPRequest& request) {
        // Reuses acceptOnly() to choose the reply, then holds only a refusal. The retry with
        // access-2 is answered without a wait.
        FakeReply reply = acceptOnly("access-2")(request);
        reply.hold = reply.status == 401;
        return reply;
    });
    // QCoro tasks run eagerly up to their first suspension, so this request leaves with access-1
    // before the next line refreshes the session.
    auto slow = start(api->send("slow", "GET"));
    await(api->send("x", "GET"));
    // The restore plus the refresh made for x.
    EXPECT_EQ(refreshes, 2);
    // The old 401 arrives now, when the client already holds access-2. The token that was refused
    // is no longer the current one, so a retry is enough and the count stays at 2.
    transport->release();
    ASSERT_TRUE(spinUntil([&] { return slow->done; }));
    EXPECT_FALSE(slow->error);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(bearer(transport->matching("GET", "/api/mobile/slow").back()), "Bearer access-2");
}

TEST_F(MobileAPITest, RefusedTwiceIsAccessDeniedAndKeepsTheSession) {
    restore();
    // Refuses every token, so the refresh succeeds but the retry is turned down as well.
    transport->on("GET", "/api/mobile/x", [](const HTTPRequest&) { return FakeReply::json(401, QJsonObject{}); });
    try {
        await(api->send("x", "GET"));
        ADD_FAILURE();
    } catch (const APIError& error) {
        // The refresh has just proved the session good, so a second 401 means this request is not
        // allowed, not that the user is signed out.
        EXPECT_EQ(error, APIError::accessDenied());
    }
    EXPECT_EQ(api->tokens()->accessToken, "access-2");
    EXPECT_EQ(storage->stored()->accessToken, "access-2");
    // The first attempt and one retry; a further refusal must not start a loop.
    EXPECT_EQ(transport->count("GET", "/api/mobile/x"), 2);
}

TEST_F(MobileAPITest, ASignOutDuringARequestVoidsEvenASuccessfulReply) {
    restore();
    transport->on("GET", "/api/mobile/x", [](const HTTPRequest&) {
        FakeReply reply = FakeReply::json(200, QJsonObject{{"ok", true}});
        reply.hold = true;
        return reply;
    });
    auto pending = start(api->send("x", "GET"));
    // Signs out while the 200 is still held, so the reply lands in a session that has ended.
    await(api->signOut());
    transport->release();
    ASSERT_TRUE(spinUntil([&] { return pending->done; }));
    // The caller sees a cancellation, not the data, although the server answered with success.
    EXPECT_TRUE(isCancellation(pending->error));
}

TEST_F(MobileAPITest, ARefusalThatArrivesAfterTheSessionChangedIsNeverResent) {
    restore();
    // The first session's request is refused late; the next session's token would be accepted.
    transport->on("POST", "/api/mobile/write", [](const HTTPRequest& request) {
        if (request.header("Authorization") == "Bearer access-1") {
            FakeReply reply = FakeReply::json(401, QJsonObject{});
            reply.hold = true;
            return reply;
        }
        return FakeReply::json(200, QJsonObject{{"ok", true}});
    });
    auto pending = start(api->send("write", "POST", QByteArray("{}")));
    // Makes sure the write has reached the transport under the first session before that session
    // ends.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    await(api->signOut());
    // Puts another account's tokens straight into storage, so that the restore below opens a
    // different session.
    storage->item = coding::encode(tokens("other-account"), coding::file());
    ASSERT_TRUE(await(api->restoreSession()));
    // The rest of the test means something only if the current token is one the handler accepts.
    ASSERT_EQ(api->tokens()->accessToken, "access-2");

    transport->release();
    ASSERT_TRUE(spinUntil([&] { return pending->done; }));
    EXPECT_TRUE(isCancellation(pending->error));
    EXPECT_EQ(transport->count("POST", "/api/mobile/write"), 1)
        << "never sent again with the new account's token";
    EXPECT_EQ(refreshes, 2) << "the first restore and the second; no refresh for the ended session";
}

// Runs twice: once where the stored tokens can be deleted and once where the deletion fails.
TEST_F(MobileAPITest, ARefusedRefreshEndsTheSession) {
    for (const bool deletionFails : {false, true}) {
        restore("account-1");
        // Set after restore(), so only the end of the session meets the failing store.
        storage->failDeletes = deletionFails;
        transport->on("GET", "/api/mobile/x", [](const HTTPRequest&) { return FakeReply::json(401, QJsonObject{}); });
        transport->on("POST", kRefreshPath, [](const HTTPRequest&) {
            return FakeReply::json(400, QJsonObject{{"error_code", "refresh_token_not_found"}});
        });
        try {
            await(api->send("x", "GET"));
            ADD_FAILURE();
        } catch (const APIError& error) {
            // A failed deletion takes precedence over the expired session, since the caller has to
            // learn that tokens are still stored.
            EXPECT_EQ(error, deletionFails ? APIError::storage() : APIError::sessionExpired());
        }
        // Memory is cleared in both passes, even when the stored copy could not be removed.
        EXPECT_FALSE(api->tokens());
        EXPECT_EQ(storage->item.has_value(), deletionFails);
        EXPECT_EQ(transport->count("GET", "/api/mobile/x"), 1) << "no retry after a failed refresh";
        storage->failDeletes = false;
        // GoogleTest calls SetUp() once per test, not per loop pass, so the second pass calls for
        // it by hand.
        SetUp();
    }
}

TEST_F(MobileAPITest, ARefreshWithoutNetworkLeavesTheSessionAlone) {
    restore();
    // A copy of the raw bytes, so the later comparison notices any rewrite, even one with equal
    // tokens.
    const QByteArray storedBefore = *storage->item;
    transport->on("GET", "/api/mobile/x", [](const HTTPRequest&) { return FakeReply::json(401, QJsonObject{}); });
    transport->on("POST", kRefreshPath, [](const HTTPRequest&) {
        return FakeReply::failure(std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline")));
    });
    // The network error reaches the caller as it is. Being offline says nothing about the refresh
    // token, so it must not count as an expired session.
    EXPECT_THROW(await(api->send("x", "GET")), URLError);
    EXPECT_EQ(api->tokens()->accessToken, "access-1");
    EXPECT_EQ(*storage->item, storedBefore);
    // The failed refresh must not stay registered as running, or later requests would wait on it.
    EXPECT_FALSE(api->isRefreshing());
}

// The refreshed pair is the session at once: the retry goes out with it whatever the
// keyring does, and a save that fails is told (never thrown at the request).
TEST_F(MobileAPITest, ARefreshedPairIsUsedAtOnceAndItsSaveRunsBeside) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the save fails" : "the save is slow");
        restore("account-1");
        transport->on("GET", "/api/mobile/x", acceptOnly("access-2"));
        std::vector<std::exception_ptr> told;
        api->tokensNotSaved = [&told](std::exception_ptr error) { told.push_back(error); };
        // Both switches are set after restore(), so they affect the save of the refreshed pair and
        // not the setup.
        storage->failSaves = fails;
        storage->holdSaves = !fails;
        EXPECT_EQ(await(api->send("x", "GET")).status, 200);
        EXPECT_EQ(transport->count("GET", "/api/mobile/x"), 2) << "the retry did not wait for the keyring";
        EXPECT_EQ(api->tokens(), (SessionTokens{"access-2", "refresh-2", "account-1", std::nullopt}));
        // True in both passes: the save is either held or has failed, so storage still has the
        // first refresh token.
        EXPECT_EQ(storage->stored()->refreshToken, "refresh-1") << "nothing stored yet";

        // Begins waiting before the save is let go, so in the slow pass it has to wait for a save
        // in progress.
        auto saved = startVoid(api->tokensSaved());
        storage->holdSaves = false;
        ASSERT_TRUE(spinUntil([&] { return saved->done; }));
        if (fails) {
            // An ASSERT, since front() on an empty vector is undefined. The failure must be told
            // exactly once.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(holds(told.front(), APIError::storage()));
            // The same failure also reaches whoever awaits tokensSaved(), besides the callback.
            EXPECT_TRUE(holds(saved->error, APIError::storage()));
            // Memory keeps the new pair (the old refresh token is spent); the next request needs no refresh.
            storage->failSaves = false;
            EXPECT_EQ(await(api->send("x", "GET")).status, 200);
            // Still the restore and one refresh: access-2 from memory was accepted at the first
            // try.
            EXPECT_EQ(refreshes, 2);
        } else {
            EXPECT_TRUE(told.empty());
            EXPECT_FALSE(saved->error);
            EXPECT_EQ(storage->stored(), api->tokens());
        }
        storage->failSaves = false;
        // Starts the count again, so that the second pass also arrives at 2 and not at a running
        // total.
        refreshes = 0;
        SetUp();
    }
}

// A save of an ended session is nobody's to tell about; the deletion after it wins.
TEST_F(MobileAPITest, ASaveBesideThatEndsAfterASignOutLeavesNothingStored) {
    restore();
    transport->on("GET", "/api/mobile/x", acceptOnly("access-2"));
    int told = 0;
    api->tokensNotSaved = [&told](std::exception_ptr) { ++told; };
    // The request below finishes while its save is still pending, which sets up the overlap with
    // the sign-out.
    storage->holdSaves = true;
    EXPECT_EQ(await(api->send("x", "GET")).status, 200);
    // Started and not awaited, so that the save can be let go while the sign-out is under way.
    auto signedOut = startVoid(api->signOut());
    // Must come before the hold is lifted; otherwise the pending save could go through before it
    // is told to fail.
    storage->failSaves = true;
    storage->holdSaves = false;
    ASSERT_TRUE(spinUntil([&] { return signedOut->done; }));
    EXPECT_FALSE(signedOut->error);
    EXPECT_FALSE(storage->item);
    EXPECT_FALSE(api->tokens());
    // The save did fail, but its session was already over, so the callback stays silent.
    EXPECT_EQ(told, 0);
}

TEST_F(MobileAPITest, ALateCancelledRefreshLeavesANewerOneInPlace) {
    restore();
    // No token matches, so x is refused and a refresh is certain to start.
    transport->on("GET", "/api/mobile/x", acceptOnly("never"));
    transport->on("POST", kRefreshPath, [this](const HTTPRequest&) {
        ++refreshes;
        // The number is fixed when the request arrives. The count is 1 after restore(), so the
        // refresh to be cancelled answers access-2 and the newer one access-3.
        FakeReply reply = FakeReply::json(200, QJsonObject{{"access_token", QString("access-%1").arg(refreshes)},
                                                           {"refresh_token", QString("refresh-%1").arg(refreshes)}});
        reply.hold = true;
        return reply;
    });
    auto first = start(api->send("x", "GET"));
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    api->resetSession(); // cancels the running refresh
    // Works from the stored tokens, so resetSession() has to leave those in place.
    auto restored = start(api->restoreSession()); // starts a newer refresh at once
    // Holds without spinning, because the restore runs up to its refresh request before start()
    // returns.
    ASSERT_TRUE(api->isRefreshing());
    ASSERT_TRUE(spinUntil([&] { return first->done; }));
    EXPECT_TRUE(isCancellation(first->error));
    EXPECT_TRUE(api->isRefreshing()) << "the cancelled refresh must not clear the newer one";
    transport->release();
    ASSERT_TRUE(spinUntil([&] { return restored->done; }));
    EXPECT_FALSE(restored->error);
    // access-3 proves that the session comes from the newer refresh; access-2 would mean the
    // cancelled one had won.
    EXPECT_EQ(api->tokens()->accessToken, "access-3");
    EXPECT_FALSE(api->isRefreshing());
}

TEST_F(MobileAPITest, IdentifiersInPathsAreEncodedOrRefused) {
    // Even the hyphen (%2D) and the underscore (%5F) are encoded, though URLs allow both as they
    // are. Letters and digits stay, including ones outside ASCII such as ë, while a slash becomes
    // %2F and cannot split the path.
    EXPECT_EQ(MobileAPI::pathSegment("a-b_c9"), "a%2Db%5Fc9");
    EXPECT_EQ(MobileAPI::pathSegment(QString::fromUtf8("Zoë/1")), QString::fromUtf8("Zoë%2F1"));
    // Percent-encoding cannot help with these: an empty segment or a dot segment would address a
    // different path, so they are refused.
    for (const QString& bad : {QString(""), QString("."), QString("..")}) {
        try {
            await(api->claimLinkLanding(bad));
            ADD_FAILURE() << bad.toStdString();
        } catch (const APIError& error) {
            // No session is restored in this test, so getting invalidResponse and not
            // sessionExpired shows that the identifier is checked first.
            EXPECT_EQ(error, APIError::invalidResponse());
        }
    }
    EXPECT_TRUE(transport->requests.isEmpty());
}

TEST_F(MobileAPITest, TypedRequestsEncodeBodiesAndDecodeWithServerDates) {
    restore();
    transport->on("POST", "/api/mobile/web-sign-in/inspect", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"expiresAt", "2026-03-01T10:00:00.250Z"}});
    });
    const WebSignIn::Inspection inspection = await(api->inspectWebSignIn("go-code"));
    // An absent optional field decodes to nullopt, while the date keeps its milliseconds: .250Z
    // becomes 250 ms in UTC.
    EXPECT_EQ(inspection.browser, std::nullopt);
    EXPECT_EQ(inspection.expiresAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.back()), (QJsonObject{{"code", "go-code"}}));

    transport->on("POST", "/api/mobile/web-sign-in/approve", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"success", false}});
    });
    const WebSignIn::Request withoutNext{"go-code", std::nullopt};
    // The result comes from the `success` field, not from the status: a 200 with false is still a
    // no.
    EXPECT_FALSE(await(api->approveWebSignIn(withoutNext)));
    // An unset `next` is left out of the body altogether, not sent as null.
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.back()), (QJsonObject{{"code", "go-code"}}));
    const WebSignIn::Request withNext{"c", "/next"};
    EXPECT_FALSE(await(api->approveWebSignIn(withNext)));
    EXPECT_EQ(FakeTransport::bodyObject(transport->requests.back()), (QJsonObject{{"code", "c"}, {"next", "/next"}}));

    // The same route, now without expiresAt. That field is required, so decoding throws instead of
    // filling in a default.
    transport->on("POST", "/api/mobile/web-sign-in/inspect", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"browser", "Firefox"}});
    });
    EXPECT_THROW(await(api->inspectWebSignIn("go-code")), coding::DecodeError);

    transport->on("GET", "/api/mobile/empty", [](const HTTPRequest&) { return FakeReply::text(204, ""); });
    // An empty body is not the same as null: even an optional type needs a JSON value to decode.
    EXPECT_THROW(await(api->get<std::optional<TestBootstrap>>("empty")), coding::DecodeError);
    transport->on("GET", "/api/mobile/null", [](const HTTPRequest&) { return FakeReply::text(200, "null"); });
    EXPECT_EQ(await(api->get<std::optional<TestBootstrap>>("null")).has_value(), false);
    // null is a valid answer only where the type asked for is optional.
    EXPECT_THROW(await(api->get<TestBootstrap>("null")), coding::DecodeError);
    EXPECT_FALSE(transport->matching("GET", "/api/mobile/null").back().body.has_value());
}

TEST_F(MobileAPITest, RealtimeCredentialsCarryTheTokenHeldAfterAnyRefresh) {
    restore();
    // Replies are given in order: the 401 forces a refresh, and the 200 answers the retry.
    transport->queue("GET", "/api/mobile/auth/me",
                     {FakeReply::json(401, QJsonObject{}), FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"id", "u"}}}})});
    const MatchUpdates::Credentials credentials = await(api->realtimeCredentials());
    EXPECT_EQ(credentials.url, QUrl("https://auth.example.test"));
    EXPECT_EQ(credentials.anonKey, "anon");
    // The token has to be read after the request has finished; one taken beforehand would be the
    // refused access-1.
    EXPECT_EQ(credentials.accessToken, "access-2");
}

TEST_F(MobileAPITest, RawTransfersPassThroughAndCancellationIsAnOutcome) {
    transport->on("PUT", "/upload", [](const HTTPRequest&) {
        return FakeReply::failure(std::make_exception_ptr(URLError(URLError::cancelled, "cancelled")));
    });
    HTTPRequest request;
    request.url = QUrl("https://video.example.test/upload");
    request.method = "PUT";
    // A transfer cancelled in the transport surfaces as CancelledError, not as the URLError the
    // transport reported. No session was restored, so unlike send() a raw transfer does not need
    // one.
    EXPECT_THROW(await(api->sendRaw(request)), CancelledError);
    EXPECT_EQ(transport->requests.back().header("Authorization"), std::nullopt);
}

} // namespace

// A reply read as the very type of the body sent (a PATCH that answers with what it
// stored), straight and from a stored coroutine lambda as the store makes its writes.
TEST_F(MobileAPITest, AReplyOfTheBodysOwnTypeIsReturnedWhole) {
    restore();
    // Echoes the request body, so the comparisons below cover encoding and decoding in one round
    // trip.
    transport->on("PATCH", "/api/mobile/members/m1", [](const HTTPRequest& request) {
        return FakeReply::text(200, request.body.value_or(QByteArray()));
    });
    const QString path = QStringLiteral("members/m1");
    const QString method = QStringLiteral("PATCH");
    for (int i = 0; i < 8; ++i) {
        // The address differs in each pass, so a value left over from an earlier one would not
        // compare equal.
        const MemberEmailBody body{QStringLiteral("someone-with-a-long-address-%1@example.test").arg(i)};
        EXPECT_EQ(await(api->requestWith<MemberEmailBody>(path, method, body)), body);
        // A cleared address must survive the round trip as well and come back as nullopt.
        const MemberEmailBody cleared{std::nullopt};
        EXPECT_EQ(await(api->requestWith<MemberEmailBody>(path, method, cleared)), cleared);
    }
    // Shared, because the lambda's copy of the pointer and this one must refer to the same object
    // for the result to be seen here.
    auto answer = std::make_shared<MemberEmailBody>();
    // A plain pointer that owns nothing: `api` must outlive every task made from the lambda.
    MobileAPI* client = api.get();
    const std::optional<QString> sent = QStringLiteral("stored-through-a-lambda@example.test");
    // The captures live in the closure held by `write`, not in the coroutine frame, so `write`
    // must stay alive until each task has finished. Awaiting every call before the next one
    // ensures that.
    const std::function<QCoro::Task<void>()> write = [client, path, method, sent, answer]() -> QCoro::Task<void> {
        // A local of the coroutine, so it lives in the frame and stays valid while the request is
        // suspended.
        const MemberEmailBody body{sent};
        *answer = co_await client->requestWith<MemberEmailBody>(path, method, body);
    };
    for (int i = 0; i < 8; ++i) {
        await(write());
        EXPECT_EQ(answer->email, sent);
    }
}
