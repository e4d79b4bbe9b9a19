#include "api/APIError.h"
#include "api/FileSystemError.h"
#include "api/URLError.h"
#include "api/URLSessionTransport.h"
#include "support/Await.h"
#include "server/LoopbackServer.h"
#include "support/api/RawLoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testsupport::await;
using devserver::LoopbackServer;
using testsupport::RawLoopbackServer;
using testsupport::RawRequest;
using testsupport::RawScript;
using devserver::ServerReply;
using devserver::ServerRequest;

namespace {

class URLSessionTransportTest : public ::testing::Test {
protected:
    LoopbackServer server;
    URLSessionTransport transport{URLSessionTransport::makeEphemeralSession()};

    HTTPRequest request(const QString& path, const QString& method = "GET") {
        HTTPRequest built;
        built.url = server.origin().resolved(QUrl(path));
        built.method = method;
        return built;
    }
    // Downloads stage beside their destination, in a hidden file.
    static int stagedDownloads(const QString& folder) {
        return int(QDir(folder).entryList({".brindlecot-download-*"}, QDir::Files | QDir::Hidden).size());
    }
    static ServerReply redirect(int status, const QByteArray& location) {
        ServerReply reply = ServerReply::text(status, "moved");
        reply.headers.append(std::pair<QByteArray, QByteArray>("Location", location));
        return reply;
    }
};

TEST_F(URLSessionTransportTest, EveryStatusIsAResultWithItsBodyAndTextHeaders) {
    for (int status : {200, 204, 299, 401, 404, 500, 503}) {
        server.route("GET", "/status", [status](const ServerRequest&) {
            ServerReply reply = ServerReply::text(status, status == 204 ? QByteArray() : "body-" + QByteArray::number(status));
            reply.headers.append(std::pair<QByteArray, QByteArray>("ETag", "\"v1\""));
            reply.headers.append(std::pair<QByteArray, QByteArray>("X-Binary", "\xff\xfe"));
            return reply;
        });
        const HTTPResult result = await(transport.send(request("/status")));
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.data, status == 204 ? QByteArray() : "body-" + QByteArray::number(status));
        EXPECT_EQ(result.header("etag"), "\"v1\"");
        EXPECT_EQ(result.header("X-Binary"), std::nullopt) << "a header that is not text is dropped";
    }
}

TEST_F(URLSessionTransportTest, SendsMethodHeadersAndBodyUnchanged) {
    server.route("DELETE", "/items/a%2Fb", [](const ServerRequest&) { return ServerReply::text(200, "ok"); });
    HTTPRequest built = request("/items/a%2Fb", "DELETE");
    built.setHeader("Content-Type", "application/json");
    built.setHeader("X-Extra", "1");
    built.body = R"({"reason":"x"})";
    const HTTPResult result = await(transport.send(built));
    EXPECT_EQ(result.status, 200);
    ASSERT_EQ(server.requests.size(), 1);
    const ServerRequest& seen = server.requests.front();
    EXPECT_EQ(seen.path, "/items/a%2Fb");
    EXPECT_EQ(seen.body, R"({"reason":"x"})");
    EXPECT_EQ(seen.header("x-extra"), "1");
    EXPECT_EQ(seen.header("Cookie"), std::nullopt);
}

TEST_F(URLSessionTransportTest, RefusesAnythingButHttpsOrLoopbackHttp) {
    QTemporaryDir dir;
    const QString target = dir.filePath("written");
    const QUrl refused[] = {QUrl::fromLocalFile(target), QUrl("ftp://127.0.0.1/x"), QUrl("http://example.org/x"),
                            QUrl("data:text/plain,hi"), QUrl("relative/path"), QUrl()};
    for (const QUrl& url : refused) {
        HTTPRequest built;
        built.url = url;
        built.method = "PUT";
        built.body = "payload";
        try {
            await(transport.send(built));
            ADD_FAILURE() << "sent " << url.toString().toStdString();
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError::invalidResponse());
        }
    }
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(URLSessionTransport::isSendableURL(QUrl("https://example.org/x")));
    EXPECT_TRUE(URLSessionTransport::isSendableURL(QUrl("http://localhost:8080/x")));
    EXPECT_TRUE(URLSessionTransport::isSendableURL(QUrl("http://[::1]:8080/x")));
}

