// The profile and the account sheet offscreen.
#include "AccountFixture.h"

#include "account/AccountSheet.h"
#include "account/DevicesView.h"
#include "account/ProfileView.h"
#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "design/views/DisclosureRow.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Fixture for the profile and its sheet. The view reports through two callbacks, page links and
// web addresses, and both are recorded here instead of opening anything. Tests choose the store's
// state first, by signing in, by setting a bootstrap or by leaving it without an account, then
// call make() and check what the view shows or records.
class ProfileViewTest : public AccountViewTest {
protected:
    // Each link the view asked for with the id it passed, in order of the requests.
    QList<std::pair<ProfileView::Link, QString>> opened;
    QList<QUrl> urls;
    std::unique_ptr<ProfileView> view;

    // The appearance lives in a singleton that outlasts the test, so it is put back to light or it
    // would leak into the next one. The view goes first because it is built on the store that the
    // base takes down.
    void TearDown() override {
        view.reset();
        BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
        AccountViewTest::TearDown();
    }
    // Unlike the devices fixture this waits for no load, so the store has to be in the wanted
    // state beforehand. The reference is valid until view is reset or replaced.
    ProfileView& make() {
        view = std::make_unique<ProfileView>(*store, [this](ProfileView::Link link, QString id) { opened.append({link, id}); });
        view->setOpenURL([this](QUrl url) { urls.append(url); });
        view->resize(700, 900);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        return *view;
    }
    // User u1 with only the given parts present. A nullopt leaves the key out, so the decoder
    // meets a missing field rather than an empty string.
    QJsonObject account(std::optional<QString> name, std::optional<QString> email, bool verified = true,
                        std::optional<QString> pending = std::nullopt) {
        QJsonObject o = storetest::user("u1", std::nullopt, verified);
        // The base user may carry an address of its own; removing it makes a nullopt email truly
        // absent.
        o.remove("email");
        if (name)
            o.insert("name", *name);
        if (email)
            o.insert("email", *email);
        if (pending)
            o.insert("pendingEmail", *pending);
        return o;
    }
    QJsonObject teamWith(const QString& status, std::optional<QString> position) {
        QJsonObject t = storetest::team("t1", "COACH", status);
        if (position) {
            // toObject() returns a copy, so the changed membership has to be inserted back into
            // the team or the position would be lost.
            QJsonObject membership = t.value("membership").toObject();
            membership.insert("position", *position);
            t.insert("membership", membership);
        }
        return t;
    }
};

TEST_F(ProfileViewTest, NamesAndTheEmailPromptCondition) {
    // Nobody is signed in yet: the name falls back to a general one and the email prompt applies.
    EXPECT_EQ(ProfileView::displayName(*store), "Team member");
    EXPECT_TRUE(ProfileView::emailPromptCondition(*store));
    struct Case {
        std::optional<QString> name;
        std::optional<QString> email;
        bool verified;
        std::optional<QString> pending;
        QString shown;
        bool prompt;
    };
    // The prompt needs an unverified account that has either no email or a pending one. Row one
    // has no email but is verified, so no prompt; row two is unverified with a plain email, so
    // none either; rows three and four meet the condition. A name of two spaces counts as missing
    // and the email takes its place.
    for (const Case& c : {Case{std::nullopt, std::nullopt, true, std::nullopt, "Team member", false},
                          Case{QString("  "), QString("ana@example.test"), false, std::nullopt, "ana@example.test", false},
                          Case{QString("Ana"), std::nullopt, false, std::nullopt, "Ana", true},
                          Case{QString("Ana"), QString("ana@example.test"), false, QString("new@example.test"), "Ana", true}}) {
        // Puts the account straight into the store through the wire decoder, with no request and
        // no view.
        store->setBootstrap(coding::decodeJson<APIContracts::Bootstrap>(
            storetest::bootstrapBody({storetest::team("t1")}, QString("t1"), account(c.name, c.email, c.verified, c.pending)), coding::wire()));
        EXPECT_EQ(ProfileView::displayName(*store), c.shown);
        EXPECT_EQ(ProfileView::emailPromptCondition(*store), c.prompt) << c.shown.toStdString();
    }
}

