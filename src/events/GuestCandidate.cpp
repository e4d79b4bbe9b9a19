/*
 * Builds a candidate's subtitle from the parts that apply, so a missing position or team leaves no
 * stray separator.
 */
#include "events/GuestCandidate.h"

#include "records/Positions.h"
#include "events/GuestPool.h"

#include <QStringList>

QString GuestCandidate::detailLine() const {
    QStringList parts;
    if (position)
        parts.append(positionName(*position));
    if (team)
        parts.append(team->name);
    // Attendance appears only without another team and outside WhatsApp: an email candidate with 0
    // invitations reads "not invited yet · by email". An absent emailUnsubscribed counts as false.
    if (channel == GuestChannel::whatsApp) {
        parts.append(emailUnsubscribed.value_or(false) ? QStringLiteral("emails off, copy link for WhatsApp")
                                                       : QStringLiteral("no app, copy link for WhatsApp"));
    } else if (!team) {
        parts.append(invitedTrainings < 1 ? QStringLiteral("not invited yet")
                                          : guestAttendanceText(attendedTrainings, invitedTrainings));
        if (channel == GuestChannel::email)
            parts.append(QStringLiteral("by email"));
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}
