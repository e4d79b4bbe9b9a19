/*
 * Shows the selected phase of a drill on a court and turns the mouse into court points. The view
 * listens to the planner store and the interaction; a change leads through refresh() to
 * layoutCourt(), which fits the court, places one token widget per marker and repaints the
 * surface. The surface draws paths, ink and bend handles beneath the tokens, and sends drags and
 * taps to the interaction through unproject(). Unfinished drags come back as the interaction's
 * preview, which overrides the stored points while drawing.
 */
#include "planner/desktop/PlannerCourtView.h"

#include "planner/desktop/DrillMarks.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"

#include "api/contracts/NonBlank.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/CourtFloor.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/diagram/CourtSpace.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Resolved for the light scheme whatever scheme the widget has, so paths, arrow heads and handles
// keep one blue.
QColor plannerCourtBlue() { return BC::Assets::cardBlue.resolve(BCColorScheme::light); }

// Draws two barbs 12 pixels long, each 30 degrees off the line's direction. With the tip at (100,
// 50) and the point before it at (80, 50), they start near (89.6, 56) and (89.6, 44). If both
// points coincide, atan2 gives 0 and the head points right.
void plannerArrowHead(QPainter& painter, QPointF tip, QPointF before) {
    const double theta = std::atan2(tip.y() - before.y(), tip.x() - before.x());
    const double spread = std::numbers::pi / 6;
    QPainterPath head;
    head.moveTo(tip - 12 * QPointF(std::cos(theta - spread), std::sin(theta - spread)));
    head.lineTo(tip);
    head.lineTo(tip - 12 * QPointF(std::cos(theta + spread), std::sin(theta + spread)));
    painter.strokePath(head, QPen(plannerCourtBlue(), 3));
}

QPen plannerStroke(const QColor& colour, double width, bool dashed) {
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    // Qt counts dash lengths in pen widths, so dividing by the width keeps 7 on and 5 off in
    // pixels. The round caps add half a width at each end: at width 3 a dash looks 10 long and a
    // gap 2.
    if (dashed)
        pen.setDashPattern({7 / width, 5 / width});
    return pen;
}

} // namespace

// ---------------------------------------------------------------------------------------------

PlannerCourtMarker::PlannerCourtMarker(TrainingPlannerStore& planner, CourtInteraction& interaction,
                                       DrillContent::Marker marker, double scale, QWidget* parent)
    : QWidget(parent), m_planner(planner), m_interaction(interaction) {
    setMarker(marker, scale);
}

// The token keeps a copy of the marker, so it shows a change to the phase only once layoutCourt()
// passes the marker in again. The scale must be stored before refresh(), which sizes the token by
// it.
void PlannerCourtMarker::setMarker(const DrillContent::Marker& marker, double scale) {
    m_marker = marker;
    m_scale = scale;
    setObjectName(QStringLiteral("planner-marker-") + marker.id);
    refresh();
}

// Resizes at once because layoutCourt() reads the token's width, height and anchor right after; a
// changed cast or position can change the caption and with it the size.
void PlannerCourtMarker::refresh() {
    setAccessibleName(accessibilityLabel());
    setAccessibleDescription(accessibilityValue());
    resize(sizeHint());
    update();
}

// The slot's position goes before the player's own. "UNIVERSAL" counts as no position in either
// place, and the text is empty when neither names one; captionHeight() then leaves out the tag's
// line.
QString PlannerCourtMarker::positionText() const {
    const auto slot = m_planner.slotPosition(m_marker);
    if (slot && *slot != u"UNIVERSAL")
        return positionAbbreviation(*slot);
    const auto player = m_planner.participant(m_marker);
    if (player && player->position && *player->position != u"UNIVERSAL")
        return positionAbbreviation(*player->position);
    return {};
}

bool PlannerCourtMarker::outOfPosition() const {
    const auto player = m_planner.participant(m_marker);
    const auto slot = m_planner.slotPosition(m_marker);
    if (!player || !slot || *slot == u"UNIVERSAL")
        return false;
    // A player without a position of their own counts as out of position in any slot that names
    // one.
    return !player->position || *player->position != *slot;
}

