// The local HLS proxy and its cache: ranges, heads, keys and playlist rewriting as
// tables; the listener through real loopback connections against an in-memory origin;
// the stream session that decides what goes through it.
#include "video/HLSPlaybackCache.h"
#include "video/VideoStreamSession.h"

#include "api/URLError.h"
#include "base/JsonFiles.h"

#include "../base/CodingTestSupport.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeReply;
using testsupport::FakeTransport;
using testsupport::spinUntil;
using E = HLSPlaybackCache::Error;

namespace {

// Gives the kind of the refusal, or nothing when the range is accepted; the range itself is
// dropped.
std::optional<E> rangeError(const QString& value, qint64 count) {
    try {
        HLSPlaybackCache::byteRange(value, count);
        return std::nullopt;
    } catch (const HLSPlaybackCache::Failure& failure) {
        return failure.kind();
    }
}

TEST(HLSProxyParts, ByteRangesFollowTheRangeField) {
    // `end` is one past the last byte, while `text` names the last byte itself: "bytes=0-99" gives
    // end 100 and "bytes 0-99/1000".
    struct Row {
        QString value;
        qint64 first;
        qint64 end;
        QString text;
    };
    // A lone suffix counts from the end: "-100" of 1000 starts at 900, and "-5000" is cut to the
    // whole content. An end past the content is cut to 1000, and a plus sign before a number is
    // accepted.
    const Row good[] = {
        {"bytes=0-99", 0, 100, "bytes 0-99/1000"},    {"bytes=900-", 900, 1000, "bytes 900-999/1000"},
        {"bytes=-100", 900, 1000, "bytes 900-999/1000"}, {"bytes=-5000", 0, 1000, "bytes 0-999/1000"},
        {"bytes=990-5000", 990, 1000, "bytes 990-999/1000"}, {"bytes=+5-+6", 5, 7, "bytes 5-6/1000"},
        // An open end written as the largest number there is, or larger.
        {"bytes=0-9223372036854775807", 0, 1000, "bytes 0-999/1000"},
        {"bytes=0-99999999999999999999", 0, 1000, "bytes 0-999/1000"},
        {"bytes=-9223372036854775807", 0, 1000, "bytes 0-999/1000"},
    };
    for (const Row& row : good)
        EXPECT_EQ(HLSPlaybackCache::byteRange(row.value, 1000), (HLSPlaybackCache::Range{row.first, row.end, row.text}))
            << row.value.toStdString();
    // Refused are a start at or past the end, a reversed range, a list of ranges, a suffix of zero
    // and anything but the exact "bytes=" spelling. A start too large for the number type is
    // refused, while an end too large is only cut.
    for (const QString bad : {"bytes=1000-", "bytes=5-2", "bytes=0-1,5-6", "bytes=-0", "BYTES=0-1", "bytes=-", "bytes=a-",
                              "bytes= 0-1", "bytes=99999999999999999999-"})
        EXPECT_EQ(rangeError(bad, 1000), E::invalidRange) << bad.toStdString();
    EXPECT_EQ(rangeError("bytes=0-1", 0), E::invalidRange); // empty content
}

TEST(HLSProxyParts, HeadsNameTheMethodPathAndFirstRange) {
    // The field name matches in any case, blanks and tabs around the value go, and the first of
    // two Range fields wins.
    const auto head = HLSPlaybackCache::parseHead("GET /A/resource.m4s HTTP/1.1\r\nHost: x\r\nRANGE:  bytes=0-9 \t\r\n"
                                                  "Range: bytes=5-6\r\n\r\n");
    EXPECT_EQ(head, (HLSPlaybackCache::Head{"GET", "/A/resource.m4s", QString("bytes=0-9")}));
    EXPECT_EQ(HLSPlaybackCache::parseHead("HEAD /x HTTP/1.0\r\n\r\n").method, "HEAD");
    // In turn: an unsupported method, a fourth word in the request line, no version, a method in
    // lower case, and nothing at all.
    for (const QByteArray& bad : {QByteArray("POST /x HTTP/1.1\r\n\r\n"), QByteArray("GET /a b HTTP/1.1\r\n\r\n"),
                                 QByteArray("GET /x\r\n\r\n"), QByteArray("get /x HTTP/1.1\r\n\r\n"), QByteArray()}) {
        try {
            HLSPlaybackCache::parseHead(bad);
            ADD_FAILURE() << bad.constData();
        } catch (const HLSPlaybackCache::Failure& failure) {
            EXPECT_EQ(failure.kind(), E::missingResource);
        }
    }
}

TEST(HLSProxyParts, SegmentsOfTheVideoHostShareAKeyAcrossSignatures) {
    const QString domain = "videohost.test";
    const QUrl a("https://edge.videohost.test/v/seg1.m4s?token=a&expires=1&signature=s&skid=k&quality=hd");
    const QUrl b("https://edge.videohost.test/v/seg1.m4s?signature=t&token=b&quality=hd");
    // token, expires, signature and skid are dropped and quality stays. The second address has
    // fewer of them in another order, yet gives the same key.
    EXPECT_EQ(HLSPlaybackCache::cacheKey(a, domain), QUrl("https://edge.videohost.test/v/seg1.m4s?quality=hd"));
    EXPECT_EQ(HLSPlaybackCache::cacheKey(a, domain), HLSPlaybackCache::cacheKey(b, domain));
    const QUrl other("https://edge.videohost.test/v/seg1.m4s?Token=a");
    EXPECT_EQ(HLSPlaybackCache::cacheKey(other, domain), other); // another case: kept
    // Only segments lose their signature; a playlist's address stays its own key.
    const QUrl playlist("https://edge.videohost.test/v/index.m3u8?token=a");
    EXPECT_EQ(HLSPlaybackCache::cacheKey(playlist, domain), playlist);
    // This host merely begins with the domain. The match has to be made at the end of the host
    // name, or another site's segments would get shortened keys.
    const QUrl elsewhere("https://videohost.test.evil.test/seg.ts?token=a");
    EXPECT_EQ(HLSPlaybackCache::cacheKey(elsewhere, domain), elsewhere);
}

TEST(HLSProxyParts, PlaylistsAreRewrittenLineByLine) {
    // Marks each address it is handed, so the result shows what was passed on. It throws on a
    // trailing blank, which reveals whether lines reach it untrimmed.
    const auto resolve = [](const QString& address) -> QString {
        if (address.startsWith("http:") || address.endsWith(' '))
            throw HLSPlaybackCache::Failure(E::invalidResponse);
        return "L(" + address + ")";
    };
    // Both URI attributes of the key line are replaced, while other tags, the empty line and the
    // missing final newline stay as they were.
    EXPECT_EQ(HLSPlaybackCache::rewritePlaylist("#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:2,\nseg1.m4s\n\n"
                                                "#EXT-X-KEY:METHOD=AES-128,URI=\"k1\",X=1,URI=\"k2\"",
                                                resolve),
              "#EXTM3U\n#EXT-X-MAP:URI=\"L(init.mp4)\"\n#EXTINF:2,\nL(seg1.m4s)\n\n"
              "#EXT-X-KEY:METHOD=AES-128,URI=\"L(k1)\",X=1,URI=\"L(k2)\"");
    // The carriage return and the newline each end a line, so every CRLF leaves an extra empty
    // line in the result.
    EXPECT_EQ(HLSPlaybackCache::rewritePlaylist("#EXTM3U\r\na.ts\r\n", resolve), "#EXTM3U\n\nL(a.ts)\n\n");
    // The text must begin with "#EXTM3U" at its very first character. The last two rows fail
    // inside resolve, whose exception has to come through unchanged.
    for (const QString bad : {" #EXTM3U\na.ts", "a.ts", "#EXTM3U\n#EXT-X-KEY:URI=\"http://x/k\"", "#EXTM3U\na.ts  "}) {
        try {
            HLSPlaybackCache::rewritePlaylist(bad, resolve);
            ADD_FAILURE() << bad.toStdString();
        } catch (const HLSPlaybackCache::Failure& failure) {
            EXPECT_EQ(failure.kind(), E::invalidResponse);
        }
    }
}

// ---- Through the loopback listener -----------------------------------------------------

struct RawReply {
    // Stays 0 until a whole head has been read.
    int status = 0;
    QMap<QString, QString> headers;
    QByteArray body;
    // Means that no blank line has arrived. For a connection still open that is only "not yet".
    bool closedWithoutReply = false;
};

// Runs the proxy on a real loopback port, with its origin, clock and folder under the test's
// control. SetUp registers one playlist that lists the same segment under two signatures; most
// tests fetch that list and then follow its rewritten lines. Members are initialised in the order
// written, so base comes before folder, and origin and now before the cache that uses them.
class HLSProxyTest : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString folder = base.filePath("cache/one");
    std::shared_ptr<FakeTransport> origin = std::make_shared<FakeTransport>();
    // The cache reads this through a lambda, so assigning to it moves the cache's clock. `expires`
    // was computed once and does not follow.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC);
    QDateTime expires = now.addSecs(600);
    std::unique_ptr<HLSPlaybackCache> cache;
    QByteArray segment = QByteArray(1000, 'S');

