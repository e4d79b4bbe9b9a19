/*
 * Keeps one WebSocket channel alive for a set of topics and awaits a callback for each change it
 * hears of. run() fetches credentials and hands them to listen(), which opens a Socket, joins the
 * topics and reads until something throws; run() then decides between ending and another attempt
 * after a delay. Beside the reader, keepAlive() renews the access token and sends heartbeats on
 * the same Socket, and closes it when its own cycle ends. The two coroutines meet only in the
 * Socket's state, so closing the socket is how either side, or a cancellation, wakes and ends the
 * reader.
 */
#include "scouting/library/MatchUpdates.h"
#include "scouting/library/RealtimeSocketCore.h"

#include "RealtimeSocketPath.h"

#include "api/URLError.h"
#include "base/OnDemandLibrary.h"
#include "base/Uuids.h"
#include "base/async/Sleep.h"

#include <coroutine>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>
#include <memory>
#include <deque>

namespace MatchUpdates {

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Whether `ref` is a whole number that fits a signed 64-bit integer, with an optional sign.
// classify() uses it to tell replies to joins, whose refs are positions such as "2", from replies
// to token and heartbeat frames, whose refs are UUIDs.
bool isDecimalRef(const QString& ref) {
    if (ref.isEmpty())
        return false;
    qsizetype i = (ref.at(0) == u'+' || ref.at(0) == u'-') ? 1 : 0;
    if (i == ref.size())
        return false;
    // Checked by hand because toULongLong() would also take surrounding spaces or a second sign.
    for (qsizetype k = i; k < ref.size(); ++k)
        if (ref.at(k) < u'0' || ref.at(k) > u'9')
            return false;
    bool ok = false;
    (void)QStringView(ref).mid(i).toULongLong(&ok);
    if (!ok)
        return false;
    const qulonglong magnitude = QStringView(ref).mid(i).toULongLong();
    // The negative range reaches one further: "-9223372036854775808" passes, while the same digits
    // without the sign are refused.
    const qulonglong limit = ref.at(0) == u'-' ? 9223372036854775808ULL : 9223372036854775807ULL;
    return magnitude <= limit;
}

// The socket library, opened the first time a channel connects.
RealtimeSocketCore* makeRealtimeSocketCore(qint64 maxMessage, RealtimeSocketCore::Events events) {
    // Static, so that all sockets share one opened library. A null result, when the symbol cannot
    // be resolved, is left for Socket::open() to report.
    static OnDemandLibrary library(QStringLiteral("libbrindlecot-realtime-socket.so"),
                                   QStringLiteral(BC_REALTIME_SOCKET_BUILD_PATH));
    const auto make =
        reinterpret_cast<MakeRealtimeSocketCore>(library.resolve("brindlecot_make_realtime_socket_core"));
    return make ? make(maxMessage, std::move(events)) : nullptr;
}

// One WebSocket with an inbox, so that messages can be awaited one by one.
class Socket : public QObject {
public:
    explicit Socket(qint64 maxMessage) {
        RealtimeSocketCore::Events events;
        // The events capture `this` and only record state and wake the reader; no coroutine runs
        // inside them.
        events.message = [this](QByteArray data) { push(std::move(data)); };
        events.connected = [this] {
            m_open = true;
            changed();
        };
        events.disconnected = [this] {
            m_closed = true;
            changed();
        };
        events.failed = [this](const QString& error) {
            // The first error is kept, as a later one may only follow from it. A plain disconnect
            // leaves the text empty, and lost() then uses its general wording.
            if (m_error.isEmpty())
                m_error = error;
            m_closed = true;
            changed();
        };
        m_socket.reset(makeRealtimeSocketCore(maxMessage, std::move(events)));
    }

    void open(const QUrl& url) {
        if (m_socket) {
            m_socket->open(url);
            return;
        }
        // Without the socket library the channel cannot connect: it fails like a lost connection.
        m_error = QStringLiteral("The realtime connection is not available.");
        // Nobody waits yet at this point; connected() sees the flag before it would suspend, and
        // throws lost().
        m_closed = true;
        changed();
    }
    void close() {
        if (m_socket)
            m_socket->close();
        m_closed = true;
        changed();
    }

