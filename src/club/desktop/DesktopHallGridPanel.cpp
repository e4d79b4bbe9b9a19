#include "club/desktop/DesktopHallGridPanel.h"

#include "base/DateFieldFormat.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QHash>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTimeZone>

#include <cmath>

namespace HallTimesText {

QString weekdayName(qint64 weekday) {
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return weekday >= 0 && weekday <= 6 ? QString::fromLatin1(names[weekday]) : QString();
}

QString dayText(const QString& day) {
    return formatDateFields(HallGrid::date(day), "dMMM", QTimeZone::utc(), QLocale());
}

BCColor strong(HallTimes::Colour colour) {
    namespace C = BC::Desktop::Colors;
    switch (colour) {
    case HallTimes::Colour::blue:
        return C::focusBlue;
    case HallTimes::Colour::green:
        return C::focusGreen;
    case HallTimes::Colour::violet:
        return C::focusViolet;
    case HallTimes::Colour::amber:
        return C::focusAmber;
    case HallTimes::Colour::red:
        return C::focusRed;
    case HallTimes::Colour::slate:
        break;
    }
    return C::focusSlate;
}

BCColor surface(HallTimes::Colour colour) {
    namespace C = BC::Desktop::Colors;
    switch (colour) {
    case HallTimes::Colour::blue:
        return C::focusBlueSurface;
    case HallTimes::Colour::green:
        return C::focusGreenSurface;
    case HallTimes::Colour::violet:
        return C::focusVioletSurface;
    case HallTimes::Colour::amber:
        return C::focusAmberSurface;
    case HallTimes::Colour::red:
        return C::focusRedSurface;
    case HallTimes::Colour::slate:
        break;
    }
    return C::focusSlateSurface;
}

} // namespace HallTimesText

namespace {

QString hallGridPanelRange(const QString& start, const QString& end) {
    return start + QString::fromUtf8("–") + end;
}

// The weekday (0 = Sunday) of a day text, read at midnight UTC.
qint64 hallGridPanelWeekday(const QString& day) {
    return HallGrid::date(day).date().dayOfWeek() % 7;
}

QFont hallGridPanelCaption(bool bold = false) {
    QFont font = BC::Typography::caption();
    if (bold)
        font.setWeight(QFont::DemiBold);
    return font;
}

// One paint's elided texts: the same team names and times come back in every lane, and
// eliding shapes the whole text each time.
class HallGridPanelElider {
public:
    explicit HallGridPanelElider(const QFont& font) : m_metrics(font) {}
    const QString& operator()(const QString& text, double width) {
        const Key key{text, width};
        auto it = m_elided.constFind(key);
        if (it == m_elided.cend())
            it = m_elided.insert(key, m_metrics.elidedText(text, Qt::ElideRight, width));
        return *it;
    }

private:
    struct Key {
        QString text;
        double width;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.width); }
    QFontMetricsF m_metrics;
    QHash<Key, QString> m_elided;
};

} // namespace

