/*
 * Picks the word by quality first and by skill second, because only perfect and poor read
 * differently from skill to skill.
 */
#include "scouting/ScoutQuality.h"

QString label(ScoutQuality quality, ScoutSkill skill) {
    switch (quality) {
    case ScoutQuality::perfect:
        switch (skill) {
        case ScoutSkill::serve:
            return QStringLiteral("Ace");
        case ScoutSkill::attack:
            return QStringLiteral("Kill");
        case ScoutSkill::block:
            return QStringLiteral("Stuff block");
        default:
            return QStringLiteral("Perfect");
        }
    case ScoutQuality::positive:
        return QStringLiteral("Positive");
    case ScoutQuality::ok:
        return QStringLiteral("Ok");
    case ScoutQuality::negative:
        return QStringLiteral("Negative");
    case ScoutQuality::poor:
        // Agrees with ScoutTouch::prediction, which expects the other side's block after a poor
        // attack.
        return skill == ScoutSkill::attack ? QStringLiteral("Blocked") : QStringLiteral("Poor");
    case ScoutQuality::error:
        return QStringLiteral("Error");
    }
    // Reached only by a value outside the enumeration, which yields a null string.
    return {};
}
