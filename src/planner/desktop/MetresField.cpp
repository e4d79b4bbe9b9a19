#include "planner/desktop/MetresField.h"

#include "base/TypedNumber.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

MetresField::MetresField(const QString& title, const QString& help, double value, double minimum, double maximum,
                         std::function<void(double)> commit, QWidget* parent)
    : QWidget(parent), m_value(value), m_minimum(minimum), m_maximum(maximum), m_commit(std::move(commit)) {
    setToolTip(help);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(title, this);
    layout->addWidget(label);
    layout->addStretch(1);
    m_field = new QLineEdit(this);
    m_field->setAccessibleName(title);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setFixedWidth(60);
    layout->addWidget(m_field);
    auto* unit = new QLabel(QStringLiteral("m"), this);
    unit->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(unit);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The one rule for typed numbers: a text that is no such number ("nan", "7,5") is no
        // draft, never the number typed before it.
        m_draft = TypedNumber::decimal(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &MetresField::commitDraft);
    showNumber(m_value);
}

MetresField::~MetresField() {
    // The row going away hands over what was typed.
    if (m_draft) {
        const double number = std::clamp(*m_draft, m_minimum, m_maximum);
        m_draft.reset();
        if (m_commit)
            m_commit(number);
    }
}

void MetresField::showNumber(double number) { m_field->setText(QString::number(number, 'f', 1)); }

void MetresField::setValue(double value) {
    if (value == m_value)
        return;
    m_value = value;
    m_draft.reset();
    showNumber(m_value);
}

void MetresField::commitDraft() {
    if (!m_draft) {
        // A text that is no length ("-2", "nan") gives way to the length held.
        showNumber(m_value);
        return;
    }
    const double number = std::clamp(*m_draft, m_minimum, m_maximum);
    m_draft.reset();
    if (m_commit)
        m_commit(number);
    showNumber(m_value);
}

void MetresField::hideEvent(QHideEvent* event) {
    commitDraft();
    QWidget::hideEvent(event);
}
