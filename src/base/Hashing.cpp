/*
 * Hashes raw bytes; the text overload converts to UTF-8 and calls the byte one.
 */
#include "base/Hashing.h"

#include <QCryptographicHash>

QString sha256Hex(QByteArrayView bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString sha256Hex(const QString& text) {
    return sha256Hex(QByteArrayView(text.toUtf8()));
}
