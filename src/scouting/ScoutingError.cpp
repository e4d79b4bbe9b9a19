/*
 * Gives each kind of error its enumerator's name as text, leaving out the number the error may
 * carry.
 */
#include "scouting/ScoutingError.h"

const char* ScoutingError::what() const noexcept {
    // There is no default label, so compilers that check enum switches can point out a kind added
    // without its text. Returning literals needs no allocation, which suits noexcept, and the text
    // outlives the exception object.
    switch (kind) {
    case Kind::unknownPlayer:
        return "unknownPlayer";
    case Kind::playerNotOnCourt:
        return "playerNotOnCourt";
    case Kind::playerAlreadyOnCourt:
        return "playerAlreadyOnCourt";
    case Kind::invalidZone:
        return "invalidZone";
    case Kind::invalidRotation:
        return "invalidRotation";
    case Kind::noActiveSet:
        return "noActiveSet";
    case Kind::setOver:
        return "setOver";
    case Kind::setInProgress:
        return "setInProgress";
    case Kind::missingQuality:
        return "missingQuality";
    case Kind::rallyInProgress:
        return "rallyInProgress";
    case Kind::winnerRequired:
        return "winnerRequired";
    case Kind::invalidLineup:
        return "invalidLineup";
    case Kind::missingPlayer:
        return "missingPlayer";
    case Kind::invalidLibero:
        return "invalidLibero";
    case Kind::invalidScore:
        return "invalidScore";
    case Kind::touchNotFound:
        return "touchNotFound";
    case Kind::matchOver:
        return "matchOver";
    case Kind::liberoAsSubstitute:
        return "liberoAsSubstitute";
    case Kind::liberoInLineup:
        return "liberoInLineup";
    }
    // Reached only when kind holds a number that matches no enumerator.
    return "ScoutingError";
}