    void SetUp() override {
        origin->on("GET", "/v/index.m3u8?token=t1", [](const HTTPRequest& request) {
            // The bytes must come uncompressed, since ranges and lengths are counted on them as
            // they are.
            EXPECT_EQ(request.header("Accept-Encoding"), QString("identity"));
            // Split at newlines this gives seven parts, the last one empty: the init segment is in
            // part 1 and the two segment addresses are parts 3 and 5.
            FakeReply reply = FakeReply::text(200, "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4?token=t1\"\n#EXTINF:2,\n"
                                                   "seg1.m4s?token=t1&signature=a\n#EXTINF:2,\nseg1.m4s?token=t2&signature=b\n");
            // Deliberately not a playlist type; the proxy has to answer with the proper one.
            reply.headers["Content-Type"] = "text/plain";
            return reply;
        });
        // The star covers both signatures, so either may be the one that is fetched.
        origin->on("GET", "/v/seg1.m4s*", [this](const HTTPRequest&) {
            FakeReply reply = FakeReply::text(200, segment);
            reply.headers["Content-Type"] = "video/iso.segment";
            return reply;
        });
        // A 206 to a request for the whole file, which the proxy must turn down.
        origin->on("GET", "/v/init.mp4?token=t1", [](const HTTPRequest&) { return FakeReply::text(206, "x"); });
        cache = std::make_unique<HLSPlaybackCache>(folder, origin, [this] { return now; }, "videohost.test");
    }

