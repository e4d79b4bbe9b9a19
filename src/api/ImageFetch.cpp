#include "api/ImageFetch.h"

#include <stdexcept>

namespace {

// A coroutine of its own with its arguments by value: it holds the transport while it runs.
QCoro::Task<QByteArray> imageFetchBytes(std::shared_ptr<HTTPTransport> transport, QUrl url, qint64 maxBytes) {
    if (!transport)
        throw std::runtime_error("no network");
    HTTPRequest request;
    request.url = std::move(url);
    request.timeout = std::chrono::seconds(30);
    request.followRedirects = true;
    request.maxBodyBytes = maxBytes;
    HTTPResult result = co_await transport->send(request);
    if (result.status != 200)
        throw std::runtime_error("image download failed");
    co_return std::move(result.data);
}

} // namespace

std::function<QCoro::Task<QByteArray>(QUrl)> imageFetch(std::shared_ptr<HTTPTransport> transport, qint64 maxBytes) {
    return [transport = std::move(transport), maxBytes](QUrl url) {
        return imageFetchBytes(transport, std::move(url), maxBytes);
    };
}
