/*
 * Covers avatars from their geometry and initials to the loading of their pictures. The drawing
 * tests grab a widget and compare pixels, while the stack test reads counts and rectangles. The
 * loading tests feed BCImageLoader from a local HTTP server, from promises the test fulfils by
 * hand, or from an in-memory transport, and then look at the avatar, the photo or the loader's
 * cache. Loads end through the event loop, so these tests wait with waitFor or await before they
 * check a result.
 */
#include "design/BCAccessible.h"
#include "api/ImageFetch.h"
#include "design/BCAvatar.h"
#include "design/BCEnvironment.h"
#include "design/BCImageLoader.h"
#include "support/Await.h"
#include "support/api/FakeTransport.h"
#include "support/ui/PictureLoaders.h"
#include "support/ui/ViewFixture.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPainter>
#include <QPromise>
#include <QCoro/QCoroFuture>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;
using AvatarSize = BCAvatar::Size;

class AvatarTest : public ViewTest {};

TEST_F(AvatarTest, DiameterFollowsTextSizeUpToOneAndAHalf) {
    struct Row {
        AvatarSize size;
        double scale, d;
    };
    // The scale is capped at 1.5: md is 40 at scale 1, so scale 2.0 gives 60 and not 80. Scales
    // below 1 do shrink it, and the result stays fractional, as 20.4 shows.
    const Row rows[] = {{AvatarSize::md, 1.0, 40}, {AvatarSize::xl, 1.0, 104}, {AvatarSize::md, 2.0, 60}, {AvatarSize::xs, 0.85, 20.4},
                        {AvatarSize::lg, 1.5, 84}};
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(BCAvatar::diameter(r.size, r.scale), r.d);
    BCAvatar plain(QStringLiteral("Anna"), std::nullopt, AvatarSize::md, false);
    BCAvatar me(QStringLiteral("Anna"), std::nullopt, AvatarSize::md, true);
    EXPECT_EQ(plain.sizeHint(), QSize(40, 40));
    EXPECT_EQ(me.sizeHint(), QSize(48, 48)) << "4 points of padding around for the ring";
    EXPECT_TRUE(BCAccessible::isHidden(&plain));
}

