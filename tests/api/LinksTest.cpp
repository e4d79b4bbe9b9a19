/*
 * Pins down which URLs the client accepts, using a MobileAPI built on an in-memory token store and
 * a fake transport, with separate API and web origins. One test drives linkToken with pairs of URL
 * and expected route, the other drives resolvedTeamURL with image paths. Both report a refusal as
 * nullopt, so no session or scripted reply is needed.
 */
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "support/api/FakeTransport.h"

#include <gtest/gtest.h>

namespace {

class LinksTest : public ::testing::Test {
protected:
    MobileAPI api{QUrl("https://api.example.test"), QUrl("https://web.example.test"),
                  std::make_shared<InMemoryTokenStorage>(), std::make_shared<testsupport::FakeTransport>()};
};

TEST_F(LinksTest, TokensComeOnlyFromTheCustomSchemeOrATrustedOrigin) {
    // The longest token taken is 256 characters: this one passes, and the same with one more "a"
    // gives nothing.
    const QString t256(256, 'a');
    // Empty path segments do not count, so claim//a// gives "a", while claim/a/b has two and is
    // refused. For web links scheme, host and port must all match, and a query, fragment or user
    // name refuses the link even on the right host.
    const struct {
        QString url;
        QString route;
        std::optional<QString> token;
    } rows[] = {
        {"brindlefield://claim/Ab-9_x", "claim", "Ab-9_x"},
        {"BRINDLEFIELD://claim/Ab-9_x", "claim", "Ab-9_x"},
        {"brindlefield://claim/Ab-9_x", "player-qr", std::nullopt},
        {"brindlefield://claim", "claim", std::nullopt},
        {"brindlefield://claim/a/b", "claim", std::nullopt},
        {"brindlefield://claim//a//", "claim", "a"},
        {"https://web.example.test/go/code1", "go", "code1"},
        {"https://api.example.test/go/code1", "go", "code1"},
        {"https://web.example.test/go/code1?x=1", "go", std::nullopt},
        {"https://web.example.test/go/code1#top", "go", std::nullopt},
        {"https://user@web.example.test/go/code1", "go", std::nullopt},
        {"https://web.example.test/go/code1/more", "go", std::nullopt},
        {"https://web.example.test:8443/go/code1", "go", std::nullopt},
        {"http://web.example.test/go/code1", "go", std::nullopt},
        {"https://evil.example.test/go/code1", "go", std::nullopt},
        {"https://web.example.test/claim/" + t256, "claim", t256},
        {"https://web.example.test/claim/" + t256 + "a", "claim", std::nullopt},
        {"https://web.example.test/claim/a.b", "claim", std::nullopt},
        {"https://web.example.test/claim/a~b", "claim", std::nullopt},
        {"https://web.example.test/claim/a%20b", "claim", std::nullopt},
        {"https://web.example.test/claim/%C3%A9", "claim", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(api.linkToken(QUrl(row.url), row.route), row.token) << row.url.toStdString();
}

TEST_F(LinksTest, TeamImagesResolveOnlyUnderTheTeamsPrefixOnTheAPIHost) {
    EXPECT_EQ(api.resolvedTeamURL(QString("/api/mobile/teams/t1/cover.jpg")),
              QUrl("https://api.example.test/api/mobile/teams/t1/cover.jpg"));
    EXPECT_EQ(api.resolvedTeamURL(QString("/api/mobile/other/x.jpg")), std::nullopt);
    EXPECT_EQ(api.resolvedTeamURL(QString("https://evil.test/api/mobile/teams/x")), std::nullopt);
    EXPECT_EQ(api.resolvedTeamURL(std::nullopt), std::nullopt);
    // The double slash must not turn the rest of the path into a host. A nullopt would fail here
    // too, as an empty QUrl has an empty host.
    EXPECT_EQ(api.resolvedTeamURL(QString("/api/mobile/teams//evil.test/x")).value_or(QUrl()).host(),
              "api.example.test");
}

} // namespace
