/*
 * Shows one recorded training attempt for review: playback with a position slider, a title and
 * note, one circle drawn on the picture, and export or deletion of the recording. Showing the view
 * starts two tasks, one that loads the video and one that rechecks access; hiding it cancels both,
 * commits the edits and closes the player. Handlers change the fields and then call render(),
 * which copies the state into the widgets. Typed text waits in m_title and m_note until commit()
 * moves it into m_draft and saves it, while circle changes go into m_draft at once. Coroutines
 * hold a QPointer to the view and test it after each wait on the library, since the view may be
 * destroyed meanwhile.
 */
#include "video/ui/TrainingVideoReviewView.h"

#include "base/async/OffMainThread.h"
#include "base/JsonFiles.h"
#include "base/async/Cancellation.h"
#include "base/async/Sleep.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/player/TrainingVideoSurface.h"
#include "video/ui/MatchVideoJobRow.h"
#include "video/ui/TrainingVideoEventView.h"
#include "video/ui/TrainingVideoToolsPopover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QUuid>
#include <QVBoxLayout>
#include <cmath>

namespace {

// QSlider holds whole numbers, so positions are kept in thousandths of a second: 2.5 s is position
// 2500. render() multiplies by this and the slider handlers divide by it, so both must use the
// same value.
constexpr int reviewSliderSteps = 1000; // per second

BCTextLabel* reviewLabel(const QString& name, const QString& text, BC::TextStyle style, BCColor color, QWidget* parent,
                         QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// An empty-state panel: symbol, title and description, centred.
QWidget* reviewEmptyState(const QString& name, const QString& symbol, const QString& title, BCTextLabel** description,
                          const QString& text) {
    // Created without a parent; the page stack takes ownership when the constructor adds the panel
    // to it.
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    auto* icon = new QLabel(panel);
    icon->setPixmap(BCIcon::pixmap(symbol, 40, BC::Assets::secondaryText.resolve()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(reviewLabel(name + QStringLiteral("-title"), title, BC::TextStyle::title3, BC::Assets::primaryText,
                                  panel, QFont::Bold));
    auto* detail = reviewLabel(name + QStringLiteral("-description"), text, BC::TextStyle::subheadline,
                               BC::Assets::secondaryText, panel);
    column->addWidget(detail);
    column->addStretch();
    // The locked page has fixed text and passes null. The unavailable page keeps the label,
    // because render() fills in the failure text later.
    if (description)
        *description = detail;
    return panel;
}

// The first `count` characters as a reader sees them.
QString reviewPrefix(const QString& text, int count) {
    // Counting graphemes instead of UTF-16 units keeps an emoji or an accented letter whole. With
    // "e" plus a combining accent and a count of 1, both units are returned.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // A negative result means the text ended before the count was reached, so it is returned
        // uncut. This also covers empty text.
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

} // namespace

// The top layer of the video area: play button, circle, and the drawing gesture.
class TrainingVideoReviewLayer : public QWidget {
public:
    TrainingVideoReviewLayer(TrainingVideoReviewArea& area, TrainingVideoReviewView& view)
        : QWidget(&area), m_area(area), m_view(view) {
        setObjectName(QStringLiteral("trainingVideoReview-layer"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF picture = m_area.picture();
        const TrainingVideoPlayback& player = m_view.playback();
        // The badge needs a known duration, so it stays away until there is something to play, and
        // it is hidden while marking so that it doesn't cover the spot being circled.
        if (!m_view.marking() && !player.playing() && player.duration() > 0) {
            const QRectF badge(picture.center() - QPointF(32, 32), QSizeF(64, 64));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int(0.65 * 255)));
            painter.drawEllipse(badge);
            BCIcon::paint(painter, badge, QStringLiteral("play.fill"), Qt::white, BC::basePixelSize(BC::TextStyle::title));
        }
        if (const auto circle = m_view.shownCircle(); circle && picture.width() > 0 && picture.height() > 0) {
            // Circles are stored as fractions, so they keep their place when the window is
            // resized: x and y of the picture's width and height, the radius of its shorter side.
            // In an 800 by 400 picture, x 0.25, y 0.5 and radius 0.1 give a centre 200 across and
            // 200 down and a radius of 40.
            const double side = std::min(picture.width(), picture.height());
            const double radius = circle->radius * side;
            const QPointF centre(picture.left() + circle->x * picture.width(), picture.top() + circle->y * picture.height());
            QPen pen(Qt::yellow, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, radius, radius);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QRectF picture = m_area.picture();
        // Presses on the empty bands beside the picture neither toggle playback nor start a
        // circle.
        if (!picture.contains(event->position()))
            return QWidget::mousePressEvent(event);
        if (m_view.marking()) {
            // The press already counts as a drag of zero length, so a circle of the smallest
            // radius appears before the mouse moves.
            m_start = event->position();
            m_view.updatePendingCircle(*m_start, event->position(), picture);
        } else if (m_view.playback().duration() > 0) {
            m_view.playback().togglePlayback();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A drag counts only if it began inside the picture, which is what sets m_start, and only
        // while marking is still on, since it can be cancelled during the drag.
        if (m_start && m_view.marking())
            m_view.updatePendingCircle(*m_start, event->position(), m_area.picture());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_start && m_view.marking())
            m_view.finishCircle(*m_start, event->position(), m_area.picture());
        // Cleared even when marking ended during the drag, so a later move can't continue from an
        // old point.
        m_start.reset();
    }

private:
    TrainingVideoReviewArea& m_area;
    TrainingVideoReviewView& m_view;
    std::optional<QPointF> m_start;
};

// ---- Video area ---------------------------------------------------------------------------

TrainingVideoReviewArea::TrainingVideoReviewArea(TrainingVideoReviewView& view, QWidget* parent)
    : QWidget(parent), m_view(view) {
    setObjectName(QStringLiteral("trainingVideoReview-area"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 120);
    // Both children must exist before relayout() runs, as it positions each of them.
    m_surface = new TrainingVideoSurface(&view.playback(), this);
    m_surface->setObjectName(QStringLiteral("trainingVideoReview-surface"));
    m_layer = new TrainingVideoReviewLayer(*this, view);
    relayout();
}

// The layer fills this whole widget, so its mouse positions and this rectangle share one
// coordinate system and need no conversion.
QRectF TrainingVideoReviewArea::picture() const {
    return TrainingVideoReviewView::pictureRect(QSizeF(size()), m_view.playback().aspectRatio());
}

void TrainingVideoReviewArea::relayout() {
    // Rounds outwards to whole pixels, so the surface covers the full fractional picture
    // rectangle.
    m_surface->setGeometry(picture().toAlignedRect());
    m_layer->setGeometry(rect());
    // The layer must stay above the surface to receive the mouse and to paint the badge and circle
    // over the video.
    m_layer->raise();
    m_layer->setAccessibleName(m_view.marking() ? QStringLiteral("Draw a circle on the paused video")
                               : m_view.playback().playing() ? QStringLiteral("Pause video")
                                                             : QStringLiteral("Play video"));
    m_layer->update();
}

void TrainingVideoReviewArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TrainingVideoReviewArea::paintEvent(QPaintEvent*) {}
void TrainingVideoReviewArea::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }
void TrainingVideoReviewArea::mouseMoveEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }
void TrainingVideoReviewArea::mouseReleaseEvent(QMouseEvent* event) { QWidget::mouseReleaseEvent(event); }

// ---- Screen -------------------------------------------------------------------------------

TrainingVideoReviewView::TrainingVideoReviewView(AppStore& store, LocalVideoGrant grant, LocalVideoDraft draft,
                                                 std::function<void()> onUpdate, QWidget* parent,
                                                 PlaybackEngine* engine)
    : QWidget(parent), sleep(sleepFor), saveToVideos(copyToVideosFolder), m_store(store), m_grant(std::move(grant)),
      m_draft(std::move(draft)), m_onUpdate(std::move(onUpdate)), m_playback(new TrainingVideoPlayback(engine, this)),
      m_title(m_draft.title), m_note(m_draft.note) {
    setObjectName(QStringLiteral("trainingVideoReview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 0);
    bar->addStretch();
    m_toolsButton = new BCButton(QStringLiteral("Review tools"), QStringLiteral("slider.horizontal.3"),
                                 BCButton::Variant::ghost, BCButton::Size::small, false, false, [this] { showTools(); });
    m_toolsButton->setObjectName(QStringLiteral("trainingVideoReview-tools"));
    // Shares its corner with the tools button; render() shows at most one of the two, depending on
    // m_marking.
    m_cancelCircle = new BCButton(QStringLiteral("Cancel circle"), {}, BCButton::Variant::ghost, BCButton::Size::small,
                                  false, false, [this] { cancelCircle(); });
    m_cancelCircle->setObjectName(QStringLiteral("trainingVideoReview-cancelCircle"));
    bar->addWidget(m_toolsButton);
    bar->addWidget(m_cancelCircle);
    outer->addLayout(bar);

    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages, 1);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_area = new TrainingVideoReviewArea(*this, content);
    column->addWidget(m_area, 1);
    m_slider = new QSlider(Qt::Horizontal, content);
    m_slider->setObjectName(QStringLiteral("trainingVideoReview-position"));
    m_slider->setAccessibleName(QStringLiteral("Video position"));
    auto* sliderRow = new QHBoxLayout;
    sliderRow->setContentsMargins(20, 12, 20, 12);
    sliderRow->addWidget(m_slider);
    column->addLayout(sliderRow);
    // From press to release, m_scrubbing lets value changes through to the player and stops
    // render() from moving the handle under the user's hand.
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        m_playback->beginScrubbing();
        m_scrubbing = true;
    });
    // Changing the range in render() can also alter the value and emit this signal. Outside a drag
    // the flag keeps that from moving the video.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_scrubbing)
            m_playback->scrub(double(value) / reviewSliderSteps);
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // Cleared before the player is told, so that a render during that call can already place
        // the slider again.
        m_scrubbing = false;
        m_playback->endScrubbing(double(m_slider->value()) / reviewSliderSteps);
    });
    // The order of adding matters: render() selects pages by index, 0 for the video, 1 for locked
    // and 2 for unavailable.
    m_pages->addWidget(content);
    m_pages->addWidget(reviewEmptyState(QStringLiteral("trainingVideoReview-locked"), QStringLiteral("lock.shield"),
                                        QStringLiteral("Draft locked"), nullptr,
                                        QStringLiteral("Reconnect to confirm Coach access. Your recording stays on this "
                                                       "computer.")));
    m_pages->addWidget(reviewEmptyState(QStringLiteral("trainingVideoReview-unavailable"), QStringLiteral("video.slash"),
                                        QStringLiteral("Video unavailable"), &m_unavailableText, {}));
    connect(m_playback, &TrainingVideoPlayback::stateChanged, this, [this] { render(); });
    // Application state exists only in a GUI application; under a plain QCoreApplication the cast
    // gives null and the connection is skipped.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_sceneConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                    [this](Qt::ApplicationState state) { sceneChanged(state); });
    render();
}

// The popover is a child widget, so it is destroyed by the base class after this class's members
// are gone. Cutting its connections first keeps a late signal from writing to m_title or m_note.
TrainingVideoReviewView::~TrainingVideoReviewView() {
    if (m_tools)
        m_tools->disconnect(this);
}

// Fits the largest rectangle of aspect ratio a into the size and centres it. For 800 by 600 and a
// ratio of 2, the width is min(1200, 800) = 800 and the height 400, with bands of 100 above and
// below. With a ratio of 1 it is 600 by 600 with bands of 100 at the sides.
QRectF TrainingVideoReviewView::pictureRect(QSizeF size, double a) {
    const double W = size.width();
    const double H = size.height();
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // Callers get an empty rectangle, which contains no point and yields no circle.
    if (!(a > 0) || !(W > 0) || !(H > 0))
        return {};
    const double w = std::min(H * a, W);
    const double h = w / a;
    return QRectF((W - w) / 2, (H - h) / 2, w, h);
}

// The drag starts at the centre and its length sets the radius. In an 800 by 400 picture, a start
// 200 across and 100 down gives x and y of 0.25; moving 60 right and 80 down is a distance of 100,
// so the radius is 100 / 400 = 0.25 before the limits apply.
std::optional<LocalVideoDraft::Circle> TrainingVideoReviewView::circleFor(QPointF start, QPointF current,
                                                                        QRectF picture, double time) {
    const double w = picture.width();
    const double h = picture.height();
    if (!(w > 0) || !(h > 0))
        return std::nullopt;
    LocalVideoDraft::Circle circle;
    // A NaN time would fail both comparisons in showsCircle(), and the saved circle would not
    // appear at any position.
    circle.time = std::isnan(time) || time < 0 ? 0.0 : time;
    circle.x = std::clamp((start.x() - picture.left()) / w, 0.0, 1.0);
    circle.y = std::clamp((start.y() - picture.top()) / h, 0.0, 1.0);
    const double distance = std::hypot(current.x() - start.x(), current.y() - start.y());
    // The limits turn a plain click into a circle of handMinRadius and cap a long drag at
    // handMaxRadius.
    circle.radius = std::clamp(distance / std::min(w, h), handMinRadius, handMaxRadius);
    return circle;
}

// The start is included and the end is not, so seeking exactly to the circle's time shows it.
bool TrainingVideoReviewView::showsCircle(const LocalVideoDraft::Circle& circle, double t) {
    return circle.time <= t && t < circle.time + circleShownSeconds;
}

// The circle being drawn hides the saved one and is shown whatever the playback time.
std::optional<LocalVideoDraft::Circle> TrainingVideoReviewView::shownCircle() const {
    if (m_pendingCircle)
        return m_pendingCircle;
    if (m_draft.circle && showsCircle(*m_draft.circle, m_playback->time()))
        return m_draft.circle;
    return std::nullopt;
}

// The popover is kept after its first use, so its existence alone doesn't mean it is open. save()
// relies on this to choose where an error appears.
bool TrainingVideoReviewView::showingDetails() const {
    return m_tools && m_tools->isVisible();
}

// Uses the committed title, so the window title doesn't follow each keystroke in the tools.
QString TrainingVideoReviewView::navigationTitle() const {
    return m_draft.title.isEmpty() ? QString::fromUtf8(untitled) : m_draft.title;
}

void TrainingVideoReviewView::render() {
    setWindowTitle(navigationTitle());
    const bool failed = m_playback->failure().has_value();
    // A lock takes precedence over a playback failure.
    m_pages->setCurrentIndex(m_locked ? 1 : failed ? 2 : 0);
    m_unavailableText->setText(m_playback->failure().value_or(QString()));
    m_toolsButton->setVisible(!m_locked && !failed && !m_marking);
    m_cancelCircle->setVisible(!m_locked && !failed && m_marking);
    // Before the duration is known the slider still gets a usable range, 0 to 100 steps, instead
    // of an empty one.
    const double upper = std::max(0.1, m_playback->duration());
    m_slider->setRange(0, int(std::lround(upper * reviewSliderSteps)));
    if (!m_scrubbing) {
        // Following the playback must not look like a move by the user, so the slider's signals
        // are held back.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::lround(m_playback->time() * reviewSliderSteps)));
    }
    // Converting to an integer drops the fraction, so 12.9 s of 90.4 s is read out as "12 of 90
    // seconds".
    m_slider->setAccessibleDescription(QString::number(qint64(double(m_slider->value()) / reviewSliderSteps)) +
                                       QStringLiteral(" of ") + QString::number(qint64(m_playback->duration())) +
                                       QStringLiteral(" seconds"));
    if (m_tools) {
        TrainingVideoToolsPopover::State state;
        state.circle = m_draft.circle;
        state.error = m_error;
        state.needsRetry = m_needsRetry;
        state.exported = m_exported;
        state.exporting = m_exporting;
        m_tools->setState(state);
    }
    m_area->relayout();
    emit stateChanged();
}

void TrainingVideoReviewView::markChanged() {
    render();
}

// ---- Tasks -----------------------------------------------------------------------------

QCoro::Task<void> TrainingVideoReviewView::loadVideo() {
    QPointer<TrainingVideoReviewView> self(this);
    LocalVideoLibrary& library = m_store.localVideos();
    QString path;
    // The error is stored and handled after the try block, so that the check for a destroyed view
    // comes before any use of its members.
    std::exception_ptr error;
    try {
        path = co_await library.videoURL(m_draft, m_grant);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        if (isCancellation(error))
            co_return;
        // An access refusal shows the locked page; other errors go to the player as its failure,
        // which makes render() show the unavailable page.
        if (TrainingVideoFailure::isAccessDenied(error))
            m_locked = true;
        else
            m_playback->setFailure(TrainingVideoFailure::text(error));
        render();
        co_return;
    }
    co_await m_playback->load(QUrl::fromLocalFile(path));
}

QCoro::Task<void> TrainingVideoReviewView::watchAccess(CancellationToken cancel) {
    QPointer<TrainingVideoReviewView> self(this);
    while (self && !cancel.isCancelled()) {
        // A local copy keeps the function alive through the wait even if the view, which owns the
        // original, is destroyed.
        const auto wait = self->sleep;
        try {
            co_await wait(std::chrono::seconds(10), cancel);
        } catch (const CancelledError&) {
            co_return;
        }
        if (!self || cancel.isCancelled())
            co_return;
        // Awaited before the next wait begins, so the checks made by this loop don't overlap.
        co_await self->checkAccess();
    }
}

// The outcome is read from exceptions alone. Any error except a cancellation locks the view, while
// a normal return changes nothing and so doesn't lift an existing lock.
QCoro::Task<void> TrainingVideoReviewView::checkAccess() {
    QPointer<TrainingVideoReviewView> self(this);
    std::exception_ptr error;
    try {
        co_await m_store.localVideos().hasFreshGrant(m_grant);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || !error || isCancellation(error))
        co_return;
    // The player is closed first, so playback has ended by the time the locked page appears.
    // Closing open tools also commits their text through the event filter.
    m_playback->close();
    m_locked = true;
    m_error = TrainingVideoFailure::text(error);
    closeTools();
    render();
}

void TrainingVideoReviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events also arrive when a minimised window is restored; the flag keeps those from
    // loading the video and starting the watch again.
    if (m_shown)
        return;
    m_shown = true;
    QPointer<TrainingVideoReviewView> self(this);
    m_loading = TaskHandle([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->loadVideo();
    });
    m_watching = TaskHandle([self](CancellationToken cancel) -> QCoro::Task<void> {
        if (self)
            co_await self->watchAccess(cancel);
    });
}

