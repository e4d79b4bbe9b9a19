/*
 * Hosts the scouting of one match: it owns the video player, the voice input and the remote host,
 * and connects them to a shared ScoutingWorkspace. Sheets, confirmations and theater mode are held
 * in observable properties, so setting m_sheet or a flag opens or closes the matching dialog, and
 * the notifiers on those properties handle what follows. Changes in the workspace, video, voice or
 * store go through m_watcher, which runs reactToChanges() and then refresh(). Showing the widget
 * hooks the video into the workspace, and hiding it stops the remote, voice and video. A remote
 * session depends on an open draft owned by the current account, and its notices wait until no
 * modal is open.
 */
#include "scouting/ui/ScoutingScreen.h"

#include <QMenu>

#include "design/BCAlert.h"
#include "design/BCInnerFocusRing.h"
#include "design/BCPresentation.h"
#include "platform/DnsServiceDiscovery.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "scouting/remote/ui/ScoutingRemotePairingSheet.h"
#include "scouting/remote/ui/ScoutingRemoteStatusPanel.h"
#include "scouting/ui/ScoutCorrectionSheet.h"
#include "scouting/ui/ScoutInputPanel.h"
#include "scouting/ui/ScoutSetupSheet.h"
#include "scouting/ui/ScoutSubstitutionSheet.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/ui/ScoutingVideo.h"
#include "scouting/voice/OnDeviceTranscriber.h"
#include "scouting/voice/ScoutSpokenNames.h"
#include "scouting/voice/VoiceInput.h"
#include "scouting/workspace/ScoutingRemoteWorkspaceAdapter.h"
#include "store/AppStore.h"
#include "video/MatchVideoStore.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// General text for a failed start, used when the exception is not recognised as an unreachable
// discovery daemon.
const QString& screenRemoteStartText() {
    static const QString text =
        QStringLiteral("The Scouting Remote couldn\u2019t start. Check that this computer is on a network and try again.");
    return text;
}

// Chosen by startRemote() when dnssd::daemonUnreachable() recognises the exception, so the user is
// told which service to check and not only the network.
const QString& screenRemoteDaemonText() {
    static const QString text = QStringLiteral(
        "The Scouting Remote couldn\u2019t start. Check that the Avahi daemon (avahi-daemon), this computer\u2019s "
        "service discovery, is running and try again.");
    return text;
}

} // namespace

