// Notification preferences, the system permission and this device's push registration.
#include "StoreFixture.h"

using namespace storetest;
using testsupport::await;
using testsupport::spinUntil;

namespace {

// Drives the store's notification calls against a fake transport with a signed-in player. The
// replies for loading, changing and registering are std::function members, so a test changes the
// server's behaviour by assigning a new lambda between two calls. A reply wrapped in held() stays
// parked until transport->release(), which lets a test look at the store, or change it, while a
// request is still on its way.
class Notifications : public TeamData {
protected:
    // The reply names one kind, switched off, so tests can tell an explicit false from a kind that
    // has no entry.
    std::function<FakeReply(const HTTPRequest&)> preferences = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"preferences", QJsonObject{{"HALL_CLOSURE", false}}}});
    };
    std::function<FakeReply(const HTTPRequest&)> change = [](const HTTPRequest& r) {
        return FakeReply::json(200, FakeTransport::bodyObject(r));
    };
    std::function<FakeReply(const HTTPRequest&)> registration = [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"registered", true}});
    };

    void SetUp() override {
        TeamData::SetUp();
        signInAs("PLAYER");
        // The route looks up the member on each request. Passing the member itself would copy the
        // default, and later assignments in a test would have no effect.
        transport->on("GET", kApi + "notifications/preferences", [this](const HTTPRequest& r) { return preferences(r); });
        transport->on("PATCH", kApi + "notifications/preferences", [this](const HTTPRequest& r) { return change(r); });
        transport->on("PUT", kApi + "notifications/devices", [this](const HTTPRequest& r) { return registration(r); });
        // Removal of a device fails in all these tests, so whatever is forgotten locally is
        // forgotten without the server's consent.
        transport->on("DELETE", kApi + "notifications/devices/*", [](const HTTPRequest&) { return offline(); });
    }

    // Dereferences the loaded preferences, so a load must have succeeded before this is called.
    std::map<QString, bool> stored() const { return store->notificationPreferences()->preferences; }
};

TEST_F(Notifications, LoadingKeepsTheLastGoodMapAndReportsFailures) {
    await(store->loadNotificationPreferences());
    ASSERT_TRUE(store->notificationPreferences());
    EXPECT_FALSE(store->notificationPreferences()->isEnabled(NotificationKind::hallClosure));
    // RSVP_REMINDER is missing from the reply, and a kind without an entry counts as enabled.
    EXPECT_TRUE(store->notificationPreferences()->isEnabled(NotificationKind::rsvpReminder));

    preferences = [](const HTTPRequest&) { return offline(); };
    await(store->loadNotificationPreferences());
    EXPECT_EQ(store->notificationPreferencesError(), "Try again when you’re connected.");
    EXPECT_EQ(stored(), (std::map<QString, bool>{{"HALL_CLOSURE", false}}));

    // The next load starts without the old text.
    preferences = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"preferences", QJsonObject{}}})); };
    // Not awaited: the held reply keeps the load unfinished, so the next check sees the error
    // cleared at the start of the load and not by its success.
    auto load = store->loadNotificationPreferences();
    EXPECT_EQ(store->notificationPreferencesError(), std::nullopt);
    transport->release();
    await(std::move(load));
    // The answer replaces the map instead of being merged into it: the earlier HALL_CLOSURE entry
    // is gone.
    EXPECT_TRUE(stored().empty());
}

