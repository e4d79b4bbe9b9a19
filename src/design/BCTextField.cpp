/*
 * Builds a labelled text input, on one line or several, from a label, a painted box around a Qt
 * editor, and a message line. The editor owns the text: its change signal first cuts the text to
 * the character limit and then goes out as the field's own signal. Focus reaches the field through
 * an event filter on the editor, and the box reads focus and validity back from the field when it
 * paints. Messages, accessible description and box are brought up to date together in refresh().
 * The focus ring lies outside the box, so the parent paints it, and changes to the box must also
 * repaint that host.
 */
#include "design/BCTextField.h"
#include "design/BCCharacterLimit.h"

#include "design/BCAccessible.h"
#include "design/BCCaret.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCRefusal.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCOneLine.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <cmath>

namespace BC {
// Focus picks the fill, while the border goes by rank: invalid, then focused, then enabled. A
// focused invalid field thus gets the surface fill with a danger border, and being disabled
// changes only the neutral border.
FieldChromeColors fieldChrome(bool focused, bool invalid, bool enabled) {
    FieldChromeColors c;
    c.fill = focused ? Colors::surface : Colors::inset;
    if (invalid)
        c.border = Colors::danger;
    else if (focused)
        c.border = Colors::focus;
    else
        c.border = enabled ? Colors::lineStrong : Colors::line;
    // Taken from the border after it is chosen, so the ring of an invalid field is in the danger
    // colour too. Without focus it stays empty, which paintFieldRing() reads as nothing to draw.
    if (focused)
        c.ring = c.border.withOpacity(0.24);
    return c;
}

void paintFieldRing(QPainter& p, const QRectF& body, bool focused, bool invalid, bool enabled, double radius,
                    BCColorScheme scheme) {
    const FieldChromeColors c = fieldChrome(focused, invalid, enabled);
    if (!c.ring)
        return;
    // The painter may be the parent's, in the middle of its own painting, so its state is put back
    // afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.ring->resolve(scheme), 3));
    p.setBrush(Qt::NoBrush);
    // The 3-wide pen is centred on a path 3 outside the body, so the ring covers 1.5 to 4.5 beyond
    // the edge. The radius grows by the same 3 to keep the corners concentric.
    p.drawPath(roundedRect(body.adjusted(-3, -3, 3, 3), radius + 3));
    p.restore();
}

// Paints from the back forward: ring, fill, then the border over the fill's edge. Pass `withRing`
// false when the painter is clipped to the body, as a widget's own is, and draw the ring
// separately.
void paintFieldChrome(QPainter& p, const QRectF& body, bool focused, bool invalid, bool enabled, double radius,
                      BCColorScheme scheme, bool withRing) {
    const FieldChromeColors c = fieldChrome(focused, invalid, enabled);
    if (withRing)
        paintFieldRing(p, body, focused, invalid, enabled, radius, scheme);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.fillPath(roundedRect(body, radius), c.fill.resolve(scheme));
    strokeInside(p, body, radius, c.border.resolve(scheme));
    p.restore();
}
} // namespace BC

// ---- BCFieldBody ---------------------------------------------------------------------

BCFieldBody::BCFieldBody(double radius, std::function<State()> state, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_state(std::move(state)) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (parent)
        BCShadowPainter::attach(this);
}

// The box and its ring are painted by different widgets: update() covers the inside, the
// invalidation covers what the parent draws outside. Leaving out the second would keep an old ring
// on screen after focus has gone.
void BCFieldBody::refresh() {
    update();
    BCShadowPainter::invalidate(this);
}

// Called with the parent's painter; `rect` is the body in that painter's coordinates. State is
// asked for afresh here and in paintEvent(), so ring and box agree without a stored copy.
void BCFieldBody::paintOutside(QPainter& painter, const QRectF& rect) const {
    const State s = m_state ? m_state() : State{};
    BC::paintFieldRing(painter, rect, s.focused, s.invalid, isEnabled(), m_radius,
                       BCEnvironment::instance().colorScheme(this));
}

void BCFieldBody::paintEvent(QPaintEvent*) {
    const State s = m_state ? m_state() : State{};
    QPainter p(this);
    BC::paintFieldChrome(p, QRectF(rect()), s.focused, s.invalid, isEnabled(), m_radius,
                         BCEnvironment::instance().colorScheme(this), false);
}

