/*
 * Enlarges a QR code to a grayscale picture with a white margin, painting only the dark modules
 * over a white ground.
 */
#include "members/LinkQRPicture.h"

#include "design/views/QRCodeImage.h"

#include <algorithm>

std::optional<QImage> linkQRPicture(const QString& link) {
    const std::optional<QImage> code = qrCodeImage(link.toUtf8());
    if (!code)
        return std::nullopt;
    constexpr int scale = 8;
    constexpr int quiet = 4;
    // A code 21 modules wide gives (21 + 8) * 8 = 232 pixels, and its first module covers pixels
    // 32 to 39.
    QImage picture((code->width() + 2 * quiet) * scale, (code->height() + 2 * quiet) * scale, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int y = 0; y < code->height(); ++y)
        for (int x = 0; x < code->width(); ++x)
            if (qGray(code->pixel(x, y)) < 128)
                for (int dy = 0; dy < scale; ++dy) {
                    uchar* line = picture.scanLine((y + quiet) * scale + dy);
                    std::fill(line + (x + quiet) * scale, line + (x + quiet + 1) * scale, uchar(0));
                }
    return picture;
}