// Builds everything in dependency order: the video, voice and baselines first, then the widgets,
// the presentations, the watcher, and last the notifiers and signals that use the watcher. The
// workspace callbacks are not set here but in appear().
ScoutingScreen::ScoutingScreen(std::shared_ptr<ScoutingWorkspace> workspace, ScoutingScreenEnvironment environment,
                               QWidget* parent)
    : QWidget(parent), m_workspace(std::move(workspace)), m_env(std::move(environment)) {
    setObjectName(QStringLiteral("scoutingWorkspace"));
    setAccessibleName(QStringLiteral("Match scout"));
    setWindowTitle(QStringLiteral("Match scout"));
    // Return completes the typed rally code, whichever of its buttons has the focus.
    setProperty("bc.typedKeys", true);
    // The toolbar has its own way back, which stops the remote, the voice and the video first.
    setProperty("navigationTitle", QStringLiteral("Match scout"));
    setProperty("navigationBackHidden", true);
    // No least size of its own: the layout's, which the panes' stacking keeps within a narrow
    // window, holds (a fixed one above it squeezed the entry buttons at large text sizes).
    resize(1180, 720);
    // Without a lookup from the environment, the account comes from the bootstrap's user, then
    // from the scout library's store, and is empty if neither exists. The lambda captures the
    // store pointer and not the screen.
    if (!m_env.currentAccountID) {
        AppStore* store = m_env.store;
        m_env.currentAccountID = [store]() -> std::optional<QString> {
            if (!store)
                return std::nullopt;
            if (const auto bootstrap = store->bootstrap())
                return bootstrap->user.id;
            if (const auto library = store->matchScouts())
                return library->store().accountID();
            return std::nullopt;
        };
    }
    // The player is a child of this widget, and so is the placeholder used when no video factory
    // is given. m_video is therefore non-null for the screen's whole life, and the code below uses
    // it unchecked.
    m_video = m_env.parts.video ? m_env.parts.video(this) : new UnloadedScoutingVideo(this);
    SpeechTranscriber& transcriber = m_env.transcriber ? *m_env.transcriber : OnDeviceTranscriber::shared();
    m_voice = std::make_unique<VoiceInput>(transcriber);
    // Starting values for reactToChanges(), which acts on differences. Without them the first pass
    // could take the state the screen opened with for a change.
    m_wasDraft = m_workspace->draft().status == MatchScoutDraft::Status::draft;
    m_lastAvailable = m_workspace->library().rallyCallsAvailable();
    m_lastAccount = currentAccountID();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(6);
    buildToolbar(column);
    buildContent(column);

    // Each presentation builds its dialog through the given lambda when its property asks for one,
    // so the dialogs read the workspace and remote state of that moment.
    m_sheetPresentation = std::make_unique<BCPresentation<Sheet>>(
        this, QBindable<std::optional<Sheet>>(&m_sheet), [this](const Sheet& s) { return makeSheet(s); });
    m_finishPresentation = std::make_unique<BCFlagPresentation>(this, QBindable<bool>(&m_confirmingFinish),
                                                                [this] { return makeDoneConfirmation(); });
    m_deletePresentation = std::make_unique<BCFlagPresentation>(this, QBindable<bool>(&m_confirmingDelete),
                                                                [this] { return makeDeleteConfirmation(); });

    // The Escape of theater mode, present while theater is on and controls are published.
    m_leaveTheater = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_leaveTheater->setContext(Qt::WindowShortcut);
    // Off at first because theater is off. An enabled window-wide shortcut would take Escape from
    // the rest of the window.
    m_leaveTheater->setEnabled(false);
    connect(m_leaveTheater, &QShortcut::activated, this, &ScoutingScreen::leaveTheater);

    // reactToChanges() comes first so that a remote or voice session that must end is already gone
    // when refresh() updates the widgets.
    m_watcher = new ScoutWorkspaceWatcher(*m_workspace, this, [this] {
        reactToChanges();
        refresh();
    });
    const auto later = [this] { m_watcher->schedule(); };
    // The returned notifier has to be kept in a member, because a QPropertyNotifier unsubscribes
    // when it is destroyed. Replacing one sheet with another leaves a value in m_sheet, so the
    // closing branch is skipped then.
    m_sheetNotifier = m_sheet.addNotifier([this, later] {
        // A sheet closed with no other in its place ends a pairing no phone has joined,
        // unless the remote's notice waited for that sheet: then the notice comes.
        if (!m_sheet.value()) {
            if (m_remoteNoticeWaiting)
                showWaitingRemoteNoticeLater();
            else if (!(m_remoteHost && (m_remoteHost->state().kind == ScoutingRemoteHost::State::connected ||
                                        m_remoteHost->state().kind == ScoutingRemoteHost::State::interrupted)))
                stopRemote();
        }
        later();
    });
    // Runs when a confirmation opens as well as when it closes. On opening, the queued check finds
    // a modal in front and leaves the notice waiting, so no separate test of the flag is needed.
    const auto confirmationClosed = [this, later] {
        if (m_remoteNoticeWaiting)
            showWaitingRemoteNoticeLater();
        later();
    };
    m_flagNotifiers[0] = m_confirmingFinish.addNotifier(confirmationClosed);
    m_flagNotifiers[1] = m_confirmingDelete.addNotifier(confirmationClosed);
    m_flagNotifiers[2] = m_theater.addNotifier([this, later] {
        if (m_theater.value()) {
            // Entering theater ends corrections and inserts; entry continues at the end.
            if (m_workspace->touchEdit())
                m_workspace->closeTouchEdit();
            m_workspace->finishRallyInsert();
        } else {
            // Leaving theater also closes its touch log, so the next entry starts without it.
            m_theaterTouchLog = false;
        }
        // Called at once and not left to the watcher, so the parts follow the theater switch
        // directly; later() then schedules the ordinary refresh.
        refreshParts();
        later();
    });
    m_flagNotifiers[3] = m_theaterTouchLog.addNotifier([this, later] {
        placeTouchLog();
        later();
    });
    connect(m_voice.get(), &VoiceInput::stateChanged, this, later);
    connect(m_video, &ScoutingVideo::playbackChanged, this, later);
    // Written back only while the screen is shown. Before appear() has copied the draft's video
    // into the player, a write here would replace the draft's association with whatever the player
    // holds.
    connect(m_video, &ScoutingVideo::associationChanged, this, [this] {
        if (m_appeared)
            syncVideoAssociation();
    });
    if (m_env.store) {
        // The recording ID of a local job is looked up in this store, so a change in its jobs can
        // change the answer. Without a local job there is nothing to look up again.
        connect(&m_env.store->matchVideos(), &MatchVideoStore::jobsChanged, this, [this] {
            if (m_appeared && m_video->association().localJobID)
                syncVideoAssociation();
        });
        connect(m_env.store, &AppStore::bootstrapChanged, this, later);
        connect(m_env.store, &AppStore::matchScoutsChanged, this, later);
    }

    // The registry keeps a callback that uses this screen, so the destructor must remove the entry
    // before anything else is torn down.
    ScoutingControlsRegistry::add(this, [this] { return controls(); });
    // Holds the keyboard for the scouting keys; not a Tab stop of its own (its tools are).
    setFocusPolicy(Qt::ClickFocus);
    // Its Escape is its own (the theater, back from a tool): it does not go back.
    setProperty("navigationKeepsEscape", true);
    refreshParts();
    refresh();
}

