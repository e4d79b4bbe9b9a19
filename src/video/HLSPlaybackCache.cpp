#include "video/HLSPlaybackCache.h"

#include "api/OffMainThread.h"

#include "api/APIError.h"
#include "base/JsonFiles.h"
#include "base/async/TaskKeeper.h"
#include "video/MatchVideoStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <charconv>
#include <limits>

namespace {

using Failure = HLSPlaybackCache::Failure;
using Error = HLSPlaybackCache::Error;

int statusFor(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        switch (failure.kind()) {
        case Error::invalidRange:
            return 416;
        case Error::expired:
            return 403;
        case Error::missingResource:
            return 404;
        case Error::closed:
        case Error::invalidResponse:
            return 502;
        }
    } catch (...) {
    }
    return 502;
}

// A decimal count: digits with an optional leading "+", nothing else. Numbers past the
// largest count stand for it: a range end written that way still means "to the end".
std::optional<qint64> hlsDecimal(QStringView text) {
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        value = value > (std::numeric_limits<qint64>::max() - digit) / 10 ? std::numeric_limits<qint64>::max()
                                                                          : value * 10 + digit;
    }
    return value;
}

QString extensionOf(const QUrl& url) {
    const QString name = url.path().section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// One connection's exchange: the head as it arrives, a deadline for the whole of it.
class HLSExchange : public QObject {
public:
    HLSExchange(QTcpSocket* socket, std::function<void(QByteArray)> headRead, std::function<void()> ended)
        : QObject(socket), m_socket(socket), m_headRead(std::move(headRead)), m_ended(std::move(ended)) {
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            if (!m_haveHead)
                fail(); // closed before the blank line: a 502 attempt
        });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { m_socket->abort(); finish(); });
        m_deadline.start(HLSPlaybackCache::exchangeTimeout);
        read();
    }
    void finish() {
        if (std::exchange(m_finished, true))
            return;
        m_deadline.stop();
        m_ended();
        // The reply is flushed before the socket goes; a peer that never reads is cut off.
        QTcpSocket* socket = m_socket;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        else
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    }
    void answer(const QByteArray& block) {
        if (m_finished)
            return;
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(block);
        finish();
    }

private:
    void read() {
        if (m_haveHead || m_finished)
            return;
        while (m_socket->bytesAvailable() > 0) {
            m_buffer += m_socket->read(8192);
            if (m_buffer.size() > HLSPlaybackCache::maxHeadBytes) {
                fail();
                return;
            }
            if (m_buffer.contains("\r\n\r\n")) {
                m_haveHead = true;
                m_headRead(m_buffer);
                return;
            }
        }
    }
    void fail() {
        m_haveHead = true;
        answer(HLSPlaybackCache::reply(502, {{QStringLiteral("Content-Length"), QStringLiteral("0")}}, {}));
    }

    QTcpSocket* m_socket;
    std::function<void(QByteArray)> m_headRead;
    std::function<void()> m_ended;
    QByteArray m_buffer;
    QTimer m_deadline;
    bool m_haveHead = false;
    bool m_finished = false;
};

} // namespace

HLSPlaybackCache::HLSPlaybackCache(QString directory, std::shared_ptr<HTTPTransport> session,
                                   std::function<QDateTime()> now, QString videoHostDomain, QObject* parent)
    : QObject(parent), freeSpace(&MatchVideoStore::volumeFreeBytes),
      writeFile([](const QString& file, const QByteArray& bytes) { writeFileAtomically(file, bytes, FileAccess::userOnly); }),
      m_directory(std::move(directory)),
      m_session(std::move(session)), m_now(std::move(now)), m_videoHostDomain(std::move(videoHostDomain)) {}

HLSPlaybackCache::~HLSPlaybackCache() {
    m_liveness.end();
    close();
}

QCoro::Task<QUrl> HLSPlaybackCache::playbackURL(QUrl origin, QDateTime expires) {
    if (m_closed)
        throw Failure(Error::closed);
    if (!(expires > m_now()))
        throw Failure(Error::expired);
    if (!m_port) {
        if (m_startFailure)
            std::rethrow_exception(m_startFailure);
        start();
    }
    co_return route(origin, expires);
}

