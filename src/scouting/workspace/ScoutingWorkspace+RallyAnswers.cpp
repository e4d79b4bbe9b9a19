// Answered Rally Calls into touches: entering an answer, correcting the point
// of the previous rally by the next serve, giving a rally its point, and the
// failure rule.
#include "scouting/workspace/ScoutingWorkspace.h"

#include "scouting/SpokenScoutingWords.h"
#include "scouting/voice/ScoutSpokenNames.h"
#include "scouting/voice/SpokenCallPlayers.h"

namespace {
const QString rallyAnswersDoNotFitText = QStringLiteral("The Rally Call’s Touches don’t fit the match.");

std::optional<qsizetype> rallyAnswersIndex(const QList<RallyCall>& calls, QUuid id) {
    for (qsizetype i = 0; i < calls.size(); ++i)
        if (calls.at(i).id == id)
            return i;
    return std::nullopt;
}

bool rallyAnswersBelongs(const ScoutingAction& action, const RallyCall& call) {
    if (const auto* award = action.as<ScoutingAction::AwardPoint>())
        return award->rallyCall == call.id;
    if (const auto* touch = action.as<ScoutingAction::Touch>())
        return call.touchIDs.contains(touch->input.id);
    return false;
}

std::optional<QList<GuessedField>> rallyAnswersAddingPointWinner(const std::optional<QList<GuessedField>>& guessed) {
    QList<GuessedField> out;
    const QList<GuessedField> had = guessed.value_or(QList<GuessedField>{});
    for (GuessedField f : {GuessedField::quality, GuessedField::player, GuessedField::pointWinner})
        if (had.contains(f) || f == GuessedField::pointWinner)
            out.append(f);
    return out;
}

// A touch the rules would not let happen as read (a serve by the side that does not serve) is
// entered as it was said, its rally's winner marked uncertain, so the review lists it. A player
// the coach named is what the coach said: not marked as a guess (the reader's own guesses stay).
QList<GuessedField> rallyAnswersOutOfRuleMarks(const ScoutingState& state, ScoutSide side,
                                               const RallyCallResult::Touch& touch) {
    QList<GuessedField> guessed = touch.guessed; // what the reader itself guessed
    // A pair that joins the rally just decided answers that rally: its serve is not this one's.
    if (!state.current || state.current->result || state.joinsDecidedRally(side, touch.skill, touch.quality))
        return guessed;
    if (touch.skill == ScoutSkill::serve && state.rallyIsEmpty() && side != state.current->servingSide &&
        !guessed.contains(GuessedField::pointWinner))
        guessed.append(GuessedField::pointWinner);
    return guessed;
}

// Why the scout can't keep a number said for a side, or none when it keeps it: a set begun
// without the opponent's lineup keeps none of their numbers, and a number that is no player
// of that side in the scout (not on the roster, not in the opponent's lineups) is not kept on
// either side.
std::optional<QString> rallyAnswersUnkeptNumber(const ScoutingState& state, ScoutSide side, qint64 number,
                                                const QString& team) {
    const QString named = team + QStringLiteral(" #") + QString::number(number) + QStringLiteral(" not kept: ");
    if (side != state.ownSide && state.opponentNumbersUnknown())
        return named + QStringLiteral("their lineup isn\u2019t known in this set.");
    const auto roster = state.players.constFind(side);
    if (number < 0 || roster == state.players.cend() || !roster->contains(number))
        return named + QStringLiteral("no such player in this scout.");
    return std::nullopt;
}

std::optional<qint64> rallyAnswersPointsPlayed(const ScoutingState& state) {
    if (!state.current || state.current->result)
        return std::nullopt;
    return state.current->homeScore + state.current->awayScore;
}
} // namespace

bool ScoutingWorkspace::rallyCallStandsForRally(const RallyCall& call) {
    for (qsizetype i = 0; i < call.words.size(); ++i) {
        const QString next = i + 1 < call.words.size() ? spokenWordKey(call.words.at(i + 1).text) : QString();
        if (spokenOutsideRally(spokenWordKey(call.words.at(i).text), next))
            return false;
    }
    return true;
}