TEST_F(URLSessionTransportTest, FailuresWithoutAReplyAreURLErrors) {
    server.route("GET", "/drop", [](const ServerRequest&) {
        ServerReply reply;
        reply.dropConnection = true;
        return reply;
    });
    try {
        await(transport.send(request("/drop")));
        ADD_FAILURE() << "no error";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::networkConnectionLost);
    }

    // A port bound here and never listened on: the connection is refused, and no other
    // program can take the port while the request runs (a server's port, once closed,
    // could be taken in between).
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const quint16 closedPort = holder.localPort();
    HTTPRequest refused;
    refused.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort));
    try {
        await(transport.send(refused));
        ADD_FAILURE() << "no error";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::cannotConnectToHost);
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains("127.0.0.1")) << "no URL in the error text";
    }
}

TEST_F(URLSessionTransportTest, AStalledReplyTimesOut) {
    server.route("GET", "/slow", [](const ServerRequest&) {
        ServerReply reply = ServerReply::text(200, "late");
        reply.hold = true;
        return reply;
    });
    HTTPRequest built = request("/slow");
    built.timeout = std::chrono::milliseconds(150);
    try {
        await(transport.send(built));
        ADD_FAILURE() << "no error";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::timedOut);
    }
    server.release();
}

TEST_F(URLSessionTransportTest, CancellingTheTokenEndsTheExchangeAtOnce) {
    server.route("GET", "/slow", [](const ServerRequest&) {
        ServerReply reply = ServerReply::text(200, "late");
        reply.hold = true;
        return reply;
    });
    CancellationSource source;
    HTTPRequest built = request("/slow");
    built.cancel = source.token();
    std::optional<int> code;
    auto waiting = [](QCoro::Task<HTTPResult> task, std::optional<int>* code) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
            *code = 0;
        } catch (const URLError& error) {
            *code = error.code();
        }
    }(transport.send(built), &code);
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.heldCount() == 1; }));
    source.cancel();
    // Ended inside cancel(): an owner that cancels on its way out leaves nothing behind.
    EXPECT_EQ(code, int(URLError::cancelled));

    // A token cancelled beforehand sends nothing.
    const int before = int(server.requests.size());
    EXPECT_THROW(await(transport.send(built)), URLError);
    EXPECT_EQ(int(server.requests.size()), before);
    server.release();
}

TEST_F(URLSessionTransportTest, RedirectsAreFollowedOnlyOnRequestAndNeverWithCredentials) {
    server.route("GET", "/moved", [this](const ServerRequest&) {
        return redirect(302, server.origin().resolved(QUrl("/target")).toEncoded());
    });
    server.route("GET", "/target", [](const ServerRequest&) { return ServerReply::text(200, "arrived"); });

    EXPECT_EQ(await(transport.send(request("/moved"))).status, 302);

    HTTPRequest follow = request("/moved");
    follow.followRedirects = true;
    const HTTPResult arrived = await(transport.send(follow));
    EXPECT_EQ(arrived.data, "arrived");
    EXPECT_EQ(arrived.header("Content-Type"), "text/plain") << "the last hop's headers only";

    follow.setHeader("Authorization", "Bearer secret");
    EXPECT_EQ(await(transport.send(follow)).status, 302);
    EXPECT_EQ(server.count("GET", "/target"), 1);
    EXPECT_EQ(server.count("GET", "/moved"), 3) << "each redirecting request is sent once";
}

