// The cover pipeline on small photos made here (turned, large, with a comment), the
// crop geometry, the focus texts and the two cover requests.
#include "api/APIError.h"
#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "players/PlayerCover.h"
#include "support/Await.h"
#include "support/PictureHeaders.h"
#include "support/api/FakeTransport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

using testsupport::FakeReply;
using testsupport::FakeTransport;

namespace {

// Text set on the QImage is written by Qt's JPEG writer as a comment segment, which is how a test
// gets a file with a private note in it. With no comment the picture is encoded as it is.
QByteArray coverTestJPEG(const QImage& image, const QString& comment = {}) {
    QImage copy = image;
    if (!comment.isEmpty())
        copy.setText(QStringLiteral("Description"), comment);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(copy);
    return bytes;
}

// A big-endian Exif APP1 segment holding only an orientation tag.
QByteArray coverTestExif(quint16 orientation) {
    // The byte strings hold zeros, so each one is given its length; without it the array would end
    // at the first zero. The last four bytes are the offset of the first directory, 8, directly
    // after this header.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                                  // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);          // Orientation, SHORT, 1
    // A SHORT fills only the first two bytes of the entry's four-byte value field, high byte
    // first. The two zero bytes added next pad the rest.
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4);                          // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // A segment's length counts its own two bytes but not the marker. Here the TIFF part is 26
    // bytes and the payload 32, so the length is 34, written as 00 22.
    const int length = payload.size() + 2;
    return QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + payload;
}

// The first two bytes of a JPEG are its start marker, which must stay in front, so the new segment
// goes right behind it and before the segments the writer made.
QByteArray withSegmentAfterStart(const QByteArray& jpeg, const QByteArray& segment) {
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage coverTestHalves(int width, int height) {
    // Left half red, right half blue: shows which way a photo was turned.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
    return image;
}

} // namespace

TEST(PlayerCoverPipeline, TurnsUprightScalesAndKeepsOnlyPixels) {
    // Orientation 6: the stored photo is shown turned a quarter clockwise.
    const QByteArray turned =
        withSegmentAfterStart(coverTestJPEG(coverTestHalves(80, 40)), coverTestExif(6) +
                              QByteArray("\xff\xfe\x00\x0bsecret!!!", 13));
    // The 80 × 40 photo also carries a hand-made comment segment: its length of 11 is two length
    // bytes and the nine characters of the text, 13 bytes with the marker.
    const auto prepared = PlayerCover::makeCoverJPEG(turned);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->image.size(), QSize(40, 80));
    // After a clockwise turn the stored left half (red) is on top.
    EXPECT_GT(qRed(prepared->image.pixel(20, 5)), 150);
    // JPEG is lossy, so the colours are compared with 150 rather than with the 220 that was drawn.
    // Rows 5 and 75 lie far from the seam at row 40, where red and blue blend.
    EXPECT_GT(qBlue(prepared->image.pixel(20, 75)), 150);
    // The upload carries no Exif segment, no comment and no orientation of its own.
    EXPECT_FALSE(prepared->jpeg.contains("Exif"));
    EXPECT_FALSE(prepared->jpeg.contains("secret"));
    // FF FE is the marker of a comment segment. In compressed pixel data an FF byte is followed by
    // a zero, so the pair can't turn up there by chance.
    EXPECT_FALSE(prepared->jpeg.contains(QByteArray("\xff\xfe", 2)));
    QBuffer buffer;
    buffer.setData(prepared->jpeg);
    buffer.open(QIODevice::ReadOnly);
    // The reader's size is the stored one, before any orientation is applied, so 40 × 80 shows
    // that the pixels themselves were turned.
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.size(), QSize(40, 80));
    EXPECT_TRUE(reader.text(QStringLiteral("Description")).isEmpty());

    // Qt's reader puts a JPEG comment into the image's text and its writer writes that text out
    // again, so decoding and encoding alone would carry the note along.
    const auto commented = PlayerCover::makeCoverJPEG(coverTestJPEG(coverTestHalves(20, 10), "a private note"));
    ASSERT_TRUE(commented);
    EXPECT_FALSE(commented->jpeg.contains("private note"));
}