TEST_F(Notifications, ASwitchShowsAtOnceAndTheServerMapReplacesIt) {
    // Nothing is loaded yet: nothing to switch.
    await(store->setNotificationPreference(NotificationKind::rsvpReminder, false));
    EXPECT_EQ(sent("PATCH", "notifications/preferences"), 0);
    EXPECT_FALSE(store->notificationPreferences());

    await(store->loadNotificationPreferences());
    // The answer differs from what the switch alone would produce: it adds SQUAD_CARD and leaves
    // out HALL_CLOSURE. That way the final map shows whether the server's version was taken over.
    change = [](const HTTPRequest&) {
        return held(FakeReply::json(200, QJsonObject{{"preferences", QJsonObject{{"RSVP_REMINDER", false}, {"SQUAD_CARD", false}}}}));
    };
    auto first = store->setNotificationPreference(NotificationKind::rsvpReminder, false);
    // Waits until the PATCH has reached the transport and its reply is parked; from here on the
    // switch is in flight, and the local value must already be off.
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    EXPECT_FALSE(store->notificationPreferences()->isEnabled(NotificationKind::rsvpReminder));
    EXPECT_TRUE(store->notificationPreferenceWrites().contains(NotificationKind::rsvpReminder));
    // A second switch of the same kind is dropped while the first is on its way.
    await(store->setNotificationPreference(NotificationKind::rsvpReminder, true));
    EXPECT_EQ(sent("PATCH", "notifications/preferences"), 1);

    transport->release();
    await(std::move(first));
    const auto body = FakeTransport::bodyObject(transport->matching("PATCH", kApi + "notifications/preferences").first());
    // The body carries just the switched kind, not the whole map.
    EXPECT_EQ(body, (QJsonObject{{"preferences", QJsonObject{{"RSVP_REMINDER", false}}}}));
    EXPECT_EQ(stored(), (std::map<QString, bool>{{"RSVP_REMINDER", false}, {"SQUAD_CARD", false}}));
    EXPECT_TRUE(store->notificationPreferenceWrites().isEmpty());
}

// Both rows run on the same store without a reload, so the second starts from the first's result.
// Row one: {HALL_CLOSURE: false}, squad card off fails, SQUAD_CARD returns as true. Row two: hall
// closure on fails and goes back to false, while SQUAD_CARD: true is still there from row one.
TEST_F(Notifications, AFailedSwitchRestoresThePreviousState) {
    await(store->loadNotificationPreferences());
    change = [](const HTTPRequest&) { return serverError(500, "Internal"); };
    struct Row {
        NotificationKind kind;
        bool wanted;
        std::map<QString, bool> after;
    };
    // A kind without an entry was on: it comes back as an explicit true.
    const Row rows[] = {
        {NotificationKind::squadCard, false, {{"HALL_CLOSURE", false}, {"SQUAD_CARD", true}}},
        {NotificationKind::hallClosure, true, {{"HALL_CLOSURE", false}, {"SQUAD_CARD", true}}},
    };
    for (const Row& row : rows) {
        // The failure doesn't come out of the await as an exception; the store's error text is
        // where it shows.
        await(store->setNotificationPreference(row.kind, row.wanted));
        EXPECT_EQ(stored(), row.after);
        EXPECT_TRUE(store->notificationPreferencesError().has_value());
        EXPECT_TRUE(store->notificationPreferenceWrites().isEmpty());
    }
}

TEST_F(Notifications, ATeamSwitchDoesNotVoidTheAccountsAnswer) {
    await(store->loadNotificationPreferences());
    change = [](const HTTPRequest&) { return held(serverError(500, "Internal")); };
    auto late = store->setNotificationPreference(NotificationKind::squadCard, false);
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The team changes while the PATCH is unanswered. The late 500 must still be handled, or the
    // squad card would stay off and its write would stay pending, which blocks further switches of
    // that kind.
    await(store->selectTeam(teamNamed("t2")));
    transport->release();
    await(std::move(late));
    // The preferences belong to the account: rolled back and reported, and the switch
    // is usable again.
    EXPECT_TRUE(store->notificationPreferences()->isEnabled(NotificationKind::squadCard));
    EXPECT_TRUE(store->notificationPreferencesError().has_value());
    EXPECT_TRUE(store->notificationPreferenceWrites().isEmpty());
}

