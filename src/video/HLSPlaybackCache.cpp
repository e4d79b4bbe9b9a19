/*
 * Runs a small HTTP server on the loopback address that plays HLS streams from an https origin and
 * keeps answers on disk. playbackURL starts it and hands out a local address. A request goes from
 * accept through an HLSExchange and serve to content, which picks the stored file, a running fetch
 * or a new one. Fetch and exchanges share an HLSArrival, which calls its readers at each change.
 * Playlists are rewritten so that their addresses lead back here. Files are written off the main
 * thread, and close ends all of it and removes the folder.
 */
#include "video/HLSPlaybackCache.h"

#include "base/async/OffMainThread.h"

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
#include <algorithm>
#include <charconv>
#include <limits>

namespace {

using Failure = HLSPlaybackCache::Failure;
using Error = HLSPlaybackCache::Error;

// Picks the status the player sees. Whatever is not a Failure, such as an error of the transport,
// becomes 502.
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
        // Compared with the ASCII digits, because isDigit would also accept digits of other
        // scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. For the digit 8 the limit
        // is (9223372036854775807 - 8) / 10 = 922337203685477579; a larger value becomes the
        // maximum and stays there for the remaining digits.
        value = value > (std::numeric_limits<qint64>::max() - digit) / 10 ? std::numeric_limits<qint64>::max()
                                                                          : value * 10 + digit;
    }
    return value;
}

// Looks at the last path segment only, so dots in folders or the query don't count:
// "/v1.2/seg.ts?x=a.b" gives "ts" and "/v1.2/seg" gives an empty string.
QString extensionOf(const QUrl& url) {
    const QString name = url.path().section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QByteArray hlsErrorReply(const std::exception_ptr& error) {
    return HLSPlaybackCache::reply(statusFor(error), {{QStringLiteral("Content-Length"), QStringLiteral("0")}}, {});
}

QByteArray hlsJoined(const QList<QByteArray>& pieces) {
    // A single piece is returned as it is, which shares its data instead of copying it.
    if (pieces.size() == 1)
        return pieces.front();
    qsizetype size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    QByteArray joined;
    joined.reserve(size);
    for (const QByteArray& piece : pieces)
        joined += piece;
    return joined;
}

// What a connection queues for the player before it waits for the socket to drain.
constexpr qint64 hlsWriteWindow = 1024 * 1024;

} // namespace

// An origin's answer as it comes in, shared by its fetch and every request reading it.
struct HLSArrival {
    explicit HLSArrival(const CancellationToken& closing) : stop(closing) {}

    QString type;
    std::optional<qint64> length; // announced by the origin (a playlist's: once rewritten)
    bool headed = false;           // status and type known: requests of a known length may start
    // The bytes so far, in the pieces they came in (joined only for a playlist or the disk).
    QList<QByteArray> pieces;
    qint64 received = 0;
    // Excludes failure: fail does nothing once this is set, and fetch sets it only after looking
    // for a failure.
    bool complete = false;
    std::exception_ptr failure;
    CancellationSource stop;
    // Called at every change; each answers false once it reads no more.
    std::vector<std::function<bool()>> readers;

    // True once the total is known, by announcement or because all bytes are here. size may be
    // called only then, as it otherwise reads an empty optional.
    bool sized() const { return complete || (headed && length); }
    qint64 size() const { return complete ? received : *length; }
    void add(const QByteArray& piece) {
        pieces.append(piece);
        received += piece.size();
    }
    QByteArray whole() const { return hlsJoined(pieces); }
    void changed() {
        // The list is taken away before the calls, because a reader can set off code that
        // registers another one. Readers that want more are put back beside those that came in
        // meanwhile.
        std::vector<std::function<bool()>> current;
        current.swap(readers);
        for (auto& reader : current)
            if (reader())
                readers.push_back(std::move(reader));
    }
    void fail(std::exception_ptr error) {
        // The first outcome stands: when fetch is cancelled after a refusal, the cancellation
        // doesn't replace the refusal's error.
        if (failure || complete)
            return;
        failure = std::move(error);
        changed();
    }
};

