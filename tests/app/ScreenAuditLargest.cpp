// The audit's checks of the largest text in the smallest window, where each screen has the least
// room for the most letters (ScreenAudit.h: largest):
// - figures: a table's columns are what its screen is for; a table of a few columns shows them
//   all at once (or those it names as its figures, "bc.figureColumns": a leaderboard's ranked
//   one), and a table sorted by a column shows that column, before any sideways scroll;
// - nested: a table or list that scrolls inside a page that scrolls, or whose header a page
//   scrolls away above its rows;
// - bars: a pane that scrolls shows the bar it scrolls by;
// - word a line: a text of several words drawn a word a line ("From" / "a" / "pack");
// - separator: a text or a line of it that starts with a separator ("· entered by hand");
// - toolbar: a toolbar's controls stand in at most two rows.
#include "ScreenAudit.h"
#include "ScreenAuditLabelledFolds.h"

#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCPaintedTable.h"
#include "support/ui/TextChecks.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace screenaudit {

namespace {

// The smallest main window the program opens.
constexpr QSize largestSmallestWindow(1000, 640);
// A table of at most this many columns shows them all: more are a matrix (a column a session,
// a player or a drill) that scrolls sideways beside its kept names.
constexpr int largestFewColumns = 8;

QRect largestInWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QString largestTitle(const QAbstractItemModel* model, int column) {
    return model->headerData(column, Qt::Horizontal).toString().simplified();
}

// The nearest page (a scroll area holding a widget) round `w` that scrolls down, or none.
const QScrollArea* largestScrollingPage(const QWidget* w, const QWidget* window) {
    for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
        if (auto* page = qobject_cast<const QScrollArea*>(up); page && page->widget() && page->isVisible() &&
                                                               page->verticalScrollBar()->maximum() > 0 &&
                                                               page->widget()->isAncestorOf(w))
            return page;
    return nullptr;
}

// A table's columns as they stand: each one's span in its content, its title, and the width of
// its view; the sorted column (-1: none).
struct LargestTable {
    QWidget* table = nullptr;
    QWidget* header = nullptr;
    const QAbstractItemModel* model = nullptr;
    QList<std::pair<int, int>> spans; // left and width, by column, -1 width for a hidden column
    QWidget* viewport = nullptr;
    int firstRow = 0; // the first row in view
    QRect firstRowBand; // that row across the viewport, in it
    int view = 0;
    int sorted = -1;
    int rows = 0;
    // The columns the table names as its figures (its "bc.figureColumns"): those stay in view,
    // the others may scroll in beside them; none named, every column of a few is a figure.
    QList<int> figures;
};

QList<int> largestFigures(const QWidget* table) {
    QList<int> figures;
    for (const QVariant& column : table->property("bc.figureColumns").toList())
        figures << column.toInt();
    return figures;
}

QList<LargestTable> largestTables(QWidget* window) {
    QList<LargestTable> tables;
    for (BCPaintedTable* surface : window->findChildren<BCPaintedTable*>()) {
        if (surface->window() != window || !surface->isVisible() || !surface->model())
            continue;
        const int first = std::max(0, surface->rowAt(1));
        const QRect firstCell = surface->cellRect(first, 0);
        LargestTable t{surface, surface->header(), surface->model(), {}, surface->viewport(), first,
                       QRect(0, firstCell.top(), surface->viewport()->width(), firstCell.height()),
                       surface->viewport()->width(), surface->sortColumn(), surface->model()->rowCount(), {}};
        for (int column = 0; column < t.model->columnCount(); ++column)
            t.spans.append({surface->columnLeft(column), surface->columnWidth(column)});
        t.figures = largestFigures(surface);
        tables.append(t);
    }
    for (QTableView* view : window->findChildren<QTableView*>()) {
        if (view->window() != window || !view->isVisible() || !view->model() || !BCDesktopTable::of(view))
            continue;
        QHeaderView* header = view->horizontalHeader();
        const int first = std::max(0, view->rowAt(1));
        LargestTable t{view, header->isVisible() ? header : nullptr, view->model(), {}, view->viewport(), first,
                       QRect(0, view->rowViewportPosition(first), view->viewport()->width(), view->rowHeight(first)),
                       view->viewport()->width(), header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1,
                       view->model()->rowCount(), {}};
        // A column folded under another while the table is narrow is hidden, yet shown: given
        // no width, its text must be drawn in another cell.
        const BCDesktopTable* kit = BCDesktopTable::of(view);
        for (int column = 0; column < t.model->columnCount(); ++column)
            t.spans.append(kit->isNarrow() && kit->isFolded(column) ? std::pair{0, 0}
                           : header->isSectionHidden(column)        ? std::pair{0, -1}
                                                                    : std::pair{header->sectionPosition(column),
                                                                                header->sectionSize(column)});
        t.figures = largestFigures(view);
        tables.append(t);
    }
    return tables;
}

// One word of letters: no space in it, a letter in it.
bool largestOneWord(const QString& line) {
    const QString text = line.simplified();
    return !text.isEmpty() && !text.contains(QLatin1Char(' ')) &&
           std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// A text that starts with a separator where something follows it ("· entered by hand").
bool largestStartsWithSeparator(const QString& text) {
    static const QRegularExpression separator(QStringLiteral("^\\s*[\u00B7\u2022|,;:]\\s*\\S"));
    return separator.match(text).hasMatch();
}

// Whether something shown stands just before `w` on its first line (a title the text's separator
// joins it to), so that the separator does not dangle at a line's start.
bool largestFollowsOnItsLine(const QWidget* w) {
    const QWidget* window = w->window();
    const QRect place = largestInWindow(w);
    const int firstLine = place.top() + w->fontMetrics().height();
    const bool rtl = w->isRightToLeft();
    for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (other == w || !other->isVisible() || other->window() != window || other->isAncestorOf(w) ||
            w->isAncestorOf(other))
            continue;
        const QRect before = largestInWindow(other);
        const int gap = rtl ? before.left() - place.right() : place.left() - before.right();
        if (gap >= 0 && gap <= 48 && before.top() < firstLine && before.bottom() > place.top())
            return true;
    }
    return false;
}

// Whether `w` is a toolbar: the style's own, or a row of a screen's controls named as one.
bool largestIsToolbar(const QWidget* w) {
    return qobject_cast<const QToolBar*>(w) || w->objectName().contains(QLatin1String("toolbar"), Qt::CaseInsensitive);
}

bool largestIsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (w->focusPolicy() & Qt::TabFocus && !qobject_cast<const QAbstractScrollArea*>(w));
}

} // namespace

