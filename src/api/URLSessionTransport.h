#pragma once
#include "api/HTTPTransport.h"

#include <memory>

class QNetworkAccessManager;

// The production transport: every request goes through one shared network session.
// Redirects are followed here, hop by hop, never by the HTTP stack (Qt 6.4 can send the
// redirecting request twice on one socket and join the two replies' headers). A reply
// counts only when its body arrived whole: a cut or stalled transfer is a URLError.
class URLSessionTransport : public HTTPTransport {
public:
    explicit URLSessionTransport(std::shared_ptr<QNetworkAccessManager> session);

    // The application's one session: no cookies kept, no response cache,
    // per-request time-outs, redirects off unless a request asks for them.
    static std::shared_ptr<QNetworkAccessManager> makeEphemeralSession();

    // Hops followed before a request fails with URLError::httpTooManyRedirects.
    static constexpr int maxRedirects = 10;
    // Downloads stage in a hidden file beside their destination, named "." + this + a
    // random tail; it is removed unless the transfer completes and moves into place.
    static constexpr auto stagingPrefix = "brindlecot-download-";

    QCoro::Task<HTTPResult> send(HTTPRequest request) override;
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override;
    QCoro::Task<HTTPResult> stream(HTTPRequest request, std::function<void(const HTTPResult&)> head,
                                   std::function<void(const QByteArray&)> body) override;

    // True for the host names that count as this machine.
    static bool isLoopbackHost(const QString& host);
    // Only http(s) is ever sent, and plain http only to this machine.
    static bool isSendableURL(const QUrl& url);
    // A URL a server handed out (a download link, a picture): https, or plain http to
    // this machine only while the API origin is itself on this machine (the development
    // backend); never against a real server.
    static bool isServerGivenURLAllowed(const QUrl& url, const QUrl& apiOrigin);

private:
    std::shared_ptr<QNetworkAccessManager> m_session;
};
