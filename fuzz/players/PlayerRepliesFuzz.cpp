// Hostile bytes into the player cover replies: the first byte picks a player's cover answer
// or the team's cover addresses (the store's reply, mirrored field for field), the rest is
// the body. A DecodeError is fine; anything else is a bug, and what decodes writes again and
// reads.
#include "players/PlayerCover.h"

#include <QMap>
#include <cstddef>
#include <cstdint>

namespace {

struct PlayerRepliesCovers {
    QMap<QString, QString> covers;
    static constexpr auto coding = coding::fields(coding::field("covers", &PlayerRepliesCovers::covers));
};

template <class T> void playerReplyRoundTrip(QByteArrayView body) {
    T value;
    try {
        value = coding::decode<T>(body, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0)
        playerReplyRoundTrip<PlayerCoverResponse>(body);
    else
        playerReplyRoundTrip<PlayerRepliesCovers>(body);
    return 0;
}
