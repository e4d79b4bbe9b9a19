/*
 * Turns notification kinds into wire codes and display texts, and reminder lead times into labels.
 * The coding table in the header drives the list of kinds and the lookup by code, while titles and
 * details come from two switches here, so a new kind needs an entry in the table and a case in
 * each switch. The preference check joins the two sides by using a kind's wire code as its map
 * key. Nothing here keeps state between calls.
 */
#include "api/Notifications.h"
#include "base/Counted.h"

// Built from the coding table, not from the enum itself: a kind left out of the table would be
// absent here, and the table's order is the order of the list.
QList<NotificationKind> allNotificationKinds() {
    QList<NotificationKind> kinds;
    for (const auto& entry : coding::Enum<NotificationKind>::cases)
        kinds << entry.first;
    return kinds;
}

QString notificationKindID(NotificationKind kind) { return coding::raw(kind); }

// Scans the table for an exact, case-sensitive match, so "HALL_CLOSURE" gives hallClosure, while
// "hall_closure", an empty string or an unknown code gives nothing.
std::optional<NotificationKind> notificationKind(const QString& rawValue) {
    for (const auto& [kind, code] : coding::Enum<NotificationKind>::cases) {
        if (rawValue == QLatin1String(code))
            return kind;
    }
    return std::nullopt;
}

QString notificationTitle(NotificationKind kind) {
    switch (kind) {
    case NotificationKind::rsvpReminder: return QStringLiteral("Response reminders");
    case NotificationKind::eventCancelled: return QStringLiteral("Cancelled events");
    case NotificationKind::matchRatingReminder: return QStringLiteral("Match rating reminders");
    case NotificationKind::matchPlanShared: return QStringLiteral("Match plans");
    case NotificationKind::matchScoutAvailable: return QStringLiteral("Match stats");
    case NotificationKind::refereeLicenceExpiring: return QStringLiteral("Referee licence");
    case NotificationKind::hallClosure: return QStringLiteral("Hall closures");
    case NotificationKind::refereeDutyAssigned: return QStringLiteral("Referee duties");
    case NotificationKind::guestInvitation: return QStringLiteral("Guest invitations");
    case NotificationKind::guestInvitationFull: return QStringLiteral("Guest places filled");
    case NotificationKind::squadCard: return QStringLiteral("Squad cards");
    }
    // Reached only by a value outside the listed cases; the result is then a null string.
    return {};
}

QString notificationDetail(NotificationKind kind) {
    switch (kind) {
    case NotificationKind::rsvpReminder:
        return QStringLiteral("When an event is coming up and you haven\u2019t answered yet.");
    case NotificationKind::eventCancelled:
        return QStringLiteral("When a coach cancels an event you were expecting.");
    case NotificationKind::matchRatingReminder:
        return QStringLiteral("After a match you played, until you\u2019ve rated it.");
    case NotificationKind::matchPlanShared:
        return QStringLiteral("When your coach shares the plan for a match.");
    case NotificationKind::matchScoutAvailable:
        return QStringLiteral("When the scout of a match is ready.");
    case NotificationKind::refereeLicenceExpiring:
        return QStringLiteral("60 days before a referee licence expires, so there\u2019s time for the refresher.");
    case NotificationKind::hallClosure:
        return QStringLiteral("When a closed hall hits a training you coach, so you can move or cancel it.");
    case NotificationKind::refereeDutyAssigned:
        return QStringLiteral("When your club gives you a referee duty or moves its time.");
    case NotificationKind::guestInvitation:
        return QStringLiteral("When another team invites you to a training, and when you move up from the waitlist.");
    case NotificationKind::guestInvitationFull:
        return QStringLiteral("When every place you offered to guests is taken.");
    case NotificationKind::squadCard:
        return QStringLiteral("When a teammate links up with you, or a played card comes back to your hand.");
    }
    return {};
}

bool NotificationPreferences::isEnabled(NotificationKind kind) const {
    // Looks up with find, which leaves the map unchanged; only a stored false turns a kind off.
    const auto found = preferences.find(notificationKindID(kind));
    return found == preferences.end() || found->second;
}

QString rsvpReminderLabel(std::optional<qint64> minutesBefore) {
    // Only a missing value means off; zero minutes is a value and goes on to the hour count below.
    if (!minutesBefore)
        return QStringLiteral("Off");
    // These exact values get their own wording; without its case, 2880 would fall through and be
    // counted as 48 hours.
    switch (*minutesBefore) {
    case 120: return QStringLiteral("2 hours before");
    case 360: return QStringLiteral("6 hours before");
    case 1440: return QStringLiteral("1 day before");
    case 2880: return QStringLiteral("2 days before");
    case 4320: return QStringLiteral("3 days before");
    case 10080: return QStringLiteral("1 week before");
    default: break;
    }
    // Singular and plural are separate texts: one hour reads "1 hour before".
    const qint64 hours = *minutesBefore / 60;
    // For example, 60 gives 1 and takes this branch, while 180 gives 3 and goes to the counted
    // text below. The sign is kept, so -60 reads "-1 hour before".
    if (hours == 1 || hours == -1)
        return QString::number(hours) + QStringLiteral(" hour before");
    return counted(hours, QStringLiteral("hour"), QStringLiteral("hours")) + QStringLiteral(" before");
}
