#pragma once
#include "api/TokenStorage.h"

#include <QByteArray>
#include <QProperty>

// The secret store's twin for tests and development: keeps the same JSON bytes
// in memory, and can be told to fail like a locked store.
class InMemoryTokenStorage : public TokenStorage {
public:
    QCoro::Task<std::optional<SessionTokens>> load() override;
    QCoro::Task<void> save(std::optional<SessionTokens> tokens) override;

    // The stored value, decoded (none when nothing is stored).
    std::optional<SessionTokens> stored() const;

    std::optional<QByteArray> item; // the stored JSON document
    bool failLoads = false;         // load() throws APIError::storage
    bool failSaves = false;         // save() of a value throws APIError::storage
    bool failDeletes = false;       // save() of none throws APIError::storage
    // While true, save() of a value waits (a slow keyring); each goes on once it is false.
    QProperty<bool> holdSaves{false};
    // While true, load() waits (a keyring that is slow to answer); each goes on once it is false.
    QProperty<bool> holdLoads{false};
    int loads = 0;
    int saves = 0;
    int deletes = 0;
};