void TrainingVideoReviewView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and leaves the
    // review running. Only a hide made by the application ends it.
    if (event->spontaneous() || !m_shown)
        return;
    m_shown = false;
    m_loading.cancel();
    m_watching.cancel();
    commitEdits();
    m_playback->close();
}

// Coming back to the application rechecks access at once instead of waiting for the next 10 second
// round. Being hidden or suspended saves the text and pauses; merely losing focus, the inactive
// state, does neither.
void TrainingVideoReviewView::sceneChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        m_tasks.keep(checkAccess());
    } else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
        commitEdits();
        m_playback->pause();
    }
}

// ---- Edits and saves ---------------------------------------------------------------------

void TrainingVideoReviewView::commitEdits() {
    // A QCoro task runs at once up to its first suspension, so m_draft already holds the new text
    // when this returns. m_tasks keeps the rest of the save going.
    m_tasks.keep(commit());
}

QCoro::Task<void> TrainingVideoReviewView::commit() {
    // Closing the tools after a deletion commits as well; without this check that could write the
    // deleted draft back.
    if (m_deleted)
        co_return;
    const QString title = reviewPrefix(m_title, 120).trimmed();
    const QString note = reviewPrefix(m_note, 1000).trimmed();
    // Several events can commit the same text, such as closing the tools and then hiding the view.
    // The comparison lets only the first of them write.
    if (title == m_draft.title && note == m_draft.note)
        co_return;
    // The draft changes before the write. After a failed write another commit therefore sees no
    // difference, and the retry goes through saveDraft(), which writes without comparing.
    m_draft.title = title;
    m_draft.note = note;
    co_await save(m_draft);
}

