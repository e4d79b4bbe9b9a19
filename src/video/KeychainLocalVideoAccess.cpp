#include "video/KeychainLocalVideoAccess.h"

#include "api/APIError.h"
#include "api/KeyringThread.h"
#include "base/coding/Coding.h"

KeychainLocalVideoAccess::KeychainLocalVideoAccess(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout) {}

// A store that does not answer within the timeout fails as any store failure does; its job
// still ends on the keyring thread.
QCoro::Task<LocalVideoAccessState> KeychainLocalVideoAccess::load() {
    keyring::Request request{keyring::Operation::read, service_, QString::fromLatin1(account), {}};
    const std::optional<keyring::Outcome> read = co_await keyring::run(std::move(request), timeout_);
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
    keyring::Request request{keyring::Operation::write, service_, QString::fromLatin1(account),
                             coding::encode(state, coding::file())};
    const std::optional<keyring::Outcome> written = co_await keyring::run(std::move(request), timeout_);
    if (!written || written->error != QKeychain::NoError)
        throw APIError::storage();
}
