#pragma once
// Raw string values of the scouting enumerations (coding::Enum tables): the same
// codes serve the keyboard, the stored log and the exchanged documents.
#include "base/coding/CodingTypes.h"
#include <array>

template <coding::TextEnum E> QString rawValue(E value) {
    return coding::raw(value);
}

// No value for any text outside the table (exact and case-sensitive).
template <coding::TextEnum E> std::optional<E> fromRawValue(QStringView text) {
    return coding::fromRaw<E>(text);
}

// Every case in declaration order.
template <coding::TextEnum E> constexpr auto allCases() {
    constexpr auto& cases = coding::Enum<E>::cases;
    std::array<E, cases.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = cases[i].first;
    return out;
}
