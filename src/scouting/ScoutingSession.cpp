/*
 * Keeps a scouted match as a log of actions and a state derived from it. New actions go through
 * append(), which applies one action to the current state; edits, deletions and undo alter a copy
 * of the log and hand it to rebuild(), which replays it from the initial state. Both end in
 * commit(), which publishes state and log, prepares the next pending touch and records how many
 * leading touches survived. Replay needs the list in advance, because each step is told whether a
 * deciding action follows. A refused action throws before the new log is published.
 */
#include "scouting/ScoutingSession.h"
#include <atomic>
#include <stdexcept>

namespace {
// Shared by all sessions of the process, so two sessions do not hand out the same revision, and
// one from another session is not mistaken for a local one. The first number given is 1.
std::atomic<quint64> sessionTouchesRevisions{0};
quint64 sessionNextTouchesRevision() { return ++sessionTouchesRevisions; }
} // namespace

// The initial state is written past the bindings, as nobody can observe the object yet. The
// pending side is set first because resetPending() leaves the pending touch alone when no touch
// can follow. The known-from revision is copied from the current one, so it has to be declared
// after it in the class.
ScoutingSession::ScoutingSession(ScoutingState initial, MakeID makeID, QObject* parent)
    : QObject(parent), m_makeID(std::move(makeID)), m_initial(std::move(initial)),
      m_touchesRevision(sessionNextTouchesRevision()), m_touchesKnownFrom(m_touchesRevision) {
    m_state.setValueBypassingBindings(m_initial);
    PendingTouch p;
    p.side = m_initial.ownSide;
    m_pending.setValueBypassingBindings(p);
    resetPending();
}

// For StartSet, Touch, AwardPoint (not held), StartSet the result is true, true, false, false: the
// point decides for the two entries before it, and the second StartSet shuts off whatever follows
// it.
QList<bool> ScoutingSession::lookAhead(const QList<ScoutingAction>& list) {
    // Walk backwards once: each entry is what the first deciding action after
    // it says; held points, substitutions and corrections decide nothing.
    QList<bool> out(list.size(), false);
    bool next = false;
    for (qsizetype j = list.size() - 1; j >= 0; --j) {
        // Stored before the entry itself is looked at, since an action must not count as its own
        // successor.
        out[j] = next;
        const ScoutingAction& a = list.at(j);
        if (a.is<ScoutingAction::StartSet>())
            next = false;
        else if (a.is<ScoutingAction::Touch>() || a.is<ScoutingAction::EndSet>())
            next = true;
        else if (const auto* p = a.as<ScoutingAction::AwardPoint>(); p && !p->held.value_or(false))
            next = true;
    }
    return out;
}

// Applies only the first n actions, but looks ahead over the whole list, so a shortened replay
// treats its last steps just as the full one would. n must not exceed the size of the list. A
// refusal leaves as an exception and no partial state is returned.
ScoutingState ScoutingSession::replay(const ScoutingState& initial, const QList<ScoutingAction>& list,
                                      qsizetype n) {
    const QList<bool> holds = lookAhead(list);
    ScoutingState s = initial;
    // One allocation for the touches instead of a series of growing copies.
    qsizetype touches = 0;
    for (qsizetype i = 0; i < n; ++i)
        touches += list.at(i).is<ScoutingAction::Touch>();
    s.touches.reserve(s.touches.size() + touches);
    for (qsizetype i = 0; i < n; ++i) {
        // Both flags describe one step only. They are cleared after it so that the returned state
        // behaves as in live entry, where they are off.
        s.replaying = true;
        s.holdsSetEnd = holds.at(i);
        try {
            s.apply(list.at(i));
        } catch (...) {
            s.replaying = false;
            s.holdsSetEnd = false;
            throw;
        }
        s.replaying = false;
        s.holdsSetEnd = false;
    }
    return s;
}

