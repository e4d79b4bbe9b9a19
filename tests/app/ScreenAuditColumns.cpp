// The audit's check of a table's columns against its edge, for the design's table pages
// (BCDesktopTable: what fits at the normal text size fits at every size, and wrapping columns
// give up room so that the columns after them stay in view): a table whose last column starts
// within its viewport but runs past the right edge cuts that column there (its figures or its
// names lose their ends with no ellipsis), even where a scroll bar could bring it in, since the
// page shows a cut column at first sight. A table that keeps its first columns (BCKeptColumn)
// may scroll sideways instead: scrolled to its end, they must still show, in half its view at
// most (the last of them narrowed where they are wider); a table that scrolls sideways keeps its
// first column where that takes at most half its view. Wherever a band shows, it stands at the
// view's start edge: its left, or its right where the view lays out right to left.
#include "ScreenAudit.h"

#include "design/BCPaintedTable.h"
#include "design/BCDesktopTable.h"
#include "design/BCKeptColumn.h"
#include "reports/desktop/ReportGrid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace screenaudit {

namespace {

// A band of drawn report tables that scrolls sideways keeps its tables' names (BCKeptColumn):
// scrolled to its end and at each table's start, the band shows and holds no more than half
// the view, so no table's rows lose their names, nor stand beside another table's.
void screenAuditColumnsDrawnTables(QWidget* window, const std::function<void(QWidget*, const QString&)>& fault) {
    QList<QScrollArea*> areas = window->findChildren<QScrollArea*>();
    if (auto* itself = qobject_cast<QScrollArea*>(window))
        areas.prepend(itself);
    for (QScrollArea* area : std::as_const(areas)) {
        if (area->window() != window || !area->isVisible() || !area->widget() ||
            area->horizontalScrollBar()->maximum() == 0)
            continue;
        const QList<ReportGridView*> grids =
            area->widget()->findChildren<ReportGridView*>(Qt::FindDirectChildrenOnly);
        if (grids.isEmpty())
            continue;
        BCKeptColumn* kept = BCKeptColumn::of(area);
        if (!kept) {
            fault(area, QStringLiteral("its %1 report table(s) scroll sideways %2 px and keep no names")
                            .arg(grids.size())
                            .arg(area->horizontalScrollBar()->maximum()));
            continue;
        }
        QScrollBar* sideways = area->horizontalScrollBar();
        const int was = sideways->value();
        QList<int> offsets{sideways->maximum()};
        for (const ReportGridView* grid : grids)
            if (grid->x() + 1 < sideways->maximum())
                offsets.append(grid->x() + 1);
        for (const int offset : std::as_const(offsets)) {
            sideways->setValue(offset);
            const int room = area->viewport()->width();
            if (!kept->isShowing() && kept->wholeWidth() <= room / 2)
                fault(area, QStringLiteral("scrolled %1 px sideways, its report tables lose their names").arg(offset));
            else if (kept->isShowing() && kept->keptWidth() > room / 2)
                fault(area, QStringLiteral("its kept names take %1 px of its %2 px, more than half")
                                .arg(kept->keptWidth())
                                .arg(room));
        }
        sideways->setValue(was);
    }
}

// Every band of kept columns in `window`, its content scrolled to its end: the band stands at
// the start edge of its view (the names lie there unscrolled), not at the other.
void screenAuditColumnsKeptAtStart(QWidget* window, const std::function<void(QWidget*, const QString&)>& fault) {
    for (BCKeptColumn* kept : window->findChildren<BCKeptColumn*>()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(kept->parentWidget());
        if (!area || area->window() != window || !area->isVisible() || area->horizontalScrollBar()->maximum() == 0)
            continue;
        QScrollBar* sideways = area->horizontalScrollBar();
        const int was = sideways->value();
        sideways->setValue(sideways->maximum());
        const QRect port = area->viewport()->geometry();
        const bool rightToLeft = area->isRightToLeft();
        if (kept->isShowing() && (rightToLeft ? kept->geometry().right() != port.right() : kept->x() != port.left()))
            fault(area, QStringLiteral("scrolled sideways, it keeps its names at its %1 edge, not at its start (%2)")
                            .arg(rightToLeft ? QStringLiteral("left") : QStringLiteral("right"),
                                 rightToLeft ? QStringLiteral("right, right to left") : QStringLiteral("left")));
        sideways->setValue(was);
    }
    // A drawn table keeps its first columns itself (the roster its number and name): drawn and hit
    // at the same start edge.
    for (BCPaintedTable* roster : window->findChildren<BCPaintedTable*>()) {
        if (roster->window() != window || !roster->isVisible() || roster->horizontalScrollBar()->maximum() == 0)
            continue;
        QScrollBar* sideways = roster->horizontalScrollBar();
        const int was = sideways->value();
        sideways->setValue(sideways->maximum());
        const QRect band = roster->keptBand();
        const int right = roster->viewport()->width() - 1;
        const bool rightToLeft = roster->isRightToLeft();
        const int start = rightToLeft ? right : 0;
        if (!band.isEmpty() && ((rightToLeft ? band.right() != right : band.left() != 0) || roster->columnAt(start) != 0))
            fault(roster, QStringLiteral("scrolled sideways, it keeps its names at its %1 edge, not at its start (%2)")
                              .arg(rightToLeft ? QStringLiteral("left") : QStringLiteral("right"),
                                   rightToLeft ? QStringLiteral("right, right to left") : QStringLiteral("left")));
        sideways->setValue(was);
    }
}

} // namespace

