#include "video/review/ui/PlayerMatchView.h"
#include "design/BCMenuButton.h"
#include "design/BCRefresh.h"

#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCViewTasks.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/StudioColors.h"
#include "scouting/library/MatchUpdates.h"
#include "scouting/services/PlayerMatchStore.h"
#include "store/AppStore.h"
#include "video/VideoDurationText.h"
#include "video/VideoStreamSession.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/MatchVideoPlayerView.h"
#include "video/review/ui/PlayerMatchParts.h"
#include "video/review/ui/PlayerMatchStatisticsView.h"
#include "video/review/ui/PlayerMatchTouchesView.h"
#include "video/review/ui/RallyCheckView.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

// The dialog around the Rally Check screen.
class PlayerMatchRallyCheckSheet : public QDialog {
public:
    PlayerMatchRallyCheckSheet(AppStore& app, const QString& eventID, PlaybackEngine* engine) {
        setObjectName(QStringLiteral("rallyCheckSheet"));
        setWindowTitle(QStringLiteral("Rally Check"));
        resize(1040, 680);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* screen = new RallyCheckView(app, eventID, this, engine);
        layout->addWidget(screen);
        connect(screen, &RallyCheckView::dismissRequested, this, &QDialog::accept);
    }
};

} // namespace

PlayerMatchView::PlayerMatchView(AppStore& store, QString eventID, QWidget* parent, PlaybackEngine* engine)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_streams(std::make_unique<VideoStreamSession>()),
      m_playback(new TrainingVideoPlayback(engine, this)),
      m_player(std::make_unique<playermatch::PlaybackVideo>(m_playback)),
      m_rallyCheckSheet(this, &m_checkingRallies, [this] { return makeRallyCheckSheet(); }) {
    setObjectName(QStringLiteral("playerMatch"));
    setProperty("navigationTitle", QStringLiteral("Match"));
    VideoStreamSession* streams = m_streams.get();
    m_playback->streamAddress = [streams](QUrl url) { return streams->playbackURL(url); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("playerMatchBar"));
    auto* barLayout = new QVBoxLayout(m_bar);
    barLayout->setContentsMargins(20, 8, 20, 8);
    m_playerView = new MatchVideoPlayerView(*m_playback, m_bar);
    m_playerView->setFillsWidth(true);
    barLayout->addWidget(m_playerView);
    m_bar->hide();
    outer->addWidget(m_bar);

    m_loadingPage = playermatch::progress(QStringLiteral("Loading match…"));
    m_loadingPage->setObjectName(QStringLiteral("playerMatchLoading"));
    m_sections = new QWidget;
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(24);
    m_content = new StudioScreenContent(24, {m_loadingPage, m_sections}, this);
    m_sections->hide();
    outer->addWidget(m_content, 1);
    // The whole page, its player bar included, is tinted "RallyBlue".
    QPalette tinted = palette();
    const QColor tint = StudioColors::rallyBlue.resolve(BCEnvironment::instance().colorScheme(this));
    tinted.setColor(QPalette::Highlight, tint);
    tinted.setColor(QPalette::Link, tint);
    setPalette(tinted);

    // Closing the Rally Check reloads the page, so answered rallies leave the count.
    m_checkingNotifier = m_checkingRallies.addNotifier([this] {
        if (!m_checkingRallies.value() && !m_leaving)
            reload();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            reload();
    });
    // The page's own command while it shows in its window, wherever the focus is in it:
    // a page of text and pictures may hold no focus at all.
    BCRefresh::provide(this, [this] { reload(); });

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("updates"), [this](CancellationToken token) { return follow(std::move(token)); },
                  accountID());
    connect(&m_store, &AppStore::bootstrapChanged, this,
            [this] { m_tasks->setKey(QStringLiteral("updates"), accountID()); });
}

PlayerMatchView::~PlayerMatchView() {
    m_leaving = true;
    if (QDialog* sheet = m_rallyCheckSheet.current())
        delete sheet;
    stopPlayer();
}

QString PlayerMatchView::accountID() const {
    const auto bootstrap = m_store.bootstrap();
    return bootstrap ? bootstrap->user.id : QString();
}

void PlayerMatchView::reload() {
    if (m_match)
        playermatch::tasks().keep(m_match->loadSelectedScout());
}

