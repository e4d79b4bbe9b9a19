#pragma once
// The areas of the development backend, one file each. To add one, write its
// `make…Area()` in a file of its own and list it in makeAreas() (Routes.cpp).
#include "DevBackend.h"
#include "events/GuestPool.h"
#include "playercards/DutyRewards.h"

#include <memory>
#include <vector>

namespace devbackend {

std::vector<std::unique_ptr<Area>> makeAreas();

// The teams' guest pools, kept by the invitations area: a guest made a team member leaves it.
class GuestPools {
public:
    virtual ~GuestPools() = default;
    virtual std::optional<GuestPoolMember> pooled(const QString& teamId, const QString& guestId) const = 0;
    // The team's pool, in its order.
    virtual QList<GuestPoolMember> poolOf(const QString& teamId) const = 0;
    // The team's pool guest of that name (letter case aside), if any.
    virtual std::optional<GuestPoolMember> pooledNamed(const QString& teamId, const QString& name) const = 0;
    // A guest the coach put on one of the team's trainings is one of the team's guests from
    // then on, as one an invitation reached is: in its pool, the training counted among those
    // she was asked to (once per training).
    virtual void putOnTraining(const DemoWorld& world, const QDateTime& now, const Event& training,
                               const GuestPoolMember& guest) = 0;
    virtual void leavePool(const QString& teamId, const QString& guestId) = 0;
    // The guest is a member of the team now: out of its pool, and no longer a guest invited
    // to the team's trainings still to come.
    virtual void becameMember(const DemoWorld& world, const QDateTime& now, const QString& teamId,
                              const QString& guestId) = 0;
};

// The club's referee register, kept by the club area: a deleted account's licences leave
// it, and the duties they held are open again.
class RefereeRegister {
public:
    virtual ~RefereeRegister() = default;
    virtual void forgetHolder(const QString& accountId) = 0;
};

// What an area keeps of one person. A deleted account's own things go (its drafts, cards,
// tokens, packs, ratings, photo and devices); what its team keeps of it, its results and
// scouts, no longer names it.
class AccountKept {
public:
    virtual ~AccountKept() = default;
    virtual void forgetAccount(const DemoPerson& person) = 0;
};

// Who a person is: a member's things are keyed by the user id of the member's place. An
// unclaimed place's id (a coach's "place-…", a guest's) becomes an account's when someone
// claims it (claim link, Player QR, confirmed takeover), and a reset place moves from the
// lost phone's account to the new one the same way: every area that keeps something of a
// team's people then keys it, in that team only, by the account, and names it as the member
// is named now. A guest made a member keeps the id it had; a deletion is AccountKept's.
class PlaceClaimed {
public:
    virtual ~PlaceClaimed() = default;
    virtual void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                             const QString& accountId) = 0;
};

// The one way a place changes hands: the world gives the team's unclaimed place, its answers
// and its positions to the account (DemoWorld::takeOverPlace), then every PlaceClaimed area
// follows. False when there is no such place. The ids are copies: callers name them by fields
// of records that the areas change as they follow.
bool claimPlace(DevBackend& backend, QString teamId, QString placeId, QString accountId);

// Every text of `value` that is exactly `placeId` becomes `accountId`: for records whose wire
// types name people deep inside (a scout's roster and touches, a review's players). True
// when one did.
bool followClaimIn(QJsonValue& value, const QString& placeId, const QString& accountId);
template <class Record>
void followClaimIn(Record& record, const QString& placeId, const QString& accountId) {
    QJsonValue value = coding::encodeJson(record, coding::wire());
    if (followClaimIn(value, placeId, accountId))
        record = coding::decodeJson<Record>(value, coding::wire());
}

// Whether the event is one of the team's.
inline bool eventOfTeam(const DemoWorld& world, const QString& eventId, const QString& teamId) {
    const Event* event = world.event(eventId);
    return event && event->teamId == teamId;
}

// How the team's records name a deleted account, as the deletion page tells.
inline QString formerMemberName() {
    return QStringLiteral("Former player");
}

// One gain of Team Points by a member of a team: a coach's award at a training or match
// (as corrected), a duty's reward, a Test Day's payout, an opened side-quest pack. The
// areas that give them keep them; the leaderboard, the insights and the candidates' season
// totals add up what every source tells.
struct TeamPointsGain {
    QString id; // the event's, the reward's, the payout's or the pack's
    QString title;
    QDateTime at;
    qint64 points = 0;
};

