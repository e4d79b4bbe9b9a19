// The audit's check of every surface that draws its own rows, read through the kit's base for
// them (BCDrawnRows), so that a new such surface is checked with nothing taught:
// - its rows as assistive technologies read them: a child of the surface for each row it draws,
//   in their order, each named and standing where its row is drawn;
// - its ring: given the keyboard as Tab gives it, it has a current row, rings that row (where it
//   says its ring stands, and where the pixels that change as it takes the keyboard lie: round
//   that ring or on that row), and reports that row as its accessible focus child.
#include "ScreenAudit.h"

#include "design/BCDrawnRows.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace screenaudit {

namespace {

// The row whose drawn rectangle holds `point` (in the surface), or -1.
int rowHolding(const BCDrawnRows& rows, const QPoint& point) {
    for (int i = 0, count = rows.drawnRowCount(); i < count; ++i)
        if (rows.drawnRowRect(i).contains(point))
            return i;
    return -1;
}

QString rowText(const BCDrawnRows& rows, int row) {
    const QString name = rows.drawnRowName(row);
    return name.isEmpty() ? QStringLiteral("row %1").arg(row + 1)
                          : QStringLiteral("row %1 (\"%2\")").arg(row + 1).arg(name.left(40));
}

} // namespace

void Auditor::checkDrawnRows(QWidget* window) {
    QList<QPointer<QWidget>> surfaces;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && BCDrawnRows::of(w))
            surfaces.append(w);
    for (const QPointer<QWidget>& surface : std::as_const(surfaces)) {
        if (!surface || !surface->isVisible())
            continue;
        checkDrawnRowsOf(window, surface);
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        testsupport::ui::settle();
    }
}

void Auditor::checkDrawnRowsOf(QWidget* window, QWidget* surface) {
    BCDrawnRows* rows = BCDrawnRows::of(surface);
    const int count = rows ? rows->drawnRowCount() : 0;
    if (count == 0)
        return;
    const auto global = [surface](const QRect& r) { return QRect(surface->mapToGlobal(r.topLeft()), r.size()); };
    ++counts.drawnRowSurfaces;

    // Its rows as assistive technologies read them.
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(surface);
    if (rows->offersRowAccessibles()) {
        QList<QAccessibleInterface*> read;
        for (int i = 0, children = self ? self->childCount() : 0; i < children; ++i)
            if (QAccessibleInterface* child = self->child(i); child && !child->object())
                read.append(child);
        if (read.size() != count)
            fault(Check::drawnRows, surface,
                  QStringLiteral("draws %1 rows but assistive technologies read %2").arg(count).arg(read.size()));
        int unnamed = 0;
        int misplaced = -1;
        for (int i = 0; i < std::min(count, int(read.size())); ++i) {
            if (read[i]->text(QAccessible::Name).trimmed().isEmpty())
                ++unnamed;
            if (misplaced < 0 && read[i]->rect() != global(rows->drawnRowRect(i)))
                misplaced = i;
        }
        if (unnamed > 0)
            fault(Check::drawnRows, surface, QStringLiteral("%1 of its %2 rows have no accessible name").arg(unnamed).arg(count));
        if (misplaced >= 0)
            fault(Check::drawnRows, surface,
                  QStringLiteral("assistive technologies read %1 elsewhere than it is drawn").arg(rowText(*rows, misplaced)));
    }

    // Its ring, on the row it reports current, once the keyboard is on it as Tab puts it there.
    if (!surface->isEnabled() || (surface->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return;
    QPointer<QWidget> guard = surface;
    surface->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    rows = guard ? BCDrawnRows::of(surface) : nullptr;
    if (!rows || !surface->hasFocus())
        return; // it passes the keyboard on (nothing of it can be pressed now)
    const int current = rows->currentDrawnRow();
    if (current < 0) {
        fault(Check::drawnRows, surface, QStringLiteral("has the keyboard on none of its rows"));
        return;
    }
    ++counts.drawnRowsRinged;
    const QRect row = rows->drawnRowRect(current);
    const QRect ring = rows->drawnRingRect();
    if (ring.isEmpty()) {
        fault(Check::drawnRows, surface, QStringLiteral("rings nothing while the keyboard is on its %1").arg(rowText(*rows, current)));
        return;
    }
    if (!row.contains(ring.center())) {
        const int ringed = rowHolding(*rows, ring.center());
        fault(Check::drawnRows, surface,
              QStringLiteral("rings %1 while it reports its %2 current")
                  .arg(ringed >= 0 ? rowText(*rows, ringed) : QStringLiteral("no row"), rowText(*rows, current)));
        return;
    }
    QAccessibleInterface* focus = self ? self->focusChild() : nullptr;
    if (rows->offersRowAccessibles() && (!focus || focus == self || focus->rect() != global(row)))
        fault(Check::drawnRows, surface,
              QStringLiteral("reports another focus to assistive technologies than its ringed %1").arg(rowText(*rows, current)));

    // The pixels that change as it takes the keyboard lie round the ring it says it draws. A
    // surface that rings itself whole marks the row inside that ring: its rows are compared, in a
    // scroll area's viewport, which the ring round the control lies outside of.
    const QRect shown = rows->drawnShownRect();
    QWidget* grabbed = window;
    QRect area = QRect(surface->mapTo(window, shown.topLeft()), shown.size()).adjusted(-16, -16, 16, 16) &
                 window->rect();
    auto* scroll = qobject_cast<QAbstractScrollArea*>(surface);
    if (rows->ringsWholeSurface() && scroll) {
        grabbed = scroll->viewport();
        area = QRect(grabbed->mapFrom(surface, shown.topLeft()), shown.size()) & grabbed->rect();
    }
    if (area.isEmpty())
        return;
    const QPointer<QWidget> grabbedGuard = grabbed;
    const QImage focused = grabbed->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    surface->clearFocus();
    testsupport::ui::settle();
    if (!guard || !guard->isVisible() || !grabbedGuard)
        return;
    const QImage plain = grabbed->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect changed = changedBox(focused, plain).translated(grabbed->mapTo(window, area.topLeft()));
    // Its ring, and the current row's own look with the keyboard (a table's row of another colour).
    const QRect ringAt(surface->mapTo(window, ring.topLeft()), ring.size());
    const QRect rowAt(surface->mapTo(window, row.topLeft()), row.size());
    if (!changed.isEmpty() && !(ringAt | rowAt).adjusted(-8, -8, 8, 8).contains(changed))
        fault(Check::drawnRows, surface,
              QStringLiteral("draws its ring at %1,%2 %3×%4 but says it rings %5 at %6,%7 %8×%9")
                  .arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height())
                  .arg(rowText(*rows, current))
                  .arg(ringAt.x()).arg(ringAt.y()).arg(ringAt.width()).arg(ringAt.height()));
}

} // namespace screenaudit