// The order matters: first nothing may call in any more, then the sessions stop, then the shared
// workspace lets go of the video, and last the embedded views are deleted.
ScoutingScreen::~ScoutingScreen() {
    ScoutingControlsRegistry::remove(this);
    // Assigning empty notifiers unsubscribes them. stopRemote() below may clear m_sheet, and that
    // must not run the sheet notifier during destruction.
    m_sheetNotifier = {};
    for (auto& n : m_flagNotifiers)
        n = {};
    stopRemote();
    if (m_voice)
        m_voice->stop();
    m_video->stop();
    m_workspace->currentVideoTimeMs = [] { return std::optional<qint64>(); };
    m_workspace->seekVideo = [](qint64) {};
    m_workspace->playVideo = [](qint64) {};
    // The embedded views go before the video they draw from.
    delete m_content;
    m_content = nullptr;
}

// An empty result means no account is known; startRemote() then refuses, and reactToChanges()
// stops a running remote.
std::optional<QString> ScoutingScreen::currentAccountID() const {
    return m_env.currentAccountID ? m_env.currentAccountID() : std::nullopt;
}

// Gives what outside controls may act on, or nothing while a sheet, a confirmation or a part's
// dialog is in front. The conditions match modalOpen() and must stay in step with it.
std::optional<ScoutingControls> ScoutingScreen::controls() const {
    if (m_sheet.value() || m_confirmingFinish.value() || m_confirmingDelete.value() || m_partModalOpen)
        return std::nullopt;
    ScoutingControls c;
    c.workspace = m_workspace.get();
    c.video = m_video;
    const bool isDraft = m_workspace->draft().status == MatchScoutDraft::Status::draft;
    // After the set's last point the contacts that continue its play still go in.
    const bool blocked = m_workspace->needsSetup() && !m_workspace->touchEdit() && !m_workspace->rallyInsert() &&
                         !m_workspace->session().state().decidedRallyTakesContacts();
    // Missing setup blocks input unless a touch is being edited, a rally insert is open, or the
    // decided rally still takes contacts. For example, a draft that needs setup has inputs off,
    // and opening a touch edit turns them on; a scout that is not a draft has them off in every
    // case.
    c.inputsEnabled = isDraft && !blocked;
    c.videoEnabled = m_video->isUsable();
    c.voice = m_voice.get();
    // The method is const but its callers need to change these, hence the casts. The pointers lead
    // into the screen itself and must not be kept beyond its life.
    c.theater = const_cast<QProperty<bool>*>(&m_theater);
    c.theaterTouchLog = const_cast<QProperty<bool>*>(&m_theaterTouchLog);
    c.tasks = const_cast<TaskKeeper*>(&m_tasks);
    // The menu's actions are passed on as the same objects, in menu order, so triggering one
    // elsewhere does what the menu entry does.
    if (m_moreMenu)
        for (QAction* action : m_moreMenu->actions())
            if (!action->isSeparator())
                c.screenActions.append(action);
    return c;
}

