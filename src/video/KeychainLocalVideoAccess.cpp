#include "video/KeychainLocalVideoAccess.h"

#include "api/APIError.h"
#include "api/KeyringThread.h"
#include "base/coding/Coding.h"

KeychainLocalVideoAccess::KeychainLocalVideoAccess(QString service, std::chrono::milliseconds timeout,
                                                   keyring::Runner runner)
    : service_(service), item_(std::move(service), QString::fromLatin1(account), timeout, std::move(runner)) {}

// A store that does not answer within the timeout fails as any store failure does; its job
// still ends on the keyring thread.
QCoro::Task<LocalVideoAccessState> KeychainLocalVideoAccess::load() {
    const std::optional<keyring::Outcome> read = co_await item_.read();
    if (!read)
        throw APIError::storage();
    if (read->error == QKeychain::EntryNotFound)
        co_return LocalVideoAccessState{};
    if (read->error != QKeychain::NoError)
        throw APIError::storage();
    co_return coding::decode<LocalVideoAccessState>(read->data, coding::file());
}

QCoro::Task<void> KeychainLocalVideoAccess::save(LocalVideoAccessState state) {
    // Encode first: an encoding failure writes nothing.
    std::optional<QByteArray> bytes = coding::encode(state, coding::file());
    const std::optional<keyring::Outcome> written = co_await item_.write(std::move(bytes));
    if (!written || written->error != QKeychain::NoError)
        throw APIError::storage();
}
