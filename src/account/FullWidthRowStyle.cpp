#include "account/FullWidthRowStyle.h"

#include <QHBoxLayout>
#include <QWidget>

QWidget* fullWidthRowStyle(QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(0);
    // The content spans the row, so what it ends with (a toggle, a value) lines up from row to row.
    layout->addWidget(content, 1, Qt::AlignVCenter);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return row;
}
