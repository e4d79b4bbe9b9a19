// The audit's checks of rows at the largest text in the smallest window (ScreenAudit.h:
// largest), where a row has the least room for the most letters:
// - sideways: a list's rows wider than its view, so that a person scrolls sideways to read
//   a row (or, with no bar, never sees its end);
// - row buttons: a table's buttons in its rows (a guest's "Remove") past the view until the
//   table is scrolled sideways.
#include "ScreenAudit.h"

#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"

#include <QAbstractButton>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTableView>

namespace screenaudit {

void Auditor::checkLargestRows(QWidget* window) {
    if (!qobject_cast<QMainWindow*>(window) || window->width() > 1000 || window->height() > 640 ||
        BCEnvironment::instance().typeSize() != BC::DynamicTypeSize::accessibility5)
        return;
    const auto shown = [window](const QWidget* w) { return w->window() == window && w->isVisible(); };

    for (QListView* list : window->findChildren<QListView*>()) {
        if (!shown(list) || !list->model() || list->model()->rowCount() == 0 || list->viewport()->width() <= 0)
            continue;
        // The rows' own width, as the view lays them out: its content's width past its view.
        int widest = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            widest = std::max(widest, list->visualRect(list->model()->index(row, 0)).right() +
                                          list->horizontalScrollBar()->value() + 1);
        const int view = list->viewport()->width();
        if (list->horizontalScrollBar()->maximum() > 0 || widest > view + 1)
            fault(Check::largest, list,
                  QStringLiteral("its rows are %1 px wide in its %2 px view: they scroll sideways").arg(widest).arg(view));
    }

    for (QTableView* table : window->findChildren<QTableView*>()) {
        if (!shown(table) || !table->model() || !BCDesktopTable::of(table))
            continue;
        QWidget* viewport = table->viewport();
        // The row buttons of the first row, where they stand as the screen shows (unscrolled).
        QStringList past;
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            QWidget* cell = table->indexWidget(table->model()->index(0, column));
            if (!cell || !cell->isVisible())
                continue;
            QList<QAbstractButton*> buttons = cell->findChildren<QAbstractButton*>();
            if (auto* own = qobject_cast<QAbstractButton*>(cell))
                buttons.prepend(own);
            for (QAbstractButton* button : buttons) {
                if (!button->isVisible())
                    continue;
                const QRect place(button->mapTo(viewport, QPoint(0, 0)), button->size());
                const int beyond = table->isRightToLeft() ? -place.left() : place.right() + 1 - viewport->width();
                if (beyond > 1)
                    past << QStringLiteral("\"%1\" (%2 px past)").arg(visibleText(button)).arg(beyond);
            }
        }
        if (!past.isEmpty())
            fault(Check::largest, table,
                  QStringLiteral("its row buttons %1 stand past its %2 px view until it is scrolled sideways")
                      .arg(past.join(QStringLiteral(", ")))
                      .arg(viewport->width()));
    }
}

} // namespace screenaudit
