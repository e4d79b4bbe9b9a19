/*
 * Serves fixed tables, built on first use and returned by reference, and turns roster entries and
 * position codes into display text; scoutPositionName searches the choices table before it falls
 * back to rewording the code.
 */
#include "scouting/ui/ScoutLineupText.h"

#include <QStringList>

const std::array<QString, 6>& courtPositionLabels() {
    // The index is the court position less one: labels[4] is P5.
    static const std::array<QString, 6> labels{
        QStringLiteral("P1 \u00b7 right back, serves"), QStringLiteral("P2 \u00b7 right front"),
        QStringLiteral("P3 \u00b7 middle front"),       QStringLiteral("P4 \u00b7 left front"),
        QStringLiteral("P5 \u00b7 left back"),          QStringLiteral("P6 \u00b7 middle back")};
    return labels;
}

QString rosterEntryLabel(const ScoutRosterEntry& entry) {
    QStringList names;
    if (entry.firstName)
        names.append(*entry.firstName);
    if (entry.lastName)
        names.append(*entry.lastName);
    // With neither name the join is empty and the text is "#7 ", so trimmed() takes off the
    // trailing blank.
    const QString text = QStringLiteral("#") + QString::number(entry.player.number) + QLatin1Char(' ') +
                         names.join(QLatin1Char(' '));
    return text.trimmed();
}

const QList<ScoutPositionChoice>& scoutPositionChoices() {
    static const QList<ScoutPositionChoice> choices{
        {QStringLiteral("OUTSIDE"), QStringLiteral("Outside hitter")},
        {QStringLiteral("OPPOSITE"), QStringLiteral("Opposite")},
        {QStringLiteral("SETTER"), QStringLiteral("Setter")},
        {QStringLiteral("MIDDLE"), QStringLiteral("Middle blocker")},
        {QStringLiteral("UNIVERSAL"), QStringLiteral("Universal")}};
    return choices;
}

QString scoutPositionName(const QString& code) {
    for (const auto& choice : scoutPositionChoices())
        if (choice.code == code)
            return choice.name;
    // The choices table leaves this code out, so it is matched on its own.
    if (code == u"LIBERO")
        return QStringLiteral("Libero");
    // "LEFT_BACK" becomes "Left Back". A doubled "_" gives an empty word, which is passed over
    // here but still adds a blank.
    QStringList words = code.split(QLatin1Char('_'));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}
