/*
 * Drives SupabaseAuth against a FakeTransport and compares what it sends, and how answers and
 * refusals come back to the caller. The client fetches a configuration from the API origin, keeps
 * it, and sends its service requests below the URL found there, so that route has to be scripted
 * before the first call. Tests register a route again to change its answer midway and read the
 * transport's log to count requests. Where timing matters, a reply is held and released by hand.
 */
#include "api/APIError.h"
#include "api/SupabaseAuth.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

class SupabaseAuthTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // Built before SetUp registers the configuration route, which works because the fetch waits
    // for the first call that needs it.
    SupabaseAuth auth{QUrl("https://api.example.test"), transport};

    void SetUp() override { config("https://auth.example.test/base"); }
    void config(const QString& url) {
        // The URL is captured by value, as the handler runs after config() has returned.
        transport->on("GET", "/api/mobile/auth/config", [url](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", url}, {"anonKey", "anon"}});
        });
    }
    // Hands the error back as a value so a test can compare it whole. Any other exception type
    // passes through and fails the test by itself.
    template <class F>
    static APIError caught(F run) {
        try {
            run();
        } catch (const APIError& error) {
            return error;
        }
        ADD_FAILURE() << "no APIError";
        // Reached when nothing was thrown. The failure is already recorded, so this value just
        // completes the signature and cannot make a test pass.
        return APIError::invalidResponse();
    }
};

TEST_F(SupabaseAuthTest, ConfigurationIsFetchedOnceAndServiceRequestsGoBelowItsPath) {
    // The "/base" of the configured URL must stay in front of the service's route. The answer is
    // not JSON on purpose: a 200 is enough for a code request.
    transport->on("POST", "/base/auth/v1/otp", [](const HTTPRequest&) { return FakeReply::text(200, "not json"); });
    transport->on("POST", "/base/auth/v1/signup", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}, {"user", QJsonObject{}}});
    });
    await(auth.requestCode("a@example.test"));
    const SessionTokens anonymous = await(auth.signUp());
    // The user object has no id, yet signing up succeeds; the tokens simply carry no account and
    // no pending claim.
    EXPECT_EQ(anonymous, (SessionTokens{"a", "r", std::nullopt, std::nullopt}));
    // Two service calls, one fetch: the second call uses the kept configuration.
    EXPECT_EQ(transport->count("GET", "/api/mobile/auth/config"), 1);
    const HTTPRequest signup = transport->matching("POST", "/base/auth/v1/signup").front();
    EXPECT_EQ(signup.body, "{}");
    EXPECT_EQ(signup.header("apikey"), "anon");
    EXPECT_EQ(signup.header("User-Agent"), "Brindle for Linux (Desktop)");
    // There is no session yet, so the anon key goes out without a bearer token.
    EXPECT_EQ(signup.header("Authorization"), std::nullopt);
    EXPECT_EQ(signup.header("Accept-Language"), std::nullopt);
}

