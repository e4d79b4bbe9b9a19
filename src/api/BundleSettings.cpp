/*
 * Starts from values compiled in and lets same-named keys from a map or the process environment
 * replace them. `load` only copies text; `validOrigin` does the checking, and `storageOrigin`
 * derives its result from the API origin text.
 */
#include "api/BundleSettings.h"

#include "api/URLSessionTransport.h"
#include "api/WebOrigin.h"

#include <QProcessEnvironment>

// Values written by CMake (cache variables BC_API_ORIGIN, ...).
#ifndef BC_BUNDLE_API_ORIGIN
#define BC_BUNDLE_API_ORIGIN ""
#endif
#ifndef BC_BUNDLE_WEB_ORIGIN
#define BC_BUNDLE_WEB_ORIGIN ""
#endif
#ifndef BC_BUNDLE_RELEASE_VERSION
#define BC_BUNDLE_RELEASE_VERSION ""
#endif
#ifndef BC_BUNDLE_TRACES_ENDPOINT
#define BC_BUNDLE_TRACES_ENDPOINT ""
#endif

BundleSettings BundleSettings::load(const std::optional<QMap<QString, QString>>& environment) {
    BundleSettings settings{QStringLiteral(BC_BUNDLE_API_ORIGIN), QStringLiteral(BC_BUNDLE_WEB_ORIGIN),
                            QStringLiteral(BC_BUNDLE_RELEASE_VERSION), QStringLiteral(BC_BUNDLE_TRACES_ENDPOINT),
                            QString(), QString()};
    // A given map stands in for the process environment altogether: a name it lacks does not fall
    // through to the real variable.
    const auto lookup = [&](const QString& name) -> std::optional<QString> {
        if (environment) {
            if (environment->contains(name))
                return environment->value(name);
            return std::nullopt;
        }
        const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
        if (process.contains(name))
            return process.value(name);
        return std::nullopt;
    };
    // The update feed and its public key have no compiled-in value and stay empty unless a key
    // supplies them.
    const std::pair<const char*, QString*> keys[] = {
        {"BrindleAPIOrigin", &settings.apiOriginText},       {"BrindleWebOrigin", &settings.webOriginText},
        {"BrindleReleaseVersion", &settings.releaseVersion}, {"BrindleTracesEndpoint", &settings.tracesEndpoint},
        {"BrindleUpdateFeed", &settings.updateFeed},         {"BrindleUpdatePublicKey", &settings.updatePublicKey},
    };
    // A key that is present but empty still wins, so it can blank a compiled-in value.
    for (const auto& [name, target] : keys) {
        if (auto value = lookup(QString::fromLatin1(name)))
            *target = *value;
    }
    return settings;
}

std::optional<QUrl> BundleSettings::validOrigin(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // StrictMode makes malformed text invalid instead of letting Qt repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    // QUrl lower-cases the scheme; the setting must spell it exactly.
    if (QStringView(text).left(text.indexOf(u':')) != url.scheme())
        return std::nullopt;
    if (url.scheme() == u"https")
        return url;
    if (url.scheme() == u"http" && URLSessionTransport::isLoopbackHost(url.host()))
        return url;
    return std::nullopt;
}

// Without a mapping the raw text comes back, so the result may be empty or no valid origin.
QString BundleSettings::storageOrigin() const {
    if (const auto mapped = ::webOrigin(apiOriginText))
        return mapped->toString();
    return apiOriginText;
}
