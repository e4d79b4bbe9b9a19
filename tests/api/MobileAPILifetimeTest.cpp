// The client destroyed while its operations wait: answers that arrive afterwards
// resume none of its coroutines, and every caller hears a cancellation.
#include "MobileAPITestFixture.h"

using namespace apitest;
using testsupport::spinUntil;

namespace {

FakeReply heldReply(FakeReply reply) {
    reply.hold = true;
    return reply;
}

// Awaits an operation from outside the client and records how it ended.
template <class T>
QCoro::Task<void> lifetimeOutcome(QCoro::Task<T> operation, QString* outcome) {
    try {
        co_await std::move(operation);
        *outcome = QStringLiteral("done");
    } catch (const CancelledError&) {
        *outcome = QStringLiteral("cancelled");
    } catch (const std::exception& error) {
        *outcome = QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

class MobileAPILifetimeTest : public MobileAPITest {};

TEST_F(MobileAPILifetimeTest, AnswersAfterTheClientIsGoneResumeNothingOfIt) {
    struct Case {
        const char* name;
        // Routes the operation's held request and starts it.
        std::function<QCoro::Task<void>(QString*)> start;
    };
    const QList<Case> cases{
        {"a typed read waiting for its reply",
         [this](QString* outcome) {
             transport->on("GET", "/api/mobile/bootstrap", [](const HTTPRequest&) {
                 return heldReply(FakeReply::json(200, QJsonObject{{"user", QJsonObject{{"id", "u1"}}}}));
             });
             return lifetimeOutcome(api->get<TestBootstrap>("bootstrap"), outcome);
         }},
        {"a refused request waiting for the token refresh",
         [this](QString* outcome) {
             transport->on("GET", "/api/mobile/auth/me",
                             [](const HTTPRequest&) { return FakeReply::json(401, QJsonObject()); });
             transport->on("POST", kRefreshPath, [](const HTTPRequest&) {
                 return heldReply(FakeReply::json(200, QJsonObject{{"access_token", "a2"}, {"refresh_token", "r2"}}));
             });
             return lifetimeOutcome(api->get<TestBootstrap>("auth/me"), outcome);
         }},
        {"a public landing",
         [this](QString* outcome) {
             transport->on("GET", "/api/mobile/player-qr/tok", [](const HTTPRequest&) {
                 return heldReply(FakeReply::json(200, QJsonObject{{"status", "VALID"}}));
             });
             return lifetimeOutcome(api->playerQRLanding("tok"), outcome);
         }},
        {"a sign-in whose refused code falls back to the review sign-in",
         [this](QString* outcome) {
             // The auth client goes on after the answer: it must still be there.
             transport->on("POST", "/auth/v1/verify", [](const HTTPRequest&) {
                 return heldReply(FakeReply::json(400, QJsonObject{{"error_code", "otp_expired"}}));
             });
             return lifetimeOutcome(api->signIn("a@example.test", "123456"), outcome);
         }},
        {"a restore waiting for its stored session's refresh",
         [this](QString* outcome) {
             storage->item = coding::encode(tokens("stored"), coding::file());
             transport->on("POST", kRefreshPath, [](const HTTPRequest&) {
                 return heldReply(FakeReply::json(200, QJsonObject{{"access_token", "a2"}, {"refresh_token", "r2"}}));
             });
             return lifetimeOutcome(api->restoreSession(), outcome);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        transport = std::make_shared<FakeTransport>();
        storage = std::make_shared<InMemoryTokenStorage>();
        SetUp();
        restore();

        QString outcome;
        auto running = row.start(&outcome);
        ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
        EXPECT_TRUE(outcome.isEmpty());

        // The client goes with the request held; the answer comes after. Any coroutine
        // of the client resumed by it would run in freed memory (AddressSanitizer sees it).
        api.reset();
        transport->release();
        ASSERT_TRUE(spinUntil([&] { return !outcome.isEmpty(); }));
        EXPECT_EQ(outcome, "cancelled");
        EXPECT_TRUE(spinUntil([&] { return transport->heldCount() == 0; }));
    }
}

} // namespace