ScoutSide ScoutingWorkspace::side(RallyCallSide s) const {
    const ScoutSide own = m_draft.value().record.ownSide;
    if (s == RallyCallSide::own)
        return own;
    return own == ScoutSide::home ? ScoutSide::away : ScoutSide::home;
}

std::optional<ScoutSide> ScoutingWorkspace::servingSide(const RallyCallResult& result) const {
    if (result.touches.isEmpty() || result.touches.first().skill != ScoutSkill::serve)
        return std::nullopt;
    return side(result.touches.first().side);
}

bool ScoutingWorkspace::pointWouldEndSet(ScoutSide s) const {
    ScoutingState copy = session().state();
    try {
        copy.apply(ScoutingAction::awardPoint(s));
    } catch (const ScoutingError&) {
        return true;
    }
    if (!copy.current)
        return false;
    return copy.current->result.has_value();
}

bool ScoutingWorkspace::rallyCallWaitsForSet(const RallyCall& call) const {
    if (!needsSetup())
        return false;
    if (call.state != RallyCall::State::answered || !call.result || call.result->touches.isEmpty())
        return true;
    ScoutingState copy = session().state();
    for (const auto& touch : call.result->touches) {
        ScoutTouchInput in;
        in.side = side(touch.side);
        in.skill = touch.skill;
        in.quality = touch.quality;
        if (!copy.joinsDecidedRally(in.side, in.skill, in.quality))
            return true;
        copy.apply(ScoutingAction::touch(in));
    }
    return false;
}

bool ScoutingWorkspace::nextPointMayEndSet() const {
    return pointWouldEndSet(ScoutSide::home) || pointWouldEndSet(ScoutSide::away);
}

bool ScoutingWorkspace::awaitsPoint(qsizetype index) const {
    const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
    if (index < 0 || index >= calls.size())
        return false;
    const RallyCall& call = calls.at(index);
    switch (call.state) {
    case RallyCall::State::applied: {
        if (call.touchIDs.isEmpty())
            return false;
        const ScoutingState& state = session().state();
        if (!state.current || state.current->rallyStart >= state.touches.size())
            return false;
        return state.touches.last().id == call.touchIDs.last();
    }
    case RallyCall::State::failed: {
        // A score, a substitution or a timeout: no rally waits for it. Nor for words that
        // could not be read: they claim no point unless the coach says who won.
        if (call.refused || !rallyCallStandsForRally(call))
            return false;
        for (qsizetype j = index + 1; j < calls.size(); ++j)
            if (calls.at(j).state == RallyCall::State::applied)
                return false;
        for (const auto& action : session().actions())
            if (const auto* award = action.as<ScoutingAction::AwardPoint>(); award && award->rallyCall == call.id)
                return false;
        return true;
    }
    default:
        return false;
    }
}

void ScoutingWorkspace::failRallyCall(QUuid id, const QString& note, bool final, bool refused) {
    bool nowFailed = false;
    changeRallyCalls([&](QList<RallyCall>& calls) {
        const auto i = rallyAnswersIndex(calls, id);
        if (!i)
            return;
        RallyCall& call = calls[*i];
        call.failures += 1;
        call.result.reset();
        call.note = note;
        call.state = call.failures >= 2 || final ? RallyCall::State::failed : RallyCall::State::waiting;
        call.refused = refused;
        nowFailed = call.state == RallyCall::State::failed;
    });
    if (nowFailed)
        setFailure(note);
}

