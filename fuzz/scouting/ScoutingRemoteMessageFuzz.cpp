// Hostile Scouting Remote messages: whatever a phone sends must fail to decode
// cleanly or give a request that writes back to the same request; the same for
// the host's events as a phone reads them.
#include "scouting/remote/ScoutingRemoteMessages.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    try {
        const ScoutingRemoteRequest request = ScoutingRemoteCoding::decodeRequest(bytes);
        QByteArray again;
        try {
            again = ScoutingRemoteCoding::encodeRequest(request);
        } catch (const coding::EncodeError&) {
            return 0; // a skip of non-finite seconds has no JSON form
        }
        if (ScoutingRemoteCoding::decodeRequest(again) != request)
            std::abort();
    } catch (const coding::DecodeError&) {
    }
    try {
        const ScoutingRemoteEvent event = ScoutingRemoteCoding::decodeEvent(bytes);
        if (ScoutingRemoteCoding::decodeEvent(ScoutingRemoteCoding::encodeEvent(event)) != event)
            std::abort();
    } catch (const coding::DecodeError&) {
    }
    return 0;
}
