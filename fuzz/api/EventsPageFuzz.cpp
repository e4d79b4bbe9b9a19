// Hostile bytes into the events page decoder: a DecodeError is fine, anything else is a bug.
#include "api/contracts/Events.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto page = coding::decode<APIContracts::Events>(
            QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), coding::wire());
        (void)coding::encode(page, coding::wire());
    } catch (const coding::DecodeError&) {
    }
    return 0;
}