QCoro::Task<void> PlayerMatchView::follow(CancellationToken token) {
    if (accountID().isEmpty() || m_store.phase() != AppStore::Phase::ready)
        co_return;
    // Credentials come from the store's client while the page lives.
    const QPointer<PlayerMatchView> self(this);
    const MatchUpdates::CredentialsSource credentials =
        MatchUpdates::credentialsFrom([self]() -> MobileAPI* { return self ? &self->m_store.api() : nullptr; });
    const QStringList topics{QStringLiteral("match:") + m_eventID};
    MatchUpdates::OnChange onChange = [self]() -> QCoro::Task<void> {
        if (self)
            self->reload();
        co_return;
    };
    co_await MatchUpdates::run(credentials, topics, onChange, token);
}

qsizetype PlayerMatchView::openRallyCount(const RallyCheck::Check& check) {
    return std::count_if(check.rallies.begin(), check.rallies.end(),
                         [](const RallyCheck::Rally& r) { return !r.openQuestions().isEmpty(); });
}

void PlayerMatchView::startRallyCheck() {
    stopPlayer();
    m_checkingRallies = true;
}

QDialog* PlayerMatchView::makeRallyCheckSheet() {
    PlaybackEngine* engine = rallyCheckEngine ? rallyCheckEngine() : nullptr;
    return new PlayerMatchRallyCheckSheet(m_store, m_eventID, engine);
}

PlayerMatchStore* PlayerMatchView::match() const {
    return m_match;
}

TrainingVideoPlayback& PlayerMatchView::playback() const {
    return *m_playback;
}

void PlayerMatchView::stopPlayer() {
    if (m_playback)
        m_playback->unload();
    if (m_streams)
        m_streams->close();
    // The player holds no video now: no bar, and the next play of the same video loads it.
    if (m_match && !m_leaving)
        m_match->bindablePlayingVideoID().setValue(std::nullopt);
}

void PlayerMatchView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a signed-in session has a client to ask.
    if (m_store.phase() != AppStore::Phase::ready)
        return;
    if (!m_match) {
        const QPointer<PlayerMatchView> self(this);
        AppStore* shown = &m_store;
        m_match = new PlayerMatchStore(m_eventID, &m_store.api(), m_player.get(),
                                       [shown](std::exception_ptr error) { shown->handleSessionExpiry(error); }, this);
        const auto queue = [this] {
            if (m_renderQueued)
                return;
            m_renderQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_renderQueued = false;
                render();
            }, Qt::QueuedConnection);
        };
        for (auto signal : {&PlayerMatchStore::videosChanged, &PlayerMatchStore::scoutsChanged,
                            &PlayerMatchStore::selectedScoutIDChanged, &PlayerMatchStore::detailChanged,
                            &PlayerMatchStore::myTouchesChanged, &PlayerMatchStore::loadedChanged,
                            &PlayerMatchStore::videosErrorChanged, &PlayerMatchStore::scoutsErrorChanged,
                            &PlayerMatchStore::detailErrorChanged, &PlayerMatchStore::touchesErrorChanged,
                            &PlayerMatchStore::playbackErrorChanged, &PlayerMatchStore::jumpErrorChanged,
                            &PlayerMatchStore::playingVideoIDChanged, &PlayerMatchStore::preparingVideoIDChanged,
                            &PlayerMatchStore::rallyCheckChanged})
            connect(m_match, signal, this, queue);
        render();
    }
    playermatch::tasks().keep(m_match->loadSelectedScout());
}

void PlayerMatchView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        stopPlayer();
}

QString PlayerMatchView::videoStatusText(const MatchVideo& video) {
    switch (video.status) {
    case MatchVideo::Status::uploading: return QStringLiteral("Still uploading");
    case MatchVideo::Status::failed: return QStringLiteral("Upload failed. Your Coach can upload it again.");
    case MatchVideo::Status::ready: break;
    }
    QStringList parts;
    if (video.durationSec)
        parts << videoDurationText(double(*video.durationSec));
    if (video.resolution && !video.resolution->trimmed().isEmpty())
        parts << *video.resolution;
    const QString joined = parts.join(QStringLiteral(" · "));
    return joined.trimmed().isEmpty() ? QStringLiteral("Ready to watch") : joined;
}

QString PlayerMatchView::scoutLabel(const PlayerMatch::Scout& scout, bool newest) {
    QString source;
    switch (scout.source) {
    case PlayerMatch::Source::app: source = QStringLiteral("Scouted in the app"); break;
    case PlayerMatch::Source::vsm: source = QStringLiteral("VolleyStation"); break;
    case PlayerMatch::Source::dvw: source = QStringLiteral("DataVolley"); break;
    }
    const QString when = dayMonthShortTimeText(scout.createdAt);
    return (newest ? QStringLiteral("Newest · ") : QString()) + source + QStringLiteral(" · ") + when;
}

