// Hostile bytes into the bootstrap decoder: a DecodeError is fine, anything else is a bug.
#include "api/contracts/Bootstrap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto value = coding::decode<APIContracts::Bootstrap>(
            QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), coding::wire());
        (void)value.initialTeam();
        (void)coding::encode(value, coding::wire());
    } catch (const coding::DecodeError&) {
    }
    return 0;
}