void Auditor::checkLargestText(QWidget* window) {
    if (!qobject_cast<QMainWindow*>(window) || window->width() > largestSmallestWindow.width() ||
        window->height() > largestSmallestWindow.height() ||
        BCEnvironment::instance().typeSize() != BC::DynamicTypeSize::accessibility5)
        return;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    const auto shown = [window](const QWidget* w) { return w->window() == window && w->isVisible(); };

    // The figures: the sorted column, and every column of a table of a few, in view unscrolled.
    for (const LargestTable& t : largestTables(window)) {
        if (t.rows == 0)
            continue;
        QStringList past;
        const int columns = int(t.spans.size());
        QStringList drawn; // what the table draws in its rows, each without an ellipsis
        for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(t.viewport))
            drawn << text.text.simplified().remove(QChar(0x2026));
        for (int column = 0; column < columns; ++column) {
            const auto [left, width] = t.spans.at(column);
            if (width < 0 || (columns > largestFewColumns && column != t.sorted) ||
                (!t.figures.isEmpty() && !t.figures.contains(column) && column != t.sorted))
                continue;
            // A column given no width shows in no place of its own: its first row's text must be
            // drawn in another cell (a compact table puts the place under the title), or its
            // symbol that tells it (the answer's mark beside the time).
            if (width == 0) {
                const QModelIndex cell = t.model->index(t.firstRow, column);
                const QString text = cell.data(Qt::DisplayRole).toString().simplified();
                const bool shownElsewhere =
                    text.isEmpty() ||
                    std::any_of(drawn.begin(), drawn.end(),
                                [&text](const QString& line) {
                                    // Whole, or elided to a line of its own.
                                    return line.contains(text) || (line.size() >= 3 && text.startsWith(line));
                                }) ||
                    shownAsSymbol(t.viewport, cell, t.firstRowBand);
                if (!shownElsewhere)
                    past << QStringLiteral("\"%1\" (given no width, its \"%2\" drawn nowhere)")
                                .arg(largestTitle(t.model, column), text);
                continue;
            }
            // A pixel of the edge line may stand past the view.
            if (left + width > t.view + 1)
                past << QStringLiteral("\"%1\"%2 (%3 px past)")
                            .arg(largestTitle(t.model, column), column == t.sorted ? QStringLiteral(", which it is sorted by")
                                                                                   : QString())
                            .arg(left + width - t.view);
        }
        if (!past.isEmpty())
            fault(Check::largest, t.table,
                  QStringLiteral("of its %1 columns, %2 stand past its %3 px view until it is scrolled sideways")
                      .arg(columns)
                      .arg(past.join(QStringLiteral(", ")))
                      .arg(t.view));
        // The header goes with the page: scrolled to its foot, the page shows rows under no titles
        // (where those rows need them: a narrow table that labels each folded line does not).
        auto* view = qobject_cast<QTableView*>(t.table);
        if (const QScrollArea* page = largestScrollingPage(t.table, window);
            page && t.header && t.header->isVisible() && !(view && labelsEveryFold(view))) {
            const int headerTop = t.header->mapTo(page->widget(), QPoint(0, 0)).y();
            const int tableBottom = t.table->mapTo(page->widget(), QPoint(0, t.table->height())).y();
            const int overflow = page->verticalScrollBar()->maximum();
            if (headerTop < overflow && tableBottom > overflow + t.header->height())
                fault(Check::largest, t.table,
                      QStringLiteral("its header scrolls away with the page %1 above its rows (the page scrolls %2 px; "
                                     "the header stands %3 px down it)")
                          .arg(describe(page))
                          .arg(overflow)
                          .arg(headerTop));
        }
    }

    for (QWidget* w : all) {
        if (!shown(w))
            continue;
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        // A pane that scrolls, in a page that scrolls: two bars to reach one row.
        if (area && !qobject_cast<QScrollArea*>(area) && !qobject_cast<QTextEdit*>(area) &&
            !qobject_cast<QPlainTextEdit*>(area) && area->verticalScrollBar()->maximum() > 0)
            if (const QScrollArea* page = largestScrollingPage(area, window))
                fault(Check::largest, area,
                      QStringLiteral("it scrolls %1 px inside the page %2, which scrolls %3 px itself")
                          .arg(area->verticalScrollBar()->maximum())
                          .arg(describe(page))
                          .arg(page->verticalScrollBar()->maximum()));
        // A pane that scrolls shows its bar, or a person never learns there is more.
        if (area) {
            for (const auto& [bar, way] : {std::pair{area->horizontalScrollBar(), QStringLiteral("sideways")},
                                           std::pair{area->verticalScrollBar(), QStringLiteral("down")}})
                if (bar->maximum() > 0 && !bar->isVisible() && area->viewport()->width() > 0 &&
                    area->viewport()->height() > 0)
                    fault(Check::largest, area,
                          QStringLiteral("it scrolls %1 px %2 and shows no bar for it").arg(bar->maximum()).arg(way));
        }

        // The texts of labels and buttons as they draw them.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            const QString text = visibleText(w);
            if (largestStartsWithSeparator(text) && !largestFollowsOnItsLine(w)) {
                fault(Check::largest, w, QStringLiteral("its text starts with a separator"));
            } else {
                const QList<testsupport::ui::DrawnText> lines = testsupport::ui::drawnTexts(w);
                // The lines after the first (the text's own start is the rule above's).
                for (const testsupport::ui::DrawnText& line : lines.mid(1))
                    if (line.text.simplified() != text.simplified() && largestStartsWithSeparator(line.text)) {
                        fault(Check::largest, w,
                              QStringLiteral("its line \"%1\" starts with a separator").arg(line.text.simplified()));
                        break;
                    }
                // A word a line: three lines or more in a row, one under the other, each one word.
                qsizetype run = 0;
                QStringList words;
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    const testsupport::ui::DrawnText& line = lines.at(i);
                    const bool under = run > 0 && line.line.top() >= lines.at(i - 1).line.center().y() &&
                                       line.font == lines.at(i - 1).font;
                    if (!largestOneWord(line.text)) {
                        run = 0;
                        words.clear();
                        continue;
                    }
                    if (!under) {
                        run = 0;
                        words.clear();
                    }
                    ++run;
                    words << line.text.simplified();
                    if (run == 3) {
                        fault(Check::largest, w,
                              QStringLiteral("it draws a word a line: \"%1\"").arg(words.join(QStringLiteral("\" / \""))));
                        break;
                    }
                }
            }
        }

        // A toolbar in more than two rows: more of the page goes to it than to what it acts on.
        if (largestIsToolbar(w)) {
            bool outer = true;
            for (const QWidget* up = w->parentWidget(); up && up != window && outer; up = up->parentWidget())
                outer = !largestIsToolbar(up);
            if (!outer)
                continue;
            QList<std::pair<int, int>> spans; // top and bottom of each control, in the window
            for (QWidget* control : w->findChildren<QWidget*>())
                if (shown(control) && largestIsControl(control) && control->width() > 0) {
                    const QRect place = largestInWindow(control);
                    spans.append({place.top(), place.bottom()});
                }
            std::sort(spans.begin(), spans.end());
            int rows = 0;
            int rowBottom = -1;
            for (const auto& [top, bottom] : spans) {
                if (rows == 0 || top > rowBottom) {
                    ++rows;
                    rowBottom = bottom;
                } else {
                    rowBottom = std::max(rowBottom, bottom);
                }
            }
            if (rows > 2)
                fault(Check::largest, w, QStringLiteral("its controls stand in %1 rows, %2 px high").arg(rows).arg(w->height()));
        }
    }
}

} // namespace screenaudit
