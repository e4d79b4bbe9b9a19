#include "design/BCArrangedLayout.h"

BCArrangedLayout::~BCArrangedLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void BCArrangedLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}
