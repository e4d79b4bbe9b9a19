#pragma once
// Approving, from this signed-in computer, a sign-in that a web browser started: the code
// is checked, the asking browser and the code's end are shown, and only an explicit
// "Sign in" approves. The state lives in the view; closing the sheet discards it.
#include "account/AccountPage.h"
#include "api/WebSignIn.h"
#include "base/async/Cancellation.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCProgressBar;
class BCTextLabel;
class BCViewTasks;

// One line of plain text, elided at the end when it does not fit.
class WebSignInElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WebSignInElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
};

class WebSignInApproval : public QWidget {
    Q_OBJECT
public:
    WebSignInApproval(AppStore& store, WebSignIn::Request request, std::function<void()> done, QWidget* parent = nullptr);
    ~WebSignInApproval() override;

    // The text of a failed check or approval: a used or expired code has its own.
    static QString failureMessage(const std::exception_ptr& error);

    QCoro::Task<void> approve();

    std::optional<WebSignIn::Inspection> inspection() const { return m_inspection; }
    std::optional<QString> failure() const { return m_failure; }
    bool isApproving() const { return m_approving; }
    bool isApproved() const { return m_approved; }

    BCProgressBar* progress() const { return m_progress; }
    BCTextLabel* question() const { return m_question; }
    BCTextLabel* explanation() const { return m_explanation; }
    WebSignInElidedLabel* browserLabel() const { return m_browser; }
    BCTextLabel* validUntilLabel() const { return m_validUntil; }
    BCButton* approveButton() const { return m_approve; }
    BCButton* declineButton() const { return m_decline; }
    BCTextLabel* failureTitle() const { return m_failureTitle; }
    BCTextLabel* failureText() const { return m_failureText; }
    BCButton* closeButton() const { return m_close; }
    BCTextLabel* approvedLabel() const { return m_approvedLabel; }
    BCButton* doneButton() const { return m_done; }

private:
    QCoro::Task<void> inspect(CancellationToken token);
    void refresh();

    AppStore& m_store;
    WebSignIn::Request m_request;
    std::function<void()> m_doneAction;
    std::optional<WebSignIn::Inspection> m_inspection;
    std::optional<QString> m_failure;
    bool m_approving = false;
    bool m_approved = false;
    BCViewTasks* m_tasks;
    BCProgressBar* m_progress;
    QWidget* m_form;
    BCTextLabel* m_question;
    BCTextLabel* m_explanation;
    WebSignInElidedLabel* m_browser;
    BCTextLabel* m_validUntil;
    BCButton* m_approve;
    BCButton* m_decline;
    QWidget* m_failed;
    BCTextLabel* m_failureTitle;
    BCTextLabel* m_failureText;
    BCButton* m_close;
    QWidget* m_success;
    BCTextLabel* m_approvedLabel;
    BCButton* m_done;
};

// The sheet "Sign in on a computer" around the approval.
class WebSignInLinkSheet : public AccountPage {
    Q_OBJECT
public:
    WebSignInLinkSheet(AppStore& store, WebSignIn::Request request, std::function<void()> dismiss,
                       QWidget* parent = nullptr);
    WebSignInApproval* approval() const { return m_approval; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    WebSignInApproval* m_approval;
};