namespace {

// One connection's exchange: the head as it arrives, a deadline for the whole of it, then
// the answer as its bytes come in.
class HLSExchange : public QObject {
public:
    // The exchange is a child of its socket, so it is deleted with it and serve can find it there.
    // The constructor reads at once, because bytes may have come in before readyRead was
    // connected, so both callbacks can run before it returns.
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
        // The deadline, a disconnect and the end of the body all lead here, sometimes from within
        // one another. Only the first call counts, so m_ended runs once.
        if (std::exchange(m_finished, true))
            return;
        m_deadline.stop();
        // Takes the connection out of the cache's map and frees its place at once. From here on
        // the socket has to see to its own deletion.
        m_ended();
        // The reply is flushed before the socket goes; a peer that never reads is cut off.
        QTcpSocket* socket = m_socket;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        // A socket that is already down won't signal again, so it is deleted here; asking twice
        // does no harm.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        else
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    }
    void answer(const QByteArray& block) {
        if (m_finished)
            return;
        // A reply to a peer that has left is dropped, but the exchange still ends and gives its
        // place back.
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(block);
        finish();
    }
    // Answers from `arrival` as far as it has come, and goes on as it grows.
    void follow(std::shared_ptr<HLSArrival> arrival, bool headOnly, std::optional<QString> range,
                std::function<void(qint64)> served) {
        m_arrival = std::move(arrival);
        m_headOnly = headOnly;
        m_range = std::move(range);
        m_served = std::move(served);
        // Two things drive pump: new bytes in the arrival, and room in the socket once earlier
        // bytes are gone.
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        // Tried right away, since a complete arrival will not change again. A reader is registered
        // only when more is to come.
        if (step()) {
            QPointer<HLSExchange> self(this);
            // The pointer is weak because the arrival can outlive this exchange. Once the exchange
            // is gone the reader answers false and is dropped from the list.
            m_arrival->readers.push_back([self] { return self && self->step(); });
        }
    }

private:
    // False once the exchange is over.
    bool step() {
        if (m_finished)
            return false;
        if (!m_started) {
            // A failure can still be told with a status as long as no head is out; after that pump
            // can only cut the connection.
            if (m_arrival->failure) {
                answer(hlsErrorReply(m_arrival->failure));
                return false;
            }
            if (!m_arrival->sized())
                return true;
            begin();
            if (m_finished)
                return false;
        }
        return pump();
    }
    // The reply's head, once the length is known.
    void begin() {
        const qint64 total = m_arrival->size();
        QList<std::pair<QString, QString>> headers{{QStringLiteral("Content-Type"), m_arrival->type},
                                                   {QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")},
                                                   {QStringLiteral("Cache-Control"), QStringLiteral("no-store")}};
        qint64 first = 0;
        qint64 end = total;
        int status = 200;
        if (m_range) {
            HLSPlaybackCache::Range range;
            try {
                range = HLSPlaybackCache::byteRange(*m_range, total);
            } catch (...) {
                answer(hlsErrorReply(std::current_exception()));
                return;
            }
            headers.append({QStringLiteral("Content-Range"), range.text});
            first = range.first;
            end = range.end;
            status = 206;
        }
        // end is exclusive: "bytes=200-299" gives first 200 and end 300, so 100 bytes are
        // announced.
        headers.append({QStringLiteral("Content-Length"), QString::number(end - first)});
        m_started = true;
        m_next = first;
        // A HEAD reply announces the same length but has no body: pump finds m_next equal to m_end
        // and finishes.
        m_end = m_headOnly ? first : end;
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(HLSPlaybackCache::reply(status, headers, {}));
    }
    // Writes what has arrived of the body while the socket takes it; false once over.
    bool pump() {
        if (m_finished || !m_started)
            return !m_finished;
        const QList<QByteArray>& pieces = m_arrival->pieces;
        // The window limits what waits in the socket's buffer; bytesWritten calls pump again as it
        // drains. It is tested before each write, so the buffer can pass it by up to one piece.
        while (m_next < m_end && m_piece < pieces.size() && m_socket->bytesToWrite() < hlsWriteWindow &&
               m_socket->state() == QAbstractSocket::ConnectedState) {
            const QByteArray& piece = pieces[m_piece];
            // With pieces of 100, 100 and 50 bytes and the range 150 to 219, the first piece is
            // passed over, the second gives its bytes 50 to 99 and the third its bytes 0 to 19.
            const qint64 from = m_next - m_pieceStart;
            if (from >= piece.size()) {
                m_pieceStart += piece.size();
                ++m_piece;
                continue;
            }
            const qint64 to = std::min<qint64>(piece.size(), m_end - m_pieceStart);
            // A whole piece is written as it is; only a range's edges are cut out.
            m_socket->write(from == 0 && to == piece.size() ? piece : piece.mid(from, to - from));
            m_served(to - from);
            m_next += to - from;
        }
        // Hands the socket all it takes now, rather than a block per turn of the event loop.
        m_socket->flush();
        if (m_next == m_end) {
            finish();
            return false;
        }
        // The origin failed before the bytes asked for, or the player left: the answer is cut short.
        if (m_socket->state() != QAbstractSocket::ConnectedState || m_arrival->failure ||
            (m_arrival->complete && m_arrival->received < m_end)) {
            m_socket->abort();
            finish();
            return false;
        }
        return true;
    }
    void read() {
        if (m_haveHead || m_finished)
            return;
        while (m_socket->bytesAvailable() > 0) {
            m_buffer += m_socket->read(8192);
            // Tested before the blank line is looked for, so a head over the limit fails even when
            // it is complete.
            if (m_buffer.size() > HLSPlaybackCache::maxHeadBytes) {
                fail();
                return;
            }
            if (m_buffer.contains("\r\n\r\n")) {
                // Set before the callback, which can answer and end the exchange at once; a later
                // readyRead or disconnect then finds the head dealt with.
                m_haveHead = true;
                m_headRead(m_buffer);
                return;
            }
        }
    }
    void fail() {
        // Keeps the disconnect handler from coming here a second time.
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
    std::shared_ptr<HLSArrival> m_arrival;
    bool m_headOnly = false;
    std::optional<QString> m_range;
    std::function<void(qint64)> m_served;
    bool m_started = false;
    qint64 m_next = 0;
    // One past the last byte to send, counted like m_next from the start of the whole body.
    qint64 m_end = 0;
    qsizetype m_piece = 0;   // the piece holding m_next, or one before it
    qint64 m_pieceStart = 0; // where that piece begins
};

} // namespace

// Nothing listens and no folder is made until playbackURL is first called.
HLSPlaybackCache::HLSPlaybackCache(QString directory, std::shared_ptr<HTTPTransport> session,
                                   std::function<QDateTime()> now, QString videoHostDomain, QObject* parent)
    : QObject(parent), freeSpace(&MatchVideoStore::volumeFreeBytes),
      writeFile([](const QString& file, const QByteArray& bytes) { writeFileAtomically(file, bytes); }),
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
    // The port doubles as the sign that the server runs. A failed start is remembered and thrown
    // again on later calls instead of being tried anew.
    if (!m_port) {
        if (m_startFailure)
            std::rethrow_exception(m_startFailure);
        start();
    }
    co_return route(origin, expires);
}

