// A signed HLS stream from an https origin on this machine, through the playback cache's
// loopback proxy: the proxy rewrites the playlist and serves the segments, and the real
// player (under an X server) plays and seeks it.
#include "video/HLSPlaybackCache.h"
#include "video/player/VideoPicture.h"
#include "video/player/TrainingVideoPlayback.h"

#include "api/URLSessionTransport.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::spinUntil;

namespace {

// Serves the files of one folder over TLS on 127.0.0.1, one request per connection.
class TlsFileOrigin : public QObject {
public:
    // Paths in the order they were asked for, without their query: "/video.m3u8?token=abc" is
    // noted as "/video.m3u8". A path is noted before its file is looked up, so one answered with
    // 404 is here too.
    QStringList requests;
    // Set: a body sends this many bytes, then waits for release().
    std::optional<qint64> holdAfter;
    // Sends the rest of each held answer and then closes its connection. The list is emptied
    // before the loop, so a second call sends nothing twice. holdAfter stays set: a request that
    // comes later is held again.
    void release() {
        for (const auto& [socket, rest] : std::exchange(m_held, {}))
            if (socket) {
                socket->write(rest);
                socket->disconnectFromHost();
            }
    }

    // False when the certificate or key can't be read, or when the server can't listen. The key is
    // parsed as RSA, so it has to match the kind that SetUpTestSuite has openssl make.
    bool start(const QString& folder, const QString& certificate, const QString& key) {
        m_folder = folder;
        QFile certFile(certificate), keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        m_server.setSslConfiguration(tls);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // With no port given the system picks a free one, so port() means something only after
        // this call.
        return m_server.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket* socket) {
        // A request can arrive in several pieces. The handler shares this buffer from one call to
        // the next, and it lives as long as the connection does.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // The blank line ends the request's header; until it is there, nothing is answered.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // "GET /seg1.m4s?token=abc HTTP/1.1" splits into three parts, and the second, cut at
            // the question mark, gives "/seg1.m4s".
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = QString::fromUtf8(line.value(1)).section('?', 0, 0);
            requests << path;
            // The leading slash has to go: QDir::filePath returns an absolute path as it is, which
            // would leave the folder out.
            QFile file(QDir(m_folder).filePath(path.mid(1)));
            QByteArray answer;
            if (path.contains("..") || !file.open(QIODevice::ReadOnly)) {
                answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                const QByteArray body = file.readAll();
                const QByteArray type = path.endsWith(".m3u8") ? "application/vnd.apple.mpegurl" : "video/mp4";
                answer = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            }
            // Only a found file is held back; a 404 goes out whole even with holdAfter set.
            if (holdAfter && answer.contains("200 OK")) {
                // holdAfter counts body bytes, so the header and its four closing bytes are added.
                // With the blank line at 90 and holdAfter 1000, the first 1094 bytes go out now.
                // The Content-Length among them already states the full size, so the client knows
                // that more is to come.
                const qsizetype sent = answer.indexOf("\r\n\r\n") + 4 + *holdAfter;
                socket->write(answer.left(sent));
                m_held.append({QPointer<QTcpSocket>(socket), answer.mid(sent)});
                return;
            }
            socket->write(answer);
            // Closes only after the bytes written above have gone out.
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QSslServer m_server;
    QString m_folder;
    // Sockets with the bytes they still owe. A client that hangs up has its socket deleted, which
    // turns the pointer null, and release() passes over it.
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_held;
};

class StreamThroughProxy : public ::testing::Test {
protected:
    // The stream and the certificate, made once for every case (none changes them): fMP4
    // HLS of two seconds in one-second segments, and a certificate for this machine.
    static inline std::unique_ptr<QTemporaryDir> made;
    static inline bool madeWell = false;
    static QString madePath(const QString& file) { return made->filePath(file); }
    static void SetUpTestSuite() {
        made = std::make_unique<QTemporaryDir>();
        const QString hls = madePath("hls");
        QDir().mkpath(hls);
        // At 30 frames a second, a key frame every 30 frames lets each segment be cut at exactly
        // one second, which gives the two segments, seg0 and seg1, that the tests count on.
        // openssl runs only if ffmpeg succeeded, and SetUp stops each test when either failed.
        madeWell =
            QProcess::execute("ffmpeg",
                              {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=320x180:rate=30:duration=2", "-c:v", "libx264", "-preset", "ultrafast",
                               "-pix_fmt", "yuv420p", "-g", "30", "-f", "hls", "-hls_time", "1",
                               "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4", "-hls_fmp4_init_filename",
                               "init.mp4", "-hls_segment_filename", hls + "/seg%d.m4s", hls + "/video.m3u8"}) == 0 &&
            QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                          madePath("origin.key"), "-out", madePath("origin.pem"), "-days", "1",
                                          "-subj", "/CN=localhost", "-addext",
                                          "subjectAltName=DNS:localhost,IP:127.0.0.1"}) == 0;
    }
    static void TearDownTestSuite() { made.reset(); }

    QTemporaryDir dir;
    TlsFileOrigin origin;
    std::unique_ptr<HLSPlaybackCache> cache;
    // Taken when the fixture is built, before SetUp changes the default, so that TearDown can put
    // it back.
    QSslConfiguration before = QSslConfiguration::defaultConfiguration();