QStringList ScoutingWorkspace::enterAnswer(const RallyCall& call, const RallyCallResult& result,
                                           ScoutingSession& into) {
    const std::optional<qint64> before = rallyAnswersPointsPlayed(into.state());
    QStringList unkept;
    for (RallyCallResult::Touch touch : result.touches) {
        if (touch.player)
            if (const auto why =
                    rallyAnswersUnkeptNumber(into.state(), side(touch.side), *touch.player, teamName(side(touch.side)))) {
                if (!unkept.contains(*why))
                    unkept.append(*why);
                touch.player.reset();
            }
        std::optional<qint64> time;
        if (!call.words.isEmpty()) {
            const qsizetype w = std::clamp<qint64>(touch.word, 0, call.words.size() - 1);
            time = call.words.at(w).videoTimeMs;
        }
        into.input(ScoutingInput::side(side(touch.side)));
        into.input(ScoutingInput::skill(touch.skill));
        if (touch.player)
            into.input(ScoutingInput::player(*touch.player));
        into.input(ScoutingInput::quality(touch.quality));
        if (touch.startZone)
            into.input(ScoutingInput::startZone(*touch.startZone));
        if (touch.endZone)
            into.input(ScoutingInput::endZone(*touch.endZone));
        into.confirm(time, rallyAnswersOutOfRuleMarks(into.state(), side(touch.side), touch));
    }
    // Touches that all joined the rally just decided answer that rally: its point is given.
    const bool answersDecidedRally = !result.touches.isEmpty() && into.state().rallyIsEmpty();
    if (result.pointWinner && !answersDecidedRally && rallyAnswersPointsPlayed(into.state()) == before) {
        const std::optional<QUuid> tag = result.touches.isEmpty() ? std::nullopt : std::optional(call.id);
        into.append(ScoutingAction::awardPoint(side(*result.pointWinner), tag));
    }
    return unkept;
}

void ScoutingWorkspace::correctPreviousPoint(ScoutSide serving) {
    const QList<ScoutingAction> log = session().actions();
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        const ScoutingAction& action = log.at(i);
        if (action.is<ScoutingAction::Substitute>() || action.is<ScoutingAction::LiberoIn>() ||
            action.is<ScoutingAction::LiberoOut>())
            continue;
        const auto* award = action.as<ScoutingAction::AwardPoint>();
        if (!award || !award->rallyCall || award->winner == serving)
            return;
        const QList<RallyCall> calls = m_draft.value().rallyCalls.value_or(QList<RallyCall>{});
        const auto index = rallyAnswersIndex(calls, *award->rallyCall);
        if (!index)
            return;
        const RallyCall& previous = calls.at(*index);
        if (previous.state == RallyCall::State::applied && !previous.touchIDs.isEmpty())
            givePoint(previous, serving);
        return;
    }
}

void ScoutingWorkspace::givePoint(const RallyCall& call, ScoutSide s) {
    if (call.state != RallyCall::State::applied) {
        session().append(ScoutingAction::awardPoint(s, call.id));
        return;
    }
    session().replaceAction([call](const ScoutingAction& a) { return rallyAnswersBelongs(a, call); },
                            [call, s](ScoutingSession& scratch, const QList<ScoutingAction>& matched) {
                                QList<ScoutTouchInput> touches;
                                for (const auto& a : matched)
                                    if (const auto* t = a.as<ScoutingAction::Touch>())
                                        touches.append(t->input);
                                if (!touches.isEmpty())
                                    touches.last().guessed = rallyAnswersAddingPointWinner(touches.last().guessed);
                                QList<ScoutingAction> next = scratch.actions();
                                for (const auto& t : touches)
                                    next.append(ScoutingAction::touch(t));
                                next.append(ScoutingAction::awardPoint(s, call.id));
                                scratch.rebuild(next);
                            });
}

