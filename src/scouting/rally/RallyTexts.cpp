/*
 * Turns a touch's skill, quality and guessed fields into the words, marks and colours shown for
 * it. The quality's mark and word both ask qualityUnknown(), so a quality guessed from video is
 * held back in both alike.
 */
#include "scouting/rally/RallyTexts.h"

namespace RallyTexts {

QString skillCode(ScoutSkill skill) { return rawValue(skill); }

QString skillName(ScoutSkill skill) {
    switch (skill) {
    case ScoutSkill::serve:
        return QStringLiteral("Serve");
    case ScoutSkill::reception:
        return QStringLiteral("Reception");
    case ScoutSkill::set:
        return QStringLiteral("Set");
    case ScoutSkill::attack:
        return QStringLiteral("Attack");
    case ScoutSkill::block:
        return QStringLiteral("Block");
    case ScoutSkill::dig:
        return QStringLiteral("Dig");
    case ScoutSkill::freeball:
        return QStringLiteral("Free ball");
    }
    // Reached only by a value outside the listed skills, which then shows as empty text.
    return {};
}

QString qualitySymbol(ScoutQuality quality) { return rawValue(quality); }

BCColor qualityColor(ScoutQuality quality) {
    switch (quality) {
    case ScoutQuality::perfect:
        return BC::Colors::success;
    case ScoutQuality::positive:
        return BC::Colors::accent;
    case ScoutQuality::ok:
        return BC::Colors::muted;
    case ScoutQuality::negative:
        return BC::Colors::warning;
    // Poor and error share a colour, so the symbol has to tell them apart.
    case ScoutQuality::poor:
    case ScoutQuality::error:
        return BC::Colors::danger;
    }
    return BC::Colors::muted;
}

// An absent list and an empty one both mean that nothing is left to check.
bool hasGuesses(const ScoutTouch& touch) { return touch.guessed && !touch.guessed->isEmpty(); }

bool isGuessed(const ScoutTouch& touch, GuessedField field) {
    return touch.guessed && touch.guessed->contains(field);
}

bool qualityUnknown(const ScoutTouch& touch, bool readFromVideo) {
    // Both conditions are needed: a scout not read from video shows its quality even when that
    // field is listed as guessed.
    return readFromVideo && isGuessed(touch, GuessedField::quality);
}

QString qualityMark(const ScoutTouch& touch, bool readFromVideo) {
    return qualityUnknown(touch, readFromVideo) ? QStringLiteral("\u00B7") : qualitySymbol(touch.quality);
}

QString qualityWord(const ScoutTouch& touch, bool readFromVideo) {
    return qualityUnknown(touch, readFromVideo) ? QStringLiteral("no Quality yet") : label(touch.quality, touch.skill);
}

} // namespace RallyTexts
