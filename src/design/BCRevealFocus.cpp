#include "design/BCRevealFocus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScrollArea>

namespace BCKit {

void revealFocus(QScrollArea* page) {
    QObject::connect(qApp, &QApplication::focusChanged, page, [page](QWidget*, QWidget* now) {
        if (!now || !page->widget() || !page->widget()->isAncestorOf(now) ||
            QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // Innermost first: each outer area then scrolls to where the inner ones put the control.
        QList<QScrollArea*> areas;
        for (QWidget* up = now->parentWidget(); up && up != page; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up))
                areas.append(area);
        areas.append(page);
        // Room for the focus ring round the control.
        constexpr int ring = 8;
        for (QScrollArea* area : std::as_const(areas)) {
            const QWidget* viewport = area->viewport();
            if (area->widget() && area->widget()->isAncestorOf(now) && now->width() + 2 * ring <= viewport->width() &&
                now->height() + 2 * ring <= viewport->height())
                area->ensureWidgetVisible(now, ring, ring);
        }
    });
}

} // namespace BCKit
