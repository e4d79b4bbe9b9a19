// Account settings offscreen: web sign-in approval, language and notification settings.
#include "AccountFixture.h"

#include "account/FullWidthRowStyle.h"
#include "account/LanguagePicker.h"
#include "design/BCStockStyle.h"
#include "account/NotificationSettingsView.h"
#include "account/WebSignInApproval.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QStyle>
#include <QStyleOptionButton>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Takes the view over and hands it back once it is exposed and settled. The fixed size keeps
// layout results repeatable. EXPECT is used because ASSERT needs a function that returns void.
template <typename View>
std::unique_ptr<View> accountSettingsShow(std::unique_ptr<View> view) {
    view->resize(700, 800);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    settle();
    return view;
}

// ---- Row style ---------------------------------------------------------------------------

TEST(FullWidthRowStyle, InsetsContentAndSpansTheCard) {
    QWidget card;
    auto* layout = new QVBoxLayout(&card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel("Short");
    text->setFixedHeight(20);
    QWidget* row = fullWidthRowStyle(text);
    layout->addWidget(row);
    // The stretch takes the card's spare height, so the row keeps the height it asks for instead
    // of growing towards 200.
    layout->addStretch(1);
    card.resize(400, 200);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    settle();
    // The card has no margins, so the row gets all 400. Insets of 12 above and below turn the 20
    // high label into a row of 44, and 16 on either side leave 368 for the text.
    EXPECT_EQ(row->width(), 400);
    EXPECT_EQ(row->height(), 20 + 24);
    EXPECT_EQ(text->x(), 16);
    EXPECT_EQ(text->y(), 12);
    EXPECT_EQ(text->width(), 400 - 32); // the content spans the row inside its insets
}

// ---- Web sign-in -------------------------------------------------------------------------

class WebSignInTest : public AccountViewTest {
protected:
    int dismissed = 0;
    QList<QJsonObject> approvals;
    // Read when the request is answered, so a test can change it up to the moment it calls make().
    // The expiry is 07:10 UTC, ten minutes after the fixture's time of 08:00 at +01:00.
    QJsonObject inspection{{"browser", "Firefox on Linux"}, {"expiresAt", "2026-03-02T07:10:00Z"}};
    std::function<FakeReply()> approveReply = [] { return FakeReply::json(200, QJsonObject{{"success", true}}); };

    // The base comes first because it creates the transport. The account gets a name here because
    // the approval text addresses the user by it.
    void SetUp() override {
        AccountViewTest::SetUp();
        transport->on("POST", storetest::kApi + "web-sign-in/inspect",
                      [this](const HTTPRequest&) { return FakeReply::json(200, inspection); });
        transport->on("POST", storetest::kApi + "web-sign-in/approve", [this](const HTTPRequest& r) {
            // The body is recorded before the reply is made, so approvals that fail are counted as
            // well.
            approvals.append(FakeTransport::bodyObject(r));
            return approveReply();
        });
        QJsonObject account = storetest::user();
        account.insert("name", "Sam Whitaker");
        signIn(storetest::bootstrapBody({storetest::team("t1")}, QString("t1"), account));
    }
    // Returns when the inspection has ended either way; a test therefore starts from a finished
    // form or a shown failure, not from the loading state. `dismissed` counts the calls of the
    // view's closing callback.
    std::unique_ptr<WebSignInApproval> make(WebSignIn::Request request = {"code-1", std::nullopt}) {
        auto view = accountSettingsShow(std::make_unique<WebSignInApproval>(*store, request, [this] { ++dismissed; }));
        EXPECT_TRUE(waitFor([&] { return view->inspection() || view->failure(); }));
        settle();
        return view;
    }
};

TEST_F(WebSignInTest, FormShowsTheBrowserOnOneLineAndApprovesOnce) {
    // The name comes from the other computer's browser, so it may hold line breaks and tags. The
    // form has to show it as plain text without the break.
    inspection.insert("browser", "Firefox\non <b>Linux</b> with a very long name that goes on and on and on and on");
    auto v = make({"code-1", QString("/teams")});
    ASSERT_TRUE(v->approveButton()->isVisibleTo(v.get()));
    EXPECT_EQ(v->explanation()->text(),
              "It opens Brindlecot as Sam Whitaker. Only approve a computer you are using right now.");
    EXPECT_EQ(v->browserLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(v->browserLabel()->text().contains('\n'));
    EXPECT_EQ(v->approveButton()->objectName(), "webSignInApprove");
    // Return never approves: the button is no default button.
    QTest::keyClick(v.get(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(approvals.isEmpty());

    QTest::mouseClick(v->approveButton(), Qt::LeftButton);
    // The second click follows at once, before the test waits for approval; the single recorded
    // request further down shows that it sent nothing.
    QTest::mouseClick(v->approveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v->isApproved(); }));
    settle();
    ASSERT_EQ(approvals.size(), 1);
    // `next` is sent because the request carried a path. The failure test below uses a request
    // without one and expects the key to be absent.
    EXPECT_EQ(approvals.at(0), (QJsonObject{{"code", "code-1"}, {"next", "/teams"}}));
    EXPECT_TRUE(v->approvedLabel()->isVisibleTo(v.get()));
    EXPECT_EQ(v->approvedLabel()->text(), "Your computer is signed in");
    QTest::mouseClick(v->doneButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(WebSignInTest, FailuresAndADeclinedApprovalNeverSayItIsSignedIn) {
    // One way for an approval to fail and the text the view has to show for it.
    struct Case {
        std::function<FakeReply()> reply;
        QString text;
    };
    // 410 and 404 share this text: in both cases the code is of no more use and a new one has to
    // be scanned.
    const QString ranOut = "This code ran out or was used. Your computer shows a new one; scan that.";
    // The first case is an HTTP 200 whose body says success is false; the status alone must not
    // count as approval.
    for (const Case& c : {Case{[] { return FakeReply::json(200, QJsonObject{{"success", false}}); }, "Please try again."},
                          Case{[] { return storetest::serverError(410, "Gone"); }, ranOut},
                          Case{[] { return storetest::serverError(404, "NotFound"); }, ranOut},
                          Case{[] { return storetest::offline(); }, "Try again when you’re connected."}}) {
        approveReply = c.reply;
        // Emptied each round so that approvals.at(0) below is the request of this case and not of
        // the first one.
        approvals.clear();
        auto v = make();
        QTest::mouseClick(v->approveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return v->failure().has_value(); })) << c.text.toStdString();
        settle();
        EXPECT_FALSE(v->isApproved());
        EXPECT_FALSE(v->approvedLabel()->isVisibleTo(v.get()));
        EXPECT_EQ(v->failureTitle()->text(), "Couldn’t sign in");
        EXPECT_EQ(v->failureText()->text(), c.text);
        // With the button hidden, a failed code cannot be sent again by clicking it.
        EXPECT_FALSE(v->approveButton()->isVisibleTo(v.get()));
        EXPECT_EQ(approvals.at(0), (QJsonObject{{"code", "code-1"}}));
    }
}

TEST_F(WebSignInTest, NoBrowserNameAndNotMeSendsNothing) {
    inspection.remove("browser");
    // Removed after SetUp has signed in, so the view finds no account name and falls back to "as
    // you".
    store->setBootstrap(std::nullopt);
    auto v = make();
    EXPECT_EQ(v->browserLabel()->fullText(), "A browser");
    EXPECT_TRUE(v->explanation()->text().startsWith("It opens Brindlecot as you."));
    // Declining closes the view through the same callback as Done, without any approval request.
    QTest::mouseClick(v->declineButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(approvals.isEmpty());
}

// ---- Language ----------------------------------------------------------------------------

class LanguageTest : public AccountViewTest {
protected:
    // The account's saved language as the server tells it; null means that no language was chosen.
    QJsonValue stored = QJsonValue::Null;
    QList<QJsonObject> puts;
    // Echoes the sent locale, null included, as a server that accepts the change. Tests replace it
    // to fail or delay a save.
    std::function<FakeReply(const QJsonObject&)> putReply = [](const QJsonObject& body) {
        return FakeReply::json(200, QJsonObject{{"locale", body.value("locale")}});
    };
    std::shared_ptr<QSettings> defaults;

    void SetUp() override {
        AccountViewTest::SetUp();
        // An INI file in the fixture's temporary folder keeps the test away from the user's real
        // settings. It is handed to the store before signIn, so the start already runs with it.
        defaults = std::make_shared<QSettings>(support.filePath("defaults.ini"), QSettings::IniFormat);
        store->setLanguageDefaults(defaults);
        transport->on("GET", storetest::kApi + "account/locale",
                      [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"locale", stored}}); });
        transport->on("PUT", storetest::kApi + "account/locale", [this](const HTTPRequest& r) {
            puts.append(FakeTransport::bodyObject(r));
            return putReply(puts.last());
        });
        signIn();
    }
    QStringList entries(const LanguagePicker& p) const {
        QStringList out;
        for (int i = 0; i < p.picker()->count(); ++i)
            out << p.picker()->itemText(i);
        return out;
    }
};

