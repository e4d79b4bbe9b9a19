/*
 * Shows the model's match video, or a card when nothing can be played, and turns clicks, slider
 * drags and menu picks into calls on the model or its player. State comes back the other way: the
 * model, the player and the upload store signal a change, and render, rebuildSourceMenu or
 * renderUploadStatus reads the state afresh and writes it to the widgets. Loading on show and
 * following the match's realtime changes have task handles of their own, so hiding the panel can
 * cancel them. The model is held through a QPointer and may go away first, so handlers test it
 * before use.
 */
#include "scouting/ui/ScoutVideoPanel.h"
#include "base/Counted.h"

#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFileChooser.h"
#include "design/BCMenuButton.h"
#include "scouting/library/MatchUpdates.h"
#include "scouting/ui/ScoutVideoUpload.h"
#include "scouting/ui/ScoutingModalKey.h"
#include "video/MatchVideoStore.h"
#include "video/player/TrainingVideoSurface.h"
#include "video/VideoDurationText.h"

#include <QShowEvent>

#include <QHBoxLayout>
#include <QStandardPaths>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Plain text format keeps a title or failure message from being read as rich text: one that holds
// "<b>" shows those three characters.
QLabel* plainLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The transport's buttons share the row's width. A click leaves the keyboard where it was
// (with the scouting keys on the scouting screen); Tab reaches them.
BCButton* transportButton(const QString& text, const QString& accessible, QWidget* parent) {
    auto* button = new BCButton(text, {}, BCButton::Variant::ghost, BCButton::Size::small, true, false, {}, parent);
    button->setAccessibleName(accessible);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The speed and the video: each a choice made from its menu.
BCMenuButton* transportMenuButton(const QString& text, const QString& accessible, QWidget* parent) {
    auto* button = new BCMenuButton(text, parent);
    button->setAccessibleName(accessible);
    button->setAutoRaise(true);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The menu is a child of its button and dies with it. The rebuild methods clear and refill
    // this one menu, so it is set just once.
    button->setMenu(new QMenu(button));
    return button;
}

// QSlider counts in whole numbers, so a position is held in thousandths of a second: 12.345 s is
// step 12345. An int holds about 2.1 million seconds at this scale.
constexpr int sliderSteps = 1000; // per second

} // namespace

