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

QCoro::Task<keyring::Outcome> runTokenJob(keyring::Operation operation, QString service, QByteArray data = {}) {
    // Never let D-Bus autolaunch a bus (and a daemon that stays after we quit).
    if (!KeychainTokenStorage::hasSessionBus())
        throw APIError::noKeyring();
    keyring::Request request{operation, std::move(service), QString::fromLatin1(KeychainTokenStorage::account),
                             std::move(data)};
    const std::optional<keyring::Outcome> outcome = co_await keyring::run(std::move(request));
    const QKeychain::Error error = outcome->error;
    if (error == QKeychain::NoBackendAvailable ||
        (error != QKeychain::NoError && error != QKeychain::EntryNotFound && !secretServiceOnBus()))
        throw APIError::noKeyring();
    co_return *outcome;
}

} // namespace

KeychainTokenStorage::KeychainTokenStorage(QString service) : m_service(std::move(service)) {}

bool KeychainTokenStorage::hasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

QCoro::Task<std::optional<SessionTokens>> KeychainTokenStorage::load() {
    const keyring::Outcome read = co_await runTokenJob(keyring::Operation::read, m_service);
    if (read.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (read.error != QKeychain::NoError)
        throw APIError::storage();
    co_return decodeStored(read.data);
}

QCoro::Task<void> KeychainTokenStorage::save(std::optional<SessionTokens> tokens) {
    if (!tokens) {
        const keyring::Outcome removed = co_await runTokenJob(keyring::Operation::remove, m_service);
        if (removed.error != QKeychain::NoError && removed.error != QKeychain::EntryNotFound)
            throw APIError::storage();
        co_return;
    }
    const QByteArray bytes = coding::encode(*tokens, coding::file());
    const keyring::Outcome written = co_await runTokenJob(keyring::Operation::write, m_service, bytes);
    if (written.error != QKeychain::NoError)
        throw APIError::storage();
}
