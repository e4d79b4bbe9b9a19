/*
 * Checks how isRetryableError() sorts the exception inside a std::exception_ptr. A server error is
 * judged by its status, a URLError is retryable for every code tried here, and the other errors
 * tried are final.
 */
#include "api/contracts/RetryableError.h"

#include "api/APIError.h"
#include "api/URLError.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct StatusRow {
    int status;
    bool retryable;
};

class RetryableServerStatus : public ::testing::TestWithParam<StatusRow> {};

TEST_P(RetryableServerStatus, OnlyTheStatusDecides) {
    const auto row = GetParam();
    // The server's code plays no part, not even a code that sounds temporary.
    for (const QString& code : {QStringLiteral("Overloaded"), QStringLiteral("Please try again.")}) {
        // Both texts run with every status, so a 400 that says "Please try again." must still be
        // final.
        EXPECT_EQ(isRetryableError(std::make_exception_ptr(APIError::server(row.status, code))), row.retryable)
            << row.status << " " << code.toStdString();
    }
}

// The rows sit on the edges: 499 is final and 500 retryable, and 600 shows that the range does not
// stop at 599. Below 500 only 408 and 429 are retryable.
INSTANTIATE_TEST_SUITE_P(Statuses, RetryableServerStatus,
                         ::testing::Values(StatusRow{408, true}, StatusRow{429, true}, StatusRow{500, true},
                                           StatusRow{502, true}, StatusRow{503, true}, StatusRow{504, true},
                                           StatusRow{599, true}, StatusRow{600, true}, StatusRow{400, false},
                                           StatusRow{404, false}, StatusRow{409, false}, StatusRow{422, false},
                                           StatusRow{499, false}, StatusRow{200, false}));

TEST(RetryableError, PayloadFreeApiErrorsAreFinal) {
    for (const auto& error : {APIError::sessionExpired(), APIError::accessDenied(), APIError::storage(),
                              APIError::invalidResponse()})
        EXPECT_FALSE(isRetryableError(std::make_exception_ptr(error))) << error.what();
}

TEST(RetryableError, EveryUrlLoadingFailureIsRetryableEvenACancelledRequest) {
    for (int code : {int(URLError::cancelled), int(URLError::timedOut), int(URLError::notConnectedToInternet),
                     int(URLError::cannotFindHost), int(URLError::unknown)})
        EXPECT_TRUE(isRetryableError(std::make_exception_ptr(URLError(code, QStringLiteral("x"))))) << code;
}

TEST(RetryableError, OtherErrorsAreFinal) {
    // A local type unrelated to URLError: being called a cancellation does not make it retryable.
    struct Cancelled : std::exception {};
    EXPECT_FALSE(isRetryableError(std::make_exception_ptr(Cancelled{})));
    EXPECT_FALSE(isRetryableError(std::make_exception_ptr(std::runtime_error("decoding failed"))));
    // An int is no std::exception, so a handler for that base class alone would miss it.
    EXPECT_FALSE(isRetryableError(std::make_exception_ptr(42)));
    // An empty pointer holds nothing to rethrow, and std::rethrow_exception requires a non-null
    // one.
    EXPECT_FALSE(isRetryableError(std::exception_ptr{}));
}

} // namespace
