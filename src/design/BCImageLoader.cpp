#include "design/BCImageLoader.h"

#include "base/PictureSize.h"
#include "base/async/OffMainThread.h"

#include <QBuffer>
#include <QImageReader>
#include <stdexcept>

namespace {
QPointer<BCImageLoader>& sharedLoader() {
    static QPointer<BCImageLoader> loader;
    return loader;
}
} // namespace

BCImageLoader::BCImageLoader(Fetch fetch, Rule fetches, QObject* parent)
    : QObject(parent), m_fetch(fetch ? std::make_shared<Fetch>(std::move(fetch)) : nullptr),
      m_fetches(std::move(fetches)) {}

BCImageLoader* BCImageLoader::shared() { return sharedLoader(); }
void BCImageLoader::setShared(BCImageLoader* loader) { sharedLoader() = loader; }

bool BCImageLoader::fetches(const QUrl& url) const {
    return m_fetches && m_fetches(url);
}

std::optional<QImage> BCImageLoader::cached(const QUrl& url) const {
    if (const QImage* hit = m_cache.object(url))
        return *hit;
    return std::nullopt;
}

QImage BCImageLoader::decode(const QByteArray& data, int longest) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A picture far larger than it is ever shown is scaled as it is read, so its full size
    // never reaches the cache (or the caller).
    const QSize stored = reader.size();
    if (pictureTooLargeToDecode(stored))
        return {};
    if (stored.isValid() && (stored.width() > longest || stored.height() > longest))
        reader.setScaledSize(stored.scaled(longest, longest, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return reader.read();
}

QCoro::Task<QImage> BCImageLoader::load(QUrl url) {
    if (auto hit = cached(url))
        co_return *hit;
    if (!fetches(url))
        throw std::runtime_error("image URL refused");
    // The fetch is shared: it outlives this loader while the request runs.
    const std::shared_ptr<Fetch> fetch = m_fetch;
    if (!fetch)
        throw std::runtime_error("no network");
    const QPointer<BCImageLoader> self = this; // the loader may go while we wait
    QByteArray data;
    try {
        data = co_await (*fetch)(url);
    } catch (...) {
        throw std::runtime_error("image download failed");
    }
    // Named first: g++ 12 mishandles a capturing lambda made inside the co_await.
    auto work = [data = std::move(data)]() { return decode(data, largestSide); };
    QImage image = co_await offMainThread(std::move(work));
    if (image.isNull())
        throw std::runtime_error("not an image");
    if (self)
        self->m_cache.insert(url, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    co_return image;
}
