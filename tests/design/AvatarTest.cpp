#include "design/BCAccessible.h"
#include "design/BCAvatar.h"
#include "design/BCImageLoader.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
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
    EXPECT_EQ(img.pixel(24, 1) & 0xFFFFFF, 0x1857F5u) << "2-point ring at the outer edge";
    EXPECT_EQ(qAlpha(img.pixel(24, 3)), 0) << "2-point gap";
    EXPECT_EQ(img.pixel(24, 6) & 0xFFFFFF, 0xEFF2FAu) << "inset disc";

    BCAvatar nobody(QStringLiteral("   "), std::nullopt, AvatarSize::xl, false);
    nobody.resize(nobody.sizeHint());
    const QImage blank = nobody.grab().toImage();
    int muted = 0;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            if ((blank.pixel(x, y) & 0xFFFFFF) == 0x536380u)
                ++muted;
    EXPECT_GT(muted, 30) << "the person symbol in the muted colour";
}

TEST_F(AvatarTest, StackTable) {
    struct Row {
        int names;
        std::optional<int> total;
        int maxVisible;
        int visible;
        const char* chip;
    };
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
        EXPECT_EQ(stack.itemRects().size(), r.visible + (QLatin1String(r.chip).isEmpty() ? 0 : 1));
    }
    // Items overlap by 6; an xs chip is at least 24 inside its 2-point ring.
    BCAvatarStack xs({QStringLiteral("A"), QStringLiteral("B")}, 5, AvatarSize::xs, 2);
    const auto rects = xs.itemRects();
    ASSERT_EQ(rects.size(), 3);
    EXPECT_DOUBLE_EQ(rects[1].left(), rects[0].right() - 6);
    EXPECT_GE(rects[2].height() - 4, 24);
    EXPECT_GE(rects[2].width() - 4, 24);
    EXPECT_TRUE(BCAccessible::isHidden(&xs));
}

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
    const Row rows[] = {{"https://cdn.example.com/a.png", true}, {"http://127.0.0.1:8080/a.png", true},
                        {"http://localhost/a.png", true},        {"http://[::1]/a.png", true},
                        {"http://cdn.example.com/a.png", false}, {"file:///etc/passwd", false},
                        {"ftp://example.com/a.png", false},      {"", false}};
    for (const auto& r : rows)
        EXPECT_EQ(BCImageLoader::isAllowed(QUrl(QString::fromLatin1(r.url))), r.allowed) << r.url;
}

TEST_F(AvatarTest, PhotoLoadsFromTheServerAndFailuresKeepTheInitials) {
    QHttpServer server;
    const QByteArray wide = pngBytes({80, 40}, QColor(0xCC, 0x22, 0x11));
    server.route(QStringLiteral("/wide.png"), [wide] { return QHttpServerResponse("image/png", wide); });
    server.route(QStringLiteral("/junk.png"), [] { return QHttpServerResponse("image/png", QByteArray("nope")); });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    QNetworkAccessManager network;
    const auto url = [&](const char* path) { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)); };
    // Plain http to this machine only for a development backend on this machine.
    BCImageLoader loader(&network, url(""));
    BCImageLoader againstARealServer(&network, QUrl(QStringLiteral("https://api.example.test")));
    EXPECT_THROW(testsupport::await(againstARealServer.load(url("/wide.png"))), std::runtime_error);

    BCAvatar photo(QStringLiteral("Anna"), url("/wide.png"), AvatarSize::md, false, nullptr, &loader);
    BCAvatar junk(QStringLiteral("Anna"), url("/junk.png"), AvatarSize::md, false, nullptr, &loader);
    BCAvatar missing(QStringLiteral("Anna"), url("/missing.png"), AvatarSize::md, false, nullptr, &loader);
    EXPECT_FALSE(photo.hasPhoto()) << "initials while loading";
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return photo.hasPhoto(); }));
    photo.resize(photo.sizeHint());
    const QImage img = photo.grab().toImage();
    EXPECT_EQ(img.pixel(20, 20) & 0xFFFFFF, 0xCC2211u) << "cropped to fill, not squeezed";

    EXPECT_THROW(testsupport::await(loader.load(url("/junk.png"))), std::runtime_error);
    EXPECT_THROW(testsupport::await(loader.load(url("/missing.png"))), std::runtime_error);
    EXPECT_FALSE(junk.hasPhoto());
    EXPECT_FALSE(missing.hasPhoto());
    EXPECT_THROW(testsupport::await(loader.load(QUrl(QStringLiteral("file:///etc/hostname")))), std::runtime_error);
}

} // namespace
