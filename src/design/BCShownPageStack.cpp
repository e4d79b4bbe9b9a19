#include "design/BCShownPageStack.h"

#include <QWidgetItem>

BCShownPageStack::BCShownPageStack(QWidget* parent) : QStackedWidget(parent) {
    // Another page shown asks the layout round the stack to measure it again.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize BCShownPageStack::minimumSizeHint() const {
    QWidget* page = currentWidget();
    if (!page)
        return QStackedWidget::minimumSizeHint();
    const int frame = 2 * frameWidth();
    return QWidgetItem(page).minimumSize() + QSize(frame, frame);
}

QSize BCShownPageStack::sizeHint() const {
    QWidget* page = currentWidget();
    if (!page)
        return QStackedWidget::sizeHint();
    const int frame = 2 * frameWidth();
    return QWidgetItem(page).sizeHint() + QSize(frame, frame);
}

bool BCShownPageStack::hasHeightForWidth() const {
    // The stack's own layout, asked a height for a width, gives its tallest page's: it is asked
    // only while the page shown grows with its width (an empty state, tallest of its kind).
    QWidget* page = currentWidget();
    return page ? page->hasHeightForWidth() : QStackedWidget::hasHeightForWidth();
}