TEST_F(URLSessionTransportTest, EveryHopOfARedirectChainMeetsTheRulesOfTheFirstURL) {
    // Relative and absolute hops, a 303 that turns a POST into a GET, then the answer.
    server.route("POST", "/a", [](const ServerRequest&) { return redirect(303, "/b?x=1"); });
    server.route("GET", "/b", [this](const ServerRequest&) {
        return redirect(307, server.origin().resolved(QUrl("/c")).toEncoded());
    });
    server.route("GET", "/c", [](const ServerRequest&) { return ServerReply::text(200, "end", "video/mp4"); });
    HTTPRequest chain = request("/a", "POST");
    chain.followRedirects = true;
    chain.setHeader("Content-Type", "application/json");
    chain.body = "{}";
    const HTTPResult result = await(transport.send(chain));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.data, "end");
    EXPECT_EQ(result.header("Content-Type"), "video/mp4");
    ASSERT_EQ(server.matching("GET", "/b").size(), 1);
    EXPECT_EQ(server.matching("GET", "/b").front().query, "x=1");
    EXPECT_TRUE(server.matching("GET", "/c").front().body.isEmpty());

    // A hop to plain http off this machine, or with credentials in the URL, is refused
    // before anything is sent there.
    QTemporaryDir dir;
    for (const QByteArray& location : {QByteArray("http://example.org/steal"), QByteArray("ftp://127.0.0.1/x"),
                                      QByteArray("file:///etc/passwd"),
                                      "http://user:pw@127.0.0.1:" + QByteArray::number(server.port()) + "/c"}) {
        server.route("GET", "/out", [location](const ServerRequest&) { return redirect(302, location); });
        HTTPRequest out = request("/out");
        out.followRedirects = true;
        try {
            await(transport.send(out));
            ADD_FAILURE() << "followed " << location.constData();
        } catch (const APIError& error) {
            EXPECT_EQ(error, APIError::invalidResponse());
        }
        const QString destination = dir.filePath("out");
        EXPECT_THROW(await(transport.download(out, destination, std::nullopt)), APIError);
        EXPECT_FALSE(QFile::exists(destination));
    }
    EXPECT_EQ(stagedDownloads(dir.path()), 0);
    EXPECT_EQ(server.count("GET", "/c"), 1);

    // A loop ends after a bounded number of hops.
    server.route("GET", "/loop", [](const ServerRequest&) { return redirect(302, "/loop"); });
    HTTPRequest loop = request("/loop");
    loop.followRedirects = true;
    try {
        await(transport.send(loop));
        ADD_FAILURE() << "no error";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::httpTooManyRedirects);
    }
    EXPECT_EQ(server.count("GET", "/loop"), URLSessionTransport::maxRedirects + 1);
}

