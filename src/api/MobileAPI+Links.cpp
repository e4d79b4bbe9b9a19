/*
 * Decides which links the client accepts. linkToken finds a token either in the custom scheme (the
 * route as host, the token as the one path segment) or on one of the client's web origins (the
 * path route/token), and validToken then checks its length and characters. resolvedTeamURL turns a
 * team path into a full URL on the API host.
 */
#include "api/MobileAPI.h"
#include "api/WebOrigin.h"

namespace {

bool sameLinkOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

bool isTokenCharacter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_';
}

std::optional<QString> validToken(const QString& candidate) {
    if (candidate.isEmpty() || candidate.size() > 256)
        return std::nullopt;
    for (QChar c : candidate) {
        if (!isTokenCharacter(c))
            return std::nullopt;
    }
    return candidate;
}

} // namespace

std::optional<QString> MobileAPI::linkToken(const QUrl& url, const QString& route) const {
    if (url.hasQuery() || url.hasFragment() || !url.userName(QUrl::FullyEncoded).isNull() ||
        !url.password(QUrl::FullyEncoded).isNull() || url.toString().contains(u'@'))
        return std::nullopt;
    // Decoding comes before the split, so an encoded slash separates too: route/ab%2Fcd gives
    // three segments and is refused below. Empty parts are dropped, so a trailing slash changes
    // nothing.
    QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);

    if (!url.scheme().isEmpty() && url.scheme().toLower() == QLatin1String(customScheme)) {
        if (url.host() == route && segments.size() == 1)
            return validToken(segments.front());
        return std::nullopt;
    }

    QList<QUrl> trusted{m_baseURL, m_webURL};
    if (const auto mapped = webOrigin(m_baseURL))
        trusted << *mapped;
    for (const QUrl& origin : trusted) {
        if (!sameLinkOrigin(origin, url))
            continue;
        if (segments.size() == 2 && segments.front() == route)
            return validToken(segments.back());
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QUrl> MobileAPI::resolvedTeamURL(const std::optional<QString>& path) const {
    if (!path || !path->startsWith(QStringLiteral("/api/mobile/teams/")))
        return std::nullopt;
    const QUrl reference(*path);
    if (!reference.isValid())
        return std::nullopt;
    // The path starts with a slash, so it replaces the whole path of the base URL.
    const QUrl resolved = m_baseURL.resolved(reference);
    if (resolved.host() != m_baseURL.host())
        return std::nullopt;
    return resolved;
}