void HLSPlaybackCache::start() {
    m_listener = new QTcpServer(this);
    if (!m_listener->listen(QHostAddress::LocalHost, 0)) {
        m_startFailure = std::make_exception_ptr(std::runtime_error(m_listener->errorString().toStdString()));
        delete m_listener;
        m_listener = nullptr;
        std::rethrow_exception(m_startFailure);
    }
    m_listener->setMaxPendingConnections(maxConnections);
    connect(m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
    m_port = m_listener->serverPort();
    makePrivateFolder(m_directory); // a failure leaves the cache serving from the origin only
    m_folderReady = true;
}

QUrl HLSPlaybackCache::route(const QUrl& origin, const QDateTime& expires) {
    if (origin.scheme() != QLatin1String("https") || origin.host().isEmpty())
        throw Failure(Error::invalidResponse);
    if (!m_port || m_closed)
        throw Failure(Error::invalidResponse);
    QString path;
    if (const auto found = m_locations.find(origin); found != m_locations.end()) {
        path = found->second;
    } else {
        const QString extension = extensionOf(origin);
        path = u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("/resource.") +
               (extension.isEmpty() ? QStringLiteral("bin") : extension);
        m_locations[origin] = path;
        m_routes[path] = Resource{origin, expires};
    }
    const QUrl local(QStringLiteral("http://127.0.0.1:") + QString::number(*m_port) + path, QUrl::StrictMode);
    if (!local.isValid())
        throw Failure(Error::invalidResponse);
    return local;
}

void HLSPlaybackCache::accept() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        if (m_closed || int(m_connections.size()) >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QUuid id = QUuid::createUuid();
        m_connections[id] = socket;
        QPointer<HLSPlaybackCache> self(this);
        QPointer<QTcpSocket> guarded(socket);
        auto* exchange = new HLSExchange(
            socket,
            [self, guarded, id](QByteArray head) {
                if (self && guarded)
                    self->m_exchanges.keep(self->serve(guarded, head));
            },
            [self, id] {
                if (self)
                    self->m_connections.erase(id);
            });
        Q_UNUSED(exchange);
    }
}

