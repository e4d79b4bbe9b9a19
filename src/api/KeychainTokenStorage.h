#pragma once
#include "api/TokenStorage.h"

#include <QString>

// The session as one JSON document in the user's secret store (Secret Service via
// QtKeychain), item "mobile-session" under `service`. Never falls back to a plain file.
class KeychainTokenStorage : public TokenStorage {
public:
    static constexpr auto account = "mobile-session";

    explicit KeychainTokenStorage(QString service);

    const QString& service() const { return m_service; }

    QCoro::Task<std::optional<SessionTokens>> load() override;
    QCoro::Task<void> save(std::optional<SessionTokens> tokens) override;

private:
    QString m_service;
};
