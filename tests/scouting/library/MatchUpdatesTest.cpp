// The realtime change channel against a loopback WebSocket server that speaks
// the frames: joins, replies, broadcasts, keep-alive, drops and reconnection.
#include "scouting/library/MatchUpdates.h"
#include "support/Await.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

using namespace MatchUpdates;
using testsupport::spinUntil;

namespace {

// Keeps what clients sent, over all connections. Joins get an answer; heartbeats and token
// refreshes are recorded without one.
class ChannelServer : public QObject {
public:
    ChannelServer() : server(QStringLiteral("test"), QWebSocketServer::NonSecureMode) {
        // Port 0 lets the system pick a free port, so parallel test runs do not collide; origin()
        // reports the one chosen.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket* socket = server.nextPendingConnection();
            urls.append(socket->requestUrl());
            // Points at the newest connection. As a QPointer it turns null once the closed socket
            // has been deleted.
            current = socket;
            ++connections;
            connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
                const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
                frames.append(frame);
                if (frame.value("event") == QLatin1String("phx_join")) {
                    // Counts joins, not connections: with refuseJoins at 1 and two topics, the
                    // first join is answered "error" and the second "ok".
                    const bool refuse = refuseJoins > 0;
                    if (refuse)
                        --refuseJoins;
                    send(socket, QJsonObject{{"event", "phx_reply"},
                                             {"topic", frame.value("topic")},
                                             {"ref", frame.value("ref")},
                                             {"payload", QJsonObject{{"status", refuse ? "error" : "ok"}}}});
                }
            });
            // Deletes the socket from the event loop, because it is still emitting its own signal
            // at this point.
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    static void send(QWebSocket* socket, const QJsonObject& frame) {
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    // Keeps the order of arrival and spans reconnections, so after a drop the joins of the earlier
    // connection still come first.
    QList<QJsonObject> ofEvent(const QString& event) const {
        QList<QJsonObject> out;
        for (const auto& f : frames)
            if (f.value("event") == event)
                out.append(f);
        return out;
    }
    // Plain http here becomes ws in the client's socket address, which works because the host is a
    // loopback address.
    QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }

    QWebSocketServer server;
    QPointer<QWebSocket> current;
    QList<QUrl> urls;
    QList<QJsonObject> frames;
    int connections = 0;
    int refuseJoins = 0;
};

// Runs one channel and counts what it does. The callbacks and the task hold a pointer to this
// object, so it must neither move nor go away while the task runs; the tests therefore wait for
// `ended` before they return.
struct ChannelRun {
    int changes = 0;
    int tokens = 0;
    bool ended = false;
    // Holds the back-off waits. The keep-alive pause does not pass through here, as the first test
    // expects a single entry after keep-alives have already been sent.
    QList<std::chrono::milliseconds> sleeps;
    CancellationSource cancel;
    std::optional<QCoro::Task<void>> task;
    std::function<void()> credentialsFail;

    void start(QUrl origin, QStringList topics) {
        CredentialsSource credentials = [this, origin]() -> QCoro::Task<Credentials> {
            // Runs before the counter goes up, so `tokens` counts credentials handed out and not
            // failed attempts.
            if (credentialsFail)
                credentialsFail();
            ++tokens;
            // The number in the token tells which fetch a frame used: "tok-1" for the first
            // connection, "tok-2" for the next request for credentials.
            co_return Credentials{origin, QStringLiteral("anon"), QStringLiteral("tok-%1").arg(tokens)};
        };
        OnChange onChange = [this]() -> QCoro::Task<void> {
            ++changes;
            co_return;
        };
        Options options;
        // Real time, unlike the back-off, and short so that a keep-alive round comes soon after
        // the joins.
        options.keepAliveInterval = std::chrono::milliseconds(40);
        options.sleep = [this](std::chrono::milliseconds d, CancellationToken token) -> QCoro::Task<void> {
            sleeps.append(d);
            token.throwIfCancelled();
            co_return;
        };
        const CancellationToken token = cancel.token();
        // A QCoro task starts running at once, so the first request for credentials may happen
        // before start() returns.
        task.emplace(follow(this, credentials, topics, onChange, token, options));
    }

    // Takes its arguments by value so that they live in the coroutine's frame after start() has
    // returned. `ended` is set when run() returns normally; an exception out of run() would leave
    // it false and the waiting test would fail.
    static QCoro::Task<void> follow(ChannelRun* self, CredentialsSource c, QStringList t, OnChange o,
                                    CancellationToken k, Options opt) {
        co_await run(c, t, o, k, opt);
        self->ended = true;
    }
};

} // namespace

