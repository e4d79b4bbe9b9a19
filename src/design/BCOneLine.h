#pragma once
// One rule for every one-line field: a line break, paragraph break or tab typed or pasted
// becomes a space in the field itself, so the text a person sees is the text that is saved.
// BCEnvironment applies it to every line edit of the program; the design kit's fields apply
// it themselves.
#include <QtGlobal>

class QLineEdit;

namespace BCOneLine {
// Keeps `edit` to one line from now on (its text too). A line edit with its own validator
// or an input mask (spin boxes, date fields) keeps them and is left alone.
void attach(QLineEdit* edit);
bool isAttached(const QLineEdit* edit);
// Keeps `edit` to one line (as attach) and to `limit` characters as people count them
// (BCCharacterLimit::count), typed, pasted or set: the line edit applies the cut before it
// shows or reports the text, so nothing that reads the field, its signals included, ever
// meets more than it shows. A validator of the edit's own is kept and asked first (its text is
// then not folded to one line). A limit of 0 or less keeps to one line only.
void attach(QLineEdit* edit, qsizetype limit);
} // namespace BCOneLine
