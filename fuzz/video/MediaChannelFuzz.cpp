// Hostile bytes on the media host's channel: the first byte picks the side that reads them,
// the rest is the stream. Every message the framer cuts and the decoder takes must encode
// back to the same bytes, and a picture it announces must lie inside the slots it names.
#include "video/player/MediaChannel.h"
#include "video/player/VideoPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace mediachannel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Direction direction = data[0] % 2 ? Direction::toHost : Direction::toProgram;
    Framer framer;
    framer.append(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray payload;
    quint32 count = 0;
    quint64 slotBytes = 0;
    while (framer.next(&payload) == Framer::Next::message) {
        const std::optional<Message> message = decode(payload, direction);
        if (!message)
            continue;
        // A setSource URL may be written back in another form of the same URL, which reads as
        // that URL again; the rest is exact.
        const QByteArray again = encode(*message).mid(4);
        if (message->kind != Kind::setSource && again != payload)
            std::abort();
        if (message->kind == Kind::setSource) {
            const std::optional<Message> reread = decode(again, direction);
            if (!reread || reread->seq != message->seq || reread->url != message->url)
                std::abort();
        }
        if (message->kind == Kind::pictures) {
            count = message->count;
            slotBytes = message->slotBytes;
        }
        if (message->kind == Kind::frame &&
            SharedPictures::fits(count, slotBytes, message->slot, message->width, message->height,
                                 message->bytesPerLine, message->format) &&
            (quint64(message->slot) + 1) * slotBytes <
                quint64(message->slot) * slotBytes + quint64(message->bytesPerLine) * message->height)
            std::abort(); // a picture that fits must end inside its own slot
    }
    return 0;
}
