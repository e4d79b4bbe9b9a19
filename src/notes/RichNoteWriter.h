#pragma once
// Writing attributed note text back as stored text: plain text when the note has no
// formatting, no list line, never was markup and holds nothing tag-like; note markup
// otherwise.
#include "notes/NoteText.h"

namespace RichNoteWriter {
QString noteMarkup(const NoteText& text, bool hadMarkup);
} // namespace RichNoteWriter
