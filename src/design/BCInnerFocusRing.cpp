/*
 * Rings a focused widget inside the part of it that its ancestors leave visible. State is kept on
 * the widget itself, as two dynamic properties and a named child object, so follow() must see its
 * events before ringsItself() answers true. Gaining focus attaches the child, which repaints the
 * widget as surrounding panes scroll; each paint() then measures the visible part afresh and
 * records the radius that drawOver() reads later.
 */
#include "design/BCInnerFocusRing.h"

#include "design/BCEnvironment.h"
#include "design/BCPaint.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace {
// Lives while its control has the focus: repaints it as the panes around it scroll.
class BCInnerFocusRingFollower : public QObject {
public:
    explicit BCInnerFocusRingFollower(QWidget* control) : QObject(control) {
        QPointer<QWidget> guard(control);
        for (QWidget* p = control->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
                for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
                    connect(bar, &QScrollBar::valueChanged, this, [guard] {
                        if (guard)
                            guard->update();
                    });
    }
};

const char* const kBCInnerFocusRingFollower = "bc.innerFocusRingFollower";
const char* const kBCInnerFocusRingProperty = "bc.innerFocusRing";
const char* const kBCInnerFocusRadiusProperty = "bc.innerFocusRadius";
} // namespace

namespace BCInnerFocusRing {

QRectF shownRect(const QWidget* widget) {
    QRect shown = widget->rect();
    QPoint offset; // of each ancestor's origin in the widget's coordinates
    const QWidget* child = widget;
    for (const QWidget* p = widget->parentWidget(); p && !child->isWindow(); child = p, p = p->parentWidget()) {
        // Subtracting each position turns it into the parent's origin as the widget sees it: a
        // widget at x = -40 in a pane 200 wide gives offset 40, so its columns 40 to 239 show.
        offset -= child->pos();
        shown &= QRect(offset, p->size());
    }
    // With nothing in view the whole rectangle is returned, so callers need no empty case.
    return shown.isEmpty() ? QRectF(widget->rect()) : QRectF(shown);
}

void follow(QWidget* widget, const QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        widget->setProperty(kBCInnerFocusRingProperty, true);
        break;
    case QEvent::FocusIn:
        // At most one follower per widget, or a repeated focus-in would connect the scroll bars
        // twice. Only direct children count, as a nested control may have its own.
        if (!widget->findChild<QObject*>(QString::fromLatin1(kBCInnerFocusRingFollower), Qt::FindDirectChildrenOnly)) {
            auto* follower = new BCInnerFocusRingFollower(widget);
            follower->setObjectName(QString::fromLatin1(kBCInnerFocusRingFollower));
        }
        widget->update();
        break;
    case QEvent::FocusOut:
        // Deleting the follower also ends its scroll bar connections; without one this deletes
        // null, which does nothing.
        delete widget->findChild<QObject*>(QString::fromLatin1(kBCInnerFocusRingFollower), Qt::FindDirectChildrenOnly);
        widget->update();
        break;
    default:
        break;
    }
}

void paint(QPainter& painter, const QWidget* widget, double radius) {
    if (!widget->hasFocus())
        return;
    // For what draws the widget's ring over it (drawOver).
    const_cast<QWidget*>(widget)->setProperty(kBCInnerFocusRadiusProperty, radius);
    draw(painter, shownRect(widget), radius, widget);
}

void draw(QPainter& painter, const QRectF& shown, double radius, const QWidget* widget) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(BC::focusRingColor(BCEnvironment::instance().colorScheme(widget)), 3));
    // The pen straddles the path, so half its width is taken off each side: across 100 the path
    // runs from 1.5 to 98.5 and the stroke fills 0 to 100.
    painter.drawPath(BC::roundedRect(shown.adjusted(1.5, 1.5, -1.5, -1.5), radius));
    painter.restore();
}

bool ringsItself(const QWidget* widget) {
    return widget && widget->property(kBCInnerFocusRingProperty).toBool();
}

void drawOver(QPainter& painter, const QRectF& shown, const QWidget* widget) {
    const QVariant radius = widget->property(kBCInnerFocusRadiusProperty);
    draw(painter, shown, radius.isValid() ? radius.toDouble() : 4, widget);
}

} // namespace BCInnerFocusRing
