/*
 * Keeps a typed text apart from the model's value until it is handed over. m_typed marks the text
 * as a draft; draft() alone decides whether it counts as a distance, and the messages under the
 * field are worded from its answer. Return, hiding and destruction each pass a draft to m_commit,
 * clearing m_typed first so that it goes out once.
 */
#include "planner/desktop/MetresField.h"

#include "base/TypedNumber.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

MetresField::MetresField(const QString& title, const QString& help, double value, double minimum, double maximum,
                         std::function<void(double)> commit, QWidget* parent)
    : QWidget(parent), m_value(value), m_minimum(minimum), m_maximum(maximum), m_commit(std::move(commit)) {
    setToolTip(help);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    column->addLayout(layout);
    auto* label = new QLabel(title, this);
    layout->addWidget(label);
    layout->addStretch(1);
    m_field = new QLineEdit(this);
    m_field->setAccessibleName(title);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setFixedWidth(60);
    BCCharacterLimit::markNumber(m_field);
    layout->addWidget(m_field);
    auto* unit = new QLabel(QStringLiteral("m"), this);
    unit->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(unit);
    m_reason = new BCFieldMessage(std::nullopt, std::nullopt, this);
    column->addWidget(m_reason);
    // textEdited fires for the person's edits and not for setText(), so showNumber() never marks
    // its own text as typed.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_reason->setMessages(kept(), std::nullopt, refusal());
    });
    connect(m_field, &QLineEdit::returnPressed, this, &MetresField::commitDraft);
    showNumber(m_value);
}

// The line edit still exists here, since QWidget deletes its children after this body, so draft()
// can read it.
MetresField::~MetresField() {
    // The row going away hands over what was typed.
    if (const auto number = draft()) {
        m_typed = false;
        if (m_commit)
            m_commit(*number);
    }
}

std::optional<double> MetresField::draft() const {
    if (!m_typed)
        return std::nullopt;
    // The one reading of typed numbers: "7,5" is 7.5; "nan" or "-2" is no number at all.
    const auto number = TypedNumber::decimal(m_field->text());
    // Both bounds are allowed, and they are checked before rounding: with a maximum of 5, a typed
    // 5.0004 is refused.
    if (!number || *number < m_minimum || *number > m_maximum)
        return std::nullopt;
    // To the millimetre, as it shows.
    return std::round(*number * 1000) / 1000;
}

// Typing 7.12345 gives a draft of 7.123, which differs from the number read, so the note shows;
// 7.5 rounds to itself and needs none.
std::optional<QString> MetresField::kept() const {
    const auto number = draft();
    if (!number || TypedNumber::decimal(m_field->text()) == number)
        return std::nullopt;
    return QStringLiteral("Kept as ") + TypedNumber::kept(*number, 3) + QStringLiteral(" m: a distance goes to the millimetre.");
}

std::optional<QString> MetresField::refusal() const {
    if (!m_typed || draft())
        return std::nullopt;
    return QStringLiteral("Enter a distance from ") + TypedNumber::text(m_minimum) + QStringLiteral(" to ") +
           TypedNumber::text(m_maximum) + QStringLiteral(" m.");
}

void MetresField::showNumber(double number) {
    m_typed = false;
    // To the millimetre: a typed "12.345" shows as taken, never rounded to "12.3".
    m_field->setText(TypedNumber::kept(number, 3));
    m_reason->setMessages(std::nullopt, std::nullopt);
}

void MetresField::setValue(double value) {
    if (value == m_value)
        return;
    m_value = value;
    // The new value is stored but not shown, so the text being typed survives; a draft without the
    // focus is replaced.
    if (m_typed && m_field->hasFocus())
        return;
    showNumber(m_value);
}

void MetresField::commitDraft() {
    // A refused text stays as typed with its reason, and nothing is handed over.
    const auto number = draft();
    if (!number)
        return;
    m_typed = false;
    if (m_commit)
        m_commit(*number);
    // Shows m_value, not the number typed: unless the callback led to setValue(), the old value
    // comes back.
    showNumber(m_value);
}

void MetresField::hideEvent(QHideEvent* event) {
    commitDraft();
    QWidget::hideEvent(event);
}