TEST_F(URLSessionTransportTest, ACutOrStalledBodyIsAURLErrorAndNoFileIsLeft) {
    const QByteArray body(64 * 1024, 'v');
    RawLoopbackServer raw([&body](const RawRequest& request) {
        if (request.target == "/cut") // promises more than it sends, then closes
            return RawScript{RawLoopbackServer::reply(200, body.left(1000), body.size(), "video/mp4"), true};
        if (request.target == "/stall") // sends part of the body, then goes silent
            return RawScript{RawLoopbackServer::reply(200, body.left(1000), body.size(), "video/mp4"), false};
        if (request.target == "/whole")
            return RawScript{RawLoopbackServer::reply(200, body, body.size(), "video/mp4"), true};
        return RawScript{RawLoopbackServer::reply(404, "none", 4), true};
    });
    QTemporaryDir dir;
    struct Row {
        const char* target;
        int code;
        // Only the stalled body needs a short wait for silence. A cut body keeps the usual
        // one: on a loaded machine 300 ms can pass between the bytes and the close, and
        // the exchange would end as timed out before the cut was read.
        std::chrono::milliseconds timeout;
    };
    for (const Row row : {Row{"/cut", URLError::networkConnectionLost, HTTPRequest().timeout},
                          Row{"/stall", URLError::timedOut, std::chrono::milliseconds(300)}}) {
        HTTPRequest built;
        built.url = raw.url(QString::fromLatin1(row.target));
        built.timeout = row.timeout;
        try {
            await(transport.send(built));
            ADD_FAILURE() << row.target << ": a partial body passed as a reply";
        } catch (const URLError& error) {
            EXPECT_EQ(error.code(), row.code) << row.target;
        }
        const QString destination = dir.filePath(QStringLiteral("copy-") + QString::fromLatin1(row.target + 1));
        try {
            await(transport.download(built, destination, std::nullopt));
            ADD_FAILURE() << row.target << ": a partial download passed";
        } catch (const URLError& error) {
            EXPECT_EQ(error.code(), row.code) << row.target;
        }
        EXPECT_FALSE(QFile::exists(destination)) << row.target;
    }
    EXPECT_EQ(stagedDownloads(dir.path()), 0);

    // The same server's whole body still arrives.
    HTTPRequest whole;
    whole.url = raw.url("/whole");
    EXPECT_EQ(await(transport.send(whole)).data, body);
    const QString destination = dir.filePath("whole.mp4");
    EXPECT_EQ(await(transport.download(whole, destination, body.size())).status, 200)
        << "a body at its bound";
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);

    // A body past the caller's bound fails rather than filling memory.
    whole.maxBodyBytes = 1024;
    try {
        await(transport.send(whole));
        ADD_FAILURE() << "no error";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLError::dataLengthExceedsMaximum);
    }
}

TEST_F(URLSessionTransportTest, ADownloadPastItsBoundStopsReadingAndLeavesNoFile) {
    constexpr qint64 bound = 4096;
    // Far more than every buffer between the two ends holds, so reading on shows in what
    // the server got to write.
    constexpr qint64 offered = qint64(256) << 20;
    constexpr qint64 readNearTheBound = offered / 4;
    const QByteArray piece(64 * 1024, 'v');
    const auto endless = [&piece](QByteArray (*frame)(const QByteArray&)) {
        auto sent = std::make_shared<qint64>(0);
        return [&piece, frame, sent]() -> QByteArray {
            if (*sent >= offered)
                return {};
            *sent += piece.size();
            return frame(piece);
        };
    };
    const auto plain = [](const QByteArray& bytes) { return bytes; };
    const auto chunked = [](const QByteArray& bytes) {
        return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    };
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nConnection: close\r\n";
    RawLoopbackServer raw([&](const RawRequest& request) {
        if (request.target == "/unannounced") // no length, then more and more until the close
            return RawScript{head + "\r\n", true, endless(plain)};
        if (request.target == "/chunked")
            return RawScript{head + "Transfer-Encoding: chunked\r\n\r\n", true, endless(chunked)};
        if (request.target == "/announced") // says how much is coming, and sends it
            return RawScript{head + "Content-Length: " + QByteArray::number(offered) + "\r\n\r\n", true,
                             endless(plain)};
        // Says too much, sends no more than the bound, then goes silent: only the length it
        // announced tells.
        return RawScript{head + "Content-Length: " + QByteArray::number(2 * bound) + "\r\n\r\n" +
                             QByteArray(bound, 'v'),
                         false};
    });
    struct Row {
        const char* target;
        // Qt's chunked decoder reads on for as long as the sender keeps its socket fed, before
        // the first piece reaches the transport; the file still never grows past the bound.
        bool readStopsNearTheBound;
    };
    QTemporaryDir dir;
    for (const Row row : {Row{"/unannounced", true}, Row{"/chunked", false}, Row{"/announced", true},
                          Row{"/announced-stalled", true}}) {
        HTTPRequest built;
        built.url = raw.url(QString::fromLatin1(row.target));
        const QString destination =
            dir.filePath(QString::fromLatin1(row.target + 1) + QStringLiteral(".mp4"));
        try {
            await(transport.download(built, destination, bound));
            ADD_FAILURE() << row.target << ": a body past its bound was kept";
        } catch (const URLError& error) {
            EXPECT_EQ(error.code(), URLError::dataLengthExceedsMaximum) << row.target;
        }
        // What the host wrote to this row's own connection when the download gave up (an
        // earlier row's connection may still be winding down in the network thread): the
        // transport refuses near the bound, even one the host keeps open and silent. Once
        // refused, Qt's network thread may still read a connection the host keeps feeding to
        // its end before it takes the abort (always so for a chunked body, and on a loaded
        // machine for the others); nothing of that reaches the transport or the disk. Each
        // connection is let wind down before the next row, which shares the network thread.
        EXPECT_EQ(raw.answered.back().target, QByteArray(row.target));
        if (row.readStopsNearTheBound) {
            EXPECT_LT(raw.answered.back().streamed, readNearTheBound) << row.target;
        }
        EXPECT_TRUE(testsupport::spinUntil([&] { return raw.answered.back().ended; }, std::chrono::seconds(60)))
            << row.target;
        EXPECT_FALSE(QFile::exists(destination)) << row.target;
        EXPECT_EQ(stagedDownloads(dir.path()), 0) << row.target;
    }
}

