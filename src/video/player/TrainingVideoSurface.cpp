/*
 * Shows a player's picture in a widget and lays a loading note over it. The surface owns one
 * picture widget for its whole life and lends it to whichever player is set, while the player
 * keeps drawing control. The overlay follows its host's geometry through an event filter and
 * paints its own rounded plate.
 */
#include "video/player/TrainingVideoSurface.h"

#include "video/player/MediaPlayerEngine.h"
#include "video/player/TrainingVideoPlayback.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

TrainingVideoSurface::TrainingVideoSurface(TrainingVideoPlayback* playback, QWidget* parent)
    : QWidget(parent), m_video(MediaPlayerEngine::makeVideoWidget(this)) {
    auto* fill = new QHBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_video);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setPlayback(playback);
}

TrainingVideoSurface::~TrainingVideoSurface() {
    // The picture widget is a child, deleted after this body by the base destructor, so it is
    // still alive when the player lets go of it.
    if (m_playback)
        m_playback->releasePicture(m_video);
}

void TrainingVideoSurface::setPlayback(TrainingVideoPlayback* playback) {
    if (m_playback == playback)
        return;
    // The old player gives up the widget before the new one gets it, so two players never hold it
    // at once. A player already destroyed reads as null here.
    if (m_playback)
        m_playback->releasePicture(m_video);
    m_playback = playback;
    if (m_playback)
        m_playback->showPicture(m_video);
}

VideoLoadingOverlay::VideoLoadingOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("videoLoading"));
    setAccessibleName(QString::fromUtf8(labelText));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    auto* spinner = new QProgressBar(this);
    spinner->setRange(0, 0); // indeterminate
    spinner->setTextVisible(false);
    spinner->setFixedWidth(48);
    row->addWidget(spinner);
    auto* label = new QLabel(QString::fromUtf8(labelText), this);
    label->setObjectName(QStringLiteral("videoLoading-label"));
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    row->addWidget(label);
    hide();
}

void VideoLoadingOverlay::setLoading(bool loading) {
    m_loading = loading;
    setVisible(loading);
    // Placed on each showing, since the parent may have changed meanwhile, and raised above
    // siblings added later.
    if (loading) {
        place();
        raise();
    }
}

void VideoLoadingOverlay::centreOver(QWidget* host) {
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    // A null host leaves no filter; place() then centres over the parent.
    if (m_host)
        m_host->installEventFilter(this);
    place();
}

bool VideoLoadingOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QWidget::eventFilter(watched, event);
}

void VideoLoadingOverlay::place() {
    // Sizing comes first because the centre below is taken from the new size. For a 400x300 host
    // at the parent's origin and a 200x50 note, the centres are (199,149) and (99,24), so the note
    // moves to (100,125).
    adjustSize();
    QWidget* host = m_host ? m_host.data() : parentWidget();
    if (!host || !parentWidget())
        return;
    const QPoint centre = host->mapTo(parentWidget(), host->rect().center());
    move(centre - rect().center());
}

void VideoLoadingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, QColor(0, 0, 0, int(0.75 * 255)));
}
