/*
 * Counts graphemes, works out which ones pass a limit, and records a limit on an editor as a
 * dynamic property that limitOf() reads back. The attach() functions cut: the line edit through
 * BCOneLine, the plain text edit through its own textChanged handler. The three-argument mark()
 * only counts, letting the text run past the limit. These handlers hold the counter through a
 * QPointer, so it may be deleted before the editor.
 */
#include "design/BCCharacterLimit.h"

#include "base/CharacterCount.h"
#include "base/TypedNumber.h"
#include "design/BCOneLine.h"
#include "design/BCTextLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QVariant>

namespace {

// Where to start removing `excess` characters that end at `caret`, or, when fewer than that
// stand before it, the characters after the limit.
std::pair<int, int> excessRange(const QString& text, int caret, qsizetype limit) {
    // With "abcdef", a limit of 4 and the caret at 5, two characters are too many: stepping back
    // from 5 gives {3, 5} and leaves "abcf". With the caret at 1 only one stands before it, so the
    // second finder counts off four and the range is {4, 6}, leaving "abcd".
    const qsizetype excess = BCCharacterLimit::count(text) - limit;
    if (excess <= 0)
        return {0, 0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(caret);
    qsizetype removed = 0;
    while (removed < excess && finder.toPreviousBoundary() >= 0)
        ++removed;
    if (removed == excess)
        return {int(finder.position()), caret};
    // What stands after the limit goes (a text set that way by the program).
    QTextBoundaryFinder forward(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype kept = 0; kept < limit && forward.toNextBoundary() >= 0;)
        ++kept;
    return {int(forward.position()), int(text.size())};
}

void showCount(QLabel* counter, qsizetype used, qsizetype limit) {
    if (!counter)
        return;
    counter->setText(QString::number(used) + u'/' + QString::number(limit));
    counter->setAccessibleName(QStringLiteral("%1 of %2 characters").arg(used).arg(limit));
}

} // namespace

qsizetype BCCharacterLimit::count(const QString& text) {
    return graphemeCount(text);
}

BCTextLabel* BCCharacterLimit::makeCounter(QWidget* parent) {
    auto* counter = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    counter->setObjectName(QStringLiteral("bc-field-counter"));
    counter->setTextFormat(Qt::PlainText);
    counter->setWordWrap(false);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return counter;
}

void BCCharacterLimit::mark(QWidget* edit, qsizetype limit) {
    // An invalid QVariant removes the property, so a limit of zero or less leaves limitOf() with
    // the line edit's own maximum length, if any.
    edit->setProperty("bc.characterLimit", limit > 0 ? QVariant(limit) : QVariant());
}

void BCCharacterLimit::mark(QPlainTextEdit* edit, qsizetype limit, QLabel* counter) {
    mark(static_cast<QWidget*>(edit), limit);
    const QPointer<QLabel> shown(counter);
    const auto keep = [edit, limit, shown] { showCount(shown, count(edit->toPlainText()), limit); };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, keep);
    keep();
}

void BCCharacterLimit::markNumber(QLineEdit* edit) {
    edit->setMaxLength(TypedNumber::kLongestText);
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
}

void BCCharacterLimit::markSeconds(QLineEdit* edit, bool seconds) {
    // Taking the note off stores false, which readsSeconds() reads the same as a property never
    // set.
    edit->setProperty("bc.readsSeconds", seconds);
}

bool BCCharacterLimit::readsSeconds(const QWidget* edit) {
    return edit->property("bc.readsSeconds").toBool();
}

std::optional<qsizetype> BCCharacterLimit::limitOf(const QWidget* edit) {
    // A noted limit wins over the line edit's maximum length.
    if (const QVariant noted = edit->property("bc.characterLimit"); noted.isValid())
        return noted.value<qsizetype>();
    // A line edit's maximum length by default is Qt's 32767: no limit people would meet.
    if (auto* line = qobject_cast<const QLineEdit*>(edit); line && line->maxLength() < 32767)
        return line->maxLength();
    return std::nullopt;
}

bool BCCharacterLimit::fit(QString& text, int& caret, qsizetype limit) {
    const auto [from, to] = excessRange(text, std::clamp(caret, 0, int(text.size())), limit);
    if (to <= from)
        return false;
    text.remove(from, to - from);
    // For "abcdef" with a limit of 1 and the caret at 3, the range is {1, 6}; the caret lies
    // inside it and lands at 1. A caret at or past the end of the cut moves back by the cut's
    // length.
    if (caret >= to)
        caret -= to - from;
    else if (caret > from)
        caret = from;
    return true;
}

void BCCharacterLimit::attach(QLineEdit* edit, qsizetype limit, QLabel* counter) {
    mark(edit, limit);
    // The line edit's validator cuts what passes the limit before any reader sees it.
    BCOneLine::attach(edit, limit);
    const QPointer<QLabel> shown(counter);
    const auto keep = [edit, limit, shown] { showCount(shown, count(edit->text()), limit); };
    QObject::connect(edit, &QLineEdit::textChanged, edit, keep);
    keep();
}

void BCCharacterLimit::attach(QPlainTextEdit* edit, qsizetype limit, QLabel* counter) {
    mark(edit, limit);
    const QPointer<QLabel> shown(counter);
    const auto keep = [edit, limit, shown] {
        const QString text = edit->toPlainText();
        const auto [from, to] = excessRange(text, edit->textCursor().position(), limit);
        if (to > from) {
            QTextCursor cut = edit->textCursor();
            cut.setPosition(from);
            cut.setPosition(to, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
            return; // the change comes back here
        }
        showCount(shown, count(text), limit);
    };
    // Connected before the first run: if that run cuts, it is the textChanged it causes that
    // writes the counter.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, keep);
    keep();
}
