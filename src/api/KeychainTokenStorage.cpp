#include "api/KeychainTokenStorage.h"

#include "api/APIError.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

// QtKeychain runs its jobs one at a time in the order they were started, which is
// the ordering TokenStorage promises.

namespace {

template <class Job>
QCoro::Task<void> run(Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromLatin1(KeychainTokenStorage::account));
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

KeychainTokenStorage::KeychainTokenStorage(QString service) : m_service(std::move(service)) {}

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
