/*
 * Shows the possible responses as buttons sharing the width, with a line below for saving, failure
 * or a hint, or a read-only row in their place when locked. A click changes nothing here: it goes
 * out through m_onSelect, and the owner answers with setValues(). From there refresh() carries the
 * state to the screen: it sets each option's look and enabling, builds the locked row and the
 * status line anew, and ends in chooseArrangement(), which picks a row, a row of stacked labels or
 * a column by width and text size.
 */
#include "design/BCRSVPGroup.h"

#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCFocusRingSource.h"
#include "design/BCIcon.h"
#include "design/BCOneStop.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <array>
#include <cmath>

namespace {

QString rsvpText(const char* text) {
    // One fixed context for the options and the group, so that all their texts are found in the
    // same place of a translation.
    return QCoreApplication::translate("BCRSVPGroup", text);
}

QString title(ResponseStatus status) {
    return ResponseStatuses::label(status);
}

QString filledSymbol(ResponseStatus status) {
    switch (status) {
    case ResponseStatus::going:
        return QStringLiteral("checkmark.circle.fill");
    case ResponseStatus::maybe:
        return QStringLiteral("questionmark.circle.fill");
    case ResponseStatus::notGoing:
        return QStringLiteral("minus.circle.fill");
    }
    // Reached only by a value outside the cases. There is no default case, so that a compiler can
    // point out a response added later.
    return {};
}

QString symbolFor(ResponseStatus status, bool filled) {
    QString name = filledSymbol(status);
    // The outline symbol is the filled one's name without its ending: "checkmark.circle.fill"
    // becomes "checkmark.circle". Names in filledSymbol() must therefore have such a counterpart.
    if (!filled)
        name.remove(QStringLiteral(".fill"));
    return name;
}

QFont labelFont(bool stacked) {
    return stacked ? BC::Typography::labelSm() : BC::Typography::label();
}

// The least height of an option with its symbol above its title; sizeHint() and applyLook() both
// use it and have to agree.
constexpr double kStackedMinHeight = 58;

// One option: its label (symbol or pending mark, then title) on the option style's shape. Its
// focus ring lies outside the shape (drawn by an ancestor, see BCShadowSource).
class BCRSVPOption : public QAbstractButton, public BCFocusRingSource {
public:
    BCRSVPOption(ResponseStatus status, QWidget* parent) : QAbstractButton(parent), m_status(status) {
        // The button never draws this text itself, as m_title shows it, but inlineWidth() and
        // minimumSizeHint() measure it.
        setText(title(status));
        setAccessibleName(title(status));
        setFocusPolicy(Qt::TabFocus);
        // Equal shares of the row whatever the titles' widths.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(8, 0, 8, 0);
        // The font is given as a function that reads m_stacked, so the same label can change size
        // with the arrangement.
        m_symbol = new BCSymbolLabel(
            symbolFor(status, false), [this] { return labelFont(m_stacked); }, BC::Colors::muted, this);
        m_pending = new BCPendingIndicator(BC::Colors::onAction, this);
        m_pending->hide();
        m_title = new BCTextLabel(
            title(status), [this] { return labelFont(m_stacked); }, BC::Colors::ink, this);
        m_title->setWordWrap(false);
        for (QWidget* w : {static_cast<QWidget*>(m_symbol), static_cast<QWidget*>(m_pending),
                           static_cast<QWidget*>(m_title)}) {
            // The labels cover much of the button; without this they, not the button, would be
            // under the mouse.
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
            BCKit::setHidden(w);
        }
        // The stretches at both ends keep symbol and title together in the middle, whether the
        // layout runs across or down.
        m_layout->addStretch(1);
        m_layout->addWidget(m_symbol, 0, Qt::AlignCenter);
        m_layout->addWidget(m_pending, 0, Qt::AlignCenter);
        m_layout->addWidget(m_title, 0, Qt::AlignCenter);
        m_layout->addStretch(1);
        // Needed here because setLook() returns early when asked for the look the fields already
        // start with.
        applyLook();
    }