QString PlannerCourtMarker::accessibilityLabel() const {
    if (const auto player = m_planner.participant(m_marker)) {
        QString position = positionText();
        // outOfPosition() is true only where the slot names a position, and positionText() then
        // returns the slot's, so the sentence tells what is played here and not the player's usual
        // place.
        if (outOfPosition())
            position = QStringLiteral("plays ") + position + QStringLiteral(" in this drill");
        return player->displayName() + QStringLiteral(", ") + position;
    }
    if (m_marker.kind == u"participant") {
        const QString position = positionText();
        return QStringLiteral("Open slot") + (position.isEmpty() ? QString() : QStringLiteral(", ") + position);
    }
    if (m_marker.kind == u"note")
        return QStringLiteral("Note: ") + m_marker.label.value_or(QString());
    return m_marker.kind;
}

QString PlannerCourtMarker::accessibilityValue() const {
    // Cuts toward zero instead of rounding, so 0.559 reads as 55. A value that is not finite is
    // caught first, because converting it to an integer is undefined.
    const auto whole = [](double v) {
        return std::isfinite(v) ? QString::number(qint64(std::trunc(v * 100))) : QStringLiteral("?");
    };
    return QStringLiteral("x ") + whole(m_marker.x) + QStringLiteral(" percent, y ") + whole(m_marker.y) +
           QStringLiteral(" percent");
}

double PlannerCourtMarker::discRadius() const { return 22 * m_scale; }

// The fixed 2 is the extra gap paintToken() leaves over a caption that stands below the disc; 14
// is the name's line and 13 the tag's. At scale 1 that makes 29 with a tag and 16 without.
double PlannerCourtMarker::captionHeight() const {
    const double s = m_scale;
    return 2 + 14 * s + (positionText().isEmpty() ? 0 : 13 * s);
}

// At scale 1 a player with a tag gets 74 by 85: the halo takes 2 * 28 and the caption 29, which
// ends just at the tag's lower edge. The other kinds never go below 44 either way, so a small
// scale does not shrink the area a tap can hit.
QSize PlannerCourtMarker::sizeHint() const {
    const double s = m_scale;
    const double r = discRadius();
    // Room for the disc and its selection halo, and for a player the caption beside it.
    const double halo = r + 6;
    if (m_planner.participant(m_marker))
        return QSize(qRound(std::max(74 * s, 2 * halo)), qRound(2 * halo + captionHeight()));
    if (m_marker.kind == u"participant")
        return QSize(qRound(std::max(2 * halo, 44.0)), qRound(std::max(2 * halo, 44.0)));
    if (m_marker.kind == u"note") {
        // The card is measured at the origin because only its size matters here; extent() and
        // paintToken() use the same 200 * scale, so the three must change together.
        const QRectF card = drillmarks::noteCard({}, m_marker.label.value_or(QString()), r, 200 * s);
        return QSize(qRound(std::max(card.width() + 2, 44.0)), qRound(std::max(card.height() + 2, 44.0)));
    }
    const double object = drillmarks::objectShare * r + 4;
    return QSize(qRound(std::max(2 * object, 44.0)), qRound(std::max(2 * object, 44.0)));
}

QPointF PlannerCourtMarker::anchor() const {
    // A player's disc stands at the top of the token, its caption under it, or at the bottom
    // with the caption over it where the view ends below; anything else in the middle.
    if (!m_planner.participant(m_marker))
        return QRectF(rect()).center() + m_shift;
    const double halo = discRadius() + 6;
    // For a token of 74 by 85 at scale 1 the disc's centre is (37, 28), or (37, 57) with the
    // caption above. The result includes m_shift, so layoutCourt() has to clear the shift before
    // it uses this to place the widget.
    return QPointF(width() / 2.0, m_captionAbove ? height() - halo : halo) + m_shift;
}

// Half the width and height of the drawing round its centre, as heldInSight() is given it. Halo
// and caption are left out, so the disc alone decides whether a player has to be held in from the
// edge.
QSizeF PlannerCourtMarker::extent() const {
    const double r = discRadius();
    if (m_marker.kind == u"participant")
        return {r, r};
    if (m_marker.kind == u"note")
        return drillmarks::noteCard({}, m_marker.label.value_or(QString()), r, 200 * m_scale).size() / 2;
    return {drillmarks::objectShare * r, drillmarks::objectShare * r};
}

void PlannerCourtMarker::setShift(QPointF shift) {
    if (shift == m_shift)
        return;
    m_shift = shift;
    update();
}

void PlannerCourtMarker::setCaptionAbove(bool above) {
    if (above == m_captionAbove)
        return;
    m_captionAbove = above;
    update();
}