    QUrl playlist() { return await(cache->playbackURL(QUrl("https://edge.videohost.test/v/index.m3u8?token=t1"), expires)); }

    // One raw exchange on a real connection.
    RawReply exchange(const QByteArray& request, const QUrl& to) {
        // One request for each connection: the cache closes after its answer, and that close marks
        // the end of the reply.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(to.port()));
        EXPECT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(request);
        QByteArray received;
        spinUntil([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        // Picks up bytes that came in between the last read and the close.
        received += socket.readAll();
        return parse(received);
    }
    static RawReply parse(const QByteArray& received) {
        RawReply reply;
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) {
            reply.closedWithoutReply = true;
            return reply;
        }
        const QList<QByteArray> lines = received.left(end).split('\n');
        // "HTTP/1.1 206 ..." splits at blanks, so the code is the second word; a missing or odd
        // one gives 0.
        reply.status = lines[0].split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at newlines leaves a carriage return on each line, which goes here.
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Names are stored as sent and looked up by exact case, so the tests also pin their
            // spelling.
            reply.headers[QString::fromUtf8(line.left(colon))] = QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
        reply.body = received.mid(end + 4);
        return reply;
    }
    RawReply get(const QUrl& url, const QByteArray& extra = {}, const QByteArray& method = "GET") {
        // Only the path is sent, so a local address must carry its whole route there and not in a
        // query. Each line in `extra` has to bring its own CRLF.
        return exchange(method + " " + url.path().toUtf8() + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n", url);
    }
    QStringList playlistLines() { return QString::fromUtf8(get(playlist()).body).split('\n'); }
    // A player whose answer is read as it comes.
    struct Player {
        QTcpSocket socket;
        QByteArray received;
        Player(const QUrl& url, const QByteArray& extra = {}) {
            socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
            // Written before the connection is up; Qt holds the bytes and sends them once it is.
            socket.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n");
        }
        // Parses all that has arrived so far anew, so the body may still be partial.
        RawReply reply() {
            received += socket.readAll();
            return parse(received);
        }
        bool hasBody(qsizetype bytes) {
            // Waits for at least this many bytes and then demands exactly as many, so a body that
            // ran ahead fails.
            return spinUntil([&] { return reply().body.size() >= bytes; }) && reply().body.size() == bytes;
        }
        RawReply ended() {
            // If the wait runs out, what has arrived is returned all the same, and the caller's
            // checks fail on it.
            spinUntil([&] { return reply().status && socket.state() == QAbstractSocket::UnconnectedState; });
            return reply();
        }
    };
    // The segment's origin answers with its head and the first `early` bytes, then waits.
    static FakeReply heldSegment(const QByteArray& body, qsizetype early, qint64 announced) {
        FakeReply reply = FakeReply::text(200, body);
        reply.headers["Content-Type"] = "video/iso.segment";
        // The announced length need not match the body, which lets a test claim an enormous answer
        // with 1000 bytes at hand.
        reply.headers["Content-Length"] = QString::number(announced);
        reply.hold = true;
        reply.streamedBeforeHold = early;
        return reply;
    }
};

TEST_F(HLSProxyTest, PlaylistsSegmentsRangesAndHeadsAreServedFromOneFetch) {
    EXPECT_THROW(await(cache->playbackURL(QUrl("http://edge.videohost.test/v/index.m3u8"), expires)),
                 HLSPlaybackCache::Failure);
    // An expiry equal to the current time is already too late.
    EXPECT_THROW(await(cache->playbackURL(QUrl("https://edge.videohost.test/v/index.m3u8"), now)),
                 HLSPlaybackCache::Failure);
    const QUrl local = playlist();
    EXPECT_EQ(local.host(), "127.0.0.1");
    EXPECT_TRUE(local.path().endsWith("/resource.m3u8"));
    EXPECT_EQ(playlist(), local); // one route per origin
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    const RawReply list = get(local);
    ASSERT_EQ(list.status, 200);
    EXPECT_EQ(list.headers["Content-Type"], "application/vnd.apple.mpegurl");
    EXPECT_EQ(list.headers["Cache-Control"], "no-store");
    const QStringList lines = QString::fromUtf8(list.body).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[1].startsWith("#EXT-X-MAP:URI=\"http://127.0.0.1:"));
    const QUrl first(lines[3]);
    const QUrl second(lines[5]);
    // Each signature gets a route of its own, although both lead to one stored segment.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.path().endsWith("/resource.m4s"));

    // Two signatures of one segment: one origin fetch, then the stored bytes.
    EXPECT_EQ(get(first).body, segment);
    EXPECT_EQ(get(second).body, segment);
    // The sum is checked because it doesn't matter which signature was fetched, only that one was.
    EXPECT_EQ(origin->count("GET", "/v/seg1.m4s?token=t1&signature=a") + origin->count("GET", "/v/seg1.m4s?token=t2&signature=b"), 1);
    // The playlist and the segment, written behind the answers.
    EXPECT_TRUE(spinUntil([&] { return QDir(folder).entryList(QDir::Files).size() == 2; }));

    const RawReply part = get(first, "range: bytes=0-99\r\n");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.headers["Content-Range"], "bytes 0-99/1000");
    EXPECT_EQ(part.body.size(), 100);
    EXPECT_EQ(get(first, "Range: bytes=5-2\r\n").status, 416);
    const RawReply head = get(first, {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["Content-Length"], "1000");
    EXPECT_TRUE(head.body.isEmpty());
    const RawReply posted = get(first, {}, "POST");
    EXPECT_EQ(posted.status, 404);
    EXPECT_EQ(posted.headers["Content-Length"], "0");
    EXPECT_EQ(get(QUrl("http://127.0.0.1:" + QString::number(local.port()) + "/nothing")).status, 404);
    // The init segment's origin answered 206: refused.
    EXPECT_EQ(get(QUrl(lines[1].section('"', 1, 1))).status, 502);

    // After the route's expiry even stored bytes are refused.
    now = expires;
    EXPECT_EQ(get(first).status, 403);
}

TEST_F(HLSProxyTest, HeadsArriveInPiecesAreBoundedAndConnectionsAreCapped) {
    const QUrl local = playlist();
    // A head over 16 KiB.
    const RawReply big = exchange("GET " + local.path().toUtf8() + " HTTP/1.1\r\nX: " + QByteArray(17000, 'a') + "\r\n\r\n", local);
    EXPECT_EQ(big.status, 502);
    // A peer that closes before the blank line.
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(local.port()));
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("GET " + local.path().toUtf8());
        // A connection counts from the time it is accepted, even with half a head; waiting for 1
        // makes sure the later 0 means it was let go.
        ASSERT_TRUE(spinUntil([&] { return cache->connectionCount() == 1; }));
        socket.disconnectFromHost();
        ASSERT_TRUE(spinUntil([&] { return cache->connectionCount() == 0; }));
    }
    // Sixteen silent peers hold every place; a seventeenth is closed without a reply.
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < HLSPlaybackCache::maxConnections; ++i) {
        holders.push_back(std::make_unique<QTcpSocket>());
        holders.back()->connectToHost(QHostAddress::LocalHost, quint16(local.port()));
    }
    // Connections are accepted some time after connectToHost returns. Without this wait the next
    // request could still find a free place.
    ASSERT_TRUE(spinUntil([&] { return cache->connectionCount() == HLSPlaybackCache::maxConnections; }));
    const RawReply refused = get(local);
    EXPECT_TRUE(refused.closedWithoutReply);
    // Destroying the sockets closes them, and the last request shows that their places can be used
    // again.
    holders.clear();
    ASSERT_TRUE(spinUntil([&] { return cache->connectionCount() == 0; }));
    EXPECT_EQ(get(local).status, 200);
}