namespace {
// How many touches at the head of both lists are the same.
qsizetype sessionSameTouchesAtHead(const QList<ScoutTouch>& before, const QList<ScoutTouch>& after) {
    // Lists that still share their data are equal, which saves comparing every touch.
    if (before.isSharedWith(after))
        return before.size();
    const qsizetype n = std::min(before.size(), after.size());
    qsizetype i = 0;
    while (i < n && before.at(i) == after.at(i))
        ++i;
    return i;
}
constexpr qsizetype sessionTouchesChangesKept = 64;
} // namespace

// kept is the number of touches at the head of the list that the change left as they were. When
// the record is full, the oldest change goes and its revision becomes the earliest one that can be
// answered for: with changes 2 to 65 on record, adding 66 drops 2, and every change after revision
// 2 is still there.
void ScoutingSession::noteTouchesChange(qsizetype kept) {
    m_touchesRevision = sessionNextTouchesRevision();
    if (m_touchesChanges.size() >= sessionTouchesChangesKept)
        m_touchesKnownFrom = m_touchesChanges.takeFirst().revision;
    m_touchesChanges.append({m_touchesRevision, kept});
}

// Tells a reader who last saw the given revision how many leading touches are still valid. The
// smallest kept count since then wins: with 10 touches now and later changes that kept 5 and then
// 8, the answer is 5, because everything past the fifth was open to rewriting. 0 means that
// nothing can be relied on.
qsizetype ScoutingSession::touchesKeptSince(quint64 revision) const {
    qsizetype kept = m_state.value().touches.size();
    if (revision == m_touchesRevision)
        return kept;
    // Only a revision of this session with every change after it on record tells.
    qsizetype after = 0;
    if (revision != m_touchesKnownFrom) {
        while (after < m_touchesChanges.size() && m_touchesChanges.at(after).revision != revision)
            ++after;
        if (after == m_touchesChanges.size())
            return 0;
        // The change that produced the given revision is already known to the caller, so counting
        // starts with the one after it.
        ++after;
    }
    for (qsizetype i = after; i < m_touchesChanges.size(); ++i)
        kept = std::min(kept, m_touchesChanges.at(i).kept);
    return kept;
}

// Replaces the state alone; log and pending touch stay. The comparison has to come first, while
// the old touches are still there.
void ScoutingSession::setState(const ScoutingState& s) {
    noteTouchesChange(sessionSameTouchesAtHead(m_state.value().touches, s.touches));
    m_state = s;
}

// touchesKept must not be higher than the number of leading touches that really are unchanged, as
// it is recorded without a check. The revision moves on before the properties are written, so
// observers notified at the end of the group already find the new one.
void ScoutingSession::commit(ScoutingState state, QList<ScoutingAction> actions, qsizetype touchesKept) {
    noteTouchesChange(touchesKept);
    // Observers see one consistent change: group the writes.
    Qt::beginPropertyUpdateGroup();
    m_state = std::move(state);
    m_actions = std::move(actions);
    // Has to follow the write of m_state, from which it reads the next touch.
    resetPending();
    Qt::endPropertyUpdateGroup();
}

void ScoutingSession::append(const ScoutingAction& action) {
    // The property lets go of its lists while the action applies, so that they are
    // not shared and grow in place instead of being copied whole. apply() checks
    // before it writes: on a refusal the state goes back as it was.
    ScoutingState next = m_state.value();
    m_state.setValueBypassingBindings(ScoutingState{});
    // An action writes no touch before the rally in progress: those before it stay.
    const qsizetype kept = next.current ? std::min(next.current->rallyStart, next.touches.size()) : next.touches.size();
    try {
        next.apply(action);
    } catch (...) {
        // Put back without a notification: observers were not told of the empty state either.
        m_state.setValueBypassingBindings(std::move(next));
        throw;
    }
    QList<ScoutingAction> log = m_actions.value();
    // Emptied only after the action was accepted, so a refusal does not touch the log.
    m_actions.setValueBypassingBindings(QList<ScoutingAction>{});
    log.append(action);
    commit(std::move(next), std::move(log), kept);
}