TEST_F(ProfileViewTest, TextsAppearanceAndCalendarAddresses) {
    // MIDDLE has wording of its own; LEFT_SIDE has none and is simply turned into capitalised
    // words.
    EXPECT_EQ(ProfileText::position("MIDDLE"), "Middle blocker");
    EXPECT_EQ(ProfileText::position("LEFT_SIDE"), "Left Side");
    EXPECT_EQ(ProfileText::readable("COACH"), "Coach");
    // The second argument is whether the system is dark. It decides only under "system": an
    // explicit "light" stays off on a dark system, and "dark" stays on with a light one.
    EXPECT_TRUE(ProfileText::darkModeOn("system", true));
    EXPECT_FALSE(ProfileText::darkModeOn("system", false));
    EXPECT_FALSE(ProfileText::darkModeOn("light", true));
    EXPECT_TRUE(ProfileText::darkModeOn("dark", false));
    // webcals is accepted for a named host, while plain webcal passes here only for the loopback
    // address.
    EXPECT_TRUE(ProfileView::calendarAddressAllowed(QUrl("webcals://api.example.test/feed.ics")));
    EXPECT_TRUE(ProfileView::calendarAddressAllowed(QUrl("webcal://127.0.0.1:8080/feed.ics")));
    EXPECT_FALSE(ProfileView::calendarAddressAllowed(QUrl("webcal://api.example.test/feed.ics")));
}

TEST_F(ProfileViewTest, WithoutAnAccountNoHeaderNoPlayerPageAndTheEmailButton) {
    // No sign-in comes before this, so the view is built on a store without an account.
    ProfileView& v = make();
    EXPECT_FALSE(v.header()->isVisibleTo(&v));
    EXPECT_FALSE(v.playerPageButton()->isVisibleTo(&v));
    EXPECT_TRUE(v.emailPromptButton()->isVisibleTo(&v));
    QTest::mouseClick(v.emailPromptButton(), Qt::LeftButton);
    EXPECT_TRUE(store->showEmailPrompt());
}

TEST_F(ProfileViewTest, MembershipRowsAndThePlayerPage) {
    struct Case {
        QString status;
        std::optional<QString> position;
        bool playerPage;
    };
    // "active" in lower case is not ACTIVE: it gets a membership row and no player page, just like
    // an invitation.
    for (const Case& c : {Case{"ACTIVE", QString("MIDDLE"), true}, Case{"INVITED", std::nullopt, false},
                          Case{"active", std::nullopt, false}}) {
        // The old view must go before the store it refers to is replaced.
        view.reset();
        store = std::make_unique<AppStore>(api, library, nullptr, support.path());
        // The replacement store does not have the fixture's clock, so it is set again before
        // signing in.
        store->setNow([this] { return now; });
        signIn(storetest::bootstrapBody({teamWith(c.status, c.position)}, QString("t1"),
                                        account(QString("Sam"), QString("sam@example.test"))));
        ProfileView& v = make();
        // Stops here if the row is missing, because the next check dereferences it. The message
        // tells a missing team from a team block that was built differently.
        ASSERT_NE(v.roleValue(), nullptr) << c.status.toStdString() << " team " << store->activeTeam().has_value() << " block "
                                          << (v.teamBlock() ? v.teamBlock()->metaObject()->className() : "none");
        EXPECT_EQ(v.roleValue()->text(), "Coach");
        // Without a position the row is left out, not shown empty.
        EXPECT_EQ(v.positionValue() != nullptr, c.position.has_value());
        if (c.position) {
            EXPECT_EQ(v.positionValue()->text(), "Middle blocker");
        }
        // The membership row appears only when there is something to say; for ACTIVE there is
        // none.
        EXPECT_EQ(v.membershipValue() != nullptr, c.status != "ACTIVE") << c.status.toStdString();
        if (c.status == "INVITED") {
            EXPECT_EQ(v.membershipValue()->text(), "Invited");
        }
        EXPECT_EQ(v.playerPageButton()->isVisibleTo(&v), c.playerPage);
        EXPECT_EQ(v.nameLabel()->text(), "Sam");
        EXPECT_FALSE(v.emailPromptButton()->isVisibleTo(&v));
        if (c.playerPage) {
            v.playerPageButton()->click();
            ASSERT_FALSE(opened.isEmpty());
            // The id passed along is that of the user, u1, not of the team, t1.
            EXPECT_EQ(opened.last(), std::make_pair(ProfileView::Link::playerPage, QString("u1")));
        }
    }
}