// Builds the rows from top to bottom, then connects the signals, and renders last, because render
// writes to widgets made all the way down this constructor. The model must be alive here; later
// m_video may turn null.
ScoutVideoPanel::ScoutVideoPanel(ScoutVideoModel& video, QString eventID, bool fills, QWidget* stage, QWidget* parent)
    : QWidget(parent), m_video(&video), m_eventID(std::move(eventID)), m_fills(fills) {
    setObjectName(QStringLiteral("scoutVideoPart"));
    // A filling pane claims spare height from its parent's layout; otherwise it stays near its
    // preferred height.
    setSizePolicy(QSizePolicy::Expanding, fills ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_area = new QStackedWidget(this);
    m_area->setMinimumHeight(160);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_surface = new TrainingVideoSurface(nullptr, m_area);
    m_surface->setObjectName(QStringLiteral("scoutVideoSurface"));
    m_surface->setAccessibleName(QStringLiteral("Match video"));
    m_card = new QWidget(m_area);
    m_card->setObjectName(QStringLiteral("scoutVideoCard"));
    auto* cardColumn = new QVBoxLayout(m_card);
    cardColumn->addStretch();
    m_cardTitle = plainLabel(QStringLiteral("scoutVideoCardTitle"), m_card);
    m_cardTitle->setText(QStringLiteral("Scouting without video"));
    m_cardTitle->setAlignment(Qt::AlignCenter);
    m_cardText = plainLabel(QStringLiteral("scoutVideoCardText"), m_card);
    m_cardText->setAlignment(Qt::AlignCenter);
    m_cardText->setText(QString::fromUtf8(cardText));
    cardColumn->addWidget(m_cardTitle);
    cardColumn->addWidget(m_cardText);
    m_addVideo = new BCButton(QStringLiteral("Add video…"), QStringLiteral("plus"), BCButton::Variant::primary,
                              BCButton::Size::small, false, false, [this] { chooseFiles(true, std::nullopt); });
    m_addVideo->setObjectName(QStringLiteral("scoutAddVideo"));
    cardColumn->addSpacing(2);
    cardColumn->addWidget(m_addVideo, 0, Qt::AlignHCenter);
    cardColumn->addStretch();
    // The first page added to a stack becomes the current one, so the card shows until render
    // finds a playable video.
    m_area->addWidget(m_card);
    m_area->addWidget(m_surface);
    column->addWidget(m_area, 1);
    if (stage) {
        stage->setParent(this);
        column->addWidget(stage);
    }
    m_surface->setPlayback(&video.playback());
    // A child of the stack but not one of its pages, so it can lie over the surface while the
    // surface is the current page.
    m_overlay = new VideoLoadingOverlay(m_area);
    m_overlay->centreOver(m_area);

    m_transport = new QHBoxLayout;
    m_transport->setSpacing(0);
    column->addLayout(m_transport);
    // At the accessibility text sizes play, the speed and the video take a row of their own
    // under the jumps: one row no longer holds their texts. Empty at the other sizes.
    m_choices = new QHBoxLayout;
    m_choices->setSpacing(0);
    column->addLayout(m_choices);
    // Made in the order Tab takes them: the jumps back, play, the jumps forward.
    for (double seconds : {-10.0, -2.0})
        m_transport->addWidget(jump(seconds));
    // Made at this point for the Tab order but put in no row yet; arrangeTransport gives it its
    // place between the jumps.
    m_playPause = transportButton(QStringLiteral("Play"), QStringLiteral("Play"), this);
    m_playPause->setObjectName(QStringLiteral("scoutPlayPause"));
    connect(m_playPause, &QAbstractButton::clicked, this, [this] {
        if (m_video)
            m_video->playback().togglePlayback();
    });
    for (double seconds : {2.0, 10.0})
        m_transport->addWidget(jump(seconds));
    m_speed = transportMenuButton(speedText(1), QStringLiteral("Playback speed"), this);
    m_speed->setObjectName(QStringLiteral("scoutVideoSpeed"));
    m_source = transportMenuButton(QStringLiteral("Video"), QStringLiteral("Choose video"), this);
    m_source->setObjectName(QStringLiteral("scoutVideoSource"));
    // Needs the four jumps already in m_transport and the three choice buttons made. It runs again
    // when the type size changes, which may move those three to the other row.
    arrangeTransport();
    BCKit::onTypeSizeChanged(this, [this] { arrangeTransport(); });

    m_positionRow = new QWidget(this);
    auto* position = new QHBoxLayout(m_positionRow);
    position->setContentsMargins(0, 0, 0, 0);
    position->setSpacing(6);
    m_elapsed = plainLabel(QStringLiteral("scoutVideoElapsed"), m_positionRow);
    m_slider = new QSlider(Qt::Horizontal, m_positionRow);
    m_slider->setObjectName(QStringLiteral("scoutVideoPosition"));
    m_slider->setAccessibleName(QStringLiteral("Video position"));
    m_total = plainLabel(QStringLiteral("scoutVideoTotal"), m_positionRow);
    position->addWidget(m_elapsed);
    position->addWidget(m_slider, 1);
    position->addWidget(m_total);
    column->addWidget(m_positionRow);
    // From press to release m_scrubbing stops render from moving the handle; otherwise the
    // player's own time updates would pull it away from the pointer during the drag.
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        if (!m_video)
            return;
        m_video->playback().beginScrubbing();
        m_scrubbing = true;
    });
    // Only a drag drives the player. render calls setRange without blocking signals, and a clamped
    // value would otherwise come back to the player as a seek. In a drag, step 12345 scrubs to
    // 12.345 s.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_scrubbing && m_video) {
            m_video->playback().scrub(double(value) / sliderSteps);
            m_elapsed->setText(videoDurationText(double(value) / sliderSteps));
        }
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // Cleared before endScrubbing, so that if the player signals its new state during that
        // call, render may already set the slider and the elapsed text from it.
        m_scrubbing = false;
        if (m_video)
            m_video->playback().endScrubbing(double(m_slider->value()) / sliderSteps);
    });

    // Empty until renderUploadStatus puts a strip in it. Its place in the column keeps the strip
    // between the position row and the failure text, whenever it is made.
    m_statusSlot = new QVBoxLayout;
    m_statusSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_statusSlot);

    m_failure = plainLabel(QStringLiteral("scoutVideoFailure"), this);
    // At most two lines of text: with a line spacing of 16 pixels the limit is 34.
    m_failure->setMaximumHeight(m_failure->fontMetrics().lineSpacing() * 2 + 2);
    m_availability = plainLabel(QStringLiteral("scoutVideoAvailability"), this);
    m_retry = new BCButton(QStringLiteral("Retry video"), QStringLiteral("arrow.clockwise"), BCButton::Variant::outline,
                           BCButton::Size::small, false, false, {}, this);
    m_retry->setObjectName(QStringLiteral("scoutVideoRetry"));
    m_retry->setFocusPolicy(Qt::TabFocus);
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        if (m_video)
            m_tasks.keep(m_video->resumeAssociated());
    });
    column->addWidget(m_failure);
    column->addWidget(m_availability);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);

    connect(&video, &ScoutVideoModel::modelChanged, this, [this] {
        // Rebuilt after the current event: the change may come from one of its own items.
        if (!m_menuStale) {
            m_menuStale = true;
            QMetaObject::invokeMethod(this, [this] {
                m_menuStale = false;
                rebuildSourceMenu();
            }, Qt::QueuedConnection);
        }
        render();
    });
    connect(&video.playback(), &TrainingVideoPlayback::stateChanged, this, [this] { render(); });
    connect(&video, &ScoutingVideo::associationChanged, this, [this] { renderUploadStatus(); });
    // Without a store the pane shows no upload strip and follows no realtime changes; pendingJob,
    // followUploads and followChanges test for it again by themselves.
    if (AppStore* store = video.store()) {
        connect(store, &AppStore::bootstrapChanged, this, [this] { followChanges(); });
        connect(&store->matchVideos(), &MatchVideoStore::jobsChanged, this, [this] {
            renderUploadStatus();
            followUploads();
        });
        // Only records the phases of the jobs already there: m_uploadPhases is still empty, so no
        // job can count as ended. Later calls compare against this record.
        followUploads();
    }
    // Built once, as its entries are constants; after this render only moves the check mark. The
    // source menu is built again whenever the model changes.
    rebuildSpeedMenu();
    rebuildSourceMenu();
    render();
}

