#include "design/BCSpinEntry.h"

#include "base/TypedNumber.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <memory>

BCSpinBox::BCSpinBox(QWidget* parent) : QSpinBox(parent) {
    setGroupSeparatorShown(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
}

bool BCSpinBox::keepsAffixes(const QString& shown) const {
    return shown.size() >= prefix().size() + suffix().size() && shown.startsWith(prefix()) && shown.endsWith(suffix());
}

std::optional<int> BCSpinBox::read(const QString& shown) const {
    if (!keepsAffixes(shown))
        return std::nullopt;
    QStringView text(shown);
    text = text.mid(prefix().size());
    text.chop(suffix().size());
    const auto whole = TypedNumber::whole(text);
    if (!whole || *whole < minimum() || *whole > maximum())
        return std::nullopt;
    return int(*whole);
}

QValidator::State BCSpinBox::validate(QString& text, int&) const {
    if (text.size() > TypedNumber::kLongestText + prefix().size() + suffix().size())
        return QValidator::Invalid;
    // The prefix and suffix are the box's own words around the number: a key that would cut
    // into them (a Backspace past the number, a Delete past its end) is refused, so they are
    // never left half and then shown a second time around the next number.
    if (!keepsAffixes(text))
        return QValidator::Invalid;
    return read(text) ? QValidator::Acceptable : QValidator::Intermediate;
}

void BCSpinBox::fixup(QString&) const {
    // What is typed is never mended behind the person's back.
}

int BCSpinBox::valueFromText(const QString& text) const {
    return read(text).value_or(value());
}

QString BCSpinBox::textFromValue(int value) const {
    return QString::number(value);
}

bool BCSpinBox::showsValue() const {
    return BC::shownSpinValue(*this).has_value();
}

void BCSpinBox::focusOutEvent(QFocusEvent* event) {
    if (showsValue()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // The base puts the last value back; the refused text stays instead, so the field keeps
    // saying what is wrong with what the person typed.
    const QString typed = lineEdit()->text();
    QSpinBox::focusOutEvent(event);
    if (lineEdit()->text() != typed)
        lineEdit()->setText(typed);
}

void BCSpinBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !showsValue()) {
        // Nothing to confirm: the form's button stays greyed with its reason.
        event->ignore();
        return;
    }
    if (keepsKeyOffAffixes(event))
        return;
    QSpinBox::keyPressEvent(event);
}

bool BCSpinBox::keepsKeyOffAffixes(QKeyEvent* event) {
    if (prefix().isEmpty() && suffix().isEmpty())
        return false;
    const bool back = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward = event->key() == Qt::Key_Delete || event->matches(QKeySequence::DeleteEndOfWord);
    const bool edits = back || forward || event->matches(QKeySequence::Cut) || !event->text().isEmpty();
    if (!edits)
        return false;
    // The prefix and suffix are the box's own words around the number, never text to edit: a
    // cut, a key or a Backspace reaches the number only. (Qt would put back a prefix cut short
    // in front of what is left of it: "First Team: First Team:7".)
    QLineEdit* editor = lineEdit();
    const int from = int(prefix().size());
    const int to = std::max(from, int(editor->text().size() - suffix().size()));
    if (editor->hasSelectedText()) {
        const int start = editor->selectionStart();
        const int end = start + int(editor->selectedText().size());
        const int kept = std::clamp(start, from, to);
        const int keptEnd = std::clamp(end, from, to);
        if (kept != start || keptEnd != end) {
            if (keptEnd > kept)
                editor->setSelection(kept, keptEnd - kept);
            else
                editor->setCursorPosition(kept);
        }
    }
    if (editor->hasSelectedText())
        return false;
    const int at = std::clamp(editor->cursorPosition(), from, to);
    editor->setCursorPosition(at);
    if ((back && at == from) || (forward && at == to)) {
        event->accept();
        return true;
    }
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        editor->setSelection(from, at - from);
        editor->del();
        event->accept();
        return true;
    }
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        editor->setSelection(at, to - at);
        editor->del();
        event->accept();
        return true;
    }
    return false;
}

namespace BC {

std::optional<int> shownSpinValue(const QSpinBox& box) {
    QString text = box.text();
    int position = 0;
    // QSpinBox hides validate(); its base keeps it public.
    if (static_cast<const QAbstractSpinBox&>(box).validate(text, position) != QValidator::Acceptable)
        return std::nullopt;
    return box.value();
}

void onShownSpinValue(QSpinBox* box, QObject* context, std::function<void(std::optional<int>)> changed) {
    // The box's own textChanged comes only with a value in range; its editor tells every keystroke.
    // and a value set by the program changes the editor's text with its signals blocked, which
    // the box's own textChanged then tells.
    auto* editor = box->findChild<QLineEdit*>();
    Q_ASSERT(editor);
    auto tell = std::make_shared<std::function<void(std::optional<int>)>>(std::move(changed));
    QObject::connect(editor, &QLineEdit::textChanged, context, [box, tell](const QString&) { (*tell)(shownSpinValue(*box)); });
    QObject::connect(box, &QSpinBox::textChanged, context, [box, tell](const QString&) { (*tell)(shownSpinValue(*box)); });
}

void showSpinValue(QSpinBox* box, int value) {
    box->setValue(value);
    if (!shownSpinValue(*box)) {
        auto* editor = box->findChild<QLineEdit*>();
        Q_ASSERT(editor);
        editor->setText(box->prefix() + QString::number(box->value()) + box->suffix());
    }
}

QString spinRangeText(const QSpinBox& box) {
    return QStringLiteral("Enter a whole number from %1 to %2.").arg(box.minimum()).arg(box.maximum());
}

} // namespace BC
