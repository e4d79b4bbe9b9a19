#pragma once
#include "api/HTTPTransport.h"

#include <memory>

class QNetworkAccessManager;

// The production transport: every request goes through one shared network session.
class URLSessionTransport : public HTTPTransport {
public:
    explicit URLSessionTransport(std::shared_ptr<QNetworkAccessManager> session);

    // The application's one session: no cookies kept, no response cache,
    // per-request time-outs, redirects off unless a request asks for them.
    static std::shared_ptr<QNetworkAccessManager> makeEphemeralSession();

    QCoro::Task<HTTPResult> send(HTTPRequest request) override;
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination) override;

    // True for the host names that count as this machine.
    static bool isLoopbackHost(const QString& host);
    // Only http(s) is ever sent, and plain http only to this machine.
    static bool isSendableURL(const QUrl& url);

private:
    std::shared_ptr<QNetworkAccessManager> m_session;
};
