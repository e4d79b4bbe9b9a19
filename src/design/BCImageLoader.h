#pragma once
// Loads remote pictures (avatars, photos) through a fetch and a URL rule the application
// gives it: it fetches only what the rule allows (the fetch caps what it reads). Pictures
// are decoded on the worker pool, scaled down while decoding so that no side exceeds what
// any view shows, and kept in a cache bounded by their decoded bytes.
#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class BCImageLoader : public QObject {
    Q_OBJECT
public:
    // Whether a URL may be fetched at all (its scheme and host against the backend's origin).
    using Rule = std::function<bool(const QUrl&)>;
    // The bytes at a URL, at most maxBytes of them; throws when they cannot be had. It may
    // outlive the loader while it runs.
    using Fetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

    BCImageLoader(Fetch fetch, Rule fetches, QObject* parent = nullptr);

    // The loader views use; none until the application (or a test) sets one.
    static BCImageLoader* shared();
    static void setShared(BCImageLoader* loader);

    // Whether this loader fetches `url`.
    bool fetches(const QUrl& url) const;
    static constexpr qint64 maxBytes = 10 * 1024 * 1024;
    // The longest side a picture is decoded at, in pixels: the largest avatar or card photo
    // at twice its size, with room to spare.
    static constexpr int largestSide = 1024;
    // What the decoded pictures may hold in memory together.
    static constexpr qint64 cacheBytes = 64 * 1024 * 1024;

    // The decoded image; throws std::runtime_error when it cannot be had. The decode runs
    // off the calling thread; the image is handed back on it.
    QCoro::Task<QImage> load(QUrl url);
    std::optional<QImage> cached(const QUrl& url) const;
    // The decoded bytes the cache holds now.
    qint64 cachedBytes() const { return m_cache.totalCost(); }

    // `data` as an image, scaled down to `longest` pixels on its longer side; null when
    // it is no picture. Safe on any thread.
    static QImage decode(const QByteArray& data, int longest);

private:
    std::shared_ptr<Fetch> m_fetch; // shared with the loads that run
    Rule m_fetches;
    QCache<QUrl, QImage> m_cache{cacheBytes};
};
