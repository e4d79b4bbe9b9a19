/*
 * Describes a refused scouting step as a kind plus one number, in a form that can be both thrown
 * and compared. The static factories build the errors and fix which kinds take a number, so
 * throwing code does not pair them by hand. Handlers look at kind to tell an expected refusal from
 * others: digit entry, for example, goes on after unknownPlayer and rethrows the rest.
 */
#pragma once
#include <QtGlobal>
#include <exception>

// The engine's errors, thrown as values; the workspace words them for the user.
struct ScoutingError : std::exception {
    // A new kind also needs its case in what() and, by the pattern here, a factory.
    enum class Kind {
        unknownPlayer,
        playerNotOnCourt,
        playerAlreadyOnCourt,
        invalidZone,
        invalidRotation,
        noActiveSet,
        setOver,
        setInProgress,
        missingQuality,
        rallyInProgress,
        winnerRequired,
        invalidLineup,
        missingPlayer,
        invalidLibero,
        invalidScore,
        touchNotFound,
        // Refused by the workspace, not the engine: a stored log may hold either.
        matchOver,
        liberoAsSubstitute,
        liberoInLineup,
    };

    // Read value only together with kind: 0 may mean that there is no number, but invalidZone(0)
    // really reports zone 0.
    Kind kind = Kind::noActiveSet;
    // Shirt number, zone or rotation for the cases that carry one; 0 otherwise.
    qint64 value = 0;

    ScoutingError() = default;
    explicit ScoutingError(Kind k, qint64 v = 0) : kind(k), value(v) {}

    // Written out because std::exception has no equality operator for a defaulted comparison to
    // use.
    bool operator==(const ScoutingError& other) const { return kind == other.kind && value == other.value; }
    // The text depends on kind alone: unknownPlayer(7) and unknownPlayer(12) read the same here,
    // yet compare as different.
    const char* what() const noexcept override;

    static ScoutingError unknownPlayer(qint64 n) { return ScoutingError(Kind::unknownPlayer, n); }
    static ScoutingError playerNotOnCourt(qint64 n) { return ScoutingError(Kind::playerNotOnCourt, n); }
    static ScoutingError playerAlreadyOnCourt(qint64 n) {
        return ScoutingError(Kind::playerAlreadyOnCourt, n);
    }
    static ScoutingError invalidZone(qint64 z) { return ScoutingError(Kind::invalidZone, z); }
    static ScoutingError invalidRotation(qint64 r) { return ScoutingError(Kind::invalidRotation, r); }
    static ScoutingError noActiveSet() { return ScoutingError(Kind::noActiveSet); }
    static ScoutingError setOver() { return ScoutingError(Kind::setOver); }
    static ScoutingError setInProgress() { return ScoutingError(Kind::setInProgress); }
    static ScoutingError missingQuality() { return ScoutingError(Kind::missingQuality); }
    static ScoutingError rallyInProgress() { return ScoutingError(Kind::rallyInProgress); }
    static ScoutingError winnerRequired() { return ScoutingError(Kind::winnerRequired); }
    static ScoutingError invalidLineup() { return ScoutingError(Kind::invalidLineup); }
    static ScoutingError missingPlayer() { return ScoutingError(Kind::missingPlayer); }
    static ScoutingError invalidLibero() { return ScoutingError(Kind::invalidLibero); }
    static ScoutingError invalidScore() { return ScoutingError(Kind::invalidScore); }
    static ScoutingError touchNotFound() { return ScoutingError(Kind::touchNotFound); }
    static ScoutingError matchOver() { return ScoutingError(Kind::matchOver); }
    static ScoutingError liberoAsSubstitute(qint64 n) { return ScoutingError(Kind::liberoAsSubstitute, n); }
    static ScoutingError liberoInLineup(qint64 n) { return ScoutingError(Kind::liberoInLineup, n); }
};