    ResponseStatus status() const { return m_status; }
    bool isFilled() const { return m_filled; }
    bool isPending() const { return m_isPending; }
    bool isStacked() const { return m_stacked; }
    BCTextLabel* titleLabel() const { return m_title; }
    BCSymbolLabel* symbolLabel() const { return m_symbol; }

    void setLook(bool filled, bool pending, bool stacked) {
        // Called on each refresh and each resize. Stopping here when nothing changed avoids a new
        // layout pass, which could itself resize the group and lead back to this method.
        if (filled == m_filled && pending == m_isPending && stacked == m_stacked)
            return;
        const bool stackChange = stacked != m_stacked;
        m_filled = filled;
        m_isPending = pending;
        m_stacked = stacked;
        if (stackChange) {
            // m_stacked is already set at this point, so the font function gives the size of the
            // new arrangement.
            m_title->setFontFunction([this] { return labelFont(m_stacked); });
            m_symbol->updateGeometry();
        }
        applyLook();
    }

    // The natural width of the label when side by side: padding, symbol, gap, title.
    double inlineWidth() const {
        // Measured in the side-by-side font even while stacked. With the smaller stacked font the
        // width would shrink after a switch, and the group could flip back and forth. The 8s and
        // the 6 repeat the margins and spacing set on the layout and must change with them: a
        // symbol of 18 and a title of 50 give 8 + 18 + 6 + 50 + 8 = 90.
        const QFontMetricsF fm(labelFont(false));
        const double symbol = BCIcon::boxSize(labelFont(false).pixelSize());
        return 8 + symbol + 6 + fm.horizontalAdvance(text()) + 8;
    }

    QSize sizeHint() const override {
        QSize s = m_layout->sizeHint();
        s.setHeight(std::max(s.height(), static_cast<int>(m_stacked ? kStackedMinHeight : BC::Size::target)));
        return s;
    }
    // As narrow as the stacked label allows, so that a narrow row can switch to it.
    QSize minimumSizeHint() const override {
        const QFontMetricsF fm(labelFont(true));
        const double symbol = BCIcon::boxSize(labelFont(true).pixelSize());
        // Stacked, the wider of symbol and title counts, plus the two margins of 8: a symbol of 20
        // and a title of 61.3 give 77.3, rounded up to 78 so that the title is not cut.
        const int w = static_cast<int>(std::ceil(std::max(symbol, fm.horizontalAdvance(text())) + 16));
        return QSize(w, sizeHint().height());
    }

protected:
    // Draws the background only; symbol, pending mark and title are child widgets painted over it,
    // so the base class has nothing to add.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = BC::roundedRect(QRectF(rect()), BC::Radius::control);
        const bool pressed = isDown() && isEnabled();
        if (m_filled)
            BC::paintActionFill(p, shape, pressed, BCEnvironment::instance().colorScheme(this));
        else
            p.fillPath(shape, BCKit::color(this, pressed ? BC::Colors::insetHover : BC::Colors::inset));
    }
    bool event(QEvent* event) override {
        BCShadowPainter::follow(this, event);
        return QAbstractButton::event(event);
    }

protected:
    void changeEvent(QEvent* event) override {
        QAbstractButton::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            applyLook();
    }

private:
    // Derives the whole look from m_filled, m_isPending, m_stacked and isEnabled(), so it can be
    // called again at any time and in any order of changes.
    void applyLook() {
        m_layout->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_layout->setSpacing(m_stacked ? 2 : 6);
        m_symbol->setSymbol(symbolFor(m_status, m_filled));
        m_symbol->setColorToken(m_filled ? BC::Colors::onAction : BC::Colors::muted);
        // Exactly one of the two marks is shown, and they are neighbours in the layout, so the
        // pending mark takes the symbol's place.
        m_symbol->setVisible(!m_isPending);
        m_pending->setVisible(m_isPending);
        // Filled comes before disabled: the lighter text for a disabled option applies only on the
        // plain background.
        m_title->setColorToken(m_filled ? BC::Colors::onAction
                                        : (isEnabled() ? BC::Colors::ink : BC::Colors::subtle));
        BCKit::setValue(this, m_isPending ? rsvpText("Saving") : QString());
        setMinimumHeight(static_cast<int>(m_stacked ? kStackedMinHeight : BC::Size::target));
        // Set outright because Qt's layouts pass over the minimum size hint of a widget whose
        // horizontal policy is Ignored; the options could otherwise be squeezed to nothing.
        setMinimumWidth(minimumSizeHint().width());
        updateGeometry();
        update();
    }

