// Rally insert: touches added inside an entered rally after a chosen touch,
// each step spliced into the log at once, undoable inside the insert.
#include "scouting/workspace/ScoutingWorkspace.h"

namespace {
// Gives the position in the action log, which differs from the position among the touches because
// the log holds points and other actions too. -1 means the touch isn't there.
qsizetype rallyInsertTouchAction(const QList<ScoutingAction>& log, QUuid id) {
    for (qsizetype i = 0; i < log.size(); ++i)
        if (const auto* t = log.at(i).as<ScoutingAction::Touch>(); t && t->input.id == id)
            return i;
    return -1;
}

// Adds pointWinner once and keeps a fixed order: player alone becomes player, pointWinner, and a
// list that already has it gains no second one.
std::optional<QList<GuessedField>> rallyInsertGuessedWithPointWinner(const std::optional<QList<GuessedField>>& guessed) {
    QList<GuessedField> out;
    const QList<GuessedField> had = guessed.value_or(QList<GuessedField>{});
    for (GuessedField f : {GuessedField::quality, GuessedField::player, GuessedField::pointWinner})
        if (had.contains(f) || f == GuessedField::pointWinner)
            out.append(f);
    return out;
}
} // namespace

// While an insert is open, input is judged against a session that ends at the chosen touch, not
// against the end of the whole log.
ScoutingSession& ScoutingWorkspace::entrySession() const {
    if (const auto& insert = m_rallyInsert.value(); insert && insert->entry)
        return *insert->entry;
    return session();
}

std::optional<ScoutTouch> ScoutingWorkspace::rallyInsertTouch() const {
    const auto& insert = m_rallyInsert.value();
    if (!insert)
        return std::nullopt;
    for (const auto& touch : session().state().touches)
        if (touch.id == insert->afterTouchID)
            return touch;
    return std::nullopt;
}

std::optional<qsizetype> ScoutingWorkspace::heldPointIndex(const RallyInsert& insert) const {
    if (!insert.holdsPoint)
        return std::nullopt;
    // The held point is the rally's last action, right before the later ones: a log of 20 with 5
    // later actions has it at index 14.
    const qsizetype i = session().actions().size() - insert.later - 1;
    if (i < 0)
        return std::nullopt;
    return i;
}

void ScoutingWorkspace::startRallyInsert(QUuid after) {
    if (refuseWhenDone())
        return;
    std::optional<ScoutTouch> touch;
    for (const auto& t : session().state().touches)
        if (t.id == after) {
            touch = t;
            break;
        }
    if (!touch)
        return;
    if (m_touchEdit.value()) {
        // An open touch edit is dropped unsaved; saveTouchEditAndInsertAfter saves before it comes
        // here.
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    }
    // Comes before the later actions are counted, because finishing an earlier insert can rewrite
    // the log.
    finishRallyInsert();
    clearFailure();
    const qsizetype later = session().actionsAfterRally(after).value_or(0);
    const ScoutSide heldWinner = touch->pointWinner.value_or(m_draft.value().record.ownSide);
    openRallyInsert(after, later, heldWinner, false);
}

void ScoutingWorkspace::openRallyInsert(QUuid after, qsizetype later, ScoutSide heldWinner, bool holdsPoint) {
    const QList<ScoutingAction> log = session().actions();
    const qsizetype p = rallyInsertTouchAction(log, after);
    if (p < 0)
        return;
    // Uses the same id source as the main session, because the touches made here are copied into
    // the main log with their ids.
    auto entry = std::make_shared<ScoutingSession>(session().initial(), session().makeID());
    try {
        // Replays up to and including the chosen touch: at index 12 that is the first 13 actions.
        // If the replay throws, no insert opens.
        entry->rebuild(log, p + 1);
    } catch (...) {
        return;
    }
    RallyInsert insert;
    insert.afterTouchID = after;
    insert.later = later;
    insert.heldWinner = heldWinner;
    insert.holdsPoint = holdsPoint;
    insert.entry = entry;
    insert.lastLog = log;
    m_rallyInsert = insert;
    // A new insert ends the chance to reopen the previous one.
    m_endedRallyInsert.reset();
}

