/*
 * Answers the web origin for one API origin by an exact text comparison; both texts are macros
 * that a build may define beforehand, and the QUrl overload goes through the text one.
 */
#include "api/WebOrigin.h"

// Deployment configuration of the production build (CMake cache variables).
#ifndef BC_PRODUCTION_API_ORIGIN
#define BC_PRODUCTION_API_ORIGIN "https://api.brindlecot.app"
#endif
#ifndef BC_PRODUCTION_WEB_ORIGIN
#define BC_PRODUCTION_WEB_ORIGIN "https://brindlecot.app"
#endif

std::optional<QUrl> webOrigin(const QString& apiOriginText) {
    if (apiOriginText == QLatin1String(BC_PRODUCTION_API_ORIGIN))
        return QUrl(QStringLiteral(BC_PRODUCTION_WEB_ORIGIN));
    return std::nullopt;
}

std::optional<QUrl> webOrigin(const QUrl& apiOrigin) { return webOrigin(apiOrigin.toString()); }
