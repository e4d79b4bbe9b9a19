/*
 * Runs the tracker against a local HTTP collector and reads back the trace documents it posts. A
 * test builds a configuration, changes it if needed, reports errors or feeds in diagnostics, and
 * then waits for the posts. Reports leave through a queue and the collector answers from the
 * test's event loop, so waiting takes two steps: first the queue, then the arrivals. The fixture
 * owns the clock, the diagnostic source and the two environment variables, so a tracker must not
 * outlive its test.
 */
#include "api/APIError.h"
#include "api/ErrorTracking.h"
#include "api/URLError.h"
#include "base/async/Cancellation.h"
#include "base/coding/Coding.h"
#include "platform/PlatformError.h"

#include "support/Await.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <atomic>
#include <gtest/gtest.h>

namespace {

constexpr char kKey[] = "ab12-6f1c2e9a-3d4b-4c5e-9f60-718293a4b5c6";

// One request as the collector saw it. The raw body is kept beside the parsed document so that a
// test can search every byte, wherever a text might have ended up.
struct Post {
    QJsonObject document;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// Counts subscriptions and keeps no subscriber, so tests hand payloads straight to didReceive. The
// counters are atomic, so they hold even when the tracker calls from another thread.
struct FakeDiagnostics : DiagnosticSource {
    std::atomic<int> adds{0};
    std::atomic<int> removes{0};
    void add(DiagnosticSubscriber*) override { ++adds; }
    void remove(DiagnosticSubscriber*) override { ++removes; }
};

// Unsets a variable for its own lifetime and then puts back what was there. Only the pointer to
// the name is kept, so the name must outlive the guard; the fixture passes literals.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : m_name(name), m_set(qEnvironmentVariableIsSet(name)) {
        // The value has to be read before the variable is unset. qgetenv gives an empty array for
        // both an unset and an empty variable, which is why m_set is kept as well.
        m_value = qgetenv(name);
        qunsetenv(name);
    }
    ~EnvironmentGuard() {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_set;
    QByteArray m_value;
};

// The attribute value of `key` in an OTLP attribute list, or a null string.
QString attribute(const QJsonArray& attributes, const QString& key) {
    for (const QJsonValue& item : attributes)
        if (item[QStringLiteral("key")].toString() == key)
            return item[QStringLiteral("value")][QStringLiteral("stringValue")].toString();
    return {};
}

// Follows the first entry at each level. Qt gives an undefined value for a missing key or index,
// so a malformed document ends as an empty object and a failed expectation, not a crash.
QJsonObject spanOf(const QJsonObject& document) {
    return document[QStringLiteral("resourceSpans")][0][QStringLiteral("scopeSpans")][0][QStringLiteral("spans")][0]
        .toObject();
}

QJsonArray resourceAttributes(const QJsonObject& document) {
    return document[QStringLiteral("resourceSpans")][0][QStringLiteral("resource")][QStringLiteral("attributes")]
        .toArray();
}

QJsonArray exceptionAttributes(const QJsonObject& document) {
    return spanOf(document)[QStringLiteral("events")][0][QStringLiteral("attributes")].toArray();
}

// make_exception_ptr stores the static type it is given, so pass the concrete error; a reference
// to a base class would cut off the rest.
std::exception_ptr errorOf(auto error) {
    return std::make_exception_ptr(std::move(error));
}

} // namespace

class ErrorTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.route(QStringLiteral("/v1/traces"), [this](const QHttpServerRequest& request) {
            // Arrivals pile up for the whole test, so the counts checked later are totals.
            posts.append({QJsonDocument::fromJson(request.body()).object(), request.body(), request.headers()});
            // status is read for each request, so a test can change the answer after SetUp.
            return QHttpServerResponse(status);
        });
        // Without a port argument the system picks a free one, and 0 means that listening failed.
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
    }

    ErrorTracking::Configuration configuration(QString defaultKey = QString::fromLatin1(kKey)) {
        ErrorTracking::Configuration config;
        // The port is known once SetUp has run, so a configuration can't be built earlier.
        config.tracesEndpoint = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/traces").arg(port));
        config.defaultKey = std::move(defaultKey);
        config.bundleIdentifier = QStringLiteral("app.brindlecot");
        config.releaseVersion = QStringLiteral("2.4.1");
        config.diagnostics = &diagnostics;
        // Time stands still unless a test moves nowMs. The clock and the diagnostics pointer both
        // refer to the fixture.
        config.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs.load())); };
        return config;
    }

    // Waits for the queue, checks how many POSTs went out and that the collector got them.
    void expectPosts(ErrorTracking& tracker, qsizetype expected) {
        // Takes the total since the start of the test, not the number added since the last call:
        // one test passes 2, then 20, then 21.
        tracker.waitUntilIdle();
        // ASSERT leaves this helper but not the test that called it, so the test's later checks
        // still run.
        ASSERT_EQ(tracker.postsStarted(), quint64(expected));
        ASSERT_TRUE(testsupport::spinUntil([&] { return posts.size() >= expected; }));
        // The wait above ends as soon as enough posts are in; this catches one too many.
        EXPECT_EQ(posts.size(), expected);
    }

    // The report the collector got with this message. Reports go out side by side, so
    // they can arrive in any order: a test finds each by what it says.
    QJsonObject postWithMessage(const QString& message) const {
        for (const Post& post : posts)
            if (attribute(exceptionAttributes(post.document), QStringLiteral("exception.message")) == message)
                return post.document;
        // A missing report is a failure in itself, so calling this and ignoring the result is
        // already a check.
        ADD_FAILURE() << "no report says " << message.toStdString();
        return {};
    }

    // Both variables start out unset in each test, whatever the machine has set, and return when
    // the fixture is destroyed.
    EnvironmentGuard keyGuard{"LAUNCHDARKLY_MOBILE_KEY"};
    EnvironmentGuard environmentGuard{"LAUNCHDARKLY_ENVIRONMENT"};
    QHttpServer server;
    quint16 port = 0;
    QList<Post> posts;
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
    FakeDiagnostics diagnostics;
    // The value ends in 123 ms, so a timestamp cut to whole seconds would show.
    std::atomic<qint64> nowMs{1'767'225'600'123};
};

TEST_F(ErrorTrackingTest, WithoutKeyNothingIsSubscribedOrSent) {
    // With the variable unset by the guard and no default, there is no key at all. Direct reports
    // and diagnostics must then both come to nothing.
    ErrorTracking tracker(configuration(QString()));
    tracker.start();
    tracker.report(errorOf(APIError::invalidResponse()), QStringLiteral("application"));
    tracker.didReceive({DiagnosticPayload{{}, {HangDiagnostic{QStringLiteral("1"), "{}"}}}});
    expectPosts(tracker, 0);
    EXPECT_EQ(diagnostics.adds.load(), 0);
}

TEST_F(ErrorTrackingTest, StartingTwiceSubscribesOnce) {
    {
        ErrorTracking tracker(configuration());
        tracker.start();
        tracker.start();
        // Lets queued work finish before the counts are read, so a late second subscription would
        // be seen.
        tracker.waitUntilIdle();
        EXPECT_EQ(diagnostics.adds.load(), 1);
        EXPECT_EQ(diagnostics.removes.load(), 0);
    }
    // A tracker that goes away leaves the source.
    EXPECT_EQ(diagnostics.removes.load(), 1);
}

TEST_F(ErrorTrackingTest, FiltersLostConnectionsAndCancellations) {
    struct Row {
        std::exception_ptr error;
        bool sent;
    };
    // Two of the seven rows are sent: the timeout and the server error. A null pointer is dropped
    // without a report.
    const Row rows[] = {
        {errorOf(CancelledError()), false},
        {errorOf(URLError(URLError::cancelled, QStringLiteral("cancelled"))), false},
        {errorOf(URLError(URLError::networkConnectionLost, QStringLiteral("lost"))), false},
        {errorOf(URLError(URLError::notConnectedToInternet, QStringLiteral("offline"))), false},
        {errorOf(URLError(URLError::timedOut, QStringLiteral("slow"), 4)), true},
        {errorOf(APIError::server(500, QStringLiteral("Boom"))), true},
        {nullptr, false},
    };
    ErrorTracking tracker(configuration());
    qsizetype expected = 0;
    for (const Row& row : rows) {
        tracker.report(row.error, QStringLiteral("application"));
        expected += row.sent ? 1 : 0;
    }
    expectPosts(tracker, expected);
    // The message joins domain and code of the error and of its cause. The 4 given to the timeout
    // above returns as the QNetworkReply part, while "slow" is left out.
    EXPECT_EQ(attribute(exceptionAttributes(postWithMessage(QStringLiteral("URLError (-1001) \u2190 QNetworkReply (4)"))),
                        QStringLiteral("exception.type")),
              QStringLiteral("URLError"));
    // A server error shows as code 0, with neither its status 500 nor its text "Boom".
    EXPECT_EQ(attribute(exceptionAttributes(postWithMessage(QStringLiteral("APIError (0)"))),
                        QStringLiteral("exception.type")),
              QStringLiteral("APIError"));
    // Decoding errors name their own domain and kind.
    tracker.report(errorOf(coding::DecodeError(coding::DecodeError::Kind::TypeMismatch, {"events", "2", "date"},
                                               QStringLiteral("Date"), QStringLiteral("mismatch"))),
                   QStringLiteral("application"));
    expectPosts(tracker, expected + 1);
    postWithMessage(QStringLiteral("Brindlecot.DecodingError (2)"));
}