TEST_F(AvatarTest, InitialsTable) {
    struct Row {
        const char* name;
        const char* initials;
    };
    // The first letters of the first and last words are taken, so a middle name drops out. Only
    // spaces part words here: with a tab between them, the two names count as one word.
    // Upper-casing can lengthen a letter, as ß becomes SS, and the emoji takes two UTF-16 units
    // that must stay together.
    const Row rows[] = {
        {"anna maria schmidt", "AS"}, {"Anna", "A"},          {"  anna   schmidt  ", "AS"},
        {"anna\tschmidt", "A"},       {"", ""},               {"   ", ""},
        {"émile zola", "ÉZ"},         {"ßabine", "SS"},       {"\xF0\x9F\x98\x80 smile", "\xF0\x9F\x98\x80S"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(BCAvatar::initials(QString::fromUtf8(r.name)), QString::fromUtf8(r.initials)) << r.name;
}

TEST_F(AvatarTest, RingAndEmptyNameDrawing) {
    BCAvatar me(QStringLiteral("Anna"), std::nullopt, AvatarSize::md, true);
    me.resize(me.sizeHint());
    const QImage img = me.grab().toImage();
    // The hint is 48 square, so x = 24 is the middle column. Going down it, the ring covers 0 to
    // 2, the gap 2 to 4, and the disc starts at 4. The mask drops the alpha byte, so only the
    // colour is compared.
    EXPECT_EQ(img.pixel(24, 1) & 0xFFFFFF, 0x1857F5u) << "2-point ring at the outer edge";
    EXPECT_EQ(qAlpha(img.pixel(24, 3)), 0) << "2-point gap";
    EXPECT_EQ(img.pixel(24, 6) & 0xFFFFFF, 0xEFF2FAu) << "inset disc";

    // A name of spaces yields no initials, so the symbol is drawn instead.
    BCAvatar nobody(QStringLiteral("   "), std::nullopt, AvatarSize::xl, false);
    nobody.resize(nobody.sizeHint());
    const QImage blank = nobody.grab().toImage();
    // Counts pixels of exactly the muted colour. Blended edge pixels don't match, and the
    // threshold leaves the symbol's shape and position open.
    int muted = 0;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            if ((blank.pixel(x, y) & 0xFFFFFF) == 0x536380u)
                ++muted;
    EXPECT_GT(muted, 30) << "the person symbol in the muted colour";
}

// An initials avatar draws the disc and initials of its name, its size at the text size in
// effect and the appearance, as they are when it paints: renamed, at another text size or in
// the other appearance it never shows what it or another avatar drew before.
TEST_F(AvatarTest, InitialsFollowTheNameTextSizeAndAppearance) {
    struct Row {
        const char* name;
        BC::DynamicTypeSize typeSize;
        const char* appearance;
    };
    // Consecutive rows change the name, then the text size, then the appearance, then name and
    // size together, and the last returns to the first state. A drawing kept under a key that
    // lacks one of these would turn up in a later row.
    const Row rows[] = {{"Anna Schmidt", BC::DynamicTypeSize::large, "light"},
                        {"Bea Kurz", BC::DynamicTypeSize::large, "light"},
                        {"Bea Kurz", BC::DynamicTypeSize::accessibility2, "light"},
                        {"Bea Kurz", BC::DynamicTypeSize::accessibility2, "dark"},
                        {"Anna Schmidt", BC::DynamicTypeSize::large, "dark"},
                        {"Anna Schmidt", BC::DynamicTypeSize::large, "light"}};
    BCAvatar avatar(QStringLiteral("Anna Schmidt"), std::nullopt, AvatarSize::md, false);
    // Goes through the same states as the first avatar, so a drawing wrongly shared between
    // avatars is noticed too.
    BCAvatar other(QStringLiteral("Anna Schmidt"), std::nullopt, AvatarSize::md, false);
    for (const Row& row : rows) {
        BCEnvironment::instance().setTypeSize(row.typeSize);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(row.appearance));
        const QString name = QString::fromUtf8(row.name);
        avatar.setName(name);
        other.setName(name);
        avatar.resize(avatar.sizeHint());
        other.resize(avatar.sizeHint());
        const double d = avatar.diameter();
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(&avatar);
        QImage expected(avatar.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has ended before the image is
            // compared.
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            // The diameter may be fractional while the widget has whole pixels, so the disc is
            // centred in the widget rather than placed at its corner.
            const QPointF centre = QRectF(avatar.rect()).center();
            BC::paintInitials(p, QRectF(centre - QPointF(d / 2, d / 2), QSizeF(d, d)), name, d * 0.36, scheme);
        }
        for (BCAvatar* shown : {&avatar, &other}) {
            const QImage drawn = shown->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(drawn.size(), expected.size()) << row.name;
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                    // A pixel counts as differing when any channel is off by more than 2. That
                    // absorbs rounding from converting premultiplied colours, while a wrong
                    // letter, size or scheme goes far beyond it.
                    differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                                 std::abs(qBlue(a) - qBlue(b)) > 2 || std::abs(qAlpha(a) - qAlpha(b)) > 2;
                }
            EXPECT_EQ(differing, 0) << row.name << " at " << int(row.typeSize) << " in " << row.appearance
                                    << (shown == &other ? " (the second avatar)" : "");
        }
    }
}