    // Suspends until the next change; resumed from the event loop, never from
    // inside a signal of the socket (the reader may close and drop it).
    struct Change {
        Socket* socket;
        bool await_ready() const noexcept { return false; }
        // There is one waiter slot, so only one coroutine may await a Socket at a time; a second
        // would overwrite the first, which would then never resume. listen() keeps to this by
        // awaiting connected() and next() in turn, and keepAlive() only sends.
        void await_suspend(std::coroutine_handle<> handle) noexcept { socket->m_waiter = handle; }
        void await_resume() const noexcept {}
    };

    QCoro::Task<void> connected() {
        // A loop, because a wake-up says only that something changed, not what.
        while (!m_open && !m_closed)
            co_await Change{this};
        // The socket may have opened and closed again before the queued resume ran, so being open
        // once is not enough.
        if (!m_open || m_closed)
            throw lost();
    }

    // The next message; throws when the socket is gone.
    QCoro::Task<QByteArray> next() {
        // Messages received before the close are still handed out one by one; lost() is thrown
        // only once the inbox is empty.
        while (m_inbox.empty() && !m_closed)
            co_await Change{this};
        if (m_inbox.empty())
            throw lost();
        QByteArray message = std::move(m_inbox.front());
        m_inbox.pop_front();
        co_return message;
    }

    void send(const QJsonObject& frame) {
        if (m_closed)
            throw lost();
        const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
        // sendText() has to report the whole UTF-8 length; anything else counts as a lost
        // connection, since a frame cut short cannot be made good.
        if (!m_socket || m_socket->sendText(text) != text.toUtf8().size())
            throw lost();
    }