// The presentation is created after the toolbar and content are built, so it can still be null if
// this is called during construction.
QDialog* ScoutingScreen::currentSheet() const {
    return m_sheetPresentation ? m_sheetPresentation->current() : nullptr;
}

QDialog* ScoutingScreen::currentConfirmation() const {
    if (m_finishPresentation && m_finishPresentation->current())
        return m_finishPresentation->current();
    return m_deletePresentation ? m_deletePresentation->current() : nullptr;
}

// Asks afresh whether any part's dialog is open and does not count openings and closings, so
// repeated calls are harmless and nested dialogs count as one state.
void ScoutingScreen::scoutingModalChanged() {
    const bool open = ScoutingModalKey::anyOpen(this);
    if (open == m_partModalOpen)
        return;
    m_partModalOpen = open;
    if (!open && m_remoteNoticeWaiting)
        showWaitingRemoteNoticeLater();
    if (m_watcher)
        m_watcher->schedule();
}

// ---- lifecycle -----------------------------------------------------------------------

void ScoutingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not start the screen again. m_appeared also guards against a second show
    // without a hide between.
    if (!event->spontaneous() && !m_appeared) {
        // The screen opens with the keyboard on itself, where the scouting keys are taken;
        // Tab goes on to its tools, Escape on one of them comes back here. Before it appears:
        // a sheet it opens then (the set's lineup) gives the keyboard back here.
        const QWidget* focused = window()->focusWidget();
        // Focus already on a child is left alone.
        if (!focused || !isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
        appear();
    }
}

void ScoutingScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_appeared) {
        // Cleared before disappear(), so association signals raised while the video stops are not
        // written into the workspace.
        m_appeared = false;
        disappear();
    }
}

// Connects the player and the voice to the workspace for the time the screen is shown. It runs on
// each appearance, so the video association is taken from the current draft every time.
void ScoutingScreen::appear() {
    m_appeared = true;
    const MatchScoutDraft draft = m_workspace->draft();
    m_video->setAssociation({draft.localVideoJobID, draft.videoRecordingID});
    ScoutingVideo* video = m_video;
    // These callbacks capture the player and not the screen; the destructor replaces them before
    // the player goes.
    m_workspace->currentVideoTimeMs = [video] { return video->currentMilliseconds(); };
    m_workspace->seekVideo = [video](qint64 ms) { video->showFrame(ms); };
    m_workspace->playVideo = [video](qint64 ms) {
        if (!video->isUsable())
            return;
        // The workspace counts in milliseconds and the player seeks in seconds: 12500 becomes
        // 12.5. Playback is toggled only when paused, since toggling a running video would pause
        // it.
        video->seek(double(ms) / 1000.0);
        if (!video->isPlaying())
            video->togglePlayback();
    };
    m_voice->videoPosition = [video]() -> std::optional<VoiceInput::VideoPosition> {
        const auto ms = video->currentMilliseconds();
        if (!ms)
            return std::nullopt;
        // A paused video is reported with rate 0.0, so its position is read as standing still. At
        // 12000 ms this gives {12000, 1.5} when playing at one and a half speed and {12000, 0.0}
        // when paused.
        return VoiceInput::VideoPosition{*ms, video->isPlaying() ? video->rate() : 0.0};
    };
    ScoutingWorkspace* ws = m_workspace.get();
    m_voice->hear = [ws](QList<TimedWord> words) { ws->hearWords(words); };
    VoiceInput* voice = m_voice.get();
    // A jump in the video breaks the relation between spoken time and video time, so the voice is
    // told to take the position again.
    m_video->moved = [voice] { voice->syncVideoClock(); };
    if (m_workspace->offersNextSet())
        m_sheet = Sheet::setup;
    // The refreshes hold the workspace weakly: once the screen and its route let it go
    // (closing the scout, signing out) it goes with its library, and its sends with it.
    // The sends run in the workspace's own tasks; nothing here waits for them.
    QPointer<ScoutingWorkspace> weak(m_workspace.get());
    // The pointer is passed as a parameter, not captured: a coroutine copies its parameters into
    // its own frame, but captures live in the lambda object, which is gone once this statement
    // ends.
    m_tasks.keep([](QPointer<ScoutingWorkspace> w) -> QCoro::Task<void> {
        co_await w->refreshRallyAgreements();
    }(weak));
    m_tasks.keep([](QPointer<ScoutingWorkspace> w) -> QCoro::Task<void> {
        co_await w->refreshRallyCallAvailability();
        // The workspace may have been destroyed during the await, so the weak pointer is tested
        // again before use.
        if (w)
            w->advanceRallyCalls();
    }(weak));
}

