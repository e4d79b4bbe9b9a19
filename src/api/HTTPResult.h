#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// One HTTP reply as the transport received it: every status is a normal result.
struct HTTPResult {
    QByteArray data;                // empty for a download
    int status = 0;                 // exactly as received
    QMap<QString, QString> headers; // text-only fields, names as the HTTP stack reports them

    // Value of the first header whose name matches without regard to case.
    std::optional<QString> header(const QString& name) const;

    bool operator==(const HTTPResult&) const = default;
};
