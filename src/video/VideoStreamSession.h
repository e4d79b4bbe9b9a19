#pragma once
// The scope within which a video surface plays the video host's signed HLS streams
// through one local caching proxy: a signed playlist of the stream host goes through
// the session's HLSPlaybackCache (made on the first one, kept for the next); anything
// else, or a cache that refuses, is played straight from its address.
//
// Confined to the main thread. Closing (or destroying) the session ends its proxy and
// removes its folder; the session stays usable.
#include "video/HLSPlaybackCache.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class VideoStreamSession {
public:
    // The stream host and the video host's domain are settings: the environment's
    // "BrindleVideoStreamHost" and "BrindleVideoHostDomain", else the build's values.
    static QString configuredStreamHost();
    static QString configuredVideoHostDomain();

    explicit VideoStreamSession(QString streamHost = configuredStreamHost(),
                                QString videoHostDomain = configuredVideoHostDomain());
    ~VideoStreamSession();
    VideoStreamSession(const VideoStreamSession&) = delete;
    VideoStreamSession& operator=(const VideoStreamSession&) = delete;

    // The address to give the player; throws only CancelledError.
    QCoro::Task<QUrl> playbackURL(QUrl url);
    void close();

    HLSPlaybackCache* cache() const { return m_cache; }
    // The expiry of a signed link's token ("exp" of its JWT payload), if readable.
    static std::optional<QDateTime> tokenExpiry(const QUrl& url);
    // This user's folder of cache folders, emptied once per process.
    static QString sessionsFolder();

    // Replaceable in tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<std::shared_ptr<HTTPTransport>()> makeTransport;

private:
    QString m_streamHost;
    QString m_videoHostDomain;
    QPointer<HLSPlaybackCache> m_cache;
};
