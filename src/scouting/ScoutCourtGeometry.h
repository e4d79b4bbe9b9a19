#pragma once
#include "base/coding/Coding.h"
#include "scouting/ScoutingStep.h"
#include <QList>
#include <optional>

// What every zone picker and the Scouting Remote agree on: the nine zones of a
// half court and which half a zone is being chosen on.
namespace ScoutCourtGeometry {

// From the net to the back line, each row left to right as seen by the team
// playing on that half.
const QList<QList<int>>& zoneRows();

struct Half {
    enum Case { own, opponent };
    Case value = own;

    Half() = default;
    Half(Case c) : value(c) {}
    bool operator==(const Half&) const = default;

    static Half decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};

// A start zone lies on the half of the team that played the ball, an end zone
// on the other half; other steps choose no zone.
std::optional<Half> zoneHalf(ScoutingStep step, bool ownTeamTouch);

inline size_t qHash(Half half, size_t seed = 0) {
    return ::qHash(int(half.value), seed);
}

} // namespace ScoutCourtGeometry
