// The local stream server's readers of outside bytes, picked by the first byte: a player's
// request head (with its Range over a stored answer), and a playlist from the video host,
// whose every address must come out rewritten through the cache.
#include "video/HLSPlaybackCache.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

namespace {

void hlsPlaybackFuzzHead(const QByteArray& bytes) {
    HLSPlaybackCache::Head head;
    try {
        head = HLSPlaybackCache::parseHead(bytes);
    } catch (const HLSPlaybackCache::Failure&) {
        return;
    }
    if ((head.method != u"GET" && head.method != u"HEAD") || head.path.isEmpty())
        std::abort();
    if (!head.range)
        return;
    for (const qint64 count : {qint64(0), qint64(1), qint64(1000), qint64(1) << 40}) {
        try {
            const HLSPlaybackCache::Range range = HLSPlaybackCache::byteRange(*head.range, count);
            if (range.first < 0 || range.first >= range.end || range.end > count)
                std::abort();
        } catch (const HLSPlaybackCache::Failure&) {
        }
    }
}

void hlsPlaybackFuzzPlaylist(const QByteArray& bytes) {
    int resolved = 0;
    const auto resolve = [&resolved](const QString& address) {
        if (address.isEmpty() || address.contains(u'\n') || address.contains(u'\r'))
            std::abort();
        return QStringLiteral("http://127.0.0.1:1/r/%1").arg(++resolved);
    };
    QString rewritten;
    try {
        rewritten = HLSPlaybackCache::rewritePlaylist(QString::fromUtf8(bytes), resolve);
    } catch (const HLSPlaybackCache::Failure&) {
        return;
    }
    // No line is an address of the video host any more.
    static const QRegularExpression local(QStringLiteral("^http://127\\.0\\.0\\.1:1/r/\\d+$"));
    for (const QString& line : rewritten.split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#') && !local.match(line).hasMatch())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        hlsPlaybackFuzzHead(bytes);
    else
        hlsPlaybackFuzzPlaylist(bytes);
    return 0;
}