// Replays before it writes, so a list that is refused leaves state and log as they were. With a
// count, only the first n actions are stored, although the ones after them still took part in the
// look-ahead.
void ScoutingSession::rebuild(const QList<ScoutingAction>& list, std::optional<qsizetype> count) {
    const qsizetype n = count.value_or(list.size());
    if (n < 0 || n > list.size())
        throw std::out_of_range("rebuild: count outside the list");
    ScoutingState s = replay(m_initial, list, n);
    const qsizetype kept = sessionSameTouchesAtHead(m_state.value().touches, s.touches);
    commit(std::move(s), list.first(n), kept);
}

// Actions are not run backwards: the shortened log is replayed in full. That can be refused,
// because without the last action the one before it may no longer have a deciding action after it;
// the session then stays as it was and the result is false, as for an empty log.
bool ScoutingSession::undo() {
    QList<ScoutingAction> log = m_actions.value();
    if (log.isEmpty())
        return false;
    log.removeLast();
    try {
        rebuild(log);
    } catch (const ScoutingError&) {
        return false;
    }
    return true;
}

// Starts a fresh touch from what the state expects next, dropping earlier input. If nothing can
// follow, the old pending touch and its digits stay.
void ScoutingSession::resetPending() {
    const auto next = m_state.value().nextTouch();
    if (!next)
        return;
    PendingTouch p;
    p.side = next->side;
    p.skill = next->skill;
    // A player with a negative number is not filled in, so the scout has to enter one.
    if (next->player && next->player->number >= 0)
        p.player = next->player;
    // Marking the player as predicted lets a later change of skill away from the serve drop it
    // again.
    p.playerIsPredicted = p.player.has_value();
    m_jerseyDigits = QString();
    m_pending = p;
}

// Without a given winner the higher score decides, so 25:23 goes to home; a tie throws
// winnerRequired. A winner that is passed in is not compared with the score here.
void ScoutingSession::endSet(std::optional<ScoutSide> winner) {
    const ScoutingState& s = m_state.value();
    if (!s.current)
        throw ScoutingError::noActiveSet();
    if (!winner) {
        if (s.current->homeScore == s.current->awayScore)
            throw ScoutingError::winnerRequired();
        winner = s.current->awayScore > s.current->homeScore ? ScoutSide::away : ScoutSide::home;
    }
    append(ScoutingAction::endSet(*winner));
}

// Keeps the order of the numbers, which the callers pass on as a lineup. The lookup uses the
// current state, also when an older rally is being corrected.
QList<ScoutPlayer> ScoutingSession::players(const QList<qint64>& numbers, ScoutSide side) const {
    const ScoutingState& s = m_state.value();
    QList<ScoutPlayer> out;
    out.reserve(numbers.size());
    for (qint64 n : numbers)
        out.append(s.player(n, side));
    return out;
}

void ScoutingSession::correctRotation(ScoutSide side, const QList<qint64>& numbers,
                                      std::optional<qint64> rotation) {
    append(ScoutingAction::correctRotation(side, ScoutLineup{players(numbers, side)}, rotation));
}

// Finds the place in the log, which differs from the place among the state's touches because the
// log also holds points, substitutions and corrections. Gives -1 when there is none.
qsizetype ScoutingSession::touchActionIndex(QUuid id) const {
    const QList<ScoutingAction>& log = m_actions.value();
    for (qsizetype i = 0; i < log.size(); ++i)
        if (const auto* t = log.at(i).as<ScoutingAction::Touch>(); t && t->input.id == id)
            return i;
    return -1;
}

// The pointer leads into the current state's list, so finish with it before a commit replaces that
// state.
const ScoutTouch* ScoutingSession::findTouch(QUuid id) const {
    const QList<ScoutTouch>& touches = m_state.value().touches;
    for (const auto& t : touches)
        if (t.id == id)
            return &t;
    return nullptr;
}

