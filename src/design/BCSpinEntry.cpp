#include "design/BCSpinEntry.h"

#include "base/TypedNumber.h"
#include "design/BCTypingWatch.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QSignalBlocker>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cstdlib>
#include <memory>

BCSpinBox::BCSpinBox(QWidget* parent) : QSpinBox(parent) {
    setGroupSeparatorShown(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { m_edited = text; });
    m_typing = new BCTypingWatch(lineEdit(), [this] {
        if (const auto shown = BC::shownSpinValue(*this))
            m_accepted = *shown;
    });
    m_accepted = value();
    connect(this, &QSpinBox::valueChanged, this, [this](int now) {
        if (!m_typing->typing())
            m_accepted = now;
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (const auto shown = BC::shownSpinValue(*this))
            m_accepted = *shown;
    });
}

void BCSpinBox::inputMethodEvent(QInputMethodEvent* event) {
    m_typing->beforeEdit();
    QSpinBox::inputMethodEvent(event);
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

template <typename Base>
void BCSpinBox::keepingRefusedText(Base&& base) {
    QLineEdit* editor = lineEdit();
    // Only what the person typed: a box not shown yet has no text, which its first show fills.
    if (showsValue() || editor->text() != m_edited) {
        base();
        return;
    }
    // The base reads the text it cannot take as the last value and shows that; the refused text
    // stays instead, so the field keeps saying what is wrong with what the person typed.
    const QString typed = editor->text();
    const int cursor = editor->cursorPosition();
    base();
    if (editor->text() != typed) {
        editor->setText(typed);
        editor->setCursorPosition(cursor);
    }
}

void BCSpinBox::focusOutEvent(QFocusEvent* event) {
    keepingRefusedText([&] { QSpinBox::focusOutEvent(event); });
}

// A page of steps that goes and comes back: Qt reads the text as it hides and shows the last
// value again as it shows.
void BCSpinBox::hideEvent(QHideEvent* event) {
    keepingRefusedText([&] { QSpinBox::hideEvent(event); });
}

void BCSpinBox::showEvent(QShowEvent* event) {
    keepingRefusedText([&] { QSpinBox::showEvent(event); });
}

void BCSpinBox::changeEvent(QEvent* event) {
    // The window losing the activation, a change of locale.
    keepingRefusedText([&] { QSpinBox::changeEvent(event); });
}

void BCSpinBox::stepBy(int steps) {
    // Qt takes no step from a text it cannot read and only puts the last value back, which then
    // stands where the refused text was as if it had been read from it ("7" for "٧"); and the
    // value it holds may be one read from part of the text on the way ("100" of "1000"). The
    // step is taken from the value last shown as taken instead, and the box then shows its value.
    if (!showsValue()) {
        const QSignalBlocker quiet(this);
        setValue(m_accepted);
        lineEdit()->setText(prefix() + textFromValue(m_accepted) + suffix());
    }
    QSpinBox::stepBy(steps);
    m_accepted = value();
}

void BCSpinBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !showsValue()) {
        // Nothing to confirm: the form's button stays greyed with its reason.
        event->ignore();
        return;
    }
    m_typing->beforeEdit();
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

int BCSpinBox::widthForRefusedText() const {
    // Qt sizes the box for its bounds as the box shows them: "20" for 0 to 20, so "0x10" or
    // "-20.5" would scroll out of sight as it is typed.
    const QFontMetrics metrics = fontMetrics();
    const auto width = [&](const QString& number) {
        return metrics.horizontalAdvance(prefix() + number + suffix() + QLatin1Char(' '));
    };
    const int qtWidth = std::max(width(textFromValue(minimum())), width(textFromValue(maximum())));
    const QString widest = std::abs(qint64(minimum())) > std::abs(qint64(maximum())) ? QString::number(std::abs(qint64(minimum())))
                                                                                   : QString::number(std::abs(qint64(maximum())));
    const int needed = std::max(width(QLatin1Char('-') + widest + QStringLiteral(".5")), width(QStringLiteral("000000")));
    return std::max(0, needed - qtWidth);
}

QSize BCSpinBox::sizeHint() const {
    QSize hint = QSpinBox::sizeHint();
    hint.rwidth() += widthForRefusedText();
    return hint;
}

QSize BCSpinBox::minimumSizeHint() const {
    QSize hint = QSpinBox::minimumSizeHint();
    hint.rwidth() += widthForRefusedText();
    return hint;
}

namespace BC {

std::optional<int> shownSpinValue(const QSpinBox& box) {
    QString text = box.text();
    int position = 0;
    // QSpinBox hides validate(); its base keeps it public.
    if (static_cast<const QAbstractSpinBox&>(box).validate(text, position) != QValidator::Acceptable)
        return std::nullopt;
    // A box without keyboard tracking takes what was typed only once it is left or confirmed:
    // until then it shows what its text reads, not the value it still holds.
    if (!box.keyboardTracking())
        if (const auto typed = TypedNumber::whole(box.cleanText());
            typed && *typed >= box.minimum() && *typed <= box.maximum())
            return int(*typed);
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

int numberFieldWidth(const QLineEdit& field, const QString& widest) {
    const QFontMetrics metrics = field.fontMetrics();
    const int text = std::max(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(QStringLiteral("000000")));
    // A refused text is marked by an icon at the field's end, which takes from the text's room
    // as Qt lays it out: an icon of 16 (32 in a tall field) and a quarter of it on each side.
    const int icon = field.sizeHint().height() < 34 ? 16 : 32;
    const int mark = icon + 6 + icon / 4;
    const QMargins margins = field.textMargins();
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    // Qt keeps two pixels on each side of the text inside the contents.
    const QSize contents(text + mark + margins.left() + margins.right() + 2 * 2 + 1, metrics.height());
    return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &field).width();
}

QString spinRangeText(const QSpinBox& box) {
    return QStringLiteral("Enter a whole number from %1 to %2.").arg(box.minimum()).arg(box.maximum());
}

} // namespace BC
