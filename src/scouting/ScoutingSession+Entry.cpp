// Entering one touch input by input. Inputs are not gated by the step; a
// failing input leaves everything as it was.
#include "scouting/ScoutingSession.h"
#include "base/JerseyNumber.h"
#include "base/Overloaded.h"

ScoutingStep ScoutingSession::step() const {
    if (!m_state.value().nextTouch())
        return ScoutingStep::setup;
    const PendingTouch p = m_pending.value();
    if (!p.player)
        return ScoutingStep::player;
    if (!p.quality)
        return ScoutingStep::quality;
    if (!takesZones(p.skill))
        return ScoutingStep::confirm;
    if (!p.startZone)
        return ScoutingStep::startZone;
    if (!p.endZone)
        return ScoutingStep::endZone;
    return ScoutingStep::confirm;
}

static void checkZone(qint64 zone) {
    if (zone < 1 || zone > 9)
        throw ScoutingError::invalidZone(zone);
}

// A set started without the opponent's lineup scouts their touches without numbers.
static bool sessionTouchTakesNoNumber(const ScoutingState& s, ScoutSide side) {
    return side != s.ownSide && s.opponentNumbersUnknown();
}

void ScoutingSession::choosePlayer(qint64 number) {
    PendingTouch p = m_pending.value();
    if (sessionTouchTakesNoNumber(m_state.value(), p.side))
        return;
    p.player = m_state.value().player(number, p.side);
    p.playerIsPredicted = false;
    Qt::beginPropertyUpdateGroup();
    m_pending = p;
    m_jerseyDigits = QString::number(number);
    Qt::endPropertyUpdateGroup();
}

void ScoutingSession::input(const ScoutingInput& input, std::optional<qint64> videoTimeMs) {
    std::visit(Overloaded{
                   [this](const ScoutingInput::Side& in) {
                       PendingTouch p = m_pending.value();
                       if (in.value == p.side)
                           return;
                       p.side = in.value;
                       p.player.reset();
                       p.playerIsPredicted = false;
                       Qt::beginPropertyUpdateGroup();
                       m_pending = p;
                       m_jerseyDigits = QString();
                       Qt::endPropertyUpdateGroup();
                   },
                   [this](const ScoutingInput::Player& in) { choosePlayer(in.number); },
                   [this](const ScoutingInput::Skill& in) {
                       PendingTouch p = m_pending.value();
                       p.skill = in.value;
                       const bool dropPrediction = p.playerIsPredicted && in.value != ScoutSkill::serve;
                       if (dropPrediction) {
                           p.player.reset();
                           p.playerIsPredicted = false;
                       }
                       if (!takesZones(in.value)) {
                           p.startZone.reset();
                           p.endZone.reset();
                       }
                       Qt::beginPropertyUpdateGroup();
                       m_pending = p;
                       if (dropPrediction)
                           m_jerseyDigits = QString();
                       Qt::endPropertyUpdateGroup();
                   },
                   [this](const ScoutingInput::Quality& in) {
                       PendingTouch p = m_pending.value();
                       p.quality = in.value;
                       m_pending = p;
                   },
                   [this](const ScoutingInput::StartZone& in) {
                       checkZone(in.zone);
                       PendingTouch p = m_pending.value();
                       p.startZone = in.zone;
                       m_pending = p;
                   },
                   [this](const ScoutingInput::EndZone& in) {
                       checkZone(in.zone);
                       PendingTouch p = m_pending.value();
                       p.endZone = in.zone;
                       m_pending = p;
                   },
                   [this](const ScoutingInput::Digit& in) { inputDigit(in.value); },
                   [this, videoTimeMs](const ScoutingInput::Confirm&) { confirm(videoTimeMs, {}); },
                   [this](const ScoutingInput::Undo&) { undo(); },
               },
               input.value);
}

void ScoutingSession::inputDigit(qint64 digit) {
    // A key gives 0 to 9; anything else from an outside sender means nothing.
    if (digit < 0 || digit > 9)
        return;
    PendingTouch p = m_pending.value();
    if (p.quality) {
        if (!takesZones(p.skill))
            return;
        checkZone(digit);
        if (!p.startZone)
            p.startZone = digit;
        else
            p.endZone = digit;
        m_pending = p;
        return;
    }

    const ScoutingState& s = m_state.value();
    if (sessionTouchTakesNoNumber(s, p.side))
        return;
    const QString digitText = QString::number(digit);
    const QString current = m_jerseyDigits.value();
    const QString candidate = current.size() >= 2 ? digitText : current + digitText;
    const auto registeredPrefix = [&](const QString& prefix) {
        const auto roster = s.players.value(p.side);
        for (auto it = roster.keyBegin(); it != roster.keyEnd(); ++it)
            if (QString::number(*it).startsWith(prefix))
                return true;
        return false;
    };
    const auto hold = [&](const QString& digits) {
        p.player.reset();
        p.playerIsPredicted = false;
        Qt::beginPropertyUpdateGroup();
        m_pending = p;
        m_jerseyDigits = digits;
        Qt::endPropertyUpdateGroup();
    };

    bool ok = false;
    qint64 number = candidate.toLongLong(&ok);
    if (!ok)
        number = digit;
    // A leading zero of the opponent's number waits for the digit after it ("07" is 7): 0 itself
    // is no jersey number.
    if (p.side != s.ownSide && !s.players.value(p.side).contains(number) && !JerseyNumber::holds(number)) {
        hold(candidate);
        return;
    }
    try {
        choosePlayer(number);
        return;
    } catch (const ScoutingError& e) {
        if (e.kind != ScoutingError::Kind::unknownPlayer)
            throw;
    }
    if (registeredPrefix(candidate)) {
        hold(candidate);
        return;
    }
    try {
        choosePlayer(digit);
        return;
    } catch (const ScoutingError& e) {
        if (e.kind != ScoutingError::Kind::unknownPlayer)
            throw;
    }
    if (registeredPrefix(digitText)) {
        hold(digitText);
        return;
    }
    throw ScoutingError::unknownPlayer(digit);
}

