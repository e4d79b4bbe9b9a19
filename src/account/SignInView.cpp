/*
 * Runs the sign-in as a stack of pages: welcome, e-mail, code. SignInView::setPath() turns the
 * path into pages and gives the steps callbacks for their requests, so the steps don't call the
 * API themselves. In each class m_render builds a model from the state and apply() writes it to
 * the widgets. Requests are coroutines that can outlast their step, so they work on copies and
 * don't touch the step again unless it is still there. Sign-in failures come through the store's
 * authError; failures to send a code stay with the step that asked.
 */
#include "account/SignInView.h"
#include "design/BCLink.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefusal.h"

#include "account/AccountTasks.h"
#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCBrand.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "api/MobileAPI.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---- Texts -----------------------------------------------------------------------------

QString SignInText::normalizedEmail(const QString& email) {
    return email.trimmed().toLower();
}

qint64 SignInText::remainingSeconds(std::chrono::milliseconds resendAt, std::chrono::milliseconds now) {
    const qint64 left = (resendAt - now).count();
    if (left <= 0)
        return 0;
    // Rounds up, so the wait is not shown as over while a part of a second is left: 1 ms gives 1,
    // 1000 ms gives 1, 1001 ms gives 2.
    return (left + 999) / 1000;
}

QString SignInText::countdown(qint64 seconds) {
    // The seconds are padded to two digits and the minutes are not: 65 gives "1:05", 9 gives
    // "0:09".
    return QString::number(seconds / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

namespace {
void clearAuthError(AppStore& store) {
    // Writes to the store only when there is an error to clear, as this runs at each change of the
    // code's text.
    if (store.authError())
        store.setAuthError(std::nullopt);
}

// A failure's text for a request the view runs itself; a cancellation shows nothing.
std::optional<QString> failureText(const std::exception_ptr& failure) {
    // A cancelled request is no failure to the person, so the field stays without an error.
    if (isCancellation(failure))
        return std::nullopt;
    return APIError::userMessage(failure);
}
} // namespace

// ---- E-mail step -----------------------------------------------------------------------

EmailStep::EmailStep(AppStore& store, QString email, std::function<void(QString)> setEmail, QString hint,
                     Request request, std::function<void(QString)> sent, QWidget* parent)
    : BCStepScreen({}, {}, parent), m_store(store), m_setEmail(std::move(setEmail)), m_request(std::move(request)),
      m_sent(std::move(sent)), m_email(email),
      m_field(new BCHeroField(tr("Email address"), email, tr("name@example.com"), hint, std::nullopt, std::nullopt, 0,
                              new BCHeroTile(QStringLiteral("envelope.fill"), 48))),
      m_send(new BCButton(tr("Send code"), {}, BCButton::Variant::primary, BCButton::Size::large, true)),
      m_render(this, [this] {
          Model m;
          m.sending = m_sending.value();
          m.error = m_error.value();
          m.canSubmit = canSubmit();
          m.refusal = emailRefusal(m_email.value());
          return m;
      }, [this](const Model& m) { apply(m); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    addContent(new BCStepHeading(tr("What’s your email?"), tr("We’ll send you a sign-in code. No password needed.")));
    addContent(m_field);
    addAction(m_send);
    m_field->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    // Each edit also goes to the owner, so a step that is built anew later starts with the address
    // typed here. The last request's error goes away, since it was about the earlier text.
    connect(m_field, &BCHeroField::textChanged, this, [this](const QString& text) {
        m_email = text;
        if (m_setEmail)
            m_setEmail(text);
        m_error = std::nullopt;
    });
    // Return goes straight to submit() without the button's state in between, which is why
    // submit() checks canSubmit() itself.
    connect(m_field->input(), &QLineEdit::returnPressed, this, [this] { AccountTasks::start(submit()); });
    m_send->setAction([this] { AccountTasks::start(submit()); });
}

std::optional<QString> EmailStep::emailRefusal(const QString& typed) {
    // Judged on the normalized text, so blanks alone count as empty. Beyond that only an @ is
    // required: "ana" is refused, "ana@club" goes through to the request.
    const QString email = SignInText::normalizedEmail(typed);
    if (email.isEmpty())
        return tr("Enter your email address.");
    if (!email.contains(QLatin1Char('@')))
        return tr("Enter the whole address, with its @.");
    return std::nullopt;
}

bool EmailStep::canSubmit() const {
    return !emailRefusal(m_email.value()) && !m_sending.value();
}

void EmailStep::apply(const Model& m) {
    // The error comes from the last request, the refusal from the text as it stands now; the two
    // are set separately and can change independently.
    m_field->setError(m.error);
    m_field->setRefusal(m.refusal);
    m_field->setEnabled(!m.sending);
    m_send->setPending(m.sending);
    if (m.sending)
        m_send->setEnabled(true); // pending: it shows the progress and ignores presses
    else
        BCRefusal::apply(m_send, m.refusal);
}

void EmailStep::showEvent(QShowEvent* event) {
    BCStepScreen::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        // The focus is asked for from the event loop, after the show event has been dealt with. It
        // happens on the first showing only, so coming back to this step doesn't move the focus
        // again.
        QTimer::singleShot(0, m_field, [field = QPointer<BCHeroField>(m_field)] {
            if (field)
                field->setFocused(true);
        });
    }
}

QCoro::Task<void> EmailStep::submit() {
    if (!canSubmit())
        co_return;
    QPointer<EmailStep> self(this);
    // Set before the first suspension, so a second press or Return during the request ends at the
    // check above.
    m_sending = true;
    m_error = std::nullopt;
    const QString normalized = SignInText::normalizedEmail(m_email.value());
    // The copy lives in the coroutine's frame. The callback is itself a coroutine lambda whose
    // captures must last until it ends, even if the step and its m_request are deleted meanwhile.
    Request request = m_request;
    AppStore* store = &m_store;
    std::exception_ptr failure;
    QString returned;
    try {
        returned = co_await request(normalized);
    } catch (...) {
        failure = std::current_exception();
    }
    // The step may have been deleted during the wait. No member may be read or written before this
    // check, so the failure is only stored in a local above.
    if (!self)
        co_return;
    if (failure) {
        m_error = failureText(failure);
        m_sending = false;
        co_return;
    }
    m_field->setText(returned); // sets the e-mail through the change handler
    // Set directly as well, so the state holds the returned address even if setting the field's
    // text reports no change. The owner must have it before sent() runs, because SignInView builds
    // the code step from its own copy.
    m_email = returned;
    if (m_setEmail)
        m_setEmail(returned);
    clearAuthError(*store);
    // Ends the sending state before the callback, so this step is usable again when the person
    // comes back to it from the code.
    m_sending = false;
    // Called through a local copy, which stays valid if the callback gets this step deleted.
    auto sent = m_sent;
    if (sent)
        sent(returned); // may replace this step's neighbours; nothing of this step is touched after it
}

// ---- Code step -------------------------------------------------------------------------

CodeStep::CodeStep(AppStore& store, QString email, ResendCode resendCode, Verify verify,
                   std::function<void()> changeEmail, BCTicker::Now now, QWidget* parent)
    : BCStepScreen({}, {}, parent), m_store(store), m_emailText(std::move(email)), m_resendCode(std::move(resendCode)),
      m_verify(std::move(verify)), m_changeEmailAction(std::move(changeEmail)), m_now(std::move(now)),
      m_resendAt(m_now() + resendDelay), m_tickNow(m_now()),
      m_banner(new BCBanner(tr("Code sent"), tr("Check %1. It can take a minute to arrive.").arg(m_emailText),
                            BCBanner::Tone::success)),
      m_field(new BCHeroField(tr("Code from your email"), {}, tr("Code"),
                              tr("Type or paste the code from the email."), std::nullopt, std::nullopt, 0,
                              new BCHeroTile(QStringLiteral("key.fill"), 48))),
      m_countdown(new BCTextLabel({}, [] { return BC::Typography::subheadline(); }, BC::Colors::muted)),
      m_resend(new BCButton(tr("Send a new code"), {}, BCButton::Variant::link, BCButton::Size::medium)),
      m_changeEmail(new BCButton(tr("Use a different email"), {}, BCButton::Variant::link, BCButton::Size::medium)),
      m_signIn(new BCButton(tr("Sign in"), {}, BCButton::Variant::primary, BCButton::Size::large, true)),
      m_ticker(new BCTicker(this, [this] { m_tickNow = m_now(); })),
      m_render(this, [this] {
          Model m;
          m.authenticating = m_store.authenticating();
          const std::optional<QString> authError = m_store.authError();
          // One field shows both kinds of failure; a sign-in error from the store goes before one
          // from asking for a new code.
          m.fieldError = authError ? authError : m_resendError.value();
          m.canVerify = !m_code.value().trimmed().isEmpty() && !m.authenticating;
          m.codeEmpty = m_code.value().isEmpty();
          if (m_code.value().trimmed().isEmpty())
              m.refusal = tr("Type or paste the code from the email."); // the field's own hint
          // Counted from the time the ticker last stored, not from the clock, so it is the tick
          // that moves the countdown on.
          m.remaining = SignInText::remainingSeconds(m_resendAt.value(), m_tickNow.value());
          m.resending = m_resending.value();
          return m;
      }, [this](const Model& m) { apply(m); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    // The address is the person's own text: plain, in bold ink, never read as markup.
    const QString message = tr("From the email we sent to %1.")
                                .arg(QStringLiteral("<b>%1</b>").arg(m_emailText.toHtmlEscaped()));
    auto* heading = new BCStepHeading(tr("Enter your code"), message, Qt::RichText);
    // The step's column has no room at its top: the banner keeps its own from the bar above.
    auto* bannerRoom = new QWidget;
    auto* bannerLayout = new QVBoxLayout(bannerRoom);
    bannerLayout->setContentsMargins(0, int(BC::Space::s3), 0, 0);
    bannerLayout->addWidget(m_banner);
    addContent(bannerRoom);
    addContent(heading);
    addContent(m_field);
    // Asks the on-screen keyboard not to suggest words and not to keep the code.
    m_field->input()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);

    auto* links = new QWidget;
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->setSpacing(0);
    m_countdown->setWordWrap(true);
    // The countdown and the link that takes its place have the same minimum height, so the swap
    // hardly moves the link below them.
    m_countdown->setMinimumHeight(44);
    m_countdown->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_resend->setMinimumHeight(44);
    m_changeEmail->setMinimumHeight(44);
    linksLayout->addWidget(m_countdown, 0, Qt::AlignLeading);
    linksLayout->addWidget(m_resend, 0, Qt::AlignLeading);
    linksLayout->addWidget(m_changeEmail, 0, Qt::AlignLeading);
    addContent(links);
    addAction(m_signIn);

    connect(m_field, &BCHeroField::textChanged, this, [this](const QString& text) {
        // A code pasted from the e-mail with its words ("Code: 123 456") is its six digits; the
        // text set runs this again, which then changes nothing.
        if (const auto digits = codeDigitsAmongText(text)) {
            m_field->setText(*digits);
            return;
        }
        m_code = text;
        clearAuthError(m_store);
        // Spaced digits while there is a code.
        QFont font = m_field->input()->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, text.isEmpty() ? 0 : 4);
        m_field->input()->setFont(font);
    });
    connect(m_field->input(), &QLineEdit::returnPressed, this, [this] { AccountTasks::start(submit()); });
    m_signIn->setAction([this] { AccountTasks::start(submit()); });
    m_resend->setAction([this] { AccountTasks::start(resend()); });
    m_changeEmail->setAction([this] {
        if (m_changeEmailAction)
            m_changeEmailAction();
    });
}

bool CodeStep::canVerify() const {
    // Blanks alone don't count as a code, and a sign-in already running in the store blocks a
    // second one.
    return !m_code.value().trimmed().isEmpty() && !m_store.authenticating();
}

void CodeStep::apply(const Model& m) {
    m_field->setError(m.fieldError);
    m_field->setRefusal(m.refusal);
    m_field->setEnabled(!m.authenticating);
    m_signIn->setPending(m.authenticating);
    if (m.authenticating)
        m_signIn->setEnabled(true); // pending: it shows the progress and ignores presses
    else
        BCRefusal::apply(m_signIn, m.refusal);
    // The countdown and the resend link are shown in turn. With 65 seconds left the text ends in
    // "1:05"; at 0 the link appears, and it stays in view, greyed, while the request runs.
    const bool canResendNow = m.remaining < 1;
    m_countdown->setVisible(!canResendNow);
    m_countdown->setText(tr("No email? Send a new code in %1").arg(SignInText::countdown(m.remaining)));
    m_resend->setVisible(canResendNow);
    m_resend->setTitle(m.resending ? tr("Sending…") : tr("Send a new code"));
    m_resend->setEnabled(!m.resending && !m.authenticating);
    m_changeEmail->setEnabled(!m.authenticating);
}

void CodeStep::showEvent(QShowEvent* event) {
    BCStepScreen::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        QTimer::singleShot(0, m_field, [field = QPointer<BCHeroField>(m_field)] {
            if (field)
                field->setFocused(true);
        });
    }
}

