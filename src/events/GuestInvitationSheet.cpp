/*
 * Turns an invitation's state into the texts, lists and send body of the invite sheet. A draft
 * copies the places, the proposed message and the candidates out of the sheet once and indexes
 * those already invited by identifier, so later edits touch the draft alone. newInviteeIDs() is
 * the one filter behind canSend(), both count texts, whatsAppInvitees() and request(), which keeps
 * the number shown equal to the number of identifiers sent.
 */
#include "events/GuestInvitationSheet.h"
#include "base/Counted.h"

#include "events/TextLength.h"

QString GuestInvitationSheet::Invitee::State::text() const {
    switch (kind) {
    case Kind::waitlisted:
        return QStringLiteral("Waitlist #") + QString::number(position);
    case Kind::delivered:
        return QStringLiteral("Delivered");
    case Kind::seen:
        return QStringLiteral("Seen, no answer");
    case Kind::whatsApp:
        return QStringLiteral("Via WhatsApp");
    case Kind::going:
        return QStringLiteral("Going");
    case Kind::declined:
        return QStringLiteral("Not today");
    case Kind::maybe:
        return QStringLiteral("Maybe");
    }
    // Reached only by a value outside the enumerators; with no default case a compiler can point
    // out a kind that was added but not worded.
    return {};
}

GuestInvitationSheet::Invitee::State GuestInvitationSheet::Invitee::state() const {
    using Kind = State::Kind;
    // An answer or a waitlist place decides the state alone; only `invited` leaves the switch and
    // goes on to the seen flag and the channel.
    switch (status) {
    case GuestInviteeStatus::going:
        return {Kind::going};
    case GuestInviteeStatus::declined:
        return {Kind::declined};
    case GuestInviteeStatus::maybe:
        return {Kind::maybe};
    case GuestInviteeStatus::waitlisted:
        // A missing position reads as 1, so the text becomes "Waitlist #1".
        return {Kind::waitlisted, waitlistPosition.value_or(1)};
    case GuestInviteeStatus::invited:
        break;
    }
    // Asked before the channel: a WhatsApp invitee with `seen` true reads "Seen, no answer", not
    // "Via WhatsApp". An absent flag counts as false.
    if (seen.value_or(false))
        return {Kind::seen};
    if (channel == GuestChannel::whatsApp)
        return {Kind::whatsApp};
    return {Kind::delivered};
}

bool GuestInvitationSheet::Invitee::canShare() const {
    // Push is left out here and WhatsApp is left out of remindable(), so an unanswered e-mail
    // invitee qualifies for both.
    return status == GuestInviteeStatus::invited &&
           (channel == GuestChannel::email || channel == GuestChannel::whatsApp);
}

QList<GuestInvitationSheet::Invitee> GuestInvitationSheet::remindable() const {
    QList<Invitee> result;
    if (!invitation)
        return result;
    for (const Invitee& guest : invitation->guests)
        if (guest.status == GuestInviteeStatus::invited &&
            (guest.channel == GuestChannel::push || guest.channel == GuestChannel::email))
            result.append(guest);
    return result;
}

GuestInvitationDraft::GuestInvitationDraft(const GuestInvitationSheet& sheet)
    : places(sheet.places), maxPlayers(sheet.draft.maxPlayers), message(sheet.draft.message),
      candidates(sheet.candidates) {
    // QMap::insert() would replace an earlier entry under the same key, hence the check before it.
    if (sheet.invitation)
        for (const GuestInvitationSheet::Invitee& guest : sheet.invitation->guests)
            if (!invited.contains(guest.id))
                invited.insert(guest.id, guest);
}

// Walks the candidates, not `selected`, because a QSet has no order of its own. With candidates a,
// b, c and c, a, x selected the result is a, c: x has no candidate and drops out.
QList<QString> GuestInvitationDraft::newInviteeIDs() const {
    QList<QString> ids;
    for (const GuestCandidate& candidate : candidates)
        if (selected.contains(candidate.id) && !invited.contains(candidate.id))
            ids.append(candidate.id);
    return ids;
}

bool GuestInvitationDraft::canSend() const {
    // A message of blanks alone does not count as one. The length is taken from the message as
    // typed, blanks at its ends included.
    return !newInviteeIDs().isEmpty() && !message.trimmed().isEmpty() && fitsGraphemeLimit(message, maxMessageLength);
}

void GuestInvitationDraft::toggle(const QString& personID) {
    if (invited.contains(personID))
        return;
    // remove() tells whether the identifier was there, so a failed removal means the person was
    // not selected and is added.
    if (!selected.remove(personID))
        selected.insert(personID);
}

QString GuestInvitationDraft::sendTitle() const {
    const qsizetype count = newInviteeIDs().size();
    if (count == 0)
        return QStringLiteral("Invite guests");
    if (count == 1)
        return QStringLiteral("Invite 1 guest");
    return QStringLiteral("Invite ") + counted(count, QStringLiteral("guest"), QStringLiteral("guests"));
}

QString GuestInvitationDraft::selectionText() const {
    // Counts the new invitees, not `selected`, so an identifier without a candidate is not
    // counted.
    const qsizetype count = newInviteeIDs().size();
    return count == 0 ? QStringLiteral("None selected") : QString::number(count) + QStringLiteral(" selected");
}

// The guests' half of the candidates: a team member belongs here after at least one invited
// training, or once this invitation includes them.
QList<GuestCandidate> GuestInvitationDraft::guestCandidates() const {
    QList<GuestCandidate> result;
    for (const GuestCandidate& candidate : candidates)
        if (!candidate.team || candidate.invitedTrainings > 0 || invited.contains(candidate.id))
            result.append(candidate);
    return result;
}

// The counterpart of guestCandidates(): its condition is the other one negated for counts of zero
// and up, so change the two together or a candidate may show twice or not at all.
QList<GuestCandidate> GuestInvitationDraft::otherTeamCandidates() const {
    QList<GuestCandidate> result;
    for (const GuestCandidate& candidate : candidates)
        if (candidate.team && candidate.invitedTrainings == 0 && !invited.contains(candidate.id))
            result.append(candidate);
    return result;
}

QList<GuestCandidate> GuestInvitationDraft::whatsAppInvitees() const {
    // Taken once before the loop, as each call walks all candidates again.
    const QList<QString> ids = newInviteeIDs();
    QList<GuestCandidate> result;
    for (const GuestCandidate& candidate : candidates)
        if (candidate.channel == GuestChannel::whatsApp && ids.contains(candidate.id))
            result.append(candidate);
    return result;
}

// Does not ask canSend(); the caller does that first, since an empty message or guest list is
// passed on as it is.
GuestInvitationDraft::Request GuestInvitationDraft::request() const {
    return Request{maxPlayers, message.trimmed(), newInviteeIDs()};
}
