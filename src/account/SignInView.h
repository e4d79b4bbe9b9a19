#pragma once
// Sign-in and sign-up in one flow: the welcome page, the e-mail step (a one-time code is
// e-mailed) and the code step (the code is verified through the store). The path of pushed
// steps is the screen's state machine; the root view replaces the whole screen once the
// store's phase moves on. The two steps are reused by the claim-link sign-in.
#include "design/BCBrand.h"
#include "design/BCHeroField.h"
#include "design/BCRender.h"
#include "design/BCTicker.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCBanner;

class BCButton;
class BCTextLabel;
class QStackedWidget;

namespace SignInText {
// The address as sent: trimmed of whitespace and newlines, lower-cased.
QString normalizedEmail(const QString& email);
// The resend countdown: whole seconds rounded up, shown as m:ss.
qint64 remainingSeconds(std::chrono::milliseconds resendAt, std::chrono::milliseconds now);
QString countdown(qint64 seconds);
} // namespace SignInText

class EmailStep : public BCStepScreen {
    Q_OBJECT
public:
    using Request = std::function<QCoro::Task<QString>(QString)>;

    EmailStep(AppStore& store, QString email, std::function<void(QString)> setEmail, QString hint, Request request,
              std::function<void(QString)> sent, QWidget* parent = nullptr);

    QCoro::Task<void> submit();
    bool canSubmit() const;
    // Why the address cannot be sent yet, shown under the field while Send code greys.
    static std::optional<QString> emailRefusal(const QString& typed);
    bool isSending() const { return m_sending.value(); }
    std::optional<QString> error() const { return m_error.value(); }

    BCHeroField* field() const { return m_field; }
    BCButton* sendButton() const { return m_send; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Model {
        bool sending = false;
        bool canSubmit = false;
        std::optional<QString> error;
        std::optional<QString> refusal;
        bool operator==(const Model&) const = default;
    };
    void apply(const Model& model);

    AppStore& m_store;
    std::function<void(QString)> m_setEmail;
    Request m_request;
    std::function<void(QString)> m_sent;
    QProperty<QString> m_email;
    QProperty<bool> m_sending{false};
    QProperty<std::optional<QString>> m_error;
    BCHeroField* m_field;
    BCButton* m_send;
    bool m_focusedOnce = false;
    BCRender<Model> m_render;
};

class CodeStep : public BCStepScreen {
    Q_OBJECT
public:
    using ResendCode = std::function<QCoro::Task<void>(QString)>;
    using Verify = std::function<QCoro::Task<void>(QString, QString)>;
    static constexpr std::chrono::milliseconds resendDelay{60000};

    CodeStep(AppStore& store, QString email, ResendCode resendCode, Verify verify, std::function<void()> changeEmail,
             BCTicker::Now now, QWidget* parent = nullptr);

    QCoro::Task<void> submit();
    QCoro::Task<void> resend();
    bool canVerify() const;
    QString email() const { return m_emailText; }
    QString code() const { return m_code.value(); }
    bool isResending() const { return m_resending.value(); }
    std::optional<QString> resendError() const { return m_resendError.value(); }

    BCBanner* banner() const { return m_banner; }
    BCHeroField* field() const { return m_field; }
    BCTextLabel* countdownLabel() const { return m_countdown; }
    BCButton* resendButton() const { return m_resend; }
    BCButton* changeEmailButton() const { return m_changeEmail; }
    BCButton* signInButton() const { return m_signIn; }
    BCTicker* ticker() const { return m_ticker; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Model {
        bool authenticating = false;
        bool canVerify = false;
        std::optional<QString> fieldError;
        std::optional<QString> refusal;
        bool codeEmpty = true;
        qint64 remaining = 0;
        bool resending = false;
        bool operator==(const Model&) const = default;
    };
    void apply(const Model& model);

    AppStore& m_store;
    QString m_emailText;
    ResendCode m_resendCode;
    Verify m_verify;
    std::function<void()> m_changeEmailAction;
    BCTicker::Now m_now;
    QProperty<QString> m_code;
    QProperty<std::chrono::milliseconds> m_resendAt;
    QProperty<std::chrono::milliseconds> m_tickNow;
    QProperty<bool> m_resending{false};
    QProperty<std::optional<QString>> m_resendError;
    BCBanner* m_banner;
    BCHeroField* m_field;
    BCTextLabel* m_countdown;
    BCButton* m_resend;
    BCButton* m_changeEmail;
    BCButton* m_signIn;
    BCTicker* m_ticker;
    bool m_focusedOnce = false;
    BCRender<Model> m_render;
};

class SignInView : public QWidget {
    Q_OBJECT
public:
    enum class Step { email, code };

    SignInView(AppStore& store, QList<Step> path = {}, QString email = {}, QWidget* parent = nullptr);

    QList<Step> path() const { return m_path; }
    void setPath(QList<Step> path);
    // The platform's back navigation: pops the top step.
    void goBack();
    QString email() const { return m_email; }
    // The clock of the resend countdown (tests give a fake one).
    void setClock(BCTicker::Now now) { m_now = std::move(now); }

    BCBrandHero* welcomePage() const { return m_welcome; }
    BCButton* continueButton() const { return m_continue; }
    BCTextLabel* welcomeError() const { return m_welcomeError; }
    BCButton* privacyLink() const { return m_privacy; }
    BCButton* termsLink() const { return m_terms; }
    BCButton* backButton() const { return m_back; }
    EmailStep* emailStep() const { return m_emailStep; }
    CodeStep* codeStep() const { return m_codeStep; }
    QWidget* currentPage() const;

    QUrl legalURL(const QString& page) const;
    // How links open (the browser unless a test gives its own).
    void setOpenURL(std::function<void(QUrl)> open) { m_openURL = std::move(open); }

private:
    struct Model {
        std::optional<QString> welcomeError;
        bool operator==(const Model&) const = default;
    };
    void apply(const Model& model);
    void continueWithEmail();
    QWidget* buildWelcome();

    AppStore& m_store;
    QList<Step> m_path;
    QProperty<bool> m_pathEmpty{true};
    QString m_email;
    BCTicker::Now m_now = BCTicker::steadyNow();
    std::function<void(QUrl)> m_openURL;
    QStackedWidget* m_pages;
    QWidget* m_header;
    BCButton* m_back;
    BCBrandHero* m_welcome = nullptr;
    BCButton* m_continue = nullptr;
    BCTextLabel* m_welcomeError = nullptr;
    BCButton* m_privacy = nullptr;
    BCButton* m_terms = nullptr;
    QPointer<EmailStep> m_emailStep;
    QPointer<CodeStep> m_codeStep;
    BCRender<Model> m_render;
};
