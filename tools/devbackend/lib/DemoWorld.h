#pragma once
// The development backend's club: people, teams with their rosters, a season of
// trainings and matches around a given day, the answers to them and the device
// sessions. Generated deterministically from the day and the time zone; the records
// are the client's own wire types, so the backend cannot drift from the client.
#include "api/AccountRecords.h"
#include "api/contracts/Account.h"
#include "api/contracts/ClubOrganization.h"
#include "base/coding/Coding.h"
#include "records/Event.h"
#include "records/ResponseStatus.h"
#include "records/Team.h"
#include "records/TeamMember.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <map>
#include <optional>

namespace devbackend {

// One account of the club.
struct DemoPerson {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<QDateTime> emailVerified;
    bool isCoach = false;
    // "ADMIN" for the club's administrator.
    std::optional<QString> role;
    std::optional<QString> locale;
    std::map<QString, bool> notifications;
    // The club of its own that the account's first team made and it runs (until it is
    // deleted): its club whatever teams it holds a place in.
    QString clubId;

    bool operator==(const DemoPerson&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("id", &DemoPerson::id), coding::field("name", &DemoPerson::name),
        coding::field("email", &DemoPerson::email), coding::field("emailVerified", &DemoPerson::emailVerified),
        coding::field("isCoach", &DemoPerson::isCoach), coding::field("role", &DemoPerson::role),
        coding::field("locale", &DemoPerson::locale),
        coding::field("notifications", &DemoPerson::notifications).orDefault(),
        coding::field("clubId", &DemoPerson::clubId).orDefault());
};

struct DemoTeam {
    QString id;
    QString name;
    QList<TeamMember> members;
    // A team in no club (a team stored before new accounts' teams had a club of their own).
    bool outsideClub = false;
    // The club of its own that a new account's team makes (its organization's id); empty for
    // the demo club's teams.
    QString clubId = {};
    // Made by onboarding today: the demo invents no history for it (no side quest progress).
    bool madeAtSignUp = false;

    bool operator==(const DemoTeam&) const = default;
    static constexpr auto coding = coding::fields(coding::field("id", &DemoTeam::id),
                                                  coding::field("name", &DemoTeam::name),
                                                  coding::field("members", &DemoTeam::members),
                                                  coding::field("outsideClub", &DemoTeam::outsideClub).orDefault(),
                                                  coding::field("clubId", &DemoTeam::clubId).orDefault(),
                                                  coding::field("madeAtSignUp", &DemoTeam::madeAtSignUp).orDefault());
};

// One member's answer to one event.
struct DemoResponse {
    QString eventId;
    QString userId;
    ResponseStatus status = ResponseStatus::going;
    std::optional<QString> reason;
    QDateTime updatedAt;

    bool operator==(const DemoResponse&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("eventId", &DemoResponse::eventId), coding::field("userId", &DemoResponse::userId),
        coding::field("status", &DemoResponse::status), coding::field("reason", &DemoResponse::reason),
        coding::field("updatedAt", &DemoResponse::updatedAt));
};

// A signed-in device with its current token pair.
struct DemoSession {
    QString accountId;
    DeviceSession device;
    QString accessToken;
    QString refreshToken;

    bool operator==(const DemoSession&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("accountId", &DemoSession::accountId), coding::field("device", &DemoSession::device),
        coding::field("accessToken", &DemoSession::accessToken),
        coding::field("refreshToken", &DemoSession::refreshToken));
};

// An unclaimed place named with the address an account signed in with: it waits for that
// account to confirm that the place is its own (the member takeover).
struct DemoTakeover {
    QString accountId;
    QString teamId;
    QString placeUserId;

    bool operator==(const DemoTakeover&) const = default;
    static constexpr auto coding = coding::fields(coding::field("accountId", &DemoTakeover::accountId),
                                                  coding::field("teamId", &DemoTakeover::teamId),
                                                  coding::field("placeUserId", &DemoTakeover::placeUserId));
};

struct DemoWorld {
    QString generatedFor; // "yyyy-MM-dd"
    Club::Organization organization;
    // The clubs of their own that new accounts' first teams make, each run by its coach.
    QList<Club::Organization> ownClubs;
    QList<DemoPerson> people;
    QList<DemoTeam> teams;
    QList<Event> events; // in date order
    QList<DemoResponse> responses;
    QList<DemoSession> sessions;
    QList<DemoTakeover> takeovers;
    qint64 serial = 0;
    // Each area's own state, by area name.
    std::map<QString, QJsonValue> areas;

    bool operator==(const DemoWorld&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("generatedFor", &DemoWorld::generatedFor), coding::field("organization", &DemoWorld::organization),
        coding::field("ownClubs", &DemoWorld::ownClubs).orDefault(), coding::field("people", &DemoWorld::people), coding::field("teams", &DemoWorld::teams),
        coding::field("events", &DemoWorld::events), coding::field("responses", &DemoWorld::responses),
        coding::field("sessions", &DemoWorld::sessions),
        coding::field("takeovers", &DemoWorld::takeovers).orDefault(), coding::field("serial", &DemoWorld::serial),
        coding::field("areas", &DemoWorld::areas).orDefault());