// Calls made while a fetch is out (a start's early ask, then the renewal) wait for it: one
// request, its answer or its failure for each; after a failure the next call asks again.
TEST_F(SupabaseAuthTest, CallsWhileAFetchIsOutShareItsOutcome) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the fetch fails" : "the fetch answers");
        // A new client for each pass, since one that had its answer would serve the next pass from
        // its cache.
        SupabaseAuth fresh(QUrl("https://api.example.test"), transport);
        transport->requests.clear();
        transport->on("GET", "/api/mobile/auth/config", [fails](const HTTPRequest&) {
            FakeReply reply = fails ? FakeReply::json(503, QJsonObject{{"error", "Unavailable"}})
                                    : FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"},
                                                                       {"anonKey", "anon"}});
            // Held until release(), so the second call surely starts while the first fetch is
            // still out.
            reply.hold = true;
            return reply;
        });
        int answered = 0;
        int failed = 0;
        // What the coroutine uses comes in as parameters, which live in its own frame, whereas
        // captures would stay in the lambda object.
        const auto ask = [](SupabaseAuth& from, int& ok, int& refused) -> QCoro::Task<void> {
            try {
                const SupabaseAuth::Configuration got = co_await from.loadConfiguration();
                // Adds 1 for the right key and 0 for a wrong one, so a wrong answer leaves the
                // total short of 2.
                ok += got.anonKey == u"anon";
            } catch (const APIError&) {
                ++refused;
            }
        };
        // A QCoro task starts at once and goes on when its handle is dropped, so after these two
        // lines both calls are waiting.
        ask(fresh, answered, failed);
        ask(fresh, answered, failed);
        ASSERT_TRUE(testsupport::spinUntil([&] { return transport->count("GET", "/api/mobile/auth/config") > 0; }));
        // Gives a second request, if one was queued, the chance to show up before the count.
        QCoreApplication::processEvents();
        EXPECT_EQ(transport->count("GET", "/api/mobile/auth/config"), 1) << "one request for both";
        transport->release();
        ASSERT_TRUE(testsupport::spinUntil([&] { return answered + failed == 2; }));
        EXPECT_EQ(answered, fails ? 0 : 2);
        EXPECT_EQ(failed, fails ? 2 : 0);
        EXPECT_EQ(transport->count("GET", "/api/mobile/auth/config"), 1);
        // From here the route answers at once, without a hold, for the call that follows.
        config("https://auth.example.test");
        EXPECT_EQ(await(fresh.loadConfiguration()).url, QUrl("https://auth.example.test"));
        // After a failure nothing was kept, so the call fetches again (1 + 1 = 2). After an answer
        // the cache serves it and the count stays 1.
        EXPECT_EQ(transport->count("GET", "/api/mobile/auth/config"), fails ? 2 : 1);
    }
}

TEST_F(SupabaseAuthTest, ConfigurationURLMustBeSecureOrLocalBehindALocalBackend) {
    const struct {
        QString origin;
        QString url;
        bool accepted;
    } rows[] = {
        {"https://api.example.test", "https://auth.example.test", true},
        {"https://api.example.test", "http://localhost:9999", false}, // a real server: never plain http
        {"https://api.example.test", "http://127.0.0.1:9999", false},
        {"http://127.0.0.1:8080", "http://localhost:9999", true},
        {"http://localhost:8080", "http://127.0.0.1:9999", true},
        {"http://127.0.0.1:8080", "https://auth.example.test", true},
        {"http://127.0.0.1:8080", "http://auth.example.test", false},
        {"http://127.0.0.1:8080", "http://192.168.1.5:9999", false},
        {"https://api.example.test", "http://auth.example.test", false},
        {"https://api.example.test", "auth.example.test", false},
        {"https://api.example.test", "ftp://auth.example.test", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.origin + " " + row.url).toStdString());
        // A fresh client per row; an accepted configuration would otherwise answer for the rows
        // after it.
        SupabaseAuth fresh(QUrl(row.origin), transport);
        config(row.url);
        if (row.accepted)
            EXPECT_EQ(await(fresh.loadConfiguration()).url, QUrl(row.url));
        else // a relative text already fails to decode as a URL
            EXPECT_ANY_THROW(await(fresh.loadConfiguration()));
        // A refused URL must not stay in the cache, where later calls would use it without the
        // check.
        EXPECT_EQ(fresh.configuration().has_value(), row.accepted);
    }
    // A failed fetch leaves the cache empty; the next call fetches again.
    SupabaseAuth retry(QUrl("https://api.example.test"), transport);
    // Two replies in order, 500 then 200, so the same client meets the failure and the recovery.
    transport->queue("GET", "/api/mobile/auth/config",
                     {FakeReply::json(500, QJsonObject{}),
                      FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "k"}})});
    EXPECT_THROW(await(retry.loadConfiguration()), APIError);
    EXPECT_EQ(await(retry.loadConfiguration()).anonKey, "k");
}