void PlannerCourtMarker::setBeside(bool beside) {
    if (beside == m_beside)
        return;
    m_beside = beside;
    update();
}

void PlannerCourtMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintToken(painter, nullptr);
}

// Serves both the screen, with no log, and drillPictureMarks(), which passes a log to learn what
// was drawn. Whatever a token paints must therefore go through here, or the recorded marks would
// differ from the picture.
void PlannerCourtMarker::paintToken(QPainter& painter, drillmarks::Log* log) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const double s = m_scale;
    const double r = discRadius();
    const QPointF centre = anchor();
    const DrillContent::Point point{m_marker.x, m_marker.y};
    const bool selected = m_planner.selectedMarkerID() == m_marker.id;
    const auto block = m_planner.selectedBlock();
    // On a full court the half with y below 0.5 is the far side; a half court has none.
    const bool far = !(block && block->drillContent.isHalfCourt()) && m_marker.y < 0.5;
    // Called before the disc or object is painted, so that the drawing covers the middle of the
    // ring. Notes do not use it: they pass the selection to paintNote().
    const auto halo = [&](double radius) {
        if (!selected)
            return;
        QPainterPath ring;
        ring.addEllipse(centre, radius, radius);
        painter.fillPath(ring, DiagramPalette::selectionFill.resolve(scheme));
        painter.strokePath(ring, QPen(DiagramPalette::accent.resolve(scheme), 3));
    };
    if (const auto player = m_planner.participant(m_marker)) {
        halo(r + 4.5);
        drillmarks::Player disc;
        disc.farSide = far;
        disc.text = player->initials();
        drillmarks::paintPlayer(painter, centre, r, disc, drillmarks::Detail::written, scheme, log, point);
        // The caption: the first name, then the position tag.
        const double captionTop = m_captionAbove ? centre.y() - r - 6 - captionHeight() : centre.y() + r + 6 + 2;
        painter.setPen(DiagramPalette::playerNameText.resolve(scheme));
        painter.setFont(BC::systemFont(11 * s, QFont::DemiBold));
        painter.drawText(QRectF(0, captionTop, width(), 14 * s), Qt::AlignCenter, player->firstName());
        const QString tag = positionText();
        if (!tag.isEmpty()) {
            const bool highlighted = outOfPosition();
            const QFont font = BC::systemFont(10 * s, highlighted ? QFont::Black : QFont::Normal);
            painter.setFont(font);
            // The highlighted tag gets 8 pixels more, 4 at each side, so that the capsule's round
            // ends clear the letters.
            const double textWidth = QFontMetricsF(font).horizontalAdvance(tag) + (highlighted ? 8 : 0);
            const QRectF capsule(centre.x() - textWidth / 2, captionTop + 14 * s, textWidth, 13 * s);
            if (highlighted) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0xFF, 0xCC, 0x00));
                painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
                painter.setPen(Qt::black);
            } else {
                painter.setPen(DiagramPalette::playsAsText.resolve(scheme));
            }
            painter.drawText(capsule, Qt::AlignCenter, tag);
        }
    } else if (m_marker.kind == u"participant") {
        // An open slot: nobody is cast on it yet.
        halo(r + 4.5);
        drillmarks::Player disc;
        disc.farSide = far;
        disc.open = true;
        disc.text = positionText();
        drillmarks::paintPlayer(painter, centre, r, disc, drillmarks::Detail::written, scheme, log, point);
    } else if (m_marker.kind == u"note") {
        drillmarks::paintNote(painter, centre, m_marker.label.value_or(QString()), r, selected, scheme, log, point,
                              200 * s);
    } else {
        halo(drillmarks::objectShare * r + 3);
        drillmarks::paintObject(painter, centre, r, m_marker.kind, m_beside, scheme, log, point);
    }
    painter.restore();
}

// The release counts as a tap wherever it falls inside the token's rectangle, so the empty corners
// round a disc answer too.
void PlannerCourtMarker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_interaction.markerTapped(m_marker.id);
}

// ---------------------------------------------------------------------------------------------
// The court's own rectangle: paints the drawing over the floor and takes drags and taps.

