// The Scouting Remote's frames as a phone's bytes arrive, in pieces cut where the input
// says: every message taken is within the limit, a refused stream is refused by a length
// past it, and framing the messages taken again gives back the bytes they came from.
#include "scouting/remote/ScoutingRemoteNetwork.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte is the size of the pieces the rest arrives in.
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray incoming;
    QByteArray taken;
    bool refused = false;
    for (qsizetype at = 0; at < stream.size() && !refused; at += piece) {
        incoming.append(stream.mid(at, piece));
        while (true) {
            ScoutingRemoteFraming::Taken next = ScoutingRemoteFraming::takeFrame(incoming);
            if (next.refused) {
                if (incoming.size() < 4 ||
                    qFromBigEndian<quint32>(incoming.constData()) <= quint32(ScoutingRemoteFraming::largestMessage))
                    std::abort();
                refused = true;
                break;
            }
            if (!next.message)
                break;
            if (next.message->size() > ScoutingRemoteFraming::largestMessage)
                std::abort();
            taken += ScoutingRemoteFraming::frame(*next.message);
        }
    }
    // What was taken and what still waits are the stream's bytes so far, in order.
    if (!stream.startsWith(taken + incoming) && !refused)
        std::abort();
    if (!refused && incoming.size() >= 4 &&
        incoming.size() >= 4 + qsizetype(qFromBigEndian<quint32>(incoming.constData())))
        std::abort(); // a whole frame left untaken
    return 0;
}
