/*
 * Codes the request bodies that need more than a plain field list, and sums and hashes scouted
 * attack routes.
 */
#include "matches/MatchPlanContracts.h"

#include "api/contracts/NonBlank.h"

#include <limits>

namespace MatchPlanContracts {

void Header::encode(coding::Writer& w) const {
    w.optOrNull("matchNumber", nonBlank(matchNumber));
}

Header Header::decode(coding::Reader& r) {
    return {r.opt<QString>("matchNumber")};
}

void CardSave::encode(coding::Writer& w) const {
    // Writes its keys straight into this object, so the revision lands beside them and decode
    // reads both from one level.
    input.encode(w, true);
    w.set("baseRevision", baseRevision);
}

CardSave CardSave::decode(coding::Reader& r) {
    return {r.flat<MatchPlan::CardInput>(), r.req<qint64>("baseRevision")};
}

std::map<qint64, qint64> ScoutEvidence::Player::attacksByEndZone() const {
    std::map<qint64, qint64> totals;
    for (const Route& route : attackRoutes) {
        // A new zone starts at 0; routes 4→1 with 3 and 2→1 with 5 give {1: 8}.
        qint64& total = totals[route.endZone];
        if (__builtin_add_overflow(total, route.count, &total))
            total = std::numeric_limits<qint64>::max();
    }
    return totals;
}

} // namespace MatchPlanContracts

size_t qHash(const MatchPlanContracts::ScoutEvidence::Route& route, size_t seed) {
    // Hashing has_value separately tells a missing start zone from zone 0.
    return qHashMulti(seed, route.startZone.has_value(), route.startZone.value_or(0), route.endZone, route.count);
}
