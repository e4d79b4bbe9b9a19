#pragma once
// The desktop screen of one training: its plan as a run sheet of timed blocks or, while
// the training runs, one block at a time on the court; beside or below it an inspector
// with five pages; above it a toolbar with the way back, the save state and its retry,
// undo and redo, the inspector toggle, the run switch and the training's actions. It keeps
// only view state; the plan changes through the planner store, which its caller made and
// loads. While a block's court is edited the court editor takes the whole screen.
#include "base/async/Cancellation.h"
#include "design/BCFocusReturn.h"
#include "planner/data/PlannerMerge.h"
#include "planner/data/TrainingRun.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "records/Event.h"
#include "video/LocalVideoGrant.h"

#include "design/BCFocusReturn.h"
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppStore;
class BCViewTasks;
class CourtInteraction;
class QLabel;
class QMenu;
class QSplitter;
class QScrollArea;
class QStackedWidget;
class BCButton;
class QUrl;
class QVBoxLayout;
class TrainingPlannerStore;

// The inspector's pages, in menu order.
enum class TrainingSidebar { drills, attendance, guests, teams, event };

namespace trainingsidebar {
const QList<TrainingSidebar>& allCases();
// "Drills", "Attendance", "Guests", "Team Generator", "Training details".
QString title(TrainingSidebar page);
bool coachOnly(TrainingSidebar page);
} // namespace trainingsidebar

class DesktopTrainingWorkspace : public QWidget {
    Q_OBJECT
public:
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    // Builds one inspector page. The pages of later screens plug in here; until then each
    // page is a titled placeholder.
    using PageBuilder = std::function<QWidget*(TrainingSidebar page, DesktopTrainingWorkspace& workspace, QWidget* parent)>;
    static void setPageBuilder(PageBuilder builder);
    // Builds another run sheet of the plan (tests); the run sheet by default.
    using RunSheetBuilder = std::function<QWidget*(DesktopTrainingWorkspace& workspace, QWidget* parent)>;
    static void setRunSheetBuilder(RunSheetBuilder builder);

    DesktopTrainingWorkspace(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner, Event event,
                             std::function<void()> onBack, QWidget* parent = nullptr);
    ~DesktopTrainingWorkspace() override;

    // Playback's waits (tests use a fake clock); sleepFor by default.
    void setSleeper(Sleeper sleep) { m_sleep = std::move(sleep); }
    // What "Award Team Points" does (the application opens the event's point awards from
    // the workspace); without it the entry is left out.
    using PointAwardsOpener = std::function<void(QWidget* from, const QString& eventID)>;
    static void setPointAwardsOpener(PointAwardsOpener opener);
    // The time used for the run clock (tests fix it); the current time by default.
    std::function<QDateTime()> now;
    // How "Show Folder" opens the folder of a draft set aside (tests); the desktop's file
    // manager by default.
    std::function<void(const QUrl&)> openURL;

    // --- Derived ---------------------------------------------------------------------------
    // "u1:MAYBE|u2:YES": every answer to the event, sorted.
    static QString attendanceKey(const AppStore& app, const QString& eventID);
    // "7 going" from the detail's summary, else counted from the attendance, else
    // "Loading attendance…".
    static QString goingSummary(const AppStore& app, const QString& eventID);
    static constexpr int compactBelow = 760;
    // The least room under the toolbar in the compact layout.
    static constexpr int compactLeastRoom = 320;
    // The court area's minimum height in the compact layout for the available height, when
    // the inspector under it needs `inspector` (at least 180).
    static int compactCourtMinimumHeight(int height, int inspector = 180);
    std::optional<TrainingBlock> selectedBlock() const;
    bool showsDiagramEditor() const;
    bool showsRunView() const;
    bool isCompact() const;
    // When a block added now would start: the end of the plan's schedule.
    QDateTime addingAt() const;

