// Touch edit: changing an entered touch with the entry inputs, typed shirt
// numbers and zones, the player suggestion of a scout read from video.
#include "scouting/workspace/ScoutingWorkspace.h"

#include "base/JerseyNumber.h"

namespace {
void touchEditCheckZone(qint64 zone) {
    if (zone < 1 || zone > 9)
        throw ScoutingError::invalidZone(zone);
}
} // namespace

std::optional<ScoutTouch> ScoutingWorkspace::editedTouch() const {
    const auto edit = m_touchEdit.value();
    if (!edit)
        return std::nullopt;
    for (const auto& touch : session().state().touches)
        if (touch.id == edit->touchID)
            return touch;
    return std::nullopt;
}

void ScoutingWorkspace::editTouch(QUuid id) {
    playTouch(id);
    if (!isDraftStatus() || m_closed)
        return;
    const auto touch = selectedTouch();
    if (!touch)
        return;
    finishRallyInsert();
    clearFailure();
    m_touchEdit = makeTouchEdit(*touch);
}

ScoutingWorkspace::TouchEdit ScoutingWorkspace::makeTouchEdit(const ScoutTouch& touch) const {
    TouchEdit edit;
    edit.touchID = touch.id;
    edit.choice = ScoutTouchChoice::of(touch);
    const bool fromVideo = m_draft.value().record.readFromVideo.value_or(false);
    edit.lacksQuality = fromVideo && touch.guessed && touch.guessed->contains(GuessedField::quality);
    suggestPlayer(edit);
    return edit;
}

QMap<qint64, QString> ScoutingWorkspace::rosterPositions() const {
    QMap<qint64, QString> out;
    for (const auto& entry : m_draft.value().record.roster)
        if (entry.position && !out.contains(entry.player.number))
            out.insert(entry.player.number, *entry.position);
    return out;
}

QList<ScoutPlayer> ScoutingWorkspace::courtPlayersWithoutLibero(const SideCourt& court) {
    QList<ScoutPlayer> players = court.lineup.slots_;
    if (court.libero)
        for (auto& p : players)
            if (p.number == court.libero->libero.number) {
                p = court.libero->replaced;
                break;
            }
    return players;
}

std::optional<ScoutPlayer> ScoutingWorkspace::playerForRole(ScoutSkill skill, const std::optional<ScoutPlayer>& excluding,
                                                            const QList<ScoutPlayer>& onCourt,
                                                            const QMap<qint64, QString>& roles) {
    if (onCourt.size() != 6)
        return std::nullopt;
    auto role = [&](qsizetype slot) { return roles.value(onCourt.at(slot).number); };
    auto hasRole = [&](qsizetype slot, const char* text) {
        return roles.contains(onCourt.at(slot).number) && role(slot) == QLatin1String(text);
    };
    const QList<qsizetype> front{1, 2, 3};
    const QList<qsizetype> back{0, 4, 5};
    QList<qsizetype> candidates;
    std::optional<ScoutPlayer> found;
    switch (skill) {
    case ScoutSkill::serve:
        found = onCourt.at(0);
        break;
    case ScoutSkill::reception:
        for (qsizetype s : back)
            if (hasRole(s, "OUTSIDE"))
                candidates.append(s);
        break;
    case ScoutSkill::set:
        for (qsizetype s = 0; s < 6; ++s)
            if (hasRole(s, "SETTER"))
                candidates.append(s);
        if (candidates.size() != 1) {
            QList<qsizetype> inFront;
            for (qsizetype s : candidates)
                if (front.contains(s))
                    inFront.append(s);
            candidates = inFront;
        }
        break;
    case ScoutSkill::attack:
        for (qsizetype s : front)
            if (hasRole(s, "OUTSIDE"))
                candidates.append(s);
        break;
    case ScoutSkill::block:
        for (qsizetype s : front)
            if (hasRole(s, "MIDDLE"))
                candidates.append(s);
        break;
    case ScoutSkill::dig:
    case ScoutSkill::freeball:
        return std::nullopt;
    }
    if (skill != ScoutSkill::serve) {
        if (candidates.size() != 1)
            return std::nullopt;
        found = onCourt.at(candidates.first());
    }
    if (!found || found->number < 0 || (excluding && excluding->number == found->number))
        return std::nullopt;
    return found;
}