class PlannerCourtView::Surface : public QWidget {
public:
    explicit Surface(PlannerCourtView& view) : QWidget(&view), m_view(view) {
        setObjectName(QStringLiteral("plannerCourt"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_view.paintDrawing(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_start = event->position();
            m_dragging = false;
        }
    }
    // Without a left press on this surface m_start is empty and moves are ignored. The press
    // position is kept for the whole drag, and each call passes it on with the current one.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_start || !m_view.dragsAllowed())
            return;
        const PlannerTool tool = m_view.m_interaction.tool();
        // Drawing tools start after 2 pixels so that little of the stroke's beginning is lost;
        // other tools wait for 8, so a slightly shaky tap stays a tap. A move of 3 across and 4
        // down is 5 long: it starts an ink stroke but moves nothing else.
        const double threshold = tool == PlannerTool::path || tool == PlannerTool::ink ? 2 : 8;
        if (!m_dragging && std::hypot(event->position().x() - m_start->x(), event->position().y() - m_start->y()) <
                               threshold)
            return;
        m_dragging = true;
        m_view.m_interaction.dragChanged(m_view.unproject(*m_start), m_view.unproject(event->position()),
                                         m_view.interactionSize());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !m_start)
            return;
        m_start.reset();
        // A drag once begun is always ended here, even if editing was switched off meanwhile, so
        // the interaction is not left halfway.
        if (m_dragging) {
            m_dragging = false;
            m_view.m_interaction.dragEnded(m_view.unproject(event->position()));
            return;
        }
        // Reached when no drag began: the pointer stayed under the threshold, or drags are not
        // allowed. Taps thus still work in a plan that cannot be edited, and it is for the
        // interaction to decide what they do.
        m_view.m_interaction.tap(m_view.unproject(event->position()), m_view.interactionSize());
    }

private:
    PlannerCourtView& m_view;
    std::optional<QPointF> m_start;
    bool m_dragging = false;
};

// Holds the store by shared pointer but the interaction by reference, so the interaction must
// outlive this view.
PlannerCourtView::PlannerCourtView(std::shared_ptr<TrainingPlannerStore> planner, CourtInteraction& interaction,
                                   bool landscape, QWidget* parent)
    : QWidget(parent), m_planner(std::move(planner)), m_interaction(interaction), m_landscape(landscape) {
    setObjectName(QStringLiteral("plannerCourtView"));
    setMinimumHeight(150);
    m_courtWidget = new Surface(*this);
    m_floor = new CourtFloor(DrillContent::Court(), landscape, this);
    // The floor is created after the surface and would cover it, so it goes to the bottom;
    // layoutCourt() raises the tokens, which gives floor, drawing, tokens.
    m_floor->lower();
    m_glide.setStartValue(0.0);
    m_glide.setEndValue(1.0);
    // Each step of the glide runs the whole layout, which asks displayPoint() for the places in
    // between.
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this] { layoutCourt(); });
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &PlannerCourtView::refresh);
    connect(&m_interaction, &CourtInteraction::changed, this, &PlannerCourtView::refresh);
    // Taken before the first refresh(), so that opening the view does not count as a change of
    // phase and start a glide.
    m_seenPhaseID = m_planner->selectedPhaseID();
    refresh();
}

// layoutCourt() also reads this to decide whether tokens take the mouse, so whatever changes the
// answer has to be followed by a refresh().
bool PlannerCourtView::dragsAllowed() const { return m_planner->canEdit() && !m_accessibilitySize; }

void PlannerCourtView::setAccessibilityTextSize(bool on) {
    m_accessibilitySize = on;
    refresh();
}

// Gives the size along the upright court's axes: a landscape court 600 wide and 300 high is
// reported as 300 by 600.
QSizeF PlannerCourtView::interactionSize() const {
    return m_landscape ? QSizeF(m_court.height(), m_court.width()) : QSizeF(m_court.width(), m_court.height());
}

// Relative to the court's own corner, as the surface paints; layoutCourt() adds the frame's corner
// to get view coordinates. It must use the same rectangle and orientation as unproject(), or drags
// would land beside the pointer.
QPointF PlannerCourtView::project(DrillContent::Point p) const {
    return placeOnCourt(QRectF(QPointF(), m_court), p, m_landscape);
}

DrillContent::Point PlannerCourtView::unproject(QPointF view) const {
    return pointOnCourt(QRectF(QPointF(), m_court), view, m_landscape);
}

// In the coordinates of the window, not of the screen.
QRectF PlannerCourtView::courtFrame() const {
    return QRectF(m_courtWidget->mapTo(window(), QPoint(0, 0)), m_court);
}

