/*
 * Decides whether a picture can be used as a crest. readCrestFile loads a bounded number of bytes
 * and hands them to checkCrest, which tests size, signature and then header dimensions, and
 * returns either the bytes with their type or a refusal for refusalText to word.
 */
#include "playercards/CrestImage.h"

#include "base/PictureSize.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace PlayerCards {

std::optional<QString> crestContentType(const QByteArray& bytes) {
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpeg("\xff\xd8\xff", 3);
    if (bytes.startsWith(png))
        return QStringLiteral("image/png");
    if (bytes.startsWith(jpeg))
        return QStringLiteral("image/jpeg");
    return std::nullopt;
}

std::variant<CrestFile, CrestRefusal> checkCrest(QByteArray bytes) {
    // Exactly 5,242,880 bytes still pass; one more is refused.
    if (bytes.size() > maxCrestBytes)
        return CrestRefusal::tooLarge;
    const auto type = crestContentType(bytes);
    if (!type)
        return CrestRefusal::notAnImage;
    // The size from the header alone: no pixel is decoded here.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return CrestRefusal::unreadable;
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    // The buffer points at `bytes`, so reading must end before they are moved into the result.
    buffer.close();
    // The signature matched, but the header gives no usable dimensions.
    if (!stored.isValid() || stored.isEmpty())
        return CrestRefusal::notAnImage;
    if (pictureTooLargeToDecode(stored))
        return CrestRefusal::tooManyPixels;
    return CrestFile{std::move(bytes), *type};
}

std::variant<CrestFile, CrestRefusal> readCrestFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CrestRefusal::unreadable;
    // The extra byte lets checkCrest recognise an oversized file without loading all of it.
    QByteArray bytes = file.read(maxCrestBytes + 1);
    // A failed read can return partial data, so this comes before the bytes are judged.
    if (file.error() != QFileDevice::NoError)
        return CrestRefusal::unreadable;
    return checkCrest(std::move(bytes));
}

QString refusalText(CrestRefusal refusal) {
    switch (refusal) {
    case CrestRefusal::unreadable:
        return QStringLiteral("Couldn’t read that file. Choose another image.");
    case CrestRefusal::tooLarge:
        return QStringLiteral("That image is too large. Choose a PNG or JPEG under 5 MB.");
    case CrestRefusal::notAnImage:
        return QStringLiteral("Choose a PNG or JPEG image.");
    case CrestRefusal::tooManyPixels:
        return QStringLiteral("That image has too many pixels to show. Choose one of at most 8192 × 8192 pixels.");
    }
    return {};
}

} // namespace PlayerCards