QString PlayerMatchView::scoutDetailLine(const PlayerMatch::Scout& scout) {
    const QString score = scout.setScoreText();
    const QString by = scout.scoutedBy.name.value_or(QString());
    return scout.teams.home + QStringLiteral(" vs ") + scout.teams.away + QStringLiteral(" · ") +
           (score.trimmed().isEmpty() ? QStringLiteral("no score") : score) + QStringLiteral(" · scouted by ") +
           (by.isEmpty() ? QStringLiteral("a teammate") : by);
}

void PlayerMatchView::render() {
    if (!m_match)
        return;
    m_loadingPage->hide();
    m_sections->show();
    m_bar->setVisible(m_match->playingVideoID().has_value());
    playermatch::clear(m_sectionsLayout);
    for (QWidget* section : {rallyCheckSection(), videosSection(), scoutSection()})
        if (section)
            m_sectionsLayout->addWidget(section);
    if (m_match->selectedScout()) {
        m_sectionsLayout->addWidget(new PlayerMatchStatisticsView(*m_match));
        m_sectionsLayout->addWidget(new PlayerMatchTouchesView(*m_match));
    }
    m_sectionsLayout->addStretch(1);
}

QWidget* PlayerMatchView::rallyCheckSection() {
    const auto check = m_match->rallyCheck();
    if (!check)
        return nullptr;
    const qsizetype open = openRallyCount(*check);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("playerMatchRallyCheck"));
    auto* column = new QVBoxLayout(card);
    column->setSpacing(8);
    column->addWidget(playermatch::text(open > 0 ? QStringLiteral("Help check the AI scouting")
                                               : QStringLiteral("You’ve answered every Rally"),
                                      true, card));
    const QString count = open == 1 ? QStringLiteral("1 Rally") : QString::number(open) + QStringLiteral(" Rallies");
    column->addWidget(playermatch::text(
        open > 0 ? QStringLiteral("Watch the match Rally by Rally and answer ") + count +
                       QStringLiteral(" the AI isn’t sure about. Every answer your teammates agree with earns a Squad "
                                      "Token.")
                 : QStringLiteral("Watch it Rally by Rally again. New questions appear when your Coach adds Rallies."),
        false, card));
    // The prominent button in "CardBlue" (the action colour).
    auto* start = new BCButton(open > 0 ? QStringLiteral("Start checking") : QStringLiteral("Watch Rally by Rally"),
                               QStringLiteral("play.rectangle.on.rectangle"), BCButton::Variant::primary,
                               BCButton::Size::medium, true, false, {}, card);
    start->setObjectName(QStringLiteral("playerMatchRallyCheckStart"));
    connect(start, &QAbstractButton::clicked, this, &PlayerMatchView::startRallyCheck);
    column->addWidget(start);
    paddedRow(card);
    return new StudioSection(QStringLiteral("AI scouting"), {studioSurface(card)});
}

