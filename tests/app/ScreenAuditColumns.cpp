// The audit's check of a table's columns against its edge, for the design's table pages
// (BCDesktopTable: what fits at the normal text size fits at every size, and wrapping columns
// give up room so that the columns after them stay in view): a table whose last column starts
// within its viewport but runs past the right edge cuts that column there (its figures or its
// names lose their ends with no ellipsis), even where a scroll bar could bring it in, since the
// page shows a cut column at first sight. A table that keeps its first columns (BCKeptColumn)
// may scroll sideways instead, where they take half its view at most: scrolled to its end, they
// must still show; a table that scrolls sideways keeps its first column where that takes at most half its view.
#include "ScreenAudit.h"

#include "design/BCDesktopTable.h"
#include "design/BCKeptColumn.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace screenaudit {

void Auditor::checkColumnsAtEdge(QWidget* window) {
    QList<QTableView*> tables = window->findChildren<QTableView*>();
    if (auto* itself = qobject_cast<QTableView*>(window))
        tables.prepend(itself);
    for (QTableView* table : std::as_const(tables)) {
        if (table->window() != window || !table->isVisible() || !table->model() || table->model()->rowCount() == 0 ||
            !BCDesktopTable::of(table))
            continue;
        QHeaderView* header = table->horizontalHeader();
        const int room = table->viewport()->width();
        // Kept columns wider than half the view do not stay: the table is then measured as any other.
        if (BCKeptColumn* kept = BCKeptColumn::of(table);
            kept && table->horizontalScrollBar()->maximum() > 0 && kept->keptWidth() <= room / 2) {
            QScrollBar* sideways = table->horizontalScrollBar();
            const int was = sideways->value();
            sideways->setValue(sideways->maximum());
            if (!kept->isShowing())
                fault(Check::text, table,
                      QStringLiteral("it scrolls sideways and loses its first columns (%1 px kept in %2 px)")
                          .arg(kept->keptWidth())
                          .arg(room));
            sideways->setValue(was);
            continue;
        }
        // A table that scrolls sideways and could keep its first column (at most half its view)
        // but does not: scrolled to its last columns, its rows lose their names.
        if (!BCKeptColumn::of(table) && table->horizontalScrollBar()->maximum() > 0) {
            for (int visual = 0; visual < header->count(); ++visual) {
                const int column = header->logicalIndex(visual);
                if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
                    continue;
                if (header->sectionSize(column) <= room / 2)
                    fault(Check::text, table,
                          QStringLiteral("it scrolls sideways %1 px and its first column \"%2\" scrolls away with the rest")
                              .arg(table->horizontalScrollBar()->maximum())
                              .arg(table->model()->headerData(column, Qt::Horizontal).toString()));
                break;
            }
        }
        for (int visual = header->count() - 1; visual >= 0; --visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column) || header->sectionSize(column) == 0)
                continue;
            const int left = header->sectionPosition(column);
            const int right = left + header->sectionSize(column);
            if (left < room && right > room + 1) {
                const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
                fault(Check::text, table,
                      QStringLiteral("the last column \"%1\" runs %2 px past the table's right edge")
                          .arg(title)
                          .arg(right - room));
            }
            break; // the last column shown decides
        }
    }
}

} // namespace screenaudit