std::optional<ScoutPlayer> ScoutingWorkspace::suggestedPlayer(const TouchEdit& edit, ScoutSkill skill) const {
    const ScoutRecord& record = m_draft.value().record;
    if (!record.readFromVideo.value_or(false))
        return std::nullopt;
    const QList<ScoutTouch>& touches = session().state().touches;
    qsizetype i = -1;
    for (qsizetype k = 0; k < touches.size(); ++k)
        if (touches.at(k).id == edit.touchID) {
            i = k;
            break;
        }
    if (i < 0)
        return std::nullopt;
    const auto set = session().currentSet(edit.touchID);
    if (!set)
        return std::nullopt;
    std::optional<ScoutPlayer> excluding;
    if (i >= 1) {
        const ScoutTouch& before = touches.at(i - 1);
        const ScoutTouch& touch = touches.at(i);
        if (before.setNumber == touch.setNumber && before.rallyNumber == touch.rallyNumber &&
            before.side == record.ownSide && before.skill != ScoutSkill::block)
            excluding = before.player;
    }
    const QList<ScoutPlayer> onCourt = courtPlayersWithoutLibero(set->court(record.ownSide));
    return playerForRole(skill, excluding, onCourt, rosterPositions());
}

void ScoutingWorkspace::suggestPlayer(TouchEdit& edit) const {
    if (edit.choice.side != m_draft.value().record.ownSide || !edit.jerseyDigits.isEmpty())
        return;
    if (edit.choice.number && !edit.playerIsSuggested)
        return;
    const auto suggestion = suggestedPlayer(edit, edit.choice.skill);
    edit.choice.number = suggestion ? std::optional(suggestion->number) : std::nullopt;
    edit.playerIsSuggested = suggestion.has_value();
}

ScoutPlayer ScoutingWorkspace::editPlayer(qint64 number) const {
    const auto edit = m_touchEdit.value();
    ScoutPlayer player{number, std::nullopt};
    if (edit && edit->choice.side == m_draft.value().record.ownSide)
        for (const auto& entry : m_draft.value().record.roster)
            if (entry.player.number == number) {
                player.teamMemberID = entry.player.teamMemberID;
                break;
            }
    return player;
}

void ScoutingWorkspace::typeJerseyDigit(qint64 digit, TouchEdit& edit) const {
    edit.playerIsSuggested = false;
    const QString d = QString::number(digit);
    const QStringList candidates{edit.jerseyDigits.size() <= 1 ? edit.jerseyDigits + d : d, d};
    const ScoutingState state = session().state();
    const ScoutingState::Roster registered = state.players.value(edit.choice.side);
    for (const QString& candidate : candidates) {
        bool ok = false;
        const qint64 n = candidate.toLongLong(&ok);
        if (!ok)
            continue;
        if (registered.contains(n)) {
            edit.choice.number = registered.value(n).number;
            edit.jerseyDigits = candidate;
            return;
        }
        if (edit.choice.side != state.ownSide) {
            // A leading zero waits for the digit after it ("07" is 7): 0 itself is no jersey number.
            edit.choice.number = JerseyNumber::holds(n) ? std::optional(n) : std::nullopt;
            edit.jerseyDigits = candidate;
            return;
        }
        for (auto it = registered.cbegin(); it != registered.cend(); ++it)
            if (QString::number(it.key()).startsWith(candidate)) {
                edit.choice.number = std::nullopt;
                edit.jerseyDigits = candidate;
                return;
            }
    }
    throw ScoutingError::unknownPlayer(digit);
}

void ScoutingWorkspace::inputIntoTouchEdit(const ScoutingInput& in) {
    const auto stored = m_touchEdit.value();
    if (!stored)
        return;
    clearFailure();
    TouchEdit edit = *stored;
    const bool fromVideo = m_draft.value().record.readFromVideo.value_or(false);
    const ScoutSide own = m_draft.value().record.ownSide;
    try {
        if (const auto* s = std::get_if<ScoutingInput::Side>(&in.value)) {
            if (s->value == edit.choice.side)
                return;
            edit.choice.side = s->value;
            edit.choice.number = std::nullopt;
            edit.jerseyDigits.clear();
            edit.digits = TouchEdit::Digits::player;
            edit.playerIsSuggested = false;
            suggestPlayer(edit);
        } else if (const auto* p = std::get_if<ScoutingInput::Player>(&in.value)) {
            const ScoutPlayer player = session().state().player(p->number, edit.choice.side);
            edit.choice.number = player.number;
            edit.jerseyDigits = QString::number(p->number);
            edit.playerIsSuggested = false;
        } else if (const auto* k = std::get_if<ScoutingInput::Skill>(&in.value)) {
            edit.choice.skill = k->value;
            if (!takesZones(k->value)) {
                edit.choice.startZone = 0;
                edit.choice.endZone = 0;
                edit.digits = TouchEdit::Digits::player;
            }
            suggestPlayer(edit);
        } else if (const auto* q = std::get_if<ScoutingInput::Quality>(&in.value)) {
            edit.choice.quality = q->value;
            edit.lacksQuality = false;
            edit.digits = takesZones(edit.choice.skill) ? TouchEdit::Digits::startZone : TouchEdit::Digits::player;
            m_touchEdit = edit;
            if (fromVideo && !(edit.choice.side == own && !edit.choice.number))
                saveTouchEdit();
            return;
        } else if (const auto* z = std::get_if<ScoutingInput::StartZone>(&in.value)) {
            touchEditCheckZone(z->zone);
            if (takesZones(edit.choice.skill)) {
                edit.choice.startZone = z->zone;
                edit.digits = TouchEdit::Digits::endZone;
            }
        } else if (const auto* e = std::get_if<ScoutingInput::EndZone>(&in.value)) {
            touchEditCheckZone(e->zone);
            if (takesZones(edit.choice.skill)) {
                edit.choice.endZone = e->zone;
                edit.digits = TouchEdit::Digits::startZone;
            }
        } else if (const auto* d = std::get_if<ScoutingInput::Digit>(&in.value)) {
            switch (edit.digits) {
            case TouchEdit::Digits::player:
                typeJerseyDigit(d->value, edit);
                break;
            case TouchEdit::Digits::startZone:
                touchEditCheckZone(d->value);
                if (takesZones(edit.choice.skill)) {
                    edit.choice.startZone = d->value;
                    edit.digits = TouchEdit::Digits::endZone;
                }
                break;
            case TouchEdit::Digits::endZone:
                touchEditCheckZone(d->value);
                if (takesZones(edit.choice.skill)) {
                    edit.choice.endZone = d->value;
                    edit.digits = TouchEdit::Digits::startZone;
                }
                break;
            }
        } else if (std::holds_alternative<ScoutingInput::Confirm>(in.value)) {
            saveTouchEdit();
            return;
        } else {
            return; // undo never reaches an edit
        }
    } catch (...) {
        setFailure(scoutingFailureText(std::current_exception()));
        return;
    }
    m_touchEdit = edit;
}