TEST_F(SupabaseAuthTest, RefusalsBecomeServerCodesOrSessionExpiry) {
    // A refresh refused with 400, 401 or 403 means the session is over, whatever the body says,
    // but a 429 stays a server error so that throttling does not sign anyone out. Elsewhere a
    // known error_code becomes the app's own code. An unknown one gives way to msg, then error,
    // then a fixed sentence: "weird" with both texts yields "Use msg".
    const struct {
        int status;
        QJsonObject body;
        bool refresh;
        APIError expected;
    } rows[] = {
        {400, {{"error_code", "otp_expired"}}, true, APIError::sessionExpired()},
        {401, {}, true, APIError::sessionExpired()},
        {403, {{"msg", "x"}}, true, APIError::sessionExpired()},
        {429, {{"error_code", "over_request_rate_limit"}}, true, APIError::server(429, "CodeRateLimited")},
        {422, {{"error_code", "email_address_invalid"}}, false, APIError::server(422, "InvalidEmail")},
        {422, {{"error_code", "weird"}, {"msg", "Use msg"}, {"error", "not this"}}, false, APIError::server(422, "Use msg")},
        {400, {{"error", "only error"}}, false, APIError::server(400, "only error")},
        {500, {}, false, APIError::server(500, "Please try again.")},
    };
    for (const auto& row : rows) {
        const QString path = row.refresh ? "/base/auth/v1/token?grant_type=refresh_token" : "/base/auth/v1/otp";
        transport->on("POST", path, [&row](const HTTPRequest&) { return FakeReply::json(row.status, row.body); });
        const APIError error = caught([&] {
            if (row.refresh)
                await(auth.refresh("r"));
            else
                await(auth.requestCode("a@example.test"));
        });
        EXPECT_EQ(error, row.expected) << row.status;
    }
    // A body that is not JSON ends at the same fixed sentence as an empty object.
    transport->on("POST", "/base/auth/v1/otp", [](const HTTPRequest&) { return FakeReply::text(400, "<html>"); });
    EXPECT_EQ(caught([&] { await(auth.requestCode("a")); }), APIError::server(400, "Please try again."));
}

TEST_F(SupabaseAuthTest, ARefusedCodeIsOfferedToAppReviewOnceAndKeepsItsOwnError) {
    transport->on("POST", "/base/auth/v1/verify", [](const HTTPRequest&) {
        return FakeReply::json(403, QJsonObject{{"error_code", "otp_expired"}});
    });
    transport->on("POST", "/api/mobile/auth/app-review", [](const HTTPRequest&) {
        return FakeReply::json(401, QJsonObject{{"error", "Nope"}});
    });
    // Both sign-ins refuse, and the caller gets the first refusal, not the 401 "Nope" of the
    // second. The same otp_expired that ends a session on refresh means a wrong code here.
    EXPECT_EQ(caught([&] { await(auth.verify("a@example.test", "123")); }),
              APIError::server(403, "InvalidVerificationCode"));
    // Fatal, because front() below needs a recorded request.
    ASSERT_EQ(transport->count("POST", "/api/mobile/auth/app-review"), 1);
    const HTTPRequest review = transport->matching("POST", "/api/mobile/auth/app-review").front();
    EXPECT_EQ(FakeTransport::bodyObject(review), (QJsonObject{{"email", "a@example.test"}, {"token", "123"}, {"type", "email"}}));
    // This route is on the API's own origin, so the service's key is not sent along.
    EXPECT_EQ(review.header("apikey"), std::nullopt);

    transport->on("POST", "/api/mobile/auth/app-review", [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"access_token", "review"}, {"refresh_token", "review-r"}});
    });
    // When the second sign-in accepts the code, its tokens are the result and the first refusal is
    // dropped.
    EXPECT_EQ(await(auth.verify("a@example.test", "123")).accessToken, "review");

    // A 500 says nothing about the code itself, so it must not lead to the second sign-in.
    transport->on("POST", "/base/auth/v1/verify", [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{}); });
    // The log still holds the two earlier attempts, so the check compares with this count instead
    // of 0.
    const int before = transport->count("POST", "/api/mobile/auth/app-review");
    EXPECT_THROW(await(auth.verify("a@example.test", "123")), APIError);
    EXPECT_EQ(transport->count("POST", "/api/mobile/auth/app-review"), before);
}

