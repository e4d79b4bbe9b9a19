// Hostile bytes into the player cover replies: the first byte picks a player's cover answer
// or the team's cover addresses (the store's reply, mirrored field for field), the rest is
// the body. A DecodeError is fine; anything else is a bug, and what decodes writes again and
// reads.
#include "../FuzzRoundTrip.h"
#include "players/PlayerCover.h"

#include <QMap>
#include <cstddef>
#include <cstdint>

namespace {

struct PlayerRepliesCovers {
    QMap<QString, QString> covers;
    static constexpr auto coding = coding::fields(coding::field("covers", &PlayerRepliesCovers::covers));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0)
        fuzzsupport::roundTrip<PlayerCoverResponse>(body);
    else
        fuzzsupport::roundTrip<PlayerRepliesCovers>(body);
    return 0;
}
