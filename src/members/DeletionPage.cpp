/*
 * Builds the parts of a deletion page and runs the sheet that confirms a deletion with an e-mailed
 * code. The page functions return plain widgets that a caller nests: rows go into sections, and
 * sections into a page whose actions stay below the scrolling part. The sheet asks for a code as
 * soon as it is built, checks what is typed, and passes six digits to the callback it was given.
 * Sending and deleting run as coroutines kept outside the sheet; each works through a guarded
 * pointer and reports back by setting fields and calling refresh(). A one-second timer drives the
 * countdown for another code.
 */
#include "members/DeletionPage.h"
#include "design/BCSymbolLabel.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCRefusal.h"
#include "design/BCSurface.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// One keeper for the whole process, so that closing a sheet does not destroy a request still under
// way. Tasks kept here must not assume their sheet exists.
TaskKeeper& deletionTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Plain text by default, so names and addresses show literally. A caller that switches a label to
// rich text has to escape what it inserts.
BCTextLabel* deletionText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A column at most 560 wide at the normal text size, centred in the full width. It widens with
// larger text, so that an address or a team name in a closing note keeps to its line.
QWidget* deletionColumn(QWidget* inner, int top, int bottom) {
    // The inner widget must already have its layout, as its margins are set here. The stretches of
    // 1, 100 and 1 give it nearly all the width until it reaches its maximum, then share the rest:
    // in a width of 1000 at normal size it gets 560, with 220 on each side.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    const auto fit = [inner] {
        // The scale never counts as less than 1: at 1.5 the column may be 840 wide, at 0.8 it
        // stays at 560.
        inner->setMaximumWidth(int(560 * std::max(1.0, BC::typeScale(BCEnvironment::instance().typeSize()))));
    };
    fit();
    // The inner widget is the connection's context, so the lambda is not called after that widget
    // is destroyed.
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, inner, fit);
    inner->layout()->setContentsMargins(20, top, 20, bottom);
    line->addWidget(inner, 100);
    line->addStretch(1);
    return holder;
}

// The page's scrolling part asks the whole height of what it holds (the room its window has
// decides how much shows): a sheet that holds the page opens as tall as it fits, not at the
// few lines a scroll area asks by default.
class DeletionPageScroll final : public QScrollArea {
public:
    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        // The frame is drawn on both sides, hence twice its width in each direction. page() turns
        // the frame off, which makes this the content's own size.
        return content->sizeHint() + QSize(frame, frame);
    }
};

} // namespace

