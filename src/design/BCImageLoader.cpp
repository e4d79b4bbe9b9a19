#include "design/BCImageLoader.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <stdexcept>

namespace {
QPointer<BCImageLoader>& sharedLoader() {
    static QPointer<BCImageLoader> loader;
    return loader;
}

bool isLoopback(const QString& host) {
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

BCImageLoader::BCImageLoader(QNetworkAccessManager* network, QObject* parent) : QObject(parent), m_network(network) {}

BCImageLoader* BCImageLoader::shared() { return sharedLoader(); }
void BCImageLoader::setShared(BCImageLoader* loader) { sharedLoader() = loader; }

bool BCImageLoader::isAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host()));
}

std::optional<QImage> BCImageLoader::cached(const QUrl& url) const {
    if (const QImage* hit = m_cache.object(url))
        return *hit;
    return std::nullopt;
}

QCoro::Task<QImage> BCImageLoader::load(QUrl url) {
    if (auto hit = cached(url))
        co_return *hit;
    if (!isAllowed(url))
        throw std::runtime_error("image URL refused");
    if (!m_network)
        throw std::runtime_error("no network");
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    QPointer<QNetworkReply> watch = reply.get();
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [watch](qint64 received, qint64) {
        if (watch && received > maxBytes)
            watch->abort();
    });
    const QPointer<BCImageLoader> self = this; // the loader may go while we wait
    co_await qCoro(reply.get()).waitForFinished();
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("image download failed");
    // A redirect must not leave the allowed schemes either.
    if (!isAllowed(reply->url()))
        throw std::runtime_error("image URL refused");
    const QByteArray bytes = reply->readAll();
    if (bytes.size() > maxBytes)
        throw std::runtime_error("image too large");
    QBuffer buffer;
    buffer.setData(bytes);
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
