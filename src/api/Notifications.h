#pragma once
// Notification kinds with their wire codes and texts, the route of an opened
// notification, the member's per-kind switches, and the reminder lead-time label.
#include "base/coding/Coding.h"

#include <QList>
#include <QString>
#include <array>
#include <map>
#include <optional>

enum class NotificationKind {
    rsvpReminder,
    eventCancelled,
    matchRatingReminder,
    matchPlanShared,
    matchScoutAvailable,
    refereeLicenceExpiring,
    hallClosure,
    refereeDutyAssigned,
    guestInvitation,
    guestInvitationFull,
    squadCard,
};

template <>
struct coding::Enum<NotificationKind> {
    static constexpr std::array cases{
        std::pair{NotificationKind::rsvpReminder, "RSVP_REMINDER"},
        std::pair{NotificationKind::eventCancelled, "EVENT_CANCELLED"},
        std::pair{NotificationKind::matchRatingReminder, "MATCH_RATING_REMINDER"},
        std::pair{NotificationKind::matchPlanShared, "MATCH_PLAN_SHARED"},
        std::pair{NotificationKind::matchScoutAvailable, "MATCH_SCOUT_AVAILABLE"},
        std::pair{NotificationKind::refereeLicenceExpiring, "REFEREE_LICENCE_EXPIRING"},
        std::pair{NotificationKind::hallClosure, "HALL_CLOSURE"},
        std::pair{NotificationKind::refereeDutyAssigned, "REFEREE_DUTY_ASSIGNED"},
        std::pair{NotificationKind::guestInvitation, "GUEST_INVITATION"},
        std::pair{NotificationKind::guestInvitationFull, "GUEST_INVITATION_FULL"},
        std::pair{NotificationKind::squadCard, "SQUAD_CARD"},
    };
};

// Every kind, in declaration order.
QList<NotificationKind> allNotificationKinds();
QString notificationKindID(NotificationKind kind); // the wire code
std::optional<NotificationKind> notificationKind(const QString& rawValue);
QString notificationTitle(NotificationKind kind);
QString notificationDetail(NotificationKind kind);

// Which kind of notification was opened for which team and event.
struct NotificationRoute {
    NotificationKind kind = NotificationKind::rsvpReminder;
    QString teamId;
    std::optional<QString> eventId;

    bool operator==(const NotificationRoute&) const = default;
    static constexpr auto coding = coding::fields(coding::field("kind", &NotificationRoute::kind),
                                                  coding::field("teamId", &NotificationRoute::teamId),
                                                  coding::field("eventId", &NotificationRoute::eventId));
};

// The member's switch per kind as the server keeps it; unknown codes stay in the map.
struct NotificationPreferences {
    std::map<QString, bool> preferences;

    // A kind without an entry is on.
    bool isEnabled(NotificationKind kind) const;

    bool operator==(const NotificationPreferences&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("preferences", &NotificationPreferences::preferences));
};

// The label of an event's response-reminder lead time (minutes before the start).
QString rsvpReminderLabel(std::optional<qint64> minutesBefore);
