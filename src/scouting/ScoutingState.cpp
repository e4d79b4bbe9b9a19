#include "scouting/ScoutingState.h"
#include "base/Overloaded.h"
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
    if (side == ownSide)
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
    const qsizetype last = touches.size() - 1;
    const ScoutTouch& decider = touches.at(last);
    if (decider.setNumber != current->number || decider.rallyNumber != current->rallyNumber - 1 ||
        !decider.pointWinner)
        return false;
    const ScoutSide winner = *decider.pointWinner;
    if (ScoutTouch::impliedWinner(decider.side, decider.skill, decider.quality) != winner)
        return false;
    // Each touch of the pair says the same point.
    if (ScoutTouch::impliedWinner(side, skill, quality) != winner)
        return false;
    // An earlier touch of the rally that already gave the point makes the last one its
    // pair (a kill and its dig error): a rally takes one such pair.
    std::optional<ScoutTouch> before;
    for (qsizetype i = last - 1; i >= 0; --i) {
        const ScoutTouch& t = touches.at(i);
        if (t.setNumber != decider.setNumber || t.rallyNumber != decider.rallyNumber)
            break;
        if (ScoutTouch::impliedWinner(t.side, t.skill, t.quality))
            return false;
        if (!before)
            before = t;
    }
    if (decider.side == winner) {
        // The winner's ace or kill, then the losing side's failed answer to it.
        if (side == winner)
            return false;
        if (decider.skill == ScoutSkill::serve)
            return skill == ScoutSkill::reception;
        if (decider.skill == ScoutSkill::attack)
            return skill == ScoutSkill::block || skill == ScoutSkill::dig;
        return false;
    }
    // The losing side's error came first; the ace or kill it answered follows, unless
    // that very contact is already the touch before it.
    if (side != winner)
        return false;
    std::optional<ScoutSkill> answered;
    if (decider.skill == ScoutSkill::reception)
        answered = ScoutSkill::serve;
    else if (decider.skill == ScoutSkill::block || decider.skill == ScoutSkill::dig)
        answered = ScoutSkill::attack;
    if (!answered || skill != *answered)
        return false;
    return !before || before->side != winner || before->skill != *answered;
}

// The pair of a rally's deciding touch is stored in that rally, with its context and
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