TEST_F(ErrorTrackingTest, SameFailureOncePerWindowAndAtMostTwentyAWindow) {
    ErrorTracking tracker(configuration());
    // One exception_ptr is used again on purpose, so domain, code and source are the same in both
    // reports.
    const auto same = errorOf(PlatformError(QStringLiteral("Disk"), 28));
    tracker.report(same, QStringLiteral("application"));
    tracker.report(same, QStringLiteral("application"));
    // The same error from another source is another fingerprint.
    tracker.report(same, QStringLiteral("review-copy"));
    expectPosts(tracker, 2);

    // Two places in the window are taken already, so 18 of these 25 distinct errors go out and 7
    // are dropped, for a total of 20.
    for (int i = 0; i < 25; ++i)
        tracker.report(errorOf(PlatformError(QStringLiteral("Distinct"), i)), QStringLiteral("application"));
    expectPosts(tracker, 20);

    // The window moves only with a report 60 s or more after it opened.
    nowMs += 59'999;
    // At 59,999 ms the first window is still open and full, so even an error not seen before is
    // dropped.
    tracker.report(errorOf(PlatformError(QStringLiteral("Late"), 1)), QStringLiteral("application"));
    expectPosts(tracker, 20);
    // Now exactly 60,000 ms have passed. The next report opens a new window, where the old error
    // counts as new once: 20 + 1 = 21.
    nowMs += 1;
    tracker.report(same, QStringLiteral("application"));
    tracker.report(same, QStringLiteral("application"));
    expectPosts(tracker, 21);
}

TEST_F(ErrorTrackingTest, UnderlyingChainStopsOncePastThreeHundredAndExportIsCut) {
    std::exception_ptr chain;
    // Each pass wraps the chain so far, so Layer 39 ends up outermost and is named first.
    for (int i = 0; i < 40; ++i)
        chain = errorOf(PlatformError(QStringLiteral("Layer"), i, {}, chain));
    const QString message = ErrorTracking::chainMessage(chain);
    // Everything before the last separator is what the message held when the last link was added.
    // A link such as "Layer (39)" has 10 characters and a separator 3, so 23 links make 296 and
    // the 24th brings it to 309, where it stops.
    const qsizetype last = message.lastIndexOf(QStringLiteral(" \u2190 "));
    EXPECT_GT(message.size(), 299);
    EXPECT_LE(message.left(last).size(), 299);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Layer (39) \u2190 Layer (38) \u2190 ")));

    // A self-referencing chain ends at the same bound.
    struct Loop : std::exception, ErrorIdentity {
        QString errorDomain() const override { return QStringLiteral("Loop"); }
        qint64 errorCode() const override { return 7; }
        // Returns a new object on every call, so comparing pointers would never find the loop; the
        // length has to end it.
        std::exception_ptr underlyingError() const override { return errorOf(Loop{}); }
    };
    // "Loop (7)" adds 11 characters a link with its separator: 27 links give 294 and 28 give 305,
    // within the 320 allowed here.
    EXPECT_LE(ErrorTracking::chainMessage(errorOf(Loop{})).size(), 320);

    ErrorTracking tracker(configuration());
    // A single link is not shortened by the chain's bound. The 600 letters plus " (1)" make 604
    // characters, which the export cuts to 512.
    tracker.report(errorOf(PlatformError(QString(600, QLatin1Char('d')), 1)), QStringLiteral("application"));
    expectPosts(tracker, 1);
    EXPECT_EQ(attribute(exceptionAttributes(posts[0].document), QStringLiteral("exception.message")).size(), 512);
}

