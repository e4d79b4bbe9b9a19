#pragma once
// What a free text that is stored may hold, wherever it is kept (on this computer or on a
// server): what a person typed, never characters that hide, reorder or swamp what is shown
// around it. No control (NUL among them) other than line breaks and tabs where `breaks`
// allows them, no bidirectional override, embedding or isolate (which turn the text after it
// around, beyond its own field), no half of a surrogate pair, at most `kStoredTextMostMarksInARow`
// combining marks and joiners in a row, and, when not blank, at least one visible character.
// Within `limit` characters as the application counts them (graphemeCount), unless negative.
#include <QString>

inline constexpr int kStoredTextMostMarksInARow = 10;

bool isStoredText(const QString& text, bool breaks, qsizetype limit = -1);
