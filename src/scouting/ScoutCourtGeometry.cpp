/*
 * Lays out the zones of a half court, codes a Half through a private two-way variant, and picks
 * the half on which a step chooses its zone.
 */
#include "scouting/ScoutCourtGeometry.h"

namespace ScoutCourtGeometry {

const QList<QList<int>>& zoneRows() {
    static const QList<QList<int>> rows{{4, 3, 2}, {7, 8, 9}, {5, 6, 1}};
    return rows;
}

namespace {
struct Own {
    static constexpr auto name = "own";
    bool operator==(const Own&) const = default;
};
struct Opponent {
    static constexpr auto name = "opponent";
    bool operator==(const Opponent&) const = default;
};
using HalfForm = std::variant<Own, Opponent>;
} // namespace

Half Half::decode(coding::Reader& r) {
    // Index 0 is Own, so the order of alternatives in HalfForm decides the result.
    return r.single<HalfForm>().index() == 0 ? Half(own) : Half(opponent);
}

void Half::encode(coding::Writer& w) const {
    w.single(value == own ? HalfForm(Own{}) : HalfForm(Opponent{}));
}

// For an opponent's touch, startZone gives opponent and endZone gives own.
std::optional<Half> zoneHalf(ScoutingStep step, bool ownTeamTouch) {
    if (step == ScoutingStep::startZone)
        return ownTeamTouch ? Half::own : Half::opponent;
    if (step == ScoutingStep::endZone)
        return ownTeamTouch ? Half::opponent : Half::own;
    return std::nullopt;
}

} // namespace ScoutCourtGeometry