// The QWidget base deletes child windows after this class's members are gone. Disconnecting first
// keeps a late signal from the sheet or the chooser from running a handler that touches those
// members.
ScoutVideoPanel::~ScoutVideoPanel() {
    if (m_sheet)
        m_sheet->disconnect(this);
    if (m_chooser)
        m_chooser->disconnect(this);
}

QString ScoutVideoPanel::speedText(double speed) {
    // A whole speed is printed as an integer, so 2.0 gives "2×". round(1.5) is 2 and differs from
    // 1.5, so that speed goes through the default locale and reads "1,5×" where the comma is the
    // decimal mark.
    const double whole = std::round(speed);
    const QString number = whole == speed ? QString::number(qint64(whole)) : QLocale().toString(speed);
    return number + QChar(0x00D7);
}

// The jumps with play between them, then the speed and the video, on one row; at the
// accessibility text sizes play, the speed and the video on the row under the jumps.
void ScoutVideoPanel::arrangeTransport() {
    const bool twoRows = BCEnvironment::instance().isAccessibilitySize();
    const std::array<QWidget*, 3> choices{m_playPause, m_speed, m_source};
    // Taken out of both rows first, because the last arrangement is not recorded anywhere.
    // removeWidget does nothing on a layout that does not hold the widget, so this also works on
    // the first call.
    for (QWidget* button : choices) {
        m_transport->removeWidget(button);
        m_choices->removeWidget(button);
    }
    if (twoRows) {
        for (QWidget* button : choices)
            m_choices->addWidget(button);
    } else {
        // With the three choices removed the jumps stand at 0 to 3, as −10, −2, +2 and +10, so
        // index 2 is the place in the middle.
        m_transport->insertWidget(2, m_playPause);
        m_transport->addWidget(m_speed);
        m_transport->addWidget(m_source);
    }
}

