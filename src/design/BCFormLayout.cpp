#include "design/BCFormLayout.h"

void BCFormLayout::setGeometry(const QRect& rect) {
    QFormLayout::setGeometry(rect);
    // Where the rows had the room they ask at this width (a layout squeezed shorter than that
    // shares out less) and an item got less, the rows came from another width's heights: they
    // are measured again at this one.
    if (!hasHeightForWidth() || rect.height() < heightForWidth(rect.width()) || !rowsShort())
        return;
    invalidate();
    QFormLayout::setGeometry(rect);
}

bool BCFormLayout::rowsShort() const {
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (!item || item->isEmpty() || !item->hasHeightForWidth())
            continue;
        const QRect placed = item->geometry();
        if (placed.height() < item->heightForWidth(placed.width()))
            return true;
    }
    return false;
}
