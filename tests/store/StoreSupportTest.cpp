/*
 * Checks the store helpers that sort errors and encode URL pieces, then the account lifetime of
 * the video store and the scout library. The helper tests are pure calls with literal
 * expectations. The account test builds real objects over a fake transport and temporary folders,
 * and reads their state right after each call without running an event loop itself.
 */
#include "store/StoreSupport.h"

#include "api/InMemoryTokenStorage.h"
#include "api/URLError.h"
#include "base/async/Cancellation.h"
#include "store/MatchScoutLibrary.h"
#include "video/MatchVideoStore.h"
#include "support/api/FakeTransport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace storesupport;

namespace {

TEST(StoreSupport, ErrorPredicatesTellTheCasesApart) {
    struct Row {
        const char* name;
        std::exception_ptr error;
        // Expected answer of each predicate below, in the order they are called; a row sets at
        // most one, so an error claimed by two predicates fails.
        bool cancellation, accessDenied, conflictRating, notFound;
    };
    // The near misses matter most: 400 with the right code and 409 with a lowercase "m" must both
    // fail, so status and code are compared together and case counts. The null row requires the
    // predicates to test the pointer first, since rethrowing a null exception_ptr is undefined.
    const Row rows[] = {
        {"scope changed", std::make_exception_ptr(ScopeChanged()), true, false, false, false},
        {"task cancelled", std::make_exception_ptr(CancelledError()), true, false, false, false},
        {"url cancelled", std::make_exception_ptr(URLError(URLError::cancelled, "c")), true, false, false, false},
        {"offline", std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "o")), false, false, false, false},
        {"denied", std::make_exception_ptr(APIError::accessDenied()), false, true, false, false},
        {"409 rating", std::make_exception_ptr(APIError::server(409, "MatchRatingRequired")), false, false, true, false},
        {"400 rating", std::make_exception_ptr(APIError::server(400, "MatchRatingRequired")), false, false, false, false},
        {"409 other case", std::make_exception_ptr(APIError::server(409, "matchRatingRequired")), false, false, false, false},
        {"404", std::make_exception_ptr(APIError::server(404, "NotFound")), false, false, false, true},
        {"other", std::make_exception_ptr(std::runtime_error("x")), false, false, false, false},
        {"none", nullptr, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isCancelled(row.error), row.cancellation);
        EXPECT_EQ(isAPIError(row.error, APIError::Kind::accessDenied), row.accessDenied);
        EXPECT_EQ(isServerError(row.error, 409, "MatchRatingRequired"), row.conflictRating);
        EXPECT_EQ(isServerStatus(row.error, 404), row.notFound);
    }
}

TEST(StoreSupport, PathAndQueryPiecesAreEncodedOrRefused) {
    EXPECT_EQ(pathID("ab 12/x"), "ab%2012%2Fx");
    EXPECT_EQ(pathID("e/1"), "e%2F1");
    // Percent-encoding leaves dots as they are, and URL resolution treats "." and ".." as path
    // steps, while an empty piece would drop the identifier; hence a throw instead of an encoded
    // result.
    for (const char* bad : {"", ".", ".."})
        EXPECT_THROW(pathID(bad), APIError) << bad;
    EXPECT_EQ(queryValue("2026-03-01T23:00:00Z"), "2026%2D03%2D01T23%3A00%3A00Z");
    // A bare "+" in a query is often read as a space, so it has to travel as %2B.
    EXPECT_EQ(queryValue("a/b+c"), "a%2Fb%2Bc");
}

TEST(AccountServices, MatchVideosRebindOnlyForAnotherAccountAndScoutLibraryStopDropsRetries) {
    QTemporaryDir videoRoot;
    MatchVideoStore videos(std::make_shared<MobileAPI>(QUrl("https://api.example"), std::nullopt,
                                                       std::make_shared<InMemoryTokenStorage>(),
                                                       std::make_shared<testsupport::FakeTransport>()),
                           videoRoot.path(), videoRoot.path(), nullptr);
    // Attached before the first switch, so the count of 1 is that first binding and the repeated
    // "a" adds nothing.
    QSignalSpy jobs(&videos, &MatchVideoStore::jobsChanged);
    videos.switchAccount("a");
    videos.switchAccount("a");
    EXPECT_EQ(jobs.count(), 1);
    EXPECT_EQ(videos.accountID(), QStringLiteral("a"));
    videos.reset();
    EXPECT_FALSE(videos.accountID());

    QTemporaryDir root;
    auto api = std::make_shared<MobileAPI>(QUrl("https://api.example"), std::nullopt,
                                           std::make_shared<InMemoryTokenStorage>(),
                                           std::make_shared<testsupport::FakeTransport>());
    MatchScoutLibrary library(MatchScoutDraftStore(root.path(), "https://api.example", "a", "DEVICE"), api,
                              [](QUuid) { return std::nullopt; });
    library.scheduleRetry(true);
    EXPECT_TRUE(library.retryRunning());
    // Taken before the stop, to show that stopping renews the generation as well as clearing both
    // retry flags.
    const QUuid generation = library.generation();
    library.stop();
    EXPECT_FALSE(library.retryRunning());
    EXPECT_FALSE(library.retryRequested());
    EXPECT_NE(library.generation(), generation);
    library.scheduleRetry(true); // still usable after a stop
    EXPECT_TRUE(library.retryRunning());
}

} // namespace
