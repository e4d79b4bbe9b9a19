#include "members/DesktopRosterTable.h"

#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "members/DesktopRosterTableCells.h"
#include "members/DesktopRosterView.h"

#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The kept number and name; a row's line, its padding and the avatar's least height.
constexpr int rosterKeptColumns = 2;
constexpr int rosterRowPadding = 14;
constexpr int rosterLeastRow = 34;

} // namespace

DesktopRosterTable::DesktopRosterTable(QWidget* parent)
    : BCPaintedTable(parent, {.keptColumns = rosterKeptColumns, .alternatingRows = true, .decorationSelected = true}) {
    m_cells = DesktopRosterCells::make(this);
    setCells(m_cells);
}

void DesktopRosterTable::setModel(DesktopRosterModel* model) {
    setTableModel(model);
}

DesktopRosterModel* DesktopRosterTable::roster() const {
    return static_cast<DesktopRosterModel*>(model());
}

void DesktopRosterTable::forgetMeasures() {
    m_normalWidths.clear();
    m_grownWidths.clear();
}

void DesktopRosterTable::cellsChanged(const QModelIndex&, const QModelIndex&) {
    // The same members with other names, positions or figures: the widths follow them.
    forgetMeasures();
    layOut();
    viewport()->update();
}

int DesktopRosterTable::rowHeight() const {
    return std::max(rosterLeastRow, fontMetrics().lineSpacing() + rosterRowPadding);
}

int DesktopRosterTable::normalWidth(int column) const {
    const DesktopRosterModel* rows = roster();
    if (!rows)
        return 0;
    if (const auto found = m_normalWidths.constFind(column); found != m_normalWidths.cend())
        return *found;
    int width = 70;
    switch (rows->columnAt(column)) {
    case DesktopRosterModel::jersey:
        width = 36;
        break;
    case DesktopRosterModel::name:
        width = m_cells->nameColumnWidth(*rows, 240, false);
        break;
    case DesktopRosterModel::positions:
        width = m_cells->positionsColumnWidth(*rows, 120, false);
        break;
    case DesktopRosterModel::account: {
        // An account cell's contents follow from its label alone: each label is measured once,
        // at the first row that shows it, among the rows the item views measure.
        width = 140;
        const QStyleOptionViewItem option = cellOption();
        QList<QString> measured;
        const auto [first, last] = measuredRows();
        for (int row = first; row <= last && measured.size() < 4; ++row) {
            const QString label = desktoproster::accountLabel(rows->rows().at(row).member());
            if (measured.contains(label))
                continue;
            measured.append(label);
            width = std::max(width, m_cells->sizeHint(option, rows->index(row, column)).width());
        }
        break;
    }
    case DesktopRosterModel::sessions:
    case DesktopRosterModel::points:
        width = 70;
        break;
    }
    m_normalWidths.insert(column, width);
    return width;
}

int DesktopRosterTable::grownWidth(int column, int normal) const {
    const double grown = BC::typeScale(BCEnvironment::instance().typeSize()) / BC::typeScale(BC::DynamicTypeSize::large);
    if (grown <= 1 || !model())
        return normal;
    // Measured once until the rows or the text change, as the kit measures a table's columns
    // when its rows come, not at every width the window takes.
    const std::pair key(column, normal);
    if (const auto found = m_grownWidths.constFind(key); found != m_grownWidths.cend())
        return *found;
    const int needs = std::max(titleWidth(column), sizeHintForColumn(column));
    const int width = std::max(normal, std::min(needs, int(std::ceil(normal * grown))));
    m_grownWidths.insert(key, width);
    return width;
}

bool DesktopRosterTable::isInteractive(int column) const {
    if (!BCPaintedTable::isInteractive(column))
        return false;
    const DesktopRosterModel::Column shown = roster()->columnAt(column);
    return shown == DesktopRosterModel::name || shown == DesktopRosterModel::positions ||
           shown == DesktopRosterModel::account;
}

QList<int> DesktopRosterTable::fittedWidths(int width) const {
    const int columns = model()->columnCount();
    QList<int> widths(columns, 0);
    const int last = columns - 1;
    int lastLeast = leastSection();
    for (int column = 0; column < columns; ++column) {
        const int wanted = grownWidth(column, normalWidth(column));
        if (column == last)
            lastLeast = std::max(lastLeast, wanted);
        else
            widths[column] = isInteractive(column) ? givenWidth(column, wanted) : wanted;
    }
    if (columns == 0)
        return widths;
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += widths[column];
    // The last column fills what the others leave, at the view's width alone.
    widths[last] = std::max(lastLeast, width - others);
    return widths;
}

int DesktopRosterTable::figuresWidth() const {
    if (!model())
        return 0;
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int last = model()->columnCount() - 1;
    for (int column = 0; column <= last; ++column)
        width += column == last ? std::max({titleWidth(column), grownWidth(column, normalWidth(column)), leastSection()})
                                : columnWidth(column);
    return width;
}