TEST_F(AvatarTest, StackTable) {
    struct Row {
        int names;
        std::optional<int> total;
        int maxVisible;
        int visible;
        const char* chip;
    };
    // The chip counts the people not shown: the larger of total and the number of names, less the
    // visible ones. Two names of 10 give +8, while a total of 2 for three names is too low and
    // gives no chip. With no total the names alone count, so 5 names showing 3 give +2. A maximum
    // of 0 shows the chip by itself.
    const Row rows[] = {
        {5, std::nullopt, 3, 3, "+2"}, {2, 10, 3, 2, "+8"}, {3, 2, 3, 3, ""},
        {0, 4, 3, 0, "+4"},            {0, std::nullopt, 3, 0, ""}, {4, std::nullopt, 0, 0, "+4"},
    };
    for (const auto& r : rows) {
        QStringList names;
        for (int i = 0; i < r.names; ++i)
            names << QStringLiteral("Player %1").arg(i);
        BCAvatarStack stack(names, r.total, AvatarSize::sm, r.maxVisible);
        EXPECT_EQ(stack.visibleCount(), r.visible);
        EXPECT_EQ(stack.chipText(), QLatin1String(r.chip));
        // The chip has a rectangle of its own, after those of the avatars.
        EXPECT_EQ(stack.itemRects().size(), r.visible + (QLatin1String(r.chip).isEmpty() ? 0 : 1));
    }
    // Items overlap by 6; an xs chip is at least 24 inside its 2-point ring.
    BCAvatarStack xs({QStringLiteral("A"), QStringLiteral("B")}, 5, AvatarSize::xs, 2);
    const auto rects = xs.itemRects();
    ASSERT_EQ(rects.size(), 3);
    EXPECT_DOUBLE_EQ(rects[1].left(), rects[0].right() - 6);
    // The rectangle includes the ring, 2 points on each side, so 4 come off before the comparison.
    EXPECT_GE(rects[2].height() - 4, 24);
    EXPECT_GE(rects[2].width() - 4, 24);
    EXPECT_TRUE(BCAccessible::isHidden(&xs));
}

// Encodes a picture of one colour in memory. PNG is lossless, so tests can compare the decoded
// colour exactly.
QByteArray pngBytes(QSize size, QColor color) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

TEST_F(AvatarTest, LoaderRefusesUnsafeUrls) {
    struct Row {
        const char* url;
        bool allowed;
    };
    // https is accepted for a remote host, plain http only for this machine, whether written as a
    // name, an IPv4 or an IPv6 address. Other schemes and an empty URL are refused.
    const Row rows[] = {{"https://cdn.example.com/a.png", true}, {"http://127.0.0.1:8080/a.png", true},
                        {"http://localhost/a.png", true},        {"http://[::1]/a.png", true},
                        {"http://cdn.example.com/a.png", false}, {"file:///etc/passwd", false},
                        {"ftp://example.com/a.png", false},      {"", false}};
    for (const auto& r : rows)
        EXPECT_EQ(URLSessionTransport::isSendableURL(QUrl(QString::fromLatin1(r.url))), r.allowed) << r.url;
}

TEST_F(AvatarTest, PhotoLoadsFromTheServerAndFailuresKeepTheInitials) {
    QHttpServer server;
    const QByteArray wide = pngBytes({80, 40}, QColor(0xCC, 0x22, 0x11));
    // The bytes are captured by value because the handler runs later, when a request comes in.
    server.route(QStringLiteral("/wide.png"), [wide] { return QHttpServerResponse("image/png", wide); });
    server.route(QStringLiteral("/junk.png"), [] { return QHttpServerResponse("image/png", QByteArray("nope")); });
    // The system picks a free port; 0 means that listening failed. The server answers from this
    // thread's event loop, so a wait that blocked the loop would never see a reply.
    const quint16 port = server.listen(QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    QNetworkAccessManager network;
    const auto url = [&](const char* path) { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)); };
    // Plain http to this machine only for a development backend on this machine.
    const auto owned = testsupport::ui::pictureLoader(&network, url(""));
    BCImageLoader& loader = *owned;
    // The same local address is refused when the loader is set up for a backend elsewhere, so the
    // permission depends on the backend and not on the picture's URL alone.
    const auto againstARealServer = testsupport::ui::pictureLoader(&network, QUrl(QStringLiteral("https://api.example.test")));
    EXPECT_THROW(testsupport::await(againstARealServer->load(url("/wide.png"))), std::runtime_error);

    BCAvatar photo(QStringLiteral("Anna"), url("/wide.png"), AvatarSize::md, false, nullptr, &loader);
    BCAvatar junk(QStringLiteral("Anna"), url("/junk.png"), AvatarSize::md, false, nullptr, &loader);
    BCAvatar missing(QStringLiteral("Anna"), url("/missing.png"), AvatarSize::md, false, nullptr, &loader);
    EXPECT_FALSE(photo.hasPhoto()) << "initials while loading";
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return photo.hasPhoto(); }));
    photo.resize(photo.sizeHint());
    const QImage img = photo.grab().toImage();
    EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, 0xCC2211u) << "cropped to fill, not squeezed";

    // A direct caller gets an exception both for bytes that are no picture and for a path without
    // a route. The avatars given the same URLs just stay without a photo.
    EXPECT_THROW(testsupport::await(loader.load(url("/junk.png"))), std::runtime_error);
    EXPECT_THROW(testsupport::await(loader.load(url("/missing.png"))), std::runtime_error);
    EXPECT_FALSE(junk.hasPhoto());
    EXPECT_FALSE(missing.hasPhoto());
    EXPECT_THROW(testsupport::await(loader.load(QUrl(QStringLiteral("file:///etc/hostname")))), std::runtime_error);
}