TEST(PlayerCoverPipeline, ScalesTheLongerSideToTheLimitAndRefusesNonImages) {
    // A photo whose header claims far more pixels than any camera takes is refused before it
    // is decoded.
    QByteArray claimingHuge = coverTestJPEG(coverTestHalves(64, 64));
    // FF C0 starts the baseline frame header: two marker bytes, two of length, one of precision,
    // then height at offset 5 and width at 7, high byte first. 20000 becomes 4E 20, while the
    // pixel data behind it is still that of a 64 × 64 picture.
    const qsizetype frame = claimingHuge.indexOf(QByteArray("\xff\xc0", 2));
    for (int at : {5, 7}) { // height, width: 20000 each
        claimingHuge[frame + at] = char(20000 >> 8);
        claimingHuge[frame + at + 1] = char(20000 & 0xff);
    }
    EXPECT_FALSE(PlayerCover::makeCoverJPEG(claimingHuge));
    // The pixels are left unfilled because only the size is checked. The longer side goes from
    // 6000 to 2400, a factor of 0.4, which takes 4000 to 1600.
    const auto large = PlayerCover::makeCoverJPEG(coverTestJPEG(QImage(6000, 4000, QImage::Format_RGB32)));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->image.size(), QSize(2400, 1600));
    // Both sides are already under the limit, so the photo keeps its size and isn't enlarged.
    const auto small = PlayerCover::makeCoverJPEG(coverTestJPEG(coverTestHalves(1200, 800)));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->image.size(), QSize(1200, 800));

    EXPECT_FALSE(PlayerCover::makeCoverJPEG({}));
    EXPECT_FALSE(PlayerCover::makeCoverJPEG("not an image at all"));
    // Forty bytes keep the start marker but end before any pixel data, so a file that begins like
    // a JPEG must be refused as well.
    EXPECT_FALSE(PlayerCover::makeCoverJPEG(coverTestJPEG(coverTestHalves(20, 10)).left(40)));

    // The worker gives the same answer and resumes here.
    const auto viaWorker = testsupport::await(PlayerCover::makeCoverJPEGOnWorker(coverTestJPEG(coverTestHalves(30, 20))));
    ASSERT_TRUE(viaWorker);
    EXPECT_EQ(viaWorker->image.size(), QSize(30, 20));
}

TEST(PlayerCoverPipeline, RefusesFailedAndOversizedPhotos) {
    EXPECT_EQ(PlayerCover::refusal(std::nullopt), QString::fromUtf8("Couldn’t open that photo. Choose another image."));
    PlayerCover::Prepared prepared;
    // The limit itself is still accepted and one byte more is not. Only the byte count matters
    // here: the bytes are no JPEG and the image is left empty.
    prepared.jpeg = QByteArray(PlayerCover::maximumCoverBytes, 'x');
    EXPECT_FALSE(PlayerCover::refusal(prepared));
    prepared.jpeg.append('x');
    EXPECT_EQ(PlayerCover::refusal(prepared), QStringLiteral("Photo is too large. Choose a different photo."));

    // A photo whose header gives more pixels than the program decodes says so.
    const QByteArray huge = testsupport::pngClaimingSize({20000, 20000});
    EXPECT_FALSE(PlayerCover::makeCoverJPEG(huge));
    ASSERT_TRUE(PlayerCover::tooManyPixels(huge));
    EXPECT_FALSE(PlayerCover::tooManyPixels(coverTestJPEG(coverTestHalves(30, 20))));
    // The second argument picks the text about pixels; without it a missing result gives the
    // general message checked at the top.
    EXPECT_EQ(PlayerCover::refusal(std::nullopt, true),
              QString::fromUtf8("That photo has too many pixels to open. Choose one of at most 8192 × 8192 pixels."));
}

// The image is scaled to cover the frame, and the focus shares out what hangs over: offset =
// (frame side − scaled side) × focus. A side that fits exactly stays at 0 whatever its focus.
TEST(PlayerCoverCrop, FocusMovesOnlyTheOverhangingSide) {
    struct Row {
        QSizeF image;
        double fx, fy;
        QRectF expected;
    };
    const QSizeF frame(500, 500 / 1.4);
    // The frame is 500 × 357.14. A 1200 × 1600 image scaled to width 500 is 666.67 high and
    // overhangs by 309.52, so y is 0 for focus 0, −154.76 for 0.5 and −309.52 for 1. The 2400 ×
    // 800 image overhangs sideways instead, and 1400 × 1000 has the frame's own shape and can't
    // move.
    const double portraitHeight = 1600 * 500.0 / 1200;
    const Row rows[] = {
        {{1200, 1600}, 0.5, 0.0, {0, 0, 500, portraitHeight}},
        {{1200, 1600}, 0.9, 1.0, {0, frame.height() - portraitHeight, 500, portraitHeight}},
        {{1200, 1600}, 0.0, 0.5, {0, (frame.height() - portraitHeight) / 2, 500, portraitHeight}},
        {{2400, 800}, 0.0, 0.7, {0, 0, frame.height() * 3, frame.height()}},
        {{2400, 800}, 1.0, 0.0, {500 - frame.height() * 3, 0, frame.height() * 3, frame.height()}},
        {{1400, 1000}, 1.0, 1.0, {0, 0, 500, frame.height()}},
    };
    for (const Row& row : rows) {
        const QRectF got = PlayerCover::cropRect(frame, row.image, row.fx, row.fy);
        EXPECT_NEAR(got.x(), row.expected.x(), 1e-6) << row.image.width() << " " << row.fx << " " << row.fy;
        EXPECT_NEAR(got.y(), row.expected.y(), 1e-6) << row.image.width() << " " << row.fx << " " << row.fy;
        EXPECT_NEAR(got.width(), row.expected.width(), 1e-6);
        EXPECT_NEAR(got.height(), row.expected.height(), 1e-6);
    }
}

