#pragma once
// A member's answer to an event, with its fixed wire form.
#include "base/coding/Coding.h"

#include <QString>
#include <array>
#include <optional>

enum class ResponseStatus { going, maybe, notGoing };

template <>
struct coding::Enum<ResponseStatus> {
    static constexpr std::array cases{std::pair{ResponseStatus::going, "YES"},
                                      std::pair{ResponseStatus::maybe, "MAYBE"},
                                      std::pair{ResponseStatus::notGoing, "NO"}};
};

namespace ResponseStatuses {
// Every answer, in declaration order.
constexpr std::array<ResponseStatus, 3> allCases{ResponseStatus::going, ResponseStatus::maybe,
                                                 ResponseStatus::notGoing};
// The wire value; also the answer's identity in lists.
QString rawValue(ResponseStatus status);
// Exact, case-sensitive match of the wire value; nothing for any other text.
std::optional<ResponseStatus> fromRawValue(QStringView raw);
// "Going", "Maybe", "Not going".
QString label(ResponseStatus status);
} // namespace ResponseStatuses
