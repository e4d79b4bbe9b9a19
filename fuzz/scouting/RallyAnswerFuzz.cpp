// Hostile server answers of Rally Calls and rally agreements: decoding fails
// cleanly or gives a value that writes back to an equal one.
#include "scouting/services/RallyCall.h"
#include "scouting/workspace/RallyAgreement.h"

#include <cstdint>
#include <cstdlib>

namespace {
template <class T> void rallyAnswerRoundTrip(QByteArrayView bytes) {
    T value;
    try {
        value = coding::decode<T>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    if (!(value == value))
        std::abort();
    const T again = coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
    if (!(again == value))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    rallyAnswerRoundTrip<RallyCallResult>(bytes);
    rallyAnswerRoundTrip<RallyAgreementList>(bytes);
    return 0;
}