// The correction goes in front of the rally's first touch, so that the whole rally is replayed
// with the new lineup, whichever of its touches was named.
void ScoutingSession::fixLineup(QUuid touchID, ScoutSide side, const QList<qint64>& numbers) {
    const ScoutTouch* touch = findTouch(touchID);
    if (!touch)
        throw ScoutingError::touchNotFound();
    const ScoutTouch* first = nullptr;
    for (const auto& t : m_state.value().touches)
        if (t.setNumber == touch->setNumber && t.rallyNumber == touch->rallyNumber) {
            first = &t;
            break;
        }
    if (!first)
        throw ScoutingError::touchNotFound();
    const qsizetype k = touchActionIndex(first->id);
    if (k < 0)
        throw ScoutingError::touchNotFound();
    const auto correction = ScoutingAction::correctRotation(side, ScoutLineup{players(numbers, side)});
    QList<ScoutingAction> log = m_actions.value();
    const auto* before = k >= 1 ? log.at(k - 1).as<ScoutingAction::CorrectRotation>() : nullptr;
    // With the first touch at 12, a correction for the same side at 11 is overwritten; otherwise
    // the new one takes 12 and the touch moves to 13. Repeated fixes therefore do not pile up.
    if (before && before->side == side)
        log[k - 1] = correction;
    else
        log.insert(k, correction);
    rebuild(log);
}

namespace {
// Guesses in their fixed order, each once; an empty list is stored as none.
std::optional<QList<GuessedField>> normalisedGuesses(const QList<GuessedField>& guessed) {
    QList<GuessedField> out;
    for (GuessedField f : allCases<GuessedField>())
        if (guessed.contains(f))
            out.append(f);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}
} // namespace

// Works the guess marks out anew instead of editing them. A player guess is set exactly when an
// own-side touch has no player. A winner guess survives only if it was there before, the caller
// keeps it and the changed touch implies no winner by itself; other marks are dropped.
void ScoutingSession::recomputeGuesses(QUuid touchID, bool keepWinnerGuess,
                                       const std::function<void(ScoutTouchInput&)>& change) {
    const qsizetype k = touchActionIndex(touchID);
    if (k < 0)
        throw ScoutingError::touchNotFound();
    QList<ScoutingAction> log = m_actions.value();
    ScoutTouchInput input = log.at(k).as<ScoutingAction::Touch>()->input;
    // Read before change runs, so the callback cannot alter the answer.
    const bool winnerWasGuessed = input.guessed && input.guessed->contains(GuessedField::pointWinner);
    if (change)
        change(input);
    QList<GuessedField> guessed;
    if (input.side == m_state.value().ownSide && !input.player)
        guessed.append(GuessedField::player);
    if (winnerWasGuessed && keepWinnerGuess &&
        !ScoutTouch::impliedWinner(input.side, input.skill, input.quality))
        guessed.append(GuessedField::pointWinner);
    input.guessed = guessed.isEmpty() ? std::nullopt : std::optional(guessed);
    log[k] = ScoutingAction::touch(std::move(input));
    rebuild(log);
}

void ScoutingSession::clearGuesses(QUuid touchID, bool keepWinnerGuess) {
    recomputeGuesses(touchID, keepWinnerGuess, {});
}

void ScoutingSession::editTouch(QUuid id, bool keepWinnerGuess,
                                const std::function<void(ScoutTouchInput&)>& change) {
    recomputeGuesses(id, keepWinnerGuess, change);
}

void ScoutingSession::confirmTouch(QUuid id) {
    const ScoutTouch* touch = findTouch(id);
    if (!touch)
        throw ScoutingError::touchNotFound();
    // Without a player the touch would get its player guess straight back, so it cannot count as
    // confirmed.
    if (touch->side == m_state.value().ownSide && !touch->player)
        throw ScoutingError::missingPlayer();
    clearGuesses(id, false);
}

