/*
 * Checks that header names match in any case, both when reading a result and when setting a
 * request field, and that a request counts as carrying credentials through an Authorization header
 * or through user info in its URL.
 */
#include "api/HTTPRequest.h"
#include "api/HTTPResult.h"

#include <gtest/gtest.h>

TEST(HTTPHeaders, ResultLookupIgnoresCase) {
    HTTPResult result;
    result.headers.insert("ETag", "\"abc\"");
    EXPECT_EQ(result.header("etag"), "\"abc\"");
    EXPECT_EQ(result.header("ETAG"), "\"abc\"");
    EXPECT_EQ(result.header("Range"), std::nullopt);
}

TEST(HTTPHeaders, RequestFieldReplacesSameNameInAnyCase) {
    HTTPRequest request;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("content-type", "image/jpeg");
    request.setHeader("Authorization", "Bearer a");
    // Three calls leave two fields: the second Content-Type spelling took the place of the first.
    ASSERT_EQ(request.headers.size(), 2);
    EXPECT_EQ(request.header("CONTENT-TYPE"), "image/jpeg");
    EXPECT_TRUE(request.hasCredentials());
    HTTPRequest bare;
    bare.url = QUrl("https://example.org/x");
    EXPECT_FALSE(bare.hasCredentials());
    bare.url = QUrl("https://user:pw@example.org/x");
    EXPECT_TRUE(bare.hasCredentials());
}
