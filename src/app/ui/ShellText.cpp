/*
 * Derives display text from codes and account records without keeping state between calls. A
 * position missing from the table falls through to the general formatter, so it still gets a
 * label.
 */
#include "app/ui/ShellText.h"

#include <QStringList>

namespace ShellText {

QString positionLabel(const QString& code) {
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("OUTSIDE"), QStringLiteral("Outside hitter")}, {QStringLiteral("OPPOSITE"), QStringLiteral("Opposite")},
        {QStringLiteral("SETTER"), QStringLiteral("Setter")},          {QStringLiteral("MIDDLE"), QStringLiteral("Middle blocker")},
        {QStringLiteral("LIBERO"), QStringLiteral("Libero")},          {QStringLiteral("UNIVERSAL"), QStringLiteral("Universal")}};
    // The match is exact and case-sensitive: "SETTER" finds its label, while "setter" reaches the
    // formatter and becomes "Setter".
    for (const auto& [key, label] : table)
        if (key == code)
            return label;
    return formattedCode(code);
}

QString formattedCode(const QString& code) {
    QString spaced = code;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Empty parts are kept, so "A__B" keeps two spaces between its words.
    QStringList words = spaced.split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString accountDisplayName(const Account& account) {
    // Trimming serves only the test; a name with outer spaces is returned as stored.
    if (account.name && !account.name->trimmed().isEmpty())
        return *account.name;
    if (account.email && !account.email->trimmed().isEmpty())
        return *account.email;
    return QStringLiteral("Team member");
}

} // namespace ShellText
