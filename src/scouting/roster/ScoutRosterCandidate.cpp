/*
 * Merges team members and guests into one sorted candidate list, turns a numbered candidate into a
 * roster entry, and finds the opponent in a match title. Numbers are kept unique through the set
 * that the caller passes to rosterEntry(), so one roster needs the same set for all its
 * candidates.
 */
#include "scouting/roster/ScoutRosterCandidate.h"

#include "base/JerseyNumber.h"
#include "base/NameOrder.h"

#include <algorithm>

const char* ScoutRosterCandidate::Failure::what() const noexcept {
    return kind == Kind::invalidNumber ? "invalidNumber" : "duplicateNumber";
}

namespace {
bool hasText(const std::optional<QString>& s) {
    return s && !s->trimmed().isEmpty();
}

// The chosen text is returned untrimmed; rosterEntry() skips the leading blanks itself.
QString displayName(const std::optional<QString>& name, const std::optional<QString>& email) {
    if (hasText(name))
        return *name;
    if (hasText(email))
        return *email;
    return QStringLiteral("Team member");
}
} // namespace

QList<ScoutRosterCandidate> ScoutRosterCandidate::candidates(const QList<TeamMember>& members,
                                                             const QList<Attendee>& attendees,
                                                             const QMap<QString, EventPositions>& positions) {
    QSet<QString> seen;
    QList<ScoutRosterCandidate> out;
    for (const TeamMember& m : members) {
        if ((m.role != u"PLAYER" && m.role != u"COACH") || m.status != u"ACTIVE")
            continue;
        if (seen.contains(m.userId))
            continue;
        // Marked only after the role and status test, so a member dropped there can still come in
        // as a guest below.
        seen.insert(m.userId);
        ScoutRosterCandidate c;
        c.userID = m.userId;
        c.name = displayName(m.user.name, m.user.email);
        c.jersey = m.jerseyNumber;
        c.isGuest = m.user.isGuest;
        c.isCoach = m.role == u"COACH";
        const auto entry = positions.constFind(m.userId);
        // The event's position wins; without an entry, or with one that names no position, the
        // member's own is used.
        c.position = entry != positions.cend() && entry->position ? entry->position : m.position;
        out.append(c);
    }
    for (const Attendee& a : attendees) {
        if (!a.user.isGuest || (a.status != ResponseStatus::going && a.status != ResponseStatus::maybe))
            continue;
        if (seen.contains(a.user.id))
            continue;
        seen.insert(a.user.id);
        ScoutRosterCandidate c;
        c.userID = a.user.id;
        c.name = displayName(a.user.name, a.user.email);
        // A guest gets no jersey here, so rosterEntry() gives none for this candidate.
        c.isGuest = true;
        const auto entry = positions.constFind(a.user.id);
        if (entry != positions.cend())
            c.position = entry->position;
        out.append(c);
    }
    // As a file browser sorts, in the user's locale.
    const QCollator collator = nameCollator();
    // Stable, so people with equal names keep their order, members before guests.
    std::stable_sort(out.begin(), out.end(),
                     [&collator](const ScoutRosterCandidate& a, const ScoutRosterCandidate& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return out;
}

std::optional<ScoutRosterEntry> ScoutRosterCandidate::rosterEntry(QSet<qint64>& usedNumbers) const {
    if (!jersey)
        return std::nullopt;
    const qint64 n = *jersey;
    if (!JerseyNumber::holds(n))
        throw Failure::invalidNumber(n);
    if (usedNumbers.contains(n))
        throw Failure::duplicateNumber(n);
    // Added only once both checks have passed. With two candidates numbered 7, the first takes it
    // and the second throws duplicateNumber(7).
    usedNumbers.insert(n);

    ScoutRosterEntry entry;
    entry.player = ScoutPlayer{n, userID};
    // First word, then everything after the blank that ends it, unchanged.
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == u' ')
        ++start;
    if (start < name.size()) {
        // "Ann Marie Lee" becomes "Ann" and "Marie Lee". With no blank after the first word, end
        // is -1, the rest of the name is the first name, and the last name is not set.
        const qsizetype end = name.indexOf(u' ', start);
        entry.firstName = name.mid(start, end < 0 ? -1 : end - start);
        if (end >= 0 && end + 1 < name.size())
            entry.lastName = name.mid(end + 1);
    }
    static const QStringList known{"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL"};
    // An unknown position is left out of the entry and is not a failure.
    if (position && known.contains(*position))
        entry.position = position;
    return entry;
}

std::optional<QString> opponentName(const QString& eventTitle) {
    // Spaces and tabs only: a line end stays part of the title.
    qsizetype begin = 0;
    qsizetype end = eventTitle.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(eventTitle.at(begin)))
        ++begin;
    while (end > begin && blank(eventTitle.at(end - 1)))
        --end;
    const QString trimmed = eventTitle.mid(begin, end - begin);
    const QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
    // Searched from the end, so the last separator counts: "Owls vs Hawks vs Ridge" gives "Ridge".
    // Only whole words match, in either case.
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const QString lower = words.at(i).toLower();
        if (lower == u"vs." || lower == u"vs" || lower == u"gegen") {
            // Joining shrinks runs of blanks to one. A separator that is the last word ends the
            // search, so "Cup vs" is returned whole.
            if (i + 1 < words.size())
                return words.mid(i + 1).join(u' ');
            break;
        }
    }
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