// The sign picks the wording and the size gives the number: -10 makes the text "−10s", with a true
// minus sign, and the object name scoutVideoJumpBack10. The button is also added to m_jumps,
// through which render enables the jumps together.
BCButton* ScoutVideoPanel::jump(double seconds) {
    const int whole = int(std::abs(seconds));
    const QString accessible = (seconds < 0 ? QStringLiteral("Back ") : QStringLiteral("Forward ")) +
                               counted(whole, QStringLiteral("second"), QStringLiteral("seconds"));
    const QString text = (seconds < 0 ? QString(QChar(0x2212)) : QStringLiteral("+")) + QString::number(whole) + u's';
    auto* button = transportButton(text, accessible, this);
    button->setObjectName(QStringLiteral("scoutVideoJump") + (seconds < 0 ? QStringLiteral("Back") : QStringLiteral("Forward")) +
                          QString::number(whole));
    connect(button, &QAbstractButton::clicked, this, [this, seconds] {
        // Counts from the player's time at the click, not from what the slider shows. The target
        // is passed on unclamped: a jump of -10 at 4 s asks the player for -6.
        if (m_video)
            m_video->playback().seek(m_video->playback().time() + seconds);
    });
    m_jumps << button;
    return button;
}

void ScoutVideoPanel::rebuildSpeedMenu() {
    QMenu* menu = m_speed->menu();
    menu->clear();
    for (double value : speeds) {
        QAction* action = menu->addAction(speedText(value));
        action->setCheckable(true);
        // The number is stored beside the text so that render can find the entry in use by value;
        // the text depends on the locale.
        action->setData(value);
        connect(action, &QAction::triggered, this, [this, value] {
            if (m_video)
                m_video->playback().setSpeed(value);
        });
    }
}

void ScoutVideoPanel::rebuildSourceMenu() {
    QMenu* menu = m_source->menu();
    menu->clear();
    // clear() deletes the actions the menu owns, but a submenu is a child widget that owns its own
    // action. Without this line each rebuild would leave one more "Original files…" menu behind as
    // a child.
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    if (!m_video)
        return;
    QAction* add = menu->addAction(QStringLiteral("Add video…"));
    add->setObjectName(QStringLiteral("scoutVideoMenuAddVideo"));
    connect(add, &QAction::triggered, this, [this] { chooseFiles(true, std::nullopt); });
    // While the model loads, videos can be neither picked nor downloaded from here; adding footage
    // and opening originals stay enabled.
    const bool loading = m_video->loading();
    for (const ScoutVideoModel::Option& option : m_video->options()) {
        QAction* action = menu->addAction(option.title + QStringLiteral(" · ") + option.subtitle);
        action->setObjectName(option.id());
        action->setEnabled(option.isReady && !loading);
        // The option is captured by value, since the loop's reference is long gone by the time of
        // a click.
        connect(action, &QAction::triggered, this, [this, option] {
            if (m_video)
                m_tasks.keep(m_video->select(option));
        });
        // A ready video that is not local gets a second entry right under its own. One that is not
        // ready has just its greyed entry.
        if (option.isReady && !option.isLocal()) {
            QAction* download = menu->addAction(QStringLiteral("Download ") + option.title + QStringLiteral(" for offline"));
            download->setObjectName(QStringLiteral("download-") + option.id());
            download->setEnabled(!loading);
            connect(download, &QAction::triggered, this, [this, option] {
                if (m_video)
                    m_tasks.keep(m_video->downloadReviewCopy(option));
            });
        }
    }
    QMenu* originals = menu->addMenu(QStringLiteral("Original files…"));
    originals->setObjectName(QStringLiteral("scoutVideoOriginals"));
    for (const ScoutVideoModel::Option& option : m_video->originalOptions()) {
        QAction* action = originals->addAction(QStringLiteral("For ") + option.title + QStringLiteral("…"));
        action->setObjectName(QStringLiteral("originals-") + option.id());
        connect(action, &QAction::triggered, this, [this, option] { chooseFiles(false, option); });
    }
    QAction* unlinked = originals->addAction(QStringLiteral("Without a linked Match Video…"));
    unlinked->setObjectName(QStringLiteral("originals-none"));
    connect(unlinked, &QAction::triggered, this, [this] { chooseFiles(false, std::nullopt); });
}

