/*
 * Shows the selected block's phases along a time axis, with player rows and a playhead, and turns
 * a sideways chip drag into a new transition time. Changes in the editor or the planner store lead
 * to refresh(), which updates or replaces the child widgets and lays them out. Chips, ruler, rows
 * and playhead take their horizontal places from startTimes() through scale() and xOf(). During a
 * drag m_dragging holds a preview that startTimes() mixes in, so the picture follows the mouse
 * while the stored block stays as it is until endDrag() hands the value to the editor.
 */
#include "planner/desktop/DesktopMovesTimeline.h"

#include "planner/desktop/PlannerPlayerAvatar.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DiagramPalette.h"
#include "planner/diagram/CourtSpace.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Key by which markers of different phases are joined into one row. A participant marker with a
// slot is known by that slot, so it keeps its row even where its marker id differs between phases;
// other markers are known by their own id. The prefixes keep a slot id from matching an equal
// marker id.
QString timelineIdentity(const DrillContent::Marker& marker) {
    if (marker.kind == u"participant" && marker.participantSlotId)
        return QStringLiteral("slot:") + *marker.participantSlotId;
    return QStringLiteral("marker:") + marker.id;
}

// Rounds to the nearest 100 ms, halves away from zero: 1249 gives 1200 and 1250 gives 1300.
qint64 timelineRoundTo100(qint64 ms) {
    return qint64(std::llround(double(ms) / 100.0)) * 100;
}

} // namespace

// A phase's chip: shows the phase, selects it, and is dragged sideways to set the move
// into it. The drag is measured in the timeline's coordinates with the scale of its start.
class DesktopMovesTimeline::Chip : public QLabel {
public:
    Chip(DesktopMovesTimeline& timeline, int index, QString phaseID)
        : QLabel(&timeline), m_timeline(timeline), m_index(index), m_phaseID(std::move(phaseID)) {
        setObjectName(QStringLiteral("diagramKeyframe-") + QString::number(index + 1));
        setTextFormat(Qt::PlainText);
        setFont(BC::font(BC::TextStyle::caption, QFont::DemiBold));
        setContentsMargins(8, 2, 8, 2);
        setToolTip(index == 0 ? QStringLiteral("The starting position")
                              : QStringLiteral("Drag sideways to change how long the move into this phase takes"));
    }
    const QString& phaseID() const { return m_phaseID; }
    bool selected = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(selected ? Qt::NoPen : QPen(palette().mid().color(), 0.5));
        painter.setBrush(selected ? DiagramPalette::accent.resolve(BCColorScheme::light) : palette().window().color());
        painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
        painter.setPen(selected ? QColor(Qt::white) : palette().windowText().color());
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignCenter, text());
        Q_UNUSED(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !live())
            return;
        // Both start values are frozen at the press. The preview moves the chip itself, so its
        // local coordinates would shift under the mouse, and the scale can change as the last
        // phase's start moves.
        m_start = m_timeline.mapFromGlobal(event->globalPosition());
        m_scale = m_timeline.scale();
        m_moved = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_start || !live())
            return;
        const QPointF at = m_timeline.mapFromGlobal(event->globalPosition());
        // Less than 2 pixels of movement still counts as a click. Once past that, m_moved stays
        // set until the next press, even if the mouse returns to where it began.
        if (!m_moved && std::hypot(at.x() - m_start->x(), at.y() - m_start->y()) < 2)
            return;
        m_moved = true;
        // The offset is taken from the press and not from the last move, so successive proposals
        // don't add up.
        if (const auto ms = m_timeline.proposal(m_index, at.x() - m_start->x(), m_scale))
            m_timeline.setDragging(Drag{m_index, *ms});
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !m_start)
            return;
        m_start.reset();
        if (m_moved) {
            m_timeline.endDrag();
            return;
        }
        if (live())
            m_timeline.m_state.editor().selectPhase(m_phaseID);
    }

private:
    // No move leads into the first phase, so index 0 takes no drag.
    bool live() const { return m_index > 0 && m_timeline.m_state.editor().planner().canEdit(); }

    DesktopMovesTimeline& m_timeline;
    const int m_index;
    const QString m_phaseID;
    std::optional<QPointF> m_start;
    double m_scale = 60;
    bool m_moved = false;
};