TEST_F(LanguageTest, LoadsOnShowListsAnUnsupportedChoiceAndSendsNullForSystem) {
    // The expected list has System and English, and then Deutsch for the stored `de`, so that the
    // picker can show the account's current choice.
    stored = "de";
    auto p = accountSettingsShow(std::make_unique<LanguagePicker>(*store));
    ASSERT_TRUE(waitFor([&] { return store->languagePreferenceLoaded(); }));
    settle();
    EXPECT_EQ(entries(*p), (QStringList{"System", "English", "Deutsch"}));
    EXPECT_EQ(p->picker()->currentText(), "Deutsch");
    EXPECT_TRUE(p->picker()->isEnabled());

    p->choose("system");
    // Both conditions are needed: languageWriting() alone could still be false because the save
    // has not begun.
    ASSERT_TRUE(waitFor([&] { return !store->languageWriting() && puts.size() == 1; }));
    settle();
    // The system choice goes out as {"locale": null}. A body without the key would fail here,
    // since a missing value reads as undefined and not as null.
    EXPECT_TRUE(puts.at(0).contains("locale"));
    EXPECT_TRUE(puts.at(0).value("locale").isNull());
    EXPECT_EQ(p->picker()->currentText(), "System");
}

// Every language reads whole in the picker where its row has room: once the languages are in,
// and at the largest text set while it shows.
TEST_F(LanguageTest, ThePickerReadsItsChoiceWholeAsTheTextGrows) {
    auto p = accountSettingsShow(std::make_unique<LanguagePicker>(*store));
    ASSERT_TRUE(waitFor([&] { return store->languagePreferenceLoaded(); }));
    settle();
    // The same picker goes through both sizes while it is shown, so the larger one tests that its
    // width follows a change and not just its first layout.
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        BCEnvironment::instance().setTypeSize(size);
        settle();
        for (int i = 0; i < p->picker()->count(); ++i) {
            p->picker()->setCurrentIndex(i);
            settle();
            // The message names the language, the text size and the width, as a failure in these
            // nested loops could not be placed otherwise.
            EXPECT_TRUE(BCStockStyle::comboTextFits(p->picker()))
                << p->picker()->currentText().toStdString() << " at size " << int(size) << " in "
                << p->picker()->width();
        }
    }
}