TEST_F(ErrorTrackingTest, DocumentCarriesSpanFieldsAndSettings) {
    qputenv("LAUNCHDARKLY_MOBILE_KEY", "");
    qputenv("LAUNCHDARKLY_ENVIRONMENT", "");
    ErrorTracking tracker(configuration());
    tracker.report(errorOf(APIError::accessDenied()), QStringLiteral("application"));
    expectPosts(tracker, 1);

    const Post& post = posts[0];
    QList<QByteArray> headerNames;
    // Header names have no fixed case in HTTP, so they are lowered before comparing.
    for (const auto& header : post.headers)
        headerNames.append(header.first.toLower());
    EXPECT_TRUE(headerNames.contains("content-type"));
    // The key travels in the document as launchdarkly.project_id, not in a header.
    EXPECT_FALSE(headerNames.contains("authorization"));
    for (const auto& header : post.headers) {
        if (header.first.toLower() == "content-type") {
            EXPECT_EQ(header.second, "application/json");
        }
    }

    const QJsonArray resource = resourceAttributes(post.document);
    ASSERT_EQ(resource.size(), 4);
    EXPECT_EQ(resource[0][QStringLiteral("key")].toString(), QStringLiteral("launchdarkly.project_id"));
    // An empty environment variable falls back to the default key but is itself the environment.
    EXPECT_EQ(attribute(resource, QStringLiteral("launchdarkly.project_id")), QString::fromLatin1(kKey));
    EXPECT_EQ(attribute(resource, QStringLiteral("service.name")), QStringLiteral("volleyball-app.brindlecot"));
    EXPECT_EQ(attribute(resource, QStringLiteral("service.version")), QStringLiteral("2.4.1"));
    // QString treats null and empty as equal, so the value check below would also pass for a
    // missing attribute. Checking the key at its place proves that it is there.
    EXPECT_EQ(resource[3][QStringLiteral("key")].toString(), QStringLiteral("deployment.environment"));
    EXPECT_EQ(attribute(resource, QStringLiteral("deployment.environment")), QString(""));

    const QJsonObject scope = post.document[QStringLiteral("resourceSpans")][0][QStringLiteral("scopeSpans")][0].toObject();
    EXPECT_EQ(scope[QStringLiteral("scope")][QStringLiteral("name")].toString(), QStringLiteral("application-errors"));
    const QJsonObject span = spanOf(post.document);
    // A trace id is 16 bytes and a span id 8, written as 32 and 16 lower-case hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(span[QStringLiteral("traceId")].toString()).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(span[QStringLiteral("spanId")].toString()).hasMatch());
    EXPECT_EQ(span[QStringLiteral("name")].toString(), QStringLiteral("launchdarkly.error"));
    EXPECT_EQ(span[QStringLiteral("kind")], QJsonValue(1));
    EXPECT_EQ(span[QStringLiteral("status")][QStringLiteral("code")], QJsonValue(2));
    EXPECT_EQ(attribute(span[QStringLiteral("attributes")].toArray(), QStringLiteral("source")), QStringLiteral("application"));
    const QString start = span[QStringLiteral("startTimeUnixNano")].toString();
    // The clock's 1,767,225,600,123 ms times 1,000,000 gives these nanoseconds. They are sent as a
    // string because a JSON number read as a double would lose digits at this size.
    EXPECT_EQ(start, QStringLiteral("1767225600123000000"));
    // The span has no length: start, end and the event inside it share one reading of the clock.
    EXPECT_EQ(span[QStringLiteral("endTimeUnixNano")].toString(), start);
    const QJsonObject event = span[QStringLiteral("events")][0].toObject();
    EXPECT_EQ(event[QStringLiteral("name")].toString(), QStringLiteral("exception"));
    EXPECT_EQ(event[QStringLiteral("timeUnixNano")].toString(), start);
    const QJsonArray exception = exceptionAttributes(post.document);
    ASSERT_EQ(exception.size(), 3);
    EXPECT_EQ(exception[0][QStringLiteral("key")].toString(), QStringLiteral("exception.type"));
    EXPECT_EQ(exception[1][QStringLiteral("key")].toString(), QStringLiteral("exception.message"));
    EXPECT_EQ(exception[2][QStringLiteral("key")].toString(), QStringLiteral("exception.stacktrace"));
    EXPECT_EQ(attribute(exception, QStringLiteral("exception.type")), QStringLiteral("APIError"));
    // The content depends on the platform, so the test asks just for something to be there.
    EXPECT_FALSE(attribute(exception, QStringLiteral("exception.stacktrace")).isEmpty());
}

