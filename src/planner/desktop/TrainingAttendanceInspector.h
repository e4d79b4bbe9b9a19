#pragma once
// The attendance page of a training's inspector: counts, a search and a response filter
// over the members of the training, grouped for a coach into those without an answer and
// those who answered. A coach answers for members in place: each click is queued and the
// queue saved one change at a time, with a toast and an undo; reasons are typed under the
// row. The response editor and the guest editor open in place of the list. The page keeps
// only view state; every answer comes from the store and every change is a store call.
#include "api/contracts/Attendee.h"
#include "base/async/Cancellation.h"
#include "events/EventDetail.h"
#include "events/ui/ResponseSheet.h"
#include "records/Event.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class BCViewTasks;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QPushButton;
class BCButton;
class QToolButton;
class QVBoxLayout;
class TrainingGuestEditor;
class TrainingResponseEditor;

// One queued change of a member's answer.
struct InlineResponse {
    QUuid id;
    QString memberID;
    QString name;
    ResponseStatus status = ResponseStatus::going;
    QString reason;
    std::optional<ResponseStatus> previous;
    QString previousReason;
    bool showsToast = true;

    // The change that puts the shown answer back; none when there was no answer before.
    std::optional<InlineResponse> reverted() const;
    bool operator==(const InlineResponse&) const = default;
};

// A change whose save failed, with the sentence to show.
struct FailedResponse {
    InlineResponse change;
    QString message;
};

class TrainingAttendanceInspector : public QWidget {
    Q_OBJECT
public:
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    static constexpr std::chrono::seconds toastLifetime{6};

    TrainingAttendanceInspector(AppStore& app, QString eventID, std::function<void()> showGuests,
                                QWidget* parent = nullptr);
    ~TrainingAttendanceInspector() override;

    // The toast's wait (tests use a fake clock); sleepFor by default.
    void setSleeper(Sleeper sleep) { m_sleep = std::move(sleep); }

    // --- Derived ---------------------------------------------------------------------------
    QList<AttendanceEntry> entries() const;
    QList<AttendanceEntry> visibleEntries() const;
    std::optional<ResponseStatus> status(const AttendanceEntry& entry) const;
    QString reason(const AttendanceEntry& entry) const;
    // "5 Going · 2 Maybe · 1 Not going"; the coach's "3 No response · 1 Guest".
    QString countsLine() const;
    QString coachCountsLine() const;
    // "Going (5)": the filter's title and how many saved answers it matches.
    QString filterOption(AttendanceFilter filter) const;
    // "Anna · Maybe", or "Anna · Reason saved" when only the reason changed.
    static QString toastText(const InlineResponse& change);
    // "No response  3" with the count in the user's locale.
    static QString groupTitle(const QString& title, qsizetype count);
    bool isLoading() const;
    bool isWriting() const;

    // --- View state ---------------------------------------------------------------------------
    const QString& eventID() const { return m_eventID; }
    void setEventID(const QString& eventID);
    AttendanceFilter filter() const { return m_filter; }
    void setFilter(AttendanceFilter filter);
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    const std::optional<ResponseDraft>& draft() const { return m_draft; }
    bool addingGuest() const { return m_addingGuest; }
    void setAddingGuest(bool adding);
    const QList<InlineResponse>& pending() const { return m_pending; }
    bool saveRunning() const { return m_saveRunning; }
    const std::optional<FailedResponse>& failed() const { return m_failed; }
    const std::optional<InlineResponse>& lastChange() const { return m_lastChange; }
    const QSet<QString>& triage() const { return m_triage; }
    const std::optional<QString>& reasonFor() const { return m_reasonFor; }
    QString reasonText() const;
    const std::optional<QString>& hovered() const { return m_hovered; }