void ScoutVideoPanel::chooseFiles(bool addingFootage, std::optional<ScoutVideoModel::Option> option) {
    // The purpose is stored before the test for an open chooser. A second request while one is
    // open therefore opens no other, but decides what the files will be used for: "Add video…"
    // followed by an entry for originals ends in openOriginals.
    m_addingFootage = addingFootage;
    m_originalOption = std::move(option);
    if (m_chooser)
        return;
    QFileDialog* dialog = BCFileChooser::make(
        this,
        {.objectName = QStringLiteral("scoutVideoFileChooser"),
         .title = QStringLiteral("Choose match video files"),
         .directory = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
         .nameFilter = QStringLiteral("Movies (*.mp4 *.MP4 *.mov *.MOV *.m4v *.M4V *.qt *.QT)"),
         .several = true},
        [self = QPointer<ScoutVideoPanel>(this)](QList<QUrl> urls) {
            // The callback holds a QPointer instead of this, so an answer that comes after the
            // panel is gone does nothing.
            if (!self)
                return;
            self->m_chooser = nullptr; // closed: the next entry point opens a new one at once
            self->m_choosingFiles = false;
            // Reported before the files are looked at and whatever the answer is, so an empty
            // choice ends the modal state too.
            self->reportModal();
            self->filesChosen(urls);
        });
    m_chooser = dialog;
    // The flag is set and reported before the dialog appears. open() returns at once, and the
    // answer arrives in the callback above.
    m_choosingFiles = true;
    reportModal();
    dialog->open();
}

void ScoutVideoPanel::filesChosen(const QList<QUrl>& files) {
    if (!m_video || files.isEmpty())
        return;
    // Only local files go on to the model: two local files and one remote address give a list of
    // two. If none is left, nothing starts.
    QList<QUrl> local;
    for (const QUrl& url : files)
        if (url.isLocalFile())
            local << url;
    if (local.isEmpty())
        return;
    // The purpose and the option are the ones chooseFiles stored last. Both calls also name the
    // event, so the files are taken in for this match.
    if (m_addingFootage)
        m_tasks.keep(m_video->addCamera(local, m_eventID));
    else
        m_tasks.keep(m_video->openOriginals(local, m_originalOption, m_eventID));
}

// Compares this event's jobs with those of the previous call. A job has ended if it is missing
// now, or if it went from some other phase to ready or failed: uploading to ready counts, ready to
// ready and failed to uploading do not.
void ScoutVideoPanel::followUploads() {
    AppStore* store = m_video ? m_video->store() : nullptr;
    if (!store)
        return;
    // What the availability notice reads ("still uploading") comes from the server's list,
    // which the realtime channel does not announce for uploads: an upload of this event that
    // ends or goes away here is the moment to read the list again.
    std::map<QUuid, MatchVideoJob::Phase> phases;
    for (const MatchVideoJob& job : store->matchVideos().jobs())
        if (job.eventID == m_eventID)
            phases[job.id] = job.phase;
    bool ended = false;
    // The loop runs over the old record, so a job that is new in this call cannot count as ended;
    // it is compared from the next call on.
    for (const auto& [id, before] : m_uploadPhases) {
        const auto now = phases.find(id);
        const bool working = before != MatchVideoJob::Phase::ready && before != MatchVideoJob::Phase::failed;
        ended = ended || now == phases.end() ||
                (working && (now->second == MatchVideoJob::Phase::ready || now->second == MatchVideoJob::Phase::failed));
    }
    // Replaced on each pass, even while the panel is hidden, so the same ending is not found
    // twice.
    m_uploadPhases = std::move(phases);
    if (!ended || !m_shown)
        return; // a hidden panel reads the list when it is shown again
    QPointer<ScoutVideoPanel> self(this);
    // The task tests a QPointer before it starts, as the panel may be deleted by then.
    m_appearance = TaskHandle([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->appear();
    });
}

