#pragma once
// The roster's table as the kit's item-view table draws it: what the painted surface is held
// to, pixel for pixel. Set up as the roster set its table up before it painted its rows
// itself: the kit's header and behaviour, the roster's cells, the same column widths, the
// number and the name kept at the leading edge.
#include "design/BCDesktopTable.h"
#include "members/DesktopRosterTable.h"
#include "members/DesktopRosterTableCells.h"
#include "members/DesktopRosterView.h"

#include <QHeaderView>
#include <QTableView>

namespace rostertest {

// The columns' widths as the roster gave them: the name and positions as wide as their widest
// cells, the account as its cells, the rest fixed, each grown with the text by the kit.
inline void fitRosterItemColumns(QTableView* table) {
    auto* model = static_cast<DesktopRosterModel*>(table->model());
    auto* cells = static_cast<DesktopRosterCells*>(table->itemDelegate());
    QHeaderView* header = table->horizontalHeader();
    QList<std::pair<int, int>> widths;
    const auto width = [&](DesktopRosterModel::Column column, int size, bool fixed) {
        const int section = model->sectionOf(column);
        if (section < 0)
            return;
        header->setSectionResizeMode(section, fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
        if (column == DesktopRosterModel::name)
            size = cells->nameColumnWidth(*model, size, false);
        else if (column == DesktopRosterModel::positions)
            size = cells->positionsColumnWidth(*model, size, false);
        else if (!fixed)
            size = std::max(size, static_cast<QAbstractItemView*>(table)->sizeHintForColumn(section));
        widths.append({section, size});
    };
    width(DesktopRosterModel::jersey, 36, true);
    width(DesktopRosterModel::name, 240, false);
    width(DesktopRosterModel::positions, 120, false);
    width(DesktopRosterModel::account, 140, false);
    width(DesktopRosterModel::sessions, 70, true);
    width(DesktopRosterModel::points, 70, true);
    BCDesktopTable::of(table)->setColumnWidths(std::move(widths));
}

// The item table beside `surface`, at its place, with its model, sort indicator and selected row.
inline QTableView* rosterItemTableBeside(DesktopRosterTable* surface) {
    auto* table = new QTableView(surface->parentWidget());
    table->setObjectName(QStringLiteral("rosterItemTable"));
    BCDesktopTable::useHeader(table);
    table->setModel(surface->model());
    table->setItemDelegate(DesktopRosterCells::make(table));
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setWordWrap(false);
    BCDesktopTable::install(table, {.minimumRowHeight = 34,
                                    .keptColumns = 2,
                                    .sortColumn = surface->sortColumn(),
                                    .sortOrder = surface->sortOrder(),
                                    .idRole = DesktopRosterModel::idRole});
    table->setGeometry(surface->geometry());
    fitRosterItemColumns(table);
    if (surface->selectedRow() >= 0)
        table->selectionModel()->setCurrentIndex(surface->model()->index(surface->selectedRow(), 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->show();
    return table;
}

} // namespace rostertest