TEST_F(LanguageTest, AFailedSaveShowsThePreviousChoiceAndItsError) {
    stored = "en";
    // putReply is looked up when the PUT arrives, so replacing it after SetUp still takes effect.
    putReply = [](const QJsonObject&) { return storetest::offline(); };
    auto p = accountSettingsShow(std::make_unique<LanguagePicker>(*store));
    ASSERT_TRUE(waitFor([&] { return store->languagePreferenceLoaded(); }));
    settle();
    p->choose("system");
    ASSERT_TRUE(waitFor([&] { return store->languageError().has_value(); }));
    settle();
    // The picker goes back to the stored `en`, although "system" was chosen last.
    EXPECT_EQ(p->picker()->currentText(), "English");
    EXPECT_EQ(p->errorText()->text(), "Language not saved. Try again when you’re connected.");
}

TEST_F(LanguageTest, ATeamSwitchDuringASaveLeavesThePickerUsable) {
    // The held reply keeps the save in flight until release(), which leaves room to check the
    // state during the save and to switch teams in the middle of it.
    putReply = [](const QJsonObject& body) { return storetest::held(FakeReply::json(200, QJsonObject{{"locale", body.value("locale")}})); };
    auto p = accountSettingsShow(std::make_unique<LanguagePicker>(*store));
    ASSERT_TRUE(waitFor([&] { return store->languagePreferenceLoaded(); }));
    p->choose("en");
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    // A second choice must not start while the first is being saved.
    EXPECT_FALSE(p->picker()->isEnabled());
    // The scope changes between the request and its reply. The save still has to end: the picker
    // becomes usable again and the choice `en` stands, since the language belongs to the account
    // and not to the team.
    store->setScope(QUuid::createUuid()); // what a team switch renews
    transport->release();
    ASSERT_TRUE(waitFor([&] { return !store->languageWriting(); }));
    settle();
    EXPECT_TRUE(p->picker()->isEnabled());
    EXPECT_EQ(store->languagePreference(), QString("en"));
}

