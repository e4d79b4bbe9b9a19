#pragma once
#include "base/coding/Coding.h"

namespace APIContracts {

// Acknowledgement of writes that answer nothing else. Callers rely on it decoding, not
// on the flag: an empty answer fails.
struct Success {
    bool success = false;

    bool operator==(const Success&) const = default;

    static constexpr auto coding = coding::fields(coding::field("success", &Success::success));
};

} // namespace APIContracts
