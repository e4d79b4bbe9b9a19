#pragma once
// The sheet every answer passes through: the option, an optional reason, and the save.
// Own answers, a coach's answer for a member and answers for a guest share it.
#include "records/ResponseStatus.h"
#include "design/BCSheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class AppStore;
class QAbstractButton;
class QComboBox;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class BCTextLabel;
namespace eventsui { class RecoveryBlock; }

// One pending response edit.
struct ResponseDraft {
    QUuid id;
    QString eventID;
    QString eventTitle;
    std::optional<QString> memberID;
    std::optional<QString> memberName;
    std::optional<ResponseStatus> previous;
    QString previousReason;
    std::optional<ResponseStatus> selected;
    bool isGuest = false;
    // The member's own stored name when it is not blank; `memberName` may be the e-mail
    // address or "Team member" shown in its place, which must never become a guest's name.
    std::optional<QString> ownName;
    bool operator==(const ResponseDraft&) const = default;
};

class ResponseSheet : public BCSheet {
    Q_OBJECT
public:
    enum class Detent { medium, memberFraction, large };
    // The most characters of a reason.
    static constexpr qsizetype longestReason = 500;

    ResponseSheet(AppStore& store, ResponseDraft draft, std::function<void()> onSaved, QWidget* parent = nullptr);

    const ResponseDraft& draft() const { return m_draft; }
    std::optional<ResponseStatus> selected() const { return m_selected; }
    QString reason() const { return m_reason; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    Detent detent() const { return m_detent; }
    // The heights offered now: large only at accessibility text sizes.
    QList<Detent> allowedDetents() const;
    void setDetent(Detent detent);

    bool hasChanges() const;
    QString stillMarkedMessage() const;
    // The label of an answer inside a sentence ("going", "maybe", "not going").
    static QString sentenceLabel(ResponseStatus status);

    void select(ResponseStatus status);
    // The reason an answer form shows for the `chosen` answer until one is typed: the one
    // recorded with the `recorded` answer, except for Going chosen over another answer.
    static QString reasonShownFor(std::optional<ResponseStatus> recorded, const QString& recordedReason,
                                  std::optional<ResponseStatus> chosen);
    void setReason(const QString& reason);
    // Starts the save (the "Save" button's action).
    void save();

    // A coach's actions: the position for this event, and a guest's removal or conversion.
    static QString positionLabel(const QString& code);
    void setPosition(std::optional<QString> position);
    void removeGuest();
    void convertGuest();
    void confirmRemoval();
    void confirmConversion();
    std::optional<QString> positionError() const { return m_positionError; }
    std::optional<QString> removalError() const { return m_removalError; }
    // The open confirmation, if any (tests press its buttons).
    QMessageBox* currentAlert() const;

private:
    void refresh();
    void refreshCoachSections();
    void openAlert(const QString& title, const QString& message, const QString& confirm, bool destructive,
                   std::function<void()> action);
    enum class GuestAct { removal, conversion };
    static QCoro::Task<void> runGuestAct(QPointer<ResponseSheet> self, AppStore* store, GuestAct act, QString eventID,
                                         QString memberID, std::optional<QString> name);
    static QCoro::Task<void> runPosition(QPointer<ResponseSheet> self, AppStore* store, QString eventID,
                                         QString memberID, std::optional<QString> position);
    void applyDetent();
    static QCoro::Task<void> runSave(QPointer<ResponseSheet> self, AppStore* store, QString eventID,
                                     std::optional<QString> memberID, ResponseStatus status, QString reason);

    AppStore& m_store;
    ResponseDraft m_draft;
    std::function<void()> m_onSaved;
    std::optional<ResponseStatus> m_selected;
    QString m_reason;
    // The person typed the reason here: it stays whatever answer is chosen.
    bool m_reasonTyped = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    Detent m_detent;

    QWidget* m_form = nullptr;
    QList<QAbstractButton*> m_options;
    QList<QWidget*> m_checks;
    QPlainTextEdit* m_reasonField = nullptr;
    eventsui::RecoveryBlock* m_errorBlock = nullptr;
    QWidget* m_progress = nullptr;

    std::optional<QString> m_positionError;
    std::optional<QString> m_removalError;
    QPointer<QMessageBox> m_alert;
    QWidget* m_positionSection = nullptr;
    QComboBox* m_positionPicker = nullptr;
    BCTextLabel* m_positionErrorLabel = nullptr;
    QWidget* m_guestSection = nullptr;
    BCButton* m_convertButton = nullptr;
    BCButton* m_removeButton = nullptr;
    BCTextLabel* m_removalErrorLabel = nullptr;
};