TEST_F(LanguageTest, RestartNoticeIsDismissedWithOK) {
    auto p = accountSettingsShow(std::make_unique<LanguagePicker>(*store));
    ASSERT_TRUE(waitFor([&] { return store->languagePreferenceLoaded(); }));
    // The flag is set directly, so the alert is tested without a language change. Pressing OK has
    // to clear it in the store and not merely close the alert.
    store->setLanguageRestartNeeded(true);
    settle();
    ASSERT_NE(p->restartAlert(), nullptr);
    EXPECT_EQ(p->restartAlert()->text(), "Restart to switch language");
    BCAlert::button(p->restartAlert(), "OK")->click();
    settle();
    EXPECT_FALSE(store->languageRestartNeeded());
}

// ---- Notifications -----------------------------------------------------------------------

class NotificationsTest : public AccountViewTest {
protected:
    // One kind is switched off and the others are left out, which lets a test tell an explicit
    // false from a missing kind.
    QJsonObject preferences{{"MATCH_PLAN_SHARED", false}};
    QJsonArray licences;
    QList<QJsonObject> patches;
    // Empty by default, so a test that clicks a toggle has to set it first; calling it empty would
    // throw.
    std::function<FakeReply(const QJsonObject&)> patchReply;
    // Shared with the store, so a test can change the status later and the store meets the new one
    // at its next check.
    std::shared_ptr<FixedNotificationPermission> permission =
        std::make_shared<FixedNotificationPermission>(NotificationAuthorization::notDetermined);

    // Unlike the two fixtures above, this one does not sign in. Tests call signIn() themselves and
    // can change the permission beforehand.
    void SetUp() override {
        AccountViewTest::SetUp();
        store->setNotificationPermission(permission);
        transport->on("GET", storetest::kApi + "notifications/preferences",
                      [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"preferences", preferences}}); });
        transport->on("GET", storetest::kApi + "me/referee-licences",
                      [this](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"licences", licences}}); });
        transport->on("PATCH", storetest::kApi + "notifications/preferences", [this](const HTTPRequest& r) {
            patches.append(FakeTransport::bodyObject(r));
            return patchReply(patches.last());
        });
    }
    // Waits for the preferences or their error, and then for the permission status, because the
    // settings and the permission card depend on separate answers.
    std::unique_ptr<NotificationSettingsView> make() {
        auto view = accountSettingsShow(std::make_unique<NotificationSettingsView>(*store));
        EXPECT_TRUE(waitFor([&] { return store->notificationPreferences() || store->notificationPreferencesError(); }));
        EXPECT_TRUE(waitFor([&] { return store->notificationAuthorization().has_value(); }));
        settle();
        return view;
    }
};

