#pragma once
// A QR code (error correction level M, 8-bit data) as a grayscale image, one pixel per
// module, black on white, without a quiet zone. libqrencode is opened when the first code
// is drawn (the program's start loads nothing for it) and kept open; without it there is
// no image.
#include <QByteArray>
#include <QImage>
#include <optional>

std::optional<QImage> qrCodeImage(const QByteArray& bytes);