void TrainingVideoReviewView::saveDraft() {
    if (m_deleted)
        return;
    // Writes the draft as it stands, including circle changes, but not text still waiting in
    // m_title or m_note.
    m_tasks.keep(save(m_draft));
}

QCoro::Task<void> TrainingVideoReviewView::leaveTools(bool drawing) {
    QPointer<TrainingVideoReviewView> self(this);
    // The edits are written first: a failed write keeps the tools open for its retry.
    co_await commit();
    // Also true when an earlier save failed and hasn't been retried successfully, even if this
    // commit had nothing to write.
    if (!self || m_needsRetry)
        co_return;
    if (drawing) {
        // The circle takes its time from the player, so the video must stand still while it is
        // drawn.
        m_playback->pause();
        m_marking = true;
    }
    closeTools();
    render();
}

// The draft is taken by value, so edits made during the write don't change what is being saved.
QCoro::Task<void> TrainingVideoReviewView::save(LocalVideoDraft draft) {
    QPointer<TrainingVideoReviewView> self(this);
    std::exception_ptr error;
    try {
        co_await m_store.localVideos().save(draft, m_grant);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        if (isCancellation(error))
            co_return;
        m_needsRetry = true;
        m_error = QStringLiteral("Correction not saved. ") + TrainingVideoFailure::text(error) + QStringLiteral(" Try again.");
        // An open popover shows the error and its retry itself; otherwise an alert has to bring it
        // up.
        if (!showingDetails())
            raiseSaveError();
        render();
        co_return;
    }
    m_needsRetry = false;
    m_error.reset();
    render();
    if (m_onUpdate)
        m_onUpdate();
}