TEST_F(NotificationsTest, KindsFollowRoleAndLicencesAndAMissingKindIsOn) {
    // The expected rows add up: 9 for everyone, one more for the role ADMIN, two more for a valid
    // licence. Lower case "admin" stays at 9, so the role is matched exactly.
    struct Case {
        std::optional<QString> role;
        bool licence;
        int rows;
    };
    signIn();
    for (const Case& c : {Case{std::nullopt, false, 9}, Case{QString("ADMIN"), false, 10}, Case{QString("admin"), false, 9},
                          Case{std::nullopt, true, 11}}) {
        licences = c.licence ? QJsonArray{QJsonObject{{"id", "l1"}, {"level", "C"}, {"state", "VALID"}}} : QJsonArray{};
        // The role is changed in the loaded bootstrap, which spares a new sign-in per case. The
        // licence comes from its own request, answered from `licences`.
        store->editBootstrap([&](std::optional<APIContracts::Bootstrap>& boot) { boot->user.role = c.role; });
        auto v = make();
        ASSERT_TRUE(waitFor([&] { return v->shownKinds().size() == c.rows; })) << c.rows;
        EXPECT_EQ(v->dividerAbove(NotificationKind::rsvpReminder), nullptr);
        EXPECT_NE(v->dividerAbove(NotificationKind::eventCancelled), nullptr);
        EXPECT_EQ(v->toggle(NotificationKind::rsvpReminder)->objectName(), "notification-toggle-RSVP_REMINDER");
        // RSVP_REMINDER is missing from the reply and counts as on; MATCH_PLAN_SHARED is false in
        // it and stays off.
        EXPECT_TRUE(v->toggle(NotificationKind::rsvpReminder)->isChecked());
        EXPECT_FALSE(v->toggle(NotificationKind::matchPlanShared)->isChecked());
        EXPECT_EQ(v->footnote()->text(), "These apply to every phone you’re signed in on.");
    }
}

