#pragma once
#include "api/APIError.h"
#include "api/SessionTokens.h"

#include <QCoro/QCoroTask>
#include <optional>

// Where the session is kept between runs. The secret store answers asynchronously, so
// the operations are coroutines; a store runs them one at a time in the order they
// were started, so a deletion started after a save always wins.
class TokenStorage {
public:
    virtual ~TokenStorage() = default;
    // The stored session, or none when nothing is stored. Throws APIError::storage when
    // the store cannot be read, and APIError::unreadableSession when the item is there but
    // is not a session (the item is left as it is: whoever is told removes it).
    virtual QCoro::Task<std::optional<SessionTokens>> load() = 0;
    // A value replaces the stored one; none deletes it (an absent item is fine).
    // Throws APIError::storage on any other failure, leaving the previous item as it was.
    virtual QCoro::Task<void> save(std::optional<SessionTokens> tokens) = 0;

    // The stored bytes as a session; anything else (empty, not JSON, a token missing or not
    // text) throws APIError::unreadableSession.
    static SessionTokens decodeStored(const QByteArray& bytes) {
        if (bytes.isEmpty())
            throw APIError::unreadableSession();
        try {
            return coding::decode<SessionTokens>(bytes, coding::file());
        } catch (const coding::DecodeError&) {
            throw APIError::unreadableSession();
        }
    }
};
