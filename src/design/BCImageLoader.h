#pragma once
// Loads remote pictures (avatars, photos) on a network manager it is given. Only https URLs
// are fetched (http only on a loopback host, for tests); anything else fails without a
// request. Decoded images are cached by URL; answers are capped in size.
#include <QCache>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

class BCImageLoader : public QObject {
    Q_OBJECT
public:
    explicit BCImageLoader(QNetworkAccessManager* network, QObject* parent = nullptr);

    // The loader views use; none until the application (or a test) sets one.
    static BCImageLoader* shared();
    static void setShared(BCImageLoader* loader);

    static bool isAllowed(const QUrl& url);
    static constexpr qint64 maxBytes = 10 * 1024 * 1024;

    // The decoded image; throws std::runtime_error when it cannot be had.
    QCoro::Task<QImage> load(QUrl url);
    std::optional<QImage> cached(const QUrl& url) const;

private:
    QPointer<QNetworkAccessManager> m_network;
    QCache<QUrl, QImage> m_cache{64};
};
