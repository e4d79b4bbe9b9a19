#pragma once
// The summary pane of the calendar: one event's title, start, place, closure, answers
// and description with the ways to its other screens, and, for upcoming events, the
// signed-in user's own answer form (or the lock of an unrated match).
#include "base/async/Cancellation.h"
#include "design/BCFocusReturn.h"
#include "records/Event.h"
#include "records/ResponseStatus.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCClampedText;
class BCTextLabel;
class BCViewTasks;
class QDialog;
class QLineEdit;
class QPushButton;
class QBoxLayout;
class BCButton;
class BCFieldMessage;
class BCSegmentedControl;
class BCWordFlow;
namespace eventsui { class RecoveryBlock; }

class DesktopEventSummary : public QWidget {
    Q_OBJECT
public:
    DesktopEventSummary(AppStore& store, Event event, bool editable, QWidget* parent = nullptr);

    const Event& event() const { return m_event; }
    // The same event as the list now has it (moved, renamed, closed): the pane shows its new
    // values and keeps the answer being typed. Another event's value is ignored.
    void setEvent(const Event& event);
    bool editable() const { return m_editable; }
    std::optional<ResponseStatus> choice() const { return m_choice; }
    const QString& reason() const { return m_reason; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    bool canSave() const;
    // Why Save response is greyed (not while it saves), or nothing.
    std::optional<QString> refusal() const;
    QString savedReason() const;

    void choose(ResponseStatus status);
    void setReason(const QString& reason);
    void save();
    void rateMatch();
    QDialog* ratingSheet() const { return m_ratingSheet; }

    // Never less tall than the wrapped texts need at the pane's width: the splitter that holds
    // the pane asks only for its minimum size, which counts each wrapped text as one line. No
    // wider than its widest column: below the width the columns need side by side (a narrow
    // window, a large text size) the form goes under the summary.
    QSize minimumSizeHint() const override;
    bool isStacked() const;

signals:
    // A destination case name ("event", "attendance", "matchPlan") and the event's id.
    void destinationRequested(const QString& destination, const QString& eventID);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRender();
    void render();
    void showEventTexts();
    // The answer's editor: the choices, the reason with its count and note, Save response and
    // why it is greyed.
    void makeEditor();
    // A flat button that opens the event's `destination`.
    QPushButton* linkButton(const QString& text, const QString& destination);
    static QCoro::Task<void> runSave(QPointer<DesktopEventSummary> self, AppStore* store, QString eventID,
                                     ResponseStatus status, QString reason);

    AppStore& m_store;
    Event m_event;
    bool m_editable;
    std::optional<ResponseStatus> m_choice;
    QString m_reason;
    bool m_saving = false;
    // The control acted on before the form greyed for the save gets the keyboard back.
    BCFocusReturn m_saveFocusReturn;
    std::optional<QString> m_error;
    bool m_appeared = false;
    bool m_renderQueued = false;
    std::optional<ResponseStatus> m_followedStatus;
    QString m_followedReason;
    // The person typed the reason here: it stays whatever answer is chosen.
    bool m_reasonTyped = false;
    QPointer<QDialog> m_ratingSheet;

    BCViewTasks* m_tasks = nullptr;
    BCTextLabel* m_title = nullptr;
    BCTextLabel* m_when = nullptr;
    QWidget* m_placeLine = nullptr;
    BCTextLabel* m_place = nullptr;
    QWidget* m_closureLine = nullptr;
    BCTextLabel* m_closure = nullptr;
    BCClampedText* m_description = nullptr;
    BCTextLabel* m_summary = nullptr;
    eventsui::RecoveryBlock* m_detailError = nullptr;
    BCWordFlow* m_links = nullptr;
    QPushButton* m_openLink = nullptr;
    QPushButton* m_attendance = nullptr; // made when first shown
    QPushButton* m_matchPlanLink = nullptr; // a match's only
    QBoxLayout* m_columns = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_form = nullptr;
    QWidget* m_lock = nullptr;
    BCTextLabel* m_lockText = nullptr;
    QWidget* m_editor = nullptr; // made when the event first takes an answer
    BCSegmentedControl* m_picker = nullptr;
    QLineEdit* m_reasonField = nullptr;
    BCButton* m_save = nullptr;
    BCFieldMessage* m_refusal = nullptr;
    BCTextLabel* m_errorText = nullptr;
    QWidget* m_errorRow = nullptr;
};