ScoutingWorkspace::Outcome ScoutingWorkspace::saveTouchEdit() {
    const auto edit = m_touchEdit.value();
    if (!edit)
        return Outcome::refused;
    const ScoutRecord record = m_draft.value().record;
    if (edit->choice.side == record.ownSide && !edit->choice.number) {
        setFailure(QStringLiteral("Choose the player first."));
        return Outcome::refused;
    }
    if (continueRallyAfterEdit(edit->touchID, edit->choice))
        return failure() ? Outcome::refused : Outcome::applied;
    const bool fromVideo = record.readFromVideo.value_or(false);
    const QUuid id = edit->touchID;
    const ScoutTouchChoice choice = edit->choice;
    const Outcome outcome = mutate([&] {
        session().editTouch(id, fromVideo,
                            [&](ScoutTouchInput& input) { input = choice.touchInput(record, input); });
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    });
    if (fromVideo && !failure())
        openNextUncertainTouch(id);
    return outcome;
}

void ScoutingWorkspace::clearTouchEditPlayer() {
    auto edit = m_touchEdit.value();
    if (!edit)
        return;
    edit->choice.number = std::nullopt;
    m_touchEdit = edit;
    edit->jerseyDigits.clear();
    m_touchEdit = edit;
    edit->playerIsSuggested = false;
    m_touchEdit = edit;
}

void ScoutingWorkspace::closeTouchEdit() {
    m_selectedTouchID = std::nullopt;
    m_touchEdit = std::nullopt;
}

PendingTouch ScoutingWorkspace::pending() const {
    const auto edit = m_touchEdit.value();
    if (!edit)
        return entrySession().pending();
    PendingTouch p;
    p.side = edit->choice.side;
    p.skill = edit->choice.skill;
    if (edit->choice.number)
        p.player = editPlayer(*edit->choice.number);
    if (!edit->lacksQuality)
        p.quality = edit->choice.quality;
    if (edit->choice.startZone != 0)
        p.startZone = edit->choice.startZone;
    if (edit->choice.endZone != 0)
        p.endZone = edit->choice.endZone;
    p.playerIsPredicted = edit->playerIsSuggested;
    return p;
}

std::optional<ScoutTouch> ScoutingWorkspace::nextUncertainTouch(QUuid after) const {
    const QList<ScoutTouch>& touches = session().state().touches;
    qsizetype i = -1;
    for (qsizetype k = 0; k < touches.size(); ++k)
        if (touches.at(k).id == after) {
            i = k;
            break;
        }
    if (i < 0)
        return std::nullopt;
    for (qsizetype k = i + 1; k < touches.size(); ++k)
        if (touches.at(k).guessed && !touches.at(k).guessed->isEmpty())
            return touches.at(k);
    return std::nullopt;
}

void ScoutingWorkspace::openNextUncertainTouch(QUuid after) {
    if (!isDraftStatus() || m_closed)
        return;
    const auto next = nextUncertainTouch(after);
    if (!next)
        return;
    m_selectedTouchID = next->id;
    if (const auto t = next->videoTimeMs) {
        const std::optional<qint64> v = currentVideoTimeMs();
        if (!v || *v < *t - 3000 || *v > *t)
            playVideo(std::max<qint64>(0, *t - 3000));
    }
    m_touchEdit = makeTouchEdit(*next);
}
