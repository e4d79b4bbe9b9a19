#pragma once
// The one range of a jersey (shirt) number, wherever a person types, says or a server checks
// one: the roster, a scout's lineups and substitutions, a Touch's opponent, a Rally Call, a
// match plan's card. What is stored already is read as it was; only new entry is held to it.
#include "base/TypedNumber.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace JerseyNumber {

inline constexpr qint64 lowest = 1;
inline constexpr qint64 highest = 99;

constexpr bool holds(qint64 number) { return number >= lowest && number <= highest; }

// The sentence a field shows for a text that is no jersey number.
inline QString refusal() {
    return QStringLiteral("Jersey number must be between %1 and %2.").arg(lowest).arg(highest);
}

// The jersey number `text` is, read by the one rule for typed numbers (whole digits, white
// space around them ignored), or none: for a blank text as for any other that is none.
inline std::optional<qint64> typed(QStringView text) {
    const std::optional<qint64> number = TypedNumber::whole(text);
    return number && holds(*number) ? number : std::nullopt;
}

} // namespace JerseyNumber
