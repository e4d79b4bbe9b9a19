#include "design/BCImageLoader.h"

#include "api/URLSessionTransport.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <memory>
#include <stdexcept>

namespace {
QPointer<BCImageLoader>& sharedLoader() {
    static QPointer<BCImageLoader> loader;
    return loader;
}
} // namespace

BCImageLoader::BCImageLoader(QNetworkAccessManager* network, QObject* parent) : QObject(parent), m_network(network) {}

BCImageLoader::BCImageLoader(QNetworkAccessManager* network, QUrl apiOrigin, QObject* parent)
    : QObject(parent), m_network(network), m_apiOrigin(std::move(apiOrigin)) {}

BCImageLoader* BCImageLoader::shared() { return sharedLoader(); }
void BCImageLoader::setShared(BCImageLoader* loader) { sharedLoader() = loader; }

bool BCImageLoader::isAllowed(const QUrl& url) {
    return URLSessionTransport::isSendableURL(url);
}

bool BCImageLoader::fetches(const QUrl& url) const {
    return URLSessionTransport::isServerGivenURLAllowed(url, m_apiOrigin);
}

std::optional<QImage> BCImageLoader::cached(const QUrl& url) const {
    if (const QImage* hit = m_cache.object(url))
        return *hit;
    return std::nullopt;
}

QCoro::Task<QImage> BCImageLoader::load(QUrl url) {
    if (auto hit = cached(url))
        co_return *hit;
    if (!fetches(url))
        throw std::runtime_error("image URL refused");
    if (!m_network)
        throw std::runtime_error("no network");
    // The manager belongs to whoever gave it; the transport only borrows it.
    URLSessionTransport transport(std::shared_ptr<QNetworkAccessManager>(m_network.data(), [](QNetworkAccessManager*) {}));
    HTTPRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(30);
    request.followRedirects = true;
    request.maxBodyBytes = maxBytes;
    const QPointer<BCImageLoader> self = this; // the loader may go while we wait
    HTTPResult result;
    try {
        result = co_await transport.send(request);
    } catch (...) {
        throw std::runtime_error("image download failed");
    }
    if (result.status != 200)
        throw std::runtime_error("image download failed");
    QBuffer buffer;
    buffer.setData(result.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("not an image");
    if (self)
        self->m_cache.insert(url, new QImage(image));
    co_return image;
}