QCoro::Task<void> CodeStep::submit() {
    if (!canVerify())
        co_return;
    const QString code = m_code.value().trimmed();
    const QString email = m_emailText;
    // Code, address and callback are copied into the coroutine's frame: the Back button can delete
    // this step while the sign-in is still running, and the callback's captures must last until it
    // ends.
    Verify verify = m_verify;
    // Failures arrive as the store's error text; the step changes nothing afterwards.
    co_await verify(email, code);
}

QCoro::Task<void> CodeStep::resend() {
    if (m_resending.value())
        co_return;
    QPointer<CodeStep> self(this);
    // Set before the request starts, so a second press ends at the check above. The error of an
    // earlier try is cleared with it.
    m_resending = true;
    m_resendError = std::nullopt;
    ResendCode resendCode = m_resendCode;
    const QString email = m_emailText;
    std::exception_ptr failure;
    try {
        co_await resendCode(email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // m_resendAt is left as it was, so after a failure the link is there again at once for
        // another try.
        m_resendError = failureText(failure);
        m_resending = false;
        co_return;
    }
    // The old code is dropped once the new one has been asked for, so it can't be sent by mistake.
    m_field->setText(QString()); // the change handler clears a shown sign-in error
    m_code = QString();
    // One clock reading serves both values, so the countdown starts at exactly the delay. With the
    // last tick's older time it would start with more than that.
    const auto now = m_now();
    m_resendAt = now + resendDelay;
    m_tickNow = now;
    m_resending = false;
    // The new code goes where the old one went: the focus, which left the link as it greyed,
    // comes back to the code field rather than staying on "Use a different email".
    if (m_field->input()->isVisible())
        m_field->input()->setFocus(Qt::OtherFocusReason);
}

// ---- Sign-in view ----------------------------------------------------------------------

SignInView::SignInView(AppStore& store, QList<Step> path, QString email, QWidget* parent)
    : QWidget(parent), m_store(store), m_email(std::move(email)),
      m_openURL([this](QUrl url) { BCLink::open(this, url); }),
      m_render(this, [this] {
          Model m;
          const std::optional<QString> error = m_store.authError();
          // The welcome page shows the store's error only while no step is open; the code step
          // shows the same error at its own field.
          if (m_pathEmpty.value() && error)
              m.welcomeError = error;
          return m;
      }, [this](const Model& m) { apply(m); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(8, 4, 8, 0);
    m_back = new BCButton(tr("Back"), QStringLiteral("chevron.left"), BCButton::Variant::ghost, BCButton::Size::small);
    m_back->setAction([this] { goBack(); });
    headerLayout->addWidget(m_back, 0, Qt::AlignLeading);
    headerLayout->addStretch(1);
    layout->addWidget(m_header);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);
    m_pages->addWidget(buildWelcome());
    auto* back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, this, &SignInView::goBack);
    // Comes last, as setPath() needs the header, the page stack and the welcome page to exist.
    setPath(std::move(path));
}

