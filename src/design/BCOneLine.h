#pragma once
// One rule for every one-line field: a line break, paragraph break or tab typed or pasted
// becomes a space in the field itself, so the text a person sees is the text that is saved.
// BCEnvironment applies it to every line edit of the program; the design kit's fields apply
// it themselves.
class QLineEdit;

namespace BCOneLine {
// Keeps `edit` to one line from now on (its text too). A line edit with its own validator
// or an input mask (spin boxes, date fields) keeps them and is left alone.
void attach(QLineEdit* edit);
bool isAttached(const QLineEdit* edit);
} // namespace BCOneLine
