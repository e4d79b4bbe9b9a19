// The devices screen offscreen: rows, states, and revoking through the alert.
#include "AccountFixture.h"

#include "account/DevicesView.h"
#include "design/BCSymbolLabel.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"

#include <QJsonArray>
#include <QMessageBox>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// One entry of the session list as the server sends it. A nullopt name leaves the deviceName key
// out altogether, unlike a blank name, which is sent as spaces. The default lastSeen is the moment
// the row test expects to read as 2 hours ago, so it is tied to the fixture's clock.
QJsonObject session(const QString& id, const QString& platform, std::optional<QString> name, const QString& status,
                    const QString& lastSeen = "2026-03-02T05:00:00Z") {
    QJsonObject o{{"id", id}, {"platform", platform}, {"status", status}, {"lastSeenAt", lastSeen}};
    if (name)
        o.insert("deviceName", *name);
    return o;
}

// Fills the struct directly instead of going through JSON, so the text and symbol rules can be
// checked without a store, a transport or a window.
DeviceSession decoded(const QString& id, const QString& platform, std::optional<QString> name,
                      const QString& status = "ACTIVE") {
    DeviceSession s;
    s.id = id;
    s.platform = platform;
    s.deviceName = name;
    s.status = status;
    return s;
}

class DevicesViewTest : public AccountViewTest {
protected:
    // Built on *store, so it must be gone before the fixture takes the store down.
    std::unique_ptr<DevicesView> view;
    // The route handler reads this when a request arrives, not when it is registered. A test
    // therefore fills it before make(), and may change it again before a retry.
    QJsonArray sessions;

    // The base runs first because the route is registered on its transport. The current session is
    // fixed as "this1", so a test picks its current device by using that id.
    void SetUp() override {
        AccountViewTest::SetUp();
        transport->on("GET", storetest::kApi + "sessions", [this](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"sessions", sessions}, {"currentSessionId", "this1"}});
        });
        signIn();
    }
    void TearDown() override {
        view.reset();
        AccountViewTest::TearDown();
    }
    // Shows a new view and returns once its load has ended, so callers can check rows at once. It
    // uses EXPECT because ASSERT needs a function that returns void. The reference holds only
    // until view is reset or replaced.
    DevicesView& make() {
        view = std::make_unique<DevicesView>(*store);
        // Pins the clock behind the relative times, so texts like "2 hours ago" do not depend on
        // the day of the run.
        view->setNow([this] { return now; });
        view->resize(700, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // An error also ends the wait; without that half, the failed load test would sit here
        // until the timeout.
        EXPECT_TRUE(waitFor([&] { return store->sessionsLoaded() || store->sessionsError(); }));
        settle();
        return *view;
    }
};

