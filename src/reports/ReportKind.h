#pragma once
// The seven statistics reports, in the order the screens offer them. The raw value
// is the wire value, the last word of the report request and the kind's identity.
#include "base/coding/CodingTypes.h"

#include <QString>
#include <array>
#include <optional>

namespace Report {

enum class Kind { boxScore, serve, reception, attack, defense, pointDifferential, sideOut };

constexpr std::array<Kind, 7> allKinds{Kind::boxScore, Kind::serve,   Kind::reception,        Kind::attack,
                                       Kind::defense,  Kind::pointDifferential, Kind::sideOut};

// "box-score", "serve", … "side-out".
QString rawValue(Kind kind);
// None for any other text (exact and case-sensitive).
std::optional<Kind> kindFromRawValue(QStringView text);
// "Box score", "Serve", … "Side-out by rotation".
QString title(Kind kind);
// The symbol drawn beside the title.
QString systemImage(Kind kind);

} // namespace Report

template <> struct coding::Enum<Report::Kind> {
    static constexpr std::array cases{
        std::pair{Report::Kind::boxScore, "box-score"},
        std::pair{Report::Kind::serve, "serve"},
        std::pair{Report::Kind::reception, "reception"},
        std::pair{Report::Kind::attack, "attack"},
        std::pair{Report::Kind::defense, "defense"},
        std::pair{Report::Kind::pointDifferential, "point-differential"},
        std::pair{Report::Kind::sideOut, "side-out"}};
};
