#include "scouting/ScoutingState.h"
#include "base/JerseyNumber.h"
#include "base/Overloaded.h"
#include "scouting/ScoutRawValue.h"
#include <algorithm>
#include <limits>

ScoutingState::ScoutingState(ScoutSide ownSide_, const QList<ScoutPlayer>& roster, SetRules rules_)
    : ownSide(ownSide_), rules(rules_) {
    players.insert(ScoutSide::home, {});
    players.insert(ScoutSide::away, {});
    for (const auto& p : roster)
        players[ownSide].insert(p.number, p);
}

void ScoutingState::apply(const ScoutingAction& action) {
    std::visit(Overloaded{
                   [this](const ScoutingAction::StartSet& a) { applyStartSet(a); },
                   [this](const ScoutingAction::Touch& a) { applyTouch(a.input); },
                   [this](const ScoutingAction::AwardPoint& a) { applyAwardPoint(a); },
                   [this](const ScoutingAction::EndSet& a) { applyEndSet(a); },
                   [this](const ScoutingAction::Substitute& a) { applySubstitute(a); },
                   [this](const ScoutingAction::LiberoIn& a) { applyLiberoIn(a); },
                   [this](const ScoutingAction::LiberoOut& a) { applyLiberoOut(a); },
                   [this](const ScoutingAction::CorrectScore& a) { applyCorrectScore(a); },
                   [this](const ScoutingAction::CorrectRotation& a) { applyCorrectRotation(a); },
               },
               action.value);
}

ScoutPlayer ScoutingState::player(qint64 number, ScoutSide side) const {
    const auto roster = players.constFind(side);
    if (roster != players.cend()) {
        const auto it = roster->constFind(number);
        if (it != roster->cend())
            return *it;
    }
    // Of the opponent any jersey number is taken, and the placeholders of an unknown lineup.
    if (side == ownSide || (number >= 0 && !JerseyNumber::holds(number)))
        throw ScoutingError::unknownPlayer(number);
    return ScoutPlayer{number, std::nullopt};
}

// A running set, or the error that says why there is none.
CurrentSet& ScoutingState::requireCurrent() {
    if (!current)
        throw ScoutingError::noActiveSet();
    if (current->result)
        throw ScoutingError::setOver();
    return *current;
}

void ScoutingState::enterPlayers(ScoutSide side, const ScoutLineup& lineup) {
    auto& roster = players[side];
    for (const auto& p : lineup.slots_)
        roster.insert(p.number, p);
}

// Every check comes before the first write, so a refused action leaves the
// state exactly as it was.
void ScoutingState::applyStartSet(const ScoutingAction::StartSet& a) {
    bool closePrevious = false;
    if (setInProgress()) {
        if (!replaying || !rallyIsEmpty())
            throw ScoutingError::setInProgress();
        closePrevious = true;
    }
    if (!a.home.isValid() || !a.away.isValid())
        throw ScoutingError::invalidLineup();

    if (closePrevious) {
        const CurrentSet& c = *current;
        setEndIssues.append(
            {c.number, c.homeScore, c.awayScore, SetEndIssue::Kind::endedEarly(), c.rallyNumber});
        ScoutSide winner = ownSide;
        if (c.homeScore != c.awayScore) {
            winner = c.homeScore > c.awayScore ? ScoutSide::home : ScoutSide::away;
        } else if (!touches.isEmpty() && touches.constLast().setNumber == c.number &&
                   touches.constLast().pointWinner) {
            // Only a touch of this set may decide it; a touch of an earlier set
            // says nothing about a set that had no touch.
            winner = *touches.constLast().pointWinner;
        }
        finishSet(winner, ScoutSetResult::Reason::manual);
    }

    enterPlayers(ScoutSide::home, a.home);
    enterPlayers(ScoutSide::away, a.away);
    CurrentSet next;
    next.number = sets.size() + 1;
    next.servingSide = a.firstServer;
    next.home = SideCourt{a.home, 1, std::nullopt};
    next.away = SideCourt{a.away, 1, std::nullopt};
    next.rallyNumber = 1;
    next.rallyStart = touches.size();
    current = std::move(next);
}

static void ensureCanScore(const CurrentSet& c, ScoutSide side) {
    // A corrected score at the top of the range cannot take another point.
    if (c.score(side) == std::numeric_limits<qint64>::max())
        throw ScoutingError::invalidScore();
}

std::optional<ScoutSide> ScoutingState::matchWinner() const {
    const std::optional<qint64> needed = rules.setsToWin();
    if (!needed)
        return std::nullopt;
    qint64 home = 0;
    qint64 away = 0;
    for (const auto& set : sets)
        (set.winner == ScoutSide::home ? home : away) += 1;
    if (home >= *needed)
        return ScoutSide::home;
    if (away >= *needed)
        return ScoutSide::away;
    return std::nullopt;
}