    // --- View state and actions ---------------------------------------------------------------
    AppStore& app() const { return m_app; }
    const std::shared_ptr<TrainingPlannerStore>& planner() const { return m_planner; }
    const Event& event() const { return m_event; }
    CourtInteraction& interaction() const { return *m_interaction; }
    TrainingSidebar sidebar() const { return m_sidebar; }
    bool sidebarVisible() const { return m_sidebarVisible; }
    void setSidebarVisible(bool visible);
    void showPage(TrainingSidebar page);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    // Plays the selected block's phases; from the last phase it starts again at the first.
    void togglePhasePlayback();
    // Previous (-1) and Next (+1) block while running.
    void stepBlock(int by);
    void toggleTimer();
    void resetTimer();
    // "10:00": the countdown at a moment, in whole seconds rounded up.
    QString timerReadout(const QDateTime& at) const;
    static QString readoutText(double seconds);
    // "Block 2 of 5".
    QString blockPosition() const;
    const TrainingRunClock& clock() const { return m_clock; }
    TrainingRunClock& clock() { return m_clock; }
    bool editingDiagram() const { return m_editingDiagram; }
    void editDiagram(const QString& blockID);
    void closeDiagramEditor();
    void toggleRun();
    void retrySave();
    // The open question of a save that met another person's change to the same thing.
    class QMessageBox* mergeQuestion() const { return m_mergePrompt; }
    // Opens the drill library sheet while the plan may be edited.
    void openLibrary();
    DesktopLibraryPalette* libraryPalette() const { return m_palette; }
    // A drill added from the library: its block is chosen and the keyboard goes to its row in
    // the run sheet, where the person goes on with it.
    void showAddedBlock(const QString& blockID);
    // The actions menu's entries, rebuilt for the current state.
    void fillActionsMenu(QMenu& menu);
    QWidget* page(TrainingSidebar page) const;
    // Opens the guests page, showing the inspector if it was hidden.
    void showGuests();
    // The grant that lets a coach record and review attempts of this training here.
    std::optional<LocalVideoGrant> recordingGrant() const;

signals:
    // The selected block changed or playback stepped: the run view redraws.
    void runStateChanged();
    // The court editor took the whole screen, or gave it back.
    void courtEditorShown(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The inspector's page asking for another size (its filters took another line).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeRunView();
    void scheduleRefresh();
    void refresh();
    void refreshToolbar();
    // The back, inspector and run buttons show their symbols only where with their words the
    // toolbar takes more than one line (a narrow window, the largest text).
    void fitToolbar();
    void refreshLayout();
    void refreshCourtArea();
    void refreshInspector();
    void selectedBlockChanged();
    void coachChanged();
    // Takes the training as the store has it now; the event's page is built again when what it
    // shows (title, time, place, team, description) changed.
    void followEvent();
    void scopeChanged();
    QDateTime currentTime() const;
    static QCoro::Task<void> playPhases(QPointer<DesktopTrainingWorkspace> self, CancellationToken token);
    static QCoro::Task<void> refreshParticipants(QPointer<DesktopTrainingWorkspace> self, CancellationToken token);

    AppStore& m_app;
    const std::shared_ptr<TrainingPlannerStore> m_planner;
    Event m_event; // followed in the store (followEvent)
    const std::function<void()> m_onBack;
    std::unique_ptr<CourtInteraction> m_interaction;
    Sleeper m_sleep;
    bool m_sidebarVisible = true;
    TrainingSidebar m_sidebar = TrainingSidebar::attendance;
    bool m_playing = false;
    TrainingRunClock m_clock;
    bool m_editingDiagram = false;
    bool m_refreshQueued = false;
    bool m_wasCoach = false;
    std::optional<QString> m_seenBlockID;
    BCViewTasks* m_tasks = nullptr;
    QPointer<DesktopLibraryPalette> m_palette;

    QStackedWidget* m_content = nullptr; // planning frame or court editor
    QWidget* m_frame = nullptr;
    QWidget* m_editorHost = nullptr;
    QWidget* m_editor = nullptr;
    std::optional<QString> m_editorBlockID;
    BCFocusReturn m_editorFocusReturn;
    BCButton* m_back = nullptr;
    QLabel* m_saveStatus = nullptr;
    BCButton* m_retry = nullptr;
    BCButton* m_undo = nullptr;
    BCButton* m_redo = nullptr;
    BCButton* m_toggleInspector = nullptr;
    BCButton* m_run = nullptr;
    BCButton* m_actions = nullptr;
    QScrollArea* m_body = nullptr; // under the toolbar, holding the split
    QSplitter* m_split = nullptr;
    QStackedWidget* m_courtArea = nullptr;
    QWidget* m_runSheet = nullptr;
    QWidget* m_emptyPlan = nullptr;
    QWidget* m_runView = nullptr;
    QLabel* m_runTitle = nullptr;
    QWidget* m_runFocus = nullptr;
    QLabel* m_runPosition = nullptr;
    QWidget* m_runPhase = nullptr;
    BCButton* m_playPhases = nullptr;
    BCButton* m_previous = nullptr;
    QLabel* m_readout = nullptr;
    BCButton* m_timer = nullptr;
    BCButton* m_resetTimer = nullptr;
    BCButton* m_next = nullptr;
    class BCTicker* m_ticker = nullptr;
    void refreshRunView();
    QWidget* m_inspector = nullptr;
    QLabel* m_inspectorTitle = nullptr;
    QStackedWidget* m_pages = nullptr;
    QMap<TrainingSidebar, QWidget*> m_builtPages;
    QWidget* m_syncBanner = nullptr;
    QLabel* m_syncText = nullptr;
    QLabel* m_syncTitle = nullptr;
    class BCButton* m_retrySync = nullptr;
    class BCButton* m_dismissNotice = nullptr;
    class BCButton* m_showNoticeFolder = nullptr;
    QWidget* m_inspectorHeader = nullptr;
    BCButton* m_sidebarBack = nullptr;
    QList<LocalVideoGrant> m_recordingGrants;
    QPointer<class QMessageBox> m_mergePrompt;
    std::optional<PlannerMerge::Question> m_mergeShown;    // what the open prompt asks
    std::optional<PlannerMerge::Question> m_mergeDeferred; // put off with "Decide later"
    void refreshMergeQuestion();
    static QCoro::Task<void> loadRecordingGrants(QPointer<DesktopTrainingWorkspace> self, CancellationToken token);
};
