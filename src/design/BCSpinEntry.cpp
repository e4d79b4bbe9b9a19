#include "design/BCSpinEntry.h"

#include "base/TypedNumber.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

BCSpinBox::BCSpinBox(QWidget* parent) : QSpinBox(parent) {
    setGroupSeparatorShown(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
}

std::optional<int> BCSpinBox::read(const QString& shown) const {
    QStringView text(shown);
    if (!prefix().isEmpty() && text.startsWith(prefix()))
        text = text.mid(prefix().size());
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    const auto whole = TypedNumber::whole(text);
    if (!whole || *whole < minimum() || *whole > maximum())
        return std::nullopt;
    return int(*whole);
}

QValidator::State BCSpinBox::validate(QString& text, int&) const {
    if (text.size() > TypedNumber::kLongestText + prefix().size() + suffix().size())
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
    QSpinBox::keyPressEvent(event);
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
