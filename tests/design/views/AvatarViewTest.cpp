// Avatar view: the picture rule, the size steps, unsafe addresses, and the team's cover
// pictures loaded once for a screen full of avatars.
#include "design/views/AvatarView.h"
#include "design/views/ViewsFixture.h"

#include <QJsonObject>
#include <QTest>

namespace {

using storetest::kApi;
using testsupport::FakeReply;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

class AvatarViewTest : public viewstest::SmallViewTest {
protected:
    // Sets the answer to the covers request, a map from user ID to address. The handler runs after
    // this method has returned, so it captures both arguments by value. With hold set the reply
    // stays pending until transport->release(), which lets a test look at the state in between. A
    // later call replaces the earlier answer.
    void coversAnswer(QJsonObject covers, bool hold = false) {
        transport->on("GET", kApi + "teams/t1/player-covers", [covers, hold](const HTTPRequest&) {
            FakeReply reply = FakeReply::json(200, QJsonObject{{"covers", covers}});
            reply.hold = hold;
            return reply;
        });
    }
    // A request counts once it is sent, so one whose reply is still held is included.
    int coverRequests() const { return transport->count("GET", kApi + "teams/t1/player-covers"); }
};

TEST_F(AvatarViewTest, SizeStepsHaveInclusiveUpperBounds) {
    // The steps end at 28, 36, 44 and 64, each bound belonging to the smaller step: 28 is still xs
    // while 28.5 is sm, and 64 is still lg while 64.5 is xl.
    const std::pair<double, BCAvatar::Size> rows[] = {
        {0, BCAvatar::Size::xs},  {28, BCAvatar::Size::xs}, {28.5, BCAvatar::Size::sm}, {36, BCAvatar::Size::sm},
        {40, BCAvatar::Size::md}, {44, BCAvatar::Size::md}, {64, BCAvatar::Size::lg},   {64.5, BCAvatar::Size::xl}};
    for (const auto& [size, step] : rows)
        EXPECT_EQ(AvatarView::sizeStep(size), step) << size;
}

TEST_F(AvatarViewTest, PictureRule) {
    // Only u1 gets a cover, set directly without a request; the rows for u2 therefore depend on
    // the image text alone.
    store->setPlayerCovers({{"u1", QUrl("https://api.example.test/api/mobile/teams/t1/c/u1?size=avatar")}});
    struct Row {
        const char* what;
        bool withStore;
        std::optional<QString> userID;
        std::optional<QString> image;
        std::optional<QUrl> expected;
    };
    const QUrl cover("https://api.example.test/api/mobile/teams/t1/c/u1?size=avatar");
    const QUrl own("https://cdn.example.test/u1.png");
    const Row rows[] = {
        {"the cover wins over the own picture", true, "u1", own.toString(), cover},
        {"no cover: the own picture", true, "u2", own.toString(), own},
        {"no user: the own picture", true, std::nullopt, own.toString(), own},
        {"no store: covers never count", false, "u1", own.toString(), own},
        {"text that is no URL", true, "u2", "http://exa mple.test/%zz", std::nullopt},
        {"nothing at all", true, "u2", std::nullopt, std::nullopt},
        {"a local file is never loaded", true, "u2", "file:///etc/passwd", std::nullopt},
        {"a relative text is never loaded", true, "u2", "avatars/u2.png", std::nullopt},
        {"plain http to another machine", true, "u2", "http://cdn.example.test/u2.png", std::nullopt},
    };
    // A null store is a valid argument and leaves just the image text to decide, so u1 gets its
    // own picture there in spite of the cover.
    for (const Row& row : rows)
        EXPECT_EQ(AvatarView::pictureURL(row.withStore ? store.get() : nullptr, row.userID, row.image), row.expected)
            << row.what;
}

TEST_F(AvatarViewTest, CoversArrivingLaterReplaceThePictureAndOneRequestServesTheScreen) {
    // The team has to be active before the avatars are built, since without one no covers are
    // requested.
    store->setActiveTeam(team("t1", "Falcons"));
    // Of the three entries only u1 can become a cover: u2 names another host, and u3 has a path
    // outside the team's API addresses.
    coversAnswer(QJsonObject{{"u1", "/api/mobile/teams/t1/members/u1/cover?v=2"},
                             {"u2", "https://elsewhere.example.test/api/mobile/teams/t1/x"},
                             {"u3", "/uploads/u3.png"}},
                 true);
    QWidget screen;
    auto* first = new AvatarView(store.get(), "Anna Maria", QStringLiteral("https://cdn.example.test/u1.png"),
                                 QStringLiteral("u1"), false, 40, &screen);
    auto* second = new AvatarView(store.get(), "Anna Maria", std::nullopt, QStringLiteral("u1"), true, 104, &screen);
    auto* nobody = new AvatarView(store.get(), "Ben", std::nullopt, std::nullopt, false, 24, &screen);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    settle();
    // While the reply is held, an avatar shows the picture it was given, or none.
    EXPECT_EQ(first->avatar()->imageURL(), QUrl("https://cdn.example.test/u1.png"));
    EXPECT_EQ(second->avatar()->imageURL(), std::nullopt);
    EXPECT_TRUE(second->avatar()->isCurrentUser());
    EXPECT_EQ(nobody->avatar()->imageURL(), std::nullopt);
    EXPECT_EQ(coverRequests(), 1) << "two avatars of a user, one request";

    transport->release();
    // The relative address is completed with the API's host, and since it already has a query,
    // size=avatar is joined with & and v=2 survives.
    const QUrl cover("https://api.example.test/api/mobile/teams/t1/members/u1/cover?v=2&size=avatar");
    // The released reply is handled asynchronously, so the new picture has to be waited for.
    ASSERT_TRUE(waitFor([&] { return first->avatar()->imageURL() == cover; }));
    EXPECT_EQ(second->avatar()->imageURL(), cover);
    EXPECT_EQ(store->playerCovers().size(), 1) << "other hosts and other paths give no cover";
    // Counted again after the answer, because avatars redrawn with the new covers must not start
    // another load.
    EXPECT_EQ(coverRequests(), 1);
}

TEST_F(AvatarViewTest, NoUserOrNoStoreStartsNoCoverLoad) {
    store->setActiveTeam(team("t1", "Falcons"));
    coversAnswer(QJsonObject{});
    QWidget screen;
    new AvatarView(store.get(), "Ben", std::nullopt, std::nullopt, false, 24, &screen);
    // Here the user ID is given but the store is null; the avatar above has the store but no user.
    // Either gap alone is enough to prevent the load.
    new AvatarView(nullptr, "Ben", std::nullopt, QStringLiteral("u1"), false, 24, &screen);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    settle();
    EXPECT_EQ(coverRequests(), 0);
}

TEST_F(AvatarViewTest, CoversStayFreshForFourMinutesUnlessForced) {
    coversAnswer(QJsonObject{{"u1", "/api/mobile/teams/t1/c?x=1"}});
    testsupport::await(store->loadPlayerCovers(false));
    EXPECT_EQ(coverRequests(), 0) << "no active team, no load";
    store->setActiveTeam(team("t1", "Falcons"));
    testsupport::await(store->loadPlayerCovers(false));
    EXPECT_EQ(coverRequests(), 1);
    EXPECT_EQ(store->playerCovers().value("u1"), QUrl("https://api.example.test/api/mobile/teams/t1/c?x=1&size=avatar"));
    // 239 seconds after the first load the covers are one second short of the 240 at which they
    // count as stale, so the unforced load sends nothing.
    now = now.addSecs(239);
    testsupport::await(store->loadPlayerCovers(false));
    EXPECT_EQ(coverRequests(), 1);
    // A forced load ignores the age and also restarts the period, so the next 240 seconds run from
    // here.
    testsupport::await(store->loadPlayerCovers(true));
    EXPECT_EQ(coverRequests(), 2);
    // Exactly 240 seconds after the forced load the covers are stale: the bound itself already
    // leads to a new request.
    now = now.addSecs(240);
    testsupport::await(store->loadPlayerCovers(false));
    EXPECT_EQ(coverRequests(), 3);
    // An empty answer empties the covers; a failure keeps them and waits its interval.
    coversAnswer(QJsonObject{});
    testsupport::await(store->loadPlayerCovers(true));
    EXPECT_TRUE(store->playerCovers().isEmpty());
    // Puts one cover back, so that the failing load has something it could wrongly clear.
    store->setPlayerCovers({{"u9", QUrl("https://api.example.test/x")}});
    transport->on("GET", kApi + "teams/t1/player-covers", [](const HTTPRequest&) { return storetest::offline(); });
    testsupport::await(store->loadPlayerCovers(true));
    EXPECT_EQ(store->playerCovers().size(), 1);
    testsupport::await(store->loadPlayerCovers(false));
    // The three requests so far, the forced one with the empty answer and the forced one that
    // failed make five; the unforced call after the failure adds none.
    EXPECT_EQ(coverRequests(), 5);
}

TEST_F(AvatarViewTest, ALoadOfAnEarlierTeamIsDropped) {
    store->setActiveTeam(team("t1", "Falcons"));
    coversAnswer(QJsonObject{{"u1", "/api/mobile/teams/t1/c"}}, true);
    // The load is kept rather than awaited here, because its reply is held and it could not finish
    // before the release below.
    auto load = store->loadPlayerCovers(false);
    settle();
    // The scope changes while the request is under way, so the answer for t1 arrives in a scope it
    // was not asked for; if it were stored, u1 would appear in the covers.
    store->setScope(QUuid::createUuid());
    transport->release();
    testsupport::await(std::move(load));
    EXPECT_TRUE(store->playerCovers().isEmpty());
}

} // namespace
