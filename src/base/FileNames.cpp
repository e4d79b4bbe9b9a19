/*
 * Encodes to standard Base64 first, then swaps the characters; "/" would separate folders.
 */
#include "base/FileNames.h"

QString fileNameBase64(QStringView text, FileNameBase64 style) {
    QByteArray encoded = text.toUtf8().toBase64();
    encoded.replace('/', '_');
    if (style == FileNameBase64::UrlSafe)
        encoded.replace('+', '-');
    return QString::fromLatin1(encoded);
}
