#include "members/DesktopRosterTable.h"

#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "members/DesktopRosterTableCells.h"
#include "members/DesktopRosterView.h"

#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The kept number and name; a row's line, its padding and the avatar's least height.
constexpr int rosterKeptColumns = 2;
constexpr int rosterRowPadding = 14;
constexpr int rosterLeastRow = 34;
// The room a name cell's contents keep from its sides, past the kit's margin for folded lines.
constexpr int rosterCellInset = 6;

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
    // Narrow, the name stands over its folded lines.
    const int folded = m_narrow ? m_foldedLineCount * QFontMetrics(BC::Typography::caption()).lineSpacing() : 0;
    return std::max(rosterLeastRow, fontMetrics().lineSpacing() + folded + rosterRowPadding);
}

void DesktopRosterTable::setFoldsWhenNarrow(bool folds) {
    if (folds == m_foldsWhenNarrow)
        return;
    m_foldsWhenNarrow = folds;
    layOut();
    viewport()->update();
}

bool DesktopRosterTable::isFolded(int column) const {
    const DesktopRosterModel* rows = roster();
    return m_narrow && rows && column > rows->sectionOf(DesktopRosterModel::name);
}

int DesktopRosterTable::foldedMargin(const QWidget* table) {
    return BCDesktopTable::foldedMargin(table) + rosterCellInset;
}

int DesktopRosterTable::foldedWidth(int nameWidth) const {
    return nameWidth - 2 * foldedMargin(this);
}

QStringList DesktopRosterTable::foldedParts(int row) const {
    QStringList parts;
    const DesktopRosterModel* rows = roster();
    for (int column = rows->sectionOf(DesktopRosterModel::name) + 1; column < rows->columnCount(); ++column)
        if (const QString text = BCDesktopTable::foldedText(rows->index(row, column)); !text.isEmpty())
            parts << text;
    return parts;
}

QStringList DesktopRosterTable::foldedLines(int row) const {
    const DesktopRosterModel* rows = roster();
    if (!m_narrow || !rows || row < 0 || row >= rows->rowCount())
        return {};
    return BCDesktopTable::packedLines(foldedParts(row), QFontMetrics(BC::Typography::caption()),
                                       foldedWidth(columnWidth(rows->sectionOf(DesktopRosterModel::name))));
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
    // Narrow, the name takes what the number leaves and the rest take none.
    return !m_narrow && dragsWidth(column);
}

bool DesktopRosterTable::dragsWidth(int column) const {
    if (!BCPaintedTable::isInteractive(column))
        return false;
    const DesktopRosterModel::Column shown = roster()->columnAt(column);
    return shown == DesktopRosterModel::name || shown == DesktopRosterModel::positions ||
           shown == DesktopRosterModel::account;
}

int DesktopRosterTable::wideWidth(int column) const {
    const int wanted = grownWidth(column, normalWidth(column));
    if (column == model()->columnCount() - 1)
        return std::max(leastSection(), wanted);
    return dragsWidth(column) ? givenWidth(column, wanted) : wanted;
}

QList<int> DesktopRosterTable::fittedWidths(int width) const {
    const int columns = model()->columnCount();
    QList<int> widths(columns, 0);
    const int last = columns - 1;
    // Wide first: the name's width is the number's neighbour whether it goes narrow or not.
    m_narrow = false;
    m_foldedLineCount = 0;
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += widths[column] = wideWidth(column);
    if (columns == 0)
        return widths;
    const int lastLeast = wideWidth(last);
    // At an accessibility size where the columns outgrow the view and the kept number and name
    // would take more than half of it (narrowed, the figures scrolling in beside a cut name), the
    // table goes narrow; elsewhere the figures scroll in beside the kept number and name.
    const int name = roster()->sectionOf(DesktopRosterModel::name);
    const int jersey = roster()->sectionOf(DesktopRosterModel::jersey);
    if (m_foldsWhenNarrow && BCKit::accessibilitySize() && widthShown() && others + lastLeast > width && name < last &&
        2 * (widths[jersey] + widths[name]) > width)
        return narrowWidths(width, widths[jersey]);
    // The last column fills what the others leave, at the view's width alone.
    widths[last] = std::max(lastLeast, width - others);
    return widths;
}

QList<int> DesktopRosterTable::narrowWidths(int width, int jersey) const {
    QList<int> widths(model()->columnCount(), 0);
    const int name = roster()->sectionOf(DesktopRosterModel::name);
    widths[roster()->sectionOf(DesktopRosterModel::jersey)] = jersey;
    widths[name] = std::max(leastSection(), width - jersey);
    m_narrow = true;
    // Every row is as tall as the most folded lines a measured row takes at the name's width
    // (the rows measured for a column's width: those in view and around them).
    const QFontMetrics caption(BC::Typography::caption());
    const int room = foldedWidth(widths[name]);
    const auto [first, last] = measuredRows();
    int lines = 1;
    for (int row = first; row <= last; ++row)
        lines = std::max(lines, int(BCDesktopTable::packedLines(foldedParts(row), caption, room).size()));
    m_foldedLineCount = lines;
    return widths;
}

int DesktopRosterTable::narrowLeast() const {
    if (!model())
        return 0;
    const QFontMetrics caption(BC::Typography::caption());
    const QString separator = QStringLiteral(" \u00B7 ");
    int widest = 0;
    const auto [first, last] = measuredRows();
    for (int row = first; row <= last; ++row) {
        // The narrowest of the row's ways onto two lines: its first parts, then the rest.
        const QStringList parts = foldedParts(row);
        int best = parts.isEmpty() ? 0 : std::numeric_limits<int>::max();
        for (qsizetype cut = 1; cut <= parts.size(); ++cut)
            best = std::min(best, std::max(caption.horizontalAdvance(parts.mid(0, cut).join(separator)),
                                           caption.horizontalAdvance(parts.mid(cut).join(separator))));
        widest = std::max(widest, best);
    }
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) +
           wideWidth(roster()->sectionOf(DesktopRosterModel::jersey)) + widest + 2 * foldedMargin(this);
}

int DesktopRosterTable::figuresWidth() const {
    if (!model())
        return 0;
    // The columns as they stand wide, whether the table is narrow now or not.
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int column = 0; column < model()->columnCount(); ++column)
        width += column == model()->columnCount() - 1 ? std::max(titleWidth(column), wideWidth(column)) : wideWidth(column);
    return width;
}