DesktopHallGridPanel::Layout DesktopHallGridPanel::layout(const HallTimes& hallTimes, const HallGrid::Grid& grid,
                                                          double width, double labelWidth) {
    Layout result;
    result.timeLeft = labelWidth;
    result.timeWidth = std::max(0.0, width - labelWidth);
    const double span = double(std::max<qint64>(1, grid.endMinutes - grid.startMinutes));
    const auto x = [&](qint64 minute) { return labelWidth + result.timeWidth * double(minute - grid.startMinutes) / span; };
    for (qint64 hour = grid.startMinutes; hour < grid.endMinutes; hour += 60)
        result.hours.append({x(hour), HallGrid::timeText(hour)});
    const auto blockRect = [&](const QString& start, const QString& end, double top) {
        const double left = x(HallGrid::minutes(start));
        const double right = x(HallGrid::minutes(end));
        return QRectF(left + 3, top + 4, std::max(0.0, right - left - 6), laneHeight - 8);
    };
    double y = axisHeight;
    for (const HallGrid::Day& day : grid.days) {
        DayRow row;
        row.header = QRectF(0, y, width, dayHeaderHeight);
        row.weekday = HallTimesText::weekdayName(day.weekday);
        row.date = day.date;
        y += dayHeaderHeight;
        for (const HallGrid::Lane& lane : day.lanes) {
            y += 1; // the divider
            LaneRow laneRow;
            laneRow.rect = QRectF(0, y, width, laneHeight);
            laneRow.hallName = lane.hall.name;
            laneRow.sectionLine = lane.hall.sections.size() < 2 ? QObject::tr("Single court") : lane.section.name;
            for (const HallGrid::Gap& gap : lane.gaps)
                laneRow.gaps.append({blockRect(gap.startTime, gap.endTime, y), hallGridPanelRange(gap.startTime, gap.endTime)});
            if (lane.closure) {
                const HallTimes::Closure& closure = *lane.closure;
                QString detail = HallTimes::dayRangeText(closure.startsOn, closure.endsOn);
                if (closure.startsOn == closure.endsOn)
                    detail = HallTimesText::weekdayName(hallGridPanelWeekday(closure.startsOn)).left(3) + u' ' + detail +
                             QStringLiteral(" only");
                laneRow.closed = ClosedLane{QRectF(labelWidth + 2, y + 4, std::max(0.0, result.timeWidth - 4), laneHeight - 8),
                                            QStringLiteral("Closed · ") + closure.reason, detail};
            } else {
                for (const HallTimes::Slot& slot : lane.hallSlots) {
                    const auto team = hallTimes.team(slot.teamId);
                    Block block;
                    block.slotID = slot.id;
                    block.rect = blockRect(slot.startTime, slot.endTime, y);
                    block.team = team ? team->name : QObject::tr("Team");
                    block.times = hallGridPanelRange(slot.startTime, slot.endTime);
                    block.colour = team ? team->colour : HallTimes::Colour::slate;
                    block.accessibleName = block.team + QStringLiteral(", ") + HallTimesText::weekdayName(slot.weekday) +
                                           u' ' + block.times + QStringLiteral(", ") + lane.hall.placeName(slot.hallSectionId);
                    laneRow.blocks.append(block);
                }
            }
            row.lanes.append(laneRow);
            y += laneHeight;
        }
        result.days.append(row);
    }
    result.height = y;
    return result;
}

