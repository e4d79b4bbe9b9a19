// Incoming links, as they reach the program: a line handed over by a second start (read as
// an encoded URL) and an argument of the command line (read as text). Any bytes give no
// token for a route, or one of 1 to 256 letters, digits, "-" and "_" from a link of the
// program's own scheme or of the backend's or the web's origin.
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void linkTokenFuzzCheck(const MobileAPI& api, const QUrl& url) {
    for (const char* route : {"go", "player-qr", "claim", "guest", "join", "web-sign-in"}) {
        const auto token = api.linkToken(url, QString::fromLatin1(route));
        if (!token)
            continue;
        if (token->isEmpty() || token->size() > 256)
            std::abort();
        for (const QChar c : *token)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
                std::abort();
        const QString scheme = url.scheme().toLower();
        const bool own = scheme == u"brindlefield";
        const bool trusted = (scheme == u"https" || scheme == u"http") &&
                             (url.host() == u"api.brindlecot.test" || url.host() == u"brindlecot.test");
        if (!own && !trusted)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MobileAPI* api = new MobileAPI(QUrl(QStringLiteral("https://api.brindlecot.test")),
                                          QUrl(QStringLiteral("https://brindlecot.test")),
                                          std::make_shared<InMemoryTokenStorage>(), nullptr);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The hand-off's line: up to its newline, trimmed.
    const QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n')).trimmed();
    linkTokenFuzzCheck(*api, QUrl::fromEncoded(line, QUrl::StrictMode));
    // The command line's argument.
    const QUrl argument(QString::fromUtf8(bytes), QUrl::StrictMode);
    if (argument.isValid())
        linkTokenFuzzCheck(*api, argument);
    return 0;
}
