#pragma once
// The calendar's event table as the kit's item-view table draws it: what the painted surface is
// held to, pixel for pixel. Set up as the calendar set its table up before it painted its rows
// itself: the kit's header and behaviour, the calendar's cells, the same column widths, the
// date kept at the leading edge.
#include "design/BCDesktopTable.h"
#include "events/desktop/CalendarCellDelegate.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"

#include <QHeaderView>
#include <QTableView>

namespace desktoptest {

// A table over `model` in `parent`, with `surface`'s sort indicator, selected row and place.
inline QTableView* calendarItemTable(QAbstractItemModel* model, QWidget* parent, int sortColumn = 0,
                                     Qt::SortOrder order = Qt::AscendingOrder) {
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("calendarItemTable"));
    BCDesktopTable::useHeader(table);
    table->setModel(model);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* delegate = new CalendarCellDelegate(table);
    delegate->watch(model);
    table->setItemDelegate(delegate);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setShowGrid(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setMinimumSectionSize(60);
    BCDesktopTable::install(table, {.rowLines = 2,
                                    .rowPadding = 6,
                                    .minimumRowHeight = 40,
                                    .columnWidths = {{0, 120}, {1, 260}, {2, 140}, {3, 70}, {4, 70}, {5, 80}, {6, 120}},
                                    .wrapColumns = {DesktopCalendarTableModel::event},
                                    .keptColumns = 1,
                                    .sortColumn = sortColumn,
                                    .sortOrder = order,
                                    .idRole = DesktopCalendarTableModel::idRole});
    return table;
}

// The item table beside `surface`: its model, place, sort indicator and selected row.
inline QTableView* calendarItemTableBeside(DesktopCalendarTable* surface) {
    QTableView* table = calendarItemTable(surface->model(), surface->parentWidget(), surface->sortColumn(),
                                          surface->sortOrder());
    table->setGeometry(surface->geometry());
    if (surface->selectedRow() >= 0)
        table->selectionModel()->setCurrentIndex(surface->model()->index(surface->selectedRow(), 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->show();
    return table;
}

} // namespace desktoptest