bool BCFieldBody::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // The constructor attaches only when it has a parent, and a later parent means another
        // widget has to paint the ring.
        BCShadowPainter::attach(this);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // After a move, resize or hide, the ring's former place belongs to the host, and this
        // widget's own update can't clear it. There may be no host, hence the test.
        if (QWidget* host = BCShadowPainter::hostFor(this))
            host->update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// ---- BCFieldLabel --------------------------------------------------------------------

namespace {
QFont labelFont() {
    QFont f = BC::Typography::subheadline();
    f.setWeight(QFont::DemiBold);
    return f;
}
const QString kOptional = QStringLiteral(" (optional)");
} // namespace

BCFieldLabel::BCFieldLabel(const QString& text, bool isOptional, QWidget* parent)
    : QWidget(parent), m_text(text), m_optional(isOptional) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    BCKit::setHidden(this);
    BCKit::onTypeSizeChanged(this, [this] { updateGeometry(); });
}

QString BCFieldLabel::displayText() const { return m_optional ? m_text + kOptional : m_text; }

// The label text is escaped, so a label such as "a < b" shows as typed and isn't read as markup.
// The optional suffix sets its own weight of 400 against the semi-bold default font that prepare()
// gives the document.
QString BCFieldLabel::html(BCColorScheme scheme) const {
    QString out = QStringLiteral("<span style=\"color:%1\">%2</span>")
                      .arg(BC::Colors::ink.resolve(scheme).name(), m_text.toHtmlEscaped());
    if (m_optional)
        out += QStringLiteral("<span style=\"color:%1; font-weight:400\">%2</span>")
                   .arg(BC::Colors::muted.resolve(scheme).name(), kOptional.toHtmlEscaped());
    return out;
}

namespace {
// Shared by measuring and painting, so that both break lines at the same places. The margin is
// zeroed because a document's default margin would narrow the text and add to its height.
void prepare(QTextDocument& doc, const QString& html, double width) {
    doc.setDefaultFont(labelFont());
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(width);
}

// The size of a label's text laid out at `width` (-1: unbroken), kept per text, font and
// width: a layout asks a label for its height at each pass and each field makes a document
// for it, the same few texts in the same font at the same widths across a screen's fields.
QSizeF laidOutLabel(const QString& html, double width) {
    // The font is part of the key, so a new text size misses the old entries and measures again.
    // The table has no lock: call this from the GUI thread only.
    static QHash<std::pair<std::pair<QString, QFont>, double>, QSizeF> kept;
    const std::pair<std::pair<QString, QFont>, double> key({html, labelFont()}, width);
    if (const auto it = kept.constFind(key); it != kept.constEnd())
        return *it;
    // Bounds the table: it is emptied whole once it holds more than 1024 sizes, and the worst
    // result is measuring again.
    if (kept.size() > 1024)
        kept.clear();
    QTextDocument doc;
    prepare(doc, html, width);
    return *kept.insert(key, doc.size());
}
} // namespace

// Measured with the light scheme whatever is in effect: colours don't change the size, and one
// scheme keeps one entry per text. toSize() rounds to nearest, so a width of 80.4 becomes 80; the
// extra pixel makes it 81 and keeps the last word from wrapping.
QSize BCFieldLabel::sizeHint() const { return laidOutLabel(html(BCColorScheme::light), -1).toSize() + QSize(1, 0); }

QSize BCFieldLabel::minimumSizeHint() const { return {40, heightForWidth(40)}; }

// Rounded up, since a text 17.2 high in 17 pixels would lose its lowest edge.
int BCFieldLabel::heightForWidth(int width) const {
    return int(std::ceil(laidOutLabel(html(BCColorScheme::light), width).height()));
}

void BCFieldLabel::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty() && !m_optional)
        return; // nothing to draw
    QPainter p(this);
    QTextDocument doc;
    // Unlike the measuring calls, this needs the scheme in effect, as the colours are written into
    // the markup.
    prepare(doc, html(BCEnvironment::instance().colorScheme(this)), width());
    doc.drawContents(&p);
}

// ---- BCFieldMessage ------------------------------------------------------------------

BCFieldMessage::BCFieldMessage(std::optional<QString> hint, std::optional<QString> error, QWidget* parent)
    : QWidget(parent),
      // Made in place: a label made on its own and then put in the row takes its font and
      // palette twice.
      m_text(new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(BC::Space::s1_5));
    // The error's symbol, before the text, is made when an error first shows: most lines
    // only ever give a hint or a reason.
    row->addWidget(m_text, 1);
    // Comes after the row is in place, because setMessages() inserts the error symbol through
    // layout().
    setMessages(std::move(hint), std::move(error));
    // The line of room it keeps follows the text size, after its text's font did.
    BCKit::onTypeSizeChanged(this, [this] {
        if (m_shown)
            setMinimumHeight(m_text->fontMetrics().height());
    });
}