TEST(PlayerCoverRequests, FocusTextsReadBackAndIgnoreTheLocale) {
    const QLocale before;
    // German writes a decimal comma, so a text made with the default locale would come out as 0,5
    // and fail below.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(PlayerCover::focusText(0.5), "0.5");
    EXPECT_EQ(PlayerCover::focusText(0.0), "0.0");
    EXPECT_EQ(PlayerCover::focusText(1.0), "1.0");
    for (double v : {0.1, 1.0 / 3, 0.123456789012345, 0.00001}) {
        bool ok = false;
        EXPECT_EQ(PlayerCover::focusText(v).toDouble(&ok), v);
        EXPECT_TRUE(ok);
    }
    // The default locale belongs to the whole process and would reach later tests. The checks
    // above are EXPECTs, which don't leave the test, so this line runs after a failed one too.
    QLocale::setDefault(before);
}

class PlayerCoverRequestTest : public ::testing::Test {
protected:
    // Shared with the api, so a test can add replies and afterwards look up the requests that were
    // sent.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;

    void SetUp() override {
        transport->on("GET", "/api/mobile/auth/config", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"url", "https://auth.example.test"}, {"anonKey", "anon"}});
        });
        // The stored session has to be there before restoreSession runs, as do the replies for the
        // auth configuration and the token refresh.
        storage->item = coding::encode(SessionTokens{"stored", "r0", QString("u1"), std::nullopt}, coding::file());
        api = std::make_shared<MobileAPI>(QUrl("https://api.example.test"), std::nullopt, storage, transport);
        transport->on("POST", "/auth/v1/token?grant_type=refresh_token", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        });
        // A fatal failure in SetUp keeps the test body from running, so the tests start with a
        // restored session.
        ASSERT_TRUE(testsupport::await(api->restoreSession()));
    }
};

TEST_F(PlayerCoverRequestTest, ShareSendsTheJPEGWithItsHeadersAndRemoveSendsNothing) {
    // Ids are percent-encoded, the hyphen included; an id of two dots, which a URL could read as
    // the parent folder, throws instead.
    EXPECT_EQ(PlayerCover::coverPath("team-1", "p 1"), "teams/team%2D1/players/p%201/cover");
    EXPECT_THROW(PlayerCover::coverPath("..", "p"), APIError);
    const QString path = PlayerCover::coverPath("t1", "p 1");
    // coverPath leaves out the API prefix, so it is added here to match the path the transport
    // sees.
    const QString wire = "/api/mobile/" + path;
    transport->on("POST", wire, [](const HTTPRequest&) {
        return FakeReply::json(200, QJsonObject{{"coverImage", "/api/mobile/teams/team-1/players/p1/cover/abc"}});
    });
    transport->on("DELETE", wire, [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });

    const auto shared = testsupport::await(PlayerCover::share(api.get(), path, "JPEGBYTES", 0.5, 0.5));
    EXPECT_EQ(shared.coverImage, QString("/api/mobile/teams/team-1/players/p1/cover/abc"));
    const QList<HTTPRequest> posts = transport->matching("POST", wire);
    // Exactly one request must have gone out, and first() needs a list that isn't empty, hence the
    // ASSERT.
    ASSERT_EQ(posts.size(), 1);
    const HTTPRequest sent = posts.first();
    EXPECT_EQ(sent.body, QByteArray("JPEGBYTES"));
    EXPECT_EQ(sent.header("Content-Type").value_or(""), "image/jpeg");
    EXPECT_EQ(sent.header("x-share-with-team").value_or(""), "true");
    EXPECT_EQ(sent.header("x-cover-focus-x").value_or(""), "0.5");
    EXPECT_EQ(sent.header("x-cover-focus-y").value_or(""), "0.5");

    const auto removed = testsupport::await(PlayerCover::remove(api.get(), path));
    // The reply to DELETE is an empty object, which reads back as no cover image.
    EXPECT_FALSE(removed.coverImage);
    const QList<HTTPRequest> deletes = transport->matching("DELETE", wire);
    ASSERT_EQ(deletes.size(), 1);
    const HTTPRequest deleted = deletes.first();
    // The body is optional: a missing one and an empty one both pass.
    EXPECT_FALSE(deleted.body && !deleted.body->isEmpty());
    EXPECT_FALSE(deleted.header("x-cover-focus-x"));
    EXPECT_FALSE(deleted.header("x-share-with-team"));
}