// A photo's load that ends after the photo was given another URL, or after the photo went,
// changes nothing: only the last URL's picture shows, and a photo that went is not touched.
TEST_F(AvatarTest, APhotoTakesOnlyItsLastURLsPictureAndOneThatWentTakesNone) {
    // Each picture arrives when the test lets it.
    QMap<QString, std::shared_ptr<QPromise<QByteArray>>> held;
    for (const char* path : {"/first.png", "/second.png", "/gone.png"}) {
        // Shared, because the map is copied into the loader's fetch function below: both copies
        // must lead to the same promise for the test to fulfil what the loader awaits.
        auto promise = std::make_shared<QPromise<QByteArray>>();
        promise->start();
        held.insert(QString::fromLatin1(path), promise);
    }
    // The fetch suspends on the promise held for the URL's path, so no picture arrives until
    // arrive() finishes that promise.
    BCImageLoader loader(
        [held](QUrl url) -> QCoro::Task<QByteArray> { co_return co_await held.value(url.path())->future(); },
        [](const QUrl&) { return true; });
    const auto url = [](const char* path) { return QUrl(QStringLiteral("https://cdn.example.test%1").arg(path)); };
    const auto arrive = [&](const char* path, QColor color) {
        QPromise<QByteArray>& promise = *held.value(QString::fromLatin1(path));
        promise.addResult(pngBytes({20, 20}, color));
        promise.finish();
    };
    int changes = 0;
    BCAvatarPhoto photo([&] { ++changes; }, &loader);
    photo.setURL(url("/first.png"));
    // The first load is still under way here, so two loads are open for one photo.
    photo.setURL(url("/second.png"));
    arrive("/first.png", QColor(0x11, 0x22, 0x33));
    // Waits until the loader has cached the first picture. Without this, the checks below could
    // pass merely because nothing had arrived yet.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return loader.cached(url("/first.png")).has_value(); }));
    EXPECT_TRUE(photo.image().isNull()) << "the first URL's picture came after the second was asked for";
    EXPECT_EQ(changes, 0);
    arrive("/second.png", QColor(0x44, 0x55, 0x66));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !photo.image().isNull(); }));
    EXPECT_EQ(photo.image().pixel(5, 5) & 0xFFFFFF, 0x445566u);
    EXPECT_EQ(photo.url(), url("/second.png"));
    EXPECT_EQ(changes, 1);
    // Given the same URL again, it keeps its picture.
    photo.setURL(url("/second.png"));
    EXPECT_FALSE(photo.image().isNull());
    EXPECT_EQ(changes, 1);

    // Declared outside the block so that a late callback would still write to a living variable
    // and be seen.
    bool touched = false;
    {
        BCAvatarPhoto gone([&] { touched = true; }, &loader);
        gone.setURL(url("/gone.png"));
    }
    arrive("/gone.png", QColor(0x77, 0x88, 0x99));
    // The loader finishes and caches the picture although the photo that asked for it is gone.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return loader.cached(url("/gone.png")).has_value(); }));
    EXPECT_FALSE(touched);
    // A picture the loader holds shows at once.
    BCAvatarPhoto kept([] {}, &loader);
    // No wait follows: a cached picture has to be there when setURL returns.
    kept.setURL(url("/gone.png"));
    EXPECT_FALSE(kept.image().isNull());
}