// Works on the rally's last touch, since the point follows it in the log. Its winner guess is
// removed, as the winner is now given.
void ScoutingSession::setRallyWinner(QUuid touchID, ScoutSide winner) {
    const ScoutTouch* touch = findTouch(touchID);
    if (!touch)
        throw ScoutingError::touchNotFound();
    // The loop has no break, so the last match remains.
    const ScoutTouch* last = nullptr;
    for (const auto& t : m_state.value().touches)
        if (t.setNumber == touch->setNumber && t.rallyNumber == touch->rallyNumber)
            last = &t;
    if (!last)
        throw ScoutingError::touchNotFound();
    const qsizetype k = touchActionIndex(last->id);
    if (k < 0)
        throw ScoutingError::touchNotFound();

    QList<ScoutingAction> log = m_actions.value();
    ScoutTouchInput input = log.at(k).as<ScoutingAction::Touch>()->input;
    if (input.guessed) {
        input.guessed->removeAll(GuessedField::pointWinner);
        if (input.guessed->isEmpty())
            input.guessed.reset();
    }
    log[k] = ScoutingAction::touch(std::move(input));

    // Looks past substitutions, libero changes and corrections. In Touch, Substitute, AwardPoint
    // the existing point gets the new winner and keeps its other values; in Touch, Touch a held
    // point is inserted between the two.
    qsizetype next = -1;
    for (qsizetype i = k + 1; i < log.size(); ++i) {
        const auto& a = log.at(i);
        if (a.is<ScoutingAction::StartSet>() || a.is<ScoutingAction::Touch>() ||
            a.is<ScoutingAction::AwardPoint>() || a.is<ScoutingAction::EndSet>()) {
            next = i;
            break;
        }
    }
    if (next >= 0 && log.at(next).is<ScoutingAction::AwardPoint>())
        log[next].as<ScoutingAction::AwardPoint>()->winner = winner;
    else
        log.insert(k + 1, ScoutingAction::awardPoint(winner, std::nullopt, true));
    rebuild(log);
}

// The player is dropped because players are looked up by side. An own-side touch then carries a
// player guess, an opponent's does not. Choosing the side it already has changes nothing and makes
// no new revision.
void ScoutingSession::setSide(ScoutSide side, QUuid touchID) {
    const qsizetype k = touchActionIndex(touchID);
    if (k < 0)
        throw ScoutingError::touchNotFound();
    QList<ScoutingAction> log = m_actions.value();
    ScoutTouchInput input = log.at(k).as<ScoutingAction::Touch>()->input;
    if (input.side == side)
        return;
    input.side = side;
    input.player.reset();
    QList<GuessedField> guessed = input.guessed.value_or(QList<GuessedField>{});
    guessed.removeAll(GuessedField::player);
    if (side == m_state.value().ownSide)
        guessed.append(GuessedField::player);
    input.guessed = normalisedGuesses(guessed);
    log[k] = ScoutingAction::touch(std::move(input));
    rebuild(log);
}

void ScoutingSession::deleteTouch(QUuid id) {
    const qsizetype k = touchActionIndex(id);
    if (k < 0)
        throw ScoutingError::touchNotFound();
    QList<ScoutingAction> log = m_actions.value();
    log.removeAt(k);
    rebuild(log);
}

// Removes all the touches before a single replay, so the steps in between need not form a valid
// log. Ids that are not found are ignored as long as at least one matches.
void ScoutingSession::deleteTouches(const QSet<QUuid>& ids) {
    QList<ScoutingAction> log = m_actions.value();
    const qsizetype removed = log.removeIf([&ids](const ScoutingAction& a) {
        const auto* t = a.as<ScoutingAction::Touch>();
        return t && ids.contains(t->input.id);
    });
    if (removed == 0)
        throw ScoutingError::touchNotFound();
    rebuild(log);
}

void ScoutingSession::removeActions(const Predicate& where) {
    replaceAction(where, {});
}

// Puts new actions in the place of the first match and drops the other matches. For A X B X C with
// X matching, the scratch session starts with A, the callback receives both X and adds its own
// actions, and B and C follow. The predicate is asked twice about entries from the first match on,
// so it must answer the same each time.
void ScoutingSession::replaceAction(const Predicate& where, const Replacement& with) {
    const QList<ScoutingAction> log = m_actions.value();
    qsizetype k = -1;
    QList<ScoutingAction> matched;
    for (qsizetype i = 0; i < log.size(); ++i)
        if (where(log.at(i))) {
            if (k < 0)
                k = i;
            matched.append(log.at(i));
        }
    if (k < 0)
        throw ScoutingError::touchNotFound();
    // The callback works on a separate session, where its actions are checked as in live entry; if
    // it throws, this session is unchanged.
    ScoutingSession scratch(m_initial, m_makeID);
    scratch.rebuild(log, k);
    if (with)
        with(scratch, matched);
    QList<ScoutingAction> next = scratch.actions();
    for (qsizetype i = k; i < log.size(); ++i)
        if (!where(log.at(i)))
            next.append(log.at(i));
    rebuild(next);
}

