#pragma once
// Text helpers of the report records that count what a reader perceives as one
// character (an extended grapheme cluster), not UTF-16 code units.
#include <QString>

namespace Report {

// The first `count` user-perceived characters of `text` (all of it when shorter).
QString leadingCharacters(const QString& text, qsizetype count);
// `text` with its first user-perceived character upper-cased by the full Unicode
// case mapping ("ß" becomes "SS"); the rest unchanged.
QString capitalizingFirstCharacter(const QString& text);

} // namespace Report