TEST_F(ErrorTrackingTest, KeyEnvironmentAndVersionSettings) {
    struct Row {
        const char* keyVariable;       // null: unset
        const char* environmentVariable;
        QString release, shortVersion;
        QString key, environment, version;
    };
    // An empty key variable falls back to the default key, but an empty environment variable stays
    // empty; "production" is used when it is unset. The version is the release, else the short
    // version, else "development".
    const Row rows[] = {
        {nullptr, nullptr, QStringLiteral("3.0"), QStringLiteral("2.9"), QString::fromLatin1(kKey), QStringLiteral("production"), QStringLiteral("3.0")},
        {"mob-from-env", "staging", QString(), QStringLiteral("2.9"), QStringLiteral("mob-from-env"), QStringLiteral("staging"), QStringLiteral("2.9")},
        {"", "", QString(), QString(), QString::fromLatin1(kKey), QString(""), QStringLiteral("development")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version.toStdString());
        // Both variables are set or unset on every pass, otherwise a row would inherit the values
        // of the one before it. This must happen before the tracker is built.
        row.keyVariable ? qputenv("LAUNCHDARKLY_MOBILE_KEY", row.keyVariable) : qunsetenv("LAUNCHDARKLY_MOBILE_KEY");
        row.environmentVariable ? qputenv("LAUNCHDARKLY_ENVIRONMENT", row.environmentVariable)
                                : qunsetenv("LAUNCHDARKLY_ENVIRONMENT");
        auto config = configuration();
        config.releaseVersion = row.release;
        config.shortVersion = row.shortVersion;
        // Without a bundle identifier the service has a fixed name; with "app.brindlecot" it is
        // "volleyball-app.brindlecot".
        config.bundleIdentifier.clear();
        ErrorTracking tracker(config);
        EXPECT_EQ(tracker.observabilityKey(), row.key);
        EXPECT_EQ(ErrorTracking::deploymentEnvironment(), row.environment);
        EXPECT_EQ(tracker.version(), row.version);
        EXPECT_EQ(tracker.serviceName(), QStringLiteral("volleyball-native"));
    }
}

TEST_F(ErrorTrackingTest, CrashesAndHangsBecomeReportsOncePerWindow) {
    ErrorTracking tracker(configuration());
    const HangDiagnostic hang{QStringLiteral("1.9"), R"({"callStacks":[]})"};
    // No exception number is given here, which the message shows as "unknown".
    const CrashDiagnostic segv{QStringLiteral("1.8"), std::nullopt, 11, R"({"callStacks":[1]})"};
    // These bytes are not valid UTF-8, so the report goes out with an empty stack trace instead of
    // being dropped.
    const CrashDiagnostic bus{QStringLiteral("1.8"), 1, 10, "\xff\xfe not utf-8"};
    // Seven diagnostics arrive but three differ. The last hang sits in the second payload and is
    // still a repeat, so the window spans payloads.
    tracker.didReceive({DiagnosticPayload{{segv, segv}, {hang, hang, hang}}, DiagnosticPayload{{bus}, {hang}}});
    expectPosts(tracker, 3);

    struct Expected {
        QString type, message, version, stack;
    };
    const Expected expected[] = {
        {QStringLiteral("NativeCrash"), QStringLiteral("Mach exception unknown, signal 11"), QStringLiteral("1.8"),
         QStringLiteral(R"({"callStacks":[1]})")},
        {QStringLiteral("NativeHang"), QStringLiteral("Application hang"), QStringLiteral("1.9"),
         QStringLiteral(R"({"callStacks":[]})")},
        {QStringLiteral("NativeCrash"), QStringLiteral("Mach exception 1, signal 10"), QStringLiteral("1.8"), QString("")},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject document = postWithMessage(expected[i].message);
        EXPECT_EQ(attribute(spanOf(document)[QStringLiteral("attributes")].toArray(), QStringLiteral("source")),
                  QStringLiteral("metrickit"));
        EXPECT_EQ(attribute(exceptionAttributes(document), QStringLiteral("exception.type")), expected[i].type);
        EXPECT_EQ(attribute(exceptionAttributes(document), QStringLiteral("exception.message")), expected[i].message);
        EXPECT_EQ(attribute(exceptionAttributes(document), QStringLiteral("exception.stacktrace")), expected[i].stack);
        // The version comes from the diagnostic, 1.8 or 1.9, not from the running app's 2.4.1: the
        // crash may have happened before an update.
        EXPECT_EQ(attribute(resourceAttributes(document), QStringLiteral("service.version")), expected[i].version);
    }
}