QWidget* SignInView::buildWelcome() {
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setMaximumWidth(440);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* intro = new BCTextLabel(tr("Your trainings, matches and team in one place."),
                                  [] { return BC::Typography::callout(); }, BC::Colors::muted);
    intro->setAlignment(Qt::AlignHCenter);
    intro->setContentsMargins(0, 0, 0, 8);
    stack->addWidget(intro);

    m_continue = new BCButton(tr("Continue with email"), QStringLiteral("envelope"), BCButton::Variant::primary,
                              BCButton::Size::large, true);
    m_continue->setAction([this] { continueWithEmail(); });
    stack->addWidget(m_continue);

    auto* newHere = new BCTextLabel(tr("New here? The same step creates your account."),
                                    [] { return BC::Typography::footnote(); }, BC::Colors::muted);
    newHere->setAlignment(Qt::AlignHCenter);
    stack->addWidget(newHere);

    auto* legal = new QWidget;
    auto* legalLayout = new QHBoxLayout(legal);
    legalLayout->setContentsMargins(0, 0, 0, 0);
    legalLayout->setSpacing(16);
    m_privacy = new BCButton(tr("Privacy policy"), {}, BCButton::Variant::link, BCButton::Size::small);
    m_terms = new BCButton(tr("Terms of use"), {}, BCButton::Variant::link, BCButton::Size::small);
    m_privacy->setFont(BC::Typography::footnote());
    m_terms->setFont(BC::Typography::footnote());
    m_privacy->setMinimumHeight(44);
    m_terms->setMinimumHeight(44);
    m_privacy->setAction([this] { m_openURL(legalURL(QStringLiteral("privacy"))); });
    m_terms->setAction([this] { m_openURL(legalURL(QStringLiteral("terms"))); });
    legalLayout->addStretch(1);
    legalLayout->addWidget(m_privacy);
    legalLayout->addWidget(m_terms);
    legalLayout->addStretch(1);
    legal->setMinimumHeight(44);
    stack->addWidget(legal);

    m_welcomeError = new BCTextLabel({}, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_welcomeError->setAlignment(Qt::AlignHCenter);
    m_welcomeError->setVisible(false);
    stack->addWidget(m_welcomeError);

    outer->addStretch(1);
    // The large stretch factor gives the column nearly all the width up to its 440 maximum; beyond
    // that the equal stretches on both sides keep it in the middle.
    outer->addWidget(column, 100);
    outer->addStretch(1);
    m_welcome = new BCBrandHero(tr("Sign in to Brindlecot"), true, content);
    return m_welcome;
}

QUrl SignInView::legalURL(const QString& page) const {
    QUrl url = m_store.api().webURL();
    QString path = url.path();
    // Adds the page below the web address's own path: "/app" and "/app/" both give "/app/privacy",
    // and an empty path gives "/privacy".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + page);
    return url;
}

void SignInView::continueWithEmail() {
    // An error left from an earlier try would otherwise still be in the store when the code step
    // opens.
    clearAuthError(m_store);
    setPath({Step::email});
}

void SignInView::goBack() {
    if (m_path.isEmpty())
        return;
    // Goes up one level at a time: from the code to the e-mail step, from there to the welcome
    // page. On the welcome page the Back shortcut does nothing.
    QList<Step> path = m_path;
    path.removeLast();
    setPath(path);
}

void SignInView::setPath(QList<Step> path) {
    // Pages of entries that stay are kept; every newly pushed entry gets a fresh page.
    const bool keepEmail = !m_path.isEmpty() && !path.isEmpty() && m_emailStep;
    // The code step stays only if both the old and the new path reach it. Going from the code back
    // to the e-mail step drops it, so the next code starts with an empty field and a new
    // countdown.
    const bool keepCode = m_path.size() >= 2 && path.size() >= 2 && m_codeStep;
    if (!keepCode && m_codeStep) {
        m_pages->removeWidget(m_codeStep);
        // The call can come from a button of this very step ("Use a different email"), so the step
        // is deleted later from the event loop and not under its own handler.
        m_codeStep->deleteLater();
        m_codeStep = nullptr;
    }
    if (!keepEmail && m_emailStep) {
        m_pages->removeWidget(m_emailStep);
        m_emailStep->deleteLater();
        m_emailStep = nullptr;
    }
    m_path = std::move(path);
    if (!m_path.isEmpty() && !m_emailStep) {
        // The request callbacks capture the store and not the view, since a request may still be
        // running after the view is gone. The store must outlive both.
        AppStore* store = &m_store;
        m_emailStep = new EmailStep(
            m_store, m_email, [this](QString email) { m_email = std::move(email); },
            tr("If your coach invited you, use that email."),
            [store](QString email) -> QCoro::Task<QString> {
                co_await store->api().supabaseAuth().requestCode(email);
                // The step puts the returned address into its field, so the person sees the
                // normalized form the code was requested for.
                co_return email;
            },
            [this](QString) { setPath({Step::email, Step::code}); });
        m_pages->addWidget(m_emailStep);
    }
    if (m_path.size() >= 2 && !m_codeStep) {
        AppStore* store = &m_store;
        m_codeStep = new CodeStep(
            m_store, m_email,
            [store](QString email) -> QCoro::Task<void> { co_await store->api().supabaseAuth().requestCode(email); },
            [store](QString email, QString code) -> QCoro::Task<void> {
                // Held in a named local, so the closure with its copies of the address and code
                // lasts until authenticate() has finished.
                std::function<QCoro::Task<void>()> operation = [store, email, code]() -> QCoro::Task<void> {
                    co_await store->api().signIn(email, code);
                };
                co_await store->authenticate(operation);
            },
            [this] { setPath({Step::email}); }, m_now);
        m_pages->addWidget(m_codeStep);
    }
    // Gives the model the new state of the path, which decides whether the welcome page may show
    // the store's error.
    m_pathEmpty = m_path.isEmpty();
    m_header->setVisible(!m_path.isEmpty());
    m_pages->setCurrentWidget(currentPage());
}

QWidget* SignInView::currentPage() const {
    // Looks for the deepest step first and falls back to the welcome page, which exists for as
    // long as the view does.
    if (m_path.size() >= 2 && m_codeStep)
        return m_codeStep;
    if (!m_path.isEmpty() && m_emailStep)
        return m_emailStep;
    return m_welcome;
}

void SignInView::apply(const Model& m) {
    m_welcomeError->setVisible(m.welcomeError.has_value());
    m_welcomeError->setText(m.welcomeError.value_or(QString()));
    // The visible line is the bare error; a screen reader also hears what failed, as it may meet
    // the line without the page around it.
    m_welcomeError->setAccessibleName(m.welcomeError ? tr("Sign-in failed. ") + *m.welcomeError : QString());
}
