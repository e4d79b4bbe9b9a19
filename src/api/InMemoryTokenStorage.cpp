/*
 * Holds the session as encoded JSON bytes; a call is counted first, then held or failed as its
 * flags say.
 */
#include "api/InMemoryTokenStorage.h"

#include "api/APIError.h"
#include "base/async/WaitUntil.h"

std::optional<SessionTokens> InMemoryTokenStorage::stored() const {
    if (!item)
        return std::nullopt;
    return coding::decode<SessionTokens>(*item, coding::file());
}

QCoro::Task<std::optional<SessionTokens>> InMemoryTokenStorage::load() {
    ++loads;
    if (holdLoads.value())
        co_await waitUntil([this] { return !holdLoads.value(); });
    // Checked after the wait, so a flag set during the hold still takes effect.
    if (failLoads)
        throw APIError::storage();
    if (!item)
        co_return std::nullopt;
    co_return decodeStored(*item);
}

QCoro::Task<void> InMemoryTokenStorage::save(std::optional<SessionTokens> tokens) {
    // Removal ignores holdSaves and can finish while an earlier save is still held.
    if (!tokens) {
        ++deletes;
        if (failDeletes)
            throw APIError::storage();
        item.reset();
        co_return;
    }
    ++saves;
    if (holdSaves.value())
        co_await waitUntil([this] { return !holdSaves.value(); });
    const QByteArray bytes = coding::encode(*tokens, coding::file());
    if (failSaves)
        throw APIError::storage();
    // Assigned last, so a failed save leaves the previous document in place.
    item = bytes;
    co_return;
}
