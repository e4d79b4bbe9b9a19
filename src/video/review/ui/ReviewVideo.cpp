/*
 * Plays the stretch of video that belongs to a review result and shows it, or the reason it can't
 * be shown. play() works out a start time, then either seeks in the source already loaded or loads
 * a new one through the scout video model, waiting several times on the way. Each call to play()
 * or stop() replaces m_requestID, and a waiting play() gives up once its own id is outdated. State
 * changes reach ReviewVideoSurface through the changed signal, and its refresh() picks between the
 * player and a placeholder.
 */
#include "video/review/ui/ReviewVideo.h"

#include "design/BCComponentKit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "scouting/ui/ScoutVideoModel.h"
#include "store/AppStore.h"
#include "video/MatchVideoStore.h"
#include "video/review/ui/MatchVideoPlayerView.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedWidget>

ReviewVideo::ReviewVideo(AppStore* store, QObject* parent, PlaybackEngine* engine)
    : QObject(parent), m_store(store), m_model(new ScoutVideoModel(store, this, engine)) {
    connect(m_model, &ScoutVideoModel::playbackChanged, this, &ReviewVideo::changed);
    connect(m_model, &ScoutVideoModel::modelChanged, this, &ReviewVideo::changed);
}

// Outdates the id of a play() that is still waiting. Once the object is gone, that call's QPointer
// is null and it stops before touching a member.
ReviewVideo::~ReviewVideo() {
    m_requestID = QUuid::createUuid();
}

// Decides both whether play() may reuse the loaded source and whether the surface shows the
// player. A source without a known duration does not count yet.
bool ReviewVideo::playable() const {
    return m_model->playback().duration() > 0 && !m_model->playback().failure();
}

// A focused touch at 12000 ms starts at 9000; one at 1500 ms starts at 0, not below. A whole
// rally, a focus outside the touches or an untimed touch uses the result's own start, which is
// taken without the lead and may be empty.
std::optional<qint64> ReviewVideo::startMs(const ReviewResult& result, bool wholeRally) {
    if (!wholeRally && result.focus && *result.focus >= 0 && *result.focus < result.touches.size())
        if (const auto t = result.touches.at(*result.focus).videoTimeMs)
            return std::max<qint64>(0, *t - 3000);
    return result.startMs();
}

void ReviewVideo::setPreparing(bool preparing) {
    if (m_preparing == preparing)
        return;
    m_preparing = preparing;
    emit changed();
}

void ReviewVideo::setNotice(std::optional<QString> notice) {
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    emit changed();
}

// Takes milliseconds, while seek() takes seconds: 9500 becomes 9.5. The playing() check is needed
// because togglePlayback() would stop a video that is already running.
void ReviewVideo::startAt(qint64 ms) {
    TrainingVideoPlayback& playback = m_model->playback();
    playback.pause();
    playback.seek(double(ms) / 1000);
    if (!playback.playing())
        playback.togglePlayback();
}

// The result is taken by value because the coroutine reads it again after it has been suspended,
// when a caller's object could be gone.
QCoro::Task<void> ReviewVideo::play(ReviewResult result, bool wholeRally) {
    const QUuid id = QUuid::createUuid();
    // Set before any early return, so even a result without a time, or one in the loaded source,
    // ends an older load.
    m_requestID = id;
    setNotice(std::nullopt);
    // An outdated play() returns without clearing this flag, so the newer call clears it on its
    // behalf.
    setPreparing(false);
    const std::optional<qint64> start = startMs(result, wholeRally);
    if (!start) {
        setNotice(QString::fromUtf8(noTimeText));
        co_return;
    }
    // The key names what was asked for, not what was loaded: after a fallback to another video,
    // results with the same key go on using that one. Without a recording it ends in the bar.
    const QString key = result.eventID + u'|' + result.videoRecordingID.value_or(QString());
    // The key is stored before loading finishes, so a match alone is not enough. After a failed or
    // abandoned load, the same result loads again.
    if (m_source == key && playable()) {
        startAt(*start);
        co_return;
    }
    // A new source: the model lists the event's videos, prefers the one the result was
    // scouted against, and falls back to the first ready one.
    const QPointer<ReviewVideo> self(this);
    m_model->stop();
    // The player readies itself while the video's address is asked for.
    m_model->playback().engine().prepare();
    m_source = key;
    setPreparing(true);
    // The first of the event's jobs that carries the result's recording is preferred; without one,
    // the association names the recording itself.
    std::optional<QUuid> job;
    if (m_store && result.videoRecordingID)
        for (const MatchVideoJob& candidate : m_store->matchVideos().jobs(result.eventID))
            if (candidate.videoID && *candidate.videoID == *result.videoRecordingID) {
                job = candidate.id;
                break;
            }
    m_model->setAssociation(job ? ScoutVideoAssociation{job, std::nullopt}
                                : ScoutVideoAssociation{std::nullopt, result.videoRecordingID});
    const QString eventID = result.eventID;
    co_await m_model->refresh(eventID);
    // Needed after every wait: the object may have been destroyed or a newer request begun. `self`
    // is tested first because current() needs a live object.
    if (!self || !current(id))
        co_return;
    co_await m_model->resumeAssociated();
    if (!self || !current(id))
        co_return;
    // Only tried when the associated video did not become playable. The first ready option is
    // taken, in the order the model lists them.
    if (!playable()) {
        std::optional<ScoutVideoModel::Option> ready;
        for (const ScoutVideoModel::Option& option : m_model->options())
            if (option.isReady) {
                ready = option;
                break;
            }
        if (ready) {
            const ScoutVideoModel::Option chosen = *ready;
            co_await m_model->select(chosen);
            if (!self || !current(id))
                co_return;
        }
    }
    if (playable()) {
        setPreparing(false);
        startAt(*start);
        co_return;
    }
    // The first reason found wins: the model's video failure, then the player's failure, then the
    // availability text, and last the fixed text.
    std::optional<QString> reason = m_model->videoFailure();
    if (!reason)
        reason = m_model->playback().failure();
    if (!reason)
        reason = m_model->availability();
    // The notice is set while still preparing, so the surface goes from loading straight to the
    // text. The other way round, the first change signal could find no notice to show.
    setNotice(reason.value_or(QString::fromUtf8(noVideoText)));
    setPreparing(false);
}

