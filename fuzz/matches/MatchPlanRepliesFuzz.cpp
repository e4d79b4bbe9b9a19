// Hostile bytes into the match-plan replies of starting and copying a plan, and into the
// plan's copy kept on this computer: the first byte picks the reply or file, the rest is
// the body. A DecodeError is fine; anything else is a bug, and what decodes writes again
// and reads.
#include "matches/MatchPlanCache.h"
#include "matches/MatchPlanContracts.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T> void matchPlanReplyRoundTrip(QByteArrayView body, coding::Context context = coding::wire()) {
    T value;
    try {
        value = coding::decode<T>(body, context);
    } catch (const coding::DecodeError&) {
        return;
    }
    (void)coding::decode<T>(coding::encode(value, context), context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 7) {
    case 0:
        matchPlanReplyRoundTrip<MatchPlanContracts::Opponents>(body);
        break;
    case 1:
        matchPlanReplyRoundTrip<MatchPlanContracts::Suggestion>(body);
        break;
    case 2:
        matchPlanReplyRoundTrip<MatchPlanContracts::CopySources>(body);
        break;
    case 3:
        matchPlanReplyRoundTrip<MatchPlanContracts::Started>(body);
        break;
    case 4:
        matchPlanReplyRoundTrip<MatchPlanContracts::CardResult>(body);
        break;
    case 5:
        matchPlanReplyRoundTrip<MatchPlanContracts::Deleted>(body);
        break;
    default:
        matchPlanReplyRoundTrip<MatchPlanCache::Entry>(body, coding::file());
        break;
    }
    return 0;
}