// A row's label: avatar, name and position; a click selects the player's marker.
class DesktopMovesTimeline::RowLabel : public QWidget {
public:
    RowLabel(DesktopMovesTimeline& timeline, const DrillContent::Marker& marker,
             const PlannerContracts::Participant& player, const QString& position)
        : QWidget(&timeline), m_timeline(timeline), m_markerID(marker.id) {
        setObjectName(QStringLiteral("diagramMovesRow-") + marker.id);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new PlannerPlayerAvatar(player, 18, false, this));
        auto* name = new QLabel(player.displayName(), this);
        name->setTextFormat(Qt::PlainText);
        name->setFont(BC::font(BC::TextStyle::caption, QFont::Normal));
        // Lets a click on the text fall through to the row, which handles the release.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name);
        auto* code = new QLabel(position, this);
        code->setFont(BC::font(BC::TextStyle::caption2, QFont::Normal));
        code->setForegroundRole(QPalette::PlaceholderText);
        code->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(code);
        row->addStretch(1);
    }
    const QString& markerID() const { return m_markerID; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_timeline.m_state.editor().select(m_markerID, false);
    }

private:
    DesktopMovesTimeline& m_timeline;
    const QString m_markerID;
};

DesktopMovesTimeline::DesktopMovesTimeline(DesktopDiagramState& state, double rowHeight, double leading, QWidget* parent)
    : QWidget(parent), m_state(state), m_rowHeight(rowHeight), m_leading(leading) {
    setObjectName(QStringLiteral("diagramMovesTimeline"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // refresh() starts and stops the timer with the playback. A plain repaint is enough for the
    // playhead to advance, since paintEvent() reads the current time itself.
    m_ticker.setInterval(16);
    connect(&m_ticker, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&m_state.editor(), &DiagramEditor::changed, this, &DesktopMovesTimeline::refresh);
    connect(&m_state.editor().planner(), &TrainingPlannerStore::changed, this, &DesktopMovesTimeline::refresh);
    refresh();
}

// Start of each phase in seconds, with the drag preview in place of the stored transition. The
// value is put into a copy of the content, so the block is untouched. The index is checked because
// the phase may have gone while the drag was under way.
QList<double> DesktopMovesTimeline::startTimes() const {
    const auto block = m_state.editor().planner().selectedBlock();
    if (!block)
        return {};
    DrillContent content = block->drillContent;
    if (m_dragging && m_dragging->index >= 0 && m_dragging->index < content.phases.size())
        content.phases[m_dragging->index].transitionMs = m_dragging->ms;
    return DiagramPlayback::phaseStartTimes(content);
}

// One marker per row, in the order in which the players first appear across the phases; the marker
// found first stands for the row. Markers without a known participant are left out, and refresh()
// relies on that when it dereferences planner.participant().
QList<DrillContent::Marker> DesktopMovesTimeline::rows() const {
    QList<DrillContent::Marker> result;
    const TrainingPlannerStore& planner = m_state.editor().planner();
    const auto block = planner.selectedBlock();
    if (!block)
        return result;
    QSet<QString> seen;
    for (const auto& phase : block->drillContent.phases)
        for (const auto& marker : phase.markers) {
            if (marker.kind != u"participant" || !planner.participant(marker))
                continue;
            const QString identity = timelineIdentity(marker);
            if (seen.contains(identity))
                continue;
            seen.insert(identity);
            result.append(marker);
        }
    return result;
}

double DesktopMovesTimeline::scale() const {
    const auto starts = startTimes();
    const double span = std::max(starts.isEmpty() ? 0.0 : starts.last(), 1.5);
    return std::max((width() - m_leading - 80) / span, 60.0);
}

// One entry per phase, so that indexes match those of the phases and start times; an entry is
// empty where the player isn't in that phase. If a phase holds the identity twice, its first
// marker counts.
QList<std::optional<DrillContent::Point>> DesktopMovesTimeline::positions(const DrillContent::Marker& row) const {
    QList<std::optional<DrillContent::Point>> result;
    const auto block = m_state.editor().planner().selectedBlock();
    if (!block)
        return result;
    const QString identity = timelineIdentity(row);
    for (const auto& phase : block->drillContent.phases) {
        std::optional<DrillContent::Point> at;
        for (const auto& marker : phase.markers)
            if (!at && timelineIdentity(marker) == identity)
                at = DrillContent::Point{marker.x, marker.y};
        result.append(at);
    }
    return result;
}

// A player missing from either phase doesn't count as moving. The differences are scaled to the
// court's proportions before they are measured: a y difference of 0.004 gives 0.072 on a full
// court and counts, but 0.036 on a half court and doesn't.
bool DesktopMovesTimeline::moves(const std::optional<DrillContent::Point>& a,
                                 const std::optional<DrillContent::Point>& b) const {
    if (!a || !b)
        return false;
    const auto block = m_state.editor().planner().selectedBlock();
    const double length = block && block->drillContent.court.mode == u"HALF" ? 9.0 : 18.0;
    return std::hypot((b->x - a->x) * 9.0, (b->y - a->y) * length) > 0.05;
}

// Entry d is compared with the one before it and stands for phase number d + 1, so positions A, A,
// B give "phase 3".
QString DesktopMovesTimeline::movesSummary(const QList<std::optional<DrillContent::Point>>& positions) const {
    QStringList phases;
    for (qsizetype d = 1; d < positions.size(); ++d)
        if (moves(positions[d - 1], positions[d]))
            phases.append(QString::number(d + 1));
    return phases.isEmpty() ? QStringLiteral("no phase") : QStringLiteral("phase ") + phases.join(QStringLiteral(", "));
}

// Transition time in ms that a drag would give, or nothing for the first phase, an index past the
// end or an unusable scale. From 1200 ms at 60 pixels per second, a drag of 20 pixels adds 333 ms,
// and 1533 is rounded to 1500.
std::optional<qint64> DesktopMovesTimeline::proposal(int index, double translation, double scaleAtStart) const {
    if (index < 1 || scaleAtStart <= 0)
        return std::nullopt;
    const auto block = m_state.editor().planner().selectedBlock();
    if (!block || index >= block->drillContent.phases.size())
        return std::nullopt;
    const double delta = std::trunc(translation / scaleAtStart * 1000.0);
    // Checked before the cast, since converting a non-finite or too large double to qint64 is
    // undefined.
    if (!std::isfinite(delta) || std::fabs(delta) > 1e12)
        return std::nullopt;
    // Taken from the editor and not from startTimes(), whose values already hold the preview.
    const qint64 base = m_state.editor().transitionMs(block->drillContent.phases[index].id);
    const qint64 ms = std::clamp<qint64>(base + qint64(delta), 100, 10000);
    return timelineRoundTo100(ms);
}

void DesktopMovesTimeline::setDragging(std::optional<Drag> drag) {
    // Proposals come in steps of 100 ms, so successive mouse moves often carry an equal value and
    // need no new layout.
    if (m_dragging == drag)
        return;
    m_dragging = drag;
    layoutChildren();
    update();
}

void DesktopMovesTimeline::endDrag() {
    if (!m_dragging)
        return;
    const Drag drag = *m_dragging;
    const auto block = m_state.editor().planner().selectedBlock();
    // Cleared before the editor is called, so that a refresh during setTransition() reads the
    // stored times and not the preview; the copy above keeps the value for the call.
    m_dragging.reset();
    if (block && drag.index < block->drillContent.phases.size())
        m_state.editor().setTransition(drag.ms, block->drillContent.phases[drag.index].id);
    layoutChildren();
    update();
}

// Playhead position in seconds. In playback it is interpolated between two phase starts: starts of
// 0, 1.2 and 2.0 with phase index 1 at progress 0.5 give 1.6. Without progress, or in the last
// phase, it rests at the phase's start. When nothing plays, or there is no frame for this moment,
// the selected phase's start is used, or 0 if none is found.
double DesktopMovesTimeline::playheadTime(const QDateTime& at) const {
    const DiagramEditor& editor = m_state.editor();
    const auto starts = startTimes();
    if (editor.isPlaying())
        if (const auto frame = editor.playbackFrame(at)) {
            const int p = frame->phaseIndex;
            const double s = p >= 0 && p < starts.size() ? starts[p] : 0.0;
            if (frame->progress && p + 1 < starts.size())
                return s + (starts[p + 1] - s) * *frame->progress;
            return s;
        }
    const auto block = editor.planner().selectedBlock();
    const auto selected = editor.planner().selectedPhaseID();
    if (block && selected)
        for (qsizetype i = 0; i < block->drillContent.phases.size() && i < starts.size(); ++i)
            if (block->drillContent.phases[i].id == *selected)
                return starts[i];
    return 0;
}

// The chips and ruler take 52 pixels above the rows and 10 are left below: three rows of 24 give
// 134.
QSize DesktopMovesTimeline::sizeHint() const {
    return QSize(600, int(rows().size() * m_rowHeight + 52 + 10));
}

void DesktopMovesTimeline::refresh() {
    const DiagramEditor& editor = m_state.editor();
    const TrainingPlannerStore& planner = editor.planner();
    const auto block = planner.selectedBlock();
    QList<DrillContent::Phase> phases;
    if (block)
        phases = block->drillContent.phases;

    // Chips, kept by phase id and position.
    bool same = m_chips.size() == phases.size();
    // Chips are replaced when the phases or their order have changed and are otherwise reused. A
    // chip holds the state of a running press, which a needless rebuild would drop in the middle
    // of a drag.
    for (qsizetype i = 0; same && i < phases.size(); ++i)
        same = m_chips[i]->phaseID() == phases[i].id;
    if (!same) {
        for (Chip* chip : m_chips)
            diagramwidgets::discard(chip);
        m_chips.clear();
        for (qsizetype i = 0; i < phases.size(); ++i) {
            auto* chip = new Chip(*this, int(i), phases[i].id);
            chip->show();
            m_chips.append(chip);
        }
    }
    for (qsizetype i = 0; i < phases.size(); ++i) {
        m_chips[i]->setText(QString::number(i + 1) + QLatin1Char(' ') + phases[i].label.value_or(QString()));
        m_chips[i]->selected = planner.selectedPhaseID() == phases[i].id;
        m_chips[i]->update();
    }

    // Row labels, kept by marker id.
    const auto rowMarkers = rows();
    bool sameRows = m_labels.size() == rowMarkers.size();
    for (qsizetype i = 0; sameRows && i < rowMarkers.size(); ++i)
        sameRows = m_labels[i]->markerID() == rowMarkers[i].id;
    if (!sameRows) {
        for (RowLabel* label : m_labels)
            diagramwidgets::discard(label);
        m_labels.clear();
        for (const auto& marker : rowMarkers) {
            const auto player = *planner.participant(marker);
            QString code;
            // The slot's position goes before the player's own, and UNIVERSAL leaves the code
            // blank.
            if (const auto slot = planner.slotPosition(marker))
                code = positionAbbreviation(*slot);
            else if (player.position && *player.position != u"UNIVERSAL")
                code = positionAbbreviation(*player.position);
            auto* label = new RowLabel(*this, marker, player, code);
            label->show();
            m_labels.append(label);
        }
    }
    for (qsizetype i = 0; i < rowMarkers.size(); ++i)
        m_labels[i]->setAccessibleName(planner.participant(rowMarkers[i])->displayName() +
                                       QStringLiteral(", moves in ") + movesSummary(positions(rowMarkers[i])));
    setMinimumHeight(sizeHint().height());
    // The timer is touched just when the playing state differs, since start() on a running QTimer
    // begins its interval anew and frequent refreshes could hold back the repaints.
    if (editor.isPlaying() != m_ticker.isActive()) {
        if (editor.isPlaying())
            m_ticker.start();
        else
            m_ticker.stop();
    }
    layoutChildren();
    updateGeometry();
    update();
}

// Places chips and labels from the current start times, preview included, so it has to run after a
// change of drag, phases or width. The row offset of 52 and m_rowHeight must agree with
// paintEvent(), which draws the marks beside the labels.
void DesktopMovesTimeline::layoutChildren() {
    const auto starts = startTimes();
    const auto block = m_state.editor().planner().selectedBlock();
    const QLocale locale;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        Chip* chip = m_chips[i];
        const double start = i < starts.size() ? starts[i] : 0.0;
        const QSize size = chip->sizeHint() + QSize(4, 0);
        chip->setGeometry(QRect(QPoint(qRound(xOf(start) + 30 - size.width() / 2.0), qRound(14 - size.height() / 2.0)),
                                size));
        const QString label = block && i < block->drillContent.phases.size()
                                  ? block->drillContent.phases[i].label.value_or(QString())
                                  : QString();
        chip->setAccessibleName(QStringLiteral("Phase ") + QString::number(i + 1) + QStringLiteral(", ") + label +
                                QStringLiteral(", starts at ") + locale.toString(start, 'f', 1) +
                                QStringLiteral(" seconds"));
    }
    for (qsizetype k = 0; k < m_labels.size(); ++k)
        m_labels[k]->setGeometry(QRect(0, qRound(52 + k * m_rowHeight), qRound(m_leading), qRound(m_rowHeight)));
}

void DesktopMovesTimeline::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void DesktopMovesTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto starts = startTimes();
    const QColor secondary = palette().placeholderText().color();
    const QColor accent = DiagramPalette::accent.resolve(BCColorScheme::light);
    const QLocale locale;

    // Ruler.
    const double end = (starts.isEmpty() ? 0.0 : starts.last()) + 0.5;
    painter.setFont(BC::font(BC::TextStyle::caption2, QFont::Normal));
    // Each tick is computed from k, so that rounding errors don't build up. The small tolerance
    // keeps the last tick when the end is 0.7, for example, as 7 * 0.1 comes out slightly above
    // 0.7 in doubles.
    for (int k = 0; k * 0.1 <= end + 1e-9; ++k) {
        const double t = k * 0.1;
        // Long ticks with a label stand on the half seconds: 1.5 doubled is whole, while 0.4
        // doubled is 0.2 away from a whole number.
        const bool major = std::fabs(2 * t - std::round(2 * t)) < 0.001;
        const double x = xOf(t);
        painter.setPen(QPen(secondary, 1));
        painter.drawLine(QPointF(x, 34), QPointF(x, major ? 42 : 38));
        if (major) {
            const QString text = locale.toString(t, 'f', 1) + QStringLiteral(" s");
            painter.drawText(QRectF(x - 30, 41, 60, 12), Qt::AlignCenter, text);
        }
    }
    QColor faint = secondary;
    faint.setAlphaF(0.3);
    QPen dashed(faint, 1);
    dashed.setDashPattern({2, 3});
    painter.setPen(dashed);
    for (const double start : starts)
        painter.drawLine(QPointF(xOf(start), 30), QPointF(xOf(start), height()));

    // Rows.
    const auto selection = m_state.editor().selection();
    const auto rowMarkers = rows();
    for (qsizetype k = 0; k < rowMarkers.size(); ++k) {
        const double top = 52 + k * m_rowHeight;
        if (selection.contains(rowMarkers[k].id)) {
            QColor tint = accent;
            tint.setAlphaF(0.08);
            painter.fillRect(QRectF(0, top, width(), m_rowHeight), tint);
        }
        const auto at = positions(rowMarkers[k]);
        const double cy = top + m_rowHeight * 0.5;
        painter.setPen(Qt::NoPen);
        for (qsizetype i = 0; i < at.size(); ++i) {
            if (!at[i])
                continue;
            const double xi = xOf(i < starts.size() ? starts[i] : 0.0);
            // Full colour marks a change for the player: the first phase, an appearance after an
            // absence, or a move into this phase. A faded diamond means that the player stays put.
            const bool strong = i == 0 || !at[i - 1] || moves(at[i - 1], at[i]);
            QColor fill = strong ? accent : secondary;
            if (!strong)
                fill.setAlphaF(0.5);
            QPainterPath diamond;
            diamond.moveTo(xi, cy - 5);
            diamond.lineTo(xi + 5, cy);
            diamond.lineTo(xi, cy + 5);
            diamond.lineTo(xi - 5, cy);
            diamond.closeSubpath();
            painter.fillPath(diamond, fill);
            if (i + 1 < at.size() && moves(at[i], at[i + 1])) {
                const double next = xOf(i + 1 < starts.size() ? starts[i + 1] : 0.0);
                QColor bar = accent;
                bar.setAlphaF(0.35);
                painter.setBrush(bar);
                // The bar keeps 8 pixels away from the centre of each diamond. A short transition
                // has no room for it: 100 ms at 60 pixels per second are 6 pixels, so the width
                // would be -10 and is held at 0.
                painter.drawRoundedRect(QRectF(xi + 8, cy - 3, std::max(0.0, next - xi - 16), 6), 3, 3);
            }
        }
    }

    // Playhead.
    const double x = xOf(playheadTime(QDateTime::currentDateTimeUtc()));
    painter.fillRect(QRectF(x - 0.75, 0, 1.5, height()), QColor(0xFF, 0x3B, 0x30));
}