// One channel goes through the whole story, and later steps build on the counts of earlier ones: 2
// changes from the joins, 4 after the broadcasts, 6 after the first reconnection.
TEST(MatchUpdates, JoinsFollowsChangesKeepsAliveAndReconnects) {
    ChannelServer server;
    ASSERT_TRUE(server.server.isListening());
    ChannelRun channel;
    channel.start(server.origin(), {"match:e1", "drafts:a:b"});

    // Joins in list order; each join reply is one change.
    ASSERT_TRUE(spinUntil([&] { return channel.changes == 2; }));
    const auto joins = server.ofEvent("phx_join");
    ASSERT_EQ(joins.size(), 2);
    // The topic gains the prefix "realtime:". References count up from 1 within the connection,
    // and a join uses its own reference as join_ref.
    EXPECT_EQ(joins[0].value("topic").toString(), QStringLiteral("realtime:match:e1"));
    EXPECT_EQ(joins[0].value("ref").toString(), QStringLiteral("1"));
    EXPECT_EQ(joins[0].value("join_ref").toString(), QStringLiteral("1"));
    EXPECT_EQ(joins[1].value("ref").toString(), QStringLiteral("2"));
    EXPECT_EQ(joins[0].value("payload").toObject().value("access_token").toString(), QStringLiteral("tok-1"));
    EXPECT_EQ(joins[0].value("payload").toObject().value("config").toObject().value("private"), true);
    EXPECT_EQ(server.urls.first().path(), QStringLiteral("/realtime/v1/websocket"));
    EXPECT_EQ(server.urls.first().query(), QStringLiteral("apikey=anon&vsn=1.0.0"));

    // Broadcasts are changes, in text and in binary messages; other events are not.
    {
        // Of the five messages sent here, the two broadcasts count, which takes the changes from 2
        // to 4. The binary one has no topic and counts all the same.
        ChannelServer::send(server.current, QJsonObject{{"event", "broadcast"}, {"topic", "realtime:match:e1"},
                                                        {"payload", QJsonObject()}});
        server.current->sendBinaryMessage(R"({"event":"broadcast","payload":{}})");
        ChannelServer::send(server.current, QJsonObject{{"event", "postgres_changes"}, {"payload", QJsonObject()}});
        server.current->sendTextMessage(QStringLiteral("not json"));
        // An "ok" reply, but its reference is a UUID, while joins use whole numbers; so it does
        // not answer a join and is no change.
        ChannelServer::send(server.current, QJsonObject{{"event", "phx_reply"},
                                                        {"ref", "6F1C6B0E-8A1D-4C1E-9A6B-3F1F2A9B7C10"},
                                                        {"payload", QJsonObject{{"status", "ok"}}}});
    }
    ASSERT_TRUE(spinUntil([&] { return channel.changes == 4; }));

    // Keep-alive: fresh tokens per topic, then one heartbeat.
    ASSERT_TRUE(spinUntil([&] { return !server.ofEvent("heartbeat").isEmpty(); }));
    // The heartbeat closes a keep-alive round, so once it has arrived both topics' token frames
    // are here. More rounds may have passed by then, hence "at least two".
    const auto refreshes = server.ofEvent("access_token");
    ASSERT_GE(refreshes.size(), 2);
    // A refresh carries the join_ref of its topic's join, which ties the new token to that topic.
    EXPECT_EQ(refreshes[0].value("join_ref").toString(), QStringLiteral("1"));
    EXPECT_EQ(refreshes[1].value("join_ref").toString(), QStringLiteral("2"));
    // The keep-alive asks for credentials again instead of reusing the ones it connected with.
    EXPECT_EQ(refreshes[0].value("payload").toObject().value("access_token").toString(), QStringLiteral("tok-2"));
    const QJsonObject heartbeat = server.ofEvent("heartbeat").first();
    EXPECT_EQ(heartbeat.value("topic").toString(), QStringLiteral("phoenix"));
    // The key has to be in the frame with a JSON null, not left out.
    EXPECT_TRUE(heartbeat.value("join_ref").isNull());
    EXPECT_TRUE(heartbeat.contains("join_ref"));

    // A dropped connection is renewed after the back-off; its joins count again.
    const int changesBefore = channel.changes;
    server.current->close();
    // Connection 2 joins both topics again, and the two replies add 2 changes. A listener thus
    // reloads after a gap in which broadcasts may have been missed.
    ASSERT_TRUE(spinUntil([&] { return server.connections == 2 && channel.changes == changesBefore + 2; }));
    EXPECT_EQ(channel.sleeps, QList<std::chrono::milliseconds>{std::chrono::seconds(2)});

    // A refused join does not end live updates: the channel comes back.
    server.refuseJoins = 1;
    // Closing connection 2 brings a 4 s wait and connection 3. Its first join is refused, which
    // costs that connection too, so an 8 s wait and connection 4 follow. The waits keep growing
    // although connection 2 had joined both topics.
    server.current->close();
    ASSERT_TRUE(spinUntil([&] { return server.connections == 4; }));
    EXPECT_FALSE(channel.ended);
    ASSERT_GE(channel.sleeps.size(), 3);
    EXPECT_EQ(channel.sleeps[1], std::chrono::seconds(4));
    EXPECT_EQ(channel.sleeps[2], std::chrono::seconds(8));

    // Cancelling must let run() return instead of throwing, or `ended` would stay false.
    channel.cancel.cancel();
    ASSERT_TRUE(spinUntil([&] { return channel.ended; }));
}

