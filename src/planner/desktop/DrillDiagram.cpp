/*
 * Draws one phase of a drill on a court that keeps its proportions in whatever box it gets.
 * Painting runs from paintEvent() through paintFitted(), which centres the picture, to the static
 * paint(), which needs no widget and can serve other painters. Geometry comes from courtRect() and
 * markerRadius(), so court lines, paths and reported marks agree on where a point lies.
 * drawingKey() describes the drawn content as bytes and must follow paint(): whatever new content
 * paint() starts to read has to enter the key too.
 */
#include "planner/desktop/DrillDiagram.h"

#include "api/contracts/NonBlank.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/data/DrillPlacement.h"
#include "planner/diagram/CourtSpace.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <utility>

DrillDiagram::DrillDiagram(DrillContent content, QList<TrainingBlock::Assignment> assignments, int phaseIndex,
                           bool showsInitials, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_assignments(std::move(assignments)), m_phaseIndex(phaseIndex),
      m_showsInitials(showsInitials) {
    // Mouse events pass through the picture to the widget under it, so a diagram inside a
    // clickable row does not swallow the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DrillDiagram::setContent(DrillContent content) {
    if (content == m_content)
        return;
    // The ratios are compared before the move, while m_content still holds the old drill. Size
    // hint and height for width depend on the ratio alone, so a new layout is asked for just when
    // it changes.
    const bool proportions = aspectRatio(content) != aspectRatio(m_content);
    m_content = std::move(content);
    // An empty key means not yet computed; leaving the old one would let drawingKey() answer for
    // the previous drill.
    m_drawingKey.clear();
    if (proportions)
        updateGeometry();
    update();
}

// Any mode other than HALF counts as a full court, twice as wide as it is high.
double DrillDiagram::aspectRatio(const DrillContent& content) { return content.court.mode == u"HALF" ? 1.0 : 2.0; }

// The radius follows the shorter side but has a floor. For 200 by 100 it is 7 with initials, as
// 5.5 is below the floor, and 6 without; for 400 by 200 it is 11 and 12.
double DrillDiagram::markerRadius(QSizeF size, bool showsInitials) {
    const double s = std::min(size.width(), size.height());
    return showsInitials ? std::max(7.0, 0.055 * s) : std::max(2.2, 0.06 * s);
}

QRectF DrillDiagram::courtRect(QSizeF size, const DrillContent& content, bool showsInitials) {
    // A margin round the lines as wide as a player's disc and its ring, so a marker on a
    // line or at the court's end is drawn whole; the court keeps its proportions inside it.
    const double margin = markerRadius(size, showsInitials) + (showsInitials ? 3 + 1.8 : 1.5 + 1.0) + 1;
    // For a full court in 200 by 100 without initials the margin is 6 + 2.5 + 1 = 9.5, leaving 181
    // by 81. Full width would need a height of 90.5, so the height decides: the court becomes 162
    // by 81, with its corner at (19, 9.5).
    const QRectF room = QRectF(QPointF(0, 0), size).adjusted(margin, margin, -margin, -margin);
    const double ratio = aspectRatio(content);
    QSizeF court(room.width(), room.width() / ratio);
    if (court.height() > room.height())
        court = QSizeF(room.height() * ratio, room.height());
    // In a box smaller than its two margins the room turns negative; clamping to zero shrinks the
    // court to a point at the centre instead of turning it inside out.
    court = court.expandedTo(QSizeF(0, 0));
    return {room.center().x() - court.width() / 2, room.center().y() - court.height() / 2, court.width(),
            court.height()};
}

int DrillDiagram::heightForWidth(int width) const { return qRound(width / aspectRatio(m_content)); }

QSize DrillDiagram::sizeHint() const { return {200, heightForWidth(200)}; }

QVariant DrillDiagram::drillPictureMarks() const {
    // What paintEvent paints, run again with its drawings recorded.
    QPicture picture;
    QPainter painter(&picture);
    drillmarks::Log painted;
    paintFitted(painter, size(), m_content, m_assignments, m_phaseIndex, m_showsInitials, &painted);
    painter.end();
    // Repeats the fitting of paintFitted() and must stay in step with it, as courtRect() answers
    // in the fitted picture's coordinates and the offset carries that into the widget's. A full
    // court in a widget of 200 by 140 is 200 by 100, moved down by 20.
    const double ratio = aspectRatio(m_content);
    QSizeF fitted(width(), width() / ratio);
    if (fitted.height() > height())
        fitted = QSizeF(height() * ratio, height());
    const QPointF offset((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    // A phase index out of range reports the court with a null phase, matching the bare court that
    // paint() leaves.
    const bool shown = m_phaseIndex >= 0 && m_phaseIndex < m_content.phases.size();
    return QVariant::fromValue(drillmarks::pictureMarks(
        courtRect(fitted, m_content, m_showsInitials).translated(offset), true,
        shown ? &m_content.phases[m_phaseIndex] : nullptr,
        m_showsInitials ? drillmarks::Detail::written : drillmarks::Detail::plain, painted));
}

QPointF DrillDiagram::markerPoint(QSizeF size, const DrillContent& content, bool showsInitials, DrillContent::Point p) {
    return placeOnCourt(courtRect(size, content, showsInitials), p);
}

void DrillDiagram::paintEvent(QPaintEvent*) {
    // The flag holds for a single paint event: exchange() clears it while reading it, so the
    // following event draws again.
    if (std::exchange(m_skipNextPaint, false))
        return;
    QPainter painter(this);
    paintFitted(painter, size());
}

void DrillDiagram::paintFitted(QPainter& painter, QSize box) const {
    paintFitted(painter, box, m_content, m_assignments, m_phaseIndex, m_showsInitials);
}

// Takes the full width first and falls back to the full height: a box of 300 by 100 would need a
// height of 150 for a full court, so the picture becomes 200 by 100 and is shifted right by 50.
// The shift is undone by restore(), leaving the caller's painter as it was.
void DrillDiagram::paintFitted(QPainter& painter, QSize box, const DrillContent& content,
                               const QList<TrainingBlock::Assignment>& assignments, int phaseIndex, bool showsInitials,
                               drillmarks::Log* log) {
    painter.save();
    // Fitted into the widget with the court's proportions kept.
    const double ratio = aspectRatio(content);
    QSizeF size(box.width(), box.width() / ratio);
    if (size.height() > box.height())
        size = QSizeF(box.height() * ratio, box.height());
    painter.translate((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
    paint(painter, size, content, assignments, phaseIndex, showsInitials, log);
    painter.restore();
}

const QByteArray& DrillDiagram::drawingKey() const {
    // Computed on first use and then kept. A finished key starts with "half" or "full" and so is
    // never empty, which lets emptiness stand for "missing".
    if (m_drawingKey.isEmpty())
        m_drawingKey = drawingKey(m_content, m_assignments, m_phaseIndex, m_showsInitials);
    return m_drawingKey;
}

// A participant at (0.5, 0.25) without initials or assignment on a full court gives
// "full/-|p0.5,0.25,". Neither size nor colour scheme is part of the key, so a picture stored
// under it must be told apart by those as well.
QByteArray DrillDiagram::drawingKey(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                    int phaseIndex, bool showsInitials) {
    // What paint() reads, and nothing else: drills drawn alike (their ids aside) share a key.
    QByteArray key = aspectRatio(content) == 1.0 ? "half" : "full";
    key += showsInitials ? "/i" : "/-";
    // Seventeen significant digits are enough to tell any two different doubles apart, so even the
    // smallest move of a point changes the key.
    const auto number = [&key](double v) { key += QByteArray::number(v, 'g', 17) + ','; };
    if (phaseIndex >= 0 && phaseIndex < content.phases.size()) {
        const auto& phase = content.phases[phaseIndex];
        for (const auto& path : phase.movementPaths) {
            // Paths with fewer than two points are left out because paint() skips them too.
            if (path.points.size() < 2)
                continue;
            key += path.kind == QStringLiteral("ball") ? "|b" : "|r";
            for (const auto& point : path.points) {
                number(point.x);
                number(point.y);
            }
        }
        if (showsInitials)
            for (const auto& stroke : phase.inkStrokes) {
                key += "|k";
                for (const auto& point : stroke.points) {
                    number(point.x);
                    number(point.y);
                }
            }
        for (const auto& marker : phase.markers) {
            if (marker.kind == u"note") {
                if (showsInitials) {
                    // Hex keeps a label's own "|" and "," from being read as separators of the
                    // key.
                    key += "|n" + marker.label.value_or(QString()).toUtf8().toHex();
                    number(marker.x);
                    number(marker.y);
                }
                continue;
            }
            key += marker.kind == u"participant" ? "|p" : marker.kind == u"cone" ? "|c" : marker.kind == u"ball" ? "|o" : "|x";
            number(marker.x);
            number(marker.y);
            if (marker.kind != u"participant")
                continue;
            // The first assignment for the slot wins, as in playerText() and paint(); all three
            // must choose alike, or the key would describe another picture than the one drawn.
            std::optional<TrainingBlock::Assignment> assignment;
            if (marker.participantSlotId)
                for (const auto& candidate : assignments)
                    if (!assignment && candidate.participantSlotId == *marker.participantSlotId)
                        assignment = candidate;
            if (assignment && assignment->isLooseFit())
                key += "ring";
            if (showsInitials)
                key += playerText(content, assignments, marker).toUtf8().toHex();
        }
    } else {
        // Every index out of range shares this ending, since paint() then stops after the court.
        key += "|none";
    }
    return key;
}

// Tries the initials of the assigned player first, then the position of the marker's slot, then
// gives an empty text. A slot with position "OH" and no assignment therefore shows "OH", as does
// one whose label yields blank initials.
QString DrillDiagram::playerText(const DrillContent& content, const QList<TrainingBlock::Assignment>& assignments,
                                 const DrillContent::Marker& marker) {
    std::optional<TrainingBlock::Assignment> assignment;
    if (marker.participantSlotId)
        for (const auto& candidate : assignments)
            if (!assignment && candidate.participantSlotId == *marker.participantSlotId)
                assignment = candidate;
    std::optional<QString> label;
    if (assignment)
        label = assignment->labelSnapshot;
    const QString initials = DrillPlacement::initials(label);
    if (!initials.trimmed().isEmpty())
        return initials;
    if (marker.participantSlotId)
        for (const auto& slot : content.participantSlots)
            if (slot.id == *marker.participantSlotId)
                return slot.position.value_or(QString());
    return {};
}

// Paints from back to front: surround, floor, lines, net, movement paths and last the marks, so
// players and cones lie over the paths that meet them. The log is handed on to drillmarks and
// stays null in ordinary painting.
void DrillDiagram::paint(QPainter& painter, QSizeF size, const DrillContent& content,
                         const QList<TrainingBlock::Assignment>& assignments, int phaseIndex, bool showsInitials,
                         drillmarks::Log* log) {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool half = content.court.mode == u"HALF";
    const QRectF outer(QPointF(0, 0), size);
    const QRectF R = courtRect(size, content, showsInitials);
    const auto map = [&](const DrillContent::Point& p) { return markerPoint(size, content, showsInitials, p); };
    QPainterPath surface;
    surface.addRoundedRect(outer, 6, 6);
    painter.fillPath(surface, DiagramPalette::surround.resolve(scheme));
    painter.fillRect(R, DiagramPalette::courtFloor.resolve(scheme));
    QPainterPath lines;
    lines.addRect(R);
    // Fractions run from the court's left edge. With the court at 19 and 162 wide, the full
    // court's lines fall at 73 and 127 and its net at 100; a half court has its net on the left
    // edge and a single line a third of the way in.
    for (const double f : half ? QList<double>{1.0 / 3} : QList<double>{1.0 / 3, 2.0 / 3}) {
        lines.moveTo(R.left() + R.width() * f, R.top());
        lines.lineTo(R.left() + R.width() * f, R.bottom());
    }
    painter.strokePath(lines, QPen(DiagramPalette::courtLine.resolve(scheme), 1));
    const double net = half ? R.left() : R.center().x();
    painter.setPen(QPen(DiagramPalette::net.resolve(scheme), 1.6));
    painter.drawLine(QPointF(net, R.top()), QPointF(net, R.bottom()));
    if (phaseIndex < 0 || phaseIndex >= content.phases.size()) {
        // The early return needs its own restore() to balance the save() above.
        painter.restore();
        return;
    }
    const auto& phase = content.phases[phaseIndex];
    const double lineWidth = showsInitials ? 1.6 : 1.0;
    for (const auto& path : phase.movementPaths) {
        if (path.points.size() < 2)
            continue;
        QPainterPath line;
        // The curve is worked out in the drill's own coordinates and each resulting point is then
        // mapped to the court. The check above guarantees at least two points to start from.
        const auto points = curvePoints(path.points, 24);
        line.moveTo(map(points.first()));
        for (qsizetype i = 1; i < points.size(); ++i)
            line.lineTo(map(points[i]));
        const bool ball = path.kind == QStringLiteral("ball");
        QPen pen((ball ? DiagramPalette::ballPath : DiagramPalette::runPath).resolve(scheme), lineWidth, Qt::SolidLine,
                 Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt measures dashes in pen widths, so dividing by the width gives 2.5 px on and 2 px off
        // for either pen; at 1.6 the pattern holds 1.5625 and 1.25. Ball paths stay solid.
        if (!ball)
            pen.setDashPattern({2.5 / lineWidth, 2 / lineWidth});
        painter.strokePath(line, pen);
    }
    // Holds a pointer to the phase and functions that refer to this call's locals and arguments,
    // so it must not outlive the call.
    drillmarks::Phase marks;
    marks.phase = &phase;
    marks.half = half;
    marks.map = map;
    marks.playerRadius = markerRadius(size, showsInitials);
    marks.detail = showsInitials ? drillmarks::Detail::written : drillmarks::Detail::plain;
    marks.player = [&](const DrillContent::Marker& marker) {
        drillmarks::Player player;
        std::optional<TrainingBlock::Assignment> assignment;
        if (marker.participantSlotId)
            for (const auto& candidate : assignments)
                if (!assignment && candidate.participantSlotId == *marker.participantSlotId)
                    assignment = candidate;
        // A loose fit is marked with or without initials, whereas the text is filled in just when
        // initials are shown.
        player.fillIn = assignment && assignment->isLooseFit();
        if (showsInitials)
            player.text = playerText(content, assignments, marker);
        return player;
    };
    drillmarks::paintPhase(painter, marks, scheme, log);
    painter.restore();
}