// Looks the job up by the local ID in the model's association. The answer is nullopt when there is
// no model, store or link, when the job has left the list, or when it is ready. A failed job is
// still returned, so its strip can offer another try.
std::optional<MatchVideoJob> ScoutVideoPanel::pendingJob() const {
    AppStore* store = m_video ? m_video->store() : nullptr;
    const auto linked = m_video ? m_video->association().localJobID : std::nullopt;
    if (!store || !linked)
        return std::nullopt;
    for (const MatchVideoJob& job : store->matchVideos().jobs())
        if (job.id == *linked)
            return job.phase == MatchVideoJob::Phase::ready ? std::nullopt : std::optional<MatchVideoJob>(job);
    return std::nullopt;
}

// Keeps at most one strip, for the linked job. It is deleted when no job is pending or another one
// is linked, and updated in place while the ID stays the same, so progress updates do not replace
// a button under the pointer.
void ScoutVideoPanel::renderUploadStatus() {
    const auto job = pendingJob();
    if (m_status && (!job || m_status->job().id != job->id)) {
        delete m_status;
        m_status = nullptr;
    }
    if (!job)
        return;
    if (m_status) {
        m_status->setJob(*job);
        return;
    }
    // pendingJob returned a job, so the model and its store are both present here.
    m_status = new ScoutVideoUploadStatus(*m_video->store(), *job, [this] { nameUpload(); }, this);
    m_statusSlot->addWidget(m_status);
}

void ScoutVideoPanel::nameUpload() {
    const auto job = pendingJob();
    if (!job || m_sheet || !m_video)
        return;
    // A fresh sheet each time, from the job's stored label and quality.
    auto* sheet = new ScoutVideoUploadSheet(*m_video->store(), *job, this);
    // Deleting the sheet on close turns m_sheet null, and that lets the next call get past the
    // test above and open another.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The panel keeps the task that starts the upload, so the task does not depend on the sheet,
    // which may be closed while it runs.
    sheet->setTaskKeeper(&m_tasks);
    m_sheet = sheet;
    // finished is emitted for accept and reject alike, so the modal state ends however the sheet
    // is closed.
    connect(sheet, &QDialog::finished, this, [this] {
        m_namingUpload = false;
        reportModal();
    });
    m_namingUpload = true;
    reportModal();
    sheet->open();
}

// Sends both flags as one state: if the chooser closes while the upload sheet is open, the panel
// still reports itself as modal.
void ScoutVideoPanel::reportModal() {
    ScoutingModalKey::report(this, isModalOpen());
}

void ScoutVideoPanel::render() {
    if (!m_video)
        return;
    const TrainingVideoPlayback& player = m_video->playback();
    // Without a known length there is nothing to seek in, so a player with duration 0 counts as
    // unplayable and the card shows. The overlay is therefore for loading within a playable video;
    // before that, the card's text tells of the loading.
    const bool playable = player.duration() > 0 && !player.failure();
    m_area->setCurrentWidget(playable ? static_cast<QWidget*>(m_surface) : m_card);
    m_overlay->setLoading(playable && player.isLoading());
    // While loading the card holds only the indicator.
    m_cardTitle->setVisible(!m_video->loading());
    m_cardText->setText(m_video->loading() ? QStringLiteral("Loading the match video…") : QString::fromUtf8(cardText));
    for (BCButton* button : std::as_const(m_jumps))
        button->setEnabled(playable);
    m_playPause->setEnabled(playable);
    // The title also names it.
    m_playPause->setTitle(player.playing() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_speed->setEnabled(playable);
    m_speed->setText(speedText(player.speed()));
    // A click toggles a checkable action by itself, so the marks are all written again from the
    // player's speed. A speed that is not in the list leaves every entry unchecked.
    for (QAction* action : m_speed->menu()->actions())
        action->setChecked(action->data().toDouble() == player.speed());
    m_positionRow->setVisible(playable);
    // At least 0.1 s, so the range is never empty: no duration gives 0 to 100, a video of 90.5 s
    // gives 0 to 90500.
    const double upper = std::max(player.duration(), 0.1);
    m_slider->setRange(0, int(std::lround(upper * sliderSteps)));
    // During a drag the handle and the elapsed text belong to the user. Otherwise they follow the
    // player, with signals blocked so that setValue does not set off the slider's own handler.
    if (!m_scrubbing) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::lround(player.time() * sliderSteps)));
        m_elapsed->setText(videoDurationText(player.time()));
    }
    m_total->setText(videoDurationText(player.duration()));
    const auto failure = m_video->videoFailure();
    m_failure->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));
    m_availability->setVisible(m_video->availability().has_value());
    m_availability->setText(m_video->availability().value_or(QString()));
    // Offered for a failure of the model as well as one of the player.
    m_retry->setVisible(failure.has_value() || player.failure().has_value());
    m_addVideo->setVisible(!m_video->loading());
    renderUploadStatus();
}

void ScoutVideoPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. The app did not hide the panel then, so loading and following were not stopped and
    // need no restart.
    if (event->spontaneous())
        return;
    m_shown = true;
    QPointer<ScoutVideoPanel> self(this);
    m_appearance = TaskHandle([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->appear();
    });
    // With no account remembered, followChanges starts a new task even for the same user as
    // before.
    m_realtimeAccount.reset();
    followChanges();
}

void ScoutVideoPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_shown = false;
    // Ends the load and the realtime following. Calls handed to m_tasks, such as adding footage or
    // a download, are not cancelled here.
    m_appearance.cancel();
    m_realtime.cancel();
    m_realtimeAccount.reset();
}

void ScoutVideoPanel::followChanges() {
    AppStore* store = m_video ? m_video->store() : nullptr;
    if (!m_shown || !store)
        return;
    const auto boot = store->bootstrap();
    const std::optional<QString> account = boot ? std::optional<QString>(boot->user.id) : std::nullopt;
    // Nothing to do if the same account's task still runs, or if nobody is signed in and nobody
    // was before. A task that has ended is started again by the next bootstrap change, even for
    // the same account.
    if (account == m_realtimeAccount && (m_realtime.isRunning() || !account))
        return;
    m_realtimeAccount = account;
    // The old account's task is stopped before the new one starts; after a sign-out the method
    // ends right after this.
    m_realtime.cancel();
    if (!account)
        return;
    QPointer<ScoutVideoModel> video = m_video;
    // Looks up the store through the model at each call, and gives null once the model or its
    // store is gone.
    const MatchUpdates::CredentialsSource credentials = MatchUpdates::credentialsFrom([video]() -> MobileAPI* {
        AppStore* owner = video ? video->store() : nullptr;
        return owner ? &owner->api() : nullptr;
    });
    const QString eventID = m_eventID;
    const QStringList topics{QStringLiteral("match:") + eventID};
    // Captures the model, the credentials and the event but not the panel. The token goes on to
    // run, so cancelling m_realtime can reach it. For event "e1" the topic is "match:e1".
    m_realtime = TaskHandle([credentials, video, eventID, topics](CancellationToken token) -> QCoro::Task<void> {
        MatchUpdates::OnChange onChange = [video, eventID]() -> QCoro::Task<void> {
            if (video)
                co_await video->refresh(eventID);
        };
        co_await MatchUpdates::run(credentials, topics, onChange, token);
    });
}

QCoro::Task<void> ScoutVideoPanel::appear() {
    // Copied into the coroutine, because the panel and its members may be deleted during a wait.
    QPointer<ScoutVideoModel> video = m_video;
    const QString eventID = m_eventID;
    if (!video)
        co_return;
    // The list is refreshed before the linked video is resumed. The model may go away during the
    // wait, so it is tested again.
    co_await video->refresh(eventID);
    if (video)
        co_await video->resumeAssociated();
}