void HLSPlaybackCache::start() {
    m_listener = new QTcpServer(this);
    // Port 0 lets the system pick a free one; the number is read back below and goes into the
    // local addresses.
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

// Gives an origin address one local path for as long as the cache is open, so a resource named in
// several playlists is requested under the same address. Both maps must be filled together:
// m_locations finds the path again, m_routes leads a request back to the origin.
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
        // The path carries a fresh random identifier and only the ending of the origin's name:
        // "seg1.ts" becomes "resource.ts", a name without an ending "resource.bin".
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
        // Over the limit a connection is dropped without a reply, and the loop goes on so that the
        // queue is emptied.
        if (m_closed || int(m_connections.size()) >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QUuid id = QUuid::createUuid();
        // Entered before the exchange is made: its constructor may already read a request, answer
        // it and call the callback that erases this entry.
        m_connections[id] = socket;
        // Weak pointers, because a socket can still signal while the cache is being destroyed.
        QPointer<HLSPlaybackCache> self(this);
        QPointer<QTcpSocket> guarded(socket);
        auto* exchange = new HLSExchange(
            socket,
            [self, guarded, id](QByteArray head) {
                if (self && guarded)
                    self->serve(guarded, head);
            },
            [self, id] {
                if (self)
                    self->m_connections.erase(id);
            });
        Q_UNUSED(exchange);
    }
}