TEST(DeviceText, SymbolsStatusesAndNames) {
    struct Case {
        DeviceSession session;
        QString symbol;
        QString shown;
    };
    // A telling name beats the platform: "iPad" on WEB gives ipad, not globe. Three spaces count
    // as no name and fall back to "Web browser", while " Desk " keeps its spaces. An unknown
    // platform such as OTHER falls through to iphone.
    for (const Case& c : {Case{decoded("1", "WEB", QString("iPad")), "ipad", "iPad"},
                          Case{decoded("2", "MAC", QString("Mac")), "laptopcomputer", "Mac"},
                          Case{decoded("3", "WEB", QString("   ")), "globe", "Web browser"},
                          Case{decoded("4", "IOS", std::nullopt), "iphone", "Unnamed device"},
                          Case{decoded("5", "ANDROID", QString("Pixel")), "smartphone", "Pixel"},
                          Case{decoded("6", "LINUX", QString(" Desk ")), "laptopcomputer", " Desk "},
                          // Desktops of this program: by the names they give, else by platform.
                          Case{decoded("7", "DESKTOP", QString("workbench")), "laptopcomputer", "workbench"},
                          Case{decoded("8", "IOS", QString("Desktop")), "laptopcomputer", "Desktop"},
                          Case{decoded("9", "IOS", QString("Linux computer")), "laptopcomputer", "Linux computer"},
                          Case{decoded("10", "WEB", QString("Linux desktop")), "laptopcomputer", "Linux desktop"},
                          Case{decoded("11", "OTHER", QString("Kettle")), "iphone", "Kettle"}}) {
        EXPECT_EQ(DeviceRow::symbolName(c.session), c.symbol) << c.session.id.toStdString();
        EXPECT_EQ(c.session.displayName(), c.shown);
        // The session of this computer is always drawn as a computer.
        EXPECT_EQ(DeviceRow::symbolName(c.session, true), "laptopcomputer");
    }
    // The readable form looks the same whatever the case of the input, so it cannot tell "ACTIVE"
    // from "active"; the revoke button does tell them apart.
    EXPECT_EQ(DeviceText::readableStatus("SIGNED_OUT"), "Signed Out");
    EXPECT_EQ(DeviceText::readableStatus("active"), "Active");
    const QDateTime now(QDate(2026, 3, 2), QTime(8, 0));
    // 08:00 less 3 * 3600 seconds is 05:00 on the same day, which reads in hours; one full day
    // back reads as a word and four as a count.
    EXPECT_EQ(DeviceText::relative(now.addSecs(-3 * 3600), now), "3 hours ago");
    EXPECT_EQ(DeviceText::relative(now.addDays(-1), now), "yesterday");
    EXPECT_EQ(DeviceText::relative(now.addDays(-4), now), "4 days ago");
}

TEST_F(DevicesViewTest, RowsShowCurrentBadgeCaptionsAndRevokeButtons) {
    // The current session is given as REVOKED on purpose: being current must win over the status,
    // with "Active now" and no status label.
    sessions = {session("this1", "IOS", QString("iPhone"), "REVOKED"), session("web1", "WEB", QString("  "), "ACTIVE"),
                session("old1", "ANDROID", QString("Pixel"), "SIGNED_OUT"),
                session("low1", "IOS", QString("iPhone"), "active")};
    DevicesView& v = make();
    EXPECT_EQ(v.title(), "Logged-in devices");
    ASSERT_EQ(v.cards().size(), 4);
    EXPECT_NE(v.row("this1")->badge(), nullptr);
    EXPECT_EQ(v.row("this1")->lastActiveLabel()->text(), "Active now");
    // This computer's own session shows a computer, not the phone its name suggests.
    EXPECT_EQ(v.row("this1")->findChild<BCSymbolLabel*>()->symbol(), "laptopcomputer");
    // Same platform and name as this1, so the different symbol can only come from this1 being the
    // current session.
    EXPECT_EQ(v.row("low1")->findChild<BCSymbolLabel*>()->symbol(), "iphone");
    EXPECT_EQ(v.row("this1")->statusLabel(), nullptr);
    EXPECT_EQ(v.revokeButton("this1"), nullptr);

    EXPECT_EQ(v.row("web1")->nameLabel()->text(), "Web browser");
    EXPECT_EQ(v.row("web1")->lastActiveLabel()->text(), "Last active 2 hours ago");
    EXPECT_EQ(v.row("web1")->statusLabel(), nullptr);
    ASSERT_NE(v.revokeButton("web1"), nullptr);
    EXPECT_EQ(v.revokeButton("web1")->accessibleName(), "Revoke access to Web browser");

    EXPECT_EQ(v.row("old1")->statusLabel()->text(), "Signed Out");
    EXPECT_EQ(v.revokeButton("old1"), nullptr);
    // Lower case is not active.
    EXPECT_EQ(v.revokeButton("low1"), nullptr);
    // isVisibleTo asks whether the label would show inside the view, whatever the state of the
    // window around it.
    EXPECT_FALSE(v.emptyText()->isVisibleTo(&v));
    EXPECT_EQ(v.footnote()->text(),
              "Revoking access signs out that device. To sign out this computer, use Sign out under Account.");
}