// Pictures far larger than any view shows, from the in-memory transport.
class PictureLoaderTest : public ::testing::Test {
protected:
    // Must stay ahead of the loader, whose initializer uses it; members are initialized in the
    // order of their declaration.
    std::shared_ptr<testsupport::FakeTransport> transport = std::make_shared<testsupport::FakeTransport>();
    BCImageLoader loader{imageFetch(transport, BCImageLoader::maxBytes),
                         [](const QUrl& url) { return url.scheme() == u"https"; }};
    // Each number gives a URL of its own, and so a cache entry of its own, while all of them match
    // the /huge-* route.
    static QUrl address(int i) { return QUrl(QStringLiteral("https://cdn.example.test/huge-%1.png").arg(i)); }
};

TEST_F(PictureLoaderTest, AHugePictureArrivesScaledAndTheCacheStaysWithinItsBytes) {
    // 1,600 × 1,200 pixels in a few KiB: 7.3 MiB once decoded at full size.
    const QByteArray huge = pngBytes({1600, 1200}, QColor(0x11, 0x66, 0xCC));
    transport->on("GET", "/huge-*", [&](const HTTPRequest&) { return testsupport::FakeReply::text(200, huge); });
    const QImage first = testsupport::await(loader.load(address(0)));
    // 1600 × 1200 is 4:3, so with the longer side brought down to largestSide the height is three
    // quarters of it.
    EXPECT_EQ(first.size(), QSize(BCImageLoader::largestSide, BCImageLoader::largestSide * 3 / 4));
    EXPECT_EQ(first.pixel(10, 10) & 0xFFFFFF, 0x1166CCu);
    // The cache counts the bytes of the scaled, decoded image, not those of the download.
    EXPECT_EQ(loader.cachedBytes(), first.sizeInBytes());

    // More pictures than the bytes allow: the oldest make room, whatever their number.
    const qint64 fitting = BCImageLoader::cacheBytes / first.sizeInBytes();
    // Together with picture 0 this loads five more than fit: if 10 fitted, pictures 0 to 14 would
    // be loaded. The oldest must therefore go whatever the two constants are.
    for (int i = 1; i <= fitting + 4; ++i)
        testsupport::await(loader.load(address(i)));
    EXPECT_LE(loader.cachedBytes(), BCImageLoader::cacheBytes);
    EXPECT_FALSE(loader.cached(address(0))) << "the first went for the later ones";
    EXPECT_TRUE(loader.cached(address(fitting + 4)));
}

// A JPEG whose frame header gives `claimed` as its size; its few real pixels are all there is.
QByteArray jpegClaiming(QSize claimed) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0x11, 0x66, 0xCC));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // Finds the marker of a baseline frame header. After its two bytes come a two-byte length and
    // one byte of precision, so the height is at offset 5 and the width at 7, each with the high
    // byte first. A height of 20000 is 0x4E20 and is written as 4E, 20. Two bytes hold at most
    // 65535, so the claimed sides must not exceed that.
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    bytes[frame + 5] = char(claimed.height() >> 8);
    bytes[frame + 6] = char(claimed.height() & 0xff);
    bytes[frame + 7] = char(claimed.width() >> 8);
    bytes[frame + 8] = char(claimed.width() & 0xff);
    return bytes;
}

