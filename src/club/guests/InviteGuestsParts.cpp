/*
 * Builds the controls of the invite sheet, which show state handed to them and report presses. The
 * candidate row and the stepper hold no selection or number of their own to act on: their owner
 * passes it in through setState and setValue. The message field sizes itself from its laid-out
 * text. The share row alone does work of its own: it fetches a guest's share through the store
 * once, keeps it, and serves both the copy and the share button from it.
 */
#include "club/guests/InviteGuestsParts.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "club/guests/GuestBadge.h"
#include "club/guests/GuestViewSupport.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/views/ShareMenuButton.h"
#include "store/AppStore.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---- Candidate row ------------------------------------------------------------------------

GuestCandidateRow::GuestCandidateRow(const GuestCandidate& candidate, QWidget* parent)
    : QAbstractButton(parent), m_candidate(candidate) {
    setObjectName(QStringLiteral("invite-guest-") + candidate.id);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new GuestInitials(candidate.name, 40, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new BCTextLabel(candidate.name, [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    auto* detail = new BCTextLabel(candidate.detailLine(), [] { return BC::Typography::subheadline(); },
                                   BC::Colors::muted, this);
    detail->setTextFormat(Qt::PlainText);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    // Badge and circle are both built here, and setState shows exactly one of them.
    m_badge = new InviteeStateBadge(GuestInvitationSheet::Invitee::State{}, this);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_circle = new BCSymbolLabel(QStringLiteral("circle"), [] { return BC::Typography::title2(); }, BC::Colors::lineStrong,
                                 this);
    BCAccessible::setHidden(m_circle);
    row->addWidget(m_circle, 0, Qt::AlignVCenter);
    // Lets clicks on the labels fall through to the row, which is the button. It must run after
    // all children are added, since it covers only those that exist now.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    BCAccessible::setLabel(this, candidate.name);
    BCAccessible::setCombined(this);
    // Starts as not invited, not selected and enabled, until the owner passes the real state.
    setState(std::nullopt, false, false);
}

QString GuestCandidateRow::accessibilityValue(const std::optional<GuestInvitationSheet::Invitee>& invitee,
                                              bool selected) {
    // An existing invitation outranks the selection, so a candidate who is both selected and
    // invited is read out as invited.
    if (invitee)
        return tr("Invited, ") + invitee->state().text();
    return selected ? tr("Selected") : tr("Not selected");
}

QString GuestCandidateRow::accessibilityHint(const std::optional<GuestInvitationSheet::Invitee>& invitee,
                                             bool selected) {
    if (invitee)
        return QString();
    return tr("Press Space to ") + (selected ? tr("deselect") : tr("select"));
}

// Derives everything shown from the three arguments. An invited candidate shows the badge, loses
// the circle and cannot be pressed or count as selected; a running send disables the row but
// leaves its circle as it was chosen.
void GuestCandidateRow::setState(const std::optional<GuestInvitationSheet::Invitee>& invitee, bool selected,
                                 bool sending) {
    m_badge->setVisible(invitee.has_value());
    if (invitee)
        m_badge->setState(invitee->state());
    m_circle->setVisible(!invitee);
    m_circle->setSymbol(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_circle->setColorToken(selected ? BC::Colors::actionSolid : BC::Colors::lineStrong);
    setEnabled(!invitee && !sending);
    BCAccessible::setSelected(this, !invitee && selected);
    BCAccessible::setValue(this, accessibilityValue(invitee, selected));
    BCAccessible::setHint(this, accessibilityHint(invitee, selected));
}

bool GuestCandidateRow::showsBadge() const {
    // isHidden reports what setState asked for, even while the row's window is not on screen;
    // isVisible would be false then.
    return !m_badge->isHidden();
}

QString GuestCandidateRow::circleSymbol() const {
    return m_circle->isHidden() ? QString() : m_circle->symbol();
}

QSize GuestCandidateRow::sizeHint() const {
    // A plain button does not take its size from a layout, so the row passes on the layout's own
    // hint.
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void GuestCandidateRow::paintEvent(QPaintEvent*) {
    // The children draw themselves; the row adds only a background while it is pressed.
    if (!isDown())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), BCKit::color(this, BC::Colors::insetHover));
}

// ---- Maximum players ----------------------------------------------------------------------

GuestMaxPlayersStepper::GuestMaxPlayersStepper(std::function<void(qint64)> change, QWidget* parent)
    : QWidget(parent), m_change(std::move(change)) {
    setObjectName(QStringLiteral("invite-guests-max-players"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    m_minus = BCButton::iconOnly(QStringLiteral("minus"), tr("Fewer players"), BCButton::Variant::ghost,
                                 BCButton::Size::medium, this);
    m_minus->setFixedSize(40, 44);
    // A press reports a step of one and leaves the number alone; the display changes only when the
    // owner calls setValue.
    m_minus->setAction([this] {
        if (m_change)
            m_change(-1);
    });
    row->addWidget(m_minus);
    m_value = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setMinimumWidth(36);
    // The stepper is exposed as one combined element whose value setValue supplies, so the label
    // would only repeat it.
    BCAccessible::setHidden(m_value);
    row->addWidget(m_value);
    m_plus = BCButton::iconOnly(QStringLiteral("plus"), tr("More players"), BCButton::Variant::ghost,
                                BCButton::Size::medium, this);
    m_plus->setFixedSize(40, 44);
    m_plus->setAction([this] {
        if (m_change)
            m_change(1);
    });
    row->addWidget(m_plus);
    BCAccessible::setLabel(this, tr("Maximum players"));
    BCAccessible::setCombined(this);
    QPointer<GuestMaxPlayersStepper> self(this);
    // These actions call m_change whatever the enabled state of the buttons, so the receiver has
    // to keep the range, as stepped does: 100 plus 1 stays 100.
    BCAccessible::setActions(this, {BCAccessible::Action{QStringLiteral("increment"),
                                                         [self] {
                                                             if (self && self->m_change)
                                                                 self->m_change(1);
                                                         }},
                                    BCAccessible::Action{QStringLiteral("decrement"), [self] {
                                                             if (self && self->m_change)
                                                                 self->m_change(-1);
                                                         }}});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The first clamp reaches one past each end so that steps of one give the same result as the plain
// sum. From 5000, a step of -1 starts at 101 and gives 100; clamping to 100 first would give 99.
// From -7, a step of 1 starts at 0 and gives 1. Larger steps would need a wider margin.
qint64 GuestMaxPlayersStepper::stepped(qint64 value, qint64 step) {
    // Clamped before adding, so a hostile server value cannot overflow.
    const qint64 start = std::clamp<qint64>(value, minimum - 1, maximum + 1);
    return std::clamp<qint64>(start + step, minimum, maximum);
}

// Shows the value as given, without clamping. The text follows the locale's digits and grouping,
// while the accessibility value is a bare number. Minus works from 2 and plus up to 99, so 1 and
// 100 each leave one direction; a value of 150 is shown as it is, with only minus enabled.
void GuestMaxPlayersStepper::setValue(qint64 value) {
    m_value->setText(QLocale().toString(value));
    BCAccessible::setValue(this, QString::number(value));
    m_minus->setEnabled(value >= 2);
    m_plus->setEnabled(value <= 99);
}

void GuestMaxPlayersStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BCKit::color(this, BC::Colors::inset));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

// ---- Message field ------------------------------------------------------------------------

GuestMessageField::GuestMessageField(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("invite-guests-message"));
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(tr("Message"));
    setAccessibleName(tr("Message to guests"));
    setFont(BC::Typography::body());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    // The document's size changes with typing and with rewrapping at a new width, so both refit
    // the height.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
}

void GuestMessageField::setTextKeepingCursor(const QString& text) {
    // setPlainText would reset the cursor and the undo history, so text the field already holds is
    // left alone. The cursor is kept only in that case; different text moves it to the end.
    if (toPlainText() == text)
        return;
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

// Counts wrapped lines, not paragraphs: three paragraphs wrapping to 1, 2 and 1 lines make 4. A
// paragraph not laid out yet reports no lines and counts as 1. An empty field is raised to 2, and
// 9 lines are cut to 6, with the rest reached by scrolling.
void GuestMessageField::fitHeight() {
    const QFontMetricsF metrics(font());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 2, 6);
    const int margins = int(document()->documentMargin() * 2) + contentsMargins().top() + contentsMargins().bottom();
    // Rounded up so the last line fits: 3 lines at a spacing of 20.4 make 61.2, so 62 plus the
    // margins.
    setFixedHeight(int(std::ceil(metrics.lineSpacing() * lines)) + margins);
}

// ---- Share row ----------------------------------------------------------------------------

WhatsAppShareRow::WhatsAppShareRow(AppStore& store, QString eventID, GuestCandidate guest,
                                   std::function<void()> onCopied, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_guest(std::move(guest)),
      m_onCopied(std::move(onCopied)) {
    setObjectName(QStringLiteral("guest-share-") + m_guest.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new GuestInitials(m_guest.name, 36, this), 0, Qt::AlignVCenter);
    auto* name = new BCTextLabel(m_guest.name, [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    name->setTextFormat(Qt::PlainText);
    header->addWidget(name, 1, Qt::AlignVCenter);
    QPointer<WhatsAppShareRow> self(this);
    // The text is looked up when it is asked for, because no share exists yet when the button is
    // built. Until one does, refresh keeps the button hidden.
    m_shareButton = new ShareMenuButton(QString(), QStringLiteral("square.and.arrow.up"), [self] {
        return self && self->m_share ? self->m_share->text : QString();
    }, this);
    m_shareButton->setObjectName(QStringLiteral("share-guest-link-") + m_guest.id);
    m_shareButton->setAccessibleName(tr("Share message and link for ") + m_guest.name);
    header->addWidget(m_shareButton, 0, Qt::AlignVCenter);
    column->addLayout(header);
    m_copy = new BCButton(tr("Copy message and link"), QStringLiteral("doc.on.doc"), BCButton::Variant::secondary,
                          BCButton::Size::small, false, false, [this] { copy(); }, this);
    m_copy->setObjectName(QStringLiteral("copy-guest-link-") + m_guest.id);
    column->addWidget(m_copy, 0, Qt::AlignLeft);
    m_errorText = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger, this);
    m_errorText->setTextFormat(Qt::PlainText);
    column->addWidget(m_errorText);
    refresh();
}

// Brings the widgets in line with m_share, m_loading and m_error. Changing those fields shows
// nothing by itself, so each path that changes them ends here.
void WhatsAppShareRow::refresh() {
    m_shareButton->setVisible(m_share.has_value());
    m_copy->setPending(m_loading);
    m_errorText->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
}

void WhatsAppShareRow::copy() {
    // Ignores further presses during a fetch, so one row never has two running.
    if (m_loading)
        return;
    m_loading = true;
    m_error.reset();
    refresh();
    // A share fetched earlier is copied again without asking the store.
    if (m_share) {
        finishCopy();
        return;
    }
    // The row may be destroyed before the fetch ends, so the work gets a guarded pointer and its
    // own copies of the ids.
    QPointer<WhatsAppShareRow> self(this);
    const QString eventID = m_eventID;
    const QString guestID = m_guest.id;
    guestTasks().keep(runCopy(self, &m_store, eventID, guestID));
}

QCoro::Task<void> WhatsAppShareRow::runCopy(QPointer<WhatsAppShareRow> self, AppStore* store, QString eventID,
                                            QString guestID) {
    GuestShare share;
    // Kept apart from the failure text because a cancelled fetch leaves that text empty and still
    // has nothing to copy.
    bool loaded = false;
    QString failure;
    try {
        share = co_await store->shareGuestInvitation(eventID, guestID);
        loaded = true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A cancelled fetch is no failure: it only ends the loading.
        if (!isCancellation(error))
            failure = APIError::userMessage(error);
    }
    // Without the row nothing is copied, even if the fetch succeeded.
    if (!self)
        co_return;
    if (!loaded) {
        if (!failure.isEmpty())
            self->m_error = failure;
        self->m_loading = false;
        self->refresh();
        co_return;
    }
    // Stored first, since finishCopy reads m_share; from then on the share button is shown and
    // later copies skip the fetch.
    self->m_share = share;
    self->finishCopy();
}

// Needs m_share to be set, which both callers ensure. It also ends the loading, for a fresh fetch
// and for a repeated copy alike.
void WhatsAppShareRow::finishCopy() {
    // The message and link are put on the clipboard, never in a log.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_share->text);
    BCAnnouncer::announce(tr("Message and link copied"), this);
    // Runs while m_loading is still true, so a copy started from the callback is ignored. The
    // callback must leave the row alive, because its fields are used right after.
    if (m_onCopied)
        m_onCopied();
    m_loading = false;
    refresh();
}
