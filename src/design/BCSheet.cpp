#include "design/BCSheet.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCTextLabel.h"
#include "design/BCWindowHeight.h"

#include <QBoxLayout>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QShowEvent>

BCSheet::BCSheet(const QString& title, QWidget* parent)
    : QDialog(parent), m_title(new BCTextLabel(title, [] { return BC::Typography::headline(); },
                                               BC::Desktop::Colors::text)),
      m_cancel(new BCButton(QStringLiteral("Cancel"), QString(), BCButtonStyle::Variant::ghost,
                            BCButtonStyle::Size::small)) {
    setWindowTitle(title);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(int(BC::Space::s4), int(BC::Space::s3), int(BC::Space::s4), int(BC::Space::s4));
    outer->setSpacing(int(BC::Space::s3));
    auto* bar = new QHBoxLayout;
    bar->setSpacing(int(BC::Space::s3));
    bar->addWidget(m_cancel);
    m_title->setAlignment(Qt::AlignCenter);
    BCAccessible::setHeading(m_title);
    bar->addWidget(m_title, 1);
    outer->addLayout(bar);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    connect(m_cancel, &BCButton::activated, this, &BCSheet::reject);
    // Texts that wrap (a message after a send, a larger text size) make the sheet taller
    // rather than push its fields under one another.
    BCWindowHeight::follow(this);
}

void BCSheet::setTitle(const QString& title) {
    setWindowTitle(title);
    m_title->setText(title);
}

void BCSheet::setContent(QWidget* content) {
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_body->addWidget(content);
}

BCButton* BCSheet::setConfirm(const QString& title, std::function<void()> onConfirm) {
    if (!m_confirm) {
        m_confirm = new BCButton(title, QString(), BCButtonStyle::Variant::primary, BCButtonStyle::Size::small);
        static_cast<QHBoxLayout*>(layout()->itemAt(0)->layout())->addWidget(m_confirm);
        if (!m_defaultChosen)
            m_default = m_confirm;
    } else {
        m_confirm->setTitle(title);
    }
    m_confirm->setAction(std::move(onConfirm));
    return m_confirm;
}

void BCSheet::setDefaultButton(BCButton* button) {
    m_default = button;
    m_defaultChosen = true;
}

BCButton* BCSheet::defaultButton() const { return m_default; }

void BCSheet::setConfirmEnabled(bool enabled) {
    if (m_confirm)
        m_confirm->setEnabled(enabled);
}

void BCSheet::setConfirmRefusal(const std::optional<QString>& reason, bool busy) {
    BCRefusal::apply(m_confirm, reason, busy);
}

void BCSheet::setConfirmPending(bool pending) {
    if (m_confirm)
        m_confirm->setPending(pending);
}

void BCSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        focusFirstField();
}

void BCSheet::focusFirstField() {
    // The bar's Cancel comes first in the focus chain; a sheet opens on its first field instead.
    if (m_content) {
        const auto focusable = [this](QWidget* w) {
            return m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                   w->isVisibleTo(this) && !w->focusProxy() && !qobject_cast<QScrollArea*>(w);
        };
        const auto isField = [](QWidget* w) {
            return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                   qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
        };
        // A text or choice field first; a sheet of buttons only starts on its first control.
        for (const bool fieldsOnly : {true, false}) {
            for (QWidget* w = m_content->nextInFocusChain(); w && w != m_content; w = w->nextInFocusChain()) {
                if (focusable(w) && (!fieldsOnly || isField(w))) {
                    w->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
        }
    }
    if (m_confirm && m_confirm->isEnabled())
        m_confirm->setFocus(Qt::OtherFocusReason);
}

void BCSheet::reject() {
    if (m_refuseDismiss)
        return;
    QDialog::reject();
}

void BCSheet::keyPressEvent(QKeyEvent* event) {
    // A field lets Return pass (a multi-line one keeps it for its new line), a focused button
    // takes it itself: what arrives here presses the default button, as in any dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    BCButton* button = m_default;
    if (enter && button && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat() && button->isEnabled() && button->isVisibleTo(this) &&
            !button->isPending())
            button->click(); // may close and delete this sheet
        return;
    }
    QDialog::keyPressEvent(event);
}

void BCSheet::closeEvent(QCloseEvent* event) {
    if (m_refuseDismiss) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