TEST_F(Notifications, TheDeviceRegistersOncePerSessionAndToken) {
    // No token from the platform: nothing to register.
    await(store->registerPushDeviceIfNeeded());
    EXPECT_EQ(sent("PUT", "notifications/devices"), 0);

    store->setPushDeviceToken("tok-1");
    // A token alone is not enough: in the recovery phase the call returns without a PUT.
    store->setPhase(AppStore::Phase::recovery);
    await(store->registerPushDeviceIfNeeded());
    EXPECT_EQ(sent("PUT", "notifications/devices"), 0);
    store->setPhase(AppStore::Phase::ready);

    // The second call finds tok-1 already registered and sends nothing, hence one PUT for two
    // calls.
    await(store->registerPushDeviceIfNeeded());
    await(store->registerPushDeviceIfNeeded());
    const auto puts = transport->matching("PUT", kApi + "notifications/devices");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(FakeTransport::bodyObject(puts.first()),
              (QJsonObject{{"token", "tok-1"}, {"environment", "production"}, {"locale", "en"}}));
    EXPECT_EQ(store->registeredPushToken(), "tok-1");

    // A new token registers again; without preferred languages there is no locale.
    api->preferredLanguages = [] { return QStringList(); };
    store->setPushDeviceToken("tok-2");
    await(store->registerPushDeviceIfNeeded());
    EXPECT_EQ(FakeTransport::bodyObject(transport->matching("PUT", kApi + "notifications/devices").last()),
              (QJsonObject{{"token", "tok-2"}, {"environment", "production"}}));

    // A failure changes nothing, so the next trigger tries again.
    registration = [](const HTTPRequest&) { return offline(); };
    store->setPushDeviceToken("tok-3");
    await(store->registerPushDeviceIfNeeded());
    // The device token is now tok-3 while the registered one stays tok-2. Recording tok-3 here
    // would make the next call skip a registration the server never got.
    EXPECT_EQ(store->registeredPushToken(), "tok-2");
}

TEST_F(Notifications, SignOutForgetsTheRegistrationEvenWhenTheServerIsUnreachable) {
    // Nothing registered: nothing to remove.
    await(store->unregisterPushDevice());
    EXPECT_EQ(sentStartingWith("DELETE", "notifications/devices/"), 0);

    store->setPushDeviceToken("tok/1");
    await(store->registerPushDeviceIfNeeded());
    await(store->unregisterPushDevice());
    // The slash in the token is percent-encoded, tok/1 becoming tok%2F1, so that it stays one path
    // segment and isn't read as a separator.
    EXPECT_EQ(sent("DELETE", "notifications/devices/tok%2F1"), 1);
    // The DELETE was answered as offline, yet the registration is dropped, so a later sign-in
    // isn't held back by the old one.
    EXPECT_EQ(store->registeredPushToken(), std::nullopt);
    EXPECT_EQ(store->pushDeviceToken(), "tok/1"); // the device's token stays
}

TEST_F(Notifications, ARegistrationEndingAfterSignOutIsNotRecorded) {
    store->setPushDeviceToken("tok-1");
    registration = [](const HTTPRequest&) { return held(FakeReply::json(200, QJsonObject{{"registered", true}})); };
    auto late = store->registerPushDeviceIfNeeded();
    ASSERT_TRUE(spinUntil([&] { return transport->heldCount() == 1; }));
    // The session ends while the PUT is in flight. Its 200 arrives afterwards and belongs to a
    // session that is gone, so success alone must not be enough to record tok-1.
    store->resetToSignedOut();
    transport->release();
    await(std::move(late));
    // The next session must register the device for its own account.
    EXPECT_EQ(store->registeredPushToken(), std::nullopt);
}

TEST_F(Notifications, ThePermissionIsReadFromTheSystem) {
    auto permission = std::make_shared<FixedNotificationPermission>(NotificationAuthorization::authorized);
    store->setNotificationPermission(permission);
    int changes = 0;
    QObject context; // destroyed before the locals the lambda writes
    // The store belongs to the fixture and outlives this test body; using context as the receiver
    // ends the connection when the body ends.
    QObject::connect(store.get(), &AppStore::notificationAuthorizationChanged, &context, [&] { ++changes; });
    await(store->refreshNotificationAuthorization());
    await(store->refreshNotificationAuthorization());
    EXPECT_EQ(store->notificationAuthorization(), NotificationAuthorization::authorized);
    // Two refreshes gave the same status: the signal reports a change of value, not each read.
    EXPECT_EQ(changes, 1);
    // The store holds the same shared object, so the new status is visible at its next refresh
    // without setting the permission again.
    permission->setStatus(NotificationAuthorization::denied);
    await(store->refreshNotificationAuthorization());
    EXPECT_EQ(store->notificationAuthorization(), NotificationAuthorization::denied);
}

} // namespace
