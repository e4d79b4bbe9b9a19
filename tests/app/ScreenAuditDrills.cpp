// The audit's check of drill pictures: every picture of a drill the walk meets (the Drills
// page's cards and detail court, the run sheet's courts and thumbnails, the phase navigator,
// the planner's court, the court editor) puts each marker where the court editor's placement
// puts that point in the picture's court, so a coach sees one drill one way wherever it shows.
#include "ScreenAudit.h"

#include "planner/desktop/DiagramProjection.h"

#include <QLineF>
#include <QMetaObject>
#include <QWidget>

namespace screenaudit {

namespace {

// The pictures a walk meets; each tells where it draws its markers (`drillPictureMarks()`), or,
// drawing many (a table's rows), where each of them does (`drillPicturesMarks()`, a list).
const QStringList& screenAuditDrillsClasses() {
    static const QStringList classes{"DrillDiagram",      "DeskDrillDiagram", "DeskDiagramThumb",
                                     "DiagramThumbnail",  "PlannerCourtView", "DiagramCourtCanvas"};
    return classes;
}

bool screenAuditDrillsTells(const QWidget* w) {
    return w->metaObject()->indexOfMethod("drillPictureMarks()") >= 0;
}

bool screenAuditDrillsTellsMany(const QWidget* w) {
    return w->metaObject()->indexOfMethod("drillPicturesMarks()") >= 0;
}

} // namespace

void Auditor::checkDrillPictures(QWidget* window) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        if (!w->isVisible() || w->window() != window)
            continue;
        const bool listed = screenAuditDrillsClasses().contains(QString::fromLatin1(w->metaObject()->className()));
        if (!listed && !screenAuditDrillsTells(w) && !screenAuditDrillsTellsMany(w))
            continue;
        QVariantList answers;
        if (screenAuditDrillsTellsMany(w)) {
            if (!QMetaObject::invokeMethod(w, "drillPicturesMarks", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, answers)))
                answers = {QVariant()};
        } else {
            QVariant answer;
            if (screenAuditDrillsTells(w))
                QMetaObject::invokeMethod(w, "drillPictureMarks", Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer));
            answers = {answer};
        }
        for (const QVariant& answer : std::as_const(answers)) {
            if (!answer.canConvert<DrillPictureMarks>()) {
                fault(Check::drills, w, QStringLiteral("a drill picture that does not tell where it draws its markers"));
                continue;
            }
            const auto marks = answer.value<DrillPictureMarks>();
            for (const auto& [point, drawn] : marks.markers) {
                const QPointF expected = placeOnCourt(marks.court, point, marks.landscape);
                const double off = QLineF(expected, drawn).length();
                if (off > 2.0) {
                    fault(Check::drills, w,
                          QStringLiteral("the marker at (%1, %2) is drawn at (%3, %4), %5 px from where the court editor "
                                         "places it (%6, %7)")
                              .arg(point.x, 0, 'f', 2)
                              .arg(point.y, 0, 'f', 2)
                              .arg(drawn.x(), 0, 'f', 0)
                              .arg(drawn.y(), 0, 'f', 0)
                              .arg(off, 0, 'f', 0)
                              .arg(expected.x(), 0, 'f', 0)
                              .arg(expected.y(), 0, 'f', 0));
                    break;
                }
            }
        }
    }
}

} // namespace screenaudit