// Replaces all three messages at once, so a caller must pass again those it wants to keep. One is
// shown: the error, else the reason, else the hint. A present but empty string counts as a message
// and hides those ranked below it.
void BCFieldMessage::setMessages(std::optional<QString> hint, std::optional<QString> error,
                                 std::optional<QString> reason) {
    m_hint = std::move(hint);
    m_error = std::move(error);
    m_reason = std::move(reason);
    const std::optional<QString> muted = m_reason ? m_reason : m_hint;
    if (m_error && !m_icon) {
        m_icon = new BCSymbolLabel(QStringLiteral("exclamationmark.circle.fill"), [] { return BC::Typography::footnote(); },
                                   BC::Colors::danger, this);
        // Index 0 puts the symbol before the text, and the top alignment keeps it there when the
        // text is taller than the symbol.
        static_cast<QBoxLayout*>(layout())->insertWidget(0, m_icon, 0, Qt::AlignTop);
    }
    if (m_icon)
        m_icon->setVisible(m_error.has_value());
    m_text->setColorToken(m_error ? BC::Colors::danger : BCRefusal::reasonColor);
    m_text->setText(m_error ? *m_error : muted.value_or(QString()));
    const bool shows = m_error.has_value() || muted.has_value();
    m_text->setVisible(shows);
    // A line that never showed takes no space at all. Once it has shown a message it keeps one
    // line of room when the message goes, so the fields below don't move up under the pointer
    // as a reason comes and goes while the person types.
    m_shown = m_shown || shows;
    setMinimumHeight(m_shown ? m_text->fontMetrics().height() : 0);
    BCKit::setVisibleWithoutEarlyLayout(this, m_shown);
}

// Reserves the line before there is a message, so that even the first one doesn't push down what
// is below. setMessages() never clears m_shown, so the room stays.
void BCFieldMessage::keepRoom() {
    m_shown = true;
    setMinimumHeight(m_text->fontMetrics().height());
    BCKit::setVisibleWithoutEarlyLayout(this, true);
}

// isHidden() looks at a widget's own hidden state, so a message in a window that isn't on screen
// can still be read here. A line that only keeps its room gives an empty string.
QString BCFieldMessage::shownText() const {
    return isHidden() || m_text->isHidden() ? QString() : m_text->text();
}

// ---- BCTextField ---------------------------------------------------------------------

class BCTextField::Body : public BCFieldBody {
public:
    // The state is a function reading the field, not a copy, so after a change of focus or error
    // the field has only to call refresh() on the body.
    explicit Body(BCTextField* field)
        : BCFieldBody(BC::Radius::control, [field] { return State{field->m_focused, field->isInvalid()}; }, field),
          m_field(field) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        BCFieldBody::paintEvent(event);
        // Input colours follow the tokens for the scheme in effect now.
        QWidget* input = m_field->input();
        QPalette pal = input->palette();
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        const QColor text = (isEnabled() ? BC::Colors::ink : BC::Colors::subtle).resolve(scheme);
        const QColor placeholder = BC::Colors::muted.resolve(scheme);
        // Setting a palette causes another repaint, so it is set only when a colour differs.
        // Without the test, each paint could bring on the next.
        if (pal.color(QPalette::Text) != text || pal.color(QPalette::PlaceholderText) != placeholder) {
            // All three groups get the same colours, so the comparison above holds whether the
            // window is active, inactive or the input disabled.
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                pal.setColor(group, QPalette::Text, text);
                pal.setColor(group, QPalette::PlaceholderText, placeholder);
            }
            input->setPalette(pal);
        }
    }

private:
    BCTextField* m_field;
};

