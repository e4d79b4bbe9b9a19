#pragma once
// The counting rules behind every number the development backend computes from scouts:
// the reports, the match statistics of a published scout and the player pages all ask
// here what a touch counts as, so they agree wherever they count the same thing.
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

#include <optional>

namespace devbackend::counting {

// A touch that wins the rally by itself: a kill, an ace or a stuff block.
inline bool isKill(ScoutSkill skill, std::optional<ScoutQuality> quality) {
    return skill == ScoutSkill::attack && quality == ScoutQuality::perfect;
}
inline bool isAce(ScoutSkill skill, std::optional<ScoutQuality> quality) {
    return skill == ScoutSkill::serve && quality == ScoutQuality::perfect;
}
inline bool isStuffBlock(ScoutSkill skill, std::optional<ScoutQuality> quality) {
    return skill == ScoutSkill::block && quality == ScoutQuality::perfect;
}
inline bool isPoint(ScoutSkill skill, std::optional<ScoutQuality> quality) {
    return isKill(skill, quality) || isAce(skill, quality) || isStuffBlock(skill, quality);
}

// An attack the opponent blocked back: an attack error like any other.
inline bool isBlockedAttack(ScoutSkill skill, std::optional<ScoutQuality> quality) {
    return skill == ScoutSkill::attack && quality == ScoutQuality::poor;
}
// A touch that gives the rally away: an error of any skill, or a blocked attack.
inline bool isError(ScoutSkill skill, std::optional<ScoutQuality> quality) {
    return quality == ScoutQuality::error || isBlockedAttack(skill, quality);
}

inline bool isPositive(std::optional<ScoutQuality> quality) {
    return quality == ScoutQuality::perfect || quality == ScoutQuality::positive;
}

inline std::optional<double> rate(qint64 part, qint64 total) {
    if (total <= 0)
        return std::nullopt;
    return double(part) / double(total);
}

} // namespace devbackend::counting
