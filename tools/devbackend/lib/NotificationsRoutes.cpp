// Notification switches per kind and this device's push registration.
#include "Routes.h"

#include "api/Notifications.h"
#include "api/contracts/RequestBodies.h"
#include "api/contracts/Success.h"

namespace devbackend {

namespace {

// One push registration. The PUT route keeps a token on a single entry, so a device belongs to one
// account at a time.
struct Device {
    QString accountId;
    QString token;
    QString environment;
    std::optional<QString> locale;
    bool operator==(const Device&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("accountId", &Device::accountId), coding::field("token", &Device::token),
                       coding::field("environment", &Device::environment), coding::field("locale", &Device::locale));
};

struct DevicesState {
    QList<Device> devices;
    bool operator==(const DevicesState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("devices", &DevicesState::devices));
};

// Has no account field: the PUT route takes the account from the call, so a body cannot register a
// device for someone else.
struct DeviceBody {
    QString token;
    QString environment;
    std::optional<QString> locale;
    static constexpr auto coding =
        coding::fields(coding::field("token", &DeviceBody::token), coding::field("environment", &DeviceBody::environment),
                       coding::field("locale", &DeviceBody::locale));
};

// Works on two stores: the switches live on the person in the shared world, the devices in this
// area's own state. That is why forgetAccount() clears devices alone.
class NotificationsArea : public AreaWith<DevicesState>, public AccountKept {
public:
    QString name() const override { return QStringLiteral("notifications"); }

    // A deleted account's devices get no more notices.
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        state.devices.removeIf([&](const Device& d) { return d.accountId == accountId; });
    }

    void addRoutes(DevBackend& backend) override {
        // The two preference routes capture this pointer rather than the area, as they touch
        // nothing but the world. The backend has to outlive the handlers.
        DevBackend* b = &backend;
        backend.on("GET", "notifications/preferences", [b](Call& call) {
            const DemoPerson* person = b->world().person(call.accountID);
            if (!person)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(NotificationPreferences{person->notifications});
        });
        backend.on("PATCH", "notifications/preferences", [b](Call& call) {
            DemoPerson* person = b->world().person(call.accountID);
            const auto body = DevBackend::body<NotificationPreferencesChange>(call.request);
            if (!person)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!body)
                return DevBackend::error(400, QStringLiteral("InvalidPreferences"));
            for (auto it = body->preferences.cbegin(); it != body->preferences.cend(); ++it) {
                // Kinds are looked up before they are written, so a name notificationKind() does
                // not know never becomes a key in the person's map.
                if (!notificationKind(it.key()))
                    return DevBackend::error(400, QStringLiteral("UnknownNotificationKind"));
                person->notifications[it.key()] = it.value();
            }
            // Kinds the body leaves out keep their setting, and the answer holds the person's
            // whole map, not just what changed.
            return DevBackend::reply(NotificationPreferences{person->notifications});
        });
        backend.on("PUT", "notifications/devices", [this](Call& call) {
            const auto body = DevBackend::body<DeviceBody>(call.request);
            if (!body || body->token.isEmpty())
                return DevBackend::error(400, QStringLiteral("InvalidDevice"));
            // Removing by token alone, whatever the account, does two jobs: a repeated PUT adds no
            // second entry, and a device handed over moves along. If A registered a token and B
            // now sends the same one, A's entry goes and B's is stored.
            state.devices.removeIf([&](const Device& device) { return device.token == body->token; });
            state.devices.append(Device{call.accountID, body->token, body->environment, body->locale});
            return DevBackend::reply(PushRegistration{true});
        });
        backend.on("DELETE", "notifications/devices/{}", [this](Call& call) {
            // Token and account must both match, so a member cannot drop another's device. A token
            // that matches nothing still answers with success, which makes repeating the call
            // harmless.
            state.devices.removeIf(
                [&](const Device& device) { return device.token == call.param(0) && device.accountId == call.accountID; });
            return DevBackend::reply(APIContracts::Success{true});
        });
    }
};

} // namespace

std::unique_ptr<Area> makeNotificationsArea() {
    return std::make_unique<NotificationsArea>();
}

} // namespace devbackend