TEST_F(HLSProxyTest, ClosingRemovesTheFolderAndRefusesEverything) {
    const QUrl local = playlist();
    ASSERT_EQ(get(local).status, 200);
    ASSERT_TRUE(QFileInfo::exists(folder));
    cache->close();
    // Checked without waiting: the folder must be gone by the time close() returns.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(cache->port());
    try {
        playlist();
        ADD_FAILURE();
    } catch (const HLSPlaybackCache::Failure& failure) {
        EXPECT_EQ(failure.kind(), E::closed);
    }
    QTcpSocket socket;
    // The port comes from the address saved earlier, as the cache no longer reports one. Nothing
    // listens there now, so the attempt falls back to unconnected.
    socket.connectToHost(QHostAddress::LocalHost, quint16(local.port()));
    EXPECT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    cache->close(); // again: nothing happens
}

TEST_F(HLSProxyTest, SegmentBytesGoOnToThePlayersAsTheyArrive) {
    // Replaces the origin's ready answer with one that stops after 400 of 1000 bytes.
    origin->on("GET", "/v/seg1.m4s*", [this](const HTTPRequest&) { return heldSegment(segment, 400, 1000); });
    const QStringList lines = playlistLines();
    ASSERT_EQ(lines.size(), 7);
    // Braces are needed: with round brackets this line would declare a function.
    Player player{QUrl(lines[3])};
    ASSERT_TRUE(player.hasBody(400));
    EXPECT_EQ(player.reply().status, 200);
    EXPECT_EQ(player.reply().headers["Content-Length"], "1000");
    // A second player joins the same fetch through the other signature, asking to the end.
    Player late{QUrl(lines[5]), "Range: bytes=0-9223372036854775807\r\n"};
    ASSERT_TRUE(late.hasBody(400));
    EXPECT_EQ(late.reply().status, 206);
    // The total is known from the origin's head, so the range can be answered while 600 bytes are
    // still to come.
    EXPECT_EQ(late.reply().headers["Content-Range"], "bytes 0-999/1000");
    // Both players wait on a single origin request.
    EXPECT_EQ(origin->heldCount(), 1);
    origin->release();
    EXPECT_EQ(player.ended().body, segment);
    EXPECT_EQ(late.ended().body, segment);
    EXPECT_EQ(origin->count("GET", "/v/seg1.m4s?token=t1&signature=a") + origin->count("GET", "/v/seg1.m4s?token=t2&signature=b"), 1);
    // Counts bodies and not heads: the playlist, put together again from its lines, and 1000 bytes
    // for each of the two players.
    EXPECT_EQ(cache->takeServedBytes(), qint64(lines.join('\n').toUtf8().size()) + 2000);
}

