#pragma once
// Text length as a reader perceives it: one per extended grapheme cluster, so an emoji
// with a skin-tone modifier, a flag or a letter with a combining accent each count once.
// Every limit on a text counts this way, in the program and in the development backend alike.
#include <QString>

qsizetype graphemeCount(const QString& text);
// True when `text` has at most `limit` user-perceived characters; stops counting early.
bool fitsGraphemeLimit(const QString& text, qsizetype limit);
// The first `limit` user-perceived characters of `text`, never cutting one in two (a plain
// left() can split an emoji's surrogate pair or take a letter without its accent).
QString leftGraphemes(const QString& text, qsizetype limit);
