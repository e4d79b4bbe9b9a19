#pragma once
#include "base/CharacterCount.h"

// The longest name of a guest added to an event, and of the reason for a corrected Team Points
// award, both once trimmed.
inline constexpr qsizetype kLongestGuestName = 100;
inline constexpr qsizetype kLongestCorrectionReason = 500;