TEST_F(HLSProxyTest, OriginFailuresReachThePlayersAtOnce) {
    // Announced over 32 MiB: refused on its head, and the origin request ends.
    origin->on("GET", "/v/big.m4s", [this](const HTTPRequest&) {
        // One byte over the limit, by announcement alone.
        return heldSegment(segment, 10, HLSPlaybackCache::maxAnswerBytes + 1);
    });
    const QUrl big = await(cache->playbackURL(QUrl("https://edge.videohost.test/v/big.m4s"), expires));
    const RawReply refused = get(big);
    EXPECT_EQ(refused.status, 502);
    EXPECT_EQ(refused.headers["Content-Length"], "0");
    // Nobody called release, so the count falls only because the cache gave the request up.
    EXPECT_TRUE(spinUntil([&] { return origin->heldCount() == 0; }));

    // Cut after 400 bytes: the player's answer is cut too; the next request fetches again.
    FakeReply cut = heldSegment(segment, 400, 1000);
    cut.error = std::make_exception_ptr(URLError(URLError::networkConnectionLost, "RemoteHostClosedError"));
    FakeReply whole = FakeReply::text(200, segment);
    // Answers the first fetch of this address with the cut reply and the second with the whole
    // one.
    origin->queue("GET", "/v/seg1.m4s?token=t1&signature=a", {cut, whole});
    const QUrl first(playlistLines()[3]);
    Player player{first};
    ASSERT_TRUE(player.hasBody(400));
    origin->release();
    const RawReply cutShort = player.ended();
    // The head had gone out with the full length before the origin failed, so it was too late for
    // an error status. A body shorter than announced is how the player learns of it.
    EXPECT_EQ(cutShort.headers["Content-Length"], "1000");
    EXPECT_EQ(cutShort.body, segment.left(400));
    EXPECT_EQ(get(first).body, segment);
    // Two fetches show that the 400 bytes were not kept as the segment.
    EXPECT_EQ(origin->count("GET", "/v/seg1.m4s?token=t1&signature=a"), 2);
}