void ScoutingScreen::disappear() {
    stopRemote();
    m_voice->stop();
    m_video->stop();
}

// Stops the sessions itself and then hands over to the environment's dismiss callback. That call
// comes last because it may take the screen down.
void ScoutingScreen::close() {
    stopRemote();
    m_voice->stop();
    m_video->stop();
    if (m_env.dismiss)
        m_env.dismiss();
}

bool ScoutingScreen::event(QEvent* event) {
    // While the screen itself holds the keyboard (the scouting keys) a ring round it says so.
    BCInnerFocusRing::follow(this, event);
    return QWidget::event(event);
}

void ScoutingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), BC::Assets::groupedBackground.resolve());
    // Painted after the background, which would otherwise cover the ring.
    BCInnerFocusRing::paint(p, this, BC::Radius::control);
}

// ---- remote --------------------------------------------------------------------------

void ScoutingScreen::startRemote() {
    // A second start replaces the old session. The host goes before the adapter, because it was
    // constructed with a reference to the adapter.
    if (m_remoteHost) {
        m_remoteHost->finish(ScoutingRemoteHost::State::makeEnded());
        m_remoteHost.reset();
        m_remoteWorkspace.reset();
    }
    m_remoteStartFailure.reset();
    m_remoteNoticeWaiting = false;
    const MatchScoutDraft draft = m_workspace->draft();
    // A scout that is no longer a draft gets no remote. Both early returns come after the old host
    // was ended, so a refused start leaves no session running.
    if (draft.status != MatchScoutDraft::Status::draft)
        return;
    const auto account = currentAccountID();
    // A phone may only drive the signed-in account's own scout.
    if (!account || *account != draft.accountID)
        return;
    m_remoteWorkspace = std::make_unique<ScoutingRemoteWorkspaceAdapter>(*m_workspace);
    m_remoteHost = std::make_unique<ScoutingRemoteHost>(makeScoutingRemotePairing(), *m_remoteWorkspace,
                                                        m_env.remoteTransport);
    m_remoteHost->performVideoCommand = [this](const ScoutingVideoCommand& c) { performVideoCommand(c); };
    // Connected before start(), so state changes raised during the start already reach
    // hostStateChanged().
    connect(m_remoteHost.get(), &ScoutingRemoteHost::stateChanged, this, &ScoutingScreen::hostStateChanged);
    try {
        m_remoteHost->start();
    } catch (const ScoutingRemoteUnavailable&) {
        // The host is ended but kept: the pairing sheet opens with the failure text and can call
        // startRemote() again for a retry.
        m_remoteHost->finish(ScoutingRemoteHost::State::makeEnded());
        m_remoteStartFailure = QStringLiteral("The Scouting Remote isn\u2019t available on this device.");
    } catch (...) {
        // The system's own error text never reaches the screen.
        m_remoteHost->finish(ScoutingRemoteHost::State::makeEnded());
        m_remoteStartFailure = dnssd::daemonUnreachable(std::current_exception()) ? screenRemoteDaemonText()
                                                                                   : screenRemoteStartText();
    }
    // On a retry the pairing sheet is already open, and setting m_sheet to the same value would
    // not notify or rebuild it. The sheet is therefore found inside its dialog and updated in
    // place.
    if (m_sheet.value() == Sheet::remote) {
        if (auto* dialog = currentSheet())
            if (auto* pairing = dialog->findChild<ScoutingRemotePairingSheet*>()) {
                pairing->setHost(m_remoteHost.get());
                pairing->setStartFailure(m_remoteStartFailure);
            }
    } else {
        m_sheet = Sheet::remote;
    }
    m_watcher->schedule();
}