void TrainingVideoReviewView::raiseSaveError() {
    // Repeated failures replace the alert instead of stacking several.
    if (m_saveAlert)
        m_saveAlert->close();
    QPointer<TrainingVideoReviewView> self(this);
    m_saveAlert = BCAlert::make(this, QStringLiteral("Changes not saved"),
                                m_error.value_or(QStringLiteral("Try saving the draft again.")),
                                {{QStringLiteral("Review changes"), BCAlert::Role::cancel,
                                  [self] {
                                      if (self)
                                          self->showTools();
                                  }},
                                 {QStringLiteral("Retry save"), BCAlert::Role::confirm, [self] {
                                      if (self)
                                          self->saveDraft();
                                  }}});
    m_saveAlert->open();
}

// ---- Tools -----------------------------------------------------------------------------

void TrainingVideoReviewView::showTools() {
    // Without access or a playable video there is nothing for the tools to work on.
    if (m_locked || m_playback->failure())
        return;
    if (!m_tools) {
        QPointer<TrainingVideoReviewView> self(this);
        TrainingVideoToolsPopover::Actions actions;
        actions.done = [self] {
            if (self)
                self->m_tasks.keep(self->leaveTools(false));
        };
        actions.retry = [self] {
            if (self)
                self->saveDraft();
        };
        actions.drawCircle = [self] {
            if (self)
                self->m_tasks.keep(self->leaveTools(true));
        };
        actions.centerCircle = [self] {
            if (!self)
                return;
            // Paused before the time is read, so the circle belongs to the frame on screen. It
            // sits in the middle with a radius of 12% of the shorter side, 108 pixels in a picture
            // of 1600 by 900.
            self->m_playback->pause();
            self->m_draft.circle = LocalVideoDraft::Circle{self->m_playback->time(), 0.5, 0.5, 0.12};
            self->saveDraft();
            self->render();
        };
        actions.jumpCircle = [self] {
            if (!self || !self->m_draft.circle)
                return;
            self->m_playback->pause();
            self->m_playback->seek(self->m_draft.circle->time);
            self->closeTools();
        };
        actions.removeCircle = [self] {
            if (!self)
                return;
            self->m_draft.circle.reset();
            self->saveDraft();
            self->render();
        };
        actions.exportCopy = [self] {
            if (self)
                self->m_tasks.keep(self->exportCopy());
        };
        actions.deleteRecording = [self] {
            if (self)
                self->deleteRecording();
        };
        m_tools = new TrainingVideoToolsPopover(*m_playback, actions, this);
        // Typing changes only the working copies; the draft and the library follow at the next
        // commit.
        connect(m_tools, &TrainingVideoToolsPopover::titleEdited, this, [this](const QString& t) { m_title = t; });
        connect(m_tools, &TrainingVideoToolsPopover::noteEdited, this, [this](const QString& n) { m_note = n; });
        // Every closing commits the edits, its own dismissal included.
        m_tools->installEventFilter(this);
    }
    // Filled from the working copies, not from the draft, so text that hasn't been committed
    // survives reopening.
    m_tools->titleField()->setText(m_title);
    {
        // Filling the field is not an edit by the user, so its change signals are held back.
        const QSignalBlocker quiet(m_tools->noteField());
        m_tools->noteField()->setPlainText(m_note);
    }
    // The state goes in first because it can change the content's size; the position below then
    // needs the final width.
    render();
    m_tools->adjustSize();
    // Puts the popover under the button with their right edges in line. A button 100 wide and a
    // popover 300 wide give an offset of -200 from the button's left edge.
    m_tools->move(m_toolsButton->mapToGlobal(QPoint(m_toolsButton->width() - m_tools->width(), m_toolsButton->height())));
    m_tools->show();
}