TEST_F(ErrorTrackingTest, ErrorTextsAndServerCodesNeverReachTheService) {
    ErrorTracking tracker(configuration());
    // Each of these errors carries a marker in its text, the place where a token or a claim link
    // could turn up.
    tracker.report(errorOf(APIError::server(400, QStringLiteral("token=eyJsecret"))), QStringLiteral("application"));
    tracker.report(errorOf(URLError(URLError::timedOut, QStringLiteral("https://x/claim/CODE-123"))),
                   QStringLiteral("application"));
    tracker.report(errorOf(std::runtime_error("refresh_token rt-999 rejected")), QStringLiteral("application"));
    expectPosts(tracker, 3);
    // The whole body is searched, so a marker would be found in any attribute, the stack trace
    // included.
    for (const Post& post : posts) {
        EXPECT_FALSE(post.body.contains("eyJsecret"));
        EXPECT_FALSE(post.body.contains("CODE-123"));
        EXPECT_FALSE(post.body.contains("rt-999"));
    }
    // An error without a domain of its own is named by its type, with code 1.
    postWithMessage(QStringLiteral("std::runtime_error (1)"));
}

TEST_F(ErrorTrackingTest, ServiceFailureIsNotRetried) {
    // Set before the report, so the first and only post gets a 500 answer.
    status = QHttpServerResponder::StatusCode::InternalServerError;
    ErrorTracking tracker(configuration());
    tracker.report(errorOf(APIError::storage()), QStringLiteral("application"));
    expectPosts(tracker, 1);
    // Give a retry every chance to show up.
    testsupport::spinUntil([&] { return posts.size() > 1; }, std::chrono::milliseconds(300));
    EXPECT_EQ(posts.size(), 1);
    // Checked on the tracker's side as well, so a retry that was started but never arrived would
    // still count.
    EXPECT_EQ(tracker.postsStarted(), 1u);
}

TEST_F(ErrorTrackingTest, OnlySafeEndpointsAreUsed) {
    struct Row {
        QString endpoint;
        bool used;
    };
    // Plain http is used for a loopback host alone, and a URL without a host is refused. https is
    // accepted here with no server behind it.
    const Row rows[] = {
        {QStringLiteral("http://collector.example/v1/traces"), false},
        {QStringLiteral("file:///tmp/v1/traces"), false},
        {QStringLiteral("/v1/traces"), false},
        {QStringLiteral("https://127.0.0.1:1/v1/traces"), true},
        {QStringLiteral("http://localhost:1/v1/traces"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.endpoint.toStdString());
        auto config = configuration();
        config.tracesEndpoint = QUrl(row.endpoint);
        ErrorTracking tracker(config);
        tracker.report(errorOf(APIError::storage()), QStringLiteral("application"));
        tracker.waitUntilIdle();
        // postsStarted counts attempts, so nothing has to listen on port 1. expectPosts would wait
        // for arrivals that never come.
        EXPECT_EQ(tracker.postsStarted(), row.used ? 1u : 0u);
    }
}

TEST_F(ErrorTrackingTest, ShownErrorsReachTheTrackerThroughUserMessage) {
    ErrorTracking tracker(configuration());
    // Wired up by hand here: the lambda refers to the local tracker and must be removed before
    // that goes away.
    APIError::setReporter([&](std::exception_ptr error, const QString& source) { tracker.report(error, source); });
    EXPECT_EQ(APIError::userMessage(errorOf(URLError(URLError::timedOut, QStringLiteral("slow")))),
              QStringLiteral("Please try again."));
    // Cleared before the checks, so an ASSERT that ended the test early could not leave the
    // reporter behind.
    APIError::setReporter(nullptr);
    expectPosts(tracker, 1);
    EXPECT_EQ(attribute(spanOf(posts[0].document)[QStringLiteral("attributes")].toArray(), QStringLiteral("source")),
              QStringLiteral("application"));
}
