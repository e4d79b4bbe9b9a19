// A saved sign-in that is there but can't be read: said as such, removed, and the person
// signs in again; a session still held in memory is ended at the service.
#include "StoreFixture.h"

#include "base/coding/Coding.h"

using namespace storetest;
using testsupport::await;

namespace {

class StoreDamagedSession : public StoreTest {};

const QString kUnreadableSessionText =
    QStringLiteral("The saved sign-in on this computer can\u2019t be read. Sign in again.");

} // namespace

TEST_F(StoreDamagedSession, AnUnreadableItemAtStartGoesToSignInSaidAsSuch) {
    // The rows range from bytes that are no JSON to well-formed JSON of the wrong shape: a missing
    // refreshToken, a number as accessToken, an array. They must end alike, before a bootstrap or
    // a token refresh is sent.
    const QList<QByteArray> damaged{"\x01\xfegarbage", "", "{}", R"({"accessToken":"a"})",
                                    R"({"accessToken":7,"refreshToken":"r"})", "[1,2]"};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        restart();
        storage->item = bytes;
        await(store->start());
        EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
        EXPECT_EQ(store->authError(), kUnreadableSessionText);
        EXPECT_FALSE(store->authenticating());
        EXPECT_FALSE(storage->item) << "the damaged item is removed";
        EXPECT_EQ(sent("GET", "bootstrap"), 0);
        EXPECT_EQ(transport->count("POST", "/auth/v1/token?grant_type=refresh_token"), 0);
    }
}

TEST_F(StoreDamagedSession, AnItemDamagedWhileRecoveringEndsTheHeldSessionAtTheService) {
    storeTokens();
    // The failed bootstrap stops the store in recovery with its tokens still held by the API,
    // which gives the second half a session to end.
    transport->on("GET", kApi + "bootstrap", [](const HTTPRequest&) { return offline(); });
    await(store->start());
    ASSERT_EQ(store->phase(), AppStore::Phase::recovery);
    ASSERT_TRUE(api->tokens());

    // Damages just the stored copy; the tokens in memory stay as they were read at start.
    storage->item = "not a session";
    await(store->restoreSession()); // Try again
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
    EXPECT_EQ(store->authError(), kUnreadableSessionText);
    EXPECT_FALSE(storage->item);
    EXPECT_FALSE(api->tokens());
    // The logout may still be under way when restoreSession returns, hence the wait. Its header
    // must carry the token from memory, as storage no longer has one.
    ASSERT_TRUE(testsupport::spinUntil([&] { return transport->count("POST", "/auth/v1/logout?scope=local") == 1; }));
    EXPECT_EQ(transport->matching("POST", "/auth/v1/logout?scope=local").front().header("Authorization"),
              "Bearer access-1");
}
