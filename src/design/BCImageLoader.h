#pragma once
// Loads remote pictures (avatars, photos) on a network manager it is given, through the
// application's transport (redirects followed hop by hop under the same rules). Only https
// URLs are fetched; plain http only to this machine, and only while the API origin is on
// this machine too (the development backend). Anything else fails without a request.
// Decoded images are cached by URL; answers are capped in size.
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
    // `apiOrigin`: the backend the picture URLs come from; none refuses every plain http URL.
    explicit BCImageLoader(QNetworkAccessManager* network, QObject* parent = nullptr);
    BCImageLoader(QNetworkAccessManager* network, QUrl apiOrigin, QObject* parent = nullptr);

    // The loader views use; none until the application (or a test) sets one.
    static BCImageLoader* shared();
    static void setShared(BCImageLoader* loader);

    // The shape every picture URL must have: https, or http to this machine.
    static bool isAllowed(const QUrl& url);
    // Whether this loader fetches `url`, given its API origin.
    bool fetches(const QUrl& url) const;
    static constexpr qint64 maxBytes = 10 * 1024 * 1024;

    // The decoded image; throws std::runtime_error when it cannot be had.
    QCoro::Task<QImage> load(QUrl url);
    std::optional<QImage> cached(const QUrl& url) const;

private:
    QPointer<QNetworkAccessManager> m_network;
    QUrl m_apiOrigin;
    QCache<QUrl, QImage> m_cache{64};
};
