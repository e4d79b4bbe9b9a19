/*
 * Derives display text from account records, with `nonBlank` deciding whether a device's own name
 * counts.
 */
#include "api/AccountRecords.h"

std::optional<QString> nonBlank(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QStringList MemberTakeover::otherTeamNames() const {
    QStringList names;
    // `teams` may be absent as well as empty; a single team has nothing after the first.
    if (!teams || teams->size() < 2)
        return names;
    for (qsizetype i = 1; i < teams->size(); ++i)
        names << (*teams)[i].teamName;
    return names;
}

QString DeviceSession::displayName() const {
    if (deviceName) {
        if (auto name = nonBlank(*deviceName))
            return *name;
    }
    if (platform == u"WEB")
        return QStringLiteral("Web browser");
    return QStringLiteral("Unnamed device");
}