TEST_F(HLSProxyTest, AnswersStillBeingWrittenAreServedWhole) {
    // The disk write waits until the test opens the gate.
    auto gate = std::make_shared<QSemaphore>();
    // Opens the gate also when an ASSERT leaves the test early; otherwise the waiting write would
    // never finish.
    struct Opener {
        std::shared_ptr<QSemaphore> gate;
        ~Opener() { gate->release(); }
    } opener{gate};
    cache->writeFile = [gate](const QString& file, const QByteArray& bytes) {
        gate->acquire();
        // Hands the permit straight back, so a single release by the test lets every write
        // through, one after another.
        gate->release();
        writeFileAtomically(file, bytes);
    };
    const QStringList lines = playlistLines();
    ASSERT_EQ(lines.size(), 7);
    const QUrl first(lines[3]);
    const QUrl second(lines[5]);
    ASSERT_EQ(get(first).body, segment);
    for (int again = 0; again < 2; ++again) {
        const RawReply whole = get(second);
        EXPECT_EQ(whole.status, 200);
        EXPECT_EQ(whole.headers["Content-Length"], "1000");
        EXPECT_EQ(whole.body, segment);
        const RawReply part = get(first, "Range: bytes=10-19\r\n");
        EXPECT_EQ(part.status, 206);
        EXPECT_EQ(part.body, segment.mid(10, 10));
    }
    // Nothing is on disk yet, so the answers above came from memory, ranges and the other
    // signature included.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(origin->count("GET", "/v/seg1.m4s?token=t1&signature=a") + origin->count("GET", "/v/seg1.m4s?token=t2&signature=b"), 1);
    gate->release();
    EXPECT_TRUE(spinUntil([&] { return QDir(folder).entryList(QDir::Files).size() == 2; }));
    EXPECT_EQ(get(second).body, segment);
}

TEST_F(HLSProxyTest, AnswersAreStoredOnlyWithRoomToSpare) {
    // Ten bytes above the margin are too few for the playlist, so it is served but not stored.
    cache->freeSpace = [](const QString&) { return HLSPlaybackCache::storeMargin + 10; };
    const QUrl local = playlist();
    ASSERT_EQ(get(local).status, 200);
    ASSERT_EQ(get(local).status, 200);
    // With nothing stored, each request goes to the origin.
    EXPECT_EQ(origin->count("GET", "/v/index.m3u8?token=t1"), 2);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// ---- Stream session ----------------------------------------------------------------------

QString jwt(const QByteArray& payload) {
    // Only the middle part varies. It is encoded as JWTs are, with the URL alphabet and no
    // padding, so the reader must accept unpadded text.
    return "eyJhbGciOiJub25lIn0." + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding |
                                                                           QByteArray::OmitTrailingEquals)) +
           ".sig";
}