QVariant PlannerCourtView::drillPictureMarks() const {
    // What each token paints, run again with its drawings recorded, where the token stands,
    // in the order the tokens lie.
    drillmarks::Log painted;
    const auto phase = m_planner->selectedPhase();
    if (phase && m_courtWidget->isVisible())
        for (const QObject* child : children()) {
            const auto* token = qobject_cast<const PlannerCourtMarker*>(child);
            if (!token || token->isHidden())
                continue;
            // The picture is thrown away; painting into it only makes paintToken() fill the log.
            QPicture picture;
            QPainter painter(&picture);
            drillmarks::Log drawn;
            token->paintToken(painter, &drawn);
            painter.end();
            for (DrillPaintedMark mark : drawn) {
                // The log's centres are relative to the token, so its position in the view is
                // added.
                mark.centre += QPointF(token->pos());
                mark.held = token->held();
                // A gliding or dragged marker stands for where it is shown.
                mark.point = displayPoint(token->marker());
                painted.append(mark);
            }
        }
    // A copy of the markers alone, moved to where they are shown now, so that the marks agree with
    // the screen during a drag or a glide.
    DrillContent::Phase shown;
    if (phase)
        for (auto marker : phase->markers) {
            const auto point = displayPoint(marker);
            marker.x = point.x;
            marker.y = point.y;
            shown.markers.append(marker);
        }
    DrillPictureMarks marks = drillmarks::pictureMarks(QRectF(m_courtWidget->geometry()), m_landscape,
                                                       phase ? &shown : nullptr, drillmarks::Detail::written, painted);
    marks.sight = QRectF(rect());
    return QVariant::fromValue(marks);
}

// Reads the digits as one hexadecimal number and takes its lowest 24 bits: "#3366CC" gives red
// 0x33, green 0x66 and blue 0xCC. Bits above those are ignored and the colour is always opaque.
// Text with no digits or with other characters gives none.
std::optional<QColor> PlannerCourtView::inkColour(const QString& text) {
    QString hex = text;
    hex.remove(QLatin1Char('#'));
    bool ok = false;
    const qlonglong value = hex.toLongLong(&ok, 16);
    if (hex.isEmpty() || !ok)
        return std::nullopt;
    return QColor::fromRgbF(float(((value >> 16) & 0xFF) / 255.0), float(((value >> 8) & 0xFF) / 255.0),
                            float((value & 0xFF) / 255.0));
}

QString PlannerCourtView::accessibilityLabel() const {
    const auto block = m_planner->selectedBlock();
    const auto phase = m_planner->selectedPhase();
    const bool full = block && block->drillContent.court.mode == u"FULL";
    QString label = QStringLiteral("Phase");
    if (phase && phase->label)
        label = *phase->label;
    return (full ? QStringLiteral("Full") : QStringLiteral("Half")) + QStringLiteral(" court, ") + label;
}

QString PlannerCourtView::accessibilityValue() const {
    const auto phase = m_planner->selectedPhase();
    const qsizetype paths = phase ? phase->movementPaths.size() : 0;
    const qsizetype ink = phase ? phase->inkStrokes.size() : 0;
    QStringList parts;
    if (paths > 0)
        parts << QString::number(paths) + (paths == 1 ? QStringLiteral(" path") : QStringLiteral(" paths"));
    if (ink > 0)
        parts << QString::number(ink) + (ink == 1 ? QStringLiteral(" ink stroke") : QStringLiteral(" ink strokes"));
    return parts.isEmpty() ? QStringLiteral("No drawings") : parts.join(QStringLiteral(", "));
}

// The point under a drag wins over the glide, and the glide over the stored point. A quarter of
// the way from x 0.2 to 0.6 a marker stands at 0.3. A marker whose id had no token in the phase
// before has no start and appears at its place at once.
DrillContent::Point PlannerCourtView::displayPoint(const DrillContent::Marker& marker) const {
    const auto preview = m_interaction.preview();
    if (preview.movingMarkerID == marker.id && preview.movingPoint)
        return *preview.movingPoint;
    DrillContent::Point point{marker.x, marker.y};
    if (m_glide.state() == QAbstractAnimation::Running) {
        const auto from = m_glideFrom.constFind(marker.id);
        if (from != m_glideFrom.constEnd()) {
            const double t = m_glide.currentValue().toDouble();
            point = {from->x + (point.x - from->x) * t, from->y + (point.y - from->y) * t};
        }
    }
    return point;
}

