#include "api/KeychainTokenStorage.h"

#include "api/APIError.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <qt6keychain/keychain.h>

// QtKeychain runs its jobs one at a time in the order they were started, which is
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

template <class Job>
QCoro::Task<void> run(Job& job) {
    // Never let D-Bus autolaunch a bus (and a daemon that stays after we quit).
    if (!KeychainTokenStorage::hasSessionBus())
        throw APIError::noKeyring();
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromLatin1(KeychainTokenStorage::account));
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
    if (job.error() == QKeychain::NoBackendAvailable ||
        (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound && !secretServiceOnBus()))
        throw APIError::noKeyring();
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
    QKeychain::ReadPasswordJob job(m_service);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw APIError::storage();
    const QByteArray data = job.binaryData();
    if (data.isEmpty())
        throw APIError::storage();
    co_return coding::decode<SessionTokens>(data, coding::file());
}

QCoro::Task<void> KeychainTokenStorage::save(std::optional<SessionTokens> tokens) {
    if (!tokens) {
        QKeychain::DeletePasswordJob job(m_service);
        co_await run(job);
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
            throw APIError::storage();
        co_return;
    }
    const QByteArray bytes = coding::encode(*tokens, coding::file());
    QKeychain::WritePasswordJob job(m_service);
    job.setBinaryData(bytes);
    co_await run(job);
    if (job.error() != QKeychain::NoError)
        throw APIError::storage();
}
