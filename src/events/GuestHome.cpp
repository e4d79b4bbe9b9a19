/*
 * Puts a guest's answers into words and sorts the guest's events and teams for display. An event
 * is either pending or coming up, and both lists rest on isPending, so no event is lost or shown
 * twice. Labels come from the invitation when there is one and from the viewer's own status
 * otherwise.
 */
#include "events/GuestHome.h"

namespace {

QString waitlistNumber(const std::optional<qint64>& position) {
    // A missing position reads as number 1.
    return QString::number(position.value_or(1));
}

} // namespace

QString GuestInvitationState::answerAnnouncement() const {
    switch (status) {
    case GuestInviteeStatus::going:
        return QStringLiteral("You\u2019re in");
    case GuestInviteeStatus::waitlisted:
        return QStringLiteral("You\u2019re on the waitlist, number ") + waitlistNumber(waitlistPosition);
    case GuestInviteeStatus::declined:
        return QStringLiteral("Answer saved: not today");
    // Only a declined answer is "not today"; a maybe is confirmed as such.
    case GuestInviteeStatus::maybe:
        return QStringLiteral("Answer saved: maybe");
    case GuestInviteeStatus::invited:
        // Still unanswered, so the neutral sentence below is used.
        break;
    }
    return QStringLiteral("Answer saved");
}

bool GuestEvent::isPending() const {
    // Any saved answer ends the pending state, a refusal included, so a declined event moves to
    // comingUp.
    return invited && !viewerStatus && !waitlisted;
}

QList<GuestEvent> GuestEvent::pendingInvitations(const QList<GuestEvent>& events) {
    QList<GuestEvent> result;
    for (const GuestEvent& event : events)
        if (event.isPending())
            result.append(event);
    return result;
}

QList<GuestEvent> GuestEvent::comingUp(const QList<GuestEvent>& events) {
    QList<GuestEvent> result;
    for (const GuestEvent& event : events)
        if (!event.isPending())
            result.append(event);
    return result;
}

std::optional<QString> GuestEvent::answerLabel(const std::optional<ResponseStatus>& viewerStatus,
                                               const std::optional<GuestInvitationState>& invitation) {
    // The invitation is final here: while it stands at invited there is no label, even if
    // viewerStatus holds an answer. With waitlistPosition 3 the label is "Waitlist #3", which
    // viewerStatus alone could not express.
    if (invitation) {
        switch (invitation->status) {
        case GuestInviteeStatus::invited:
            return std::nullopt;
        case GuestInviteeStatus::going:
            return QStringLiteral("You\u2019re in");
        case GuestInviteeStatus::waitlisted:
            return QStringLiteral("Waitlist #") + waitlistNumber(invitation->waitlistPosition);
        case GuestInviteeStatus::declined:
            return QStringLiteral("Not today");
        case GuestInviteeStatus::maybe:
            return QStringLiteral("Maybe");
        }
        return std::nullopt;
    }
    if (!viewerStatus)
        return std::nullopt;
    switch (*viewerStatus) {
    case ResponseStatus::going:
        return QStringLiteral("Going");
    case ResponseStatus::maybe:
        return QStringLiteral("Maybe");
    case ResponseStatus::notGoing:
        return QStringLiteral("Not today");
    }
    return std::nullopt;
}

QList<GuestTeam> GuestHome::leaderboardTeams() const {
    QList<GuestTeam> result;
    for (const GuestTeam& team : teams)
        if (team.leaderboardUnlocked)
            result.append(team);
    return result;
}