// Forgetting the source makes the next play() load afresh, even for the same result. An existing
// notice is left in place.
void ReviewVideo::stop() {
    m_requestID = QUuid::createUuid();
    setPreparing(false);
    m_model->stop();
    m_source.reset();
}

// ---- Surface ---------------------------------------------------------------------------

ReviewVideoSurface::ReviewVideoSurface(ReviewVideo& video, QWidget* parent) : QWidget(parent), m_video(&video) {
    setObjectName(QStringLiteral("reviewVideo"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(160);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    // One page serves both waiting and failing: the loading block and the notice row share it, and
    // refresh() shows at most one of them.
    m_placeholder = new QWidget(m_states);
    auto* column = new QVBoxLayout(m_placeholder);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    m_loading = new QWidget(m_placeholder);
    m_loading->setObjectName(QStringLiteral("videoLoading"));
    auto* loadingColumn = new QVBoxLayout(m_loading);
    auto* busy = new QProgressBar(m_loading);
    // A range from 0 to 0 turns the bar into a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(120);
    loadingColumn->addWidget(busy, 0, Qt::AlignHCenter);
    auto* loadingText = new BCTextLabel(QStringLiteral("Loading video…"), [] { return BC::Typography::caption(); },
                                        BC::Colors::onLuminous, m_loading);
    loadingText->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingText);
    column->addWidget(m_loading);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->setSpacing(6);
    noticeRow->addStretch(1);
    auto* symbol = new BCSymbolLabel(QStringLiteral("video.slash"), [] { return BC::Typography::callout(); },
                                     BC::Colors::onLuminous, m_placeholder);
    // refresh() finds the symbol by this name and uses the result unchecked, so both places must
    // change together.
    symbol->setObjectName(QStringLiteral("reviewVideoNoticeSymbol"));
    noticeRow->addWidget(symbol, 0, Qt::AlignTop);
    m_notice = new BCTextLabel(QString(), [] { return BC::Typography::callout(); },
                               BC::Colors::onLuminous.withOpacity(0.85), m_placeholder);
    m_notice->setObjectName(QStringLiteral("reviewVideoNotice"));
    // The notice can carry failure texts from the model or player; as plain text, any markup
    // characters in them appear literally.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignHCenter);
    noticeRow->addWidget(m_notice, 1);
    noticeRow->addStretch(1);
    column->addLayout(noticeRow);
    column->addStretch(1);
    m_states->addWidget(m_placeholder);

    m_player = new MatchVideoPlayerView(video.model().playback(), m_states);
    m_states->addWidget(m_player);
    connect(&video, &ReviewVideo::changed, this, &ReviewVideoSurface::refresh);
    refresh();
}

bool ReviewVideoSurface::showsPlayer() const {
    return m_states->currentWidget() == m_player;
}

// Integer arithmetic rounds down: 640 wide gives 360, 500 wide gives 281.
int ReviewVideoSurface::heightForWidth(int width) const {
    return width * 9 / 16;
}

void ReviewVideoSurface::refresh() {
    if (!m_video)
        return;
    const bool player = m_video->playable();
    m_states->setCurrentWidget(player ? static_cast<QWidget*>(m_player) : m_placeholder);
    // The placeholder's texts are left as they were while the player covers them; they are set
    // again when it returns.
    if (player)
        return;
    // The player's failure stands in for a missing notice. It covers a video that fails after
    // play() has finished and left no notice behind.
    std::optional<QString> text = m_video->notice();
    if (!text)
        text = m_video->model().playback().failure();
    m_loading->setVisible(m_video->preparing());
    const bool showsNotice = !m_video->preparing() && text.has_value();
    m_notice->setText(text.value_or(QString()));
    m_notice->setVisible(showsNotice);
    m_notice->parentWidget()->findChild<BCSymbolLabel*>(QStringLiteral("reviewVideoNoticeSymbol"))->setVisible(showsNotice);
    update();
}

void ReviewVideoSurface::paintEvent(QPaintEvent*) {
    if (showsPlayer())
        return;
    // The black 16:9 panel, fitted into the space offered.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The full width is tried first. In 400 by 160 it would need a height of 225, so the height is
    // held at 160, the width becomes about 284, and the panel is centred with about 58 free on
    // each side.
    QRectF area = rect();
    double w = area.width();
    double h = w * 9 / 16;
    if (h > area.height()) {
        h = area.height();
        w = h * 16 / 9;
    }
    const QRectF box(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    p.fillPath(shape, Qt::black);
}