    ResponseStatus m_status;
    bool m_filled = false;
    bool m_isPending = false;
    bool m_stacked = false;
    QBoxLayout* m_layout;
    BCSymbolLabel* m_symbol;
    BCPendingIndicator* m_pending;
    BCTextLabel* m_title;
};

} // namespace

BCRSVPGroup::BCRSVPGroup(std::optional<ResponseStatus> saved, BCRSVPState state, bool showsNoResponseHint,
                         SelectHandler onSelect, RetryHandler onRetry, QWidget* parent)
    : QWidget(parent), m_saved(saved), m_state(std::move(state)), m_showsNoResponseHint(showsNoResponseHint),
      m_onSelect(std::move(onSelect)), m_onRetry(std::move(onRetry)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);

    m_options = new QWidget(this);
    m_options->setAccessibleName(rsvpText("Your response"));
    m_optionsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_options);
    m_optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_optionsLayout->setSpacing(8);
    for (ResponseStatus status : ResponseStatuses::allCases) {
        auto* option = new BCRSVPOption(status, m_options);
        connect(option, &QAbstractButton::clicked, this, [this, status] { activate(status); });
        // The equal stretch, together with the options' Ignored width, is what gives each the same
        // share.
        m_optionsLayout->addWidget(option, 1);
    }
    m_column->addWidget(m_options);
    // One Tab stop on the saved answer (the first when there is none), the arrows between them.
    m_keys = new BCOneStop(this, [this] {
        // The index counts the options in the order they were made, the same order in which the
        // buttons are handed over below; -1 says that no answer is saved.
        const auto options = m_options->findChildren<BCRSVPOption*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < options.size(); ++i)
            if (m_saved && *m_saved == options.at(i)->status())
                return int(i);
        return -1;
    });
    {
        QList<QAbstractButton*> buttons;
        for (auto* b : m_options->findChildren<BCRSVPOption*>(Qt::FindDirectChildrenOnly))
            buttons.append(b);
        m_keys->setButtons(buttons);
    }
    // Comes after the options, m_column and m_keys are made, since it uses all of them.
    refresh();
    // A new text size changes the labels' widths without any resize, so the arrangement has to be
    // chosen again here.
    BCKit::onTypeSizeChanged(this, [this] { chooseArrangement(width()); });
}

void BCRSVPGroup::setValues(std::optional<ResponseStatus> saved, BCRSVPState state) {
    // Equal values must leave the screen alone: a refresh deletes and rebuilds the status line,
    // and with it a "Try again" button that may have the keyboard.
    if (saved == m_saved && state == m_state)
        return;
    m_saved = saved;
    m_state = std::move(state);
    refresh();
}

void BCRSVPGroup::setShowsNoResponseHint(bool on) {
    if (on == m_showsNoResponseHint)
        return;
    m_showsNoResponseHint = on;
    refresh();
}

