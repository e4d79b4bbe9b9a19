// The audit's check of a page's height in the smallest window: a page whose content needs
// more height than the window shows scrolls, and where its own toolbar (an editor's controls)
// scrolls with it, reaching the bottom of the page takes them out of view (the court editor's
// bench lay under its court, and scrolling to it hid Undo and Play). Buttons of the content
// itself (a row's "Open", a form's primary action at its foot) scroll with what they act on.
#include "ScreenAudit.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

namespace screenaudit {

namespace {

// The smallest main window the program opens.
constexpr QSize screenAuditHeightSmallest(1000, 640);

bool screenAuditHeightInToolbar(const QWidget* widget, const QWidget* page) {
    for (const QWidget* up = widget->parentWidget(); up && up != page; up = up->parentWidget())
        if (qobject_cast<const QToolBar*>(up) || up->objectName().contains(QLatin1String("toolbar"), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

void Auditor::checkPageHeight(QWidget* window) {
    if (!qobject_cast<QMainWindow*>(window) || window->width() > screenAuditHeightSmallest.width() ||
        window->height() > screenAuditHeightSmallest.height())
        return;
    for (QScrollArea* page : window->findChildren<QScrollArea*>()) {
        QWidget* content = page->widget();
        if (!page->isVisible() || !content || page->window() != window)
            continue;
        const int overflow = page->verticalScrollBar()->maximum();
        if (overflow <= 0)
            continue;
        const int shown = page->viewport()->height();
        QStringList leaving;
        const QWidget* first = nullptr;
        for (QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->window() != window)
                continue;
            if (!screenAuditHeightInToolbar(button, content))
                continue;
            // The nearest page scrolls it: a button in a pane that scrolls on its own
            // inside the page is that pane's to answer for.
            QScrollArea* nearest = nullptr;
            for (QWidget* up = button->parentWidget(); up && !nearest; up = up->parentWidget())
                nearest = qobject_cast<QScrollArea*>(up);
            if (nearest != page)
                continue;
            // In view at the top of the page and at its bottom, or it leaves on the way.
            const int top = button->mapTo(content, QPoint(0, 0)).y();
            const int bottom = top + button->height();
            if (top >= overflow && bottom <= shown)
                continue;
            if (!first)
                first = button;
            leaving << QLatin1Char('"') + (button->accessibleName().isEmpty() ? button->text() : button->accessibleName()) +
                           QLatin1Char('"');
        }
        if (first)
            fault(Check::fit, first,
                  QStringLiteral("the page is %1 px taller than its %2 px in view, and scrolling it takes %3 out of view")
                      .arg(overflow)
                      .arg(shown)
                      .arg(leaving.join(QStringLiteral(", "))));
    }
}

} // namespace screenaudit
