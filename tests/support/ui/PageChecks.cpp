/*
 * Walks the widgets under a root and returns one line of text per finding, so an empty list means
 * success. The page check compares the width leastSize works out with the viewport's, while the
 * button check goes by exact class. Visibility is asked relative to the root, so the root itself
 * need not be on screen.
 */
#include "support/ui/PageChecks.h"

#include "design/BCMenuButton.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <typeinfo>

namespace testsupport::ui {

// With a hint of 120 and a minimum hint of 80, a Preferred width may shrink and gives 80, a Fixed
// one gives 120 and an Ignored one 0.
QSize leastSize(const QWidget* w) {
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->sizeHint();
    const QSize least = w->minimumSizeHint();
    QSize size(0, 0);
    if (policy.horizontalPolicy() != QSizePolicy::Ignored)
        size.setWidth(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? least.width()
                                                                          : std::max(hint.width(), least.width()));
    if (policy.verticalPolicy() != QSizePolicy::Ignored)
        size.setHeight(policy.verticalPolicy() & QSizePolicy::ShrinkFlag ? least.height()
                                                                         : std::max(hint.height(), least.height()));
    // The maximum caps the hints first; an explicit minimum then replaces the result even when it
    // is smaller, so a minimum of 50 wins over a hint of 80.
    size = size.boundedTo(w->maximumSize());
    if (w->minimumWidth() > 0)
        size.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0)
        size.setHeight(w->minimumHeight());
    // Size hints can be -1 where a widget has none, so negatives are raised to 0.
    return size.expandedTo(QSize(0, 0));
}

QStringList widePages(QWidget* root) {
    // findChildren leaves out the root itself, hence the prepend below.
    QList<QScrollArea*> areas = root->findChildren<QScrollArea*>();
    if (auto* self = qobject_cast<QScrollArea*>(root))
        areas.prepend(self);
    QStringList wide;
    for (const QScrollArea* area : std::as_const(areas)) {
        const QWidget* page = area->widget();
        if (!page || !page->isVisibleTo(root) || !area->isVisibleTo(root) || !area->widgetResizable() ||
            area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            continue;
        const int asks = leastSize(page).width();
        // One pixel of excess is tolerated: in a viewport of 588, a page asking 589 passes and one
        // asking 590 is listed.
        if (asks > area->viewport()->width() + 1)
            wide << QStringLiteral("%1 asks %2, has %3")
                        .arg(area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className())
                                                          : area->objectName())
                        .arg(asks)
                        .arg(area->viewport()->width());
    }
    return wide;
}

QStringList stockButtonsShown(QWidget* root, bool toolSubclasses) {
    QStringList out;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root))
            continue;
        // A subclass draws itself, as the kit's menu button does.
        const bool tool = typeid(*button) == typeid(QToolButton) ||
                          (toolSubclasses && qobject_cast<QToolButton*>(button) && !qobject_cast<BCMenuButton*>(button));
        // typeid matches the exact class, so a push button subclass gives null here and is never
        // listed.
        const auto* push = typeid(*button) == typeid(QPushButton) ? static_cast<QPushButton*>(button) : nullptr;
        if (tool || (push && !push->isFlat() && !push->isCheckable()))
            out << QStringLiteral("%1 [%2] \"%3\"")
                       .arg(button->objectName(), QString::fromLatin1(button->metaObject()->className()), button->text());
    }
    return out;
}

} // namespace testsupport::ui