void BCRSVPGroup::setOnRetry(RetryHandler handler) {
    // Only having a handler or not is visible, as the presence of the button. The button looks up
    // m_onRetry when clicked, so exchanging one handler for another needs no rebuild.
    const bool changed = static_cast<bool>(handler) != static_cast<bool>(m_onRetry);
    m_onRetry = std::move(handler);
    if (changed)
        refresh();
}

QAbstractButton* BCRSVPGroup::option(ResponseStatus status) const {
    for (auto* b : m_options->findChildren<BCRSVPOption*>(Qt::FindDirectChildrenOnly))
        if (b->status() == status)
            return b;
    return nullptr;
}

void BCRSVPGroup::activate(ResponseStatus status) {
    // Only while nothing is being saved; the saved answer may be chosen again.
    if (m_state.kind() == BCRSVPState::Kind::saving)
        return;
    // Without a handler a click has no effect.
    if (m_onSelect)
        m_onSelect(status);
}

void BCRSVPGroup::refresh() {
    const bool locked = m_state.kind() == BCRSVPState::Kind::locked;
    m_options->setVisible(!locked);
    const auto savingStatus = m_state.savingStatus();
    // The answer being saved is shown as chosen before it is saved. With going saved and maybe
    // saving, maybe is filled and pending, going is plain and disabled, and notGoing is disabled.
    const std::optional<ResponseStatus> shown = savingStatus ? savingStatus : m_saved;
    // The arrangement as last chosen; chooseArrangement() at the end corrects the options if it no
    // longer fits.
    const bool stacked = m_arrangement == Arrangement::stackedRow;
    // While an answer saves, the keyboard stays on the group: on the answer saving. Left on an
    // option greyed below (or on the status line rebuilt below), Qt would hand it on by itself
    // to whatever comes next in the window.
    if (savingStatus && !locked) {
        QWidget* focused = QApplication::focusWidget();
        QAbstractButton* saving = option(*savingStatus);
        // The keyboard is moved only if it is already inside the group, so a save never takes it
        // from another part of the window.
        if (focused && saving && focused != saving && isAncestorOf(focused)) {
            // The option may still be disabled from the save of another answer, and a disabled
            // widget does not take the keyboard.
            saving->setEnabled(true);
            saving->setFocus(Qt::OtherFocusReason);
        }
    }
    for (auto* b : m_options->findChildren<BCRSVPOption*>(Qt::FindDirectChildrenOnly)) {
        const bool pending = savingStatus && *savingStatus == b->status();
        b->setLook(shown && *shown == b->status(), pending, stacked);
        // While another answer saves, this one is disabled; the one saving stays enabled.
        b->setEnabled(!savingStatus || pending);
        // Selection follows the saved answer, not the shown one: while maybe is saving over going,
        // going is still the one reported as selected.
        BCKit::setSelected(b, m_saved && *m_saved == b->status());
    }
    // Runs after the loop, when every option has its final enabling.
    if (m_keys)
        m_keys->refresh();
    rebuildLockedRow();
    rebuildStatusLine();
    chooseArrangement(width());
}

void BCRSVPGroup::rebuildLockedRow() {
    // Removed in every state, so that leaving the locked state clears the row; deleting a widget
    // also takes it out of the layout. The pointer is cleared at once because the method may
    // return right after.
    delete m_locked;
    m_locked = nullptr;
    if (m_state.kind() != BCRSVPState::Kind::locked)
        return;
    m_locked = new QWidget(this);
    auto* row = new QHBoxLayout(m_locked);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(BCBadge::response(m_saved, false, m_locked), 0, Qt::AlignVCenter);
    auto* lockLabel = new QWidget(m_locked);
    auto* lockRow = new QHBoxLayout(lockLabel);
    lockRow->setContentsMargins(0, 0, 0, 0);
    lockRow->setSpacing(4);
    lockRow->addWidget(new BCSymbolLabel(QStringLiteral("lock.fill"), &BC::Typography::footnote,
                                         BC::Colors::muted, lockLabel),
                       0, Qt::AlignVCenter);
    auto* reason =
        new BCTextLabel(m_state.message(), &BC::Typography::footnote, BC::Colors::muted, lockLabel);
    reason->setObjectName(QStringLiteral("bc-rsvp-locked-reason"));
    lockRow->addWidget(reason, 1, Qt::AlignVCenter);
    // The wrapper carries the reason as its name, so the lock symbol and the text can be met as
    // one thing.
    lockLabel->setAccessibleName(m_state.message());
    row->addWidget(lockLabel, 1, Qt::AlignVCenter);
    // Put at the top, where the options hidden by refresh() would be.
    m_column->insertWidget(0, m_locked);
}