// Makes the log out of head and the last entries of the old log: with 10 entries and later at 4,
// entries 6 to 9 stay. Returns whether a point had to be added to close the rally that head left
// open.
bool ScoutingSession::insert(const QList<ScoutingAction>& head, qsizetype later, ScoutSide winner) {
    const QList<ScoutingAction>& log = m_actions.value();
    const qsizetype keep = std::clamp<qsizetype>(later, 0, log.size());
    const QList<ScoutingAction> tail = log.last(keep);
    // Stops after head but looks ahead into the tail, so the state at the seam is the one the
    // joined log will have.
    const ScoutingState s = replay(m_initial, head + tail, head.size());
    // Touches from rallyStart onwards belong to the rally in progress, so the rally is open when
    // rallyStart lies below their count. Without a point the tail would continue that rally.
    const bool leftOpen = later >= 1 && s.setInProgress() && s.current->rallyStart < s.touches.size();
    QList<ScoutingAction> next = head;
    if (leftOpen)
        next.append(ScoutingAction::awardPoint(winner));
    next += tail;
    rebuild(next);
    return leftOpen;
}

// Gives the set as it stood just before the touch. The result is empty for an unknown touch, for a
// refused replay and when no set was running.
std::optional<CurrentSet> ScoutingSession::currentSet(QUuid before) const {
    const qsizetype k = touchActionIndex(before);
    if (k < 0)
        return std::nullopt;
    try {
        return replay(m_initial, m_actions.value(), k).current;
    } catch (const ScoutingError&) {
        return std::nullopt;
    }
}

// Counts the log entries behind the touch's rally, measured from the end like the later argument
// of insert(). It has its own loop because it has to inspect the state after each step and go on
// after a refusal, which replay() does not do.
std::optional<qsizetype> ScoutingSession::actionsAfterRally(QUuid of) const {
    const ScoutTouch* t = findTouch(of);
    if (!t)
        return std::nullopt;
    const QList<ScoutingAction>& log = m_actions.value();
    const QList<bool> holds = lookAhead(log);
    ScoutingState s = m_initial;
    bool seen = false; // touches are never removed, so once seen stays seen
    for (qsizetype i = 0; i < log.size(); ++i) {
        // A refused action leaves the state as it was and is passed over.
        s.replaying = true;
        s.holdsSetEnd = holds.at(i);
        try {
            s.apply(log.at(i));
            if (const auto* touch = log.at(i).as<ScoutingAction::Touch>(); touch && touch->input.id == of)
                seen = true;
        } catch (const ScoutingError&) {
        }
        s.replaying = false;
        s.holdsSetEnd = false;
        if (s.current && seen) {
            // A touch from set 1, rally 5 is passed once the state reaches rally 6 of that set, or
            // any rally of set 2.
            if (t->setNumber >= s.current->number && t->rallyNumber >= s.current->rallyNumber)
                continue;
            // The pair of the rally's deciding touch, entered after it, is still that rally.
            qsizetype end = i;
            // Each joined touch is applied before the next is tested, because the test depends on
            // the state it leaves.
            while (end + 1 < log.size()) {
                const auto* next = log.at(end + 1).as<ScoutingAction::Touch>();
                if (!next || !s.joinsDecidedRally(next->input.side, next->input.skill, next->input.quality))
                    break;
                ++end;
                s.replaying = true;
                s.holdsSetEnd = holds.at(end);
                s.apply(log.at(end)); // joining a rally cannot be refused
                s.replaying = false;
                s.holdsSetEnd = false;
            }
            // With 20 entries and the rally ending at index 14, this gives 5.
            return log.size() - end - 1;
        }
    }
    // The log ended before the state moved on from the touch's rally.
    return std::nullopt;
}