QCoro::Task<void> HLSPlaybackCache::serve(QPointer<QTcpSocket> socket, QByteArray headBytes) {
    const auto answer = [socket](const QByteArray& block) {
        if (!socket)
            return;
        for (QObject* child : socket->children())
            if (auto* e = dynamic_cast<HLSExchange*>(child)) {
                e->answer(block);
                return;
            }
    };
    std::exception_ptr error;
    QByteArray block;
    try {
        const Head head = parseHead(headBytes);
        const auto found = m_routes.find(head.path);
        if (found == m_routes.end())
            throw Failure(Error::missingResource);
        const Resource resource = found->second;
        const Content content = co_await m_liveness.guard(this->content(resource));
        QList<std::pair<QString, QString>> headers{{QStringLiteral("Content-Type"), content.type},
                                                   {QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")},
                                                   {QStringLiteral("Cache-Control"), QStringLiteral("no-store")}};
        QByteArray body = content.data;
        int status = 200;
        if (head.range) {
            const Range range = byteRange(*head.range, content.data.size());
            headers.append({QStringLiteral("Content-Range"), range.text});
            body = content.data.mid(range.first, range.end - range.first);
            status = 206;
        }
        headers.append({QStringLiteral("Content-Length"), QString::number(body.size())});
        if (head.method == QLatin1String("HEAD"))
            body.clear();
        m_servedBytes += body.size();
        block = reply(status, headers, body);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        block = reply(statusFor(error), {{QStringLiteral("Content-Length"), QStringLiteral("0")}}, {});
    answer(block);
}

QCoro::Task<HLSPlaybackCache::Content> HLSPlaybackCache::content(Resource resource) {
    if (m_closed)
        throw Failure(Error::closed);
    if (!(resource.expires > m_now()))
        throw Failure(Error::expired);
    const QUrl key = cacheKey(resource.origin, m_videoHostDomain);
    if (const auto stored = m_stored.find(key); stored != m_stored.end()) {
        if (const auto bytes = readWholeFile(stored->second.file))
            co_return Content{*bytes, stored->second.type};
    }
    if (const auto storing = m_storing.find(key); storing != m_storing.end())
        co_return Content(storing->second); // a copy: QCoro moves a named lvalue out
    if (const auto pending = m_pending.find(key); pending != m_pending.end()) {
        const SharedTask<Content> shared = pending->second;
        co_return co_await m_liveness.guard(shared.result());
    }
    const SharedTask<Content> shared(fetch(resource, m_closing.token()));
    m_pending[key] = shared;
    std::exception_ptr error;
    Content result;
    try {
        result = co_await m_liveness.guard(shared.result());
    } catch (...) {
        error = std::current_exception();
    }
    m_pending.erase(key);
    if (error)
        std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<HLSPlaybackCache::Content> HLSPlaybackCache::fetch(Resource resource, CancellationToken cancel) {
    HTTPRequest request;
    request.url = resource.origin;
    request.timeout = std::chrono::seconds(30);
    request.setHeader(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
    request.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
    request.maxBodyBytes = maxAnswerBytes; // enforced while the body arrives
    request.cancel = cancel;
    const std::shared_ptr<HTTPTransport> session = m_session;
    const HTTPResult answer = co_await m_liveness.guard(session->send(request));
    cancel.throwIfCancelled();
    if (m_closed)
        throw Failure(Error::closed);
    if (answer.status != 200 || answer.data.size() > maxAnswerBytes)
        throw Failure(Error::invalidResponse);
    QByteArray data = answer.data;
    QString type = answer.header(QStringLiteral("Content-Type")).value_or(QString()).section(u';', 0, 0).trimmed();
    if (type.isEmpty())
        type = QStringLiteral("application/octet-stream");
    if (extensionOf(resource.origin).toLower() == QLatin1String("m3u8")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(data);
        if (utf8.hasError())
            throw Failure(Error::invalidResponse);
        const QUrl base = resource.origin;
        const QDateTime expires = resource.expires;
        const QString rewritten = rewritePlaylist(text, [this, base, expires](const QString& address) {
            const QUrl relative(address, QUrl::StrictMode);
            if (!relative.isValid() || address.isEmpty())
                throw Failure(Error::invalidResponse);
            return route(base.resolved(relative), expires).toString(QUrl::FullyEncoded);
        });
        data = rewritten.toUtf8();
        type = QStringLiteral("application/vnd.apple.mpegurl");
    }
    if (m_folderReady) {
        const QString file = QDir(m_directory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        const qint64 free = freeSpace ? freeSpace(m_directory) : std::numeric_limits<qint64>::max();
        const QUrl key = cacheKey(resource.origin, m_videoHostDomain);
        if (data.size() + storeMargin < free && !m_storing.count(key)) {
            // The player gets the answer now; the disk catches up behind it.
            m_storing[key] = Content{data, type};
            m_writes.keep(storeAnswer(key, file, Content{data, type}));
        }
    }
    co_return Content{data, type};
}

QCoro::Task<void> HLSPlaybackCache::storeAnswer(QUrl key, QString file, Content content) {
    const QByteArray data = content.data;
    // A named worker: g++ 12 destroys a lambda temporary inside a coroutine's await twice.
    auto write = [file, data, gate = m_folderGate, writer = writeFile]() -> bool {
        // A closed cache's folder is gone: it is not made again.
        const QMutexLocker turn(&gate->mutex);
        if (gate->closed || !QFileInfo(QFileInfo(file).absolutePath()).isDir())
            return false;
        try {
            writer(file, data);
            return true;
        } catch (const FileError&) {
            return false; // served from memory
        }
    };
    bool written = false;
    try {
        written = co_await m_liveness.guard(offMainThread(std::move(write)));
    } catch (const CancelledError&) {
        co_return;
    }
    m_storing.erase(key);
    if (!written)
        co_return;
    if (m_closed) {
        QFile::remove(file);
        co_return;
    }
    m_stored[key] = Stored{file, content.type};
}

void HLSPlaybackCache::close() {
    m_closed = true;
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    m_port.reset();
    const auto connections = std::exchange(m_connections, {});
    for (const auto& [id, socket] : connections)
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    m_closing.cancel();
    m_pending.clear();
    m_routes.clear();
    m_locations.clear();
    m_stored.clear();
    m_storing.clear();
    // A write already on the worker finishes first; later ones find the gate closed.
    const QMutexLocker turn(&m_folderGate->mutex);
    m_folderGate->closed = true;
    if (!m_directory.isEmpty() && QFileInfo(m_directory).isDir() && !QFileInfo(m_directory).isSymLink())
        QDir(m_directory).removeRecursively();
}

HLSPlaybackCache::Range HLSPlaybackCache::byteRange(const QString& value, qint64 count) {
    const QString prefix = QStringLiteral("bytes=");
    if (!value.startsWith(prefix) || count <= 0)
        throw Failure(Error::invalidRange);
    const QStringList pieces = value.mid(prefix.size()).split(u'-', Qt::KeepEmptyParts);
    if (pieces.size() != 2)
        throw Failure(Error::invalidRange);
    qint64 first = 0;
    qint64 last = count - 1;
    if (pieces[0].isEmpty()) {
        const auto suffix = hlsDecimal(pieces[1]);
        if (!suffix || *suffix < 1)
            throw Failure(Error::invalidRange);
        first = std::max<qint64>(0, count - *suffix);
    } else {
        const auto start = hlsDecimal(pieces[0]);
        if (!start)
            throw Failure(Error::invalidRange);
        first = *start;
        if (!pieces[1].isEmpty()) {
            const auto end = hlsDecimal(pieces[1]);
            if (!end)
                throw Failure(Error::invalidRange);
            last = std::min(*end, count - 1);
        }
        if (first >= count || last < first)
            throw Failure(Error::invalidRange);
    }
    return Range{first, last + 1,
                 QStringLiteral("bytes ") + QString::number(first) + u'-' + QString::number(last) + u'/' +
                     QString::number(count)};
}

HLSPlaybackCache::Head HLSPlaybackCache::parseHead(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList request = lines.value(0).split(u' ', Qt::SkipEmptyParts);
    if (request.size() != 3 || (request[0] != QLatin1String("GET") && request[0] != QLatin1String("HEAD")))
        throw Failure(Error::missingResource);
    Head head{request[0], request[1], std::nullopt};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].toLower().startsWith(QLatin1String("range:"))) {
            QString value = lines[i].mid(6);
            // Trim spaces and tabs, not line breaks.
            qsizetype from = 0;
            qsizetype to = value.size();
            while (from < to && value[from].isSpace() && value[from] != u'\n' && value[from] != u'\r')
                ++from;
            while (to > from && value[to - 1].isSpace() && value[to - 1] != u'\n' && value[to - 1] != u'\r')
                --to;
            head.range = value.mid(from, to - from);
            break;
        }
    }
    return head;
}

QUrl HLSPlaybackCache::cacheKey(const QUrl& origin, const QString& videoHostDomain) {
    const QString extension = extensionOf(origin).toLower();
    const bool segment =
        extension == QLatin1String("m4s") || extension == QLatin1String("ts") || extension == QLatin1String("mp4");
    if (videoHostDomain.isEmpty() || origin.host().isEmpty() || !segment ||
        !origin.host().endsWith(u'.' + videoHostDomain))
        return origin;
    if (!origin.hasQuery())
        return origin;
    QUrlQuery query(origin);
    QList<std::pair<QString, QString>> kept;
    for (const auto& item : query.queryItems(QUrl::FullyEncoded))
        if (item.first != QLatin1String("signature") && item.first != QLatin1String("skid") &&
            item.first != QLatin1String("expires") && item.first != QLatin1String("token"))
            kept.append(item);
    QUrl key = origin;
    QUrlQuery rest;
    rest.setQueryItems(kept);
    key.setQuery(kept.isEmpty() ? QString() : rest.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (kept.isEmpty())
        key.setQuery(QString());
    return key.isValid() ? key : origin;
}

QString HLSPlaybackCache::rewritePlaylist(const QString& text, const std::function<QString(const QString&)>& resolve) {
    if (!text.startsWith(QLatin1String("#EXTM3U")))
        throw Failure(Error::invalidResponse);
    static const QRegularExpression breaks(QStringLiteral("\n|\v|\f|\r|\u0085|\u2028|\u2029"));
    static const QRegularExpression uri(QStringLiteral("URI=\"([^\"]+)\""));
    QStringList lines = text.split(breaks);
    for (QString& line : lines) {
        if (line.startsWith(u'#')) {
            QList<QRegularExpressionMatch> matches;
            for (auto it = uri.globalMatch(line); it.hasNext();)
                matches.append(it.next());
            for (auto match = matches.crbegin(); match != matches.crend(); ++match)
                line.replace(match->capturedStart(1), match->capturedLength(1), resolve(match->captured(1)));
        } else if (!line.isEmpty()) {
            line = resolve(line);
        }
    }
    return lines.join(u'\n');
}

QByteArray HLSPlaybackCache::reply(int status, const QList<std::pair<QString, QString>>& headers, const QByteArray& body) {
    QString head = QStringLiteral("HTTP/1.1 ") + QString::number(status) + QStringLiteral(" Response\r\nConnection: close\r\n");
    for (const auto& [name, value] : headers)
        head += name + QStringLiteral(": ") + value + QStringLiteral("\r\n");
    head += QStringLiteral("\r\n");
    return head.toUtf8() + body;
}