// The Dark Mode switch is a row of its card: its title at the leading edge, the kit's check
// box at the trailing edge (what changes when it turns), and a press anywhere on the row
// turns it.
TEST_F(ProfileViewTest, DarkModeIsASwitchRowAcrossItsCard) {
    signIn();
    // Starts from a known light state, so the switch is off when the view is built.
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
    ProfileView& v = make();
    QCheckBox* toggle = v.darkModeToggle();
    auto* box = qobject_cast<BCCheckBox*>(toggle);
    ASSERT_TRUE(box) << "the one on/off control of the client";
    EXPECT_TRUE(box->boxAtTrailingEdge());
    QWidget* row = toggle->parentWidget();
    ASSERT_TRUE(row);
    // 32 is the two insets of 16 on either side of the row, matching the leading edge checked
    // next.
    EXPECT_GE(toggle->width(), row->width() - 32) << "spans the row between its insets";
    EXPECT_LE(toggle->mapTo(row, QPoint()).x(), 16) << "starts at the row's leading inset";
    // The same widget is drawn off and on, so any pixel that differs belongs to the switch itself.
    // It is turned off again afterwards, so that the later click turns it on.
    const QImage off = toggle->grab().toImage();
    toggle->setChecked(true);
    const QImage on = toggle->grab().toImage();
    toggle->setChecked(false);
    // Which columns change between off and on: only the trailing switch.
    int firstChanged = off.width(), lastChanged = -1;
    for (int x = 0; x < off.width(); ++x)
        for (int y = 0; y < off.height(); ++y)
            if (off.pixel(x, y) != on.pixel(x, y)) {
                firstChanged = std::min(firstChanged, x);
                lastChanged = std::max(lastChanged, x);
            }
    ASSERT_GE(lastChanged, 0) << "turning it on shows";
    // With an image 600 pixels wide, the first changed column must lie beyond 450.
    EXPECT_GT(firstChanged, off.width() * 3 / 4) << "the switch stands at the trailing edge";
    // Image columns are device pixels, so the 4 pixel allowance is scaled: at a ratio of 2 it is
    // 8.
    EXPECT_GE(lastChanged, off.width() - 4 * int(off.devicePixelRatio()));
    // A press on the title, far from the switch, turns it.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(4, toggle->height() / 2));
    settle();
    EXPECT_EQ(BCEnvironment::instance().preferredAppearance(), "dark");
    EXPECT_TRUE(toggle->isChecked());
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("light"));
}

TEST_F(ProfileViewTest, DarkModeNeverWritesSystemAndLegalRowsOpenTheWebOrigin) {
    signIn();
    // Under "system" with a dark scheme the switch shows on, although no explicit choice has been
    // made.
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("system"));
    BCEnvironment::instance().setSystemColorScheme(BCColorScheme::dark);
    ProfileView& v = make();
    EXPECT_TRUE(v.darkModeToggle()->isChecked());
    QTest::mouseClick(v.darkModeToggle(), Qt::LeftButton);
    settle();
    // Turning it off stores an explicit "light". Storing "system" would leave the screen dark and
    // the press without effect.
    EXPECT_EQ(BCEnvironment::instance().preferredAppearance(), "light");
    EXPECT_FALSE(v.darkModeToggle()->isChecked());
    // TearDown resets only the preferred appearance, so the system scheme is put back here.
    BCEnvironment::instance().setSystemColorScheme(BCColorScheme::light);

    v.row("privacy-policy-row")->click();
    v.row("terms-of-use-row")->click();
    EXPECT_EQ(urls, (QList<QUrl>{QUrl("https://web.example.test/privacy"), QUrl("https://web.example.test/terms")}));
    v.row("delete-account-row")->click();
    v.devicesRow()->click();
    // Only the two page rows reach the link callback; the legal rows went to urls. The size is
    // asserted first because at() needs both entries.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).first, ProfileView::Link::deleteAccount);
    EXPECT_EQ(opened.at(1).first, ProfileView::Link::devices);
}

