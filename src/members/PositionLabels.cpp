/*
 * Supplies the position codes offered for picking and turns any code, including one outside that
 * list, into readable text.
 */
#include "members/PositionLabels.h"

const QStringList& pickedPositionCodes() {
    static const QStringList codes{QStringLiteral("OUTSIDE"), QStringLiteral("OPPOSITE"), QStringLiteral("SETTER"),
                                   QStringLiteral("MIDDLE"),  QStringLiteral("LIBERO"),   QStringLiteral("UNIVERSAL")};
    return codes;
}

QString pickedPositionLabel(const std::optional<QString>& code) {
    if (!code)
        return QStringLiteral("No position");
    // Parallel to pickedPositionCodes: the index found there picks the label here, so both lists
    // need the same order and length.
    static const QStringList labels{QStringLiteral("Outside hitter"), QStringLiteral("Opposite"),
                                    QStringLiteral("Setter"),         QStringLiteral("Middle blocker"),
                                    QStringLiteral("Libero"),         QStringLiteral("Universal")};
    const qsizetype at = pickedPositionCodes().indexOf(*code);
    if (at >= 0)
        return labels.at(at);
    // A code such as "BACK_ROW" becomes "Back Row"; empty pieces from doubled underscores stay
    // empty.
    QStringList words = QString(*code).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}
