#pragma once
// The guest's side: the teams the account is a guest of, the events it is listed for,
// one event as a guest sees it and the state of the guest's own invitation.
#include "records/ResponseStatus.h"
#include "base/coding/Coding.h"
#include "records/Event.h"
#include "records/HallClosureNote.h"
#include "events/GuestEnums.h"
#include "events/GuestPlaces.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct GuestTeam {
    QString id;
    QString name;
    bool inPool = false;
    bool leaderboardUnlocked = false;
    bool operator==(const GuestTeam&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &GuestTeam::id), coding::field("name", &GuestTeam::name),
        coding::field("inPool", &GuestTeam::inPool), coding::field("leaderboardUnlocked", &GuestTeam::leaderboardUnlocked));
};

struct GuestInvitationState {
    QString message;
    QString coachName;
    GuestInviteeStatus status = GuestInviteeStatus::invited;
    std::optional<qint64> waitlistPosition;
    bool ended = false;
    std::optional<GuestOpenPlaces> places;
    bool operator==(const GuestInvitationState&) const = default;

    // The sentence that confirms a saved answer.
    QString answerAnnouncement() const;

    static constexpr auto coding = coding::fields(
        coding::field("message", &GuestInvitationState::message),
        coding::field("coachName", &GuestInvitationState::coachName),
        coding::field("status", &GuestInvitationState::status),
        coding::field("waitlistPosition", &GuestInvitationState::waitlistPosition),
        coding::field("ended", &GuestInvitationState::ended), coding::field("places", &GuestInvitationState::places));
};

struct GuestEvent {
    QString id;
    QString title;
    QString type;
    QDateTime date;
    std::optional<QString> location;
    std::optional<Event::TeamContext> team;
    std::optional<ResponseStatus> viewerStatus;
    bool invited = false;
    bool waitlisted = false;
    bool operator==(const GuestEvent&) const = default;

    // Waiting for the guest's answer: invited, not answered, not on the waiting list.
    bool isPending() const;
    static QList<GuestEvent> pendingInvitations(const QList<GuestEvent>& events);
    static QList<GuestEvent> comingUp(const QList<GuestEvent>& events);
    // The short label of the guest's current answer; the invitation decides when given.
    static std::optional<QString> answerLabel(const std::optional<ResponseStatus>& viewerStatus,
                                              const std::optional<GuestInvitationState>& invitation);

    static constexpr auto coding = coding::fields(
        coding::field("id", &GuestEvent::id), coding::field("title", &GuestEvent::title),
        coding::field("type", &GuestEvent::type), coding::field("date", &GuestEvent::date),
        coding::field("location", &GuestEvent::location), coding::field("team", &GuestEvent::team),
        coding::field("viewerStatus", &GuestEvent::viewerStatus), coding::field("invited", &GuestEvent::invited),
        coding::field("waitlisted", &GuestEvent::waitlisted));
};

struct GuestHome {
    QList<GuestTeam> teams;
    QList<GuestEvent> events;
    bool operator==(const GuestHome&) const = default;

    // Teams whose leaderboard the guest may see, in order.
    QList<GuestTeam> leaderboardTeams() const;

    static constexpr auto coding =
        coding::fields(coding::field("teams", &GuestHome::teams), coding::field("events", &GuestHome::events));
};

struct GuestEventDetail {
    struct Person {
        QString firstName;
        bool operator==(const Person&) const = default;
        static constexpr auto coding = coding::fields(coding::field("firstName", &Person::firstName));
    };

    QString id;
    QString title;
    QString type;
    QDateTime date;
    std::optional<QString> location;
    std::optional<Event::TeamContext> team;
    std::optional<ResponseStatus> viewerStatus;
    QList<Person> going;
    std::optional<GuestInvitationState> invitation;
    // The closure of the event's hall, so a guest is told as the team is.
    std::optional<HallClosureNote> hallClosure;
    bool operator==(const GuestEventDetail&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("id", &GuestEventDetail::id), coding::field("title", &GuestEventDetail::title),
        coding::field("type", &GuestEventDetail::type), coding::field("date", &GuestEventDetail::date),
        coding::field("location", &GuestEventDetail::location), coding::field("team", &GuestEventDetail::team),
        coding::field("viewerStatus", &GuestEventDetail::viewerStatus),
        coding::field("going", &GuestEventDetail::going), coding::field("invitation", &GuestEventDetail::invitation),
        coding::field("hallClosure", &GuestEventDetail::hallClosure));
};