bool ScoutingState::opponentNumbersUnknown() const {
    if (!current)
        return false;
    const auto& six = current->court(otherSide(ownSide)).lineup.slots_;
    return std::any_of(six.cbegin(), six.cend(), [](const ScoutPlayer& p) { return p.number < 0; });
}

bool ScoutingState::joinsDecidedRally(ScoutSide side, ScoutSkill skill, ScoutQuality quality) const {
    // Only right after the rally's point, before anything else of the set was touched.
    if (!current || !rallyIsEmpty() || touches.isEmpty())
        return false;
    const qsizetype end = touches.size();
    const ScoutTouch& last = touches.at(end - 1);
    if (last.setNumber != current->number || last.rallyNumber != current->rallyNumber - 1 || !last.pointWinner)
        return false;
    const ScoutSide winner = *last.pointWinner;
    const ScoutSide loser = otherSide(winner);
    qsizetype first = end - 1;
    while (first > 0 && touches.at(first - 1).setNumber == last.setNumber &&
           touches.at(first - 1).rallyNumber == last.rallyNumber)
        --first;
    // The deciding touch ended the rally at once: every touch after it joined its play.
    // A point given by hand has none, and no contact joins it.
    qsizetype d = first;
    while (d < end && !ScoutTouch::impliedWinner(touches.at(d).side, touches.at(d).skill, touches.at(d).quality))
        ++d;
    if (d == end)
        return false;
    const ScoutTouch& decider = touches.at(d);
    if (ScoutTouch::impliedWinner(decider.side, decider.skill, decider.quality) != winner)
        return false;
    // A contact that says the other side's point starts a rally of its own.
    if (const auto says = ScoutTouch::impliedWinner(side, skill, quality); says && *says != winner)
        return false;

    bool winnerJoined = false;
    for (qsizetype i = d + 1; i < end; ++i)
        winnerJoined = winnerJoined || touches.at(i).side == winner;
    const bool defends = skill == ScoutSkill::block || skill == ScoutSkill::dig;
    const bool rallyError = quality == ScoutQuality::error && skill != ScoutSkill::serve &&
                            skill != ScoutSkill::reception;

    if (decider.side == winner) {
        // The play of the winner's ace, kill or stuff block: only the losing side's
        // contacts answering it follow.
        if (side != loser)
            return false;
        switch (decider.skill) {
        case ScoutSkill::serve: // the receiver's contact, once
            return skill == ScoutSkill::reception && d + 1 == end;
        case ScoutSkill::attack: // the defenders' block touches and digs
            return defends;
        case ScoutSkill::block: // the attackers' cover digs and their errors
            return skill == ScoutSkill::dig || rallyError;
        default:
            return false;
        }
    }

    // The losing side's error decided: the winner's ace or kill it answered may follow,
    // once and unless it came before, and the contacts of the same exchange.
    std::optional<ScoutSkill> answered;
    if (decider.skill == ScoutSkill::reception)
        answered = ScoutSkill::serve;
    else if (decider.skill == ScoutSkill::block || decider.skill == ScoutSkill::dig)
        answered = ScoutSkill::attack;
    if (!answered)
        return false;
    if (side == winner) {
        if (skill != *answered || ScoutTouch::impliedWinner(side, skill, quality) != winner || winnerJoined)
            return false;
        const bool answeredBefore = d > first && touches.at(d - 1).side == winner && touches.at(d - 1).skill == *answered;
        return !answeredBefore;
    }
    return *answered == ScoutSkill::attack && defends;
}

bool ScoutingState::decidedRallyTakesContacts() const {
    if (!current || !rallyIsEmpty() || touches.isEmpty())
        return false;
    for (const ScoutSide side : {ScoutSide::home, ScoutSide::away})
        for (const ScoutSkill skill : allCases<ScoutSkill>())
            for (const ScoutQuality quality : allCases<ScoutQuality>())
                if (joinsDecidedRally(side, skill, quality))
                    return true;
    return false;
}

// A contact of a decided rally's play is stored in that rally, with its context and
// point; the score stays. A set the rally ended stays ended; one held open in a replay
// closes now when nothing more of it follows.
void ScoutingState::appendToDecidedRally(const ScoutTouchInput& input) {
    ScoutTouch t = touches.constLast();
    t.id = input.id;
    t.touchNumber += 1;
    t.side = input.side;
    t.player = input.player;
    t.skill = input.skill;
    t.quality = input.quality;
    t.startZone = input.startZone;
    t.endZone = input.endZone;
    t.videoTimeMs = input.videoTimeMs;
    t.guessed = input.guessed;
    touches.append(std::move(t));
    current->rallyStart = touches.size();
    if (!current->result)
        checkSetEnd();
}