namespace {
// The status line: message and, on failure, the "Try again" link on the message's first line.
class StatusRow : public QWidget {
public:
    using QWidget::QWidget;
    BCTextLabel* label = nullptr;
    QWidget* slot = nullptr;
    BCButton* retry = nullptr;

    void sizeSlot() {
        if (!slot || !retry)
            return;
        // As wide as the button but only one message line high: the place beside the text is kept
        // free without the button's full height making the row taller.
        slot->setFixedSize(retry->sizeHint().width(), QFontMetrics(label->font()).height());
    }

protected:
    bool event(QEvent* e) override {
        const bool done = QWidget::event(e);
        // The retry button is not in the layout, so nothing moves it when the row changes; at each
        // of these events it has to be put in place again.
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize || e->type() == QEvent::Show ||
            e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            place();
        return done;
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place();
    }

private:
    void place() {
        if (!slot || !retry || !label)
            return;
        sizeSlot();
        const QFontMetricsF own(BCButtonStyle::labelFont(BCButtonStyle::Size::small));
        const QFontMetricsF text(label->font());
        const double hit = retry->sizeHint().height();
        // The button centres one title line in its height; put that line's baseline on the
        // message's first baseline.
        const double titleBaseline = (hit - own.height()) / 2 + own.ascent();
        const double messageBaseline = label->y() + label->contentsRect().top() + text.ascent();
        retry->setGeometry(slot->x(), int(std::lround(messageBaseline - titleBaseline)), slot->width(), int(hit));
        // Keeps the button above the slot it lies over, so that it gets the clicks.
        retry->raise();
    }
};
} // namespace

