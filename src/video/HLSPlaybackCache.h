#pragma once
// A small HTTP/1.1 server on 127.0.0.1 that serves the video host's signed HLS streams to
// the player: each origin address gets a local route, every request is answered from
// this cache's folder or by one shared fetch of the origin, and playlists are rewritten
// so that every address in them is a route of the same cache. An origin's bytes go on
// to the player as they arrive (a playlist only once it is whole and rewritten).
//
// Confined to the main thread. At most 16 connections, one request each; a request head
// of at most 16 KiB; 40 seconds for a whole exchange; answers of at most 32 MiB. Signed
// addresses and tokens are never logged.
#include "api/HTTPTransport.h"
#include "base/async/Liveness.h"
#include "base/async/TaskKeeper.h"

#include <QPointer>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;
struct HLSArrival;

class HLSPlaybackCache : public QObject {
    Q_OBJECT
public:
    enum class Error { closed, invalidResponse, invalidRange, expired, missingResource };
    class Failure : public std::exception {
    public:
        explicit Failure(Error kind) : m_kind(kind) {}
        Error kind() const { return m_kind; }
        const char* what() const noexcept override { return "The video cache refused the request."; }
        bool operator==(const Failure& other) const { return m_kind == other.m_kind; }

    private:
        Error m_kind;
    };

    struct Range {
        qint64 first = 0;
        qint64 end = 0; // one past the last byte
        QString text;   // the Content-Range value
        bool operator==(const Range&) const = default;
    };
    struct Head {
        QString method;
        QString path;
        std::optional<QString> range;
        bool operator==(const Head&) const = default;
    };

    static constexpr int maxConnections = 16;
    static constexpr qint64 maxHeadBytes = 16384;
    static constexpr qint64 maxAnswerBytes = 33554432;
    static constexpr qint64 storeMargin = 209715200;
    static constexpr std::chrono::seconds exchangeTimeout{40};

    // `session` fetches the origins; `videoHostDomain` is the suffix of the hosts whose
    // segments share stored bytes across re-signed addresses.
    HLSPlaybackCache(QString directory, std::shared_ptr<HTTPTransport> session, std::function<QDateTime()> now,
                     QString videoHostDomain = {}, QObject* parent = nullptr);
    ~HLSPlaybackCache() override;

    // The local address of a signed playlist; fails with Failure or the start's error.
    QCoro::Task<QUrl> playbackURL(QUrl origin, QDateTime expires);
    // Ends everything and removes the folder; any number of times.
    void close();
    // Body bytes sent to the player since the last call (the player's transfer count).
    qint64 takeServedBytes() { return std::exchange(m_servedBytes, 0); }

    std::optional<quint16> port() const { return m_port; }
    bool isClosed() const { return m_closed; }
    int connectionCount() const { return int(m_connections.size()); }
    // Free bytes of the volume holding the folder; replaceable in tests.
    std::function<qint64(const QString&)> freeSpace;
    // Writes one stored answer, on a worker thread; throws FileError. Replaceable in tests.
    std::function<void(const QString& file, const QByteArray& bytes)> writeFile;

    // --- Pure parts ---------------------------------------------------------------------
    // The byte range of a Range value over `count` bytes; Failure(invalidRange) otherwise.
    static Range byteRange(const QString& value, qint64 count);
    // The request line and the first Range field of a head (CR LF CR LF excluded or not);
    // Failure(missingResource) for anything but "GET"/"HEAD" with a path and a version.
    static Head parseHead(const QByteArray& head);
    static QUrl cacheKey(const QUrl& origin, const QString& videoHostDomain);
    // Every address of the playlist through `resolve`; Failure(invalidResponse) when the
    // text is no playlist or an address fails.
    static QString rewritePlaylist(const QString& text, const std::function<QString(const QString&)>& resolve);
    // The reply head and body as one block (a head alone with an empty body).
    static QByteArray reply(int status, const QList<std::pair<QString, QString>>& headers, const QByteArray& body);

private:
    struct Resource {
        QUrl origin;
        QDateTime expires;
    };
    struct Stored {
        QString file;
        QString type;
    };
    // Shared with the disk writes on the worker: closing and writing take turns, so no
    // write lands in the folder once closing has removed it.
    struct FolderGate {
        QMutex mutex;
        bool closed = false;
    };

    void start();
    QUrl route(const QUrl& origin, const QDateTime& expires);
    void accept();
    void serve(QPointer<QTcpSocket> socket, const QByteArray& head);
    // The stored answer, the one on its way, or a new fetch of the origin.
    std::shared_ptr<HLSArrival> content(const Resource& resource);
    QCoro::Task<void> fetch(Resource resource, QUrl key, std::shared_ptr<HLSArrival> arrival);
    // Writes an answer to disk off the main thread; it is served from memory meanwhile.
    QCoro::Task<void> storeAnswer(QUrl key, QString file, std::shared_ptr<HLSArrival> arrival);
    void forget(const QUrl& key, const std::shared_ptr<HLSArrival>& arrival);

    QString m_directory;
    std::shared_ptr<FolderGate> m_folderGate = std::make_shared<FolderGate>();
    std::shared_ptr<HTTPTransport> m_session;
    std::function<QDateTime()> m_now;
    QString m_videoHostDomain;
    QTcpServer* m_listener = nullptr;
    std::exception_ptr m_startFailure;
    bool m_folderReady = false;
    std::optional<quint16> m_port;
    bool m_closed = false;
    qint64 m_servedBytes = 0;
    std::map<QString, Resource> m_routes;
    std::map<QUrl, QString> m_locations;
    std::map<QUrl, Stored> m_stored;
    // Answers being fetched, or held in memory until their disk write ends: one per key.
    std::map<QUrl, std::shared_ptr<HLSArrival>> m_arrivals;
    std::map<QUuid, QPointer<QTcpSocket>> m_connections;
    CancellationSource m_closing;
    TaskKeeper m_fetches;
    TaskKeeper m_writes;
    Liveness m_liveness;
};
