#include "club/desktop/DesktopHallGridPanel.h"

#include "base/DateFieldFormat.h"
#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCTextLines.h"

#include <QLocale>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPainter>
#include <QHash>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTimeZone>

#include <cmath>
#include <memory>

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

// Elided texts and laid-out labels, kept for the process: the same team names, times and
// hall names come back in every lane, in every week and every panel, and eliding or laying out
// shapes the whole text each time. Bounded: emptied when full.
constexpr qsizetype kHallGridPanelTextsKept = 4096;

struct HallGridPanelElidedKey {
    QFont font;
    QString text;
    double width;
    bool operator==(const HallGridPanelElidedKey&) const = default;
};
size_t qHash(const HallGridPanelElidedKey& key, size_t seed) { return qHashMulti(seed, key.font, key.text, key.width); }

QHash<HallGridPanelElidedKey, QString>& hallGridPanelElidedTexts() {
    static QHash<HallGridPanelElidedKey, QString> elided;
    return elided;
}

BCTextLines& hallGridPanelTextLines() {
    static BCTextLines lines{int(kHallGridPanelTextsKept)};
    return lines;
}

const QString& hallGridPanelElided(const QFont& font, const QString& text, double width) {
    QHash<HallGridPanelElidedKey, QString>& elided = hallGridPanelElidedTexts();
    const HallGridPanelElidedKey key{font, text, width};
    auto it = elided.constFind(key);
    if (it == elided.cend()) {
        if (elided.size() >= kHallGridPanelTextsKept)
            elided.clear();
        it = elided.insert(key, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    }
    return *it;
}

// Draws one line of plain text (no line breaks, tabs or mnemonics) into `r`, aligned left and
// at the top, centre or bottom, with the same pixels as QPainter::drawText(r, flags, text),
// from a layout kept for the text.
void hallGridPanelDrawText(QPainter& p, const QRectF& r, Qt::Alignment flags, const QString& text) {
    hallGridPanelTextLines().draw(p, r, flags, text);
}

// The texts of a block, a free gap or a closed lane: a bold line above the middle, a regular
// one below, both inside `rect` less 8 points at each side.
struct HallGridPanelTwoLines {
    const QFont& bold;
    const QFont& regular;
    void draw(QPainter& p, const QRectF& rect, const QString& top, const QColor& topColor, const QString& bottom,
              const QColor& bottomColor) const {
        const QRectF inner = rect.adjusted(8, 0, -8, 0);
        p.setFont(bold);
        p.setPen(topColor);
        hallGridPanelDrawText(p, inner.adjusted(0, 0, 0, -inner.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                              hallGridPanelElided(bold, top, inner.width()));
        p.setFont(regular);
        p.setPen(bottomColor);
        hallGridPanelDrawText(p, inner.adjusted(0, inner.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                              hallGridPanelElided(regular, bottom, inner.width()));
    }
    // Whether both lines keep well inside the rectangle, so that it need not clip them.
    bool fitsInside(const QRectF& rect) const {
        const double lines = std::max(QFontMetricsF(bold).height(), QFontMetricsF(regular).height());
        return rect.width() > 16 + 1 && lines + 6 <= rect.height() / 2;
    }
};

// The spoken name of a hall time.
QString hallGridPanelSpoken(const QString& team, const HallTimes::Slot& slot, const QString& times, const HallGrid::Lane& lane) {
    return team + QStringLiteral(", ") + HallTimesText::weekdayName(slot.weekday) + u' ' + times + QStringLiteral(", ") +
           lane.hall.placeName(slot.hallSectionId);
}

} // namespace

double DesktopHallGridPanel::laneHeight() {
    return std::round(BC::scaled(56));
}

double DesktopHallGridPanel::axisHeight() {
    return std::round(BC::scaled(32));
}

double DesktopHallGridPanel::dayHeaderHeight() {
    return std::round(BC::scaled(30));
}

void DesktopHallGridPanel::forgetKeptTexts() {
    hallGridPanelElidedTexts().clear();
    hallGridPanelTextLines().clear();
}

double DesktopHallGridPanel::comfortableWidth(double labelWidth) {
    // The names' column at the text size and a week's times, each block's two lines whole.
    return std::ceil(BC::scaled(labelWidth) + BC::scaled(300));
}

double DesktopHallGridPanel::labelWidthAt(double labelWidth, double width) {
    return std::round(std::min(BC::scaled(labelWidth), std::max(labelWidth, width * 0.4)));
}

DesktopHallGridPanel::Layout DesktopHallGridPanel::layout(const HallTimes& hallTimes, const HallGrid::Grid& grid,
                                                          double width, double labelWidth) {
    Layout result;
    const double laneHeight = DesktopHallGridPanel::laneHeight();
    const double dayHeaderHeight = DesktopHallGridPanel::dayHeaderHeight();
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
    double y = axisHeight();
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
                    block.accessibleName = hallGridPanelSpoken(block.team, slot, block.times, lane);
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
    setFocusPolicy(Qt::StrongFocus);
    setProperty("bc.focusRing", true);
    // The hall times' spoken names, as the layout names its blocks; they do not depend on the
    // width, so the layout waits for the size the panel gets.
    QStringList names;
    for (const HallGrid::Day& day : m_grid.days)
        for (const HallGrid::Lane& lane : day.lanes)
            if (!lane.closure)
                for (const HallTimes::Slot& slot : lane.hallSlots) {
                    const auto team = m_hallTimes.team(slot.teamId);
                    names << hallGridPanelSpoken(team ? team->name : QObject::tr("Team"), slot,
                                                 hallGridPanelRange(slot.startTime, slot.endTime), lane);
                }
    setAccessibleDescription(names.join(QStringLiteral("; ")));
    BCKit::onTypeSizeChanged(this, [this] {
        m_layoutWidth = -1;
        updateGeometry();
        update();
    });
}

const DesktopHallGridPanel::Layout& DesktopHallGridPanel::currentLayout() const {
    const double width = this->width() > 0 ? this->width() : 720;
    if (width != m_layoutWidth) {
        m_layout = layout(m_hallTimes, m_grid, width, labelWidthAt(m_labelWidth, width));
        m_layoutWidth = width;
    }
    return m_layout;
}

void DesktopHallGridPanel::setFreeStop(std::optional<FreeStop> free) {
    if (free && (free->day < 0 || free->day >= m_grid.days.size() || free->lane < 0 ||
                 free->lane >= m_grid.days.at(free->day).lanes.size() || free->gap < 0 ||
                 free->gap >= m_grid.days.at(free->day).lanes.at(free->lane).gaps.size() ||
                 m_grid.days.at(free->day).lanes.at(free->lane).closure))
        free.reset();
    if (free == m_free)
        return;
    m_free = free;
    if (m_free)
        m_selection.reset();
    update();
}

void DesktopHallGridPanel::setSelection(std::optional<QString> id) {
    if (id == m_selection)
        return;
    if (id)
        m_free.reset();
    m_selection = std::move(id);
    update();
}

// The height layout() arrives at, summed in its order: it does not depend on the width.
static double hallGridPanelHeight(const HallGrid::Grid& grid) {
    double y = DesktopHallGridPanel::axisHeight();
    for (const HallGrid::Day& day : grid.days) {
        y += DesktopHallGridPanel::dayHeaderHeight();
        for (qsizetype lane = 0; lane < day.lanes.size(); ++lane) {
            y += 1;
            y += DesktopHallGridPanel::laneHeight();
        }
    }
    return y;
}

QSize DesktopHallGridPanel::sizeHint() const {
    return {720, int(std::ceil(hallGridPanelHeight(m_grid)))};
}

int DesktopHallGridPanel::heightForWidth(int) const {
    return int(std::ceil(hallGridPanelHeight(m_grid)));
}

void DesktopHallGridPanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    for (const DayRow& day : currentLayout().days)
        for (const LaneRow& lane : day.lanes)
            for (const Block& block : lane.blocks)
                if (block.rect.width() > 0 && block.rect.contains(at)) {
                    if (m_free) {
                        m_free.reset();
                        update();
                    }
                    if (m_selection != block.slotID) {
                        m_selection = block.slotID;
                        update();
                        emit selectionChanged(m_selection);
                    }
                    return;
                }
    QWidget::mouseReleaseEvent(event);
}

void DesktopHallGridPanel::keyPressEvent(QKeyEvent* event) {
    // Every stop by lane, the times and the free times between them, each lane's in reading
    // order: the arrows reach a free time as they reach a time, so that one can be added there.
    struct Stop {
        QRectF rect;
        const Block* block = nullptr;
        FreeStop free;
    };
    QList<QList<Stop>> lanes;
    const QList<DayRow>& days = currentLayout().days;
    for (int d = 0; d < days.size(); ++d)
        for (int l = 0; l < days.at(d).lanes.size(); ++l) {
            const LaneRow& lane = days.at(d).lanes.at(l);
            QList<Stop> stops;
            for (const Block& block : lane.blocks)
                if (block.rect.width() > 0)
                    stops.append({block.rect, &block, {}});
            if (!lane.closed)
                for (int g = 0; g < lane.gaps.size(); ++g)
                    if (lane.gaps.at(g).rect.width() > 0)
                        stops.append({lane.gaps.at(g).rect, nullptr, {d, l, g}});
            std::stable_sort(stops.begin(), stops.end(),
                             [](const Stop& a, const Stop& b) { return a.rect.left() < b.rect.left(); });
            if (!stops.isEmpty())
                lanes.append(stops);
        }
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || lanes.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int laneAt = -1, blockAt = -1;
    for (int l = 0; l < lanes.size() && laneAt < 0; ++l)
        for (int b = 0; b < lanes.at(l).size(); ++b) {
            const Stop& stop = lanes.at(l).at(b);
            if (stop.block ? m_selection && stop.block->slotID == *m_selection : m_free && stop.free == *m_free) {
                laneAt = l;
                blockAt = b;
                break;
            }
        }
    const auto choose = [this](const Stop& stop) {
        if (stop.block)
            chooseByKey(stop.block->slotID);
        else
            chooseFreeByKey(stop.free);
    };
    const QList<Stop>& first = lanes.first();
    const QList<Stop>& last = lanes.last();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (laneAt >= 0 && lanes.at(laneAt).at(blockAt).block) {
            emit activated(*m_selection);
        } else if (laneAt >= 0) {
            const FreeStop free = lanes.at(laneAt).at(blockAt).free;
            const HallGrid::Day& day = m_grid.days.at(free.day);
            const HallGrid::Lane& lane = day.lanes.at(free.lane);
            const HallGrid::Gap& gap = lane.gaps.at(free.gap);
            emit freeActivated(day.weekday, lane.section.id, gap.startTime, gap.endTime);
        } else {
            QWidget::keyPressEvent(event);
        }
        return;
    case Qt::Key_Home:
        choose(first.first());
        return;
    case Qt::Key_End:
        choose(last.last());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (laneAt < 0) {
            choose(first.first());
            return;
        }
        int l = laneAt, b = blockAt + (key == Qt::Key_Right ? 1 : -1);
        if (b < 0 && l > 0) {
            --l;
            b = int(lanes.at(l).size()) - 1;
        } else if (b >= lanes.at(l).size() && l + 1 < lanes.size()) {
            ++l;
            b = 0;
        }
        if (b >= 0 && b < lanes.at(l).size())
            choose(lanes.at(l).at(b));
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (laneAt < 0) {
            choose(first.first());
            return;
        }
        const int l = laneAt + (key == Qt::Key_Down ? 1 : -1);
        if (l < 0 || l >= lanes.size())
            return;
        // The stop in that lane nearest the chosen one along the day.
        const double x = lanes.at(laneAt).at(blockAt).rect.center().x();
        const Stop* nearest = nullptr;
        for (const Stop& stop : lanes.at(l))
            if (!nearest || std::abs(stop.rect.center().x() - x) < std::abs(nearest->rect.center().x() - x))
                nearest = &stop;
        choose(*nearest);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void DesktopHallGridPanel::chooseByKey(const QString& id) {
    const bool wasFree = m_free.has_value();
    m_free.reset();
    if (m_selection != id) {
        m_selection = id;
        update();
        revealSelection();
        emit selectionChanged(m_selection);
    } else {
        if (wasFree)
            update();
        revealSelection();
    }
}

void DesktopHallGridPanel::chooseFreeByKey(const FreeStop& free) {
    m_free = free;
    update();
    reveal(currentLayout().days.at(free.day).lanes.at(free.lane).gaps.at(free.gap).rect);
    // A free time is no hall time: the inspector shows none.
    if (m_selection) {
        m_selection.reset();
        emit selectionChanged(m_selection);
    }
}

void DesktopHallGridPanel::revealSelection() {
    if (!m_selection)
        return;
    QRectF shown;
    for (const DayRow& day : currentLayout().days)
        for (const LaneRow& lane : day.lanes)
            for (const Block& block : lane.blocks)
                if (block.slotID == *m_selection && block.rect.width() > 0)
                    shown = block.rect;
    reveal(shown);
}

void DesktopHallGridPanel::reveal(const QRectF& shown) {
    if (shown.isEmpty())
        return;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(this)) {
            const QPoint centre = mapTo(area->widget(), shown.center().toPoint());
            area->ensureVisible(centre.x(), centre.y(), int(shown.width() / 2) + 12, int(shown.height() / 2) + 12);
            return;
        }
}

void DesktopHallGridPanel::paintEvent(QPaintEvent*) {
    namespace C = BC::Desktop::Colors;
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    const Layout& layout = currentLayout();
    const double laneHeight = DesktopHallGridPanel::laneHeight();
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
    const HallGridPanelTwoLines captions{captionBold, caption};
    // Dashed outlines of free time, stroked once per size and moved into place.
    QHash<QPair<double, double>, QPainterPath> gapOutlines;
    const auto laneHourLines = [&](double top) {
        QList<QLineF> lines;
        for (const auto& hour : layout.hours)
            lines.append(QLineF(QPointF(hour.first, top), QPointF(hour.first, top + laneHeight)));
        return lines;
    };
    // Every lane's divider and hour lines make the same pixels, a whole number of rows lower
    // than the last: they are drawn once into a band (the divider row, the lane and the row
    // below, which the lines touch) and copied into each lane but the last, whose bottom the
    // panel's rounded frame cuts. A lane after another lane starts from that one's lines, the
    // first of a day from the day's header. Only where the copy lands on the same device pixels.
    const QTransform device = p.deviceTransform();
    const double dpr = device.m11();
    const bool copyLanes = device.type() <= QTransform::TxScale && dpr == device.m22() && dpr >= 1 &&
                           dpr == std::round(dpr) && device.dx() == std::round(device.dx()) &&
                           device.dy() == std::round(device.dy()) && !layout.hours.isEmpty();
    const int bandRows = int(laneHeight) + 2;
    const double copyLeft = std::max(0.0, std::floor(layout.timeLeft) - 4);
    const double copyRight = std::floor(width() - 2.0);
    QImage bands[2]; // after a header, after a lane
    if (copyLanes && std::floor(layout.hours.last().first) + 3 <= copyRight) {
        for (int follows = 0; follows < 2; ++follows) {
            QImage& band = bands[follows];
            band = QImage(QSize(int(width() * dpr), int(bandRows * dpr)), QImage::Format_ARGB32_Premultiplied);
            band.setDevicePixelRatio(dpr);
            band.fill(C::window.resolve(scheme));
            QPainter b(&band);
            b.setRenderHint(QPainter::Antialiasing);
            b.setPen(QPen(separator, 0.5));
            if (follows)
                b.drawLines(laneHourLines(-laneHeight));
            b.fillRect(QRectF(0, 0, width(), 1), separator);
            b.drawLines(laneHourLines(1));
        }
    }
    // Block fills and free times' dashes are one fill each: stamped on nothing where the same
    // shape comes again. Inside the frame less its rounded corners' squares the clip covers
    // whole pixels, so stamps there go without it; elsewhere the fills are drawn in place.
    const QRectF unclipped = QRectF(rect()).adjusted(2, 14, -2, -14);
    const LaneRow* lastLane = layout.days.isEmpty() || layout.days.last().lanes.isEmpty()
                                  ? nullptr
                                  : &layout.days.last().lanes.last();

    p.setFont(caption);
    p.setPen(secondary);
    // An hour's label where it keeps clear of the last one drawn and of the panel's edge: at a
    // large text size every second or third hour is labelled.
    const QFontMetricsF captionMetrics(caption);
    const double axisTop = BC::scaled(8);
    double labelsEnd = -1;
    for (const auto& [x, label] : layout.hours) {
        const double labelWidth = captionMetrics.horizontalAdvance(label);
        if (x + 4 < labelsEnd + 4 || x + 4 + labelWidth > width() - 8)
            continue;
        p.drawText(QPointF(x + 4, axisTop + captionMetrics.ascent()), label);
        labelsEnd = x + 4 + labelWidth;
    }

    for (const DayRow& day : layout.days) {
        p.fillRect(day.header, C::pane.resolve(scheme));
        p.setPen(QPen(separator, 1));
        p.drawLine(day.header.topLeft(), day.header.topRight());
        p.setFont(captionBold);
        p.setPen(text);
        QString header = day.weekday;
        hallGridPanelDrawText(p, day.header.adjusted(12, 10, -12, -4), Qt::AlignLeft | Qt::AlignVCenter, header);
        if (day.date) {
            const double offset = QFontMetricsF(captionBold).horizontalAdvance(header) + 4;
            p.setFont(caption);
            p.setPen(secondary);
            hallGridPanelDrawText(p, day.header.adjusted(12 + offset, 10, -12, -4), Qt::AlignLeft | Qt::AlignVCenter,
                                  QStringLiteral("· ") + HallTimesText::dayText(*day.date));
        }
        for (const LaneRow& lane : day.lanes) {
            // The divider fills the pixel row above the lane, as a one-point line through its middle does.
            p.fillRect(QRectF(0, lane.rect.top() - 1, width(), 1), separator);
            const bool copied = !bands[0].isNull() && &lane != lastLane && lane.rect.top() == std::round(lane.rect.top());
            if (copied) {
                // The band lies where the rounded frame's clip covers every pixel whole: copied
                // without it, the band is a plain copy of its rows.
                const QImage& band = bands[&lane == &day.lanes.first() ? 0 : 1];
                p.setClipping(false);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                // Beside the hour lines the band holds what is there already: only the columns the
                // lines touch are copied.
                for (const auto& hour : layout.hours) {
                    const double left = std::max(copyLeft, std::floor(hour.first) - 2);
                    const double right = std::min(copyRight, std::floor(hour.first) + 3);
                    if (right > left)
                        p.drawImage(QRectF(left, lane.rect.top() - 1, right - left, bandRows), band,
                                    QRectF(left * dpr, 0, (right - left) * dpr, bandRows * dpr));
                }
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.setClipping(true);
            }
            const QRectF label(12, lane.rect.top(), layout.timeLeft - 24, lane.rect.height());
            p.setFont(calloutBold);
            p.setPen(text);
            hallGridPanelDrawText(p, label.adjusted(0, 0, 0, -lane.rect.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                                  hallGridPanelElided(calloutBold, lane.hallName, label.width()));
            p.setFont(callout);
            p.setPen(secondary);
            hallGridPanelDrawText(p, label.adjusted(0, lane.rect.height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                                  hallGridPanelElided(callout, lane.sectionLine, label.width()));
            if (!copied) {
                p.setPen(QPen(separator, 0.5));
                // One call for the lane's hour lines: they never overlap, so they draw as one by one.
                p.drawLines(laneHourLines(lane.rect.top()));
            }
            for (const GapBlock& gap : lane.gaps) {
                if (gap.rect.width() <= 0)
                    continue;
                const QRectF outline = gap.rect.adjusted(0.6, 0.6, -0.6, -0.6);
                const QColor dashColour = C::textTertiary.resolve(scheme);
                const auto drawDashes = [&](QPainter& to) {
                    QPainterPath& dashes = gapOutlines[qMakePair(outline.width(), outline.height())];
                    if (dashes.isEmpty()) {
                        QPainterPathStroker stroker;
                        stroker.setWidth(1.2);
                        stroker.setDashPattern({4 / 1.2, 3 / 1.2});
                        dashes = stroker.createStroke(BC::roundedRect(QRectF(QPointF(), outline.size()), 8));
                    }
                    to.fillPath(dashes.translated(outline.topLeft()), dashColour);
                };
                // The dashes reach 0.6 past the outline.
                if (!unclipped.contains(outline.adjusted(-0.6, -0.6, 0.6, 0.6)) ||
                    !m_stamps.stamp(p, outline, {BCShapeStamps::name('g', dashColour), Qt::transparent, true}, drawDashes))
                    drawDashes(p);
                const bool clip = !captions.fitsInside(gap.rect);
                if (clip) {
                    p.save();
                    p.setClipRect(gap.rect, Qt::IntersectClip);
                }
                captions.draw(p, gap.rect, QObject::tr("Free"), text, gap.times, secondary);
                if (clip)
                    p.restore();
                // The free time the keyboard is on, outlined as a chosen time is.
                if (m_free && &day == &layout.days.at(m_free->day) && &lane == &day.lanes.at(m_free->lane) &&
                    &gap == &lane.gaps.at(m_free->gap)) {
                    p.setPen(QPen(C::tint.resolve(scheme), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(BC::roundedRect(gap.rect.adjusted(1, 1, -1, -1), 7));
                }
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
                captions.draw(p, closed.rect, closed.title, text, closed.detail, secondary);
                p.restore();
                p.setPen(QPen(separator, 1));
                p.setBrush(Qt::NoBrush);
                p.drawPath(BC::roundedRect(closed.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8));
                continue;
            }
            for (const Block& block : lane.blocks) {
                if (block.rect.width() <= 0)
                    continue;
                const QColor fill = HallTimesText::surface(block.colour).resolve(scheme);
                const auto drawFill = [&](QPainter& to) { to.fillPath(BC::roundedRect(block.rect, 8), fill); };
                if (!unclipped.contains(block.rect) ||
                    !m_stamps.stamp(p, block.rect, {BCShapeStamps::name('b', fill), Qt::transparent, true}, drawFill))
                    drawFill(p);
                if (m_selection == block.slotID) {
                    p.setPen(QPen(C::tint.resolve(scheme), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(BC::roundedRect(block.rect.adjusted(1, 1, -1, -1), 7));
                }
                // Texts that keep well inside the block need no clip of their own (each clip costs
                // a pass over the panel's rounded clip).
                const bool clip = !captions.fitsInside(block.rect);
                if (clip) {
                    p.save();
                    p.setClipRect(block.rect, Qt::IntersectClip);
                }
                const QColor strong = HallTimesText::strong(block.colour).resolve(scheme);
                captions.draw(p, block.rect, block.team, strong, block.times, strong);
                if (clip)
                    p.restore();
            }
        }
    }
    p.setClipping(false);
    p.setPen(QPen(separator, 1));
    p.setBrush(Qt::NoBrush);
    // A line blends its pixels in runs handed out to other threads once it spans many rows,
    // and the frame's sides span them all: the rounded ends are stroked as a whole, the
    // straight sides in pieces of fewer rows, each clipped to its own rows.
    constexpr int kFrameEnd = 14; // the rounded ends and their antialiased edge
    constexpr int kFramePiece = 64;
    const int sidesTop = kFrameEnd;
    const int sidesBottom = height() - kFrameEnd; // exclusive
    // Only where the pieces' clips fall on whole device pixels.
    const bool wholePixels = device.type() <= QTransform::TxScale && dpr == device.m22() && dpr >= 1 &&
                             dpr == std::round(dpr) && device.dx() == std::round(device.dx()) &&
                             device.dy() == std::round(device.dy());
    if (!wholePixels || width() <= 2 * kFrameEnd || sidesBottom - sidesTop <= kFramePiece) {
        p.drawPath(shape);
    } else {
        for (const QRect& end : {QRect(0, 0, width(), sidesTop), QRect(0, sidesBottom, width(), height() - sidesBottom)}) {
            p.save();
            p.setClipRect(end);
            p.drawPath(shape);
            p.restore();
        }
        for (const double x : {frame.left(), frame.right()})
            for (int top = sidesTop; top < sidesBottom; top += kFramePiece) {
                const int rows = std::min(kFramePiece, sidesBottom - top);
                p.save();
                p.setClipRect(QRect(int(x), top, 1, rows));
                p.drawLine(QPointF(x, top - 2), QPointF(x, top + rows + 2));
                p.restore();
            }
    }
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
