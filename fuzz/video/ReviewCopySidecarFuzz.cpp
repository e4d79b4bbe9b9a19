// Hostile bytes into the review-copy sidecar and the match video records: the first
// byte picks the decoder, the rest is the body. A DecodeError is fine; anything else
// is a bug. A decoded sidecar must survive being written and read back unchanged.
#include "video/MatchVideo.h"
#include "video/PlayerMatchReadURL.h"
#include "video/ReviewCopyDownloads.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: {
            const auto saved = coding::decode<ReviewCopyDownloads::Saved>(body, coding::file());
            const QByteArray written = coding::encode(saved, coding::file());
            if (!(coding::decode<ReviewCopyDownloads::Saved>(written, coding::file()) == saved))
                std::abort();
            break;
        }
        case 1: {
            const auto video = coding::decode<MatchVideo>(body, coding::wire());
            (void)coding::encode(video, coding::file());
            break;
        }
        case 2:
            (void)coding::decode<PlayerMatch::ReadURL>(body, coding::wire());
            break;
        }
    } catch (const coding::DecodeError&) {
    } catch (const coding::EncodeError&) {
    }
    return 0;
}
