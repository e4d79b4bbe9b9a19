#pragma once
// The desktop screen on which a coach scouts one match: the toolbar row, the
// match video with the rally strips, the touch log, the entry bar, theater mode,
// the sheets and confirmations of the scout. It owns the video, the voice input
// and, while a phone is used as remote, the Scouting Remote host; it publishes
// the controls the "Scout" menu and the scouting keys act on.
#include "base/async/TaskKeeper.h"
#include "scouting/remote/ScoutingRemoteTransport.h"
#include "scouting/ui/ScoutingControls.h"
#include "scouting/ui/ScoutingModalKey.h"
#include "scouting/ui/ScoutingScreenParts.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QProperty>
#include <QWidget>
#include <memory>
#include <optional>

class AppStore;
class BCButton;
class BCSpringMotion;
class BCSymbolLabel;
class BCFlagPresentationCore;
class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class ScoutInputPanel;
class ScoutingRemoteHost;
class ScoutingRemoteWorkspace;
class ScoutingVideo;
class ScoutWorkspaceWatcher;
class SpeechTranscriber;
class VoiceInput;
template <typename T> class BCPresentation;
class BCFlagPresentation;

struct ScoutingScreenEnvironment {
    // Current account and match video jobs; may be null (then `currentAccountID` must be set).
    AppStore* store = nullptr;
    // Leaves the screen (the navigation's pop).
    std::function<void()> dismiss = [] {};
    ScoutingRemoteTransport remoteTransport = ScoutingRemoteTransport::network();
    // The shared recogniser; the application's own when null.
    SpeechTranscriber* transcriber = nullptr;
    ScoutingScreenParts parts = ScoutingScreenParts::placeholders();
    // The signed-in account; from the store when not given.
    std::function<std::optional<QString>()> currentAccountID;
};

class ScoutingScreen : public QWidget, public ScoutingModalHost {
    Q_OBJECT
public:
    enum class Sheet { setup, substitution, correction, remote };

    ScoutingScreen(std::shared_ptr<ScoutingWorkspace> workspace, ScoutingScreenEnvironment environment,
                   QWidget* parent = nullptr);
    ~ScoutingScreen() override;

    ScoutingWorkspace& workspace() const { return *m_workspace; }
    // Replaces how the screen is left (the navigation that shows it).
    void setDismiss(std::function<void()> dismiss) { m_env.dismiss = std::move(dismiss); }
    ScoutingVideo& video() const { return *m_video; }
    AppStore* store() const { return m_env.store; }
    VoiceInput& voice() const { return *m_voice; }
    ScoutingRemoteHost* remoteHost() const { return m_remoteHost.get(); }
    std::optional<QString> remoteStartFailure() const { return m_remoteStartFailure; }
    ScoutInputPanel* inputPanel() const { return m_inputPanel; }
    QMenu* moreMenu() const { return m_moreMenu; }

    // ---- view state ----
    std::optional<Sheet> sheet() const { return m_sheet.value(); }
    void setSheet(std::optional<Sheet> sheet) { m_sheet = sheet; }
    bool isConfirmingFinish() const { return m_confirmingFinish.value(); }
    void setConfirmingFinish(bool on) { m_confirmingFinish = on; }
    bool isConfirmingDelete() const { return m_confirmingDelete.value(); }
    void setConfirmingDelete(bool on) { m_confirmingDelete = on; }
    bool theater() const { return m_theater.value(); }
    void setTheater(bool on) { m_theater = on; }
    bool theaterTouchLog() const { return m_theaterTouchLog.value(); }
    // The spring that opens the touch log beside theater mode (tests move its clock).
    BCSpringMotion* theaterLogReveal() const { return m_theaterLogReveal; }
    bool partModalOpen() const { return m_partModalOpen; }
    QDialog* currentSheet() const;
    QDialog* currentConfirmation() const;

    // ---- what the parts and the toolbar call ----
    void startRemote();
    void stopRemote();
    void turnOnVoice();
    void leaveTheater();
    void syncVideoAssociation();
    void close();
    void markDone();
    void deleteScout();
    void undo();

    // The published controls: none while a sheet, a confirmation or a part's modal is open.
    std::optional<ScoutingControls> controls() const;
    std::optional<QString> currentAccountID() const;

    // The done confirmation's title, buttons and message.
    struct DoneConfirmation {
        QString title;
        QString button; // empty: no confirming button
        QString message;
    };
    static DoneConfirmation doneConfirmation(const std::optional<ScoutingWorkspace::DoneCheck>& check);

    // Redraws at once (also done after every change, queued).
    void refresh();

    void scoutingModalChanged() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void appear();
    void disappear();
    void buildToolbar(QVBoxLayout* column);
    void refreshToolbar();
    void buildContent(QVBoxLayout* column);
    void refreshContent();
    void refreshParts();
    void placeTouchLog();
    // The panes side by side where both fit their least widths, else the entry pane under the
    // video; the remote's button in the More menu where the tools' row has no room for it.
    void fitWidth();
    void placeLeftStrips();
    void fitEntryPane();
    void fitToolbar();
    void arrangeToolbar();
    QWidget* panesPage() const;
    // Takes an embedded view off the screen, with any modal it had open.
    void dropPart(QWidget*& part);
    bool videoCanMakeRoomFor(QWidget* strip) const;
    // The keyboard's place once a part that held it goes.
    void keyboardAfterPart();
    void rebuildWarnings();
    void hostStateChanged();
    // The remote's end or failure, shown in the pairing sheet once no sheet, confirmation
    // or part's dialog is open (it waits for them).
    void showRemoteNotice();
    void showWaitingRemoteNoticeLater();
    bool modalOpen() const;
    void reactToChanges();
    void performVideoCommand(const ScoutingVideoCommand& command);
    QDialog* makeSheet(Sheet sheet);
    QDialog* makeDoneConfirmation();
    QDialog* makeDeleteConfirmation();

