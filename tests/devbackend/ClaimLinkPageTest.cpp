// The invite link a coach shares is a web link on the backend's origin ("/claim/" and the
// code): opened in a browser it finds a page that says to open it with the app.
#include "DevBackendFixture.h"

#include <gtest/gtest.h>

using devbackend::DevBackend;
using devbackendtest::Client;
using devbackendtest::PrintedLines;
using testsupport::await;

namespace {

class ClaimLinkPage : public ::testing::Test {
protected:
    PrintedLines printed;
    DevBackend backend{devbackendtest::printingInto(printed)};
    Client browser{backend.origin()};

    // The link as the member page copies it: the web origin, "claim", the code.
    HTTPResult opened(const QString& code) {
        HTTPRequest request;
        request.url = backend.origin();
        request.url.setPath(QStringLiteral("/claim/") + code);
        return await(browser.api->sendRaw(request));
    }
    QString milasCode() const {
        for (const TeamMember& member : backend.world().team(QStringLiteral("team-u18"))->members)
            if (member.claimLink)
                return member.claimLink->token;
        return {};
    }
};

} // namespace

TEST_F(ClaimLinkPage, SaysToOpenTheLinkWithTheAppAndNeverShowsTheReservedAddress) {
    const QString code = milasCode();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(await(browser.api->checkClaimEmail(code, QStringLiteral("mila@example.org"))), "mila@example.org");

    const HTTPResult page = opened(code);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").value_or(QString()).startsWith("text/html"));
    EXPECT_EQ(page.header("Referrer-Policy"), "no-referrer") << "the code is in the address";
    const QString text = QString::fromUtf8(page.data);
    EXPECT_TRUE(text.contains("Claim your place in Under 18")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mila Novak"));
    EXPECT_TRUE(text.contains("href=\"brindlefield://claim/" + code + "\"")) << "the app opens this form";
    EXPECT_FALSE(text.contains("mila@")) << "the reserved address is the claimer's own";
}

TEST_F(ClaimLinkPage, ALinkThatNoLongerWorksSaysSo) {
    for (const QString& code : {QStringLiteral("no-such-code"), milasCode() + QStringLiteral("/extra")}) {
        SCOPED_TRACE(code.toStdString());
        const HTTPResult page = opened(code);
        EXPECT_EQ(page.status, 404);
        const QString text = QString::fromUtf8(page.data);
        EXPECT_TRUE(text.contains("This link no longer works")) << text.toStdString();
        EXPECT_FALSE(text.contains("Mila Novak"));
    }
}