// What stream() handed on, and how it ended.
struct StreamSeen {
    QList<int> heads;
    QByteArray body;
    std::optional<HTTPResult> result;
    std::optional<int> error;
};

QCoro::Task<void> streamInto(HTTPTransport* transport, HTTPRequest request, std::shared_ptr<StreamSeen> seen) {
    // Named: g++ 12 may destroy a temporary passed straight to a coroutine twice.
    const std::function<void(const HTTPResult&)> head = [seen](const HTTPResult& answer) { seen->heads << answer.status; };
    const std::function<void(const QByteArray&)> body = [seen](const QByteArray& piece) { seen->body += piece; };
    try {
        seen->result = co_await transport->stream(request, head, body);
    } catch (const URLError& error) {
        seen->error = error.code();
    }
}

TEST_F(URLSessionTransportTest, StreamHandsOnTheBodyAsItArrives) {
    const QByteArray body(64 * 1024, 'v');
    RawLoopbackServer raw([&body](const RawRequest& request) {
        const bool stall = request.target == "/stall";
        const QByteArray sent = request.target == "/whole" ? body : body.left(1000);
        return RawScript{RawLoopbackServer::reply(200, sent, body.size(), "video/mp4"), !stall};
    });
    HTTPRequest built;
    CancellationSource source;
    built.cancel = source.token();

    // A body that stalls: its first bytes are handed on while the reply is still open.
    built.url = raw.url("/stall");
    auto stalled = std::make_shared<StreamSeen>();
    QCoro::Task<void> waiting = streamInto(&transport, built, stalled);
    ASSERT_TRUE(testsupport::spinUntil([&] { return stalled->body.size() == 1000; }));
    EXPECT_EQ(stalled->heads, QList<int>{200});
    EXPECT_FALSE(stalled->result || stalled->error);
    source.cancel();
    EXPECT_EQ(stalled->error, int(URLError::cancelled));

    // A body cut short fails after its bytes went on; a whole one ends with no data of its own.
    built.cancel = {};
    built.url = raw.url("/cut");
    auto cut = std::make_shared<StreamSeen>();
    await(streamInto(&transport, built, cut));
    EXPECT_EQ(cut->error, int(URLError::networkConnectionLost));
    EXPECT_EQ(cut->body, body.left(1000));
    built.url = raw.url("/whole");
    auto whole = std::make_shared<StreamSeen>();
    await(streamInto(&transport, built, whole));
    ASSERT_TRUE(whole->result);
    EXPECT_EQ(whole->result->status, 200);
    EXPECT_TRUE(whole->result->data.isEmpty());
    EXPECT_EQ(whole->result->header("Content-Type"), "video/mp4");
    EXPECT_EQ(whole->heads, QList<int>{200});
    EXPECT_EQ(whole->body, body);

    // A followed redirect hands on the last hop only.
    server.route("GET", "/moved", [this](const ServerRequest&) {
        return redirect(302, server.origin().resolved(QUrl("/target")).toEncoded());
    });
    server.route("GET", "/target", [](const ServerRequest&) { return ServerReply::text(200, "arrived"); });
    HTTPRequest follow = request("/moved");
    follow.followRedirects = true;
    auto followed = std::make_shared<StreamSeen>();
    await(streamInto(&transport, follow, followed));
    EXPECT_EQ(followed->heads, QList<int>{200});
    EXPECT_EQ(followed->body, "arrived");
}