class TeamPointsSource {
public:
    virtual ~TeamPointsSource() = default;
    virtual QList<TeamPointsGain> teamPointsGains(const DemoWorld& world, const QString& teamId,
                                                  const QString& userId) const = 0;
};

// The duty rewards, kept by the duty rewards area: a player's card shows his own.
class DutyRewardsKept {
public:
    virtual ~DutyRewardsKept() = default;
    virtual QList<DutyRewards::Reward> dutyRewardsOf(const QString& teamId, const QString& userId) const = 0;
};

// The Squad Token wallets, kept by the squad area: every booking a member is paid goes
// through it. A booking pays once: one whose id the member's wallet already holds pays
// nothing again (false), so a source may credit what it owes as often as it looks.
class SquadTokenWallets {
public:
    virtual ~SquadTokenWallets() = default;
    virtual bool creditTokens(const QString& teamId, const QString& userId, const QString& bookingId, qint64 tokens,
                              const QString& source, const std::optional<QString>& eventTitle, const QDateTime& at) = 0;
};

// The squad area's wallets; none in a backend without it.
SquadTokenWallets* squadTokenWallets(const DevBackend& backend);

// Every gain of the member on the team, oldest first, and their sum.
QList<TeamPointsGain> teamPointsGains(const DevBackend& backend, const QString& teamId, const QString& userId);
qint64 teamPointsTotal(const DevBackend& backend, const QString& teamId, const QString& userId);

// --- Who may see and change a team's things, decided here for every area.
// What a club sees: a team's things are its members' alone. Anyone else (a member of another
// team or club, a guest, a former member, an account without a team) is answered 404 whether
// the thing exists or not, before the request's body is read, so that nothing tells which
// teams and things there are. None when the caller is a member of the team.
std::optional<ServerReply> outsiderRefusal(const DemoWorld& world, const QString& teamId, const QString& accountId);
// The same, and 403 for a member who does not coach the team (the application tells that a
// coach may do it).
std::optional<ServerReply> nonCoachRefusal(const DemoWorld& world, const QString& teamId, const QString& accountId);
// The teams of the team's club, the team first; a team in no club has itself alone. What a
// club's people are offered of other teams (players to invite, boards to compare) comes from
// these only.
QList<const DemoTeam*> clubTeamsOf(const DemoWorld& world, const QString& teamId);
// Who owns a thing: its author, uploader or issuer changes it, and where the rule lets them,
// the team's coaches too. Other members of the team are refused 403; a thing that only its
// owner sees (a private draft, an own report) answers them 404, as to outsiders.
enum class OwnerRule { ownerOnly, ownerOrCoach, hiddenFromOthers };
std::optional<ServerReply> ownerRefusal(const DemoWorld& world, const QString& teamId,
                                        const std::optional<QString>& ownerId, const QString& accountId,
                                        OwnerRule rule);

std::unique_ptr<Area> makeAccountArea();
std::unique_ptr<Area> makeEventsArea();
std::unique_ptr<Area> makeResponsesArea();
std::unique_ptr<Area> makeFinesArea();
std::unique_ptr<Area> makeMatchRatingsArea();
std::unique_ptr<Area> makeMatchPlansArea();
std::unique_ptr<Area> makeSquadArea();
std::unique_ptr<Area> makeNotificationsArea();
std::unique_ptr<Area> makeInvitationsArea();
std::unique_ptr<Area> makeRosterArea();
std::unique_ptr<Area> makeTrainingArea();
std::unique_ptr<Area> makeCalendarArea();
std::unique_ptr<Area> makeScoutsArea();
std::unique_ptr<Area> makeEventEditingArea();
std::unique_ptr<Area> makeClubArea();
std::unique_ptr<Area> makeHallTimesArea();
std::unique_ptr<Area> makeMyReportsArea();
std::unique_ptr<Area> makeReportsArea();
std::unique_ptr<Area> makePlannerArea();
std::unique_ptr<Area> makeVideoReviewsArea();
std::unique_ptr<Area> makeLeagueArea();
std::unique_ptr<Area> makeMembersArea();
std::unique_ptr<Area> makePlayerCardsArea();

} // namespace devbackend
