/*
 * Prepares a picked photo for upload, words the reason when it cannot be used, and shares or
 * removes the cover over the mobile API. The decoding, scaling and encoding sit in one plain
 * function, and a coroutine wraps it to run off the main thread. Its result goes to the refusal
 * check, and the JPEG of an accepted one is what the share request posts. No state is kept between
 * calls; cropping is never applied to the pixels, as the focus travels beside them in headers.
 */
#include "players/PlayerCover.h"

#include "api/MobileAPI.h"
#include "base/async/OffMainThread.h"
#include "base/PictureSize.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace PlayerCover {

std::optional<Prepared> makeCoverJPEG(const QByteArray& photo) {
    if (photo.isEmpty())
        return std::nullopt;
    QBuffer input;
    input.setData(photo);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    // The scaled size is asked of the decoder before reading, so no full-size image is
    // made where the format can scale while decoding (JPEG). Turning by the orientation
    // only swaps the sides, so the longer side stays the longer side.
    const QSize stored = reader.size();
    // Checked on the header's size before any pixel is read, so an oversized picture costs no
    // decoding memory.
    if (pictureTooLargeToDecode(stored))
        return std::nullopt;
    // A 4800 × 3600 photo is asked for at 2400 × 1800; a smaller one is never enlarged.
    if (stored.isValid() && std::max(stored.width(), stored.height()) > maximumPixelSize)
        reader.setScaledSize(stored.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio));
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return std::nullopt;
    // Catches pictures whose size the header did not give, which were therefore read unscaled.
    if (std::max(decoded.width(), decoded.height()) > maximumPixelSize)
        decoded = decoded.scaled(maximumPixelSize, maximumPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Rebuilt from its pixels alone: the JPEG writer would otherwise copy the file's
    // text (comments) into the upload.
    const QImage rgb = decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Same size and same 32-bit format as the source, so the line lengths match and whole lines
    // can be copied. The image is null when its memory cannot be had.
    QImage pixels(rgb.size(), rgb.format());
    if (pixels.isNull())
        return std::nullopt;
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.bytesPerLine(), pixels.scanLine(y));
    // JPEG holds no transparency, so alpha goes here and the returned image has the same opaque
    // pixels the writer gets.
    if (rgb.hasAlphaChannel())
        pixels = pixels.convertToFormat(QImage::Format_RGB32);

    QByteArray jpeg;
    QBuffer output(&jpeg);
    if (!output.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(pixels))
        return std::nullopt;
    return Prepared{pixels, jpeg};
}

// Repeats the header check of makeCoverJPEG, because its empty result does not tell which step
// failed; refusal takes this answer as its second argument.
bool tooManyPixels(const QByteArray& photo) {
    QBuffer input;
    input.setData(photo);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&input);
    return pictureTooLargeToDecode(reader.size());
}

std::optional<QString> refusal(const std::optional<Prepared>& prepared, bool tooManyPixels) {
    if (!prepared && tooManyPixels)
        return QString::fromUtf8("That photo has too many pixels to open. Choose one of at most 8192 × 8192 pixels.");
    if (!prepared)
        return QString::fromUtf8("Couldn’t open that photo. Choose another image.");
    if (prepared->jpeg.size() > maximumCoverBytes)
        return QStringLiteral("Photo is too large. Choose a different photo.");
    return std::nullopt;
}

QCoro::Task<std::optional<Prepared>> makeCoverJPEGOnWorker(QByteArray photo) {
    // The bytes move into the closure, so the work owns them while it runs on another thread.
    auto work = [bytes = std::move(photo)] { return makeCoverJPEG(bytes); };
    co_return co_await offMainThread(std::move(work));
}

QString coverPath(const QString& teamID, const QString& playerID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/players/") +
           MobileAPI::pathSegment(playerID) + QStringLiteral("/cover");
}

QString focusText(double focus) {
    QString text = QString::number(focus, 'g', QLocale::FloatingPointShortest);
    // A whole number prints as "1" and becomes "1.0"; "1e-05", "nan" and "inf" stay as they are.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QRectF cropRect(const QSizeF& frame, const QSizeF& image, double focusX, double focusY) {
    if (image.width() <= 0 || image.height() <= 0)
        return {};
    // The larger ratio makes the image cover both sides. A 400 × 400 image in a 300 × 100 frame
    // gets 0.75 and is drawn 300 × 300; focusY 0 puts its top at 0, focusY 1 at -200, so the
    // bottoms meet.
    const double scale = std::max(frame.width() / image.width(), frame.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const double cx = drawn.width() / 2 + (frame.width() - drawn.width()) * focusX;
    const double cy = drawn.height() / 2 + (frame.height() - drawn.height()) * focusY;
    return QRectF(QPointF(cx - drawn.width() / 2, cy - drawn.height() / 2), drawn);
}

// The api pointer is not owned and must stay valid until the reply has arrived.
QCoro::Task<PlayerCoverResponse> share(MobileAPI* api, QString path, QByteArray jpeg, double focusX, double focusY) {
    MobileAPI::Headers headers;
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("image/jpeg"));
    headers.insert(QStringLiteral("x-share-with-team"), QStringLiteral("true"));
    headers.insert(QStringLiteral("x-cover-focus-x"), focusText(focusX));
    headers.insert(QStringLiteral("x-cover-focus-y"), focusText(focusY));
    HTTPResult reply = co_await api->send(std::move(path), QStringLiteral("POST"), std::move(jpeg), std::move(headers));
    auto decode = [data = std::move(reply.data)] { return coding::decode<PlayerCoverResponse>(data, coding::wire()); };
    co_return co_await offMainThread(std::move(decode));
}

QCoro::Task<PlayerCoverResponse> remove(MobileAPI* api, QString path) {
    PlayerCoverResponse reply = co_await api->request<PlayerCoverResponse>(std::move(path), QStringLiteral("DELETE"));
    co_return reply;
}

} // namespace PlayerCover