    // The club of a coach and a dozen players in two teams (and one place in the
    // under-18s still waiting for its player), with trainings and matches from six weeks
    // before `today` to six weeks after, in `zone`.
    static DemoWorld generate(QDate today, const QTimeZone& zone);

    // "12 Oct – 24 Dec": the first and last day with an event, for the start-up banner.
    QString seasonText(const QTimeZone& zone) const;

    static constexpr auto coachEmail = "coach@brindlecot.test";
    // The guest account: no team of its own, a guest place in the first team.
    static constexpr auto guestEmail = "noor@brindlecot.test";

    // --- Lookups (nullptr / none when unknown)
    const DemoPerson* person(const QString& id) const;
    DemoPerson* person(const QString& id);
    std::optional<QString> accountForEmail(const QString& email) const;
    const DemoTeam* team(const QString& id) const;
    DemoTeam* team(const QString& id);
    const Event* event(const QString& id) const;
    const TeamMember* member(const QString& teamId, const QString& userId) const;
    // Whose answer an event of the team lists and counts: an active member or a guest place.
    const TeamMember* answerer(const QString& teamId, const QString& userId) const;
    // Active members of the team with the role "COACH".
    bool isCoach(const QString& teamId, const QString& userId) const;
    // A member's position at one event, when the coach set one.
    std::optional<QString> eventPosition(const QString& eventId, const QString& userId) const;
    void setEventPosition(const QString& eventId, const QString& userId, const std::optional<QString>& position);
    // The teams in which the account holds an active place.
    QList<const DemoTeam*> teamsOf(const QString& userId) const;
    // The teams in which the account holds a guest place.
    QList<const DemoTeam*> guestTeamsOf(const QString& userId) const;
    // Whether the account may see the event (it belongs to one of its teams).
    bool canSee(const QString& userId, const Event& event) const;
    const DemoResponse* response(const QString& eventId, const QString& userId) const;
    void setResponse(DemoResponse response);
    QList<DemoResponse> responsesTo(const QString& eventId) const;

    // Gives the unclaimed place `placeUserId` of the team to the account: the place, its
    // answers and positions at the team's events and its name become the account's. False
    // when there is no such place. The world's part of claimPlace (Routes.h), which every
    // claim goes through so that the areas' records follow.
    bool takeOverPlace(const QString& teamId, const QString& placeUserId, const QString& accountId);

    // A sign-in whose code proved `email`: every unclaimed place named with that address
    // waits for the account from now on (and no place it waited for before).
    void offerPlacesNamedWith(const QString& email, const QString& accountId);
    // The places still waiting for the account: unclaimed, in their team, and still named with
    // the address it signed in with.
    QList<DemoTakeover> waitingPlaces(const QString& accountId) const;

    // --- Clubs: the demo club (`organization`) and the clubs of their own (`ownClubs`). An
    // account belongs to one club: the club of its own that its team made, else the demo
    // club where it holds a place in one of its teams or administers it. The role "ADMIN"
    // makes an account the administrator of its club.
    // The team's club's id; empty for a team in no club.
    QString clubIdOf(const DemoTeam& team) const;
    // The account's club's id; empty for an account in none.
    QString clubOf(const QString& accountID) const;
    const Club::Organization* club(const QString& id) const;
    // Whether the team is one of the club's (never for an empty id).
    bool inClub(const DemoTeam& team, const QString& clubId) const {
        return !clubId.isEmpty() && clubIdOf(team) == clubId;
    }
    bool administers(const QString& clubId, const QString& accountID) const;
    // The person runs the club from now on, or no longer runs its club.
    void makeAdministrator(const QString& clubId, const QString& personId);
    void unmakeAdministrator(const QString& personId);
    // The club's people: everyone with a place in one of its teams, and its administrators.
    bool hasClubPerson(const QString& clubId, const DemoPerson& person) const;

    // Whether someone can run the club: nobody holds a place in its teams, or one of its
    // administrators does (an administrator without a team reaches none of its sections).
    bool administratorReachesClub(const QString& clubId) const;
    // Whether `change`, tried on a copy of the people and teams, would take that away.
    bool strandsClub(const QString& clubId, const std::function<void(DemoWorld&)>& change) const;

    // The account as the API describes it.
    Account account(const QString& userId) const;
    // The account's team as the bootstrap lists it.
    Team teamFor(const DemoTeam& team, const QString& userId) const;
};

// A stable, well-spread number for a text (the same on every run and machine).
quint32 stableHash(const QString& text);

// Whether a scout's player link (a roster entry's or a touch's team member) names this
// member. A scout names a person by the user id, as its roster is made; scouts saved
// before that named the team member's own id, and still count as the member's.
bool scoutLinkNames(const std::optional<QString>& link, const TeamMember& member);

} // namespace devbackend
