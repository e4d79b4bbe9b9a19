// The audit's check of a table's figures at the smallest window: where a design table's columns
// run past its view (its amounts, statuses or row actions scrolled away or cut) while a side
// pane stands beside it, the pane keeps room the figures need; it should narrow or go below.
#include "ScreenAudit.h"

#include "design/BCPaintedTable.h"
#include "design/BCDesktopTable.h"
#include "design/BCSideArea.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace screenaudit {

namespace {

// The table's and the pane's places in the window.
QRect screenAuditFiguresInWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

void Auditor::checkFiguresBesidePanes(QWidget* window) {
    // The smallest window only: wider ones leave the figures room beside any pane.
    if (screen.width() > 1000)
        return;
    const QList<BCSideArea*> panes = window->findChildren<BCSideArea*>();
    // The design's tables, and the tables drawn by one surface: how far their columns run past their views.
    QList<std::pair<QWidget*, int>> tables;
    QList<QTableView*> views = window->findChildren<QTableView*>();
    if (auto* itself = qobject_cast<QTableView*>(window))
        views.prepend(itself);
    for (QTableView* table : std::as_const(views))
        if (table->window() == window && table->isVisible() && table->model() && table->model()->rowCount() > 0 &&
            BCDesktopTable::of(table))
            tables.append({table, table->horizontalHeader()->length() - table->viewport()->width()});
    const auto drawn = [&](auto* surface) {
        if (surface->window() == window && surface->isVisible() && surface->model() && surface->model()->rowCount() > 0) {
            const int last = surface->model()->columnCount() - 1;
            tables.append({surface, surface->columnLeft(last) + surface->columnWidth(last) - surface->viewport()->width()});
        }
    };
    for (BCPaintedTable* surface : window->findChildren<BCPaintedTable*>())
        drawn(surface);
    for (const auto& [table, past] : std::as_const(tables)) {
        if (past <= 1)
            continue;
        const QRect place = screenAuditFiguresInWindow(table);
        for (const BCSideArea* pane : panes) {
            if (pane->window() != window || !pane->isVisible() || pane->isBelow() || pane->width() == 0)
                continue;
            const QRect beside = screenAuditFiguresInWindow(pane);
            // Beside: the rows share height, the columns none.
            if (beside.top() >= place.bottom() || beside.bottom() <= place.top() ||
                (beside.left() < place.right() && beside.right() > place.left()))
                continue;
            fault(Check::text, table,
                  QStringLiteral("its columns run %1 px past its view while the side pane %2 beside it keeps %3 px")
                      .arg(past)
                      .arg(describe(pane))
                      .arg(pane->width()));
            break;
        }
    }
}

} // namespace screenaudit