void BCRSVPGroup::rebuildStatusLine() {
    // The old line goes first, whatever comes next. In the states that return early m_status then
    // stays null, which statusText() and retryButton() read as no line.
    delete m_status;
    m_status = nullptr;
    QString text;
    bool failed = false;
    switch (m_state.kind()) {
    case BCRSVPState::Kind::saving:
        text = rsvpText("Saving your response\u2026");
        break;
    case BCRSVPState::Kind::failed:
        text = m_state.message();
        failed = true;
        break;
    case BCRSVPState::Kind::idle:
        // The hint needs both: no saved answer and a caller who asked for it. An idle group with a
        // saved answer has no line at all.
        if (!m_saved && m_showsNoResponseHint)
            text = rsvpText("You haven't responded. Your coach sees this as no response.");
        else
            return;
        break;
    case BCRSVPState::Kind::locked:
        return;
    }
    auto* status = new StatusRow(this);
    m_status = status;
    m_status->setObjectName(QStringLiteral("bc-rsvp-status"));
    auto* row = new QHBoxLayout(m_status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const BCColor tint = failed ? BC::Colors::danger : BC::Colors::muted;
    if (failed)
        row->addWidget(new BCSymbolLabel(QStringLiteral("exclamationmark.circle.fill"),
                                         &BC::Typography::footnote, tint, m_status),
                       0, Qt::AlignTop);
    auto* label = new BCTextLabel(text, &BC::Typography::footnote, tint, m_status);
    label->setObjectName(QStringLiteral("bc-rsvp-status-text"));
    // On failure the message takes only the width it needs, so that the link follows directly
    // after it, and the stretch added last fills the rest. Otherwise the message has the whole
    // row.
    row->addWidget(label, failed ? 0 : 1, Qt::AlignTop);
    status->label = label;
    // A failure without a handler shows its message but offers no link.
    if (failed && m_onRetry) {
        auto* retry = new BCButton(
            rsvpText("Try again"), QString(), BCButton::Variant::link, BCButton::Size::small, false, false,
            [this] {
                if (m_onRetry)
                    m_onRetry();
            },
            m_status);
        retry->setObjectName(QStringLiteral("bc-rsvp-retry"));
        // The row holds a slot one text line high; the button (44 high for its hit area)
        // is laid over it so that its title sits on the message's first baseline.
        status->slot = new QWidget(m_status);
        status->slot->setAttribute(Qt::WA_TransparentForMouseEvents);
        // sizeSlot() does nothing until slot and retry are both set, and it reads the label's
        // font, so all three are assigned before it is called.
        status->retry = retry;
        row->addWidget(status->slot, 0, Qt::AlignTop);
        status->sizeSlot();
    }
    if (failed)
        row->addStretch(1);
    m_column->addWidget(m_status);
}

QString BCRSVPGroup::statusText() const {
    if (!m_status)
        return {};
    // Found by the name given in rebuildStatusLine(); the two must be changed together, as must
    // the retry button's name below.
    auto* label = m_status->findChild<BCTextLabel*>(QStringLiteral("bc-rsvp-status-text"));
    return label ? label->text() : QString();
}

QAbstractButton* BCRSVPGroup::retryButton() const {
    return m_status ? m_status->findChild<QAbstractButton*>(QStringLiteral("bc-rsvp-retry")) : nullptr;
}

int BCRSVPGroup::inlineWidth() const {
    double total = 0;
    for (auto* b : m_options->findChildren<BCRSVPOption*>(Qt::FindDirectChildrenOnly))
        total += b->inlineWidth();
    // The 2 * 8 are the gaps between three options, at the spacing set on m_optionsLayout. Options
    // of 90, 84 and 110.5 give 284.5 + 16 = 300.5, rounded up to 301; another option would need
    // another gap here.
    return static_cast<int>(std::ceil(total + 2 * 8));
}

void BCRSVPGroup::chooseArrangement(int width) {
    Arrangement next;
    // At accessibility text sizes the options always go below one another, even where a row would
    // fit.
    if (BCKit::accessibilitySize())
        next = Arrangement::column;
    else
        next = inlineWidth() <= width ? Arrangement::inlineRow : Arrangement::stackedRow;
    const bool stacked = next == Arrangement::stackedRow;
    // Only the stacking changes; filled and pending are passed back as they are. It runs before
    // the early return because an option's look can differ from the arrangement even when the
    // arrangement itself stays.
    for (auto* b : m_options->findChildren<BCRSVPOption*>(Qt::FindDirectChildrenOnly))
        b->setLook(b->isFilled(), b->isPending(), stacked);
    // The direction is compared as well as the recorded arrangement, so the return is taken only
    // when the layout really stands that way.
    if (next == m_arrangement &&
        m_optionsLayout->direction() ==
            (next == Arrangement::column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight))
        return;
    m_arrangement = next;
    // Inline and stacked rows both run left to right; they differ only inside the options.
    m_optionsLayout->setDirection(next == Arrangement::column ? QBoxLayout::TopToBottom
                                                              : QBoxLayout::LeftToRight);
    updateGeometry();
}

QSize BCRSVPGroup::sizeHint() const {
    QSize s = QWidget::sizeHint();
    // The options' Ignored widths add no more than their stacked minimum to the plain hint. Asking
    // for the inline width lets a parent with room to spare give enough for the inline row.
    s.setWidth(std::max(s.width(), inlineWidth()));
    return s;
}

void BCRSVPGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseArrangement(width());
}
