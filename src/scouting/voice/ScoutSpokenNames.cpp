/*
 * Turns a roster into the list of first names for voice input in one pass, with a set of
 * lower-cased names deciding which later ones are duplicates.
 */
#include "scouting/voice/ScoutSpokenNames.h"

#include <QSet>

namespace {

QString trimSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QStringList spokenNames(const ScoutRecord& record) {
    QStringList names;
    QSet<QString> seen;
    for (const ScoutRosterEntry& entry : record.roster) {
        if (!entry.firstName)
            continue;
        const QString name = trimSpacesAndTabs(*entry.firstName);
        // The wider trim only tests for blankness: a name made of line breaks is skipped, yet one
        // that merely ends in a line break keeps it.
        if (name.trimmed().isEmpty())
            continue;
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        names.append(name);
    }
    return names;
}