void TrainingVideoReviewView::closeTools() {
    if (m_tools && m_tools->isVisible())
        m_tools->hide();
}

bool TrainingVideoReviewView::eventFilter(QObject* watched, QEvent* event) {
    // The hide event is common to the buttons, closeTools() and a dismissal by the popover itself,
    // so committing here covers them all. The event is only observed and still reaches the
    // popover.
    if (watched == m_tools && event->type() == QEvent::Hide) {
        commitEdits();
        render();
    }
    return QWidget::eventFilter(watched, event);
}

void TrainingVideoReviewView::updatePendingCircle(QPointF start, QPointF current, QRectF picture) {
    // The first point of a drag fixes the centre; later calls change only the radius until
    // finishCircle() or cancelCircle() clears it.
    if (!m_circleStart)
        m_circleStart = start;
    m_pendingCircle = circleFor(*m_circleStart, current, picture, m_playback->time());
    render();
}

void TrainingVideoReviewView::finishCircle(QPointF start, QPointF current, QRectF picture) {
    const QPointF centre = m_circleStart.value_or(start);
    // If the picture has no area there is no circle, and the draft keeps the one it had. Marking
    // ends either way, so each use of the drawing tool allows one drag.
    if (const auto circle = circleFor(centre, current, picture, m_playback->time())) {
        m_draft.circle = circle;
        saveDraft();
    }
    m_circleStart.reset();
    m_pendingCircle.reset();
    m_marking = false;
    render();
}

