#include "support/ui/PageChecks.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace testsupport::ui {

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
    size = size.boundedTo(w->maximumSize());
    if (w->minimumWidth() > 0)
        size.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0)
        size.setHeight(w->minimumHeight());
    return size.expandedTo(QSize(0, 0));
}

QStringList widePages(QWidget* root) {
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
        if (asks > area->viewport()->width() + 1)
            wide << QStringLiteral("%1 asks %2, has %3")
                        .arg(area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className())
                                                          : area->objectName())
                        .arg(asks)
                        .arg(area->viewport()->width());
    }
    return wide;
}

} // namespace testsupport::ui
