#pragma once
// Whether the desktop will show this application's notifications.
//
// The store reads the status when the window becomes active and when a session
// becomes ready; the notification settings screen shows it. On Linux there is no
// per-application permission: notifications can be shown when a notification
// server owns "org.freedesktop.Notifications" on the session bus.
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <memory>

// The permission as the system reports it, in the system's own order (0–4).
enum class NotificationAuthorization { notDetermined, denied, authorized, provisional, ephemeral };

class NotificationPermission {
public:
    // What a permission request asks for: alerts, sounds and badges.
    static constexpr int alertSoundBadge = 7;

    virtual ~NotificationPermission() = default;
    // Reads the current status; never fails.
    virtual QCoro::Task<NotificationAuthorization> authorizationStatus() = 0;
    // Asks for permission with the given options; answers whether it is granted.
    virtual QCoro::Task<bool> requestAuthorization(int options) = 0;
};

// The session-bus form: authorised while a notification server runs. Otherwise not
// determined until a request finds no server to answer (none running, none the bus can
// start, or no session bus at all); from then on denied, until a server runs.
std::shared_ptr<NotificationPermission> makeDesktopNotificationPermission();

// A permission whose status a test sets.
class FixedNotificationPermission final : public NotificationPermission {
public:
    explicit FixedNotificationPermission(NotificationAuthorization status = NotificationAuthorization::notDetermined)
        : m_status(status) {}
    void setStatus(NotificationAuthorization status) { m_status = status; }
    int requests() const { return m_requests; }

    QCoro::Task<NotificationAuthorization> authorizationStatus() override { co_return m_status; }
    QCoro::Task<bool> requestAuthorization(int) override {
        ++m_requests;
        co_return m_status == NotificationAuthorization::authorized;
    }

private:
    NotificationAuthorization m_status;
    int m_requests = 0;
};
