#include "api/KeychainTokenStorage.h"

#include "api/APIError.h"
#include "api/KeyringThread.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>

// The keyring thread runs its jobs one at a time in the order they were started, which is
// the ordering TokenStorage promises.

namespace {

// Asked only after a failure, on a bus known to be there: whether a Secret Service runs
// on it or can be started by it.
bool secretServiceOnBus() {
    const QString name = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(name);
    if (registered.isValid() && registered.value())
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

// The store's outcome, or APIError::noKeyring where there is no store to ask.
keyring::Outcome checked(const std::optional<keyring::Outcome>& outcome) {
    const QKeychain::Error error = outcome->error;
    if (error == QKeychain::NoBackendAvailable ||
        (error != QKeychain::NoError && error != QKeychain::EntryNotFound && !secretServiceOnBus()))
        throw APIError::noKeyring();
    return *outcome;
}

} // namespace

KeychainTokenStorage::KeychainTokenStorage(QString service, keyring::Runner runner)
    : m_service(service), m_item(std::move(service), QString::fromLatin1(account), std::nullopt, std::move(runner)) {}

bool KeychainTokenStorage::hasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

QCoro::Task<std::optional<SessionTokens>> KeychainTokenStorage::load() {
    // Never let D-Bus autolaunch a bus (and a daemon that stays after we quit).
    if (!hasSessionBus())
        throw APIError::noKeyring();
    const keyring::Outcome read = checked(co_await m_item.read());
    if (read.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (read.error != QKeychain::NoError)
        throw APIError::storage();
    co_return decodeStored(read.data);
}

QCoro::Task<void> KeychainTokenStorage::save(std::optional<SessionTokens> tokens) {
    if (!hasSessionBus())
        throw APIError::noKeyring();
    std::optional<QByteArray> bytes;
    if (tokens)
        bytes = coding::encode(*tokens, coding::file());
    const keyring::Outcome written = checked(co_await m_item.write(std::move(bytes)));
    if (written.error != QKeychain::NoError)
        throw APIError::storage();
}
