/*
 * Lets a signed-in user attach an e-mail in two steps that share one card: send a code to an
 * address, then enter the code. Whether m_confirmingEmail holds a value decides the step, and
 * m_writing marks a request under way. The button actions change these members and then call
 * refresh(), which derives all visibility, hints and enabled states from them. sendCode() and
 * confirm() are coroutines that wait for the store and check that the page still exists before
 * touching it again.
 */
#include "account/PlayerEmailView.h"

#include "account/AccountTasks.h"
#include "account/AccountWatch.h"
#include "design/BCRefusal.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Trimming serves the test only: " Ann " comes back with its spaces, while "   " becomes nullopt.
std::optional<QString> playerEmailNonBlank(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}
} // namespace

// A blank entry counts as missing, so a name of two spaces with an e-mail present yields the
// e-mail.
QString PlayerEmailView::displayName(const AppStore& store) {
    const auto boot = store.bootstrap();
    if (!boot)
        return QStringLiteral("player");
    if (const auto name = playerEmailNonBlank(boot->user.name))
        return *name;
    if (const auto email = playerEmailNonBlank(boot->user.email))
        return *email;
    return QStringLiteral("Team member");
}

// Both steps' widgets are created here once and later only shown or hidden. m_confirmingEmail is
// still empty at this point, so the page opens on the address step even when the account has a
// pending e-mail. The closing refresh() touches nearly every widget and has to stay after their
// creation.
PlayerEmailView::PlayerEmailView(AppStore& store, QWidget* parent)
    : AccountPage(tr("Add your email"), parent), m_store(store) {
    m_later = new BCButton(tr("Later"), {}, BCButton::Variant::ghost, BCButton::Size::medium);
    m_later->setAction([this] { later(); });
    setCancellationButton(m_later);

    auto* first = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* form = new QVBoxLayout(first);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);
    // The name is user data, so plain text format keeps any markup in it from being rendered.
    m_heading = new BCTextLabel(tr("You’re in, %1.").arg(displayName(store)), [] { return BC::Typography::title2(); },
                                BC::Colors::ink);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFontAdjustment([](QFont& font) { font.setBold(true); });
    form->addWidget(m_heading);
    form->addWidget(new BCTextLabel(tr("Add and confirm your email so you can sign in on another device. You can keep "
                                       "using your team while you do this."),
                                    [] { return BC::Typography::body(); }, BC::Colors::ink));
    m_emailField = new QLineEdit;
    m_emailField->setObjectName(QStringLiteral("player-email"));
    m_emailField->setPlaceholderText(tr("Email address"));
    m_emailField->setAccessibleName(tr("Email address"));
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    form->addWidget(m_emailField);
    m_codeText = new BCTextLabel({}, [] { return BC::Typography::body(); }, BC::Colors::ink);
    m_codeText->setTextFormat(Qt::PlainText);
    form->addWidget(m_codeText);
    m_codeField = new QLineEdit;
    m_codeField->setObjectName(QStringLiteral("player-email-code"));
    m_codeField->setPlaceholderText(tr("Code from your email"));
    m_codeField->setAccessibleName(tr("Code from your email"));
    m_codeField->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    form->addWidget(m_codeField);
    m_confirm = new BCButton(tr("Confirm email"), {}, BCButton::Variant::primary, BCButton::Size::medium, true);
    m_confirm->setAction([this] { AccountTasks::start(confirm()); });
    form->addWidget(m_confirm);
    m_change = new BCButton(tr("Change email"), {}, BCButton::Variant::secondary, BCButton::Size::medium, true);
    m_change->setAction([this] { changeEmail(); });
    form->addWidget(m_change);
    m_send = new BCButton(tr("Send confirmation email"), {}, BCButton::Variant::primary, BCButton::Size::medium, true);
    m_send->setAction([this] { AccountTasks::start(sendCode()); });
    form->addWidget(m_send);
    m_progress = new BCProgressBar(tr("Updating email…"), std::nullopt);
    form->addWidget(m_progress);
    m_error = new BCTextLabel({}, [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_error->setTextFormat(Qt::PlainText);
    form->addWidget(m_error);
    content()->addWidget(first);
    content()->addWidget(new BCTextLabel(tr("Until your email is confirmed, ask your coach for a new QR if you lose access."),
                                         [] { return BC::Typography::body(); }, BC::Colors::muted));

    // A pending address wins over the account's present one. The field is filled before
    // textChanged is connected, so this does not call refresh() early.
    if (const auto boot = store.bootstrap())
        m_emailField->setText(boot->user.pendingEmail.value_or(boot->user.email.value_or(QString())));
    connect(m_emailField, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_codeField, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Return in a field presses the button of its step, as a click would.
    const auto pressOnReturn = [this](QLineEdit* field, BCButton* button) {
        // isVisibleTo(this) asks about the button within the page, whether or not the page itself
        // is on screen. It keeps Return from pressing the button of the step that is hidden.
        connect(field, &QLineEdit::returnPressed, button, [this, button] {
            if (button->isVisibleTo(this) && button->isEnabled())
                button->click();
        });
    };
    pressOnReturn(m_emailField, m_send);
    pressOnReturn(m_codeField, m_confirm);
    // Only the heading follows the account. The address field is left alone, so a bootstrap change
    // cannot overwrite what the user is typing.
    AccountWatch::follow(this, store, {&AppStore::bootstrapChanged}, [this] {
        m_heading->setText(tr("You’re in, %1.").arg(displayName(m_store)));
    });
    refresh();
}

void PlayerEmailView::showEvent(QShowEvent* event) {
    AccountPage::showEvent(event);
    AccountWatch::adoptSheet(this, m_writing);
}

// Call this after any change to m_confirmingEmail, m_writing or m_errorText, since nothing else
// brings the widgets in line. It never writes to the two input fields, so their textChanged signal
// cannot make it call itself.
void PlayerEmailView::refresh() {
    const bool confirming = m_confirmingEmail.has_value();
    m_codeText->setVisible(confirming);
    m_codeText->setText(confirming ? tr("Enter the code sent to %1.").arg(*m_confirmingEmail) : QString());
    m_codeField->setVisible(confirming);
    m_confirm->setVisible(confirming);
    m_change->setVisible(confirming);
    m_send->setVisible(!confirming);
    // An empty field is nothing typed yet: each button says what it waits for.
    const auto hint = [](bool waits, const QString& what) { return waits ? std::optional(what) : std::nullopt; };
    // The same emptiness test guards confirm(), so the button and the method agree on what counts
    // as typed.
    const std::optional<QString> codeHint = hint(m_codeField->text().isEmpty(), tr("Enter the code first."));
    // The hint takes precedence over the busy state: with an empty code field during a request,
    // the last argument is false and only the hint is passed.
    BCRefusal::apply(m_confirm, codeHint, m_writing && !codeHint);
    m_confirm->setToolTip(codeHint.value_or(QString()));
    m_change->setEnabled(!m_writing);
    const std::optional<QString> emailHint =
        hint(m_emailField->text().trimmed().isEmpty(), tr("Enter your email address first."));
    BCRefusal::apply(m_send, emailHint, m_writing && !emailHint);
    m_send->setToolTip(emailHint.value_or(QString()));
    m_later->setEnabled(!m_writing);
    m_progress->setVisible(m_writing);
    m_error->setVisible(m_errorText.has_value());
    m_error->setText(m_errorText.value_or(QString()));
    AccountWatch::adoptSheet(this, m_writing);
}

void PlayerEmailView::later() {
    if (m_writing)
        return;
    if (m_store.showEmailPrompt())
        m_store.setShowEmailPrompt(false);
}

// The typed address stays in its field for correction, while the code goes because it belonged to
// the former address. The explicit refresh() is needed since clearing an already empty field emits
// no textChanged.
void PlayerEmailView::changeEmail() {
    if (m_writing)
        return;
    m_confirmingEmail.reset();
    m_codeField->clear();
    m_errorText.reset();
    refresh();
}

// The checks are repeated here because the method is public and can be called without the button.
// m_writing is set before the wait, so a second call returns at once.
QCoro::Task<void> PlayerEmailView::sendCode() {
    if (m_writing || m_emailField->text().trimmed().isEmpty())
        co_return;
    QPointer<PlayerEmailView> self(this);
    QPointer<AppStore> store(&m_store);
    // The address field stays editable during the wait, so the text sent is kept here for use
    // afterwards.
    const QString typed = m_emailField->text();
    m_writing = true;
    m_errorText.reset();
    refresh();
    // The exception is only stored in the catch block; it is turned into text after the check that
    // page and store still exist.
    std::exception_ptr failure;
    try {
        co_await store->requestOwnEmail(typed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !store)
        co_return;
    if (failure) {
        m_errorText = AccountWatch::failureText(failure);
    } else {
        const auto boot = store->bootstrap();
        // Setting this value moves the page to the code step. The store's pending address is
        // preferred to the typed one: if " a@b " was typed and the bootstrap now holds "a@b", the
        // latter is shown and later confirmed. After a failure the value stays unset and the
        // address step remains.
        m_confirmingEmail = (boot && boot->user.pendingEmail) ? *boot->user.pendingEmail : typed;
    }
    m_writing = false;
    refresh();
}

// Success changes no step here: m_confirmingEmail stays set and only the busy state ends. After
// the wait only the page is checked, because neither the rest of the method nor refresh() uses the
// store.
QCoro::Task<void> PlayerEmailView::confirm() {
    if (m_writing || !m_confirmingEmail || m_codeField->text().isEmpty())
        co_return;
    QPointer<PlayerEmailView> self(this);
    QPointer<AppStore> store(&m_store);
    const QString email = *m_confirmingEmail;
    const QString code = m_codeField->text();
    m_writing = true;
    m_errorText.reset();
    refresh();
    std::exception_ptr failure;
    try {
        co_await store->confirmOwnEmail(email, code);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        m_errorText = AccountWatch::failureText(failure);
    m_writing = false;
    refresh();
}
