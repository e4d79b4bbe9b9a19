#include "design/BCFormLayout.h"

#include "design/BCAccessible.h"

#include <QLabel>

void BCFormLayout::nameFields() {
    for (int row = 0; row < rowCount(); ++row) {
        QLayoutItem* labelItem = itemAt(row, LabelRole);
        QLayoutItem* fieldItem = itemAt(row, FieldRole);
        auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        QWidget* field = fieldItem ? fieldItem->widget() : nullptr;
        if (!label || !field)
            continue;
        // The field itself, or the one control a box in the row holds.
        if (!(field->focusPolicy() & Qt::TabFocus)) {
            QWidget* only = nullptr;
            int controls = 0;
            for (QWidget* child : field->findChildren<QWidget*>())
                if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy() && ++controls == 1)
                    only = child;
            if (controls != 1)
                continue;
            field = only;
        }
        const QString text = BCAccessible::labelText(label);
        // A name the screen gave stays; one this layout gave follows its label.
        const QString given = field->property("bc.a11y.formName").toString();
        if (text.isEmpty() || (!field->accessibleName().isEmpty() && field->accessibleName() != given))
            continue;
        if (field->accessibleName() != text) {
            field->setAccessibleName(text);
            field->setProperty("bc.a11y.formName", text);
        }
    }
}

void BCFormLayout::setGeometry(const QRect& rect) {
    nameFields();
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
