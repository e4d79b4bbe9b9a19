#pragma once
#include <QByteArray>
#include <QString>

// Lower-case hexadecimal SHA-256, used for per-server folders and cache names.
QString sha256Hex(QByteArrayView bytes);
QString sha256Hex(const QString& text); // of the UTF-8 text
