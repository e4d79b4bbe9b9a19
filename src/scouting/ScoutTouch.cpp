/*
 * Reads the meaning of a touch from its side, skill and quality: whether it decides the rally,
 * whether it changes the attack before it, and what normally comes next. It also formats zones for
 * the log. These functions change no touch and keep no state, so callers have to apply the results
 * themselves.
 */
#include "scouting/ScoutTouch.h"

bool ScoutTouchInput::turnsAttackIntoKill(const ScoutTouch& previous) const {
    if (skill != ScoutSkill::dig || quality != ScoutQuality::error)
        return false;
    if (previous.skill != ScoutSkill::attack || previous.side == side)
        return false;
    // The other grades are left out: perfect is a kill already, an error has lost the rally, and a
    // poor attack was blocked.
    return previous.quality == ScoutQuality::positive || previous.quality == ScoutQuality::ok ||
           previous.quality == ScoutQuality::negative;
}

std::optional<QString> ScoutTouch::zoneText(std::optional<qint64> start, std::optional<qint64> end) {
    const QString arrow = QStringLiteral("\u2192");
    // Tests whether a zone is present, not its value, so a zone of 0 would still be printed.
    if (start && end)
        return QString::number(*start) + u' ' + arrow + u' ' + QString::number(*end);
    if (start)
        return QString::number(*start) + u' ' + arrow;
    if (end)
        return arrow + u' ' + QString::number(*end);
    return std::nullopt;
}

std::optional<ScoutSide> ScoutTouch::impliedWinner(ScoutSide side, ScoutSkill skill, ScoutQuality quality) {
    // Applies to every skill: a home serve graded error gives the rally to away.
    if (quality == ScoutQuality::error)
        return otherSide(side);
    if (quality == ScoutQuality::perfect &&
        (skill == ScoutSkill::serve || skill == ScoutSkill::attack || skill == ScoutSkill::block))
        return side;
    return std::nullopt;
}

ScoutTouchPrediction ScoutTouch::prediction(const std::optional<ScoutTouch>& after, ScoutSide servingSide,
                                            const std::optional<ScoutPlayer>& server) {
    // Only this case passes on a player; the predictions after a touch leave the player open.
    if (!after)
        return {servingSide, ScoutSkill::serve, server};
    const ScoutSide same = after->side;
    const ScoutSide other = otherSide(after->side);
    switch (after->skill) {
    case ScoutSkill::serve:
        return {other, ScoutSkill::reception, std::nullopt};
    case ScoutSkill::reception:
        return {same, ScoutSkill::set, std::nullopt};
    case ScoutSkill::set:
        return {same, ScoutSkill::attack, std::nullopt};
    case ScoutSkill::attack:
        // A poor attack met the block, so a block is expected from the other side; any other grade
        // leads to a dig there.
        return {other, after->quality == ScoutQuality::poor ? ScoutSkill::block : ScoutSkill::dig,
                std::nullopt};
    case ScoutSkill::block:
        // After a positive block the blocking side plays on; otherwise the ball is expected back
        // with the attackers.
        return {after->quality == ScoutQuality::positive ? same : other, ScoutSkill::dig, std::nullopt};
    case ScoutSkill::dig:
        return {same, ScoutSkill::set, std::nullopt};
    case ScoutSkill::freeball:
        return {other, ScoutSkill::dig, std::nullopt};
    }
    // Every skill returns above, so only a value outside the enumeration gets here.
    return {other, ScoutSkill::dig, std::nullopt};
}
