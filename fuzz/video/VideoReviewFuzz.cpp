// Hostile bytes into the video review document and the review list: the first byte
// picks the decoder, the rest is the body. A DecodeError is fine; anything else is a bug.
// A decoded review must come back equal from its own JSON and its filters must run
// through the engine (against an empty season) without failing.
#include "video/ReviewDocument.h"
#include "video/review/VideoReviewEngine.h"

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
            const auto review = coding::decode<VideoReview>(body, coding::wire());
            if (!(coding::decode<VideoReview>(coding::encode(review, coding::wire()), coding::wire()) == review))
                std::abort();
            for (const ReviewFilter& filter : review.filters)
                (void)VideoReviewEngine::visibleCount(filter, {});
            break;
        }
        case 1: {
            const auto list = coding::decode<VideoReviewList>(body, coding::wire());
            (void)coding::encode(list, coding::wire());
            break;
        }
        case 2: {
            const auto input = coding::decode<VideoReviewInput>(body, coding::wire());
            (void)coding::encode(input, coding::wire());
            break;
        }
        }
    } catch (const coding::DecodeError&) {
    } catch (const coding::EncodeError&) {
    }
    return 0;
}