// Handles an edit by which a touch stops deciding its rally, so the rally can go on from there.
// True means the edit was dealt with here, even if it was refused; false leaves it to the caller.
bool ScoutingWorkspace::continueRallyAfterEdit(QUuid touchID, const ScoutTouchChoice& choice) {
    std::optional<ScoutTouch> touch;
    for (const auto& t : session().state().touches)
        if (t.id == touchID) {
            touch = t;
            break;
        }
    if (!touch || !touch->pointWinner)
        return false;
    const auto later = session().actionsAfterRally(touchID);
    if (!later)
        return false;
    const QList<ScoutingAction> log = session().actions();
    const qsizetype d = rallyInsertTouchAction(log, touchID);
    if (d < 0)
        return false;
    const ScoutTouchInput old = log.at(d).as<ScoutingAction::Touch>()->input;
    const ScoutTouchInput changed = choice.touchInput(m_draft.value().record, old);
    // Goes on only when the old values implied a winner and the new ones don't.
    if (!ScoutTouch::impliedWinner(old.side, old.skill, old.quality) ||
        ScoutTouch::impliedWinner(changed.side, changed.skill, changed.quality))
        return false;
    // The touch must be the last action of its rally: with 20 actions and 5 later ones, that is
    // index 14.
    if (d != log.size() - *later - 1)
        return false;

    const ScoutSide winner = *touch->pointWinner;
    bool held = false;
    const Outcome outcome = mutate([&] {
        QList<ScoutingAction> prefix = log.first(d);
        prefix.append(ScoutingAction::touch(changed));
        // The winner the touch used to imply is handed over, so the rally can keep its point for
        // the later actions until new touches decide it.
        held = session().insert(prefix, *later, winner);
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    });
    if (outcome != Outcome::refused && !failure())
        openRallyInsert(touchID, *later, winner, held);
    return true;
}

void ScoutingWorkspace::saveTouchEditAndInsertAfter() {
    const auto edit = m_touchEdit.value();
    if (!edit)
        return;
    const QUuid touchID = edit->touchID;
    saveTouchEdit();
    // Saving may itself have opened an insert at this touch. Starting another would finish that
    // one first and settle its point.
    if (failure() || m_rallyInsert.value())
        return;
    startRallyInsert(touchID);
}

void ScoutingWorkspace::inputIntoRallyInsert(const ScoutingInput& in) {
    // Input right after an insert has ended goes on with it, Undo included, as long as the log
    // hasn't changed since.
    if (!m_rallyInsert.value() && canReopenRallyInsert()) {
        m_rallyInsert = m_endedRallyInsert->first;
        m_endedRallyInsert.reset();
    }
    const auto insert = m_rallyInsert.value();
    if (!insert)
        return;
    if (std::holds_alternative<ScoutingInput::Undo>(in.value)) {
        undoInRallyInsert();
        return;
    }
    clearFailure();
    ScoutingSession& entry = *insert->entry;
    // The entry's size before the input; what lies beyond it afterwards is what the input added.
    // Input that completes no action adds nothing and leaves the main log alone.
    const qsizetype n = entry.actions().size();
    try {
        const std::optional<qint64> time = currentVideoTimeMs();
        entry.input(in, time);
    } catch (...) {
        setFailure(scoutingRefusalText(std::current_exception(), entry.state()));
        return;
    }
    const QList<ScoutingAction> after = entry.actions();
    if (after.size() > n)
        takeRallyInsertActions(after.mid(n));
}

// Splices new actions behind the chosen touch and moves the insert on to the last one added.
void ScoutingWorkspace::takeRallyInsertActions(const QList<ScoutingAction>& added) {
    const auto stored = m_rallyInsert.value();
    if (!stored)
        return;
    RallyInsert insert = *stored;
    const QList<ScoutingAction> log = session().actions();
    const qsizetype f = rallyInsertTouchAction(log, insert.afterTouchID);
    if (f < 0)
        return;
    // The end of the rally in the log, or the held point's place if there is one, so that point
    // stays out of the prefix and is settled anew by insertRally.
    qsizetype a = log.size() - insert.later;
    if (const auto held = heldPointIndex(insert))
        a = *held;
    a = std::clamp<qsizetype>(a, f + 1, log.size());
    // With 20 actions, 5 later ones, a held point at 14 and the touch at 12, one new touch gives
    // 13 + 1 + 1 = 15 actions: up to the touch, the new one, and the one at 13.
    QList<ScoutingAction> prefix = log.first(f + 1);
    prefix += added;
    prefix += log.mid(f + 1, a - (f + 1));

    bool held = false;
    const Outcome outcome = insertRally(prefix, insert, held);
    if (outcome == Outcome::refused) {
        (void)insert.entry->undo();
        // The entry session has already taken the input, so it is taken back there to match the
        // unchanged log.
        return;
    }
    // Recorded before the fields below change: a step holds the whole log and position from before
    // it.
    insert.history.append(RallyInsert::Step{log, insert.afterTouchID, insert.holdsPoint});
    insert.holdsPoint = held;
    insert.asksWinner = insert.asksWinner && held;
    insert.lastLog = session().actions();
    std::optional<ScoutTouchInput> lastTouch;
    bool award = false;
    for (const auto& action : added) {
        if (const auto* t = action.as<ScoutingAction::Touch>())
            lastTouch = t->input;
        award = award || action.is<ScoutingAction::AwardPoint>();
    }
    if (lastTouch)
        insert.afterTouchID = lastTouch->id;
    // An awarded point or a touch that implies a winner ends the rally, and with it the insert.
    if (award || (lastTouch && ScoutTouch::impliedWinner(lastTouch->side, lastTouch->skill, lastTouch->quality))) {
        closeRallyInsert(insert);
        return;
    }
    auto entry = std::make_shared<ScoutingSession>(session().initial(), session().makeID());
    try {
        entry->rebuild(session().actions(), f + 1 + added.size());
    } catch (...) {
        closeRallyInsert(insert);
        return;
    }
    insert.entry = entry;
    m_rallyInsert = insert;
}

