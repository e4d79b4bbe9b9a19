/*
 * Wraps a line edit in a drawn field body with an optional leading view and a message line below.
 * The line edit holds the text and the focus, and the field reads both from it instead of keeping
 * copies. Hint, error and refusal are kept here and handed on together whenever one changes. The
 * error also decides whether the field is invalid, which the body asks for through a callback
 * along with the focus. An event filter on the body, the lead and the input turns clicks into
 * focus and focus changes into a refresh and a signal.
 */
#include "design/BCHeroField.h"
#include "design/BCOneLine.h"

#include "design/BCComponentKit.h"
#include "design/BCPaint.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kRadius = BC::Radius::sheet;
} // namespace

BCHeroField::BCHeroField(const QString& label, const QString& text, const QString& prompt,
                         std::optional<QString> hint, std::optional<QString> error,
                         std::optional<QString> identifier, double tracking, QWidget* lead, QWidget* parent)
    : QWidget(parent), m_label(label), m_hint(std::move(hint)), m_error(std::move(error)),
      m_tracking(tracking), m_lead(lead) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    // No margin: the body's focus ring is drawn outside it by an ancestor, so the body lines up
    // with the heading above it.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The callback reads the line edit through isFocused(), so it must not run before the input is
    // created further down.
    m_body = new BCFieldBody(
        kRadius, [this] { return BCFieldBody::State{isFocused(), isInvalid()}; }, this);
    m_body->setObjectName(QStringLiteral("bc-hero-body"));
    m_body->setMinimumHeight(72);
    m_body->setCursor(Qt::IBeamCursor);
    m_body->installEventFilter(this);
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // The body becomes the lead's parent and so its owner. Without a lead the input starts at the
    // body's left margin.
    if (m_lead) {
        m_lead->setParent(m_body);
        m_lead->installEventFilter(this);
        row->addWidget(m_lead, 0, Qt::AlignVCenter);
    }

    m_input = new QLineEdit(m_body);
    m_input->setFrame(false);
    m_input->setText(text);
    m_input->setPlaceholderText(prompt);
    m_input->setAccessibleName(label);
    // Without an identifier the label serves as the object name too.
    m_input->setObjectName(identifier.value_or(label));
    m_input->setAttribute(Qt::WA_TranslucentBackground);
    m_input->installEventFilter(this);
    BCOneLine::attach(m_input);
    QFont f = BC::Typography::title2();
    if (tracking != 0) // 0 keeps the style's own spacing
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    m_input->setFont(f);
    row->addWidget(m_input, 1, Qt::AlignVCenter);
    column->addWidget(m_body);

    m_message = new BCFieldMessage(m_hint, m_error, this);
    m_message->setObjectName(QStringLiteral("bc-hero-message"));
    column->addWidget(m_message);

    // Connected after the initial text is set, so constructing the field emits no textChanged.
    connect(m_input, &QLineEdit::textChanged, this, &BCHeroField::textChanged);
    // The style hands out a new font at the new size without the tracking, so the tracking has to
    // be applied again.
    BCKit::onTypeSizeChanged(this, [this] {
        QFont font = BC::Typography::title2();
        if (m_tracking != 0)
            font.setLetterSpacing(QFont::AbsoluteSpacing, m_tracking);
        m_input->setFont(font);
    });
    refreshMessage();
}

QString BCHeroField::text() const {
    return m_input->text();
}

// Setting a line edit's text moves the cursor to the end and drops the selection and undo history,
// even for equal text. The comparison lets a screen write back what textChanged just gave it
// without disturbing someone typing in the middle.
void BCHeroField::setText(const QString& text) {
    if (m_input->text() != text)
        m_input->setText(text);
}

bool BCHeroField::isFocused() const {
    return m_input->hasFocus();
}

// The focus reason used here does not select the text, as arriving by Tab would. Taking focus away
// does nothing when the input does not have it.
void BCHeroField::setFocused(bool focused) {
    if (focused)
        m_input->setFocus(Qt::OtherFocusReason);
    else if (m_input->hasFocus())
        m_input->clearFocus();
}

void BCHeroField::setHint(std::optional<QString> hint) {
    m_hint = std::move(hint);
    refreshMessage();
}

// A present error makes the field invalid even if its string is empty; nullopt makes it valid
// again. The border and fill depend on that, hence the repaint, which a changed hint does not
// need.
void BCHeroField::setError(std::optional<QString> error) {
    m_error = std::move(error);
    refreshMessage();
    update();
}

// Asks whether the line was explicitly hidden, not whether it is on screen, so the answer also
// holds before the window is shown.
QString BCHeroField::messageText() const {
    return m_message->isHidden() ? QString() : m_message->textLabel()->text();
}

// A refusal changes the message line alone: isInvalid() looks at the error, so the chrome keeps
// its normal colours. Passing nullopt withdraws it.
void BCHeroField::setRefusal(std::optional<QString> reason) {
    if (reason == m_reason)
        return;
    m_reason = std::move(reason);
    refreshMessage();
}

void BCHeroField::refreshMessage() {
    m_message->setMessages(m_hint, m_error, m_reason);
}

BCColor BCHeroField::borderColor() const {
    return BC::fieldChrome(isFocused(), isInvalid(), isEnabled()).border;
}

BCColor BCHeroField::fillColor() const {
    return BC::fieldChrome(isFocused(), isInvalid(), isEnabled()).fill;
}

bool BCHeroField::showsFocusRing() const {
    return isFocused();
}

QRect BCHeroField::bodyRect() const {
    return m_body->geometry();
}

void BCHeroField::paintEvent(QPaintEvent*) {
    // The input draws no box of its own inside the chrome; its colours follow the tokens.
    QPalette pal = m_input->palette();
    // Colours are resolved at paint time, so the first paint after a change of scheme finds the
    // old ones in the palette and replaces them; later paints find them equal and leave the input
    // alone.
    const QColor ink = BCKit::color(this, BC::Colors::ink);
    const QColor muted = BCKit::color(this, BC::Colors::muted);
    if (pal.color(QPalette::Text) != ink || pal.color(QPalette::PlaceholderText) != muted ||
        pal.color(QPalette::Base) != Qt::transparent) {
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, ink);
        pal.setColor(QPalette::PlaceholderText, muted);
        m_input->setPalette(pal);
    }
}

void BCHeroField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The chrome also depends on the enabled state, which can change through a parent without any
    // call to this class.
    if (event->type() == QEvent::EnabledChange)
        static_cast<BCFieldBody*>(m_body)->refresh();
}

bool BCHeroField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The focus has already moved when either event arrives, so the body reads the new state
        // as it refreshes.
        static_cast<BCFieldBody*>(m_body)->refresh();
        emit focusChanged(event->type() == QEvent::FocusIn);
    }
    // A click anywhere in the body, the lead included, focuses the input.
    if ((watched == m_body || watched == m_lead) && event->type() == QEvent::MouseButtonPress) {
        // A disabled field or another button falls through to the normal handling.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && isEnabled()) {
            m_input->setFocus(Qt::MouseFocusReason);
            // A press on the body ends here. One on the lead goes on to the lead, which may have
            // its own use for it; if the lead ignores it, it travels up to the body and is
            // consumed there.
            return watched == m_body;
        }
    }
    return QWidget::eventFilter(watched, event);
}
