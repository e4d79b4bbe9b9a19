// Entering one touch input by input. Inputs are not gated by the step; a
// failing input leaves everything as it was.
#include "scouting/ScoutingSession.h"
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

void ScoutingSession::choosePlayer(qint64 number) {
    PendingTouch p = m_pending.value();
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

void ScoutingSession::confirm(std::optional<qint64> videoTimeMs, const QList<GuessedField>& guessed) {
    const ScoutingState& s = m_state.value();
    if (!s.current)
        throw ScoutingError::noActiveSet();
    if (s.current->result)
        throw ScoutingError::setOver();
    const PendingTouch p = m_pending.value();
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
    in.startZone = p.startZone;
    in.endZone = p.endZone;
    in.videoTimeMs = videoTimeMs;
    QList<GuessedField> normalised;
    for (GuessedField f : allCases<GuessedField>())
        if (guessed.contains(f))
            normalised.append(f);
    if (!normalised.isEmpty())
        in.guessed = normalised;

    Qt::beginPropertyUpdateGroup();
    try {
        append(ScoutingAction::touch(std::move(in)));
    } catch (...) {
        Qt::endPropertyUpdateGroup();
        throw;
    }
    m_jerseyDigits = QString();
    Qt::endPropertyUpdateGroup();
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