TEST(VideoStreamSessionTest, TokenExpiryReadsTheJwtPayloadOnly) {
    const auto expiry = [](const QString& token) {
        QUrl url("https://stream.videohost.test/v/index.m3u8");
        // Percent-encoding lets odd characters in a token pass through the query unchanged.
        url.setQuery("token=" + QString::fromLatin1(QUrl::toPercentEncoding(token)));
        return VideoStreamSession::tokenExpiry(url);
    };
    // Fractions of a second are kept: 1772434800.5 becomes 1772434800500 ms. The same number as a
    // string is not accepted.
    EXPECT_EQ(expiry(jwt(R"({"exp":1772434800.5})")), QDateTime::fromMSecsSinceEpoch(1772434800500, Qt::UTC));
    EXPECT_EQ(expiry(jwt(R"({"exp":"1772434800"})")), std::nullopt);
    EXPECT_EQ(expiry(jwt(R"({"nbf":1})")), std::nullopt);
    EXPECT_EQ(expiry(jwt("[1]")), std::nullopt);
    // A token has exactly three parts; two or four give no expiry.
    EXPECT_EQ(expiry("a.b"), std::nullopt);
    EXPECT_EQ(expiry("a.b.c.d"), std::nullopt);
    EXPECT_EQ(expiry("a.!!!!.c"), std::nullopt); // not Base64: refused, not skipped over
    EXPECT_EQ(expiry("a." + QString(9000, 'A') + ".c"), std::nullopt);
    EXPECT_EQ(VideoStreamSession::tokenExpiry(QUrl("https://stream.videohost.test/v/index.m3u8")), std::nullopt);
}

TEST(VideoStreamSessionTest, OnlySignedPlaylistsOfTheStreamHostGoThroughOneCache) {
    auto origin = std::make_shared<FakeTransport>();
    VideoStreamSession session("stream.videohost.test", "videohost.test");
    const QDateTime now(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC);
    session.now = [now] { return now; };
    session.makeTransport = [origin] { return origin; };
    // Builds a playlist address whose token expires at `exp`, in seconds since 1970.
    const auto signedURL = [](const QString& path, qint64 exp) {
        QUrl url("https://stream.videohost.test" + path);
        url.setQuery("token=" + jwt("{\"exp\":" + QByteArray::number(exp) + "}"));
        return url;
    };
    const qint64 later = now.toSecsSinceEpoch() + 600;
    // Another host, an extension in capitals, a file that is no playlist and an address without a
    // token each come back untouched, and no cache is made for them.
    for (const QUrl& unchanged : {QUrl("https://files.videohost.test/v/index.m3u8?token=" + jwt("{\"exp\":1}")),
                                  signedURL("/v/index.M3U8", later), signedURL("/v/clip.mp4", later),
                                  QUrl("https://stream.videohost.test/v/index.m3u8")}) {
        EXPECT_EQ(await(session.playbackURL(unchanged)), unchanged);
        EXPECT_EQ(session.cache(), nullptr);
    }
    const QUrl one = await(session.playbackURL(signedURL("/a/index.m3u8", later)));
    EXPECT_EQ(one.host(), "127.0.0.1");
    // The session owns this cache, so the pointer is good only until the expired link below drops
    // it.
    HLSPlaybackCache* first = session.cache();
    const QUrl two = await(session.playbackURL(signedURL("/b/index.m3u8", later)));
    // An equal port means that both playlists are served by one listener.
    EXPECT_EQ(two.port(), one.port());
    EXPECT_EQ(session.cache(), first);
    // An expired link: the cache refuses, is dropped, and the address plays directly.
    const QUrl expired = signedURL("/c/index.m3u8", now.toSecsSinceEpoch());
    EXPECT_EQ(await(session.playbackURL(expired)), expired);
    EXPECT_EQ(session.cache(), nullptr);
    const QUrl three = await(session.playbackURL(signedURL("/d/index.m3u8", later)));
    // Compared with null and not with `first`, which no longer points to a live cache; a new one
    // might even get the same address.
    EXPECT_NE(session.cache(), nullptr);
    EXPECT_EQ(three.host(), "127.0.0.1");
    session.close();
    EXPECT_EQ(session.cache(), nullptr);
}

} // namespace