QWidget* PlayerMatchView::videosSection() {
    QList<QWidget*> content;
    if (const auto error = m_match->videosError()) {
        content << playermatch::recovery(QStringLiteral("playerMatchVideosFailed"),
                                         QStringLiteral("Videos couldn’t load"), *error, m_match);
    } else if (m_match->loaded() && !m_match->videos().isEmpty()) {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        const auto videos = m_match->videos();
        const auto preparing = m_match->preparingVideoID();
        const auto playing = m_match->playingVideoID();
        for (qsizetype i = 0; i < videos.size(); ++i) {
            const MatchVideo& video = videos.at(i);
            const bool ready = video.status == MatchVideo::Status::ready;
            if (i > 0)
                rows->addWidget(new BCDivider(list, 16));
            auto* row = new QPushButton(list);
            row->setObjectName(QStringLiteral("playerMatchVideo-") + video.id);
            row->setFlat(true);
            row->setMinimumHeight(44);
            row->setEnabled(ready && !preparing);
            row->setAccessibleDescription(ready ? QStringLiteral("Plays the Review Copy")
                                                : QStringLiteral("Not ready to watch yet"));
            auto* line = new QHBoxLayout(row);
            line->setSpacing(14);
            auto* icon = new BCSymbolLabel(playing == video.id ? QStringLiteral("play.rectangle.fill")
                                                               : QStringLiteral("play.rectangle"),
                                           [] { return BC::Typography::title2(); },
                                           ready ? StudioColors::rallyBlue : StudioColors::secondaryText, row);
            icon->setSlot(QSizeF(32, 0));
            line->addWidget(icon);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            const QString label = video.cameraLabel.value_or(QString()).trimmed().isEmpty()
                                      ? QStringLiteral("Match video")
                                      : *video.cameraLabel;
            auto* title = new BCTextLabel(label, [] { return BC::Typography::body(); }, StudioColors::primaryText, row);
            title->setTextFormat(Qt::PlainText);
            texts->addWidget(title);
            auto* status = playermatch::text(videoStatusText(video), false, row);
            status->setObjectName(QStringLiteral("playerMatchVideoStatus"));
            texts->addWidget(status);
            line->addLayout(texts, 1);
            if (preparing == video.id) {
                auto* busy = new QProgressBar(row);
                busy->setObjectName(QStringLiteral("playerMatchVideoPreparing"));
                busy->setRange(0, 0);
                busy->setMaximumWidth(40);
                line->addWidget(busy);
            }
            for (QWidget* child : row->findChildren<QWidget*>())
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            paddedRow(row);
            row->setAccessibleName(label);
            const QPointer<PlayerMatchStore> match = m_match;
            connect(row, &QPushButton::clicked, this, [match, video] {
                if (match)
                    playermatch::tasks().keep(match->play(video, 0));
            });
            rows->addWidget(row);
        }
        content << studioSurface(list);
    } else if (m_match->loaded()) {
        content << playermatch::notice(QStringLiteral("playerMatchNoVideo"), QStringLiteral("No video yet"),
                                     QStringLiteral("When your Coach uploads a Review Copy of this match, you can "
                                                    "watch it here."));
    } else {
        QWidget* loading = playermatch::progress(QStringLiteral("Loading videos…"));
        loading->setObjectName(QStringLiteral("playerMatchVideosLoading"));
        content << loading;
    }
    if (const auto error = m_match->playbackError())
        content << playermatch::warning(*error, QStringLiteral("playerMatchPlaybackError"));
    return new StudioSection(QStringLiteral("Match video"), content);
}

QWidget* PlayerMatchView::scoutSection() {
    if (const auto error = m_match->scoutsError()) {
        return new StudioSection(QStringLiteral("Match scout"),
                                 {playermatch::recovery(QStringLiteral("playerMatchScoutsFailed"),
                                                        QStringLiteral("Scouting couldn’t load"), *error, m_match)});
    }
    const auto scouts = m_match->scouts();
    if (m_match->loaded() && scouts.isEmpty())
        return new StudioSection(QStringLiteral("Match scout"),
                                 {playermatch::notice(QStringLiteral("playerMatchNoScout"), QStringLiteral("No scouting yet"),
                                                    QStringLiteral("Statistics and your touches appear once your "
                                                                   "Coach has scouted this match."))});
    const auto selected = m_match->selectedScout();
    if (!selected)
        return nullptr;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (scouts.size() < 2) {
        auto* label = playermatch::text(scoutLabel(*selected, false), true, column);
        label->setObjectName(QStringLiteral("playerMatchScoutLabel"));
        paddedRow(label);
        layout->addWidget(studioSurface(label));
    } else {
        auto* picker = new BCMenuButton(scoutLabel(*selected, selected->id == scouts.first().id), column);
        picker->setObjectName(QStringLiteral("playerMatchScoutPicker"));
        picker->setMinimumHeight(44);
        picker->setAccessibleName(QStringLiteral("Match scout, ") + QString::number(scouts.size()) +
                                  QStringLiteral(" available"));
        auto* menu = new QMenu(picker);
        menu->setObjectName(QStringLiteral("playerMatchScoutMenu"));
        for (qsizetype i = 0; i < scouts.size(); ++i) {
            const PlayerMatch::Scout& scout = scouts.at(i);
            QAction* action = menu->addAction(scoutLabel(scout, i == 0));
            action->setObjectName(QStringLiteral("playerMatchScout-") + scout.id);
            action->setCheckable(true);
            action->setChecked(scout.id == selected->id);
            const QPointer<PlayerMatchStore> match = m_match;
            const QString id = scout.id;
            connect(action, &QAction::triggered, this, [match, id] {
                if (match)
                    playermatch::tasks().keep(match->selectScout(id));
            });
        }
        picker->setMenu(menu);
        paddedRow(picker);
        layout->addWidget(studioSurface(picker));
    }
    auto* detail = playermatch::text(scoutDetailLine(*selected), false, column);
    detail->setObjectName(QStringLiteral("playerMatchScoutDetail"));
    layout->addWidget(detail);
    return new StudioSection(QStringLiteral("Match scout"), {column});
}
