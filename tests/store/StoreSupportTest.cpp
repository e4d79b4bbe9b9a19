#include "store/StoreSupport.h"

#include "api/URLError.h"
#include "store/MatchScoutLibrary.h"
#include "store/MatchVideoStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace storesupport;

namespace {

TEST(StoreSupport, ErrorPredicatesTellTheCasesApart) {
    struct Row {
        const char* name;
        std::exception_ptr error;
        bool cancellation, accessDenied, conflictRating, notFound;
    };
    const Row rows[] = {
        {"scope changed", std::make_exception_ptr(ScopeChanged()), true, false, false, false},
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
        EXPECT_EQ(isCancellation(row.error), row.cancellation);
        EXPECT_EQ(isAPIError(row.error, APIError::Kind::accessDenied), row.accessDenied);
        EXPECT_EQ(isServerError(row.error, 409, "MatchRatingRequired"), row.conflictRating);
        EXPECT_EQ(isServerStatus(row.error, 404), row.notFound);
    }
}

TEST(AccountServices, MatchVideosRebindOnlyForAnotherAccountAndScoutLibraryStopDropsRetries) {
    MatchVideoStore videos;
    QSignalSpy jobs(&videos, &MatchVideoStore::jobsChanged);
    videos.switchAccount("a");
    videos.switchAccount("a");
    EXPECT_EQ(jobs.count(), 1);
    EXPECT_EQ(videos.accountID(), QStringLiteral("a"));
    videos.reset();
    EXPECT_FALSE(videos.accountID());

    MatchScoutLibrary library({"/root", "https://api.example", "a"}, [](QUuid) { return std::nullopt; });
    library.scheduleRetry(false);
    const QUuid generation = library.generation();
    library.stop();
    EXPECT_FALSE(library.retryPending());
    EXPECT_NE(library.generation(), generation);
    library.scheduleRetry(true); // still usable after a stop
    EXPECT_TRUE(library.retryPending());
}

} // namespace