// May be called at any time and repeatedly; without a host it only clears the failure, the waiting
// notice and an open pairing sheet.
void ScoutingScreen::stopRemote() {
    if (m_remoteHost) {
        // Moved out of the member and disconnected before finish(), so anything that runs while it
        // ends already sees no host and cannot stop it a second time.
        auto host = std::move(m_remoteHost);
        host->disconnect(this);
        host->finish(ScoutingRemoteHost::State::makeEnded());
        // The status panel still points at it until the next refresh.
        if (m_remotePanel && m_remotePanelHost == host.get()) {
            m_remotePanel->deleteLater();
            m_remotePanel = nullptr;
            m_remotePanelHost = nullptr;
        }
        host.reset();
        // Released after the host, which refers to it.
        m_remoteWorkspace.reset();
    }
    m_remoteStartFailure.reset();
    m_remoteNoticeWaiting = false;
    // This fires the sheet notifier, which calls stopRemote() once more. That inner call finds no
    // host and an already empty sheet, so it goes no deeper.
    if (m_sheet.value() == Sheet::remote)
        m_sheet = std::nullopt;
    if (m_watcher)
        m_watcher->schedule();
}

void ScoutingScreen::hostStateChanged() {
    if (!m_remoteHost)
        return;
    switch (m_remoteHost->state().kind) {
    case ScoutingRemoteHost::State::connected:
        // A phone has joined, so the pairing sheet has done its work. The sheet notifier sees the
        // connected state and leaves the host running.
        if (m_sheet.value() == Sheet::remote)
            m_sheet = std::nullopt;
        break;
    case ScoutingRemoteHost::State::failed: showRemoteNotice(); break;
    case ScoutingRemoteHost::State::ended:
        // The phone ended it: said like a failure, where the pairing is.
        if (!m_remoteHost->state().text.isEmpty()) {
            showRemoteNotice();
            break;
        }
        // Decided once the current step is over: a start that failed opens the pairing
        // sheet right after ending its host, and the host stays for its retry.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Everything is tested again because the state may have moved on: the host may be
                // gone, a restart may have put a new one in its place, or the pairing sheet may
                // now be open.
                if (m_remoteHost && m_remoteHost->state().kind == ScoutingRemoteHost::State::ended &&
                    m_sheet.value() != Sheet::remote)
                    stopRemote();
            },
            Qt::QueuedConnection);
        break;
    default: break;
    }
    m_watcher->schedule();
}

bool ScoutingScreen::modalOpen() const {
    return m_sheet.value() || m_confirmingFinish.value() || m_confirmingDelete.value() || m_partModalOpen;
}

void ScoutingScreen::showRemoteNotice() {
    // The pairing sheet shows the host's end itself.
    if (m_sheet.value() == Sheet::remote)
        return;
    // Never in the place of a sheet, a confirmation or a part's dialog the coach is filling:
    // what was typed there stays, and the notice comes once it is closed.
    if (modalOpen()) {
        // Picked up again when the sheet, a confirmation or a part's dialog closes; each of those
        // paths calls showWaitingRemoteNoticeLater().
        m_remoteNoticeWaiting = true;
        return;
    }
    m_sheet = Sheet::remote;
}