TEST_F(SupabaseAuthTest, AnswersAfterTheClientIsGoneResumeNothingOfIt) {
    // rows: the wait is the configuration fetch (the code request follows it), or the
    // refused code (the review sign-in follows it); both go on inside the client
    const struct {
        const char* name;
        QString heldMethod;
        QString heldPath;
        FakeReply reply;
        bool verify;
    } rows[] = {
        {"code request", "GET", "/api/mobile/auth/config",
         FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}}), false},
        {"refused code", "POST", "/base/auth/v1/verify", FakeReply::json(400, QJsonObject{{"msg", "expired"}}), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Owned by pointer so that it can be destroyed in the middle of its own request.
        auto client = std::make_unique<SupabaseAuth>(QUrl("https://api.example.test"), transport);
        FakeReply held = row.reply;
        held.hold = true;
        transport->on(row.heldMethod, row.heldPath, [held](const HTTPRequest&) { return held; });

        QString outcome;
        // Takes the task by value, so the coroutine's frame owns it for the whole wait. The three
        // words tell a cancelled wait from a finished one and from any other error.
        auto record = [](QCoro::Task<void> operation, QString* into) -> QCoro::Task<void> {
            try {
                co_await std::move(operation);
                *into = "done";
            } catch (const CancelledError&) {
                *into = "cancelled";
            } catch (...) {
                *into = "error";
            }
        };
        // Kept in a named variable because the coroutine reads its captures through the lambda
        // object, which must outlive it.
        auto operation = [&]() -> QCoro::Task<void> {
            if (row.verify)
                co_await client->verify("a@example.test", "123456");
            else
                co_await client->requestCode("a@example.test");
        };
        auto running = record(operation(), &outcome);
        // One held reply means the client has got as far as the wait under test.
        ASSERT_TRUE(testsupport::spinUntil([&] { return transport->heldCount() == 1; }));

        const qsizetype sent = transport->requests.size();
        // Destroying comes before releasing. The other way round the client would still be alive
        // to send its follow-up request.
        client.reset();
        transport->release();
        // An empty outcome means still running; a waiter that was never resumed would fail here.
        ASSERT_TRUE(testsupport::spinUntil([&] { return !outcome.isEmpty(); }));
        EXPECT_EQ(outcome, "cancelled");
        // Nothing was sent after the answer: the client that would send it is gone.
        EXPECT_EQ(transport->requests.size(), sent);
        // The first row leaves the configuration route held and without "/base". The second needs
        // it to answer at once, and with that path, to reach its verify request.
        config("https://auth.example.test/base");
    }
}

} // namespace

// The service gets an address in its one form, whichever way it was typed; a lock answered
// with "Retry-After" becomes a sentence of how many minutes are left.
TEST_F(SupabaseAuthTest, AddressesGoInTheirOneFormAndALockSaysHowLong) {
    transport->on("POST", "/base/auth/v1/otp", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    // Outer spaces go and letters turn lower case, the accented one included, so lowering ASCII
    // alone would not be enough.
    await(auth.requestCode(QStringLiteral("  Ren\u00C9.Kai@Example.TEST ")));
    const HTTPRequest sent = transport->matching("POST", "/base/auth/v1/otp").front();
    // A missing body reads as an empty address and fails the comparison instead of throwing.
    EXPECT_EQ(QJsonDocument::fromJson(sent.body.value_or(QByteArray())).object().value("email").toString(),
              QStringLiteral("ren\u00E9.kai@example.test"));

    // Seconds are rounded up to minutes: 3540 is exactly 59, 61 becomes 2, and 30 becomes 1,
    // worded "a minute". Text that is no number, or no header at all, leaves the plain code.
    const struct {
        const char* retryAfter; // nullptr: none
        QString expected;
    } rows[] = {
        {"3540", QStringLiteral("Too many wrong codes. Try again in 59 minutes.")},
        {"61", QStringLiteral("Too many wrong codes. Try again in 2 minutes.")},
        {"30", QStringLiteral("Too many wrong codes. Try again in a minute.")},
        {"soon", QStringLiteral("CodeRateLimited")},
        {nullptr, QStringLiteral("CodeRateLimited")},
    };
    for (const auto& row : rows) {
        transport->on("POST", "/base/auth/v1/otp", [&row](const HTTPRequest&) {
            FakeReply reply = FakeReply::json(429, QJsonObject{{"error_code", "over_request_rate_limit"}});
            // A null leaves the header out altogether, a separate case from a header that cannot
            // be read as a number.
            if (row.retryAfter)
                reply.headers.insert(QStringLiteral("Retry-After"), QString::fromLatin1(row.retryAfter));
            return reply;
        });
        EXPECT_EQ(caught([&] { await(auth.requestCode("a@example.test")); }), APIError::server(429, row.expected))
            << (row.retryAfter ? row.retryAfter : "none");
    }
}
