/*
 * Looks up two functions of libqrencode at run time, encodes the bytes and copies the modules into
 * a Qt image. A library that cannot be opened and a failed encoding both give an empty result.
 */
#include "design/views/QRCodeImage.h"

#include <QLibrary>

#include <qrencode.h>

namespace {

struct QRCodeEncoder {
    using Encode = QRcode* (*)(int, const unsigned char*, int, QRecLevel);
    using Free = void (*)(QRcode*);
    Encode encode = nullptr;
    Free free = nullptr;
};

const QRCodeEncoder& qrCodeEncoder() {
    // The handle lives as long as the program; the library stays loaded after it.
    static QLibrary library(QStringLiteral("qrencode"), 4);
    // Runs once, on the first call, and its outcome is kept: a failed load is not tried again.
    static const QRCodeEncoder loaded = [] {
        QRCodeEncoder encoder;
        if (library.load()) {
            encoder.encode = reinterpret_cast<QRCodeEncoder::Encode>(library.resolve("QRcode_encodeData"));
            encoder.free = reinterpret_cast<QRCodeEncoder::Free>(library.resolve("QRcode_free"));
        }
        // Both functions or neither, so callers need to test just one pointer.
        if (!encoder.encode || !encoder.free)
            encoder = QRCodeEncoder();
        return encoder;
    }();
    return loaded;
}

} // namespace

std::optional<QImage> qrCodeImage(const QByteArray& bytes) {
    const QRCodeEncoder& encoder = qrCodeEncoder();
    if (!encoder.encode)
        return std::nullopt;
    // Version 0 lets the library choose the smallest symbol that holds the data.
    QRcode* code = encoder.encode(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                  QR_ECLEVEL_M);
    if (!code)
        return std::nullopt;
    const int width = code->width;
    QImage image(width, width, QImage::Format_Grayscale8);
    for (int y = 0; y < width; ++y) {
        // Rows are fetched one by one because QImage may pad them, while code->data is packed. The
        // lowest bit of each byte marks a dark module.
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = (code->data[y * width + x] & 1) ? 0 : 255;
    }
    // The library allocated the code, so its own function releases it, after the last read.
    encoder.free(code);
    return image;
}