// The draft isn't touched, so a circle saved earlier shows again within its time window.
void TrainingVideoReviewView::cancelCircle() {
    m_marking = false;
    m_pendingCircle.reset();
    m_circleStart.reset();
    render();
}

// ---- Copy and deletion ---------------------------------------------------------------------

QCoro::Task<QString> TrainingVideoReviewView::copyToVideosFolder(QString movie) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Eight hex digits of a random UUID set the copies apart, giving names such as "Training
    // attempt 1A2B3C4D.mp4" with the recording's own suffix.
    const QString target = QDir(folder).filePath(QStringLiteral("Training attempt ") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() +
                                                 u'.' + QFileInfo(movie).suffix());
    // Add only: a new file each time, never over another.
    auto copyFile = [folder, movie, target]() -> QString {
        if (!QDir().mkpath(folder))
            throw FileError(folder, QStringLiteral("Could not create the folder"));
        // QFile::copy also refuses an existing target, so a file that appears after the check is
        // not overwritten either.
        if (QFileInfo::exists(target) || !QFile::copy(movie, target))
            throw FileError(target, QStringLiteral("Could not copy the recording"));
        return target;
    };
    co_return co_await offMainThread(std::move(copyFile));
}

QCoro::Task<void> TrainingVideoReviewView::exportCopy() {
    QPointer<TrainingVideoReviewView> self(this);
    // Rendered before the first wait, so the open tools show the export as running while the file
    // is located and copied.
    m_exporting = true;
    render();
    QString movie;
    std::exception_ptr error;
    try {
        movie = co_await m_store.localVideos().videoURL(m_draft, m_grant);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        m_error = QStringLiteral("Copy not saved to the Videos folder. ") + TrainingVideoFailure::text(error);
        m_exporting = false;
        render();
        co_return;
    }
    // Adding to the Videos folder needs no permission here: access is always granted.
    const auto copy = saveToVideos;
    // Calls a local copy of the function, which stays valid if the view is destroyed during the
    // copying. An error here lands in the same variable, which is still empty at this point.
    try {
        co_await copy(movie);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        m_error = QStringLiteral("Copy not saved to the Videos folder. ") + TrainingVideoFailure::text(error);
    } else {
        m_exported = true;
        m_error.reset();
    }
    m_exporting = false;
    render();
}

void TrainingVideoReviewView::deleteRecording() {
    m_tasks.keep(removeRecording());
}

QCoro::Task<void> TrainingVideoReviewView::removeRecording() {
    QPointer<TrainingVideoReviewView> self(this);
    std::exception_ptr error;
    try {
        co_await m_store.localVideos().deleteDraft(m_draft, m_grant);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // On failure the view stays open with the draft intact, so the deletion can be tried again.
    if (error) {
        m_error = QStringLiteral("Recording not deleted. ") + TrainingVideoFailure::text(error) + QStringLiteral(" Try again.");
        render();
        co_return;
    }
    // Must be set before the tools close, because their hide event commits the edits and commit()
    // checks this flag. The owner is told of the change next, and the request to leave the screen
    // comes last.
    m_deleted = true;
    closeTools();
    if (m_onUpdate)
        m_onUpdate();
    emit dismissed();
}