void Auditor::checkColumnsAtEdge(QWidget* window) {
    screenAuditColumnsDrawnTables(window, [this](QWidget* area, const QString& detail) { fault(Check::text, area, detail); });
    screenAuditColumnsKeptAtStart(window, [this](QWidget* area, const QString& detail) { fault(Check::text, area, detail); });
    // A table drawn by one surface keeps its date itself: scrolled to its end, the date shows
    // in half its view at most; and its last column ends at its edge.
    const auto surfaceCheck = [&](auto* surface) {
        const QAbstractItemModel* model = surface->model();
        if (surface->window() != window || !surface->isVisible() || !model || model->rowCount() == 0 ||
            model->columnCount() == 0)
            return;
        const int room = surface->viewport()->width();
        if (QScrollBar* sideways = surface->horizontalScrollBar(); sideways->maximum() > 0) {
            const int was = sideways->value();
            sideways->setValue(sideways->maximum());
            if (surface->keptWidth() <= 0)
                fault(Check::text, surface,
                      QStringLiteral("it scrolls sideways and loses its first columns (%1 px to keep in %2 px)")
                          .arg(surface->columnWidth(0))
                          .arg(room));
            else if (surface->keptWidth() > room / 2)
                fault(Check::text, surface,
                      QStringLiteral("its kept columns take %1 px of its %2 px, more than half")
                          .arg(surface->keptWidth())
                          .arg(room));
            sideways->setValue(was);
            return;
        }
        const int last = model->columnCount() - 1;
        const int left = surface->columnLeft(last);
        const int right = left + surface->columnWidth(last);
        if (left < room && right > room + 1)
            fault(Check::text, surface,
                  QStringLiteral("the last column \"%1\" runs %2 px past the table's right edge")
                      .arg(model->headerData(last, Qt::Horizontal).toString())
                      .arg(right - room));
    };
    for (BCPaintedTable* surface : window->findChildren<BCPaintedTable*>())
        surfaceCheck(surface);
    QList<QTableView*> tables = window->findChildren<QTableView*>();
    if (auto* itself = qobject_cast<QTableView*>(window))
        tables.prepend(itself);
    for (QTableView* table : std::as_const(tables)) {
        if (table->window() != window || !table->isVisible() || !table->model() || table->model()->rowCount() == 0 ||
            !BCDesktopTable::of(table))
            continue;
        QHeaderView* header = table->horizontalHeader();
        const int room = table->viewport()->width();
        // Kept columns stay at every width: wider than half the view, the band keeps what fits
        // there (the last narrowed), so the names never scroll away with the figures.
        if (BCKeptColumn* kept = BCKeptColumn::of(table); kept && table->horizontalScrollBar()->maximum() > 0) {
            QScrollBar* sideways = table->horizontalScrollBar();
            const int was = sideways->value();
            sideways->setValue(sideways->maximum());
            if (!kept->isShowing() || kept->keptWidth() <= 0)
                fault(Check::text, table,
                      QStringLiteral("it scrolls sideways and loses its first columns (%1 px to keep in %2 px)")
                          .arg(kept->wholeWidth())
                          .arg(room));
            else if (kept->keptWidth() > room / 2)
                fault(Check::text, table,
                      QStringLiteral("its kept columns take %1 px of its %2 px, more than half")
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