DesktopHallGridPanel::DesktopHallGridPanel(HallTimes hallTimes, HallGrid::Grid grid, double labelWidth, QWidget* parent)
    : QWidget(parent), m_hallTimes(std::move(hallTimes)), m_grid(std::move(grid)), m_labelWidth(labelWidth) {
    setObjectName(QStringLiteral("hallGridPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(tr("Hall grid"));
    relayout();
}

void DesktopHallGridPanel::setSelection(std::optional<QString> id) {
    if (id == m_selection)
        return;
    m_selection = std::move(id);
    update();
}

QSize DesktopHallGridPanel::sizeHint() const {
    return {720, int(std::ceil(layout(m_hallTimes, m_grid, 720, m_labelWidth).height))};
}

int DesktopHallGridPanel::heightForWidth(int width) const {
    return int(std::ceil(layout(m_hallTimes, m_grid, width, m_labelWidth).height));
}

void DesktopHallGridPanel::relayout() {
    m_layout = layout(m_hallTimes, m_grid, width() > 0 ? width() : 720, m_labelWidth);
    QStringList names;
    for (const DayRow& day : m_layout.days)
        for (const LaneRow& lane : day.lanes)
            for (const Block& block : lane.blocks)
                names << block.accessibleName;
    setAccessibleDescription(names.join(QStringLiteral("; ")));
}

void DesktopHallGridPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void DesktopHallGridPanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    for (const DayRow& day : m_layout.days)
        for (const LaneRow& lane : day.lanes)
            for (const Block& block : lane.blocks)
                if (block.rect.width() > 0 && block.rect.contains(at)) {
                    if (m_selection != block.slotID) {
                        m_selection = block.slotID;
                        update();
                        emit selectionChanged(m_selection);
                    }
                    return;
                }
    QWidget::mouseReleaseEvent(event);
}

void DesktopHallGridPanel::paintEvent(QPaintEvent*) {
    namespace C = BC::Desktop::Colors;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = BC::roundedRect(frame, 12);
    p.fillPath(shape, C::window.resolve(scheme));
    p.setClipPath(shape);
    const QColor separator = C::separator.resolve(scheme);
    const QColor secondary = C::textSecondary.resolve(scheme);
    const QColor text = C::text.resolve(scheme);
    const QFont caption = hallGridPanelCaption();
    const QFont captionBold = hallGridPanelCaption(true);
    const QFont callout = BC::Typography::callout();
    QFont calloutBold = callout;
    calloutBold.setWeight(QFont::DemiBold);
    HallGridPanelElider elideCaption(caption), elideCaptionBold(captionBold), elideCallout(callout),
        elideCalloutBold(calloutBold);
    // Dashed outlines of free time, stroked once per size and moved into place.
    QHash<QPair<double, double>, QPainterPath> gapOutlines;
    QList<QLineF> hourLines;

    p.setFont(caption);
    p.setPen(secondary);
    for (const auto& [x, label] : m_layout.hours)
        p.drawText(QPointF(x + 4, 8 + QFontMetricsF(caption).ascent()), label);

    for (const DayRow& day : m_layout.days) {
        p.fillRect(day.header, C::pane.resolve(scheme));
        p.setPen(QPen(separator, 1));
        p.drawLine(day.header.topLeft(), day.header.topRight());
        p.setFont(captionBold);
        p.setPen(text);
        QString header = day.weekday;
        p.drawText(day.header.adjusted(12, 10, -12, -4), Qt::AlignLeft | Qt::AlignVCenter, header);
        if (day.date) {
            const double offset = QFontMetricsF(captionBold).horizontalAdvance(header) + 4;
            p.setFont(caption);
            p.setPen(secondary);
            p.drawText(day.header.adjusted(12 + offset, 10, -12, -4), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("· ") + HallTimesText::dayText(*day.date));
        }
        for (const LaneRow& lane : day.lanes) {
            p.setPen(QPen(separator, 1));
            p.drawLine(QPointF(0, lane.rect.top() - 0.5), QPointF(width(), lane.rect.top() - 0.5));
            const QRectF label(12, lane.rect.top(), m_labelWidth - 24, lane.rect.height());
            p.setFont(calloutBold);
            p.setPen(text);
            p.drawText(label.adjusted(0, 0, 0, -lane.rect.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                       elideCalloutBold(lane.hallName, label.width()));
            p.setFont(callout);
            p.setPen(secondary);
            p.drawText(label.adjusted(0, lane.rect.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       elideCallout(lane.sectionLine, label.width()));
            p.setPen(QPen(separator, 0.5));
            // One call for the lane's hour lines: they never overlap, so they draw as one by one.
            hourLines.clear();
            for (const auto& hour : m_layout.hours)
                hourLines.append(QLineF(QPointF(hour.first, lane.rect.top()), QPointF(hour.first, lane.rect.bottom())));
            p.drawLines(hourLines);
            for (const GapBlock& gap : lane.gaps) {
                if (gap.rect.width() <= 0)
                    continue;
                const QRectF outline = gap.rect.adjusted(0.6, 0.6, -0.6, -0.6);
                QPainterPath& dashes = gapOutlines[qMakePair(outline.width(), outline.height())];
                if (dashes.isEmpty()) {
                    QPainterPathStroker stroker;
                    stroker.setWidth(1.2);
                    stroker.setDashPattern({4 / 1.2, 3 / 1.2});
                    dashes = stroker.createStroke(BC::roundedRect(QRectF(QPointF(), outline.size()), 8));
                }
                p.fillPath(dashes.translated(outline.topLeft()), C::textTertiary.resolve(scheme));
                p.save();
                p.setClipRect(gap.rect, Qt::IntersectClip);
                p.setFont(captionBold);
                p.setPen(text);
                const QRectF inner = gap.rect.adjusted(8, 0, -8, 0);
                p.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                           elideCaptionBold(QObject::tr("Free"), inner.width()));
                p.setFont(caption);
                p.setPen(secondary);
                p.drawText(inner.adjusted(0, inner.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                           elideCaption(gap.times, inner.width()));
                p.restore();
            }
            if (lane.closed) {
                const ClosedLane& closed = *lane.closed;
                const QPainterPath lanePath = BC::roundedRect(closed.rect, 8);
                p.save();
                p.setClipPath(lanePath, Qt::IntersectClip);
                p.fillRect(closed.rect, C::window.resolve(scheme));
                QPainterPath hatch;
                const double h = closed.rect.height();
                for (double x0 = -h; x0 < closed.rect.width(); x0 += 10) {
                    hatch.moveTo(closed.rect.left() + x0, closed.rect.bottom());
                    hatch.lineTo(closed.rect.left() + x0 + h, closed.rect.top());
                }
                p.setPen(QPen(separator, 2));
                p.drawPath(hatch);
                const QRectF inner = closed.rect.adjusted(8, 0, -8, 0);
                p.setFont(captionBold);
                p.setPen(text);
                p.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                           elideCaptionBold(closed.title, inner.width()));
                p.setFont(caption);
                p.setPen(secondary);
                p.drawText(inner.adjusted(0, inner.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                           elideCaption(closed.detail, inner.width()));
                p.restore();
                p.setPen(QPen(separator, 1));
                p.setBrush(Qt::NoBrush);
                p.drawPath(BC::roundedRect(closed.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8));
                continue;
            }
            for (const Block& block : lane.blocks) {
                if (block.rect.width() <= 0)
                    continue;
                const QPainterPath path = BC::roundedRect(block.rect, 8);
                p.fillPath(path, HallTimesText::surface(block.colour).resolve(scheme));
                if (m_selection == block.slotID) {
                    p.setPen(QPen(C::tint.resolve(scheme), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(BC::roundedRect(block.rect.adjusted(1, 1, -1, -1), 7));
                }
                p.save();
                p.setClipRect(block.rect, Qt::IntersectClip);
                const QColor strong = HallTimesText::strong(block.colour).resolve(scheme);
                const QRectF inner = block.rect.adjusted(8, 0, -8, 0);
                p.setFont(captionBold);
                p.setPen(strong);
                p.drawText(inner.adjusted(0, 0, 0, -inner.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                           elideCaptionBold(block.team, inner.width()));
                p.setFont(caption);
                p.drawText(inner.adjusted(0, inner.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                           elideCaption(block.times, inner.width()));
                p.restore();
            }
        }
    }
    p.setClipping(false);
    p.setPen(QPen(separator, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

DesktopClosedBadge::DesktopClosedBadge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Closed"));
}

QSize DesktopClosedBadge::sizeHint() const {
    const QFontMetrics metrics(hallGridPanelCaption(true));
    return {metrics.horizontalAdvance(tr("Closed")) + 12, metrics.height() + 4};
}

void DesktopClosedBadge::paintEvent(QPaintEvent*) {
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BC::roundedRect(QRectF(rect()), 6), BC::Colors::dangerSurface.resolve(scheme));
    p.setFont(hallGridPanelCaption(true));
    p.setPen(BC::Desktop::Colors::danger.resolve(scheme));
    p.drawText(rect(), Qt::AlignCenter, tr("Closed"));
}
