#pragma once
#include <QString>
#include <QUrl>

namespace MatchUpdates {

// What the realtime change channel needs to connect; asked for before each connection.
struct Credentials {
    QUrl url;
    QString anonKey;
    QString accessToken;
    bool operator==(const Credentials&) const = default;
};

} // namespace MatchUpdates
