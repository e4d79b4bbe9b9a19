/*
 * Puts a no-break space before each middle dot; text already glued no longer matches, so a second
 * pass changes nothing.
 */
#include "design/BCSeparator.h"

namespace BCSeparator {

QString kept(QString text) {
    static const QString loose = QStringLiteral(" \u00B7 ");
    static const QString glued = QStringLiteral("\u00A0\u00B7 ");
    return text.replace(loose, glued);
}

QString joined(const QStringList& parts) {
    return parts.join(QStringLiteral("\u00A0\u00B7 "));
}

} // namespace BCSeparator
