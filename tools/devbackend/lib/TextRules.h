#pragma once
// What a free text the backend stores may hold, for every route alike: what a person typed,
// never characters that hide, reorder or swamp what is shown around it.
//
// - A line (a name, title, label) is one line: no line break or tab.
// - A note (a description, note, message, reason) may have line breaks and tabs.
// Both: no other control (NUL among them), no bidirectional override, embedding or isolate
// (which turn the text after it around, beyond its own field), no half of a surrogate pair,
// at most `kMostMarksInARow` combining marks and joiners in a row (more than any script puts
// on one letter), and, when not blank, at least one visible character (a letter, digit,
// punctuation or symbol; not only spaces, joiners and fillers). Within its limit counted as
// the application counts characters (graphemeCount), unless `kAnyLength`.
//
// Whether a field may be empty is the route's own rule; a refused text is answered with the
// route's own error for that field.
#include "base/StoredText.h"

#include <QString>

namespace devbackend::TextRules {

inline constexpr qsizetype kAnyLength = -1;
inline constexpr int kMostMarksInARow = kStoredTextMostMarksInARow;

bool isLine(const QString& text, qsizetype limit = kAnyLength);
bool isNote(const QString& text, qsizetype limit = kAnyLength);

} // namespace devbackend::TextRules
