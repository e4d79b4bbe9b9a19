/*
 * Finds header fields of requests and replies by a scan that ignores case and stops at the first
 * match.
 */
#include "api/HTTPRequest.h"
#include "api/HTTPResult.h"

void HTTPRequest::setHeader(const QString& name, const QString& value) {
    for (auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Keeps the field's place but takes the new spelling: setting "accept" replaces
            // "Accept" and its value.
            field = {name, value};
            return;
        }
    }
    headers.append({name, value});
}

std::optional<QString> HTTPRequest::header(const QString& name) const {
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return std::nullopt;
}

bool HTTPRequest::hasCredentials() const {
    // Presence alone counts: an empty Authorization value still marks the request.
    return header(QStringLiteral("Authorization")).has_value() || header(QStringLiteral("apikey")).has_value() ||
           !url.userInfo().isEmpty();
}

std::optional<QString> HTTPResult::header(const QString& name) const {
    // QMap iterates in key order, so "ETag" wins over "etag".
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return std::nullopt;
}