// A picture of far more pixels than anything shows is refused from its header alone, before
// seconds go to decoding it; one of a camera's size is still read.
TEST_F(PictureLoaderTest, APictureOfFarTooManyPixelsIsRefusedFromItsHeader) {
    struct Case {
        QSize claimed;
        bool refused;
    };
    // The products tell the cases apart: 60000 × 1200 is 72,000,000 pixels and is refused, while
    // 8192 × 8192 is 67,108,864 and is read. A readable case must give an image even though the
    // file's data ends long before the claimed size is filled.
    const Case cases[] = {{{20000, 20000}, true}, {{60000, 1200}, true}, {{8192, 8192}, false}, {{8000, 6000}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.claimed.width() << "x" << c.claimed.height());
        EXPECT_EQ(BCImageLoader::decode(jpegClaiming(c.claimed), BCImageLoader::largestSide).isNull(), c.refused);
    }
    const QByteArray huge = jpegClaiming({20000, 20000});
    transport->on("GET", "/huge-*", [&](const HTTPRequest&) { return testsupport::FakeReply::text(200, huge); });
    // The refusal reaches a caller of load as an exception, and nothing is left in the cache.
    EXPECT_THROW(testsupport::await(loader.load(address(0))), std::runtime_error);
    EXPECT_EQ(loader.cachedBytes(), 0);
}

TEST_F(PictureLoaderTest, TheDecodeRunsOffTheMainThreadAndALoaderThatWentTakesNothing) {
    const QByteArray picture = pngBytes({1200, 600}, QColor(0x22, 0xAA, 0x44));
    transport->on("GET", "/huge-*", [&](const HTTPRequest&) { return testsupport::FakeReply::text(200, picture); });
    // One worker, kept busy until released: a decode can only wait for it.
    QThreadPool* pool = QThreadPool::globalInstance();
    // The pool is shared by the whole process, so its limit is kept here and put back at the end.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore busy;
    QSemaphore started;
    // Takes the only worker and holds it until busy is released, so decodes queue up behind it.
    pool->start([&] {
        started.release();
        busy.acquire();
    });
    // Returns once the blocking job really runs. Before that, the worker might not be taken yet.
    started.acquire();

    std::optional<QImage> delivered;
    QThread* deliveredOn = nullptr;
    auto owned = std::make_unique<BCImageLoader>(imageFetch(transport, BCImageLoader::maxBytes),
                                                 [](const QUrl&) { return true; });
    // Turns null when the loader is deleted, which the last check uses.
    QPointer<BCImageLoader> gone = owned.get();
    // The loader's pointer and the URL are copied into the coroutine. The two results are
    // references, so the variables behind them must outlive the task.
    auto keep = [](BCImageLoader* from, QUrl url, std::optional<QImage>& out, QThread*& thread) -> QCoro::Task<void> {
        out = co_await from->load(url);
        thread = QThread::currentThread();
    };
    // The tasks start at once and run until they first have to wait. They are kept in variables,
    // as their results arrive later.
    auto waiting = keep(&loader, address(1), delivered, deliveredOn);
    std::optional<QImage> forTheDead;
    QThread* unused = nullptr;
    auto orphan = keep(owned.get(), address(2), forTheDead, unused);
    // Both requests must have reached the transport, so that the next check looks at loads that
    // are past asking and not at loads that never began.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return transport->requests.size() == 2; }));
    testsupport::ui::settle();
    EXPECT_FALSE(delivered) << "the main thread went on while the picture waits for its decode";
    owned.reset(); // the second requester goes while its picture is decoded
    busy.release();
    // The second caller gets its picture too, although its loader is gone by then: the wait ends
    // instead of hanging.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return delivered.has_value() && forTheDead.has_value(); }));
    // The blocking job uses the two semaphores by reference, so it has to be over before they go
    // out of scope.
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(deliveredOn, QThread::currentThread()) << "handed back on the main thread";
    // The source is 2:1, so the height is half of largestSide.
    EXPECT_EQ(delivered->size(), QSize(BCImageLoader::largestSide, BCImageLoader::largestSide / 2));
    EXPECT_TRUE(loader.cached(address(1)));
    EXPECT_FALSE(gone);
}

} // namespace