static bool sessionRecordsBothSides(const ScoutingState& s) {
    bool home = false;
    bool away = false;
    for (const ScoutTouch& t : s.touches) {
        (t.side == ScoutSide::home ? home : away) = true;
        if (home && away)
            return true;
    }
    return false;
}

void ScoutingSession::confirm(std::optional<qint64> videoTimeMs, const QList<GuessedField>& guessed) {
    const ScoutingState& s = m_state.value();
    if (!s.current)
        throw ScoutingError::noActiveSet();
    const PendingTouch p = m_pending.value();
    // A contact of the play that ended the set still belongs to that finished rally.
    if (s.current->result && !(p.quality && s.joinsDecidedRally(p.side, p.skill, *p.quality)))
        throw ScoutingError::setOver();
    if (!p.quality)
        throw ScoutingError::missingQuality();
    if (p.side == s.ownSide && !p.player && !guessed.contains(GuessedField::player))
        throw ScoutingError::missingPlayer();

    ScoutTouchInput in;
    in.id = m_makeID();
    in.side = p.side;
    in.player = p.player;
    in.skill = p.skill;
    in.quality = *p.quality;
    if (sessionTouchTakesNoNumber(s, p.side))
        in.player.reset();
    in.startZone = p.startZone;
    in.endZone = p.endZone;
    in.videoTimeMs = videoTimeMs;
    // While both teams are scouted a rally opens with its serve: any other touch in
    // that place that does not continue the play of the point just given may belong to
    // the rally before or stand for a rally whose serve went unrecorded. Its rally's
    // winner is a guess until someone checks it.
    const bool joins = s.joinsDecidedRally(p.side, p.skill, *p.quality);
    const bool opensWithoutServe = s.rallyIsEmpty() && !s.current->result && p.skill != ScoutSkill::serve &&
                                   !joins && sessionRecordsBothSides(s);
    QList<GuessedField> normalised;
    for (GuessedField f : allCases<GuessedField>())
        if (guessed.contains(f) || (f == GuessedField::pointWinner && opensWithoutServe))
            normalised.append(f);
    if (!normalised.isEmpty())
        in.guessed = normalised;

    const ScoutingAction action = ScoutingAction::touch(std::move(in));
    Qt::beginPropertyUpdateGroup();
    try {
        if (!joins || !settlePairedGuess(action))
            append(action);
    } catch (...) {
        Qt::endPropertyUpdateGroup();
        throw;
    }
    m_jerseyDigits = QString();
    Qt::endPropertyUpdateGroup();
}

// An error that opened its rally without a serve was marked as a guessed point; the
// ace or kill it answered, entered now right after it, settles that guess. False when
// there is no such mark to settle (the pair then goes in as any touch does).
bool ScoutingSession::settlePairedGuess(const ScoutingAction& pair) {
    const ScoutingState& s = m_state.value();
    const ScoutTouch& decider = s.touches.constLast();
    if (decider.touchNumber != 1 || !decider.guessed || !decider.guessed->contains(GuessedField::pointWinner))
        return false;
    // Only the winner's contact shows the exchange the error answered.
    if (pair.as<ScoutingAction::Touch>()->input.side != decider.pointWinner)
        return false;
    const qsizetype k = touchActionIndex(decider.id);
    if (k < 0)
        return false;
    QList<ScoutingAction> log = m_actions.value();
    ScoutTouchInput first = log.at(k).as<ScoutingAction::Touch>()->input;
    if (!first.guessed)
        return false;
    first.guessed->removeAll(GuessedField::pointWinner);
    if (first.guessed->isEmpty())
        first.guessed.reset();
    log[k] = ScoutingAction::touch(first);
    ScoutingState next = s;
    next.touches.last().guessed = first.guessed;
    next.apply(pair);
    log.append(pair);
    commit(std::move(next), std::move(log), s.touches.size() - 1);
    return true;
}

void ScoutingSession::clearPlayer() {
    PendingTouch p = m_pending.value();
    p.player.reset();
    p.playerIsPredicted = false;
    Qt::beginPropertyUpdateGroup();
    m_pending = p;
    m_jerseyDigits = QString();
    Qt::endPropertyUpdateGroup();
}
