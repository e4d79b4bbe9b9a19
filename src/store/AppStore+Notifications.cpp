// Notification preferences, the system permission and this device's push registration.
#include "store/AppStore.h"
#include "api/contracts/AccountReplies.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

void AppStore::setNotificationPermission(std::shared_ptr<NotificationPermission> permission) {
    m_notificationPermission = std::move(permission);
}

// The preferences belong to the account, not to a team: answers are voided by a sign-out
// (the account scope), never by a team switch, so no toggle stays locked after one.
QCoro::Task<void> AppStore::loadNotificationPreferences() {
    const QUuid captured = accountScope();
    setNotificationPreferencesError(std::nullopt);
    std::exception_ptr failure;
    try {
        NotificationPreferences loaded =
            co_await guarded(apiSend<NotificationPreferences>(QStringLiteral("notifications/preferences"), QStringLiteral("GET"),
                                                      std::nullopt));
        if (accountScope() == captured)
            setNotificationPreferences(std::move(loaded));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && accountScope() == captured) {
        if (const auto text = shownError(failure))
            setNotificationPreferencesError(*text);
    }
}

QCoro::Task<void> AppStore::setNotificationPreference(NotificationKind kind, bool enabled) {
    const auto current = notificationPreferences();
    if (!current || notificationPreferenceWrites().contains(kind))
        co_return;
    const QUuid captured = accountScope();
    const QString code = notificationKindID(kind);
    const bool previous = current->isEnabled(kind);
    editNotificationPreferences([&](std::optional<NotificationPreferences>& stored) {
        stored->preferences[code] = enabled;
    });
    editNotificationPreferenceWrites([&](QSet<NotificationKind>& set) { set.insert(kind); });

    Change change;
    change.preferences.emplace(code, enabled);
    std::exception_ptr failure;
    try {
        NotificationPreferences answer = co_await guarded(m_api->template requestWith<NotificationPreferences>(
            QStringLiteral("notifications/preferences"), QStringLiteral("PATCH"), change));
        if (accountScope() == captured) {
            setNotificationPreferences(std::move(answer));
            setNotificationPreferencesError(std::nullopt);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && accountScope() == captured) {
        const auto text = shownError(failure);
        // A kind that had no entry gets an explicit one: its previous state was "on".
        if (notificationPreferences())
            editNotificationPreferences([&](std::optional<NotificationPreferences>& stored) {
                stored->preferences[code] = previous;
            });
        if (text)
            setNotificationPreferencesError(*text);
    }
    endNotificationPreferenceWrite(kind, captured);
}

void AppStore::endNotificationPreferenceWrite(NotificationKind kind, const QUuid& capturedScope) {
    if (accountScope() != capturedScope)
        return;
    editNotificationPreferenceWrites([&](QSet<NotificationKind>& set) { set.remove(kind); });
}

QCoro::Task<void> AppStore::refreshNotificationAuthorization() {
    if (!m_notificationPermission)
        co_return;
    const NotificationAuthorization status = co_await guarded(m_notificationPermission->authorizationStatus());
    setNotificationAuthorization(status);
}

QCoro::Task<void> AppStore::registerPushDeviceIfNeeded() {
    const auto token = pushDeviceToken();
    if (phase() != Phase::ready || !token || registeredPushToken() == token)
        co_return;
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("token"), *token);
    body.insert(QStringLiteral("environment"), QStringLiteral("production"));
    // The system's preferred languages, as the client sends them in "Accept-Language".
    const QStringList languages = m_api->preferredLanguages ? m_api->preferredLanguages() : QStringList();
    if (!languages.isEmpty())
        body.insert(QStringLiteral("locale"), languages.constFirst());
    const QString sent = *token;
    // A registration that ends after a sign-out belongs to the old session: recording
    // it would keep the next session from registering, and its expiry is not ours.
    const QUuid captured = accountScope();
    try {
        co_await guarded(apiSend<Registration>(QStringLiteral("notifications/devices"), QStringLiteral("PUT"), body));
        if (accountScope() == captured)
            setRegisteredPushToken(sent);
    } catch (...) {
        // Tried again on the next change of phase or token.
        if (accountScope() == captured)
            handleSessionExpiry(std::current_exception());
    }
}