    URLError lost() const {
        return URLError(URLError::networkConnectionLost,
                        m_error.isEmpty() ? QStringLiteral("The realtime connection was lost.") : m_error);
    }

private:
    void changed() {
        if (!m_waiter)
            return;
        // The slot is emptied before the resume is queued, so two changes in a row queue one
        // resume and the handle is never resumed twice. With `this` as context, the queued call is
        // dropped if the Socket is destroyed first.
        const std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    void push(QByteArray message) {
        m_inbox.push_back(std::move(message));
        changed();
    }

    std::deque<QByteArray> m_inbox;
    bool m_open = false;
    bool m_closed = false;
    QString m_error;
    std::coroutine_handle<> m_waiter;
    // Last: it goes first, while what its events touch is still here.
    std::unique_ptr<RealtimeSocketCore> m_socket;
};

QCoro::Task<void> keepAlive(CredentialsSource refresh, QStringList topics, QPointer<Socket> socket,
                            CancellationToken token, std::chrono::milliseconds interval) {
    try {
        while (!token.isCancelled()) {
            // Sleeps first, since the joins have just carried a current token.
            co_await sleepFor(interval, token);
            if (!socket)
                co_return;
            const Credentials fresh = co_await refresh();
            // Checked again after every suspension: the socket may have gone while the credentials
            // were fetched.
            if (!socket || token.isCancelled())
                co_return;
            // The position i + 1 has to match the one joinFrame() was given for this topic, as it
            // becomes the join_ref that ties the token to that join.
            for (int i = 0; i < topics.size(); ++i)
                socket->send(accessTokenFrame(topics.at(i), i + 1, fresh.accessToken));
            socket->send(heartbeatFrame());
        }
    } catch (...) {
    }
    // Whatever ended the cycle ends the connection; the reader then fails and run() renews it.
    if (socket)
        socket->close();
}

} // namespace

// Attempts 1 to 4 wait 2, 4, 8 and 16 seconds, and from 5 on it is 30. The early return also keeps
// the shift small however high the count goes; 0 or less is treated as 1.
std::chrono::milliseconds reconnectDelay(int attempt) {
    if (attempt >= 5)
        return std::chrono::seconds(30);
    return std::chrono::seconds(std::min(30, 1 << std::max(attempt, 1)));
}

std::optional<QUrl> socketURL(const Credentials& credentials) {
    if (!credentials.url.isValid() || credentials.url.host().isEmpty())
        return std::nullopt;
    QUrl url = credentials.url;
    QString path = url.path();
    // A base path is kept: "/base" and "/base/" both lead to "/base/realtime/v1/websocket".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("realtime/v1/websocket"));
    const bool loopback = isLoopbackHost(url.host());
    // Plain "ws" needs both a loopback host and a scheme other than https. An http address of a
    // remote host is raised to "wss", so the token does not travel unencrypted.
    url.setScheme(credentials.url.scheme() == QLatin1String("https") || !loopback ? QStringLiteral("wss")
                                                                                 : QStringLiteral("ws"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), credentials.anonKey);
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QJsonObject joinFrame(const QString& topic, int position, const QString& accessToken) {
    // The same number serves as ref and join_ref. Being decimal, it makes the server's reply to a
    // join count as a change in classify(), so each join leads to a callback that can catch up on
    // what was missed while disconnected.
    const QString ref = QString::number(position);
    const QJsonObject config{{QStringLiteral("private"), true},
                             {QStringLiteral("broadcast"),
                              QJsonObject{{QStringLiteral("ack"), false}, {QStringLiteral("self"), false}}},
                             {QStringLiteral("presence"), QJsonObject{{QStringLiteral("enabled"), false}}},
                             {QStringLiteral("postgres_changes"), QJsonArray()}};
    return {{QStringLiteral("topic"), QStringLiteral("realtime:") + topic},
            {QStringLiteral("event"), QStringLiteral("phx_join")},
            {QStringLiteral("payload"),
             QJsonObject{{QStringLiteral("access_token"), accessToken}, {QStringLiteral("config"), config}}},
            {QStringLiteral("ref"), ref},
            {QStringLiteral("join_ref"), ref}};
}

QJsonObject accessTokenFrame(const QString& topic, int position, const QString& accessToken) {
    // The UUID ref keeps a successful reply to this frame from passing for a join, which would
    // cause a callback on every keep-alive round.
    return {{QStringLiteral("topic"), QStringLiteral("realtime:") + topic},
            {QStringLiteral("event"), QStringLiteral("access_token")},
            {QStringLiteral("payload"), QJsonObject{{QStringLiteral("access_token"), accessToken}}},
            {QStringLiteral("ref"), uuidText(QUuid::createUuid())},
            {QStringLiteral("join_ref"), QString::number(position)}};
}

QJsonObject heartbeatFrame() {
    return {{QStringLiteral("topic"), QStringLiteral("phoenix")},
            {QStringLiteral("event"), QStringLiteral("heartbeat")},
            {QStringLiteral("payload"), QJsonObject()},
            {QStringLiteral("ref"), uuidText(QUuid::createUuid())},
            {QStringLiteral("join_ref"), QJsonValue::Null}};
}

Incoming classify(const QByteArray& message) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Incoming::ignore;
    const QJsonObject frame = document.object();
    const QJsonValue event = frame.value(QStringLiteral("event"));
    if (!event.isString())
        return Incoming::ignore;
    const QString name = event.toString();
    if (name == QLatin1String("phx_reply")) {
        const QJsonValue payload = frame.value(QStringLiteral("payload"));
        if (!payload.isObject())
            return Incoming::ignore;
        // Looked at before the ref, so an error reply to any frame, a heartbeat included, is a
        // refusal.
        if (payload.toObject().value(QStringLiteral("status")) == QJsonValue(QStringLiteral("error")))
            return Incoming::refused;
        const QJsonValue ref = frame.value(QStringLiteral("ref"));
        return ref.isString() && isDecimalRef(ref.toString()) ? Incoming::change : Incoming::ignore;
    }
    if (name == QLatin1String("broadcast"))
        return Incoming::change;
    if (name == QLatin1String("phx_error") || name == QLatin1String("phx_close"))
        return Incoming::closed;
    return Incoming::ignore;
}

QCoro::Task<void> listen(Credentials credentials, CredentialsSource refresh, QStringList topics, OnChange onChange,
                         CancellationToken token, Options options) {
    const std::optional<QUrl> url = socketURL(credentials);
    if (!url)
        throw APIError::invalidResponse();
    auto socket = std::make_unique<Socket>(options.maxIncomingMessage);
    QPointer<Socket> guard(socket.get());
    // A source for this connection alone: it can stop keepAlive() and close the socket while the
    // caller's token stays uncancelled for the next attempt.
    CancellationSource connection(token);
    const auto closeOnCancel = connection.token().onCancel([guard] {
        if (guard)
            guard->close();
    });
    std::exception_ptr failure;
    try {
        socket->open(*url);
        co_await socket->connected();
        token.throwIfCancelled();
        for (int i = 0; i < topics.size(); ++i)
            socket->send(joinFrame(topics.at(i), i + 1, credentials.accessToken));
        // A QCoro task starts at once, so keepAlive() already runs up to its first sleep here. It
        // is awaited below, before the socket is destroyed.
        QCoro::Task<void> alive =
            keepAlive(refresh, topics, guard, connection.token(), options.keepAliveInterval);
        try {
            while (!token.isCancelled()) {
                const QByteArray message = co_await socket->next();
                const Incoming meaning = classify(message);
                if (meaning == Incoming::refused)
                    throw RefusedError();
                if (meaning == Incoming::closed)
                    throw socket->lost();
                // Awaited before the next read, so callbacks never overlap. Messages arriving
                // meanwhile wait in the inbox, and each change among them brings its own callback.
                // An exception from the callback ends the connection.
                if (meaning == Incoming::change)
                    co_await onChange();
            }
        } catch (...) {
            // Stored, because co_await is not allowed in a handler and keepAlive() still has to be
            // awaited.
            failure = std::current_exception();
        }
        connection.cancel();
        co_await std::move(alive);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Needed as well when opening or joining failed, before keepAlive() was started.
    connection.cancel();
    socket->close();
    // Cancelling closes the socket, which the reader sees as a lost connection. Cancellation is
    // therefore put first, or run() would take it for a failure to retry.
    if (token.isCancelled())
        throw CancelledError();
    if (failure)
        std::rethrow_exception(failure);
}

namespace {
// A function of its own taking `client` by value: the coroutine frame then holds the copy, whereas
// a coroutine lambda would read its captures from a closure that may be gone. The client is looked
// up on each call and not kept between calls.
QCoro::Task<Credentials> matchUpdatesCredentialsOf(std::function<MobileAPI*()> client) {
    MobileAPI* api = client();
    if (!api)
        throw CancelledError();
    Credentials fresh = co_await api->realtimeCredentials();
    co_return fresh;
}
} // namespace

CredentialsSource credentialsFrom(std::function<MobileAPI*()> client) {
    return [client = std::move(client)] { return matchUpdatesCredentialsOf(client); };
}

QCoro::Task<void> run(CredentialsSource credentials, QStringList topics, OnChange onChange, CancellationToken token,
                      Options options) {
    int attempt = 0;
    while (!topics.isEmpty() && !token.isCancelled()) {
        std::exception_ptr failure;
        try {
            // Fetched anew for each attempt. A session that ended while keepAlive() was renewing
            // shows up here, because keepAlive() swallows its own errors.
            const Credentials current = co_await credentials();
            token.throwIfCancelled();
            co_await listen(current, credentials, topics, onChange, token, options);
            attempt = 0;
            continue;
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure) || token.isCancelled())
            co_return;
        bool sessionGone = false;
        try {
            std::rethrow_exception(failure);
        } catch (const APIError& error) {
            // Only these two kinds end the channel. A RefusedError, a lost connection or an
            // address that cannot be formed goes on to the delay.
            sessionGone = error.kind() == APIError::Kind::sessionExpired || error.kind() == APIError::Kind::accessDenied;
        } catch (...) {
        }
        if (sessionGone) {
            // One last callback, so that the screen can find out for itself that the session no
            // longer works.
            co_await onChange();
            co_return;
        }
        ++attempt;
        try {
            const auto delay = reconnectDelay(attempt);
            if (options.sleep)
                co_await options.sleep(delay, token);
            else
                co_await sleepFor(delay, token);
        } catch (...) {
            // A sleep that throws, as on cancellation, ends the channel quietly.
            co_return;
        }
    }
}

} // namespace MatchUpdates

