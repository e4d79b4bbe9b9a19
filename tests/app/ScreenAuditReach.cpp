// The reach check: what a person moves through with the mouse, a keyboard reaches too. A pane
// that scrolls holds a Tab stop (itself, or a control inside it, which Tab scrolls into view);
// every painted grid or board is a stop of its own that answers the arrows; and of toggles
// that stand side by side and look alike, Tab passes over none.
#include "ScreenAudit.h"

#include "design/BCDrawnRows.h"

#include "reports/desktop/ReportGrid.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>

namespace screenaudit {

namespace {

// The program's widgets that paint a grid or a board of things to choose from (and a report's
// tables, where their numbers open).
const char* const kScreenAuditReachGrids[] = {
    "DesktopHallGridPanel",       // Hall times: the week and the season
    "DesktopResultsGrid",         // League: the results grid
    "DesktopClubBenchmarkMatrix", // Benchmarks: the club matrix
    "DiagramCourtCanvas",         // Drills: the diagram canvas
};

// A report's table whose numbers open their touches (dotted underlined, as a link).
bool screenAuditReachReportOpens(const QWidget* w) {
    const auto* grid = qobject_cast<const ReportGridView*>(w);
    if (!grid)
        return false;
    for (int line = 0; line < grid->model().lines.size(); ++line)
        if (!grid->lineActions(line).isEmpty())
            return true;
    return false;
}

bool screenAuditReachIsGrid(const QWidget* w, const QStringList& more) {
    if (screenAuditReachReportOpens(w))
        return true;
    // A surface that draws rows to walk (BCDrawnRows) and takes the keyboard among them.
    if (const BCDrawnRows* rows = BCDrawnRows::of(w);
        rows && rows->drawnRowCount() > 1 && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        return true;
    for (const char* name : kScreenAuditReachGrids)
        if (w->inherits(name))
            return true;
    for (const QString& name : more)
        if (w->inherits(qPrintable(name)))
            return true;
    return false;
}

bool screenAuditReachScrolls(const QAbstractScrollArea* area) {
    const auto scrolls = [](const QScrollBar* bar, Qt::ScrollBarPolicy policy) {
        return policy != Qt::ScrollBarAlwaysOff && bar && bar->maximum() > bar->minimum();
    };
    return scrolls(area->verticalScrollBar(), area->verticalScrollBarPolicy()) ||
           scrolls(area->horizontalScrollBar(), area->horizontalScrollBarPolicy());
}

// Whether `grid`, focused, shows a change on one of the arrows, pressed as a person does (a
// shortcut of the window may answer for it): a grab of the grid before and after each. What a
// scrolling parent does with a key the grid leaves shows in no grab of the grid.
bool screenAuditReachAnswersArrows(QWidget* grid, QWidget* stop) {
    stop->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    if (QApplication::focusWidget() != stop)
        return false;
    QPointer<QWidget> guard = grid;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        const QImage before = grid->grab().toImage();
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !(focused == grid || grid->isAncestorOf(focused)))
            return false;
        const QString cell = drawnFocusCell(focused);
        pressKey(focused, key);
        // The grid's own paint, before a screen that follows its choice rebuilds it.
        if (!guard)
            return true;
        // A grid of cells moves the keyboard to another of them (one it draws itself, too).
        if (QWidget* now = QApplication::focusWidget(); now && now != focused && grid->isAncestorOf(now))
            return true;
        if (!cell.isEmpty() && QApplication::focusWidget() == focused && drawnFocusCell(focused) != cell)
            return true;
        const QImage after = grid->grab().toImage();
        if (before != after)
            return true;
    }
    return false;
}

} // namespace

void Auditor::checkReach(QWidget* window) {
    QList<QPointer<QWidget>> stops = tabStopsNow(window);
    const auto reachedWithin = [&stops](const QWidget* w) {
        for (const QPointer<QWidget>& stop : std::as_const(stops))
            if (stop && (stop == w || w->isAncestorOf(stop)))
                return true;
        return false;
    };
    QList<QPointer<QWidget>> grids;
    QList<QAbstractButton*> buttons;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && screenAuditReachScrolls(area) && !reachedWithin(area))
            fault(Check::reach, area, QStringLiteral("a pane that scrolls, with no Tab stop in it: no keyboard scrolls it"));
        if (screenAuditReachIsGrid(w, moreGrids)) {
            // The grid, its proxy, or one of its cells that stands for it (a grid of widgets).
            const QWidget* stop = w->focusProxy() ? w->focusProxy() : w;
            if (!stops.contains(stop) && !reachedWithin(w))
                fault(Check::reach, w, QStringLiteral("a painted grid that Tab never reaches"));
            else
                grids.append(w);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isEnabled())
            buttons.append(button);
    }
    // Toggles of one kind side by side in one parent look alike: if Tab stops on one, it stops
    // on every one, but for the others of its button group (a segmented choice, which Qt walks
    // with the arrows), unless a like toggle outside the group stands beside them and Tab stops
    // on it: then nothing shows which of them belong together.
    const auto groupOf = [](const QAbstractButton* b) -> const QObject* {
        if (b->group())
            return b->group();
        // A row of options that is one stop walked by the arrows says so of itself.
        if (b->parentWidget() && b->parentWidget()->property("bc.arrowWalked").toBool())
            return b->parentWidget();
        return b->autoExclusive() ? b->parentWidget() : nullptr;
    };
    for (QAbstractButton* button : std::as_const(buttons)) {
        if (!button->isCheckable() || stops.contains(button))
            continue;
        const QObject* group = groupOf(button);
        for (QAbstractButton* sibling : std::as_const(buttons)) {
            if (sibling == button || !sibling->isCheckable() || sibling->parentWidget() != button->parentWidget() ||
                sibling->metaObject() != button->metaObject() || !stops.contains(sibling) ||
                qAbs(sibling->geometry().center().y() - button->geometry().center().y()) > button->height() / 2)
                continue;
            if (group && groupOf(sibling) == group)
                continue;
            fault(Check::reach, button,
                  QStringLiteral("Tab passes over it, though it looks like \"%1\" beside it, which Tab stops on")
                      .arg(sibling->text()));
            break;
        }
    }
    for (const QPointer<QWidget>& grid : std::as_const(grids)) {
        if (!grid || !grid->isVisible())
            continue;
        QWidget* stop = grid->focusProxy() ? grid->focusProxy() : grid.data();
        if (!stops.contains(stop))
            for (const QPointer<QWidget>& inside : std::as_const(stops))
                if (inside && grid->isAncestorOf(inside)) {
                    stop = inside;
                    break;
                }
        if (!screenAuditReachAnswersArrows(grid, stop))
            fault(Check::reach, grid, QStringLiteral("a painted grid that the arrows do not move through"));
        testsupport::ui::settle();
    }
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

} // namespace screenaudit