void HLSPlaybackCache::serve(QPointer<QTcpSocket> socket, const QByteArray& headBytes) {
    HLSExchange* exchange = nullptr;
    // The exchange is not stored anywhere, but it is a child of its socket.
    for (QObject* child : socket->children())
        if ((exchange = dynamic_cast<HLSExchange*>(child)))
            break;
    if (!exchange)
        return;
    try {
        const Head head = parseHead(headBytes);
        // Only paths made by route are known, so a request can't name an origin address of its own
        // choice.
        const auto found = m_routes.find(head.path);
        if (found == m_routes.end())
            throw Failure(Error::missingResource);
        std::shared_ptr<HLSArrival> arrival = content(found->second);
        QPointer<HLSPlaybackCache> self(this);
        exchange->follow(std::move(arrival), head.method == QLatin1String("HEAD"), head.range, [self](qint64 count) {
            if (self)
                self->m_servedBytes += count;
        });
    } catch (...) {
        exchange->answer(hlsErrorReply(std::current_exception()));
    }
}

// Finds the bytes for a resource, in the order disk, running fetch, new fetch. The result may
// still be empty and growing, or may have failed already; follow handles each of these.
std::shared_ptr<HLSArrival> HLSPlaybackCache::content(const Resource& resource) {
    if (m_closed)
        throw Failure(Error::closed);
    // Tested for each request and before the disk is looked at, so a stored answer isn't served
    // past its expiry either. A time equal to now counts as expired.
    if (!(resource.expires > m_now()))
        throw Failure(Error::expired);
    const QUrl key = cacheKey(resource.origin, m_videoHostDomain);
    if (const auto stored = m_stored.find(key); stored != m_stored.end()) {
        // A stored file that can't be read any more falls through to a new fetch instead of
        // failing the request.
        if (const auto bytes = readWholeFile(stored->second.file)) {
            // Presented as an arrival that is already complete, so the exchange needs just one way
            // of reading.
            auto arrival = std::make_shared<HLSArrival>(CancellationToken());
            arrival->type = stored->second.type;
            arrival->add(*bytes);
            arrival->headed = arrival->complete = true;
            return arrival;
        }
    }
    // Joins the fetch under way; otherwise several range requests for one segment would each load
    // it from the origin.
    if (const auto known = m_arrivals.find(key); known != m_arrivals.end())
        return known->second;
    auto arrival = std::make_shared<HLSArrival>(m_closing.token());
    // Entered before the fetch starts, because the coroutine runs at once up to its first wait and
    // its forget looks for this entry.
    m_arrivals[key] = arrival;
    m_fetches.keep(fetch(resource, key, arrival));
    return arrival;
}

void HLSPlaybackCache::forget(const QUrl& key, const std::shared_ptr<HLSArrival>& arrival) {
    // Erases the entry only while it still holds this arrival, as the key may by then belong to a
    // newer fetch.
    if (const auto known = m_arrivals.find(key); known != m_arrivals.end() && known->second == arrival)
        m_arrivals.erase(known);
}

