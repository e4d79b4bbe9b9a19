#include "events/desktop/DesktopCalendarTable.h"

#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "events/desktop/CalendarCellDelegate.h"
#include "events/desktop/DesktopCalendarView.h"

#include <QAbstractItemModel>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The columns' widths at the normal text size, as the calendar's kit table gives them.
constexpr int calendarNormalWidths[] = {120, 260, 140, 70, 70, 80, 120};
constexpr int calendarLeastColumn = 60;
constexpr int calendarRowLines = 2;
constexpr int calendarRowPadding = 6;
constexpr int calendarLeastRow = 40;
constexpr int calendarCompactPadding = 2;
constexpr int calendarDatePadding = 4; // as the Date cell measures its two lines

} // namespace

DesktopCalendarTable::DesktopCalendarTable(QWidget* parent)
    : BCPaintedTable(parent, {.keptColumns = 1, .alternatingRows = false, .decorationSelected = false}) {
    m_delegate = new CalendarCellDelegate(this);
    setCells(m_delegate);
}

void DesktopCalendarTable::setModel(QAbstractItemModel* model) {
    m_delegate->watch(model);
    setTableModel(model);
}

void DesktopCalendarTable::cellsChanged(const QModelIndex& from, const QModelIndex& to) {
    if (from.column() <= DesktopCalendarTableModel::event && to.column() >= DesktopCalendarTableModel::event)
        m_widestTitleWord = -1;
    if (from.column() == DesktopCalendarTableModel::date)
        m_widestTimeLine = -1;
    // Compact, a count or a place that grows may no longer share a line: the rows take
    // another height.
    if (to.column() >= DesktopCalendarTableModel::going) {
        m_widestPlaceLine = -1;
        if (m_delegate->compact() &&
            placeLineFits(columnWidth(DesktopCalendarTableModel::event)) != m_delegate->placeAndCountsOnOneLine()) {
            layOut();
            emit columnsResized(); // the pane above asks for the rows' new height
        }
    }
    BCPaintedTable::cellsChanged(from, to);
}

int DesktopCalendarTable::rowHeight() const {
    // Compact, the event's title stands over one or two smaller lines (its place, its answers),
    // as high as the cells stack them: the lines' leading would take a third row's room from
    // the smallest window.
    // Never lower than the Date cell's day and time need with their room (its size hint).
    if (m_delegate->compact()) {
        const int day = QFontMetrics(calendarDayFont(font())).height();
        const int line = QFontMetrics(BC::Typography::caption()).height();
        const int under = m_delegate->placeAndCountsOnOneLine() ? 1 : 2;
        return std::max({calendarLeastRow, day + under * line + calendarCompactPadding, day + line + calendarDatePadding});
    }
    return std::max(calendarLeastRow, calendarRowLines * fontMetrics().lineSpacing() + calendarRowPadding);
}

bool DesktopCalendarTable::viewportEvent(QEvent* event) {
    // Compact, the answer's symbol tells its words.
    if (event->type() == QEvent::ToolTip && m_delegate->compact() && model()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        if (row >= 0 && columnAt(help->pos().x()) == DesktopCalendarTableModel::date) {
            QStyleOptionViewItem option = cellOption();
            option.rect = cellRect(row, DesktopCalendarTableModel::date);
            const QModelIndex index = model()->index(row, DesktopCalendarTableModel::date);
            if (const QRect symbol = m_delegate->compactSymbolRect(option, index); symbol.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), CalendarCellDelegate::answerWords(index), viewport(), symbol);
                return true;
            }
        }
    }
    return BCPaintedTable::viewportEvent(event);
}

bool DesktopCalendarTable::isCompact() const {
    return m_delegate->compact();
}

int DesktopCalendarTable::leastColumnWidth() const {
    return calendarLeastColumn;
}

int DesktopCalendarTable::grownWidth(int column, int normal) const {
    const double grown = BC::typeScale(BCEnvironment::instance().typeSize()) / BC::typeScale(BC::DynamicTypeSize::large);
    if (grown <= 1 || !model())
        return normal;
    const int needs = std::max(titleWidth(column), sizeHintForColumn(column));
    return std::max(normal, std::min(needs, int(std::ceil(normal * grown))));
}

