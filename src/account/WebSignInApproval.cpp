/*
 * Runs the approval of a browser's sign-in as one view with four panels, and wraps that view in a
 * sheet. The constructor builds the panels and starts inspect, which stores either the server's
 * answer or a failure text; approve later stores the approved flag or a failure text. Both change
 * the state and then call refresh, which derives the visible panel, the texts and the button state
 * from it. Both also wait on the server, so each checks that the view still exists before it
 * writes a member.
 */
#include "account/WebSignInApproval.h"
#include "base/DateFieldFormat.h"

#include "account/AccountTasks.h"
#include "account/AccountWatch.h"
#include "api/APIError.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

// ---- Elided line -----------------------------------------------------------------------

WebSignInElidedLabel::WebSignInElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // The ignored horizontal policy keeps the text's own width out of the layout. elide changes
    // the text on a resize, and a width hint taken from that text would feed back into the next
    // layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void WebSignInElidedLabel::setFullText(const QString& text) {
    m_full = text;
    // Screen readers get the whole text, since the one on display may be cut.
    setAccessibleName(text);
    elide();
}

// A zero minimum width lets the card shrink below the length of the text; the height still comes
// from QLabel.
QSize WebSignInElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

void WebSignInElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void WebSignInElidedLabel::elide() {
    // One line: line breaks in the server's text do not start new lines.
    QString line = m_full;
    // Each break character becomes its own space, so a "\r\n" pair leaves two. m_full itself stays
    // as given.
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Cuts the stored text rather than the one on display, so more of it comes back when the label
    // gets wider.
    setText(fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, width())));
}

// ---- Approval --------------------------------------------------------------------------

namespace {
// The plain format matters because the explanation contains the user's name: markup in a name
// shows as typed characters instead of being rendered.
BCTextLabel* webSignInText(const QString& text, BCTextLabel::FontFunction font, BCColor color, bool bold = false) {
    auto* label = new BCTextLabel(text, std::move(font), color);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold)
        label->setFontAdjustment([](QFont& f) { f.setBold(true); });
    return label;
}
} // namespace

// Rethrows the exception to learn its type, so error must not be null. A server error with status
// 410 gets the sentence about a used code, while status 500 falls through to
// APIError::userMessage. The special sentence returns early, so these two statuses do not pass
// through the reporter that userMessage calls.
QString WebSignInApproval::failureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& api) {
        if (api.kind() == APIError::Kind::server && (api.status() == 404 || api.status() == 410))
            return tr("This code ran out or was used. Your computer shows a new one; scan that.");
    } catch (...) {
    }
    return APIError::userMessage(error);
}

WebSignInApproval::WebSignInApproval(AppStore& store, WebSignIn::Request request, std::function<void()> done,
                                     QWidget* parent)
    : QWidget(parent), m_store(store), m_request(std::move(request)), m_doneAction(std::move(done)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_progress = new BCProgressBar(tr("Checking the code…"), std::nullopt);
    layout->addWidget(m_progress);

    m_form = new QWidget;
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    m_question = webSignInText(tr("Sign in on this computer?"), [] { return BC::Typography::title2(); }, BC::Colors::ink, true);
    form->addWidget(m_question);
    m_explanation = webSignInText({}, [] { return BC::Typography::body(); }, BC::Assets::secondaryText);
    form->addWidget(m_explanation);
    auto* cardContent = new QWidget;
    auto* card = new QHBoxLayout(cardContent);
    card->setContentsMargins(16, 12, 16, 12);
    card->setSpacing(12);
    auto* icon = new BCSymbolLabel(QStringLiteral("laptopcomputer"), [] { return BC::Typography::title2(); },
                                   BC::Assets::secondaryText);
    BCAccessible::setHidden(icon);
    card->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_browser = new WebSignInElidedLabel;
    QFont browserFont = BC::Typography::body();
    browserFont.setWeight(QFont::DemiBold);
    // Set before any text arrives, because elide measures with the font the label has at that
    // moment.
    m_browser->setFont(browserFont);
    texts->addWidget(m_browser);
    m_validUntil = webSignInText({}, [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText);
    texts->addWidget(m_validUntil);
    card->addLayout(texts, 1);
    form->addWidget(studioSurface(cardContent));
    // A plain push of "Sign in" only: it is no default button, so Return never approves.
    m_approve = new BCButton(tr("Sign in"), {}, BCButton::Variant::primary, BCButton::Size::medium, true);
    m_approve->setObjectName(QStringLiteral("webSignInApprove"));
    m_approve->setMinimumHeight(44);
    m_approve->setAction([this] { AccountTasks::start(approve()); });
    form->addWidget(m_approve);
    m_decline = new BCButton(tr("That’s not me"), {}, BCButton::Variant::secondary, BCButton::Size::medium, true);
    m_decline->setMinimumHeight(44);
    m_decline->setAction([this] {
        if (m_doneAction)
            m_doneAction();
    });
    form->addWidget(m_decline);
    layout->addWidget(m_form);

    m_failed = new QWidget;
    auto* failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(16);
    m_failureTitle = webSignInText(tr("Couldn’t sign in"), [] { return BC::Typography::title3(); }, BC::Colors::ink, true);
    failed->addWidget(m_failureTitle);
    m_failureText = webSignInText({}, [] { return BC::Typography::body(); }, BC::Assets::secondaryText);
    failed->addWidget(m_failureText);
    m_close = new BCButton(tr("Close"), {}, BCButton::Variant::secondary, BCButton::Size::medium);
    m_close->setAction([this] {
        if (m_doneAction)
            m_doneAction();
    });
    failed->addWidget(m_close, 0, Qt::AlignLeading);
    layout->addWidget(m_failed);

    m_success = new QWidget;
    auto* success = new QVBoxLayout(m_success);
    success->setContentsMargins(0, 0, 0, 0);
    success->setSpacing(16);
    auto* approvedRow = new QHBoxLayout;
    approvedRow->setSpacing(8);
    auto* check = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::title3(); },
                                    BC::Colors::success);
    BCAccessible::setHidden(check);
    approvedRow->addWidget(check);
    m_approvedLabel = webSignInText(tr("Your computer is signed in"), [] { return BC::Typography::title3(); },
                                    BC::Colors::success, true);
    approvedRow->addWidget(m_approvedLabel, 1);
    success->addLayout(approvedRow);
    m_done = new BCButton(tr("Done"), {}, BCButton::Variant::primary, BCButton::Size::medium);
    m_done->setAction([this] {
        if (m_doneAction)
            m_doneAction();
    });
    success->addWidget(m_done, 0, Qt::AlignLeading);
    layout->addWidget(m_success);
    layout->addStretch(1);

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("inspect"), [this](CancellationToken token) { return inspect(token); },
                  QVariant(m_request.code));
    AccountWatch::follow(this, store, {&AppStore::bootstrapChanged}, [this] { refresh(); });
    // Comes last, since refresh touches widgets of all four panels. They have a parent by now, so
    // showing one does not open it as a window of its own.
    refresh();
}

