// Checking a scout drafted from video, rally by rally.
#include "scouting/workspace/ScoutingWorkspace.h"

namespace {
bool aiDraftIsUncertain(const ScoutTouch& touch) {
    return touch.guessed && !touch.guessed->isEmpty();
}

bool aiDraftHasUncertain(const ScoutingWorkspace::RallyCheck& rally) {
    return std::any_of(rally.touches.cbegin(), rally.touches.cend(), aiDraftIsUncertain);
}

qsizetype aiDraftPosition(const QList<ScoutingWorkspace::RallyCheck>& rallies, const ScoutingWorkspace::RallyCheck& rally) {
    const QString identity = rally.identity();
    for (qsizetype i = 0; i < rallies.size(); ++i)
        if (rallies.at(i).identity() == identity)
            return i;
    return -1;
}
} // namespace

QString ScoutingWorkspace::RallyCheck::identity() const {
    return QString::number(setNumber) + QStringLiteral(".") + QString::number(rallyNumber);
}

bool ScoutingWorkspace::RallyCheck::isDecidedByLastTouch() const {
    // A deciding touch ends its rally at once: any touch after it continues its play.
    return std::any_of(touches.cbegin(), touches.cend(), [](const ScoutTouch& t) {
        return ScoutTouch::impliedWinner(t.side, t.skill, t.quality).has_value();
    });
}

qsizetype ScoutingWorkspace::RallyCheck::uncertainTouchCount() const {
    return std::count_if(touches.cbegin(), touches.cend(), aiDraftIsUncertain);
}

std::optional<std::pair<qint64, qint64>> ScoutingWorkspace::RallyCheck::videoRange() const {
    std::optional<std::pair<qint64, qint64>> range;
    for (const auto& touch : touches)
        if (touch.videoTimeMs) {
            const qint64 t = *touch.videoTimeMs;
            range = range ? std::pair{std::min(range->first, t), std::max(range->second, t)} : std::pair{t, t};
        }
    return range;
}

QList<ScoutingWorkspace::RallyCheck> ScoutingWorkspace::rallyChecks() const {
    QList<RallyCheck> out;
    for (const auto& touch : session().state().touches) {
        if (!out.isEmpty() && out.last().setNumber == touch.setNumber && out.last().rallyNumber == touch.rallyNumber)
            out.last().touches.append(touch);
        else
            out.append(RallyCheck{touch.setNumber, touch.rallyNumber, {touch}});
    }
    return out;
}

std::optional<ScoutingWorkspace::RallyCheck> ScoutingWorkspace::currentRallyCheck() const {
    const QList<RallyCheck> rallies = rallyChecks();
    if (const auto selected = selectedTouch()) {
        for (const auto& rally : rallies)
            if (rally.setNumber == selected->setNumber && rally.rallyNumber == selected->rallyNumber)
                return rally;
        return std::nullopt;
    }
    for (const auto& rally : rallies)
        if (aiDraftHasUncertain(rally))
            return rally;
    return std::nullopt;
}

bool ScoutingWorkspace::isCheckingDraft() const {
    return m_draft.value().record.readFromVideo.value_or(false) && isDraftStatus() &&
           !session().state().touches.isEmpty();
}

void ScoutingWorkspace::checkRally(const RallyCheck& rally) {
    if (rally.touches.isEmpty())
        return;
    for (const auto& touch : rally.touches)
        if (aiDraftIsUncertain(touch)) {
            editTouch(touch.id);
            return;
        }
    editTouch(rally.touches.first().id);
}

void ScoutingWorkspace::checkNextRally() {
    const auto current = currentRallyCheck();
    if (!current)
        return;
    const QList<RallyCheck> rallies = rallyChecks();
    const qsizetype i = aiDraftPosition(rallies, *current);
    if (i < 0)
        return;
    for (qsizetype j = i + 1; j < rallies.size(); ++j)
        if (aiDraftHasUncertain(rallies.at(j))) {
            checkRally(rallies.at(j));
            return;
        }
}

void ScoutingWorkspace::checkPreviousRally() {
    const auto current = currentRallyCheck();
    if (!current)
        return;
    const QList<RallyCheck> rallies = rallyChecks();
    const qsizetype i = aiDraftPosition(rallies, *current);
    if (i <= 0)
        return;
    checkRally(rallies.at(i - 1));
}

