// The audit's check of drill pictures: every picture of a drill the walk meets (the Drills
// page's cards and detail court, the run sheet's courts and thumbnails, the phase navigator,
// the planner's court, the court editor) draws each of its players, balls, cones and notes
// with the one drill painter, where the court editor's placement puts that point in the
// picture's court, a ball beside (never under, never over) a player it lies on, and in a dark
// window on a dark court. It reads what the painter recorded as it drew (the drawing's centre
// and size where it landed), and the picture's pixels for the court's shade.
#include "ScreenAudit.h"
#include "ScreenAuditDrills.h"

#include "design/BCEnvironment.h"
#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DrillMarks.h"

#include <QImage>
#include <QLineF>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>

namespace screenaudit {

namespace {

// The pictures a walk meets; each tells what it draws (`drillPictureMarks()`), or, drawing
// many (a table's rows), what each of them does (`drillPicturesMarks()`, a list).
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

QString screenAuditDrillsThing(const QString& kind) {
    return kind == u"participant" ? QStringLiteral("player") : kind;
}

QString screenAuditDrillsAt(DrillContent::Point p) {
    return QStringLiteral("(%1, %2)").arg(p.x, 0, 'f', 2).arg(p.y, 0, 'f', 2);
}

// The drawing the painter makes of each kind.
bool screenAuditDrillsLookFits(const DrillPaintedMark& mark) {
    if (mark.kind == u"participant")
        return mark.look == u"player" || mark.look == u"player/open";
    if (mark.kind == u"note")
        return mark.look == u"note";
    if (mark.kind == u"ball" || mark.kind == u"cone")
        return mark.look == mark.kind;
    return mark.look == u"cart";
}

bool screenAuditDrillsSame(DrillContent::Point a, DrillContent::Point b) {
    return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6;
}

} // namespace

QStringList drillPictureFaults(const DrillPictureMarks& marks) {
    QStringList faults;
    // Every marker of the phase it shows is drawn by the painter (notes where the picture
    // writes); one missing was drawn its own way, or not at all.
    for (const auto& [kind, point] : marks.shown) {
        if (kind == u"note" && !marks.showsNotes)
            continue;
        const bool drawn = std::any_of(marks.painted.cbegin(), marks.painted.cend(), [&](const DrillPaintedMark& m) {
            return m.kind == kind && screenAuditDrillsSame(m.point, point);
        });
        if (!drawn)
            faults << QStringLiteral("the %1 at %2 is not drawn by the drill painter (drawn its own way, or not at all)")
                          .arg(screenAuditDrillsThing(kind), screenAuditDrillsAt(point));
    }
    double playerRadius = 0;
    for (const auto& mark : marks.painted)
        if (mark.kind == u"participant")
            playerRadius = std::max(playerRadius, mark.radius);
    for (qsizetype i = 0; i < marks.painted.size(); ++i) {
        const DrillPaintedMark& mark = marks.painted[i];
        const QString thing = screenAuditDrillsThing(mark.kind);
        if (!screenAuditDrillsLookFits(mark))
            faults << QStringLiteral("the %1 at %2 is drawn as \"%3\", not as every picture draws a %1")
                          .arg(thing, screenAuditDrillsAt(mark.point), mark.look);
        const bool object = drillmarks::layer(mark.kind) == 1;
        if (object && playerRadius > 0 && std::abs(mark.radius / playerRadius - drillmarks::objectShare) > 0.05)
            faults << QStringLiteral("the %1 at %2 is drawn %3 times a player's size, every picture draws it %4 times")
                          .arg(thing, screenAuditDrillsAt(mark.point))
                          .arg(mark.radius / playerRadius, 0, 'f', 2)
                          .arg(drillmarks::objectShare, 0, 'f', 2);
        // A thing whose place lies at or past the picture's edge may be held whole in sight there.
        const QPointF onCourt = placeOnCourt(marks.court, mark.point, marks.landscape);
        const auto held = [&](QPointF at) {
            return mark.held && !marks.sight.isEmpty() ? drillmarks::heldInSight(at, mark.extent, marks.sight) : at;
        };
        const QPointF place = held(onCourt);
        const double off = QLineF(place, mark.centre).length();
        if (object && mark.beside) {
            // Beside a player drawn before it whose disc holds its place, at that disc's edge.
            const bool besidePlayer = std::any_of(marks.painted.cbegin(), marks.painted.cbegin() + i, [&](const auto& p) {
                const QPointF beside = held(drillmarks::besideDisc(p.centre, p.radius, onCourt, mark.radius));
                return p.kind == u"participant" && QLineF(p.centre, onCourt).length() < p.radius + mark.radius + 2 &&
                       QLineF(beside, mark.centre).length() <= 2;
            });
            if (!besidePlayer)
                faults << QStringLiteral("the %1 at %2 is drawn at (%3, %4), %5 px from its place and beside no player "
                                         "there")
                              .arg(thing, screenAuditDrillsAt(mark.point))
                              .arg(mark.centre.x(), 0, 'f', 0)
                              .arg(mark.centre.y(), 0, 'f', 0)
                              .arg(off, 0, 'f', 0);
        } else if (off > 2.0) {
            faults << QStringLiteral("the %1 at %2 is drawn at (%3, %4), %5 px from where the court editor places it "
                                     "(%6, %7)")
                          .arg(thing, screenAuditDrillsAt(mark.point))
                          .arg(mark.centre.x(), 0, 'f', 0)
                          .arg(mark.centre.y(), 0, 'f', 0)
                          .arg(off, 0, 'f', 0)
                          .arg(place.x(), 0, 'f', 0)
                          .arg(place.y(), 0, 'f', 0);
        }
        // Neither a player nor a ball (or cone) hides the other: what is drawn later never
        // covers the centre of the other.
        for (qsizetype j = 0; j < i; ++j) {
            const DrillPaintedMark& below = marks.painted[j];
            const bool pair = (mark.kind == u"participant") != (below.kind == u"participant") &&
                              drillmarks::layer(mark.kind) > 0 && drillmarks::layer(below.kind) > 0;
            if (pair && QLineF(mark.centre, below.centre).length() < mark.radius - 0.5)
                faults << QStringLiteral("the %1 at %2 is drawn over the %3 at %4 and hides it")
                              .arg(thing, screenAuditDrillsAt(mark.point), screenAuditDrillsThing(below.kind),
                                   screenAuditDrillsAt(below.point));
        }
    }
    return faults;
}

namespace {

// The court's shade where nothing is drawn on it: the middle of the lightnesses sampled along
// a line a fifth in from the court's top, between the drawn things.
std::optional<double> screenAuditDrillsCourtShade(const QImage& image, const DrillPictureMarks& marks) {
    QList<double> seen;
    const QRectF court = marks.court;
    for (int i = 1; i < 10; ++i) {
        const QPointF at(court.left() + court.width() * i / 10.0, court.top() + court.height() / 5.0);
        const bool covered = std::any_of(marks.painted.cbegin(), marks.painted.cend(), [&](const auto& m) {
            return QLineF(m.centre, at).length() < m.radius * 3 + 4;
        });
        const QPoint pixel = (at * image.devicePixelRatio()).toPoint();
        if (covered || !image.rect().contains(pixel))
            continue;
        seen << image.pixelColor(pixel).lightnessF();
    }
    if (seen.isEmpty())
        return std::nullopt;
    std::sort(seen.begin(), seen.end());
    return seen[seen.size() / 2];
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
        const bool dark = BCEnvironment::instance().colorScheme(w) == BCColorScheme::dark;
        QImage grabbed;
        for (const QVariant& answer : std::as_const(answers)) {
            if (!answer.canConvert<DrillPictureMarks>()) {
                fault(Check::drills, w, QStringLiteral("a drill picture that does not tell what it draws"));
                continue;
            }
            const auto marks = answer.value<DrillPictureMarks>();
            const QStringList faults = drillPictureFaults(marks);
            if (!faults.isEmpty())
                fault(Check::drills, w, faults.first());
            if (dark && !marks.court.isEmpty()) {
                if (grabbed.isNull())
                    grabbed = w->grab().toImage();
                // The palette's dark court is below half lightness; its light one well above.
                if (const auto shade = screenAuditDrillsCourtShade(grabbed, marks); shade && *shade > 0.62)
                    fault(Check::drills, w,
                          QStringLiteral("the court is drawn light (lightness %1) in a dark window").arg(*shade, 0, 'f', 2));
            }
        }
    }
}

} // namespace screenaudit