BCTextField::BCTextField(const QString& label, const QString& text, std::optional<QString> prompt,
                         std::optional<QString> hint, std::optional<QString> error,
                         std::optional<QString> systemImage, bool isOptional, bool multiline, QWidget* parent)
    : QWidget(parent), m_multiline(multiline), m_hint(std::move(hint)), m_error(std::move(error)),
      m_label(new BCFieldLabel(label, isOptional)), m_body(new Body(this)), m_message(new BCFieldMessage({}, {})) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(BC::Space::s1_5));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(int(BC::Space::s2));
    top->addWidget(m_label, 1);
    // The label row must stay the first item of the column: setCharacterLimit() finds it as item 0
    // to put the counter there.
    column->addLayout(top);
    column->addWidget(m_body);
    column->addWidget(m_message);

    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(int(BC::Space::s3_5), 0, int(BC::Space::s3_5), 0);
    row->setSpacing(int(BC::Space::s2_5));
    if (systemImage) {
        m_symbol = new BCSymbolLabel(*systemImage, [] { return BC::Typography::body(); }, BC::Colors::muted);
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(0, multiline ? int(BC::Space::s3) : 0, 0, 0);
        holder->addWidget(m_symbol, 0, multiline ? Qt::AlignTop : Qt::AlignVCenter);
        if (multiline)
            holder->addStretch(1);
        row->addLayout(holder);
    }
    if (multiline) {
        m_plain = new QPlainTextEdit;
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->viewport()->setAutoFillBackground(false);
        m_plain->setAutoFillBackground(false);
        m_plain->setPlainText(text);
        if (prompt)
            m_plain->setPlaceholderText(*prompt);
        m_plain->setContentsMargins(0, 0, 0, 0);
        auto* padded = new QVBoxLayout;
        padded->setContentsMargins(0, int(BC::Space::s2_5), 0, int(BC::Space::s2_5));
        padded->addWidget(m_plain);
        row->addLayout(padded, 1);
        // Four lines high in the body font of the current text size.
        const auto sizePlain = [this] {
            // The font comes first, as the height is measured from it. With a line spacing of 20
            // and a document margin of 4 the editor is 4 * 20 + 2 * 4 = 88 high; the body adds its
            // padding and is never under 96.
            m_plain->setFont(BC::Typography::body());
            const int lines =
                QFontMetrics(m_plain->font()).lineSpacing() * 4 + int(m_plain->document()->documentMargin() * 2);
            m_plain->setFixedHeight(lines);
            m_body->setMinimumHeight(std::max(96, lines + 2 * int(BC::Space::s2_5)));
        };
        sizePlain();
        BCKit::onTypeSizeChanged(m_plain, sizePlain);
        // The limit is applied before the signal, and the text is read again after it, so
        // listeners get the text as cut.
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            keepToLimit();
            emit textChanged(m_plain->toPlainText());
        });
        BCCaret::attach(m_plain);
    } else {
        // The starting text goes in before the signal is connected, so building a field doesn't
        // emit textChanged.
        m_line = new QLineEdit(text);
        m_line->setFrame(false);
        // A line edit starts its text 2 points in, a text edit's document 4: both start at 4.
        m_line->setTextMargins(2, 0, 2, 0);
        BCKit::followTextSize(m_line, [] { return BC::Typography::body(); });
        m_line->setAttribute(Qt::WA_TranslucentBackground);
        QPalette pal = m_line->palette();
        // A transparent base lets the fill painted by the body show through the editor.
        pal.setColor(QPalette::Base, Qt::transparent);
        m_line->setPalette(pal);
        if (prompt)
            m_line->setPlaceholderText(*prompt);
        row->addWidget(m_line, 1);
        m_body->setMinimumHeight(44);
        BCOneLine::attach(m_line);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
            keepToLimit();
            // When keepToLimit() cuts the text, its setText() runs this handler again for the
            // shorter text, and that inner run emits. The outer run still holds the longer text
            // and stays silent: with a limit of 3, "abcd" is announced once, as "abc".
            if (m_line->text() == text)
                emit textChanged(text);
        });
        BCCaret::attach(m_line);
    }
    if (m_plain) {
        QPalette pal = m_plain->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        m_plain->setPalette(pal);
    }
    input()->setAccessibleName(label);
    // The input takes the focus, not this widget, so eventFilter() is how the field learns of it.
    input()->installEventFilter(this);
    // A click anywhere in the field (its label, the padding of its box around the text) gives
    // the input the focus, as a click on the text does; Tab still reaches the input alone. Set
    // before the proxy: Qt hands a policy set later on to the proxy, and the input would leave
    // the Tab chain.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(input());
    // The message line was made empty; this hands it the hint and error given to the constructor.
    refresh();
}

// The constructor makes exactly one of the two editors, so the one that exists tells which kind of
// field this is.
QWidget* BCTextField::input() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_plain);
}

QWidget* BCTextField::body() const { return m_body; }