void ScoutingState::applyTouch(const ScoutTouchInput& input) {
    if (joinsDecidedRally(input.side, input.skill, input.quality)) {
        appendToDecidedRally(input);
        return;
    }
    CurrentSet& c = requireCurrent();
    const auto winner = ScoutTouch::impliedWinner(input.side, input.skill, input.quality);
    if (winner)
        ensureCanScore(c, *winner);

    if (rallyIsEmpty()) {
        countRallyAfterHeldEnd();
    } else if (input.turnsAttackIntoKill(touches.constLast())) {
        touches.last().quality = ScoutQuality::perfect;
    }

    ScoutTouch t;
    t.id = input.id;
    t.setNumber = c.number;
    t.rallyNumber = c.rallyNumber;
    t.touchNumber = touches.size() - c.rallyStart + 1;
    t.side = input.side;
    t.player = input.player;
    t.skill = input.skill;
    t.quality = input.quality;
    t.startZone = input.startZone;
    t.endZone = input.endZone;
    t.homeRotation = c.home.rotation;
    t.awayRotation = c.away.rotation;
    t.homeScore = c.homeScore;
    t.awayScore = c.awayScore;
    t.servingSide = c.servingSide;
    t.videoTimeMs = input.videoTimeMs;
    t.guessed = input.guessed;
    touches.append(std::move(t));

    if (winner)
        pointStep(*winner);
}

void ScoutingState::applyAwardPoint(const ScoutingAction::AwardPoint& a) {
    if (a.held.value_or(false) && (!current || rallyIsEmpty()))
        return;
    std::optional<PointWithoutTouches> prepared;
    if (current && a.rallyCall)
        prepared = PointWithoutTouches{current->number, current->rallyNumber, a.winner, *a.rallyCall};
    const bool wasEmpty = rallyIsEmpty();
    pointStep(a.winner);
    if (wasEmpty && prepared)
        pointsWithoutTouches.append(*prepared);
}

void ScoutingState::pointStep(ScoutSide winner) {
    CurrentSet& c = requireCurrent();
    ensureCanScore(c, winner);
    if (rallyIsEmpty())
        countRallyAfterHeldEnd();
    for (qsizetype i = c.rallyStart; i < touches.size(); ++i)
        touches[i].pointWinner = winner;
    c.score(winner) += 1;
    if (winner != c.servingSide) {
        c.servingSide = winner;
        c.court(winner).rotate();
    }
    c.rallyNumber += 1;
    c.rallyStart = touches.size();
    checkSetEnd();
}

void ScoutingState::applyEndSet(const ScoutingAction::EndSet& a) {
    requireCurrent();
    if (!rallyIsEmpty())
        throw ScoutingError::rallyInProgress();
    finishSet(a.winner, ScoutSetResult::Reason::manual);
}

void ScoutingState::checkSetEnd() {
    if (!current)
        return;
    const CurrentSet& c = *current;
    const qint64 target =
        c.number == rules.decidingSetNumber ? rules.decidingTargetPoints : rules.targetPoints;
    // Scores are never negative, so the differences cannot overflow.
    std::optional<ScoutSide> winner;
    if (c.homeScore >= target && c.homeScore - c.awayScore >= rules.minimumLead)
        winner = ScoutSide::home;
    else if (c.awayScore >= target && c.awayScore - c.homeScore >= rules.minimumLead)
        winner = ScoutSide::away;
    if (!winner)
        return;
    if (!holdsSetEnd) {
        finishSet(*winner, ScoutSetResult::Reason::rules);
        return;
    }
    for (const auto& issue : std::as_const(setEndIssues))
        if (issue.setNumber == c.number)
            return;
    setEndIssues.append(
        {c.number, c.homeScore, c.awayScore, SetEndIssue::Kind::ralliesAfterEnd(0), c.rallyNumber});
}

void ScoutingState::countRallyAfterHeldEnd() {
    if (!current)
        return;
    for (qsizetype i = setEndIssues.size() - 1; i >= 0; --i) {
        if (setEndIssues.at(i).setNumber != current->number)
            continue;
        if (setEndIssues.at(i).kind.isRalliesAfterEnd())
            setEndIssues[i].kind.rallies += 1;
        return;
    }
}

void ScoutingState::finishSet(ScoutSide winner, ScoutSetResult::Reason reason) {
    if (!current)
        return;
    const ScoutSetResult result{current->number, current->homeScore, current->awayScore, winner, reason};
    sets.append(result);
    current->result = result;
    const qint64 number = current->number;
    const auto settled = [number](const SetEndIssue& issue) {
        return issue.setNumber == number && issue.kind == SetEndIssue::Kind::ralliesAfterEnd(0);
    };
    if (std::any_of(setEndIssues.cbegin(), setEndIssues.cend(), settled))
        setEndIssues.removeIf(settled);
}
