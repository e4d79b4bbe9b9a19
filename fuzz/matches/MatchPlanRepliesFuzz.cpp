// Hostile bytes into the match-plan replies of starting and copying a plan: the first
// byte picks the reply, the rest is the body. A DecodeError is fine; anything else is a
// bug, and what decodes writes again and reads.
#include "matches/MatchPlanContracts.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T> void matchPlanReplyRoundTrip(QByteArrayView body) {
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
    switch (data[0] % 6) {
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
    default:
        matchPlanReplyRoundTrip<MatchPlanContracts::Deleted>(body);
        break;
    }
    return 0;
}
