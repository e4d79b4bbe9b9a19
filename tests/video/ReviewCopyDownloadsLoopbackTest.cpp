// The whole road against a real local HTTP server: the read link from the API with the
// session's token, the copy from the link without it.
#include "video/ReviewCopyDownloads.h"

#include "api/InMemoryTokenStorage.h"
#include "api/URLError.h"
#include "api/URLSessionTransport.h"
#include "support/Await.h"
#include "support/api/RawLoopbackServer.h"
#include "server/TestBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using testsupport::await;
using devserver::ServerReply;
using devserver::ServerRequest;

namespace {

// The fixed start of every timeline here. The library's clock returns 60 seconds later, 10:01, so
// a grant from 10:00 is already in force and the links' 11:00 expiry is 59 minutes ahead of that
// clock.
const QDateTime loopbackT0 = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);

TEST(ReviewCopyDownloadsLoopback, FetchesTheLinkSignedAndTheCopyPlain) {
    devserver::TestBackend backend;
    auto storage = std::make_shared<InMemoryTokenStorage>();
    auto api = std::make_shared<MobileAPI>(
        backend.origin(), std::nullopt, storage,
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    await(api->supabaseAuth().requestCode("ana@example.test"));
    await(api->signIn("ana@example.test", "123456"));
    // The backend's own table turns the session's token into the account it belongs to. An unknown
    // token would give an empty string, so the check below stops the test before a grant is built
    // on it.
    const QString account = backend.accessTokens.value(api->tokens()->accessToken);
    ASSERT_FALSE(account.isEmpty());

    // 65,543 bytes: the odd 7 leave a short last block, so a copy that loses its tail fails the
    // comparison.
    const QByteArray bytes(64 * 1024 + 7, 'm');
    backend.authorizedRoute(
        "GET", "match-videos/vid1/read-url", [&](const ServerRequest& request, const QString&) {
            EXPECT_TRUE(request.query.isEmpty()); // no delivery choice
            return ServerReply::json(
                200, QJsonObject{{"readUrl", backend.origin().toString() + "/media/copy.mp4?sig=s"},
                                 {"expiresAt", "2026-01-01T11:00:00Z"},
                                 {"sizeBytes", double(bytes.size())}});
        });
    // The signed link sends the client on to where the bytes are.
    backend.route("GET", "/media/copy.mp4", [&](const ServerRequest&) {
        // The redirect has an empty body, so the bytes can only come from a client that follows
        // Location.
        ServerReply reply = ServerReply::text(302, {});
        reply.headers.append({"Location", (backend.origin().toString() + "/media/stored.mp4").toUtf8()});
        return reply;
    });
    backend.route("GET", "/media/stored.mp4", [&](const ServerRequest&) {
        // The type carries a parameter, so the download passes only if more than a bare
        // "video/mp4" is accepted.
        return ServerReply::text(200, bytes, "video/mp4; charset=binary");
    });

    QTemporaryDir base;
    auto access = std::make_shared<MemoryLocalVideoAccess>();
    const LocalVideoGrant grant{account, "team", "event", "Match", loopbackT0};
    access->state = {account, {grant}};
    auto library = std::make_shared<LocalVideoLibrary>(base.path(), backend.origin().toString(), access,
                                                       [] { return loopbackT0.addSecs(60); });
    // Built from the same base path and origin as the library. The copies land under the temporary
    // folder and go away with it.
    ReviewCopyDownloads downloads(ReviewCopyDownloads::rootFor(base.path(), backend.origin().toString()), api,
                                  library);

    MatchVideo video;
    video.id = "vid1";
    video.eventId = "event";
    video.status = MatchVideo::Status::ready;
    video.sizeBytes = 1; // the link's size is the one that counts
    video.createdAt = loopbackT0;
    const QString path = await(downloads.download(video, grant));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // All 65,543 bytes must be there although the video itself claims a size of 1.
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(QFileInfo(path).absolutePath(), downloads.eventFolder(grant));

    // Both hops are checked because following the redirect makes a second request, which could
    // carry the token even if the first did not. The size is asserted first, since fetched[0]
    // needs an entry.
    for (const char* media : {"/media/copy.mp4", "/media/stored.mp4"}) {
        const QList<ServerRequest> fetched = backend.matching("GET", media);
        ASSERT_EQ(fetched.size(), 1) << media;
        EXPECT_FALSE(fetched[0].header("Authorization")) << media;
    }
    EXPECT_TRUE(backend.matching("GET", "/api/mobile/match-videos/vid1/read-url")[0].bearer());

    const QString videoID = video.id;
    EXPECT_EQ(await(downloads.savedCopy(videoID, grant)), path);
    EXPECT_EQ(await(downloads.savedVideos(grant)), QList<MatchVideo>{video});
}

// A signed-in client whose read link for "vid1" names what the test serves.
class ReviewCopyDownloadsLoopbackTest : public ::testing::Test {
protected:
    // Runs after the members are built. The grant needs the account, known only after sign-in, so
    // the access state is filled here; the library sees it because it shares that object. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        await(api->supabaseAuth().requestCode("ana@example.test"));
        await(api->signIn("ana@example.test", "123456"));
        account = backend.accessTokens.value(api->tokens()->accessToken);
        ASSERT_FALSE(account.isEmpty());
        grant = {account, "team", "event", "Match", loopbackT0};
        access->state = {account, {grant}};
    }

    // Call before download. The handler copies both arguments because it runs after this function
    // has returned.
    void linkTo(const QUrl& readUrl, qint64 sizeBytes) {
        backend.authorizedRoute(
            "GET", "match-videos/vid1/read-url", [readUrl, sizeBytes](const ServerRequest&, const QString&) {
                return ServerReply::json(200, QJsonObject{{"readUrl", readUrl.toString()},
                                                          {"expiresAt", "2026-01-01T11:00:00Z"},
                                                          {"sizeBytes", double(sizeBytes)}});
            });
    }
    static MatchVideo video(qint64 sizeBytes) {
        MatchVideo v;
        v.id = "vid1";
        v.eventId = "event";
        v.status = MatchVideo::Status::ready;
        v.sizeBytes = sizeBytes;
        v.createdAt = loopbackT0;
        return v;
    }
    // Hidden entries are listed too, so a partial file under a dotted name counts as left behind.
    // A folder that was never created gives an empty list.
    QStringList leftInEventFolder() const {
        return QDir(downloads.eventFolder(grant))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Declared first because the initializers of api, library and downloads ask it for its origin.
    // Destruction runs in reverse, so downloads goes before the folder and the server it works
    // with.
    devserver::TestBackend backend;
    std::shared_ptr<MobileAPI> api = std::make_shared<MobileAPI>(
        backend.origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
    QTemporaryDir base;
    std::shared_ptr<MemoryLocalVideoAccess> access = std::make_shared<MemoryLocalVideoAccess>();
    std::shared_ptr<LocalVideoLibrary> library = std::make_shared<LocalVideoLibrary>(
        base.path(), backend.origin().toString(), access, [] { return loopbackT0.addSecs(60); });
    ReviewCopyDownloads downloads{ReviewCopyDownloads::rootFor(base.path(), backend.origin().toString()), api,
                                  library};
    QString account;
    LocalVideoGrant grant;
};

TEST_F(ReviewCopyDownloadsLoopbackTest, ACopyCutOffMidTransferNeverReachesTheEventFolder) {
    // The storage host promises the whole copy and closes after a part of it.
    const QByteArray bytes(64 * 1024, 'm');
    // The header announces 65,536 bytes but only 4,096 follow before the close, so the missing
    // part shows only against the announced length.
    testsupport::RawLoopbackServer media([&](const testsupport::RawRequest&) {
        return testsupport::RawScript{
            testsupport::RawLoopbackServer::reply(200, bytes.left(4096), bytes.size(), "video/mp4"), true};
    });
    linkTo(media.url("/copy.mp4?sig=s"), bytes.size());
    try {
        await(downloads.download(video(bytes.size()), grant));
        ADD_FAILURE() << "a cut copy was kept";
    } catch (const URLError& error) {
        // The lost connection must reach the caller as a URLError; any other exception type
        // escapes this catch and fails the test.
        EXPECT_EQ(error.code(), URLError::networkConnectionLost);
    }
    // One request means the cut transfer was not tried again.
    EXPECT_EQ(media.requests.size(), 1);
    const QStringList left = leftInEventFolder();
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_EQ(await(downloads.savedCopy("vid1", grant)), std::nullopt);
}

TEST_F(ReviewCopyDownloadsLoopbackTest, AHostSendingPastTheLinksSizeIsCutOffAndNothingIsKept) {
    // The link promises 4,096 bytes; the host sends, with no length, far more than every
    // buffer between the two ends holds, so reading on past the promise shows.
    constexpr qint64 promised = 4096;
    // 268,435,456 bytes, sent as 4,096 pieces of 64 KiB.
    constexpr qint64 offered = qint64(256) << 20;
    const QByteArray piece(64 * 1024, 'm');
    // Shared because the piece callback outlives the handler call that creates it.
    auto sent = std::make_shared<qint64>(0);
    testsupport::RawLoopbackServer media([&](const testsupport::RawRequest&) {
        return testsupport::RawScript{
            "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nConnection: close\r\n\r\n", true,
            [&piece, sent]() -> QByteArray {
                // An empty piece ends the stream.
                if (*sent >= offered)
                    return {};
                *sent += piece.size();
                return piece;
            }};
    });
    linkTo(media.url("/copy.mp4?sig=s"), promised);
    try {
        await(downloads.download(video(promised), grant));
        ADD_FAILURE() << "a copy past its size was kept";
    } catch (const APIError& error) {
        // The host answered 200, so this 502 is the client's own refusal of the oversized copy.
        EXPECT_EQ(error, APIError::server(502, QString::fromUtf8(ReviewCopyDownloads::downloadFailedText)));
    }
    // The bound is 64 MiB, not 4,096 bytes: the server can push data into socket buffers that the
    // client never reads, while reading to the end would reach 256 MiB.
    EXPECT_LT(media.streamed, offered / 4) << "read on past the promised size";
    const QStringList left = leftInEventFolder();
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_EQ(await(downloads.savedCopy("vid1", grant)), std::nullopt);
}

} // namespace
