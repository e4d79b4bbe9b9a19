#include "playercards/CrestImage.h"

#include <QFile>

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
    if (bytes.size() > maxCrestBytes)
        return CrestRefusal::tooLarge;
    const auto type = crestContentType(bytes);
    if (!type)
        return CrestRefusal::notAnImage;
    return CrestFile{std::move(bytes), *type};
}

std::variant<CrestFile, CrestRefusal> readCrestFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CrestRefusal::unreadable;
    QByteArray bytes = file.read(maxCrestBytes + 1);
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
    }
    return {};
}

} // namespace PlayerCards
