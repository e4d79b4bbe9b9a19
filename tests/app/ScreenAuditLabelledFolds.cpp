/*
 * Judges by what is painted: finds the one column neither folded nor hidden, gathers the text
 * lines drawn in the first visible row, then seeks each folded column's title and colon among
 * them.
 */
#include "ScreenAuditLabelledFolds.h"

#include "design/BCDesktopTable.h"
#include "support/ui/TextChecks.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace screenaudit {

bool labelsEveryFold(QTableView* view) {
    const BCDesktopTable* kit = BCDesktopTable::of(view);
    const QAbstractItemModel* model = view->model();
    if (!kit || !kit->isNarrow() || !model || model->rowCount() == 0)
        return false;
    const QHeaderView* header = view->horizontalHeader();
    // One column left standing: another beside it would read only by its title.
    int host = -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (kit->isFolded(column) || header->isSectionHidden(column))
            continue;
        if (host >= 0)
            return false;
        host = column;
    }
    if (host < 0)
        return false;
    // rowAt gives -1 where no row lies at that height; row 0 then stands in.
    const int row = std::max(0, view->rowAt(1));
    const QRect cell = view->visualRect(model->index(row, host));
    QStringList drawn; // the lines drawn in that row's cell
    // Only heights are compared: with one column standing, a line at this row's height is in its
    // cell.
    for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(view->viewport()))
        if (text.line.top() >= cell.top() && text.line.bottom() <= cell.bottom() + 1)
            drawn << text.text.simplified();
    for (int column = 0; column < model->columnCount(); ++column) {
        // A column with nothing to fold in this row needs no label; other rows are not looked at.
        if (!kit->isFolded(column) || BCDesktopTable::foldedText(model->index(row, column)).isEmpty())
            continue;
        const QString title = model->headerData(column, Qt::Horizontal).toString().simplified();
        const QString labelled = title + QStringLiteral(": ");
        // An untitled column fails at once: its bare ": " would match another's "State: Valid".
        if (title.isEmpty() ||
            std::none_of(drawn.begin(), drawn.end(), [&labelled](const QString& line) { return line.contains(labelled); }))
            return false;
    }
    return true;
}

} // namespace screenaudit