TEST_F(URLSessionTransportTest, ServerGivenLoopbackLinksCountOnlyAgainstALoopbackAPI) {
    struct Row {
        const char* url;
        const char* apiOrigin;
        bool allowed;
    };
    const Row rows[] = {
        {"https://cdn.example.test/v.mp4", "https://api.example.test", true},
        {"https://cdn.example.test/v.mp4", "http://127.0.0.1:8080", true},
        {"http://127.0.0.1:9000/v.mp4", "http://127.0.0.1:8080", true},
        {"http://localhost:9000/v.mp4", "http://[::1]:8080", true},
        {"http://127.0.0.1:9000/v.mp4", "https://api.example.test", false},
        {"http://localhost/v.mp4", "https://api.example.test", false},
        {"http://cdn.example.test/v.mp4", "http://127.0.0.1:8080", false},
        {"file:///etc/passwd", "http://127.0.0.1:8080", false},
        {"http://127.0.0.1:9000/v.mp4", "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(URLSessionTransport::isServerGivenURLAllowed(QUrl(row.url), QUrl(row.apiOrigin)), row.allowed)
            << row.url << " against " << row.apiOrigin;
}

TEST_F(URLSessionTransportTest, DownloadMovesOnlyA200BodyToTheDestination) {
    QTemporaryDir dir;
    server.route("GET", "/file", [](const ServerRequest&) {
        ServerReply reply = ServerReply::text(200, QByteArray(200000, 'v'), "video/mp4");
        return reply;
    });
    const QString destination = dir.filePath("copy.mp4");
    const HTTPResult result = await(transport.download(request("/file"), destination, std::nullopt));
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.data.isEmpty());
    EXPECT_EQ(result.header("content-type"), "video/mp4");
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(200000, 'v'));

    for (int status : {206, 304, 404}) {
        server.route("GET", "/other", [status](const ServerRequest&) { return ServerReply::text(status, "partial"); });
        const QString other = dir.filePath(QStringLiteral("other-%1").arg(status));
        // The bound is the file's: an answer that is not kept is never cut off for it.
        const HTTPResult answered = await(transport.download(request("/other"), other, 3));
        EXPECT_EQ(answered.status, status);
        EXPECT_TRUE(answered.data.isEmpty());
        EXPECT_FALSE(QFile::exists(other));
    }
    EXPECT_EQ(stagedDownloads(dir.path()), 0);
}

TEST_F(URLSessionTransportTest, DownloadNeverReplacesAFileAndLeavesNoTemporaryBehind) {
    QTemporaryDir dir;
    server.route("GET", "/file", [](const ServerRequest&) { return ServerReply::text(200, "new"); });
    const QString existing = dir.filePath("existing");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    for (const QString& destination : {existing, dir.filePath("missing-folder/copy")}) {
        EXPECT_THROW(await(transport.download(request("/file"), destination, std::nullopt)), FileSystemError);
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    EXPECT_EQ(stagedDownloads(dir.path()), 0);
    EXPECT_EQ(server.count("GET", "/file"), 1) << "a destination folder that is missing fails before the fetch";
}

} // namespace