// Loads one resource into its arrival. Media of a known length can flow to readers from the head
// on, while a playlist is held back until it is rewritten. A failed arrival leaves m_arrivals, so
// the next request tries again; a good one stays there until its file is written or storing is
// ruled out.
QCoro::Task<void> HLSPlaybackCache::fetch(Resource resource, QUrl key, std::shared_ptr<HLSArrival> arrival) {
    HTTPRequest request;
    request.url = resource.origin;
    request.timeout = std::chrono::seconds(30);
    // Without a content encoding, the announced length and the byte ranges count the same bytes
    // that are passed on.
    request.setHeader(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
    request.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
    request.maxBodyBytes = maxAnswerBytes; // enforced while the body arrives
    request.cancel = arrival->stop.token();
    const bool playlist = extensionOf(resource.origin).toLower() == QLatin1String("m3u8");
    // Ends the origin request after the handler that refused it has returned.
    const auto refuse = [](const std::shared_ptr<HLSArrival>& refused) {
        refused->fail(std::make_exception_ptr(Failure(Error::invalidResponse)));
        QTimer::singleShot(0, [refused] { refused->stop.cancel(); });
    };
    // Named std::functions: g++ 12 may destroy a temporary passed straight to a coroutine twice.
    const std::function<void(const HTTPResult&)> head = [arrival, playlist, refuse](const HTTPResult& answer) {
        bool announced = false;
        const qint64 length = answer.header(QStringLiteral("Content-Length")).value_or(QString()).trimmed().toLongLong(&announced);
        if (answer.status != 200 || (announced && length > maxAnswerBytes)) {
            refuse(arrival);
            return;
        }
        // Drops parameters after the type: "video/mp4; codecs=x" becomes "video/mp4".
        QString type = answer.header(QStringLiteral("Content-Type")).value_or(QString()).section(u';', 0, 0).trimmed();
        arrival->type = type.isEmpty() ? QStringLiteral("application/octet-stream") : type;
        if (playlist)
            return; // served once rewritten
        // Without a usable length the readers wait until the body is complete, because their reply
        // has to state one.
        if (announced && length >= 0)
            arrival->length = length;
        arrival->headed = true;
        arrival->changed();
    };
    const std::function<void(const QByteArray&)> body = [arrival, refuse](const QByteArray& piece) {
        if (arrival->failure)
            return;
        // Needed beside the test of the head, since a length can be missing or too low. It comes
        // before add, so the pieces stay within the limit.
        if (arrival->received + piece.size() > maxAnswerBytes) {
            refuse(arrival);
            return;
        }
        arrival->add(piece);
        if (arrival->headed)
            arrival->changed();
    };
    std::exception_ptr error;
    try {
        // A local owner keeps the transport alive for the length of the request.
        const std::shared_ptr<HTTPTransport> session = m_session;
        const HTTPResult answer = co_await m_liveness.guard(session->stream(request, head, body));
        // Much can have changed during the wait, so cancellation, closing and an earlier refusal
        // are looked at before the answer itself.
        arrival->stop.token().throwIfCancelled();
        if (m_closed)
            throw Failure(Error::closed);
        if (arrival->failure)
            std::rethrow_exception(arrival->failure);
        // A body that ends early, say 900 of 1000 announced bytes, counts as failed. Readers
        // already under way are then cut off, and it is not stored.
        if (answer.status != 200 || arrival->received > maxAnswerBytes ||
            (arrival->length && *arrival->length != arrival->received))
            throw Failure(Error::invalidResponse);
        if (playlist) {
            // Stateless decoding takes the text as complete, so a character cut off at its end is
            // an error.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(arrival->whole());
            if (utf8.hasError())
                throw Failure(Error::invalidResponse);
            const QUrl base = resource.origin;
            const QDateTime expires = resource.expires;
            // Each address gets a local route with the playlist's own expiry. Relative ones are
            // resolved against the playlist: "seg1.ts" in "/a/main.m3u8" means "/a/seg1.ts". route
            // throws for one that isn't https, which fails the whole playlist.
            const QString rewritten = rewritePlaylist(text, [this, base, expires](const QString& address) {
                const QUrl relative(address, QUrl::StrictMode);
                if (!relative.isValid() || address.isEmpty())
                    throw Failure(Error::invalidResponse);
                return route(base.resolved(relative), expires).toString(QUrl::FullyEncoded);
            });
            // No reader has begun, as headed is still false for a playlist, so the pieces can be
            // exchanged for the new text. Its size then becomes the length.
            arrival->pieces.clear();
            arrival->received = 0;
            arrival->add(rewritten.toUtf8());
            arrival->type = QStringLiteral("application/vnd.apple.mpegurl");
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // Forgotten before the readers are told, so a new request can't join the failed arrival.
        forget(key, arrival);
        arrival->fail(error);
        co_return;
    }
    arrival->length = arrival->received;
    arrival->headed = arrival->complete = true;
    arrival->changed();
    if (m_folderReady) {
        const QString file = QDir(m_directory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        const qint64 free = freeSpace ? freeSpace(m_directory) : std::numeric_limits<qint64>::max();
        // Stored only if more than the answer and the margin together is free.
        if (arrival->received + storeMargin < free) {
            // Later requests are served from memory while the disk catches up.
            m_writes.keep(storeAnswer(key, file, arrival));
            co_return;
        }
    }
    // Not stored: the bytes live on only while an exchange still reads them, and the next request
    // goes to the origin.
    forget(key, arrival);
}

// Writes a complete answer on a worker, then moves its key from m_arrivals to m_stored with no
// wait in between, so that a request in the meantime finds one or the other. The worker uses only
// its own captures and never the cache itself.
QCoro::Task<void> HLSPlaybackCache::storeAnswer(QUrl key, QString file, std::shared_ptr<HLSArrival> arrival) {
    const QString type = arrival->type;
    // A named worker: g++ 12 destroys a lambda temporary inside a coroutine's await twice.
    // The pieces are joined there, off the main thread.
    auto write = [file, pieces = arrival->pieces, gate = m_folderGate, writer = writeFile]() -> bool {
        // A closed cache's folder is gone: it is not made again.
        const QMutexLocker turn(&gate->mutex);
        // The lock is held through the write, so close can't remove the folder in the middle of
        // it.
        if (gate->closed || !QFileInfo(QFileInfo(file).absolutePath()).isDir())
            return false;
        try {
            writer(file, hlsJoined(pieces));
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
    // The copy in memory is let go whether or not the write worked; after a failed one the next
    // request goes to the origin.
    forget(key, arrival);
    if (!written)
        co_return;
    // close may have run during the wait and emptied the maps, so the file is removed instead of
    // being entered.
    if (m_closed) {
        QFile::remove(file);
        co_return;
    }
    m_stored[key] = Stored{file, type};
}

void HLSPlaybackCache::close() {
    // Set first, so that whatever the steps below wake finds a closed cache. A second call, such
    // as the destructor's after an earlier close, has nothing left to stop.
    m_closed = true;
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    m_port.reset();
    // Moved out first, because abort can end an exchange whose callback erases from m_connections
    // during this loop.
    const auto connections = std::exchange(m_connections, {});
    for (const auto& [id, socket] : connections)
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
    m_closing.cancel();
    m_arrivals.clear();
    m_routes.clear();
    m_locations.clear();
    m_stored.clear();
    // A write already on the worker finishes first; later ones find the gate closed.
    const QMutexLocker turn(&m_folderGate->mutex);
    m_folderGate->closed = true;
    // A symbolic link in the folder's place is left alone, so nothing is removed from the folder
    // it points to.
    if (!m_directory.isEmpty() && QFileInfo(m_directory).isDir() && !QFileInfo(m_directory).isSymLink())
        QDir(m_directory).removeRecursively();
}

// Turns a Range value into a half-open range and the text of the reply's header. Of 1000 bytes,
// "bytes=0-499" gives 0 to 500, "bytes=900-" gives 900 to 1000 and "bytes=990-2000" is cut to 990
// to 1000.
HLSPlaybackCache::Range HLSPlaybackCache::byteRange(const QString& value, qint64 count) {
    const QString prefix = QStringLiteral("bytes=");
    if (!value.startsWith(prefix) || count <= 0)
        throw Failure(Error::invalidRange);
    const QStringList pieces = value.mid(prefix.size()).split(u'-', Qt::KeepEmptyParts);
    // Exactly one range is taken: "0-1,5-6" splits into three pieces and is refused.
    if (pieces.size() != 2)
        throw Failure(Error::invalidRange);
    qint64 first = 0;
    qint64 last = count - 1;
    if (pieces[0].isEmpty()) {
        const auto suffix = hlsDecimal(pieces[1]);
        if (!suffix || *suffix < 1)
            throw Failure(Error::invalidRange);
        // Counts from the end: of 1000 bytes "-200" starts at 800, and "-5000" at 0 because it
        // asks for more than there is.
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
        // Refuses a start at or past the end and an end before the start: of 1000 bytes,
        // "bytes=1000-" is invalid.
        if (first >= count || last < first)
            throw Failure(Error::invalidRange);
    }
    return Range{first, last + 1,
                 QStringLiteral("bytes ") + QString::number(first) + u'-' + QString::number(last) + u'/' +
                     QString::number(count)};
}

// Takes the request line and the first Range header and ignores the rest. A malformed line or a
// method other than GET and HEAD is reported as a missing resource, which becomes 404.
HLSPlaybackCache::Head HLSPlaybackCache::parseHead(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList request = lines.value(0).split(u' ', Qt::SkipEmptyParts);
    if (request.size() != 3 || (request[0] != QLatin1String("GET") && request[0] != QLatin1String("HEAD")))
        throw Failure(Error::missingResource);
    Head head{request[0], request[1], std::nullopt};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Header names are matched without regard to case; 6 is the length of "range:".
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

// Leaves out the query items that belong to the signing, so a segment is found again under a newly
// signed address: "expires=1&part=3&token=x" leaves "part=3". Other files and other hosts keep
// their full address as the key.
QUrl HLSPlaybackCache::cacheKey(const QUrl& origin, const QString& videoHostDomain) {
    const QString extension = extensionOf(origin).toLower();
    const bool segment =
        extension == QLatin1String("m4s") || extension == QLatin1String("ts") || extension == QLatin1String("mp4");
    // The added dot makes whole labels match: for the domain "video", the host "a.video" fits but
    // "myvideo" and "video" itself don't.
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

// Passes each address through resolve: a plain line as a whole, a tag line only inside URI="...".
// What resolve throws ends the rewriting.
QString HLSPlaybackCache::rewritePlaylist(const QString& text, const std::function<QString(const QString&)>& resolve) {
    if (!text.startsWith(QLatin1String("#EXTM3U")))
        throw Failure(Error::invalidResponse);
    // Splits at single characters, so "\r\n" leaves an empty line behind. It is passed through as
    // it is, and playlist readers ignore blank lines.
    static const QRegularExpression breaks(QStringLiteral("\n|\v|\f|\r|\u0085|\u2028|\u2029"));
    static const QRegularExpression uri(QStringLiteral("URI=\"([^\"]+)\""));
    QStringList lines = text.split(breaks);
    for (QString& line : lines) {
        if (line.startsWith(u'#')) {
            QList<QRegularExpressionMatch> matches;
            for (auto it = uri.globalMatch(line); it.hasNext();)
                matches.append(it.next());
            // Goes from the last match to the first, because a replacement of another length would
            // shift the offsets of the matches after it.
            for (auto match = matches.crbegin(); match != matches.crend(); ++match)
                line.replace(match->capturedStart(1), match->capturedLength(1), resolve(match->captured(1)));
        } else if (!line.isEmpty()) {
            line = resolve(line);
        }
    }
    return lines.join(u'\n');
}

// Builds the head and appends the body. The length is not added here, so callers must pass a
// Content-Length themselves. Connection: close fits an exchange, which takes a single request.
QByteArray HLSPlaybackCache::reply(int status, const QList<std::pair<QString, QString>>& headers, const QByteArray& body) {
    QString head = QStringLiteral("HTTP/1.1 ") + QString::number(status) + QStringLiteral(" Response\r\nConnection: close\r\n");
    for (const auto& [name, value] : headers)
        head += name + QStringLiteral(": ") + value + QStringLiteral("\r\n");
    head += QStringLiteral("\r\n");
    return head.toUtf8() + body;
}