TEST_F(NotificationsTest, AFailedSaveTurnsTheToggleBackAndShowsTheRecoveryView) {
    signIn();
    patchReply = [](const QJsonObject&) { return storetest::held(storetest::serverError(500, "Oops")); };
    auto v = make();
    QCheckBox* stats = v->toggle(NotificationKind::matchScoutAvailable);
    QTest::mouseClick(stats, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    // While the reply is held the toggle already shows the new value, and it alone is locked;
    // other kinds can still be changed. The request names just the changed kind, so it cannot
    // overwrite the rest.
    EXPECT_FALSE(stats->isChecked());
    EXPECT_FALSE(stats->isEnabled());
    EXPECT_TRUE(v->toggle(NotificationKind::hallClosure)->isEnabled());
    EXPECT_EQ(patches.at(0), (QJsonObject{{"preferences", QJsonObject{{"MATCH_SCOUT_AVAILABLE", false}}}}));
    transport->release();
    ASSERT_TRUE(waitFor([&] { return store->notificationPreferencesError().has_value(); }));
    settle();
    // The 500 reply undoes the early change. The list stays visible beside the error because the
    // preferences had loaded before the save failed.
    EXPECT_TRUE(stats->isChecked());
    EXPECT_TRUE(stats->isEnabled());
    ASSERT_NE(v->errorBox(), nullptr);
    EXPECT_EQ(v->errorBox()->banner()->titleLabel()->text(), "Settings need attention");
    EXPECT_TRUE(v->settingsSection()->isVisibleTo(v.get()));
}

TEST_F(NotificationsTest, ATeamSwitchDuringASaveLeavesTheToggleUsable) {
    signIn();
    patchReply = [](const QJsonObject&) {
        return storetest::held(FakeReply::json(200, QJsonObject{{"preferences", QJsonObject{{"HALL_CLOSURE", false}}}}));
    };
    auto v = make();
    QTest::mouseClick(v->toggle(NotificationKind::hallClosure), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    // The reply belongs to the scope from before the switch. The write still has to leave the list
    // of pending ones, or the toggle would stay locked, and the saved value false has to remain.
    store->setScope(QUuid::createUuid()); // what a team switch renews
    transport->release();
    ASSERT_TRUE(waitFor([&] { return store->notificationPreferenceWrites().isEmpty(); }));
    settle();
    EXPECT_TRUE(v->toggle(NotificationKind::hallClosure)->isEnabled());
    EXPECT_FALSE(v->toggle(NotificationKind::hallClosure)->isChecked());
}

TEST_F(NotificationsTest, PermissionCardAndAFirstFailedLoadShowOnlyTheRecoveryView) {
    signIn();
    // Registered again after signIn, so the first load of the preferences fails offline. With
    // nothing loaded there are no toggles to show, and the recovery view stands alone under the
    // permission card.
    transport->on("GET", storetest::kApi + "notifications/preferences", [](const HTTPRequest&) { return storetest::offline(); });
    auto v = make();
    ASSERT_TRUE(v->permissionCard()->isVisibleTo(v.get()));
    EXPECT_EQ(v->permissionTitle()->text(), "Get reminders on this computer");
    EXPECT_EQ(v->permissionButton()->objectName(), "notification-permission-action");
    EXPECT_NE(v->errorBox(), nullptr);
    EXPECT_FALSE(v->progress()->isVisibleTo(v.get()));
    EXPECT_FALSE(v->settingsSection()->isVisibleTo(v.get()));

    // Sets what the permission reports from here on. The click asks once, finds it denied, and the
    // card changes its title.
    permission->setStatus(NotificationAuthorization::denied);
    QTest::mouseClick(v->permissionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return store->notificationAuthorization() == NotificationAuthorization::denied; }));
    settle();
    EXPECT_EQ(permission->requests(), 1);
    EXPECT_EQ(v->permissionTitle()->text(), "Notifications are off for Brindlecot");
    int opened = 0;
    // After a denial the same button opens the settings instead of asking again.
    v->setOpenSettings([&] { ++opened; });
    QTest::mouseClick(v->permissionButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // A grant made outside the app reaches the view through a refresh of the store, and the card
    // then goes away.
    permission->setStatus(NotificationAuthorization::authorized);
    testsupport::await(store->refreshNotificationAuthorization());
    settle();
    EXPECT_FALSE(v->permissionCard()->isVisibleTo(v.get()));
}

// Notifications that are off: with a settings program the card's button opens it; without
// one the card offers no button and says what to check instead.
TEST_F(NotificationsTest, TheDeniedCardOffersOnlyASettingsProgramThatExists) {
    permission->setStatus(NotificationAuthorization::denied);
    signIn();
    auto v = make();
    int opened = 0;
    // An empty `open` stands for a desktop without a settings program; it takes away the button
    // and changes the message.
    const struct {
        const char* what;
        std::function<void()> open;
        bool button;
        const char* message;
    } cases[] = {
        {"a settings program", [&] { ++opened; }, true,
         "Turn them on in Settings to get reminders and news from your team."},
        {"none", {}, false,
         "No notification service is running on this computer. Check that your desktop\u2019s notification service "
         "is installed and started, then come back to Brindlecot."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        v->setOpenSettings(c.open);
        settle();
        ASSERT_TRUE(v->permissionCard()->isVisibleTo(v.get()));
        EXPECT_EQ(v->permissionTitle()->text(), "Notifications are off for Brindlecot");
        EXPECT_EQ(v->permissionMessage()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(v->permissionButton()->isVisibleTo(v.get()), c.button);
        if (c.button) {
            EXPECT_EQ(v->permissionButton()->text(), "Open Settings");
            QTest::mouseClick(v->permissionButton(), Qt::LeftButton);
            // The count stays at 1 because the second case has no button to click.
            EXPECT_EQ(opened, 1);
        }
    }
}

// The desktop's own permission on a session bus where no notification server answers
// (the suite's private bus): "Turn on notifications" turns the card into the one for
// notifications that are off, and a second look at the screen keeps it.
TEST_F(NotificationsTest, TurningOnWithoutANotificationServerShowsTheDeniedCard) {
    const QString server = QStringLiteral("org.freedesktop.Notifications");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Activatable names are checked as well as running ones, since the bus could start such a
    // server on demand and the permission would then not be denied. Without a bus connection no
    // server can answer, and the test goes on.
    if (bus.isConnected() && (bus.interface()->isServiceRegistered(server) ||
                              bus.interface()->activatableServiceNames().value().contains(server)))
        GTEST_SKIP() << "a notification server answers on this bus";
    // Replaces the fixture's fixed permission with the real one, so the denial comes from the bus
    // and not from a preset status.
    store->setNotificationPermission(makeDesktopNotificationPermission());
    signIn();
    auto v = make();
    ASSERT_TRUE(v->permissionCard()->isVisibleTo(v.get()));
    EXPECT_EQ(v->permissionTitle()->text(), "Get reminders on this computer");
    EXPECT_EQ(v->permissionButton()->text(), "Turn on notifications");
    QTest::mouseClick(v->permissionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v->permissionTitle()->text() == "Notifications are off for Brindlecot"; }));
    EXPECT_EQ(store->notificationAuthorization(), NotificationAuthorization::denied);
    EXPECT_TRUE(v->permissionCard()->isVisibleTo(v.get()));
    // A button only where a settings program can be opened.
    EXPECT_EQ(v->permissionButton()->isVisibleTo(v.get()), v->canOpenSettings());

    // The first view is destroyed before the second is built, so what the new card shows comes
    // from the store and the permission.
    v.reset();
    auto again = make();
    settle();
    EXPECT_EQ(again->permissionTitle()->text(), "Notifications are off for Brindlecot");
}

// Every toggle's indicator stands in one column at the list's trailing edge, at the normal
// and the largest text size, however long the kind's title and description are.
TEST_F(NotificationsTest, TheTogglesIndicatorsStandInOneColumn) {
    // A valid licence brings the list to 11 kinds without the admin one, which gives more rows of
    // different text lengths to compare.
    licences = QJsonArray{QJsonObject{{"id", "l1"}, {"level", "C"}, {"state", "VALID"}}};
    signIn();
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        auto v = make();
        ASSERT_TRUE(waitFor([&] { return v->shownKinds().size() == 11; }));
        settle();
        std::optional<QRect> first;
        for (NotificationKind kind : v->shownKinds()) {
            QCheckBox* toggle = v->toggle(kind);
            SCOPED_TRACE(toggle->objectName().toStdString());
            // The style works out the indicator's place from an option that carries the toggle's
            // size, direction and state. The result is in the toggle's own coordinates and has to
            // be mapped to the view before rows can be compared.
            QStyleOptionButton option;
            option.initFrom(toggle);
            const QRect indicator = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
            const QRect shown(toggle->mapTo(v.get(), indicator.topLeft()), indicator.size());
            // An empty rectangle would make the comparisons below meaningless, so it ends the
            // test.
            ASSERT_FALSE(shown.isEmpty());
            // The first row sets the column and the others are held against it. Comparing both
            // edges also catches an indicator of another width.
            if (!first) {
                first = shown;
                continue;
            }
            EXPECT_EQ(shown.left(), first->left());
            EXPECT_EQ(shown.right(), first->right());
        }
        // The column is the rows' trailing edge, 16 in from the list's side.
        QCheckBox* toggle = v->toggle(NotificationKind::rsvpReminder);
        // The row is two parents above the toggle. The mapped point is the toggle's right edge, so
        // in a row 600 wide it has to be at 584.
        QWidget* row = toggle->parentWidget()->parentWidget();
        EXPECT_EQ(toggle->mapTo(row, QPoint(toggle->width(), 0)).x(), row->width() - 16);
    }
    // The text size sits in a shared instance that outlives this test, so it is put back to the
    // normal size for the tests that follow.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

} // namespace
