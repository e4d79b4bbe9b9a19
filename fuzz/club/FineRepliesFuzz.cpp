// Hostile fine replies: the board and the answers of the fine writes decode or fail with a
// DecodeError, never crash, and what decodes writes again and reads.
#include "api/contracts/Success.h"
#include "club/FineContracts.h"

#include <cstdint>
#include <cstdlib>

namespace {
template <class T> void fineReplyDecode(QByteArrayView bytes) {
    T value;
    try {
        value = coding::decode<T>(bytes, coding::wire());
    } catch (const coding::DecodeError&) {
        return;
    }
    if (!(value == value))
        std::abort();
    (void)coding::decode<T>(coding::encode(value, coding::wire()), coding::wire());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    fineReplyDecode<FineBoard>(bytes);
    fineReplyDecode<APIContracts::FineIssued>(bytes);
    fineReplyDecode<APIContracts::FineMutation>(bytes);
    fineReplyDecode<APIContracts::Success>(bytes);
    return 0;
}
