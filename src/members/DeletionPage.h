#pragma once
// What the account and team deletion pages are built from: the page frame (title, intro,
// content that scrolls, actions pinned under it), the card naming what is deleted, the
// titled groups of consequences and the note under the button; and the sheet that
// confirms a deletion with a code e-mailed to the account.
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class BCButton;
class BCFieldMessage;
class BCTextLabel;
class QLineEdit;
class QTimer;

namespace deletion {

QWidget* page(const QString& title, const QString& intro, const QList<QWidget*>& content,
              const QList<QWidget*>& actions);
QWidget* subject(const QString& title, const QString& detail, QWidget* lead);
QWidget* section(const QString& title, const QList<QWidget*>& rows);
QWidget* row(const QString& symbol, const QString& title, const std::optional<QString>& detail = std::nullopt,
             bool warning = false);
QWidget* footnote(const QString& text);

} // namespace deletion

class ConfirmDeletionSheet : public BCSheet {
    Q_OBJECT
public:
    using Confirm = std::function<QCoro::Task<void>(QString)>;
    ConfirmDeletionSheet(AppStore& store, QString action, QString purpose, Confirm confirm, QWidget* parent = nullptr);
    ~ConfirmDeletionSheet() override;

    // The resend label for the seconds left: "Send a new code" or "Send a new code in 0:SS".
    static QString resendLabel(qint64 remaining);
    // Seconds from `now` to `resendAt`, rounded up.
    static qint64 remainingSeconds(const QDateTime& now, const QDateTime& resendAt);

    // The code as typed, every key kept; its digits are the code (spaces and dashes between
    // them, as a pasted "123 456", are no part of it).
    void setCode(const QString& typed);
    QString code() const { return m_code; }
    QString digits() const;
    // Why the text typed is not a code, or nothing when it is one.
    std::optional<QString> codeRefusal() const;
    std::optional<QString> email() const { return m_email; }
    std::optional<QString> error() const { return m_error; }
    bool sending() const { return m_sending; }
    bool deleting() const { return m_deleting; }
    void sendCode();
    void submit();
    // Redraws the resend control from the store's clock (the one-second timer calls it).
    void tick();
    BCButton* resendButton() const { return m_resend; }
    BCButton* deleteButton() const { return m_delete; }
    void reject() override;

private:
    static QCoro::Task<void> runSend(QPointer<ConfirmDeletionSheet> self, AppStore* store);
    static QCoro::Task<void> runSubmit(QPointer<ConfirmDeletionSheet> self, AppStore* store, Confirm confirm,
                                       QString digits);
    void refresh();

    AppStore& m_store;
    QString m_action;
    QString m_purpose;
    Confirm m_confirm;
    std::optional<QString> m_email;
    QString m_code;
    bool m_sending = false;
    bool m_deleting = false;
    std::optional<QString> m_error;
    QDateTime m_resendAt;
    BCTextLabel* m_header = nullptr;
    QLineEdit* m_field = nullptr;
    BCFieldMessage* m_codeLine = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCButton* m_resend = nullptr;
    BCButton* m_delete = nullptr;
    QTimer* m_timer = nullptr;
};