    std::shared_ptr<ScoutingWorkspace> m_workspace;
    ScoutingScreenEnvironment m_env;
    ScoutingVideo* m_video;
    std::unique_ptr<VoiceInput> m_voice;
    std::unique_ptr<ScoutingRemoteWorkspace> m_remoteWorkspace;
    std::unique_ptr<ScoutingRemoteHost> m_remoteHost;
    std::optional<QString> m_remoteStartFailure;
    bool m_remoteNoticeWaiting = false; // the host's end waits for the open sheet to close
    TaskKeeper m_tasks;

    QProperty<std::optional<Sheet>> m_sheet;
    QProperty<bool> m_confirmingFinish{false};
    QProperty<bool> m_confirmingDelete{false};
    QProperty<bool> m_theater{false};
    QProperty<bool> m_theaterTouchLog{false};
    bool m_partModalOpen = false;
    bool m_appeared = false;
    std::unique_ptr<BCPresentation<Sheet>> m_sheetPresentation;
    std::unique_ptr<BCFlagPresentation> m_finishPresentation;
    std::unique_ptr<BCFlagPresentation> m_deletePresentation;
    QPropertyNotifier m_sheetNotifier;
    QPropertyNotifier m_flagNotifiers[4];

    // last seen values of the reactions
    bool m_wasDraft = true;
    std::optional<bool> m_lastAvailable;
    std::optional<QString> m_lastAccount;

    ScoutWorkspaceWatcher* m_watcher = nullptr;
    // toolbar
    BCButton* m_close = nullptr;
    QWidget* m_score = nullptr;
    QLabel* m_setLabel = nullptr;
    QLabel* m_homeServe = nullptr;
    QLabel* m_homeName = nullptr;
    QLabel* m_homeScore = nullptr;
    QLabel* m_awayServe = nullptr;
    QLabel* m_awayName = nullptr;
    QLabel* m_awayScore = nullptr;
    QWidget* m_aiStatus = nullptr;
    QLabel* m_aiCount = nullptr;
    QProgressBar* m_aiProgress = nullptr;
    BCButton* m_theaterButton = nullptr;
    BCButton* m_voiceButton = nullptr;
    BCButton* m_remoteButton = nullptr;
    QAction* m_remoteAction = nullptr; // the button's place while the row has no room for it
    bool m_remoteInMenu = false;
    QHBoxLayout* m_toolsRow = nullptr;
    QBoxLayout* m_toolbar = nullptr; // the score's row and the tools' row
    BCButton* m_undoButton = nullptr;
    BCButton* m_moreButton = nullptr;
    QMenu* m_moreMenu = nullptr;
    QAction* m_reopenAction = nullptr;
    QAction* m_markDoneAction = nullptr;
    // content
    QStackedWidget* m_content = nullptr;
    QWidget* m_theaterPage = nullptr;
    QWidget* m_theaterLogPane = nullptr;
    BCSpringMotion* m_theaterLogReveal = nullptr;
    QWidget* m_touchLog = nullptr;
    QVBoxLayout* m_rightColumn = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_stackedPage = nullptr; // the panes one under the other
    QWidget* m_leftPane = nullptr;
    QWidget* m_rightPane = nullptr;
    std::optional<bool> m_stacked;
    QVBoxLayout* m_leftColumn = nullptr;
    QWidget* m_videoPanel = nullptr;
    QWidget* m_rallyCheckStrip = nullptr;
    std::optional<ScoutingWorkspace::RallyCheck> m_rallyCheckShown;
    QWidget* m_voiceStrip = nullptr;
    QWidget* m_winnerPrompt = nullptr;
    std::optional<ScoutingWorkspace::WinnerQuestion> m_winnerKey;
    // The question stands under the Rally Call field where the video has no room to give it.
    bool m_winnerUnderField = false;
    QWidget* m_rallyCallField = nullptr;
    QLabel* m_failure = nullptr;
    QWidget* m_failureRetry = nullptr; // Try again, while what was typed is not on disk
    QWidget* m_warnings = nullptr;
    QList<SetEndIssue> m_warningKeys;
    QWidget* m_setupPrompt = nullptr;
    QLabel* m_setOver = nullptr;
    BCButton* m_nextSet = nullptr;
    BCButton* m_promptFixScore = nullptr;
    QWidget* m_statusRow = nullptr;
    QLabel* m_statusNote = nullptr;
    BCSymbolLabel* m_statusSymbol = nullptr;
    QWidget* m_remotePanel = nullptr;
    ScoutingRemoteHost* m_remotePanelHost = nullptr;
    QVBoxLayout* m_remotePanelSlot = nullptr;
    ScoutInputPanel* m_inputPanel = nullptr;
    class QShortcut* m_leaveTheater = nullptr;
};
