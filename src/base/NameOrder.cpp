/*
 * Sets case and digit handling after construction, replacing what the locale would bring.
 */
#include "base/NameOrder.h"

QCollator nameCollator(QLocale locale) {
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}
