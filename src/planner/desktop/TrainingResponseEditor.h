#pragma once
// The inline form in which a coach edits one person's answer to a training: the response
// and reason saved together, a team member's position for this training (saved at once),
// and for a guest the removal from the training or the conversion into a team member.
#include "events/ui/ResponseSheet.h"
#include "records/EventPositions.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class QComboBox;
class QLabel;
class QMessageBox;
class QPlainTextEdit;
class BCButton;
class QVBoxLayout;
class TrainingAttendanceNotice;

class TrainingResponseEditor : public QWidget {
    Q_OBJECT
public:
    enum class FailedAction { response, removeGuest, convertGuest };

    TrainingResponseEditor(AppStore& app, ResponseDraft draft, std::function<void()> onDone,
                           QWidget* parent = nullptr);

    const ResponseDraft& draft() const { return m_draft; }
    std::optional<ResponseStatus> selected() const { return m_selected; }
    QString reason() const { return m_reason; }
    bool hasChanges() const;
    bool isBusy() const;
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    FailedAction failedAction() const { return m_failedAction; }
    std::optional<QString> positionError() const { return m_positionError; }
    // The position the picker shows: the pending one while it is in force, else the saved one.
    std::optional<QString> shownPosition() const;
    bool hasPendingPosition() const { return m_hasPendingPosition; }
    // "Season (S)" or "Season (none)"; then "OH · Outside hitter" and the others.
    QStringList positionOptions() const;
    QMessageBox* currentAlert() const { return m_alert; }

    void select(std::optional<ResponseStatus> status);
    void setReason(const QString& reason);
    void choosePosition(std::optional<QString> position);
    void keepSavedPosition();
    // Each starts its action in a task that outlives the editor; each checks its guard.
    void saveResponse();
    void savePosition();
    void removeGuest();
    void convertGuest();
    void retry();
    void confirmRemoval();
    void confirmConversion();

private:
    std::optional<EventPositions> positions() const;
    void scheduleRefresh();
    void refresh();
    bool mayAct() const;
    void begin(FailedAction action);
    enum class Act { response, position, removal, conversion };
    static QCoro::Task<void> run(QPointer<TrainingResponseEditor> self, AppStore* app, Act act, ResponseDraft draft,
                                 std::optional<ResponseStatus> status, QString reason,
                                 std::optional<QString> position);
    void openAlert(const QString& title, const QString& message, const QString& confirm, bool destructive,
                   std::function<void()> action);

    AppStore& m_app;
    const ResponseDraft m_draft;
    const std::function<void()> m_onDone;
    std::optional<ResponseStatus> m_selected;
    QString m_reason;
    bool m_saving = false;
    std::optional<QString> m_error;
    FailedAction m_failedAction = FailedAction::response;
    std::optional<QString> m_positionError;
    std::optional<QString> m_pendingPosition;
    bool m_hasPendingPosition = false;
    bool m_refreshQueued = false;
    bool m_filling = false;
    QPointer<QMessageBox> m_alert;

    QWidget* m_form = nullptr;
    QComboBox* m_status = nullptr;
    QPlainTextEdit* m_reasonField = nullptr;
    QWidget* m_positionBlock = nullptr;
    QComboBox* m_position = nullptr;
    QWidget* m_positionErrorHost = nullptr;
    QWidget* m_errorHost = nullptr;
    QWidget* m_progress = nullptr;
    BCButton* m_save = nullptr;
    QWidget* m_guestActions = nullptr;
};
