#pragma once
// Text length as a reader perceives it: one per extended grapheme cluster, so an emoji
// with a skin-tone modifier, a flag or a letter with a combining accent each count once.
#include <QString>

qsizetype graphemeCount(const QString& text);
// True when `text` has at most `limit` user-perceived characters; stops counting early.
bool fitsGraphemeLimit(const QString& text, qsizetype limit);

// The longest name of a guest added to an event, and of the reason for a corrected Team Points
// award, both once trimmed.
inline constexpr qsizetype kLongestGuestName = 100;
inline constexpr qsizetype kLongestCorrectionReason = 500;
