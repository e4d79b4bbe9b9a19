#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <utility>

// Raw string values of the scouting enumerations: one table per enumeration
// (ScoutRawValues<E>::cases, pairs of case and text) serves the keyboard, the
// stored log and the exchanged documents alike.
template <class E> struct ScoutRawValues;

template <class E> QString rawValue(E value) {
    for (const auto& [c, text] : ScoutRawValues<E>::cases)
        if (c == value)
            return QString::fromLatin1(text);
    return {};
}

// No value for any text outside the table (exact and case-sensitive).
template <class E> std::optional<E> fromRawValue(QStringView text) {
    for (const auto& [c, raw] : ScoutRawValues<E>::cases)
        if (text == QLatin1StringView(raw))
            return c;
    return std::nullopt;
}

// Every case in declaration order.
template <class E> constexpr auto allCases() {
    std::array<E, ScoutRawValues<E>::cases.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = ScoutRawValues<E>::cases[i].first;
    return out;
}