TEST_F(ProfileViewTest, CalendarSubscriptionOpensASecureFeedAndReportsFailures) {
    signIn();
    // The server gives a path without a host. It is resolved against the API address and the
    // scheme becomes webcals, so a calendar program takes it over.
    transport->on("GET", storetest::kApi + "account/calendar-feed",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"path", "/api/mobile/calendar/u1.ics"}}); });
    ProfileView& v = make();
    testsupport::await(v.subscribeToCalendar());
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0), QUrl("webcals://api.example.test/api/mobile/calendar/u1.ics"));
    EXPECT_FALSE(v.calendarError()->isVisibleTo(&v));

    // Replaces the working route, so the same view now goes from a success to a failure.
    transport->on("GET", storetest::kApi + "account/calendar-feed", [](const HTTPRequest&) { return storetest::offline(); });
    testsupport::await(v.subscribeToCalendar());
    settle();
    // Still the one address from the first call: a failure opens nothing.
    EXPECT_EQ(urls.size(), 1);
    ASSERT_TRUE(v.calendarError()->isVisibleTo(&v));
    EXPECT_EQ(v.calendarError()->text(), "Calendar not added. Try again when you’re connected.");

    // An absolute feed address that is not https is not handed on.
    transport->on("GET", storetest::kApi + "account/calendar-feed",
                  [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"path", "http://feeds.example.test/u1.ics"}}); });
    testsupport::await(v.subscribeToCalendar());
    settle();
    EXPECT_EQ(urls.size(), 1);
    // The request itself succeeded, so the text blames the response and not the connection.
    EXPECT_EQ(v.calendarError()->text(), "Calendar not added. The server returned an unexpected response. Please try again.");
}

TEST_F(ProfileViewTest, SignOutRunsOnceAndTheSheetClosesWhenTheStoreLeavesReady) {
    signIn();
    int dismissed = 0;
    // The page callback returns null for every link, yet the devices page appears below, so the
    // sheet supplies that one itself. The last callback counts how often the sheet asks to be
    // closed.
    auto sheet = std::make_unique<AccountSheet>(*store, [](ProfileView::Link, QString) { return nullptr; }, [&] { ++dismissed; });
    sheet->resize(700, 900);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    settle();
    EXPECT_EQ(sheet->doneButton()->objectName(), "account-done");

    // The devices row pushes its page inside the sheet; back returns to the profile.
    sheet->profile()->devicesRow()->click();
    settle();
    EXPECT_NE(qobject_cast<DevicesView*>(sheet->currentPage()), nullptr);
    sheet->goBack();
    settle();
    // The same profile object comes back, not a new one.
    EXPECT_EQ(sheet->currentPage(), sheet->profile());

    // Two presses with no settling between them, so the second comes before the test has waited
    // for the first sign-out to finish.
    QTest::mouseClick(sheet->profile()->signOutButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->profile()->signOutButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::signedOut; }));
    settle();
    // The sheet closes on the store leaving its ready phase, not on the press, so two presses must
    // still give one dismissal.
    EXPECT_EQ(dismissed, 1) << int(store->phase()) << " auth " << store->authError().value_or("-").toStdString();
    int logouts = 0;
    // Counts by prefix, so a logout request also counts when something follows the path, such as a
    // query.
    for (const HTTPRequest& request : transport->requests)
        if (FakeTransport::routeKey(request).startsWith("/auth/v1/logout"))
            ++logouts;
    EXPECT_EQ(logouts, 1);
}

} // namespace