namespace deletion {

// Takes over the widgets passed in, since adding them to the layouts gives them a parent; each can
// be used for one page only. The returned frame has no parent yet and belongs to the caller. The
// content scrolls, and the actions sit in a separate bar under it.
QWidget* page(const QString& title, const QString& intro, const QList<QWidget*>& content,
              const QList<QWidget*>& actions) {
    auto* frame = new QWidget;
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new DeletionPageScroll;
    scroll->setObjectName(QStringLiteral("deletion-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setSpacing(24);
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    auto* titleLabel = deletionText(title, [] { return BC::Typography::display(); }, BC::Colors::ink);
    titleLabel->setObjectName(QStringLiteral("deletion-title"));
    BCAccessible::setHeading(titleLabel);
    header->addWidget(titleLabel);
    header->addWidget(deletionText(intro, [] { return BC::Typography::callout(); }, BC::Colors::muted));
    stack->addLayout(header);
    for (QWidget* part : content)
        stack->addWidget(part);
    // Takes up spare height, so that short content stays at the top instead of spreading out.
    stack->addStretch(1);
    auto* body = deletionColumn(column, 8, 24);
    // Set only when the column is filled, as the scroll area works with the layout its widget has
    // at this point.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    // The actions stay in reach under the scrolling consequences.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("deletion-actions"));
    // Paints the bar's own background rather than leaving it see-through.
    bar->setAutoFillBackground(true);
    auto* actionColumn = new QWidget;
    auto* actionStack = new QVBoxLayout(actionColumn);
    actionStack->setSpacing(8);
    for (QWidget* action : actions)
        actionStack->addWidget(action);
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(deletionColumn(actionColumn, 12, 8));
    // No stretch here, while the scroll area has 1: extra height goes to the content and the bar
    // keeps its natural height.
    outer->addWidget(bar);
    return frame;
}

QWidget* subject(const QString& title, const QString& detail, QWidget* lead) {
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::flat, 16);
    card->setObjectName(QStringLiteral("deletion-subject"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    line->addWidget(lead, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(deletionText(title, [] { return BC::Typography::headline(); }, BC::Colors::ink));
    texts->addWidget(deletionText(detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    line->addLayout(texts, 1);
    BCAccessible::setCombined(card);
    // The card is read as one element, so its name has to carry both texts: "Falcons" with "12
    // members" reads "Falcons, 12 members". An empty detail leaves no trailing comma.
    card->setAccessibleName(detail.isEmpty() ? title : title + QStringLiteral(", ") + detail);
    return card;
}

QWidget* section(const QString& title, const QList<QWidget*>& rows) {
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(deletionText(title, [] {
        QFont f = BC::Typography::headline();
        return f;
    }, BC::Colors::ink));
    auto* list = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The rows touch one another, as the list has neither margins nor spacing; the padding inside
    // comes from row() itself.
    for (QWidget* row : rows)
        listLayout->addWidget(row);
    stack->addWidget(list);
    return holder;
}

QWidget* row(const QString& symbol, const QString& title, const std::optional<QString>& detail, bool warning) {
    auto* holder = new QWidget;
    holder->setMinimumHeight(44);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    // 16 points beside text of 14 at the normal size, in a 28 by 22 column; both grow with the
    // text, and the colour follows the appearance.
    auto* icon = new BCSymbolLabel(symbol, [] { return BC::Typography::body(); },
                                   warning ? BC::Colors::warning : BC::Colors::muted);
    icon->setObjectName(QStringLiteral("deletion-row-symbol"));
    icon->setScale(16.0 / 14.0);
    icon->setSlot(QSizeF(28, 22));
    icon->setProperty("warning", warning);
    BCAccessible::setHidden(icon);
    // Beside two texts the symbol lines up with the title at the top; beside a title alone it is
    // centred.
    line->addWidget(icon, 0, detail ? Qt::AlignTop : Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(deletionText(title, [] {
        QFont f = BC::Typography::subheadline();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::ink));
    if (detail)
        texts->addWidget(deletionText(*detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    line->addLayout(texts, 1);
    BCAccessible::setCombined(holder);
    // The symbol is hidden from assistive technology and the row is read as one, so this name is
    // all that is heard. The warning colour is not part of it, so the title or detail has to say
    // what matters.
    holder->setAccessibleName(detail ? title + QStringLiteral(", ") + *detail : title);
    return holder;
}

QWidget* footnote(const QString& text) {
    auto* label = deletionText(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    label->setObjectName(QStringLiteral("deletion-footnote"));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace deletion

// ---- The confirmation sheet ----------------------------------------------------------------

ConfirmDeletionSheet::ConfirmDeletionSheet(AppStore& store, QString action, QString purpose, Confirm confirm,
                                           QWidget* parent)
    : BCSheet(QStringLiteral("Confirm it\u2019s you"), parent), m_store(store), m_action(std::move(action)),
      m_purpose(std::move(purpose)), m_confirm(std::move(confirm)) {
    setObjectName(QStringLiteral("confirm-deletion-sheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(20);
    m_header = deletionText(QString(), [] { return BC::Typography::callout(); }, BC::Colors::muted);
    m_header->setObjectName(QStringLiteral("deletion-code-header"));
    // Rich text for the bold address that refresh() puts in. Whatever is inserted into this label
    // must go through toHtmlEscaped().
    m_header->setTextFormat(Qt::RichText);
    column->addWidget(m_header);
    auto* box = new BCSurface(BCSurfaceStyle::quiet, BCElevation::flat, 12);
    box->setMinimumHeight(72);
    auto* boxLine = new QHBoxLayout(box);
    boxLine->setContentsMargins(12, 12, 12, 12);
    boxLine->setSpacing(12);
    auto* tile = new QLabel;
    tile->setFixedSize(48, 48);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAutoFillBackground(true);
    QPalette tilePalette = tile->palette();
    // The tile and its key are both resolved for the light scheme, so the pair keeps the same
    // colours in a dark appearance.
    tilePalette.setColor(QPalette::Window, BC::Colors::actionSolid.resolve(BCColorScheme::light));
    tile->setPalette(tilePalette);
    tile->setPixmap(BCIcon::pixmap(QStringLiteral("key.fill"), 18, BC::Colors::onLuminous.resolve(BCColorScheme::light)));
    BCAccessible::setHidden(tile);
    boxLine->addWidget(tile);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("deletion-code"));
    m_field->setAccessibleName(QStringLiteral("Code from your email"));
    m_field->setPlaceholderText(QStringLiteral("6-digit code"));
    m_field->setFrame(false);
    m_field->setFont(BC::Typography::title2());
    // Every key stays as typed; a text that is no code of six digits says why under the box.
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    BCCharacterLimit::markNumber(m_field);
    // textEdited reports the user's changes only, so the setText() inside setCode() does not call
    // back into it.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { setCode(text); });
    boxLine->addWidget(m_field, 1);
    auto* fieldColumn = new QVBoxLayout;
    fieldColumn->setSpacing(6);
    fieldColumn->addWidget(box);
    m_codeLine = new BCFieldMessage(std::nullopt, std::nullopt);
    m_codeLine->setObjectName(QStringLiteral("deletion-code-reason"));
    fieldColumn->addWidget(m_codeLine);
    m_errorLabel = deletionText(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("deletion-code-error"));
    fieldColumn->addWidget(m_errorLabel);
    m_resend = new BCButton(QStringLiteral("Send a new code"), QString(), BCButton::Variant::link, BCButton::Size::medium,
                            false, false, [this] { sendCode(); });
    m_resend->setObjectName(QStringLiteral("deletion-resend"));
    fieldColumn->addWidget(m_resend, 0, Qt::AlignLeft);
    column->addLayout(fieldColumn);
    m_delete = new BCButton(m_action, QStringLiteral("trash"), BCButton::Variant::dangerSolid, BCButton::Size::large, true,
                            false, [this] { submit(); });
    m_delete->setObjectName(QStringLiteral("confirm-deletion"));
    setDefaultButton(m_delete); // Return with the six digits typed
    column->addStretch(1);
    column->addWidget(m_delete);
    setContent(content);
    m_timer = new QTimer(this);
    // Only the resend button depends on the time, so a tick each second is enough. The timer is a
    // child of the sheet and ends with it.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();
    // Needs all the widgets above. sendCode() comes last: it asks for the first code without a
    // click and changes the state shown here.
    refresh();
    m_field->setFocus();
    sendCode();
}

ConfirmDeletionSheet::~ConfirmDeletionSheet() = default;

QString ConfirmDeletionSheet::resendLabel(qint64 remaining) {
    if (remaining < 1)
        return QStringLiteral("Send a new code");
    // The first second after a send (a whole minute left) reads 1:00.
    if (remaining >= 60)
        return QStringLiteral("Send a new code in 1:00");
    // Padded to two digits: 9 seconds read 0:09, not 0:9.
    return QStringLiteral("Send a new code in 0:%1").arg(remaining, 2, 10, QLatin1Char('0'));
}

// Rounds up, so a wait never shows as over too early: 400 ms left count as 1 second, and 59,001 ms
// as 60. A time already past gives zero or less, and no time set gives 0; both mean a code may be
// asked for now.
qint64 ConfirmDeletionSheet::remainingSeconds(const QDateTime& now, const QDateTime& resendAt) {
    if (!resendAt.isValid())
        return 0;
    const qint64 ms = now.msecsTo(resendAt);
    return qint64(std::ceil(double(ms) / 1000.0));
}

QString ConfirmDeletionSheet::digits() const {
    return deletionCodeDigits(m_code);
}

// Looks for foreign characters before it counts, so "12a456" is told about digits rather than
// about its length. Spaces and hyphens are allowed as separators: "123-456" passes. An empty text
// has nothing to object to in the loop and is answered by the count.
std::optional<QString> ConfirmDeletionSheet::codeRefusal() const {
    // Walks whole code points: in UTF-16 a character outside the basic plane would be seen as two
    // halves, neither of them a digit.
    for (const char32_t c : m_code.toUcs4())
        if (QChar::category(c) != QChar::Number_DecimalDigit && !QChar::isSpace(c) && c != U'-')
            return QStringLiteral("A code has digits only.");
    const qsizetype count = digits().size();
    if (count == 0)
        return QStringLiteral("Enter the 6-digit code from your email.");
    if (count < 6)
        return QStringLiteral("Enter all 6 digits of the code.");
    if (count > 6)
        return QStringLiteral("A code has 6 digits; this has %1.").arg(count);
    return std::nullopt;
}

void ConfirmDeletionSheet::setCode(const QString& entered) {
    // A code pasted from the e-mail with its words ("Code: 123 456") is its six digits.
    const QString typed = codeDigitsAmongText(entered).value_or(entered);
    m_code = typed;
    // Written back only when the text was reduced to its code, because setText() moves the cursor
    // to the end and would disturb an edit in the middle.
    if (m_field->text() != typed)
        m_field->setText(typed);
    // An error from the last attempt no longer applies once the code changes.
    m_error.reset();
    refresh();
}

void ConfirmDeletionSheet::sendCode() {
    // The constructor and the resend button both come here; while one request is under way another
    // is not started.
    if (m_sending)
        return;
    m_sending = true;
    refresh();
    deletionTasks().keep(runSend(QPointer<ConfirmDeletionSheet>(this), &m_store));
}

QCoro::Task<void> ConfirmDeletionSheet::runSend(QPointer<ConfirmDeletionSheet> self, AppStore* store) {
    std::optional<QString> email;
    std::exception_ptr failure;
    try {
        email = co_await store->sendDeletionCode();
    } catch (...) {
        failure = std::current_exception();
    }
    // Done before the check on the sheet, so that an expired session is dealt with even when the
    // sheet has been closed. A cancellation says nothing about the session and is left out.
    if (failure && !storesupport::isCancelled(failure))
        store->handleSessionExpiry(failure);
    if (!self)
        co_return;
    if (failure) {
        self->m_error = APIError::userMessage(failure);
    } else {
        self->m_email = email;
        // Only a code that was sent starts the 60-second wait, on the same store clock that tick()
        // reads. After a failure the old time stays, and as that wait was already over, the button
        // can be used again at once.
        self->m_resendAt = store->now().addSecs(60);
    }
    self->m_sending = false;
    self->refresh();
}

// Checks the code itself instead of relying on the button's state. The digits are taken before the
// task starts, and dismissal is refused until runSubmit() allows it again.
void ConfirmDeletionSheet::submit() {
    if (codeRefusal() || m_deleting)
        return;
    const QString code = digits();
    m_deleting = true;
    m_error.reset();
    setDismissRefused(true);
    refresh();
    deletionTasks().keep(runSubmit(QPointer<ConfirmDeletionSheet>(this), &m_store, m_confirm, code));
}

// The callback is passed by value, so the coroutine holds its own copy and can finish after the
// sheet that stored it is gone.
QCoro::Task<void> ConfirmDeletionSheet::runSubmit(QPointer<ConfirmDeletionSheet> self, AppStore* store,
                                                  Confirm confirm, QString digits) {
    std::exception_ptr failure;
    try {
        co_await confirm(digits);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !storesupport::isCancelled(failure))
        store->handleSessionExpiry(failure);
    if (!self)
        co_return;
    // Reset on success and failure alike, before the sheet closes or is drawn again; otherwise
    // reject() would go on ignoring the user.
    self->m_deleting = false;
    self->setDismissRefused(false);
    if (!failure) {
        self->accept();
        co_return;
    }
    // The typed code stays in the field, so the user can submit it again, correct it or ask for
    // another.
    self->m_error = APIError::userMessage(failure);
    self->refresh();
}

// A deletion under way cannot be called back by closing the sheet, so the request to close is
// ignored until it has ended.
void ConfirmDeletionSheet::reject() {
    if (m_deleting)
        return;
    BCSheet::reject();
}

void ConfirmDeletionSheet::tick() {
    const qint64 remaining = remainingSeconds(m_store.now(), m_resendAt);
    m_resend->setText(resendLabel(remaining));
    // Besides the wait, a running send or deletion keeps the button off. The label depends on the
    // time alone.
    m_resend->setEnabled(remaining <= 0 && !m_sending && !m_deleting);
}

// Shows the current state and can be called after any change. Once an address is known the header
// keeps naming it, even while another code is being sent; before that it tells a send in progress
// from one that has not worked.
void ConfirmDeletionSheet::refresh() {
    if (m_email)
        m_header->setText(QStringLiteral("We sent a 6-digit code to <b>") + m_email->toHtmlEscaped() +
                          QStringLiteral("</b>. Enter it to ") + m_purpose.toHtmlEscaped() + QStringLiteral("."));
    else if (m_sending)
        m_header->setText(QStringLiteral("Sending you a code\u2026"));
    else
        m_header->setText(QStringLiteral("We\u2019ll email you a 6-digit code. Enter it to ") + m_purpose.toHtmlEscaped() +
                          QStringLiteral("."));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    const std::optional<QString> refused = codeRefusal();
    m_codeLine->setReason(refused);
    // While it deletes, the button stays on and shows its progress.
    BCRefusal::apply(m_delete, m_deleting ? std::nullopt : refused);
    m_delete->setPending(m_deleting);
    cancelButton()->setEnabled(!m_deleting);
    // Brings the resend button up to date now, rather than up to a second later with the timer.
    tick();
}