void ScoutingWorkspace::removeRally(const RallyCheck& rally) {
    const QList<RallyCheck> rallies = rallyChecks();
    const qsizetype i = aiDraftPosition(rallies, rally);
    std::optional<QUuid> next;
    if (i >= 0)
        for (qsizetype j = i + 1; j < rallies.size() && !next; ++j)
            for (const auto& touch : rallies.at(j).touches)
                if (aiDraftIsUncertain(touch)) {
                    next = touch.id;
                    break;
                }
    deleteTouches(rally.touches);
    if (!failure() && next)
        editTouch(*next);
}

void ScoutingWorkspace::stepTouch(qsizetype offset) {
    if (!isCheckingDraft())
        return;
    std::optional<ScoutTouch> current = editedTouch();
    if (!current)
        current = selectedTouch();
    const QList<ScoutTouch>& touches = session().state().touches;
    if (current)
        for (qsizetype i = 0; i < touches.size(); ++i)
            if (touches.at(i).id == current->id) {
                const qsizetype j = i + offset;
                if (j >= 0 && j < touches.size())
                    editTouch(touches.at(j).id);
                return;
            }
    if (const auto rally = currentRallyCheck())
        checkRally(*rally);
}

void ScoutingWorkspace::playCurrentTouch() {
    std::optional<ScoutTouch> current = editedTouch();
    if (!current)
        current = selectedTouch();
    if (current && current->videoTimeMs)
        playVideo(std::max<qint64>(0, *current->videoTimeMs - 3000));
}

void ScoutingWorkspace::deleteEditedTouch() {
    if (!isDraftStatus() || m_closed)
        return;
    const auto edit = m_touchEdit.value();
    if (!edit)
        return;
    const QList<ScoutTouch>& touches = session().state().touches;
    std::optional<QUuid> following;
    for (qsizetype i = 0; i < touches.size(); ++i)
        if (touches.at(i).id == edit->touchID) {
            if (i + 1 < touches.size())
                following = touches.at(i + 1).id;
            break;
        }
    const QUuid id = edit->touchID;
    mutate([&] {
        session().deleteTouch(id);
        m_selectedTouchID = std::nullopt;
        m_touchEdit = std::nullopt;
    });
    if (!failure() && following)
        editTouch(*following);
}

void ScoutingWorkspace::moveTouchToOtherSide(QUuid id) {
    std::optional<ScoutTouch> touch;
    for (const auto& t : session().state().touches)
        if (t.id == id) {
            touch = t;
            break;
        }
    if (!touch)
        return;
    const ScoutSide other = touch->side == ScoutSide::home ? ScoutSide::away : ScoutSide::home;
    mutate([&] { session().setSide(other, id); });
    if (!failure())
        editTouch(id);
}

void ScoutingWorkspace::switchEntrySide() {
    const ScoutSide other = pending().side == ScoutSide::home ? ScoutSide::away : ScoutSide::home;
    if (m_touchEdit.value())
        inputIntoTouchEdit(ScoutingInput::side(other));
    else
        input(ScoutingInput::side(other));
}

bool ScoutingWorkspace::currentRallyHasGuessedWinner() const {
    if (!isDraftStatus())
        return false;
    const auto rally = currentRallyCheck();
    if (!rally || rally->touches.isEmpty())
        return false;
    const auto& guessed = rally->touches.last().guessed;
    return guessed && guessed->contains(GuessedField::pointWinner);
}

bool ScoutingWorkspace::currentRallyNeedsWinner() const {
    if (!isDraftStatus())
        return false;
    const auto rally = currentRallyCheck();
    return rally && !rally->touches.isEmpty() && !rally->isDecidedByLastTouch();
}

void ScoutingWorkspace::setCurrentRallyWinner(ScoutSide side) {
    if (!currentRallyNeedsWinner())
        return;
    const RallyCheck rally = *currentRallyCheck();
    mutate([&] { session().setRallyWinner(rally.touches.first().id, side); });
}

QSet<ScoutingWorkspace::RallyKey> ScoutingWorkspace::rallyKeys(const QList<ScoutTouch>& touches) {
    QSet<RallyKey> out;
    for (const auto& touch : touches)
        out.insert(RallyKey{touch.setNumber, touch.rallyNumber});
    return out;
}
