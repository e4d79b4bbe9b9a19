#pragma once
// Words, marks and colours that every rally view shows for a touch, so the touch
// log, the rally lanes and theater mode always say the same thing.
#include "design/BrindleTokens.h"
#include "scouting/GuessedField.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutRawValue.h"
#include "scouting/ScoutSkill.h"
#include "scouting/ScoutTouch.h"

#include <QString>

namespace RallyTexts {

// "S", "R", "E", "A", "B", "D", "F".
QString skillCode(ScoutSkill skill);
// "Serve" … "Free ball".
QString skillName(ScoutSkill skill);
// "#", "+", "!", "-", "/", "=".
QString qualitySymbol(ScoutQuality quality);
BCColor qualityColor(ScoutQuality quality);

// A touch is "to check" while its guessed list is present and not empty.
bool hasGuesses(const ScoutTouch& touch);
bool isGuessed(const ScoutTouch& touch, GuessedField field);
// The quality still counts as unknown: read from video and quality guessed.
bool qualityUnknown(const ScoutTouch& touch, bool readFromVideo);

// "·" while the quality is unknown, else the quality symbol.
QString qualityMark(const ScoutTouch& touch, bool readFromVideo);
// "no Quality yet" while the quality is unknown, else the quality's word for the skill.
QString qualityWord(const ScoutTouch& touch, bool readFromVideo);

// Whole numbers for texts: plain decimal digits, locale-free.
inline QString number(qint64 value) { return QString::number(value); }

} // namespace RallyTexts