QStringList ScoutingWorkspace::enterAgainInPlace(const RallyCall& call, const RallyCallResult& result) {
    QStringList unkept;
    session().replaceAction(
        [call](const ScoutingAction& a) { return rallyAnswersBelongs(a, call); },
        [this, call, result, &unkept](ScoutingSession& trial, const QList<ScoutingAction>& replaced) {
            unkept = enterAnswer(call, result, trial);
            const ScoutingState& state = trial.state();
            const auto* lastAward = replaced.isEmpty() ? nullptr : replaced.last().as<ScoutingAction::AwardPoint>();
            if (!state.current || state.current->rallyStart >= state.touches.size() || !lastAward)
                return;
            QSet<QUuid> open;
            for (qsizetype i = state.current->rallyStart; i < state.touches.size(); ++i)
                open.insert(state.touches.at(i).id);
            const ScoutSide winner = lastAward->winner;
            const QUuid id = call.id;
            trial.replaceAction(
                [open](const ScoutingAction& a) {
                    const auto* t = a.as<ScoutingAction::Touch>();
                    return t && open.contains(t->input.id);
                },
                [winner, id](ScoutingSession& inner, const QList<ScoutingAction>& touches) {
                    QList<ScoutingAction> next = inner.actions();
                    for (qsizetype i = 0; i < touches.size(); ++i) {
                        ScoutTouchInput input = touches.at(i).as<ScoutingAction::Touch>()->input;
                        if (i == touches.size() - 1)
                            input.guessed = rallyAnswersAddingPointWinner(input.guessed);
                        next.append(ScoutingAction::touch(input));
                    }
                    next.append(ScoutingAction::awardPoint(winner, id));
                    inner.rebuild(next);
                });
        });
    return unkept;
}

void ScoutingWorkspace::apply(const RallyCall& call, const RallyCallResult& answer) {
    // An answer of more touches than a rally holds does not fit the match.
    if (answer.touches.size() > maxRallyCallTouches) {
        failRallyCall(call.id, rallyCallTooManyTouchesText(answer.touches.size()), false, true);
        return;
    }
    // A player only a heard name gave may be a number misheard ("ten" as "Ben"): a guess to
    // check. A typed call names its player on purpose.
    RallyCallResult result = answer;
    if (call.spoken) {
        QList<QString> words;
        for (const TimedWord& word : call.words)
            words.append(word.text);
        markPlayersNamedOnly(result, words, spokenNames(m_draft.value().record));
    }
    QSet<QUuid> known;
    for (const auto& touch : session().state().touches)
        known.insert(touch.id);
    QStringList unkept; // why numbers said were not kept
    // The call is entered in the same write as its touches: read back with the touches but
    // still answered, it would be entered a second time.
    const auto entered = [&](QList<RallyCall>& calls) {
        QList<QUuid> added;
        for (const auto& touch : session().state().touches)
            if (!known.contains(touch.id))
                added.append(touch.id);
        // A call that made no touch says what it did instead: its touches would have shown it.
        QStringList did;
        if (added.isEmpty() && result.pointWinner)
            did << QStringLiteral("Point to ") + teamName(side(*result.pointWinner));
        did += unkept;
        if (const auto i = rallyAnswersIndex(calls, call.id)) {
            calls[*i].state = RallyCall::State::applied;
            calls[*i].touchIDs = added;
            calls[*i].result.reset();
            calls[*i].note = did.isEmpty() ? std::nullopt : std::optional(did.join(QLatin1Char(' ')));
        }
    };
    const Outcome outcome = mutate([&] {
        const QList<ScoutingAction> kept = session().actions();
        try {
            bool inLog = false;
            for (const auto& action : kept)
                inLog = inLog || rallyAnswersBelongs(action, call);
            if (inLog) {
                unkept = enterAgainInPlace(call, result);
            } else {
                if (const auto serving = servingSide(result))
                    correctPreviousPoint(*serving);
                unkept = enterAnswer(call, result, session());
            }
        } catch (...) {
            // A fresh session from the draft: also drops a half-entered touch.
            auto fresh = makeSession(m_draft.value().record);
            fresh->rebuild(kept);
            setSession(std::move(fresh));
            throw;
        }
    }, entered);
    if (outcome == Outcome::refused) {
        const std::optional<QString> text = failure();
        failRallyCall(call.id, text.value_or(rallyAnswersDoNotFitText), false, true);
    }
}