void ScoutingWorkspace::awardPointInRallyInsert(ScoutSide side) {
    const auto insert = m_rallyInsert.value();
    if (!insert)
        return;
    const auto award = QList<ScoutingAction>{ScoutingAction::awardPoint(side)};
    // A point can be given if the rally holds one to be replaced or is still the running one, that
    // is, if the touch lies at or after the current rallyStart. Otherwise the rally has its winner
    // from a touch.
    if (insert->holdsPoint) {
        takeRallyInsertActions(award);
        return;
    }
    const ScoutingState& state = session().state();
    if (state.current) {
        for (qsizetype i = state.current->rallyStart; i < state.touches.size(); ++i)
            if (state.touches.at(i).id == insert->afterTouchID) {
                takeRallyInsertActions(award);
                return;
            }
    }
    const auto touch = rallyInsertTouch();
    setFailure(QStringLiteral("Rally ") + QString::number(touch ? touch->rallyNumber : 0) +
               QStringLiteral(" has its winner. Correct its deciding Touch to change it."));
}

void ScoutingWorkspace::undoInRallyInsert() {
    const auto stored = m_rallyInsert.value();
    if (!stored || stored->history.isEmpty()) {
        setFailure(QStringLiteral("Nothing added to this Rally yet."));
        return;
    }
    // Another change moved the log on since the insert's last step: its steps no
    // longer describe the log, and taking one back would drop that change.
    if (!(session().actions() == stored->lastLog)) {
        RallyInsert stale = *stored;
        stale.history.clear();
        m_rallyInsert = stale;
        setFailure(QStringLiteral("Nothing added to this Rally yet."));
        return;
    }
    RallyInsert insert = *stored;
    const RallyInsert::Step step = insert.history.takeLast();
    RallyInsert splice = insert;
    // The step holds the complete earlier log, later actions included, so no tail is to be kept
    // behind it.
    splice.later = 0;
    bool held = false;
    // The step was taken from a copy, so after a refusal the stored insert still has it and Undo
    // can be tried again.
    if (insertRally(step.actions, splice, held) == Outcome::refused)
        return;
    const QList<ScoutingAction> log = session().actions();
    const qsizetype p = rallyInsertTouchAction(log, step.afterTouchID);
    if (p < 0)
        return;
    auto entry = std::make_shared<ScoutingSession>(session().initial(), session().makeID());
    try {
        entry->rebuild(log, p + 1);
    } catch (...) {
        return;
    }
    insert.afterTouchID = step.afterTouchID;
    insert.holdsPoint = step.holdsPoint;
    insert.entry = entry;
    insert.lastLog = log;
    m_rallyInsert = insert;
}

void ScoutingWorkspace::rallyInsertDone() {
    const auto insert = m_rallyInsert.value();
    if (!insert)
        return;
    if (!insert->holdsPoint) {
        closeRallyInsert(*insert);
        return;
    }
    RallyInsert asking = *insert;
    // A held point has no confirmed winner, so the insert stays open and asks. finishRallyInsert
    // is the way to close without an answer.
    asking.asksWinner = true;
    m_rallyInsert = asking;
}

void ScoutingWorkspace::finishRallyInsert() {
    const auto insert = m_rallyInsert.value();
    if (!insert)
        return;
    if (!insert->holdsPoint) {
        closeRallyInsert(*insert);
        return;
    }
    const auto i = heldPointIndex(*insert);
    QList<ScoutingAction> log = session().actions();
    qsizetype t = -1;
    if (i)
        for (qsizetype j = *i - 1; j >= 0; --j)
            if (log.at(j).is<ScoutingAction::Touch>()) {
                t = j;
                break;
            }
    if (t < 0) {
        closeRallyInsert(*insert);
        return;
    }
    ScoutTouchInput input = log.at(t).as<ScoutingAction::Touch>()->input;
    input.guessed = rallyInsertGuessedWithPointWinner(input.guessed);
    log[t] = ScoutingAction::touch(input);
    bool held = false;
    (void)insertRally(log.first(*i), *insert, held);
    closeRallyInsert(*insert);
}

void ScoutingWorkspace::closeRallyInsert(const RallyInsert& insert) {
    // Cleared before the driver runs, which returns at once while an insert is open.
    m_rallyInsert = std::nullopt;
    // The log is kept as it stands before the driver runs. If the driver then enters a call, the
    // logs differ and canReopenRallyInsert says no.
    m_endedRallyInsert = std::pair{insert, session().actions()};
    advanceRallyCalls();
}

bool ScoutingWorkspace::canReopenRallyInsert() const {
    return !m_rallyInsert.value() && m_endedRallyInsert && !m_endedRallyInsert->first.history.isEmpty() &&
           session().actions() == m_endedRallyInsert->second;
}