TEST_F(DevicesViewTest, EmptyListAndFailedLoadWithRetry) {
    // With sessions left empty the reply is a successful empty list, which is a different state
    // from a failed load.
    DevicesView& v = make();
    EXPECT_TRUE(v.emptyText()->isVisibleTo(&v));
    EXPECT_EQ(v.recovery(), nullptr);

    transport->on("GET", storetest::kApi + "sessions", [](const HTTPRequest&) { return storetest::offline(); });
    // Destroys the first view before the second is built, since make_unique alone would have both
    // alive for a moment. The reference v dangles from here on.
    view.reset();
    DevicesView& again = make();
    ASSERT_NE(again.recovery(), nullptr);
    EXPECT_EQ(again.recovery()->banner()->titleLabel()->text(), "Devices need attention");
    // A failed load says nothing about how many devices there are, so the empty text must stay
    // away.
    EXPECT_FALSE(again.emptyText()->isVisibleTo(&again));
    EXPECT_TRUE(again.footnote()->isVisibleTo(&again));

    sessions = {session("web1", "WEB", std::nullopt, "ACTIVE")};
    transport->on("GET", storetest::kApi + "sessions", [this](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"sessions", sessions}, {"currentSessionId", "this1"}});
    });
    QTest::mouseClick(again.recovery()->button(), Qt::LeftButton);
    // Waits for the store, not the view; settle() then lets the view redraw its cards from it.
    ASSERT_TRUE(waitFor([&] { return !store->sessionsError() && store->sessions().size() == 1; }));
    settle();
    EXPECT_EQ(again.cards().size(), 1);
    // Passes whether the view drops the recovery widget or merely hides it.
    EXPECT_FALSE(again.recovery() && again.recovery()->isVisibleTo(&again));
}

TEST_F(DevicesViewTest, CancelSendsNothingAndRevokeRemovesTheCard) {
    sessions = {session("this1", "MAC", QString("Mac"), "ACTIVE"), session("web1", "WEB", std::nullopt, "ACTIVE")};
    // The reply is held until release(), which keeps the revoke in flight long enough to check the
    // button in between.
    transport->on("DELETE", storetest::kApi + "sessions/web1", [](const HTTPRequest&) {
        return storetest::held(FakeReply::json(200, QJsonObject{{"success", true}}));
    });
    DevicesView& v = make();
    QTest::mouseClick(v.revokeButton("web1"), Qt::LeftButton);
    ASSERT_NE(v.alert(), nullptr);
    EXPECT_EQ(v.alert()->text(), "Revoke access to Web browser?");
    BCAlert::button(v.alert(), "Cancel")->click();
    settle();
    EXPECT_FALSE(v.selected().has_value());
    EXPECT_EQ(transport->count("DELETE", storetest::kApi + "sessions/web1"), 0);

    QTest::mouseClick(v.revokeButton("web1"), Qt::LeftButton);
    BCAlert::button(v.alert(), "Revoke access")->click();
    // One held reply means the DELETE has gone out and is still unanswered.
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    // The selection belongs to the open alert and is cleared once that is answered, even though
    // the request is still running.
    EXPECT_FALSE(v.selected().has_value());
    EXPECT_FALSE(v.revokeButton("web1")->isEnabled());
    EXPECT_EQ(v.revokeButton("web1")->title(), "Revoking access…");
    // A second revoke of the same session sends nothing more.
    v.confirmRevoke(store->sessions().at(1));
    // The alert was opened through confirmRevoke because the disabled button takes no click. Index
    // 1 is web1, still in the store while its reply is held.
    BCAlert::button(v.alert(), "Revoke access")->click();
    settle();
    EXPECT_EQ(transport->count("DELETE", storetest::kApi + "sessions/web1"), 1);
    transport->release();
    // Only the successful reply removes the session, taking the store from two entries to one.
    ASSERT_TRUE(waitFor([&] { return store->sessions().size() == 1; }));
    settle();
    EXPECT_EQ(v.cards().size(), 1);
}

} // namespace