// Expired credentials are no reason to retry: run() reports one change, so that the listener gets
// to act, and returns without opening a socket.
TEST(MatchUpdates, AnExpiredSessionCallsBackOnceAndEnds) {
    ChannelServer server;
    ChannelRun channel;
    channel.credentialsFail = [] { throw APIError::sessionExpired(); };
    channel.start(server.origin(), {"match:e1"});
    ASSERT_TRUE(spinUntil([&] { return channel.ended; }));
    EXPECT_EQ(channel.changes, 1);
    EXPECT_EQ(server.connections, 0);

    ChannelRun none;
    // Without topics there is nothing to follow, so the run ends before it even asks for
    // credentials.
    none.start(server.origin(), {});
    ASSERT_TRUE(spinUntil([&] { return none.ended; }));
    EXPECT_EQ(none.tokens, 0);
}

// The connection is dropped but the channel goes on: connection 2 shows that this is handled like
// a lost connection.
TEST(MatchUpdates, OversizedMessagesEndTheConnection) {
    ChannelServer server;
    ChannelRun channel;
    channel.start(server.origin(), {"match:e1"});
    ASSERT_TRUE(spinUntil([&] { return channel.changes == 1; }));
    // Two MiB of one-byte characters. This shows that the limit is below that size, not what it
    // is.
    server.current->sendTextMessage(QString(2 * 1024 * 1024, u'x'));
    ASSERT_TRUE(spinUntil([&] { return server.connections == 2; }));
    channel.cancel.cancel();
    ASSERT_TRUE(spinUntil([&] { return channel.ended; }));
}

TEST(MatchUpdates, AddressesFramesAndDelays) {
    const auto url = [](const char* base) {
        return socketURL(Credentials{QUrl(QString::fromLatin1(base)), QStringLiteral("k"), QStringLiteral("t")});
    };
    EXPECT_EQ(url("https://auth.example.test")->toString(),
              QStringLiteral("wss://auth.example.test/realtime/v1/websocket?apikey=k&vsn=1.0.0"));
    // Port and base path are kept and the realtime path is added after them; the base's own query
    // "x=1" is dropped.
    EXPECT_EQ(url("http://127.0.0.1:54321/base?x=1")->toString(),
              QStringLiteral("ws://127.0.0.1:54321/base/realtime/v1/websocket?apikey=k&vsn=1.0.0"));
    EXPECT_EQ(url("http://auth.example.test")->scheme(), QStringLiteral("wss")); // only loopback goes in clear
    // An address that cannot be used gives no value instead of a broken URL.
    EXPECT_FALSE(url("not a url"));

    // For phx_reply, status "error" is a refusal even with the reference "AB-1". Otherwise the
    // reference must be a whole number, sign allowed, that fits its integer type: twenty nines
    // exceed 64 bits and are ignored. The payload must be an object, but its status may be
    // missing. Frames that are no object, or whose event is no string, are ignored.
    const QList<std::pair<const char*, Incoming>> rows{
        {R"({"event":"phx_reply","ref":"+12","payload":{"status":"ok"}})", Incoming::change},
        {R"({"event":"phx_reply","ref":"-3","payload":{}})", Incoming::change},
        {R"({"event":"phx_reply","ref":"99999999999999999999","payload":{}})", Incoming::ignore},
        {R"({"event":"phx_reply","ref":"1","payload":"ok"})", Incoming::ignore},
        {R"({"event":"phx_reply","ref":"AB-1","payload":{"status":"error"}})", Incoming::refused},
        {R"({"event":"phx_error","payload":{}})", Incoming::closed},
        {R"({"event":"phx_close"})", Incoming::closed},
        {R"({"event":"presence_diff"})", Incoming::ignore},
        {R"([1,2])", Incoming::ignore},
        {R"({"event":7})", Incoming::ignore},
    };
    for (const auto& [json, expected] : rows)
        EXPECT_EQ(classify(json), expected) << json;

    // The wait doubles with the attempt, counted from 1, up to a cap: attempt 4 gives 16 s, and
    // attempt 5 would give 32 s but stops at 30 s.
    const QList<int> delays{2, 4, 8, 16, 30, 30};
    for (int attempt = 1; attempt <= delays.size(); ++attempt)
        EXPECT_EQ(reconnectDelay(attempt), std::chrono::seconds(delays[attempt - 1]));
}