WebSignInApproval::~WebSignInApproval() = default;

QCoro::Task<void> WebSignInApproval::inspect(CancellationToken token) {
    // The view may be destroyed while the request is pending; the guarded pointer turns null then,
    // which a plain this would not.
    QPointer<WebSignInApproval> self(this);
    QPointer<AppStore> store(&m_store);
    const QString code = m_request.code;
    std::optional<WebSignIn::Inspection> answer;
    std::exception_ptr failure;
    try {
        answer = co_await store->api().inspectWebSignIn(code);
    } catch (...) {
        failure = std::current_exception();
    }
    // Test self first: after the view is gone, no member may be read or written.
    if (!self || token.isCancelled())
        co_return;
    if (failure) {
        // A cancelled check is no failure to show, so the state stays as it was.
        if (isCancellation(failure))
            co_return;
        m_failure = failureMessage(failure);
    } else {
        m_inspection = answer;
    }
    refresh();
}

QCoro::Task<void> WebSignInApproval::approve() {
    // Nothing is sent before the check has answered. A second press during the request finds
    // m_approving set and a press after success finds m_approved set, so neither sends the
    // approval again.
    if (m_approving || m_approved || !m_inspection)
        co_return;
    QPointer<WebSignInApproval> self(this);
    QPointer<AppStore> store(&m_store);
    // A copy in the coroutine's frame, so the argument does not depend on the view's lifetime.
    const WebSignIn::Request request = m_request;
    // Set before the wait, so that the guard above and the greyed button take effect while the
    // request runs.
    m_approving = true;
    refresh();
    bool success = false;
    std::exception_ptr failure;
    try {
        success = co_await store->api().approveWebSignIn(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // After a cancellation no text is stored, so the form returns with its button enabled.
        if (!isCancellation(failure))
            m_failure = failureMessage(failure);
    } else if (success) {
        m_approved = true;
    } else {
        // The server declined the approval: the computer is not signed in.
        m_failure = tr("Please try again.");
    }
    m_approving = false;
    refresh();
}

// Exactly one panel is visible after each call. Approved wins over a stored failure, a failure
// wins over the form, and without any of them the progress bar shows until m_inspection is set. An
// approval that fails after a good check therefore shows the failure panel, although m_inspection
// still has a value.
void WebSignInApproval::refresh() {
    const bool approved = m_approved;
    const bool failed = !approved && m_failure.has_value();
    const bool checking = !approved && !failed && !m_inspection;
    const bool form = !approved && !failed && m_inspection.has_value();
    m_success->setVisible(approved);
    m_failed->setVisible(failed);
    m_progress->setVisible(checking);
    m_form->setVisible(form);
    m_failureText->setText(m_failure.value_or(QString()));
    // The account data may be absent or lack a name; the sentence then says "you". The constructor
    // has refresh called again on bootstrapChanged, which fills in a name that arrives later.
    const auto boot = m_store.bootstrap();
    const QString name = (boot && boot->user.name) ? *boot->user.name : tr("you");
    m_explanation->setText(
        tr("It opens Brindlecot as %1. Only approve a computer you are using right now.").arg(name));
    if (m_inspection) {
        m_browser->setFullText(m_inspection->browser.value_or(tr("A browser")));
        m_validUntil->setText(
            tr("Code valid until %1").arg(shortTimeText(m_inspection->expiresAt)));
    }
    m_approve->setEnabled(!m_approving);
    m_approve->setPending(m_approving);
}

// ---- Sheet -----------------------------------------------------------------------------

WebSignInLinkSheet::WebSignInLinkSheet(AppStore& store, WebSignIn::Request request, std::function<void()> dismiss,
                                       QWidget* parent)
    : AccountPage(tr("Sign in on a computer"), parent) {
    // dismiss becomes the action of "Done", "Close" and "That’s not me". approve does not call it,
    // so the success panel stays until the user presses "Done".
    m_approval = new WebSignInApproval(store, std::move(request), std::move(dismiss));
    auto* padded = new QWidget;
    auto* layout = new QVBoxLayout(padded);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_approval);
    content()->addWidget(padded);
}

void WebSignInLinkSheet::showEvent(QShowEvent* event) {
    AccountPage::showEvent(event);
    // The sheet's own buttons ("Done", "Close", "That’s not me") end it.
    AccountWatch::adoptSheet(this, false);
}