void ScoutingScreen::showWaitingRemoteNoticeLater() {
    // Not from inside the notifier of what closed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Several calls may be queued for one closing. The first that shows the notice clears
            // the flag, and the others return here.
            if (!m_remoteNoticeWaiting)
                return;
            if (!m_remoteHost) {
                m_remoteNoticeWaiting = false;
                return;
            }
            // Another modal opened in the meantime. The flag stays set, so closing that one tries
            // again.
            if (modalOpen())
                return;
            m_remoteNoticeWaiting = false;
            m_sheet = Sheet::remote;
        },
        Qt::QueuedConnection);
}

// A skip is worked out from the current position and the duration; every other command is taken as
// play or pause. Without a usable video the command is dropped.
void ScoutingScreen::performVideoCommand(const ScoutingVideoCommand& command) {
    if (!m_video->isUsable())
        return;
    if (const auto* skip = std::get_if<ScoutingVideoCommand::Skip>(&command.value))
        m_video->seek(ScoutingVideoCommand::skipTarget(m_video->currentSeconds(), skip->seconds, m_video->duration()));
    else
        m_video->togglePlayback();
}

// ---- actions -------------------------------------------------------------------------

void ScoutingScreen::turnOnVoice() {
    // The names are read from the draft at each call, so the transcriber gets the players as they
    // are recorded now.
    const QStringList names = spokenNames(m_workspace->draft().record);
    m_tasks.keep(m_voice->toggle(names));
}

// Goes back one step at a time: with the touch log open, the first Escape closes it and the second
// leaves theater.
void ScoutingScreen::leaveTheater() {
    if (m_theaterTouchLog.value())
        m_theaterTouchLog = false;
    else
        m_theater = false;
}

void ScoutingScreen::syncVideoAssociation() {
    const ScoutVideoAssociation association = m_video->association();
    std::optional<QString> recording = association.remoteVideoID;
    if (m_env.store)
        recording = m_video->recordingID(m_env.store->matchVideos());
    m_workspace->setVideo(recording, association.localJobID);
}

// The remote ends first so that no phone input arrives during the finish, and the video
// association is written before the workspace is marked done so that the finished scout carries
// it. The task holds its own shared pointer to the workspace.
void ScoutingScreen::markDone() {
    stopRemote();
    syncVideoAssociation();
    std::shared_ptr<ScoutingWorkspace> keep = m_workspace;
    m_tasks.keep([](std::shared_ptr<ScoutingWorkspace> w) -> QCoro::Task<void> { co_await w->markDone(); }(keep));
}

void ScoutingScreen::deleteScout() {
    stopRemote();
    QPointer<ScoutingScreen> self(this);
    std::shared_ptr<ScoutingWorkspace> keep = m_workspace;
    // The workspace is held strongly for the discard, the screen weakly, since it may be closed
    // before the answer comes. If the discard reports false, the screen stays open.
    m_tasks.keep([](std::shared_ptr<ScoutingWorkspace> w, QPointer<ScoutingScreen> screen) -> QCoro::Task<void> {
        const bool deleted = co_await w->discard();
        if (deleted && screen)
            screen->close();
    }(keep, self));
}

void ScoutingScreen::undo() {
    // While an insert is open, or a finished one can be reopened, undo belongs to that insert;
    // otherwise it would take back entries of the main rally log.
    if (m_workspace->rallyInsert() || m_workspace->canReopenRallyInsert())
        m_workspace->inputIntoRallyInsert(ScoutingInput::undo());
    else
        m_workspace->undo();
}

// ---- reactions -----------------------------------------------------------------------

void ScoutingScreen::reactToChanges() {
    // Compares the present state with the last one seen and acts only on a difference, so it can
    // run on every watcher pass without stopping a session again and again.
    const bool isDraft = m_workspace->draft().status == MatchScoutDraft::Status::draft;
    // Acts on the step from draft to another status. A scout that was already finished when the
    // screen opened does not trigger it.
    if (m_wasDraft && !isDraft) {
        stopRemote();
        m_voice->stop();
    }
    m_wasDraft = isDraft;
    const auto available = m_workspace->library().rallyCallsAvailable();
    if (available != m_lastAvailable) {
        m_lastAvailable = available;
        // Anything but a definite true stops the voice, so an unknown availability counts like an
        // unavailable one.
        if (available != true)
            m_voice->stop();
    }
    const auto account = currentAccountID();
    if (account != m_lastAccount) {
        m_lastAccount = account;
        // Signing out or changing to another account ends the remote, the same rule startRemote()
        // applies. For a draft of account A, a change from A to B stops it, while a change from B
        // to A does not.
        if (!account || *account != m_workspace->draft().accountID)
            stopRemote();
    }
}

