#pragma once
// Small helpers the court editor's panels share for rebuilding their rows.
#include <QLayout>
#include <QSet>
#include <QWidget>

namespace diagramwidgets {

// Takes a widget out of its panel at once (searches no longer find it) and deletes it
// once control returns to the event loop; it answers no more signals on its way out.
inline void discard(QWidget* widget) {
    widget->blockSignals(true);
    for (QObject* child : widget->findChildren<QObject*>())
        child->blockSignals(true);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Empties a layout, discarding its widgets.
inline void discardItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            discard(widget);
        delete item;
    }
}

// Discards the widgets of a map by key whose keys are not kept.
template <class Map>
void discardExcept(Map& widgets, const QSet<QString>& kept) {
    for (auto it = widgets.begin(); it != widgets.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        discard(it.value());
        it = widgets.erase(it);
    }
}

} // namespace diagramwidgets
