#pragma once
// A limit on a free text, counted in characters as people count them (an emoji or an accented
// letter is one): typing or pasting stops at the limit, the text before the caret losing what
// no longer fits, and a counter ("12/500") says how much is used.
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class BCTextLabel;

namespace BCCharacterLimit {
qsizetype count(const QString& text);
// A counter for a field: footnote size, muted, to stand at the end of its label line or under it.
BCTextLabel* makeCounter(QWidget* parent = nullptr);
// Keeps `edit` to `limit` characters from now on (its text too) and `counter` (may be null)
// showing the count.
void attach(QLineEdit* edit, qsizetype limit, QLabel* counter);
void attach(QPlainTextEdit* edit, qsizetype limit, QLabel* counter);
// Notes on `edit` the limit its form keeps it to: cut there (attach, a design-kit field's own
// limit) or refused past it with a reason.
void mark(QWidget* edit, qsizetype limit);
// Makes `edit` a number field: the limit of a typed number, and the hint that numbers go there.
void markNumber(QLineEdit* edit);
// The limit `edit` keeps to: one noted by mark, or a line edit's own maximum length; nothing
// when it takes any length.
std::optional<qsizetype> limitOf(const QWidget* edit);
} // namespace BCCharacterLimit