// ---- sheets and confirmations --------------------------------------------------------

QDialog* ScoutingScreen::makeSheet(Sheet sheet) {
    switch (sheet) {
    case Sheet::setup: return new ScoutSetupSheet(*m_workspace);
    case Sheet::substitution: return new ScoutSubstitutionSheet(*m_workspace);
    case Sheet::correction: return new ScoutCorrectionSheet(*m_workspace);
    // The pairing widget sits inside a plain dialog, which is why startRemote() looks for it with
    // findChild(). It starts with the present host and failure text; its callbacks start or stop
    // the remote.
    case Sheet::remote: {
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("scoutRemoteSheet"));
        auto* layout = new QVBoxLayout(dialog);
        auto* pairing = new ScoutingRemotePairingSheet(
            m_remoteHost.get(), m_remoteStartFailure, [this] { startRemote(); }, [this] { stopRemote(); }, dialog);
        layout->addWidget(pairing);
        return dialog;
    }
    }
    return nullptr;
}

// Turns the workspace's check into the dialog's wording. There are three cases: touches without a
// player, where marking done is not offered; any other finding, where it is offered as a
// deliberate choice; and no finding.
ScoutingScreen::DoneConfirmation ScoutingScreen::doneConfirmation(
    const std::optional<ScoutingWorkspace::DoneCheck>& check) {
    using Kind = ScoutingWorkspace::DoneCheck::Kind;
    DoneConfirmation c;
    QString second;
    if (check && check->kind == Kind::touchesWithoutPlayer) {
        // c.button stays empty here, and makeDoneConfirmation() then shows Cancel alone.
        c.title = QStringLiteral("Choose the missing players first");
        second = QStringLiteral("Review the Uncertain Touches in the Touch log.");
    } else if (check) {
        c.title = QStringLiteral("Mark this scout done?");
        c.button = QStringLiteral("Mark done anyway");
        second = QStringLiteral("Review them in the Touch log first, or mark done now and reopen it later to correct it.");
    } else {
        c.title = QStringLiteral("Mark this scout done?");
        c.button = QStringLiteral("Mark done");
        second = QStringLiteral(
            "It is saved for the team now, or as soon as you\u2019re online. You can reopen it later to correct it.");
    }
    const auto summary = ScoutingWorkspace::DoneCheck::message(check);
    // The check's own summary goes first with one space after it: "A." and "B." become "A. B.". An
    // absent or empty summary leaves the second text without a leading space.
    c.message = summary && !summary->isEmpty() ? *summary + QLatin1Char(' ') + second : second;
    return c;
}

QDialog* ScoutingScreen::makeDoneConfirmation() {
    // The check runs when the dialog is built, so the text shows the scout as it was at that
    // moment.
    const DoneConfirmation c = doneConfirmation(m_workspace->doneCheck());
    QList<BCAlert::Button> buttons{{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}};
    if (!c.button.isEmpty())
        buttons.append({c.button, BCAlert::Role::confirm, [this] { markDone(); }});
    QMessageBox* box = BCAlert::make(this, c.title, c.message, buttons);
    box->setObjectName(QStringLiteral("scoutDoneConfirmation"));
    return box;
}

QDialog* ScoutingScreen::makeDeleteConfirmation() {
    // The scout is deleted from the destructive button alone; Cancel carries no action.
    QMessageBox* box = BCAlert::make(this, QStringLiteral("Delete this scout?"),
                                     QStringLiteral("The team\u2019s copy and the copy on this computer are removed."),
                                     {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                      {QStringLiteral("Delete scout"), BCAlert::Role::destructive,
                                       [this] { deleteScout(); }}});
    box->setObjectName(QStringLiteral("scoutDeleteConfirmation"));
    return box;
}