QList<int> DesktopCalendarTable::fittedWidths(int width) const {
    const int columns = model()->columnCount();
    QList<int> widths(columns, 0);
    const int last = columns - 1;
    int lastLeast = calendarLeastColumn;
    for (int column = 0; column < columns; ++column) {
        const int wanted = grownWidth(column, column < int(std::size(calendarNormalWidths)) ? calendarNormalWidths[column]
                                                                                           : calendarLeastColumn);
        if (column == last)
            lastLeast = std::max(lastLeast, wanted);
        else
            widths[column] = std::max(calendarLeastColumn, givenWidth(column, wanted));
    }
    if (columns == 0)
        return widths;
    // The event's title gives way first: down to half its width, its widest word or its
    // title, as the rows' words break between words.
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += widths[column];
    const int over = others + lastLeast - width;
    const int event = DesktopCalendarTableModel::event;
    // Only at the width shown: every row's words are measured for the width somebody sees.
    if (over > 0 && event < last && !hasGivenWidth(event) && widthShown()) {
        const int fitted = widths[event];
        const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
        const int floor = std::max(widestTitleWord() + margins, titleWidth(event));
        widths[event] = std::min(fitted, std::max({fitted / 2, floor, fitted - over}));
        others += widths[event] - fitted;
    }
    widths[last] = std::max(lastLeast, width - others);
    // Still wider than the view at an accessibility size (the largest text in a small window):
    // the answer, the counts and the place would scroll out of view, so the table goes compact
    // (CalendarCellDelegate). At the other sizes they scroll in beside the kept date.
    bool given = false;
    for (int column = 0; column < last; ++column)
        given = given || hasGivenWidth(column);
    const bool compact = BCKit::accessibilitySize() && others + lastLeast > width &&
                         last == DesktopCalendarTableModel::where && widthShown() && !given;
    // The rows' height goes with it; the widths it gives say so (columnsResized).
    m_delegate->setCompact(compact);
    if (!compact)
        return widths;
    const QList<int> narrow = compactWidths(width, widths[DesktopCalendarTableModel::date]);
    m_delegate->setPlaceAndCountsOnOneLine(placeLineFits(narrow[DesktopCalendarTableModel::event]));
    return narrow;
}

QList<int> DesktopCalendarTable::compactWidths(int width, int date) const {
    QList<int> widths(model()->columnCount(), 0);
    // The time and the answer's symbol beside it fit the Date cell, measured in the rows the
    // columns are measured by, once until they change.
    if (m_widestTimeLine < 0) {
        const auto [first, last] = measuredRows();
        m_widestTimeLine = 0;
        for (int row = first; row <= last; ++row)
            m_widestTimeLine = std::max(
                m_widestTimeLine,
                m_delegate->compactTimeWidth(font(), model()->index(row, DesktopCalendarTableModel::date)
                                                         .data()
                                                         .toString()
                                                         .section(QLatin1Char('\n'), 1, 1)));
    }
    widths[DesktopCalendarTableModel::date] = std::max(date, m_widestTimeLine + 12 + 8);
    widths[DesktopCalendarTableModel::event] = std::max(calendarLeastColumn, width - widths[DesktopCalendarTableModel::date]);
    return widths;
}

bool DesktopCalendarTable::placeLineFits(int eventWidth) const {
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    return widestPlaceLine() + margins <= eventWidth;
}

int DesktopCalendarTable::widestPlaceLine() const {
    if (m_widestPlaceLine >= 0)
        return m_widestPlaceLine;
    const QFontMetrics metrics(BC::Typography::caption());
    int widest = 0;
    for (int row = 0, rows = model() ? model()->rowCount() : 0; row < rows; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(CalendarCellDelegate::placeAndCounts(
                                      model()->index(row, DesktopCalendarTableModel::event))));
    m_widestPlaceLine = widest;
    return widest;
}

int DesktopCalendarTable::widestTitleWord() const {
    if (m_widestTitleWord >= 0)
        return m_widestTitleWord;
    int widest = 0;
    const int event = DesktopCalendarTableModel::event;
    for (int row = 0, rows = model() ? model()->rowCount() : 0; row < rows; ++row) {
        const QModelIndex index = model()->index(row, event);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        for (const QString& word : index.data(Qt::DisplayRole).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    m_widestTitleWord = widest;
    return widest;
}
