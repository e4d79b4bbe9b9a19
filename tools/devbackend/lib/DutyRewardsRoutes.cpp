// Duty rewards: the duties the team's members did this season (kit and scoreboard duties
// after past events, referee duties at past matches), some already rewarded by the coach
// and one by the club's other team. Only the team's coaches read the list and give
// rewards; each duty is rewarded once.
#include "Routes.h"
#include "TextRules.h"

#include "playercards/DutyRewards.h"

#include <algorithm>

namespace devbackend {

namespace {

// A duty with the team it was done for. The team id sits beside the duty because replies send only
// `duty`, while every lookup here filters on `teamId` first. The quoted field names are the keys
// of the saved state, so renaming one changes the stored format.
struct StoredDuty {
    QString teamId;
    DutyRewards::Duty duty;
    bool operator==(const StoredDuty&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &StoredDuty::teamId), coding::field("duty", &StoredDuty::duty));
};

// One flat list for all teams, which AreaWith encodes and decodes whole. Duties are only appended
// or changed in place, so each team's stay in the order they were seeded.
struct DutyRewardsState {
    QList<StoredDuty> duties;
    bool operator==(const DutyRewardsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("duties", &DutyRewardsState::duties));
};

// The bases besides AreaWith are interfaces: DevBackend::areasAs finds an area that implements one
// by dynamic_cast, so inheriting is enough to be found.
class DutyRewardsArea : public AreaWith<DutyRewardsState>, public TeamPointsSource, public DutyRewardsKept,
                        public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("dutyRewards"); }

    // The team's duties the place did, and their rewards, are the account's.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // May be null, or a member without a name: the duties still move to the account then, but
        // keep the name they were stored with.
        const TeamMember* member = world.member(teamId, accountId);
        for (StoredDuty& stored : state.duties)
            if (stored.teamId == teamId && stored.duty.member.id == placeId) {
                // From here on the duty matches the account in dutyRewardsOf, so the rewards and
                // points already given for it move along without being touched themselves.
                stored.duty.member.id = accountId;
                if (member && member->user.name)
                    stored.duty.member.name = *member->user.name;
            }
    }

    // The rewards the member was given for duties done for this team, newest first.
    QList<DutyRewards::Reward> dutyRewardsOf(const QString& teamId, const QString& userId) const override {
        QList<DutyRewards::Reward> given;
        // A duty rewarded by another team has a different status and is left out, so it earns
        // nothing here. The reward is checked as well, since it is dereferenced next.
        for (const StoredDuty& stored : state.duties)
            if (stored.teamId == teamId && stored.duty.member.id == userId &&
                stored.duty.status == DutyRewards::Status::rewarded && stored.duty.reward)
                given.append(*stored.duty.reward);
        // Stable, so rewards given at the same moment keep their stored order from one request to
        // the next.
        std::stable_sort(given.begin(), given.end(), [](const DutyRewards::Reward& a, const DutyRewards::Reward& b) {
            return a.rewardedAt > b.rewardedAt;
        });
        return given;
    }

    QList<TeamPointsGain> teamPointsGains(const DemoWorld&, const QString& teamId,
                                          const QString& userId) const override {
        QList<TeamPointsGain> gains;
        // Points are derived from the stored rewards at each call, with no total kept that could
        // drift from them. Rewards of other kinds are skipped.
        for (const DutyRewards::Reward& reward : dutyRewardsOf(teamId, userId))
            if (reward.kind == PlayerCards::RewardKind::teamPoints)
                gains.append({reward.id, reward.dutyTitle, reward.rewardedAt, reward.amount});
        return gains;
    }

    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams) {
            QList<DutyRewards::Member> players;
            for (const TeamMember& member : team.members)
                if (member.role != u"COACH" && member.status == u"ACTIVE")
                    if (const DemoPerson* person = world.person(member.userId))
                        players.append({person->id, person->name});
            // Besides leaving such a team without duties, this keeps `players.size()` from being
            // zero in the modulo below.
            if (players.isEmpty())
                continue;
            QString coachName;
            for (const TeamMember& member : team.members)
                if (member.role == u"COACH")
                    if (const DemoPerson* person = world.person(member.userId))
                        coachName = person->name;
            QString otherTeam;
            for (const DemoTeam& other : world.teams)
                if (other.id != team.id)
                    otherTeam = other.name;

            // The team's last past events, newest first.
            QList<const Event*> past;
            // Nothing is sorted here: walking from the back gives newest first only as long as
            // `world.events` is in ascending date order. The pointers kept refer into that list,
            // so it must not change while `past` is in use.
            for (auto it = world.events.crbegin(); it != world.events.crend() && past.size() < 6; ++it)
                if (it->teamId == team.id && it->date < now)
                    past.append(&*it);
            int made = 0;
            for (const Event* event : past) {
                const bool match = event->type == u"GAME";
                DutyRewards::Duty duty;
                // The index makes the id unique within the team and the team id makes it unique
                // across teams; POST finds the duty by it.
                duty.id = QStringLiteral("duty-") + team.id + u'-' + QString::number(made);
                duty.duty = match ? DutyRewards::DutyKind::refereeDuty : DutyRewards::DutyKind::teamDuty;
                duty.title = match ? QStringLiteral("Second referee")
                                   : (made % 2 ? QStringLiteral("Scoreboard") : QStringLiteral("Washing the kit"));
                duty.context = event->title + (event->location ? QStringLiteral(" · ") + *event->location : QString());
                duty.at = event->date;
                // Duties go round the players in turn: with four players and six events, the
                // indexes are 0, 1, 2, 3, 0, 1.
                duty.member = players.at(made % players.size());
                // The oldest duty was rewarded by the coach, the one before by the other team.
                if (made == past.size() - 1) {
                    // With six events, index 5 is rewarded, index 4 is rewarded by the other team
                    // and 0 to 3 stay open. A single event gives one rewarded duty and no open
                    // one.
                    duty.status = DutyRewards::Status::rewarded;
                    duty.reward = reward(duty, PlayerCards::RewardKind::teamPoints, 5,
                                         QStringLiteral("Thanks for staying late!"), coachName, event->date.addDays(1));
                    duty.reward->id = duty.id + QStringLiteral("-reward");
                } else if (made == past.size() - 2 && !otherTeam.isEmpty()) {
                    duty.status = DutyRewards::Status::rewardedByAnotherTeam;
                    duty.rewardedByTeam = otherTeam;
                }
                state.duties.append({team.id, duty});
                ++made;
            }
        }
    }

    void addRoutes(DevBackend& backend) override {
        // The handlers below read the backend through this pointer, which is null until now;
        // `seed` and `followClaim` work without it.
        m_backend = &backend;
        backend.on("GET", "teams/{}/duty-rewards", [this](Call& call) {
            const QString team = call.param(0);
            if (auto refusal = nonCoachRefusal(m_backend->world(), team, call.accountID))
                return *refusal;
            DutyRewards::List list;
            for (const StoredDuty& stored : state.duties)
                if (stored.teamId == team)
                    list.duties.append(stored.duty);
            return DevBackend::reply(list);
        });
        backend.on("POST", "teams/{}/duty-rewards", [this](Call& call) {
            const QString team = call.param(0);
            if (auto refusal = nonCoachRefusal(m_backend->world(), team, call.accountID))
                return *refusal;
            const auto give = DevBackend::body<DutyRewards::Give>(call.request);
            // Amounts from 1 to 100 pass, so 0 and 101 are refused. A note is optional, but one
            // that normalizing would alter is refused, not corrected, so what is stored is exactly
            // what was sent.
            if (!give || give->amount < 1 || give->amount > 100 ||
                (give->note && (DutyRewards::normalizedNote(*give->note) != give->note || !TextRules::isNote(*give->note))))
                return DevBackend::error(400, QStringLiteral("InvalidBody"));
            for (StoredDuty& stored : state.duties) {
                // The kind must match as well as the id: the right id with the wrong kind ends in
                // the 404 below.
                if (stored.teamId != team || stored.duty.id != give->dutyId || stored.duty.duty != give->duty)
                    continue;
                // Anything but open is refused, including a duty the other team rewarded. The
                // check comes before any change, so a repeated request gets 409 and leaves the
                // first reward as it was.
                if (stored.duty.status != DutyRewards::Status::open)
                    return DevBackend::error(409, QStringLiteral("DutyAlreadyRewarded"));
                const DemoPerson* coach = m_backend->world().person(call.accountID);
                stored.duty.status = DutyRewards::Status::rewarded;
                stored.duty.reward = reward(stored.duty, give->kind, give->amount, give->note,
                                            coach ? coach->name : QString(), m_backend->now());
                stored.duty.reward->id = m_backend->newID(QStringLiteral("dr"));
                return DevBackend::reply(DutyRewards::Given{*stored.duty.reward}, 201);
            }
            return DevBackend::error(404, QStringLiteral("DutyNotFound"));
        });
    }

private:
    // Copies the duty's title, context and time into the reward, so it can be listed without its
    // duty. The id is left for the caller to set: seeded rewards derive it from the duty, given
    // ones take a fresh one.
    static DutyRewards::Reward reward(const DutyRewards::Duty& duty, PlayerCards::RewardKind kind, qint64 amount,
                                      std::optional<QString> note, const QString& by, const QDateTime& at) {
        DutyRewards::Reward given;
        given.duty = duty.duty;
        given.dutyTitle = duty.title;
        given.dutyContext = duty.context;
        given.dutyAt = duty.at;
        given.kind = kind;
        given.amount = amount;
        given.note = std::move(note);
        // An unknown coach arrives as an empty name and leaves `awardedBy` unset.
        if (!by.isEmpty())
            given.awardedBy = by;
        given.rewardedAt = at;
        return given;
    }

    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makeDutyRewardsArea() {
    return std::make_unique<DutyRewardsArea>();
}

} // namespace devbackend