QString BCTextField::text() const { return m_line ? m_line->text() : m_plain->toPlainText(); }

void BCTextField::setText(const QString& text) {
    // Writing the same text again would move the cursor, and a listener that writes the value back
    // would be called in a loop.
    if (this->text() == text)
        return;
    if (m_line)
        m_line->setText(text);
    else
        m_plain->setPlainText(text);
}

void BCTextField::setError(std::optional<QString> error) {
    m_error = std::move(error);
    refresh();
}

void BCTextField::setHint(std::optional<QString> hint) {
    m_hint = std::move(hint);
    refresh();
}

void BCTextField::setRefusal(std::optional<QString> reason) {
    if (reason == m_reason)
        return;
    m_reason = std::move(reason);
    refresh();
}

void BCTextField::setCharacterLimit(qsizetype limit) {
    // A negative limit becomes 0, which stands for no limit: the counter is hidden and the text is
    // left alone.
    m_limit = std::max<qsizetype>(0, limit);
    if (m_limit > 0 && !m_counter) {
        m_counter = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
        m_counter->setObjectName(QStringLiteral("bc-field-counter"));
        m_counter->setTextFormat(Qt::PlainText);
        auto* top = static_cast<QBoxLayout*>(static_cast<QBoxLayout*>(layout())->itemAt(0)->layout());
        top->addWidget(m_counter, 0, Qt::AlignBottom);
    }
    if (m_counter)
        m_counter->setVisible(m_limit > 0);
    BCCharacterLimit::mark(input(), m_limit);
    // Text already in the field may be over the new limit; this cuts it and also fills the counter
    // for the first time.
    keepToLimit();
}

// Cuts from the end of the text, wherever the typing was. With a limit of 4, an X typed into
// "abcd" after the b gives "abXcd", cut to "abXc" with the cursor still behind the X. The cut
// fires the editor's change signal and so enters here again, but with text that fits, which ends
// it.
void BCTextField::keepToLimit() {
    if (m_limit <= 0)
        return;
    const QString current = text();
    qsizetype count = BCCharacterLimit::count(current);
    if (count > m_limit) {
        // Cut at the last whole character within the limit (a paste stops where it no longer fits).
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, current);
        qsizetype kept = 0;
        qsizetype end = 0;
        // Steps over whole graphemes, while `end` counts UTF-16 units: an emoji held in two units
        // adds 1 to `kept` and 2 to `end`, and is never split.
        while (kept < m_limit && finder.toNextBoundary() > 0) {
            end = finder.position();
            ++kept;
        }
        const QString cut = current.left(end);
        if (m_line) {
            // Read before setText(), which moves the cursor to the end, and held within the
            // shorter text.
            const int cursor = std::min<int>(m_line->cursorPosition(), int(cut.size()));
            m_line->setText(cut);
            m_line->setCursorPosition(cursor);
        } else {
            QTextCursor caret = m_plain->textCursor();
            const int position = std::min<int>(caret.position(), int(cut.size()));
            m_plain->setPlainText(cut);
            // setPlainText() resets the cursor, so a fresh one is taken and given the position
            // saved above.
            caret = m_plain->textCursor();
            caret.setPosition(position);
            m_plain->setTextCursor(caret);
        }
        count = m_limit;
    }
    if (m_counter)
        m_counter->setText(QString::number(count) + u'/' + QString::number(m_limit));
}

// Call after any change to the hint, error or reason. It updates what is seen, what assistive
// technologies are told and the body, whose colours depend on the error state.
void BCTextField::refresh() {
    m_message->setMessages(m_hint, m_error, m_reason);
    // The body's hint to assistive technologies: the error, else the hint, else nothing.
    input()->setAccessibleDescription(m_error ? *m_error : m_reason ? *m_reason : m_hint.value_or(QString()));
    m_body->refresh();
}

bool BCTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        // Only a real change repaints and emits, so a repeated focus event is not announced twice.
        if (focused != m_focused) {
            m_focused = focused;
            m_body->refresh();
            emit focusChanged(focused);
        }
    }
    // The event is only observed: the base class result lets it go on to the input, which needs it
    // for its own cursor and focus handling.
    return QWidget::eventFilter(watched, event);
}

void BCTextField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Enabling picks the border colour and, in the body's paintEvent(), the input's text colour,
    // so the body has to be painted again.
    if (event->type() == QEvent::EnabledChange)
        m_body->refresh();
}
