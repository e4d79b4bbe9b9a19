// The audit's check of the figures a screen exists for, in the smallest window: the court a
// coach works on (the court editor's, the run session's, an open run-sheet row's, the Drills
// page's chosen drill's) shows whole in
// view, none of it scrolled or cut away, at a size one can read its players on; and the run
// sheet's rows keep room under what stands above them (a header of titles and toolbars took
// most of the window and left the rows a strip). Where each court is drawn is read from the
// picture itself (`drillPictureMarks()`, the court's lines as it paints them).
#include "ScreenAudit.h"

#include "planner/desktop/DiagramProjection.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QMetaObject>
#include <QScrollBar>
#include <QWidget>

namespace screenaudit {

namespace {

// The smallest main window the program opens.
constexpr QSize plannerFiguresSmallest(1000, 640);
// A court one can read its players on: pixels a metre of its long side (a whole court is 18 m
// long, a half court 9 m square).
constexpr double plannerFiguresLeastScale = 16.0;
// The run sheet's rows in view, under the screen's header.
constexpr int plannerFiguresLeastRows = 200;

enum class PlannerFigureKind { court, rows };

struct PlannerFigure {
    const char* className;
    const char* objectName; // empty: every widget of the class
    PlannerFigureKind kind;
    const char* what;
    bool underFields = false; // it may lie further down a pane that scrolls there, under fields
    // The screen it is the figure of (an ancestor's name; empty: any): the planner's own, where a
    // training's page shows its plan as a part of the event.
    const char* screen = "";
};

// The figures, each the one its screen exists for (the thumbnails of lists and cards are not).
const PlannerFigure plannerFigures[] = {
    {"DiagramCourtCanvas", "", PlannerFigureKind::court, "the court editor's court"},
    {"PlannerCourtView", "macTrainingCourtWorkspace", PlannerFigureKind::court, "the run session's court", false,
     "macPlanner"},
    {"DeskDrillDiagram", "macRunSheetCourt", PlannerFigureKind::court, "the open row's court", true},
    {"DrillDiagram", "macDrillDiagram", PlannerFigureKind::court, "the drill's court", true},
    {"DesktopRunSheetView", "", PlannerFigureKind::rows, "the run sheet's rows", false, "macPlanner"},
};

// The part of `rect` (in `w`'s coordinates) that `w`'s ancestors and the window let show, in
// window coordinates.
QRect plannerFiguresShown(const QWidget* w, const QRect& rect) {
    const QWidget* window = w->window();
    QRect shown(w->mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget* up = w; up && up != window; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return shown & window->rect();
}

// How much of `rect` (in `w`'s coordinates) its ancestors and the window let show across, in
// pixels, whatever shows of it down.
int plannerFiguresShownAcross(const QWidget* w, const QRect& rect) {
    const QWidget* window = w->window();
    int left = w->mapTo(window, rect.topLeft()).x();
    int right = left + rect.width();
    for (const QWidget* up = w; up && up != window; up = up->parentWidget()) {
        const int at = up->mapTo(window, QPoint(0, 0)).x();
        left = std::max(left, at);
        right = std::min(right, at + up->width());
    }
    return std::max(0, std::min(right, window->width()) - std::max(left, 0));
}

// Whether a pane round `w` scrolls down and shows the bar it scrolls by.
bool plannerFiguresScrollsDown(const QWidget* w) {
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(up);
            area && area->verticalScrollBar()->maximum() > 0 && area->verticalScrollBar()->isVisible())
            return true;
    return false;
}

QString plannerFiguresSize(const QSize& size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

} // namespace

void Auditor::checkFigures(QWidget* window) {
    if (!qobject_cast<QMainWindow*>(window) || window->width() > plannerFiguresSmallest.width() ||
        window->height() > plannerFiguresSmallest.height())
        return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        const PlannerFigure* figure = nullptr;
        for (const PlannerFigure& candidate : plannerFigures)
            if (w->inherits(candidate.className) &&
                (!*candidate.objectName || w->objectName() == QLatin1String(candidate.objectName)))
                figure = &candidate;
        if (figure && *figure->screen) {
            bool within = false;
            for (const QWidget* up = w->parentWidget(); up && !within; up = up->parentWidget())
                within = up->objectName() == QLatin1String(figure->screen);
            if (!within)
                figure = nullptr;
        }
        if (!figure)
            continue;
        const QString what = QString::fromLatin1(figure->what);
        if (figure->kind == PlannerFigureKind::rows) {
            auto* area = qobject_cast<QAbstractScrollArea*>(w);
            const QWidget* rows = area ? area->viewport() : w;
            const QRect shown = plannerFiguresShown(rows, rows->rect());
            if (shown.height() < plannerFiguresLeastRows)
                fault(Check::figure, w,
                      QStringLiteral("%1 show %2 px of the window's %3 in height, less than %4")
                          .arg(what)
                          .arg(std::max(0, shown.height()))
                          .arg(window->height())
                          .arg(plannerFiguresLeastRows));
            continue;
        }
        QVariant answer;
        if (!QMetaObject::invokeMethod(w, "drillPictureMarks", Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer)) ||
            !answer.canConvert<DrillPictureMarks>()) {
            fault(Check::figure, w, what + QStringLiteral(" does not tell where it draws its court"));
            continue;
        }
        const QRect court = answer.value<DrillPictureMarks>().court.toAlignedRect();
        if (court.isEmpty()) {
            fault(Check::figure, w, what + QStringLiteral(" draws no court"));
            continue;
        }
        const QRect shown = plannerFiguresShown(w, court);
        // A court drawn past its picture's own edges was squeezed into less room than it takes.
        const bool squeezed = !w->rect().adjusted(-1, -1, 1, 1).contains(court);
        // Across, a court is whole in view; down, an open row's court may lie further down a pane
        // that scrolls there with its bar shown, under the row's fields.
        const bool across = plannerFiguresShownAcross(w, court) >= court.width() - 1;
        const bool down = shown.height() >= court.height() - 1 ||
                          (figure->underFields && !squeezed && plannerFiguresScrollsDown(w));
        if (squeezed || !across || !down)
            fault(Check::figure, w,
                  QStringLiteral("%1 shows %2 of its %3 px court in view%4")
                      .arg(what, plannerFiguresSize(shown.isEmpty() ? QSize(0, 0) : shown.size()),
                           plannerFiguresSize(court.size()),
                           squeezed ? QStringLiteral(", drawn past its %1 px picture").arg(plannerFiguresSize(w->size()))
                                    : QString()));
        const int longSide = std::max(court.width(), court.height());
        const bool square = std::abs(court.width() - court.height()) * 4 < longSide;
        const double scale = longSide / (square ? 9.0 : 18.0);
        if (scale < plannerFiguresLeastScale)
            fault(Check::figure, w,
                  QStringLiteral("%1 is %2 px, %3 px a metre, less than %4")
                      .arg(what, plannerFiguresSize(court.size()))
                      .arg(scale, 0, 'f', 1)
                      .arg(plannerFiguresLeastScale, 0, 'f', 0));
    }
}

} // namespace screenaudit
