// Substitutions, the libero and score and rotation corrections. They need only a
// current set: none is refused because of the rally or a finished set.
#include "scouting/ScoutingState.h"
#include <algorithm>

namespace {
// Unlike requireCurrent(), this accepts a set that already has a result, so corrections still work
// after its end.
CurrentSet& anyCurrent(std::optional<CurrentSet>& current) {
    if (!current)
        throw ScoutingError::noActiveSet();
    return *current;
}
} // namespace

// The checks run before the first write. Naming the same number as in and out is refused too,
// because that number still holds a slot.
void ScoutingState::applySubstitute(const ScoutingAction::Substitute& a) {
    SideCourt& court = anyCurrent(current).court(a.side);
    const qsizetype slot = court.slotOf(a.out);
    if (slot < 0)
        throw ScoutingError::playerNotOnCourt(a.out);
    if (court.slotOf(a.in.number) >= 0)
        throw ScoutingError::playerAlreadyOnCourt(a.in.number);
    // The player waiting for the libero to leave counts as on court.
    if (court.libero && court.libero->replaced.number == a.in.number)
        throw ScoutingError::playerAlreadyOnCourt(a.in.number);
    court.substitute(a.out, a.in, slot);
    // Entering the player in the roster lets player() find the number later.
    players[a.side].insert(a.in.number, a.in);
}

void ScoutingState::applyLiberoIn(const ScoutingAction::LiberoIn& a) {
    SideCourt& court = anyCurrent(current).court(a.side);
    const qsizetype slot = court.slotOf(a.replacing);
    if (slot < 0)
        throw ScoutingError::playerNotOnCourt(a.replacing);
    if (court.slotOf(a.libero.number) >= 0)
        throw ScoutingError::playerAlreadyOnCourt(a.libero.number);
    // One libero per side at a time: the first must go out before another comes in.
    if (court.libero)
        throw ScoutingError::invalidLibero();
    // Only for a back-row player other than the server: positions 5 and 6.
    if (slot != 4 && slot != 5)
        throw ScoutingError::invalidLibero();
    // The link must be made before the slot is overwritten, as it keeps the replaced player for
    // applyLiberoOut().
    court.libero = LiberoLink{a.libero, court.lineup.slots_.at(slot)};
    court.lineup.slots_[slot] = a.libero;
    players[a.side].insert(a.libero.number, a.libero);
}

void ScoutingState::applyLiberoOut(const ScoutingAction::LiberoOut& a) {
    SideCourt& court = anyCurrent(current).court(a.side);
    if (!court.libero)
        throw ScoutingError::invalidLibero();
    // The slot is looked up again by the libero's number, so the replaced player returns to where
    // the libero stands now.
    const qsizetype slot = court.slotOf(court.libero->libero.number);
    if (slot < 0)
        throw ScoutingError::invalidLibero();
    court.lineup.slots_[slot] = court.libero->replaced;
    court.libero.reset();
}

// A set ended by the rules is reopened and judged again: with target 25 and lead 2, correcting
// 25:23 to 24:23 leaves it running, while 26:23 finishes it anew.
void ScoutingState::applyCorrectScore(const ScoutingAction::CorrectScore& a) {
    CurrentSet& c = anyCurrent(current);
    if (a.home < 0 || a.away < 0)
        throw ScoutingError::invalidScore();
    const ScoutSide serving = a.servingSide.value_or(c.servingSide);
    if (c.result) {
        if (c.result->reason == ScoutSetResult::Reason::manual) {
            // A result given by hand stays, winner included; only its scores follow.
            c.result->homeScore = a.home;
            c.result->awayScore = a.away;
            // finishSet() stores the result both here and in the current set, so both copies must
            // change together.
            if (!sets.isEmpty())
                sets.last() = *c.result;
            c.homeScore = a.home;
            c.awayScore = a.away;
            c.servingSide = serving;
            return;
        }
        // The old result has to go first, or finishing the set again would list it twice.
        if (!sets.isEmpty())
            sets.removeLast();
        c.result.reset();
    }
    c.homeScore = a.home;
    c.awayScore = a.away;
    c.servingSide = serving;
    // checkSetEnd() records no held end while the set still has an issue, so the one from the old
    // score is dropped before it runs. An endedEarly issue stays.
    const qint64 number = c.number;
    const auto held = [number](const SetEndIssue& issue) {
        return issue.setNumber == number && issue.kind.isRalliesAfterEnd();
    };
    if (std::any_of(setEndIssues.cbegin(), setEndIssues.cend(), held))
        setEndIssues.removeIf(held);
    checkSetEnd();
}

// An absent rotation keeps the present one; a given one must be 1 to 6.
void ScoutingState::applyCorrectRotation(const ScoutingAction::CorrectRotation& a) {
    CurrentSet& c = anyCurrent(current);
    if (!a.lineup.isValid())
        throw ScoutingError::invalidLineup();
    if (a.rotation && (*a.rotation < 1 || *a.rotation > 6))
        throw ScoutingError::invalidRotation(*a.rotation);
    SideCourt& court = c.court(a.side);
    court.lineup = a.lineup;
    if (a.rotation)
        court.rotation = *a.rotation;
    // The link belongs to the replaced lineup; kept, it could let applyLiberoOut() put an outdated
    // player into the new one.
    court.libero.reset();
    enterPlayers(a.side, a.lineup);
}