    // --- Actions ------------------------------------------------------------------------------
    // A click on a response segment of a coach's row.
    void select(ResponseStatus status, const AttendanceEntry& entry);
    void beginReason(const AttendanceEntry& entry);
    void setReasonText(const QString& text);
    // Return or focus loss in the reason field.
    void commitReason();
    // Escape in the reason field: closes it and saves nothing.
    void cancelReason();
    void enqueue(InlineResponse change);
    void retry(const FailedResponse& failure);
    void undo(const InlineResponse& inverse);
    // Opens the confirmation; markAllGoing() is its action.
    void confirmAllGoing();
    void markAllGoing();
    void editResponse(const AttendanceEntry& entry);
    void hover(bool inside, const QString& memberID);
    // The coach row's context menu for an entry.
    void fillRowMenu(QMenu& menu, const AttendanceEntry& entry);
    // The refresh button's and the notices' action; not tied to the page.
    QCoro::Task<void> reload();
    QMessageBox* currentAlert() const;
    TrainingResponseEditor* responseEditor() const;
    TrainingGuestEditor* guestEditor() const;
    QLineEdit* reasonField() const { return m_reasonField; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<void> runReload(QPointer<TrainingAttendanceInspector> self, AppStore* app, QString eventID,
                                       CancellationToken token);
    static QCoro::Task<void> saveLoop(QPointer<TrainingAttendanceInspector> self, AppStore* app, QString eventID,
                                      quint64 generation, CancellationToken token);
    static QCoro::Task<void> savePending(QPointer<TrainingAttendanceInspector> self, AppStore* app, QString eventID,
                                         quint64 generation, CancellationToken token);
    static QCoro::Task<void> expireToast(QPointer<TrainingAttendanceInspector> self, CancellationToken token);
    void resetInlineState();
    void coachChanged();
    void scheduleRender();
    void render();
    void renderNotices(const std::optional<EventDetail>& detail);
    void renderList();
    QWidget* memberInfo(const AttendanceEntry& entry, const QString& reason, QWidget* parent);
    QWidget* coachRow(const AttendanceEntry& entry, QWidget* parent);
    QWidget* plainRow(const AttendanceEntry& entry, QWidget* parent);
    void restyleRows();
    void placeToast();
    std::optional<AttendanceEntry> entryFor(const QString& memberID) const;

    AppStore& m_app;
    QString m_eventID;
    const std::function<void()> m_showGuests;
    Sleeper m_sleep;
    AttendanceFilter m_filter = AttendanceFilter::all;
    QString m_search;
    std::optional<ResponseDraft> m_draft;
    bool m_addingGuest = false;
    QList<InlineResponse> m_pending;
    // The queue's save task: its generation names the task allowed to save and to clear it.
    bool m_saveRunning = false;
    quint64 m_saveGeneration = 0;
    std::unique_ptr<CancellationSource> m_saveSource;
    std::optional<FailedResponse> m_failed;
    std::optional<InlineResponse> m_lastChange;
    QSet<QString> m_triage;
    std::optional<QString> m_reasonFor;
    bool m_focusReason = false;
    std::optional<QString> m_hovered;
    bool m_wasCoach = false;
    bool m_renderQueued = false;
    bool m_rebuilding = false;
    QPointer<QMessageBox> m_alert;

    BCViewTasks* m_tasks = nullptr;
    QWidget* m_loadingMark = nullptr;
    BCButton* m_refresh = nullptr;
    BCButton* m_addGuest = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_coachCounts = nullptr;
    QWidget* m_guestsSummaryHost = nullptr;
    QPointer<class TrainingGuestsSummary> m_guestsSummary;
    QWidget* m_notices = nullptr;
    QWidget* m_loadingTraining = nullptr;
    QWidget* m_editorHost = nullptr;
    QPointer<TrainingResponseEditor> m_responseEditor;
    QUuid m_editorDraftID;
    QPointer<TrainingGuestEditor> m_guestEditor;
    QWidget* m_list = nullptr;
    QLineEdit* m_searchField = nullptr;
    QComboBox* m_filterPicker = nullptr;
    QWidget* m_failedHost = nullptr;
    QWidget* m_rows = nullptr;
    QLabel* m_help = nullptr;
    QWidget* m_loadingAttendance = nullptr;
    QLineEdit* m_reasonField = nullptr;
    QHash<QString, QWidget*> m_rowWidgets;
    QWidget* m_toast = nullptr;
    QLabel* m_toastText = nullptr;
    QPushButton* m_undo = nullptr;
};
