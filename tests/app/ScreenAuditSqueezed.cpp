// The audit's check of tables squeezed by what stands around them: a table that holds several
// rows but shows fewer than two of them at once (its page gave the room to a toolbar, a side
// column or cards above it) leaves a person scrolling it a row at a time.
#include "ScreenAudit.h"

#include "design/BCPaintedTable.h"


#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace screenaudit {

void Auditor::checkSqueezedTables(QWidget* window) {
    // A table drawn by one surface, by its rows shown whole.
    const auto surfaceCheck = [&](auto* surface) {
        const QAbstractItemModel* model = surface->model();
        if (surface->window() != window || !surface->isVisible() || !model || model->rowCount() < 2 ||
            surface->verticalScrollBar()->maximum() == 0)
            return;
        int shown = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QRect cell = surface->cellRect(row, 0);
            shown += cell.top() >= 0 && cell.bottom() < surface->viewport()->height();
        }
        if (shown < 2)
            fault(Check::fit, surface,
                  QStringLiteral("it holds %1 rows and shows %2 at once in %3 px").arg(model->rowCount()).arg(shown)
                      .arg(surface->viewport()->height()));
    };
    for (BCPaintedTable* surface : window->findChildren<BCPaintedTable*>())
        surfaceCheck(surface);
    QList<QTableView*> tables = window->findChildren<QTableView*>();
    if (auto* itself = qobject_cast<QTableView*>(window))
        tables.prepend(itself);
    for (QTableView* table : std::as_const(tables)) {
        const QAbstractItemModel* model = table->model();
        if (table->window() != window || !table->isVisible() || !model || model->rowCount() < 2)
            continue;
        // A table as tall as its rows (its page scrolls instead) is not squeezed.
        if (table->verticalScrollBar()->maximum() == 0)
            continue;
        QHeaderView* rows = table->verticalHeader();
        int shown = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (table->isRowHidden(row))
                continue;
            const int top = rows->sectionViewportPosition(row);
            if (top >= 0 && top + rows->sectionSize(row) <= table->viewport()->height())
                ++shown;
        }
        if (shown < 2)
            fault(Check::fit, table,
                  QStringLiteral("it holds %1 rows and shows %2 at once in %3 px").arg(model->rowCount()).arg(shown)
                      .arg(table->viewport()->height()));
    }
}

} // namespace screenaudit
