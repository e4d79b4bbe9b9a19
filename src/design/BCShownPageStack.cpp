#include "design/BCShownPageStack.h"

#include <QWidgetItem>

BCShownPageStack::BCShownPageStack(QWidget* parent) : QStackedWidget(parent) {
    // Another page shown asks the layout round the stack to measure it again.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize BCShownPageStack::measured(QSize (QWidgetItem::*measure)() const, QSize stock) const {
    QWidget* page = currentWidget();
    if (!page)
        return stock;
    const int frame = 2 * frameWidth();
    return (QWidgetItem(page).*measure)() + QSize(frame, frame);
}

QSize BCShownPageStack::minimumSizeHint() const {
    return measured(&QWidgetItem::minimumSize, QStackedWidget::minimumSizeHint());
}

QSize BCShownPageStack::sizeHint() const {
    return measured(&QWidgetItem::sizeHint, QStackedWidget::sizeHint());
}

bool BCShownPageStack::hasHeightForWidth() const {
    // The stack's own layout, asked a height for a width, gives its tallest page's: it is asked
    // only while the page shown grows with its width (an empty state, tallest of its kind).
    QWidget* page = currentWidget();
    return page ? page->hasHeightForWidth() : QStackedWidget::hasHeightForWidth();
}