    void SetUp() override {
        ASSERT_TRUE(madeWell) << "ffmpeg made the stream and openssl the certificate";
        const QString hls = madePath("hls");
        const QString cert = madePath("origin.pem"), key = madePath("origin.key");
        ASSERT_TRUE(origin.start(hls, cert, key));
        // The origin's certificate is trusted for this test only.
        QSslConfiguration trusting = before;
        // The certificate is self-signed, so it has to be added as its own authority; without it
        // the TLS handshake with the origin would fail.
        trusting.addCaCertificates(QSslCertificate::fromPath(cert));
        QSslConfiguration::setDefaultConfiguration(trusting);
        cache = std::make_unique<HLSPlaybackCache>(
            dir.filePath("cache"), std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()),
            [] { return QDateTime::currentDateTimeUtc(); });
    }
    // Also runs when SetUp stopped early; the cache is then null and resetting it does nothing.
    void TearDown() override {
        cache.reset();
        QSslConfiguration::setDefaultConfiguration(before);
    }
    QUrl originURL(const QString& file) const {
        // The host is localhost, one of the names in the certificate. The origin ignores the
        // query.
        return QUrl(QStringLiteral("https://localhost:%1/%2?token=abc").arg(origin.port()).arg(file));
    }
    static QByteArray get(const QUrl& url) {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        // The origin answers from this same thread, so the wait has to keep the event loop
        // running. On a time-out the body is whatever came so far, and the caller's comparison
        // fails.
        spinUntil([&] { return reply->isFinished(); }, std::chrono::seconds(20));
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }
};

TEST_F(StreamThroughProxy, PlaylistAndSegmentsComeFromTheTlsOrigin) {
    const QUrl local = await(cache->playbackURL(originURL("video.m3u8"), QDateTime::currentDateTimeUtc().addSecs(600)));
    EXPECT_EQ(local.host(), "127.0.0.1");
    const QString playlist = QString::fromUtf8(get(local));
    ASSERT_TRUE(playlist.startsWith("#EXTM3U")) << playlist.toStdString();
    // Every address now points at the proxy, the init section's too.
    QStringList addresses;
    for (const QString& line : playlist.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            addresses << line;
    // Two seconds in one-second segments make two address lines. The init section's address stands
    // inside a tag line starting with '#', so it is checked separately.
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_TRUE(playlist.contains(QStringLiteral("URI=\"http://127.0.0.1:%1/").arg(*cache->port())));
    for (const QString& address : addresses)
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(*cache->port()))) << address.toStdString();
    QFile segment(madePath("hls/seg1.m4s"));
    ASSERT_TRUE(segment.open(QIODevice::ReadOnly));
    EXPECT_EQ(get(QUrl(addresses[1])), segment.readAll());
    // Exactly these two: the proxy passes on what is asked for and fetches neither the init
    // section nor the first segment ahead of time.
    EXPECT_EQ(origin.requests, (QStringList{"/video.m3u8", "/seg1.m4s"}));
}

TEST_F(StreamThroughProxy, SegmentBytesReachThePlayerBeforeTheOriginHasSentThemAll) {
    QFile file(madePath("hls/seg1.m4s"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray segment = file.readAll();
    // Leaves a real remainder once the first 1000 bytes are out.
    ASSERT_GT(segment.size(), 2000);
    origin.holdAfter = 1000;
    const QUrl local = await(cache->playbackURL(originURL("seg1.m4s"), QDateTime::currentDateTimeUtc().addSecs(600)));
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(local)));
    QByteArray received;
    // A proxy that collected the whole segment first would deliver nothing here, as the origin
    // keeps the rest until release().
    ASSERT_TRUE(spinUntil([&] {
        received += reply->readAll();
        return received.size() >= 1000;
    }));
    EXPECT_EQ(received, segment.left(1000));
    EXPECT_FALSE(reply->isFinished());
    EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), segment.size());
    origin.release();
    ASSERT_TRUE(spinUntil([&] { return reply->isFinished(); }));
    // The first 1000 bytes were already taken out of the reply, so the two parts together must
    // make the segment, with nothing lost or repeated where they meet.
    EXPECT_EQ(received + reply->readAll(), segment);
    EXPECT_EQ(origin.requests, QStringList{"/seg1.m4s"});
}

TEST_F(StreamThroughProxy, RealPlayerPlaysAndSeeksThroughTheProxy) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    VideoPictureWidget surface;
    surface.resize(320, 180);
    surface.show();
    TrainingVideoPlayback player;
    // The test waits for playback to stop by itself, which a looping video would not do.
    player.setLoops(false);
    player.engine().setVideoOutput(&surface);
    // The cache lives until TearDown, after the player is gone, so a plain pointer is enough for
    // the callback.
    HLSPlaybackCache* proxy = cache.get();
    player.streamAddress = [proxy](QUrl url) -> QCoro::Task<QUrl> {
        co_return co_await proxy->playbackURL(url, QDateTime::currentDateTimeUtc().addSecs(600));
    };
    await(player.load(originURL("video.m3u8")), std::chrono::seconds(40));
    ASSERT_FALSE(player.failure()) << player.failure()->toStdString();
    EXPECT_NEAR(player.duration(), 2.0, 0.2);
    // 1.2 s lies in the second segment, so the seek needs seg1.m4s; about 0.8 s is then left to
    // play to the end.
    player.seek(1.2);
    ASSERT_TRUE(spinUntil([&] { return !player.seeking(); }, std::chrono::seconds(15)));
    player.togglePlayback();
    ASSERT_TRUE(spinUntil([&] { return !player.playing(); }, std::chrono::seconds(20)));
    EXPECT_NEAR(player.time(), player.duration(), 0.05);
    // The player read every byte from the proxy; the origin saw the playlist and segments.
    EXPECT_TRUE(origin.requests.contains("/video.m3u8"));
    EXPECT_TRUE(origin.requests.contains("/seg1.m4s"));
    EXPECT_GT(proxy->takeServedBytes(), 0);
    player.close();
}

} // namespace
