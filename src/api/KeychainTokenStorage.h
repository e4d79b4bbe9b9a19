#pragma once
#include "api/KeyringThread.h"
#include "api/TokenStorage.h"

#include <QString>

// The session as one JSON document in the user's secret store (Secret Service via
// QtKeychain), item "mobile-session" under `service`. Never falls back to a plain file.
// Without a session bus, or with no keyring service on it, every operation throws
// APIError::noKeyring. The item is read once and written only when it changes: what this
// program last read or wrote is kept in memory (see keyring::RememberedItem).
class KeychainTokenStorage : public TokenStorage {
public:
    static constexpr auto account = "mobile-session";

    explicit KeychainTokenStorage(QString service, keyring::Runner runner = keyring::run);

    const QString& service() const { return m_service; }

    QCoro::Task<std::optional<SessionTokens>> load() override;
    QCoro::Task<void> save(std::optional<SessionTokens> tokens) override;

    // Whether a session bus is already there to ask: its address is set, or the user's
    // bus socket exists. Without one, D-Bus would start a bus through X11 that outlives us.
    static bool hasSessionBus();

private:
    QString m_service;
    keyring::RememberedItem m_item;
};
