/*
 * Shows a playback's picture with a play button, a loading overlay and a position slider, or a
 * message page when the video has failed. The playback holds the real state: its stateChanged
 * signal leads to refresh, which rewrites the controls from it. User input goes the other way, as
 * clicks toggle playback and a slider drag runs through beginDrag, dragTo and endDrag in that
 * order. During a drag m_scrubTime leads and the player's time is ignored; otherwise it copies the
 * player's time. The video surface is lent to the playback in the constructor and taken back in
 * the destructor.
 */
#include "video/review/ui/MatchVideoPlayerView.h"
#include "base/Counted.h"

#include "design/BCComponentKit.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/StudioColors.h"
#include "video/VideoDurationText.h"
#include "video/player/MediaPlayerEngine.h"
#include "video/player/TrainingVideoPlayback.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QPainter>
#include <cmath>
#include <functional>

namespace {

// The slider counts milliseconds.
int matchVideoSliderMs(double seconds) {
    // Rounds to the nearest millisecond and lifts negative times to 0: 12.3456 s gives 12346.
    return int(std::lround(std::max(0.0, seconds) * 1000));
}

// The picture as a button: a click plays or pauses; paused, it shows the play symbol in its
// middle over the video (nothing else: no body, no frame).
class MatchVideoPlayLayer : public QAbstractButton {
public:
    // Reached by the Tab key, while a click on the picture leaves the keyboard focus where it was.
    explicit MatchVideoPlayLayer(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::TabFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        // A null icon is how refresh says "show no symbol"; the button still takes clicks then.
        if (icon().isNull())
            return;
        QPainter p(this);
        icon().paint(&p, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

// The picture's place. Filling the width, it asks for the height the video's ratio gives
// that width; otherwise it takes the room it is given.
class MatchVideoPicture : public QWidget {
public:
    // The ratio is a function, asked at each measurement, because the video's real ratio may be
    // known only after the widget is built.
    MatchVideoPicture(std::function<double()> ratio, QWidget* parent) : QWidget(parent), m_ratio(std::move(ratio)) {}
    bool fillsWidth = false;
    bool hasHeightForWidth() const override { return fillsWidth; }
    // A ratio of 0 or less means unknown and counts as 16:9. At width 640 that gives 360, and a
    // 4:3 video gives 480. The minimum height wins over the ratio: width 160 at 16:9 would be 90
    // but becomes the 120 set by the player view.
    int heightForWidth(int width) const override {
        const double ratio = m_ratio();
        return std::max(minimumHeight(), int(std::lround(width / (ratio > 0 ? ratio : 16.0 / 9.0))));
    }
    QSize sizeHint() const override { return fillsWidth ? QSize(640, heightForWidth(640)) : QWidget::sizeHint(); }
    // The picture is laid out again in the new bounds (a hidden view's are given late).
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The hook is assigned after construction, so it may still be empty.
        if (resized)
            resized();
    }

private:
    std::function<double()> m_ratio;
};

// The slider's spoken value, in whole seconds. Fractions are cut, not rounded, so 61.9 reads as 61
// and a second counts only once it is complete; negative times read as 0.
QString MatchVideoPlayerView::positionValue(double scrubTime, double duration) {
    return QString::number(qint64(std::trunc(std::max(0.0, scrubTime)))) + QStringLiteral(" of ") +
           counted(qint64(std::trunc(std::max(0.0, duration))), QStringLiteral("second"), QStringLiteral("seconds"));
}

MatchVideoPlayerView::MatchVideoPlayerView(TrainingVideoPlayback& playback, QWidget* parent)
    : QWidget(parent), m_playback(&playback) {
    setObjectName(QStringLiteral("matchVideoPlayer"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    m_content = new QWidget(m_states);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_picture = new MatchVideoPicture([this] { return m_playback ? m_playback->aspectRatio() : 0.0; }, m_content);
    m_picture->setMinimumHeight(120);
    m_picture->resized = [this] { layOutPicture(); };
    m_picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Surface, button and overlay are children of the picture without a layout; layOutPicture
    // alone places them.
    m_surface = MediaPlayerEngine::makeVideoWidget(m_picture);
    m_surface->setObjectName(QStringLiteral("matchVideoSurface"));
    m_play = new MatchVideoPlayLayer(m_picture);
    m_play->setObjectName(QStringLiteral("matchVideoPlay"));
    m_play->setIconSize(QSize(64, 64));
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        if (m_playback)
            m_playback->togglePlayback();
    });
    m_loading = new QWidget(m_picture);
    m_loading->setObjectName(QStringLiteral("videoLoading"));
    // The overlay covers the play button, so it must let clicks through to it.
    m_loading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* loadingColumn = new QVBoxLayout(m_loading);
    auto* busy = new QProgressBar(m_loading);
    // An empty range turns the bar into a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(120);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(busy, 0, Qt::AlignHCenter);
    auto* loadingText = new BCTextLabel(QStringLiteral("Loading video…"), [] { return BC::Typography::caption(); },
                                        BC::Colors::onLuminous, m_loading);
    loadingText->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch(1);
    m_loading->setAccessibleName(QStringLiteral("Loading video…"));
    column->addWidget(m_picture, 1);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(16, 0, 16, 0);
    controls->setSpacing(8);
    m_position = new BCTextLabel(videoDurationText(0), [] { return BC::Typography::caption(); },
                                 StudioColors::secondaryText, m_content);
    m_position->setObjectName(QStringLiteral("matchVideoPosition"));
    controls->addWidget(m_position);
    m_slider = new QSlider(Qt::Horizontal, m_content);
    m_slider->setObjectName(QStringLiteral("matchVideoSlider"));
    m_slider->setAccessibleName(QStringLiteral("Video position"));
    m_slider->setRange(0, 100);
    connect(m_slider, &QSlider::sliderPressed, this, &MatchVideoPlayerView::beginDrag);
    // Back from the slider's milliseconds to the player's seconds: 12500 becomes 12.5.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int ms) { dragTo(ms / 1000.0); });
    connect(m_slider, &QSlider::sliderReleased, this, &MatchVideoPlayerView::endDrag);
    controls->addWidget(m_slider, 1);
    m_length = new BCTextLabel(videoDurationText(0), [] { return BC::Typography::caption(); },
                               StudioColors::secondaryText, m_content);
    m_length->setObjectName(QStringLiteral("matchVideoLength"));
    controls->addWidget(m_length);
    column->addLayout(controls);
    m_states->addWidget(m_content);

    m_unavailable = new BCEmptyState(QStringLiteral("Video unavailable"), QString(), QStringLiteral("video.slash"),
                                     nullptr, m_states);
    m_unavailable->setObjectName(QStringLiteral("matchVideoUnavailable"));
    m_states->addWidget(m_unavailable);

    playback.showPicture(m_surface);
    // Connected only now, since refresh touches all the widgets made above. The direct call after
    // it shows the state the playback already has, for which no signal may follow.
    connect(&playback, &TrainingVideoPlayback::stateChanged, this, &MatchVideoPlayerView::refresh);
    refresh();
}

// The surface is a child widget and is deleted after this body, so the playback lets go of it
// while it still exists.
MatchVideoPlayerView::~MatchVideoPlayerView() {
    if (m_playback)
        m_playback->releasePicture(m_surface);
}

// The flag drives the picture's own height calculation and the policy tells the layout to ask for
// it, so both change together. When filling, the height is only preferred, so that the ratio
// decides it and not the free room.
void MatchVideoPlayerView::setFillsWidth(bool fills) {
    m_picture->fillsWidth = fills;
    QSizePolicy policy(QSizePolicy::Expanding, fills ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    policy.setHeightForWidth(fills);
    m_picture->setSizePolicy(policy);
    m_picture->updateGeometry();
}

bool MatchVideoPlayerView::fillsWidth() const {
    return m_picture->fillsWidth;
}

bool MatchVideoPlayerView::showsUnavailable() const {
    return m_states->currentWidget() == m_unavailable;
}

// Without a playback m_scrubbing stays false, so the later move doesn't seek and the release does
// nothing.
void MatchVideoPlayerView::beginDrag() {
    if (!m_playback)
        return;
    m_playback->beginScrubbing();
    m_scrubbing = true;
    refresh();
}

void MatchVideoPlayerView::dragTo(double seconds) {
    // Stored before the player is told, so a refresh during the seek already shows the dragged
    // time.
    m_scrubTime = seconds;
    if (m_scrubbing && m_playback)
        m_playback->scrub(seconds);
    refresh();
}

// Seeks to the last dragged time. After a press without a move, m_scrubTime is still the player's
// time from the latest refresh before the drag.
void MatchVideoPlayerView::endDrag() {
    if (!m_scrubbing)
        return;
    // Cleared before the last refresh, so the slider follows the player again from there on.
    m_scrubbing = false;
    if (m_playback)
        m_playback->endScrubbing(m_scrubTime);
    refresh();
}

void MatchVideoPlayerView::refresh() {
    if (!m_playback)
        return;
    const TrainingVideoPlayback& p = *m_playback;
    if (const auto& failure = p.failure()) {
        if (m_unavailable->messageLabel())
            m_unavailable->messageLabel()->setText(*failure);
        m_unavailable->setAccessibleDescription(*failure);
        m_states->setCurrentWidget(m_unavailable);
        // The controls keep their old values behind the message; they are brought up to date by
        // the next refresh without a failure.
        return;
    }
    m_states->setCurrentWidget(m_content);
    // The slider follows the player unless the user drags it.
    if (!m_scrubbing)
        m_scrubTime = p.time();
    const double duration = p.duration();
    const bool loading = p.isLoading();
    // Changing the range or value of a held slider can emit sliderMoved, which would come back
    // here through dragTo as if the user had moved it.
    m_slider->blockSignals(true);
    // At least 0.1 s, so an unknown length of 0 still gives a usable range of 0 to 100; 90.5 s
    // gives 0 to 90500.
    m_slider->setRange(0, matchVideoSliderMs(std::max(0.1, duration)));
    // A handle the user holds is left where the hand has put it.
    if (!m_slider->isSliderDown())
        m_slider->setValue(matchVideoSliderMs(m_scrubTime));
    m_slider->blockSignals(false);
    BCKit::setValue(m_slider, positionValue(m_scrubTime, duration));
    m_position->setText(videoDurationText(m_scrubbing ? m_scrubTime : p.time()));
    m_length->setText(videoDurationText(duration));
    // The symbol needs a paused video of known length that isn't loading, so it never lies under
    // the loading overlay.
    const bool showsSymbol = !p.playing() && duration > 0 && !loading;
    m_play->setIcon(showsSymbol ? BCIcon::icon(QStringLiteral("play.fill"), 40, BC::Colors::onLuminous) : QIcon());
    m_play->setEnabled(duration > 0);
    // Names what a click will do, not the present state.
    m_play->setAccessibleName(p.playing() ? QStringLiteral("Pause video") : QStringLiteral("Play video"));
    m_loading->setVisible(loading);
    // The ratio decides the height the picture asks for, so the layout is asked again when it
    // changes, and not at each of the many time updates.
    if (p.aspectRatio() != m_ratio) {
        m_ratio = p.aspectRatio();
        m_picture->updateGeometry();
    }
    // A new ratio moves the fitted picture even when the widget's own size stays the same and no
    // resize event comes.
    layOutPicture();
}

void MatchVideoPlayerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutPicture();
}

// The picture at the player's aspect ratio, fitted and centred; the button and the
// loading overlay over it.
void MatchVideoPlayerView::layOutPicture() {
    // The picture can be resized while the constructor is still making these three.
    if (!m_surface || !m_play || !m_loading)
        return;
    const QRect area = m_picture->rect();
    const double ratio = m_playback && m_playback->aspectRatio() > 0 ? m_playback->aspectRatio() : 16.0 / 9.0;
    int w = area.width();
    // Tries the full width first, then the full height. An area of 800 by 400 at 16:9 would need a
    // height of 450, so the height becomes 400 and the width 711, and the picture starts at x 44,
    // y 0.
    int h = int(w / ratio);
    if (h > area.height()) {
        h = area.height();
        w = int(h * ratio);
    }
    const QRect fitted(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
    m_surface->setGeometry(fitted);
    m_play->setGeometry(fitted);
    m_loading->setGeometry(fitted);
    // The order matters: the button goes above the video, then the overlay above the button.
    m_play->raise();
    m_loading->raise();
}
