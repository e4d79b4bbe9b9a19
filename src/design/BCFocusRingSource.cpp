/*
 * Draws the focus ring only while the control is visible and holds the keyboard.
 */
#include "design/BCFocusRingSource.h"

#include "design/BCEnvironment.h"

#include <QWidget>

void BCFocusRingSource::paintFocusRing(QPainter& painter, const QRectF& rect) const {
    // A cross-cast to the sibling QWidget base; null draws nothing.
    const auto* widget = dynamic_cast<const QWidget*>(this);
    if (widget && widget->hasFocus() && widget->isVisible())
        BC::paintFocusRing(painter, rect, shadowRadius(), BCEnvironment::instance().colorScheme(widget));
}
