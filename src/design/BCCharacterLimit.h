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
// Cuts `text` to `limit` characters: what passes the limit before `caret` goes (typing or a
// paste keeps what fits), else what stands after the limit (a text set by the program); `caret`
// moves with the cut. True when something was cut.
bool fit(QString& text, int& caret, qsizetype limit);
// Keeps `edit` to `limit` characters from now on (its text too) and `counter` (may be null)
// showing the count. A line edit applies the cut before it shows or reports its text
// (BCOneLine), so a form reading it, whenever it connected, never reads more than it shows.
void attach(QLineEdit* edit, qsizetype limit, QLabel* counter);
void attach(QPlainTextEdit* edit, qsizetype limit, QLabel* counter);
// Notes on `edit` the limit its form keeps it to: cut there (attach, a design-kit field's own
// limit) or refused past it with a reason.
void mark(QWidget* edit, qsizetype limit);
// Notes `limit` on `edit` as mark does and keeps `counter` showing how much of it is used, past
// it too ("5012/5000"): for a long text its form refuses past the limit with a reason.
void mark(QPlainTextEdit* edit, qsizetype limit, QLabel* counter);
// Makes `edit` a number field: the limit of a typed number, and the hint that numbers go there.
void markNumber(QLineEdit* edit);
// Notes that `edit` reads a time in seconds, minutes and seconds too (TypedNumber::seconds), or
// takes the note off.
void markSeconds(QLineEdit* edit, bool seconds = true);
bool readsSeconds(const QWidget* edit);
// The limit `edit` keeps to: one noted by mark, or a line edit's own maximum length; nothing
// when it takes any length.
std::optional<qsizetype> limitOf(const QWidget* edit);
} // namespace BCCharacterLimit