void PlannerCourtView::refresh() {
    const auto block = m_planner->selectedBlock();
    const auto phaseID = m_planner->selectedPhaseID();
    if (phaseID != m_seenPhaseID) {
        // The markers glide from where they stood when the phase changes.
        m_glideFrom.clear();
        // Has to run before layoutCourt() below moves the tokens and refits the court. It reads
        // the places on screen and not the old phase's data, so a change in the middle of a glide
        // carries on from where the markers are.
        for (auto it = m_markers.constBegin(); it != m_markers.constEnd(); ++it)
            m_glideFrom.insert(it.key(), unproject(QPointF(it.value()->pos()) + it.value()->anchor() -
                                                   QPointF(m_courtWidget->pos())));
        m_seenPhaseID = phaseID;
        // Stopped first so that a running glide starts again from 0 with the new starting points.
        m_glide.stop();
        if (m_animate && block && !m_glideFrom.isEmpty()) {
            // Qt rejects a negative duration, hence the floor of 0.
            m_glide.setDuration(int(std::max<qint64>(block->drillContent.playback.transitionMs, 0)));
            m_glide.start();
        }
    }
    layoutCourt();
}

// The one place that sets the geometry of court, floor and tokens; refresh(), resizing and every
// glide step come through it. m_court is set first because project(), unproject() and the frame
// depend on it.
void PlannerCourtView::layoutCourt() {
    const auto block = m_planner->selectedBlock();
    const auto phase = m_planner->selectedPhase();
    const bool half = block && block->drillContent.court.mode == u"HALF";
    m_court = fittedCourtSize(half, m_landscape, width(), height());
    const QRectF frame(QPointF((width() - m_court.width()) / 2, (height() - m_court.height()) / 2), m_court);
    const bool shown = block && phase;
    m_courtWidget->setVisible(shown);
    m_floor->setVisible(shown);
    m_courtWidget->setGeometry(frame.toRect());
    m_floor->setGeometry(frame.toRect());
    if (block)
        m_floor->setCourt(block->drillContent.court, m_landscape);
    m_courtWidget->setAccessibleName(accessibilityLabel());
    m_courtWidget->setAccessibleDescription(accessibilityValue());
    QSet<QString> kept;
    if (shown) {
        // The same radius as a token's discRadius(); the arrangement and the caption test below
        // rely on the two agreeing.
        const double r = 22 * scale();
        const auto at = [&](const DrillContent::Marker& marker) { return frame.topLeft() + project(displayPoint(marker)); };
        for (const drillmarks::Placed& placed : drillmarks::arrange(phase->markers, at, r, true)) {
            const auto& marker = placed.marker;
            // A reference into the map: an unknown id adds a null entry that the new token then
            // fills. Tokens are reused by id, so a glide moves the existing widgets instead of
            // making new ones at each step.
            PlannerCourtMarker*& token = m_markers[marker.id];
            if (!token)
                token = new PlannerCourtMarker(*m_planner, m_interaction, marker, scale(), this);
            else
                token->setMarker(marker, scale());
            // Where drags are off the mouse passes through the token to the widget beneath it.
            token->setAttribute(Qt::WA_TransparentForMouseEvents, !dragsAllowed());
            token->setBeside(placed.beside);
            // The disc (or the object, or the note) stands on its point; one whose place lies
            // at or past the view's edge, in the free zone where the court meets it, is held
            // whole in sight there instead of being cut away.
            const QPointF centre = drillmarks::heldInSight(placed.centre, token->extent(), QRectF(rect()));
            // Up to half a pixel of difference does not count as held.
            token->setHeld(QLineF(centre, placed.centre).length() > 0.5);
            // The caption goes over the disc where the view ends below it.
            token->setCaptionAbove(centre.y() + r + 6 + token->captionHeight() > height());
            // The token itself stays in the view, its drawing shifted in it to stay on the centre.
            token->setShift({});
            // The anchor depends on the caption's side and on the shift, so both are settled
            // before it is read.
            const QPoint wanted = (centre - token->anchor()).toPoint();
            // At scale 1 in a view 400 wide, a disc centred at x 378 wants its 74 wide token at
            // 341; it is put at 326, and the shift of 15 below brings the disc back to 378. The
            // inner max keeps the upper bound from dropping under 0 when the token is larger than
            // the view, since std::clamp needs ordered bounds.
            const QPoint at(std::clamp(wanted.x(), 0, std::max(0, width() - token->width())),
                            std::clamp(wanted.y(), 0, std::max(0, height() - token->height())));
            token->setShift(centre - QPointF(at) - token->anchor());
            token->move(at);
            token->show();
            // Raising each in turn stacks the tokens in the order arrange() gave, the last on top.
            token->raise();
            kept.insert(marker.id);
        }
    }
    // With no block or phase nothing was kept, so this clears out all tokens.
    diagramwidgets::discardExcept(m_markers, kept);
    const QRectF global = shown ? courtFrame() : QRectF();
    // Sent only when the frame differs from the last one, so the steps of a glide do not repeat
    // it.
    if (global != m_lastFrame) {
        m_lastFrame = global;
        emit courtFrameChanged(global);
    }
    // Asked for explicitly because setGeometry() with an unchanged rectangle repaints nothing,
    // though paths, ink or the preview may have changed.
    m_courtWidget->update();
}

