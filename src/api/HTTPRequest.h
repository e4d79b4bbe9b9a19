#pragma once
#include "base/async/Cancellation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

// A fully built request as the clients hand it to the transport.
struct HTTPRequest {
    QUrl url;
    QString method = QStringLiteral("GET");
    QList<std::pair<QString, QString>> headers;
    std::optional<QByteArray> body;
    // Longest wait without progress; the session's default is 30 seconds, the
    // backend client's requests set 60.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
    // Redirects are refused unless the caller asks for them; the transport never
    // follows one for a request that carries credentials.
    bool followRedirects = false;
    // A reply body longer than this fails the request; 0 means no bound.
    qint64 maxBodyBytes = 0;
    // Cancelling it ends the exchange at once with URLError::cancelled.
    CancellationToken cancel;

    // Sets a field, replacing one of the same name (names compare without regard to case).
    void setHeader(const QString& name, const QString& value);
    std::optional<QString> header(const QString& name) const;
    bool hasCredentials() const;

    bool operator==(const HTTPRequest&) const = default;
};
