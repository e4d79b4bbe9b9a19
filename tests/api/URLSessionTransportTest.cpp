#include "api/APIError.h"
#include "api/FileSystemError.h"
#include "api/URLError.h"
#include "api/URLSessionTransport.h"
#include "support/Await.h"
#include "support/api/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::LoopbackServer;
using testsupport::ServerReply;
using testsupport::ServerRequest;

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
    static int temporaryDownloads() {
        return int(QDir(QDir::tempPath()).entryList({"brindlecot-download-*"}, QDir::Files).size());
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

    quint16 closedPort = 0;
    {
        LoopbackServer gone;
        closedPort = gone.port();
    }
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

TEST_F(URLSessionTransportTest, RedirectsAreFollowedOnlyOnRequestAndNeverWithCredentials) {
    server.route("GET", "/moved", [this](const ServerRequest&) {
        ServerReply reply = ServerReply::text(302, "");
        reply.headers.append(std::pair<QByteArray, QByteArray>("Location", server.origin().resolved(QUrl("/target")).toEncoded()));
        return reply;
    });
    server.route("GET", "/target", [](const ServerRequest&) { return ServerReply::text(200, "arrived"); });

    EXPECT_EQ(await(transport.send(request("/moved"))).status, 302);

    HTTPRequest follow = request("/moved");
    follow.followRedirects = true;
    EXPECT_EQ(await(transport.send(follow)).data, "arrived");

    follow.setHeader("Authorization", "Bearer secret");
    EXPECT_EQ(await(transport.send(follow)).status, 302);
    EXPECT_EQ(server.count("GET", "/target"), 1);
}

TEST_F(URLSessionTransportTest, DownloadMovesOnlyA200BodyToTheDestination) {
    QTemporaryDir dir;
    const int before = temporaryDownloads();
    server.route("GET", "/file", [](const ServerRequest&) {
        ServerReply reply = ServerReply::text(200, QByteArray(200000, 'v'), "video/mp4");
        return reply;
    });
    const QString destination = dir.filePath("copy.mp4");
    const HTTPResult result = await(transport.download(request("/file"), destination));
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.data.isEmpty());
    EXPECT_EQ(result.header("content-type"), "video/mp4");
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(200000, 'v'));

    for (int status : {206, 304, 404}) {
        server.route("GET", "/other", [status](const ServerRequest&) { return ServerReply::text(status, "partial"); });
        const QString other = dir.filePath(QStringLiteral("other-%1").arg(status));
        const HTTPResult answered = await(transport.download(request("/other"), other));
        EXPECT_EQ(answered.status, status);
        EXPECT_TRUE(answered.data.isEmpty());
        EXPECT_FALSE(QFile::exists(other));
    }
    EXPECT_EQ(temporaryDownloads(), before);
}

TEST_F(URLSessionTransportTest, DownloadNeverReplacesAFileAndLeavesNoTemporaryBehind) {
    QTemporaryDir dir;
    const int before = temporaryDownloads();
    server.route("GET", "/file", [](const ServerRequest&) { return ServerReply::text(200, "new"); });
    const QString existing = dir.filePath("existing");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    for (const QString& destination : {existing, dir.filePath("missing-folder/copy")}) {
        EXPECT_THROW(await(transport.download(request("/file"), destination)), FileSystemError);
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    EXPECT_EQ(temporaryDownloads(), before);
}

} // namespace