void PlannerCourtView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCourt();
}

void PlannerCourtView::paintDrawing(QPainter& painter) const {
    const auto phase = m_planner->selectedPhase();
    if (!phase)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue = plannerCourtBlue();
    const auto preview = m_interaction.preview();
    // While a path is being bent it is drawn through its first point, the dragged point and its
    // last, whatever the store still holds.
    const auto pathPoints = [&](const DrillContent::MovementPath& path) {
        if (preview.bendingPathID == path.id && preview.bendPoint && !path.points.isEmpty())
            return QList<DrillContent::Point>{path.points.first(), *preview.bendPoint, path.points.last()};
        return path.points;
    };
    // Needs at least one point, since it starts at the first; the callers below check for two.
    const auto polyline = [&](const QList<DrillContent::Point>& points) {
        QPainterPath line;
        line.moveTo(project(points.first()));
        for (qsizetype i = 1; i < points.size(); ++i)
            line.lineTo(project(points[i]));
        return line;
    };
    for (const auto& path : phase->movementPaths) {
        const auto curve = curvePoints(pathPoints(path), 24);
        // The arrow head takes its direction from the last two points of the curve, so fewer than
        // two cannot be drawn.
        if (curve.size() < 2)
            continue;
        painter.strokePath(polyline(curve), plannerStroke(blue, 3, path.kind != QStringLiteral("ball")));
        plannerArrowHead(painter, project(curve.last()), project(curve[curve.size() - 2]));
    }
    for (const auto& stroke : phase->inkStrokes) {
        if (stroke.points.size() < 2)
            continue;
        QPolygonF line;
        for (const auto& point : stroke.points)
            line << project(point);
        drillmarks::paintInk(painter, line, 22 * scale(), false, BCEnvironment::instance().colorScheme(this));
    }
    // The stroke being drawn shows its raw points, without the smoothing of curvePoints(). With
    // the path tool it is dashed and has an arrow head; with another tool it is a plain solid
    // line.
    if (preview.stroke.size() >= 2) {
        const bool arrow = m_interaction.tool() == PlannerTool::path;
        painter.strokePath(polyline(preview.stroke), plannerStroke(blue, 3, arrow));
        if (arrow)
            plannerArrowHead(painter, project(preview.stroke.last()), project(preview.stroke[preview.stroke.size() - 2]));
    }
    if (m_interaction.tool() == PlannerTool::path && m_planner->canEdit()) {
        for (const auto& path : phase->movementPaths) {
            // Only paths of two or three points get a handle. With three it sits on the middle
            // one; with two it sits halfway, so (0.2, 0.4) and (0.6, 0.8) put it at (0.4, 0.6).
            if (path.points.size() >= 4 || path.points.size() < 2)
                continue;
            DrillContent::Point handle = path.points.size() == 3
                                             ? path.points[1]
                                             : DrillContent::Point{(path.points[0].x + path.points[1].x) / 2,
                                                                   (path.points[0].y + path.points[1].y) / 2};
            // The handle follows the pointer during the drag, as the bent path above does.
            if (preview.bendingPathID == path.id && preview.bendPoint)
                handle = *preview.bendPoint;
            painter.setPen(QPen(blue, 2.5));
            painter.setBrush(Qt::white);
            painter.drawEllipse(project(handle), 7, 7);
        }
    }
}
