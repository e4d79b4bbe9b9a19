#pragma once
// Pictures whose header claims a size their bytes do not hold: what a hostile or broken file
// looks like to a reader that judges a picture by its header before decoding it.
#include <QByteArray>
#include <QSize>
#include <QtEndian>

namespace testsupport {

inline quint32 pictureHeadersCrc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pictureHeadersChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(pictureHeadersCrc32(body), crc.data());
    return chunk + body + crc;
}

// A grey PNG whose header says `size`, with (almost) no pixel data behind it.
inline QByteArray pngClaimingSize(QSize size) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth; colour type 0 (grey), no interlace
    // One empty stored deflate block: far fewer rows than the header announces.
    const QByteArray pixels = QByteArray::fromHex("7801010000ffff00000001");
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pictureHeadersChunk("IHDR", header) +
           pictureHeadersChunk("IDAT", pixels) + pictureHeadersChunk("IEND", {});
}

} // namespace testsupport
