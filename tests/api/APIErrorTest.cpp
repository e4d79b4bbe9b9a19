/*
 * Checks the texts people see for an APIError, how two errors compare, and how userMessage hands
 * errors to a reporter. Each table pairs an input with its exact text and a loop runs the rows, so
 * a new case is a new row. The reporter is set through a static call and outlives the statement
 * that sets it, so the last test has to clear it before its locals go away.
 */
#include "api/APIError.h"
#include "api/URLError.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The fallback for a server code with no text of its own under the given status.
const QString kRefresh = QString::fromUtf8("That didn’t work. Refresh and try again.");

// The answer's text is treated as a code when it starts with an ASCII capital and goes on with
// letters or digits: "SomethingNew42" and even "X" give the refresh text. Anything else, such as
// "Has space", "9Lives" or the empty string, is taken as a sentence and shown unchanged.
TEST(APIError, ServerTextFollowsCodeAndStatus) {
    struct Row {
        int status;
        QString code;
        QString expected;
    };
    const Row rows[] = {
        {409, "MatchPlanExists", QString::fromUtf8("A Coach already started a plan for this match. Pull to refresh to open it.")},
        {400, "MatchPlanExists", kRefresh}, // status-bound row, other status
        {500, "TestDayRunning", kRefresh},
        {400, "InvalidOnboarding", "Use up to 100 characters."},
        {422, "InvalidOnboarding", kRefresh},
        {403, "MatchRatingRequired", "Rate your last match to respond to this training."},
        {422, "InvalidVerificationCode", QString::fromUtf8("That code didn’t work. Check the latest email, or send a new code.")},
        {404, "ClaimLinkRevoked", "This link no longer works. Ask your coach for a new one."},
        {400, "InvalidDutyMatch",
         QString::fromUtf8("Enter the match in up to 120 characters, e.g. “Cup: SV Mitte – TSC Spandau”.")},
        {500, "SomethingNew42", kRefresh},
        {500, "X", kRefresh},
        {400, "Has space", "Has space"},
        {400, "Bad-Code", "Bad-Code"},
        {400, "lowerCase", "lowerCase"},
        {400, "9Lives", "9Lives"},
        {400, QString::fromUtf8("Ümlaut"), QString::fromUtf8("Ümlaut")},
        {400, "", ""},
        {409, "A change is already being saved.", "A change is already being saved."},
        {502, "Please try again.", "Please try again."},
    };
    for (const Row& row : rows) {
        // The streamed status and code name the failing row, since the loop gives every row the
        // same source line.
        EXPECT_EQ(APIError::server(row.status, row.code).errorDescription(), row.expected)
            << row.status << " " << row.code.toStdString();
    }
}

TEST(APIError, PayloadFreeTextsAndEquality) {
    EXPECT_EQ(APIError::sessionExpired().errorDescription(), "Your session has expired. Please sign in again.");
    EXPECT_EQ(APIError::accessDenied().errorDescription(),
              QString::fromUtf8("You don’t have access to this action. Refresh and try again."));
    EXPECT_EQ(APIError::storage().errorDescription(), "Your session could not be saved securely. Please try again.");
    EXPECT_EQ(APIError::invalidResponse().errorDescription(),
              "The server returned an unexpected response. Please try again.");
    // what() hands back a char pointer, so the characters are compared here; EXPECT_EQ would
    // compare two addresses.
    EXPECT_STREQ(APIError::sessionExpired().what(), "Your session has expired. Please sign in again.");

    // Equality takes in the kind, the status and the code: changing 409 to 400, or "X" to "Y", is
    // enough to make two server errors differ.
    EXPECT_EQ(APIError::server(409, "X"), APIError::server(409, "X"));
    EXPECT_NE(APIError::server(409, "X"), APIError::server(400, "X"));
    EXPECT_NE(APIError::server(409, "X"), APIError::server(409, "Y"));
    EXPECT_EQ(APIError::sessionExpired(), APIError::sessionExpired());
    EXPECT_NE(APIError::sessionExpired(), APIError::accessDenied());
    // A server error with status 0 and an empty code is still not equal to an error without a
    // payload, so the kind counts by itself.
    EXPECT_NE(APIError::sessionExpired(), APIError::server(0, ""));
}

TEST(APIError, UserMessageReportsEveryErrorAndPicksTheText) {
    QStringList sources;
    int reports = 0;
    // The lambda holds references to locals of this test, so it must be replaced or cleared before
    // the test returns.
    APIError::setReporter([&](std::exception_ptr error, const QString& source) {
        EXPECT_TRUE(error);
        sources << source;
        ++reports;
    });
    struct Row {
        std::exception_ptr error;
        QString expected;
    };
    // Both offline kinds share one text while a timeout gets the general one. The last row throws
    // an int, which shows that an error not derived from std::exception is also reported and given
    // a text.
    const Row rows[] = {
        {std::make_exception_ptr(URLError(URLError::notConnectedToInternet, "offline")),
         QString::fromUtf8("Try again when you’re connected.")},
        {std::make_exception_ptr(URLError(URLError::networkConnectionLost, "lost")),
         QString::fromUtf8("Try again when you’re connected.")},
        {std::make_exception_ptr(URLError(URLError::timedOut, "slow")), "Please try again."},
        {std::make_exception_ptr(APIError::server(400, "InvalidEmail")), "Enter a valid email address."},
        {std::make_exception_ptr(std::runtime_error("decoder said no")), "Please try again."},
        {std::make_exception_ptr(42), "Please try again."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(APIError::userMessage(row.error), row.expected);
    EXPECT_EQ(reports, int(std::size(rows)));
    // Six rows must give six reports, all under "application", the source used when userMessage is
    // called with the error alone.
    EXPECT_EQ(sources.count("application"), reports);

    // A reporter that throws never changes the text.
    APIError::setReporter([](std::exception_ptr, const QString&) { throw std::runtime_error("tracker down"); });
    EXPECT_EQ(APIError::userMessage(std::make_exception_ptr(APIError::storage())),
              "Your session could not be saved securely. Please try again.");
    // An empty function removes the throwing reporter, so later tests in the same process don't
    // inherit it.
    APIError::setReporter({});
}

} // namespace
