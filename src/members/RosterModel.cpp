/*
 * Decides which members the roster shows and what each row says, without any widget or stored
 * state. A member has to pass both the filter and the search; the row texts are derived from the
 * member's fields alone.
 */
#include "members/RosterModel.h"

#include "base/TextSearch.h"

namespace roster {

namespace {

// "TEAM_MANAGER" becomes "Team Manager".
QString wordsOf(const QString& code) {
    QStringList words = QString(code).replace(u'_', u' ').split(u' ');
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

// UNCLAIMED is worked out from the member, while any other tag is compared exactly with the
// status. A tag that equals no status therefore matches nobody.
bool passesFilter(const TeamMember& member, const QString& filter) {
    if (filter == u"ALL")
        return true;
    if (filter == u"UNCLAIMED")
        return member.isUnclaimedPlayer();
    return member.status == filter;
}

// The e-mail is optional; without one only the name can match.
bool passesSearch(const TeamMember& member, const TextSearch& search) {
    return search.matches(member.displayName()) || (member.user.email && search.matches(*member.user.email));
}

} // namespace

const QStringList& filterTags() {
    static const QStringList tags{"ALL", "ACTIVE", "ON_HOLD", "UNCLAIMED"};
    return tags;
}

QString filterLabel(const QString& tag) {
    if (tag == u"ACTIVE")
        return QStringLiteral("Active");
    if (tag == u"ON_HOLD")
        return QStringLiteral("On hold");
    if (tag == u"UNCLAIMED")
        return QStringLiteral("Unclaimed");
    return QStringLiteral("All");
}

bool matches(const TeamMember& member, const QString& filter, const QString& query) {
    return passesFilter(member, filter) && passesSearch(member, TextSearch(query));
}

QList<TeamMember> filtered(const QList<TeamMember>& members, const QString& filter, const QString& query) {
    // Built once for the whole list rather than per member, as calling matches in the loop would
    // do.
    const TextSearch search(query);
    QList<TeamMember> shown;
    for (const TeamMember& member : members)
        if (passesFilter(member, filter) && (search.isEmpty() || passesSearch(member, search)))
            shown.append(member);
    return shown;
}

// Being unclaimed is checked before being a guest, and both take the place of the role. "On hold"
// displaces the number: an inactive player with number 7 reads "Player · On hold", an active one
// "Player · #7".
QString rowDetail(const TeamMember& member) {
    QString role;
    if (member.isUnclaimedPlayer())
        role = QStringLiteral("Unclaimed player");
    else if (member.user.isGuest)
        role = QStringLiteral("Guest");
    else
        role = wordsOf(member.role);
    std::optional<QString> state;
    // A guest is not on hold: the role part already says what the place is.
    if (member.status != u"ACTIVE" && !member.user.isGuest)
        state = QStringLiteral("On hold");
    else if (member.jerseyNumber)
        state = u'#' + QString::number(*member.jerseyNumber);
    return state ? role + QStringLiteral(" \u00b7 ") + *state : role;
}

// Either part may be absent; with neither the list is empty.
QStringList rowPositions(const TeamMember& member) {
    QStringList positions;
    if (member.position)
        positions << *member.position;
    if (member.secondaryPositions)
        positions << *member.secondaryPositions;
    return positions;
}

} // namespace roster
