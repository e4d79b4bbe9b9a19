// A training's Team Points and its groups: the coach awards points to the players who
// come, corrects an award, and splits the players into even groups.
#include "Routes.h"
#include "TextRules.h"

#include "api/contracts/TeamPointContracts.h"
#include "events/TextLength.h"

#include <algorithm>

namespace devbackend {

namespace {

// One player's award at one event. The POST route keeps the pair of event and player unique, and
// awardOf relies on that. The correction stays empty until the first PATCH and then holds the
// latest reason; the GET route sends only the award, not the reason.
struct Award {
    QString eventId;
    PointAward award;
    std::optional<QString> correction;
    bool operator==(const Award&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("eventId", &Award::eventId), coding::field("award", &Award::award),
                       coding::field("correction", &Award::correction));
};

struct PointsState {
    QList<Award> awards;
    bool operator==(const PointsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("awards", &PointsState::awards));
};

// Team Points are for what happened: a training or match that has not begun has earned none.
std::optional<ServerReply> notBegunRefusal(const DevBackend& backend, const Event& event) {
    // The comparison is strict, so an event whose date is exactly now counts as begun.
    if (backend.now() < event.date)
        return DevBackend::error(409, QStringLiteral("EventNotStarted"));
    return std::nullopt;
}

// Keeps the awards as its saved state and answers the coach's routes from them. Both awarding and
// grouping start from candidates, so the same rule decides who may earn points and who may be put
// in a group.
class TrainingArea : public AreaWith<PointsState>, public TeamPointsSource, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("training"); }

    // The place's Team Points at the team's trainings and matches are the account's.
    void followClaim(const DemoWorld& world, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // An award names only its event, so the team is checked through that event; the place's
        // awards at another team's events keep the place's id.
        for (Award& held : state.awards)
            if (held.award.userId == placeId && eventOfTeam(world, held.eventId, teamId))
                held.award.userId = accountId;
    }

    void seed(DemoWorld& world, const QDateTime& now) override {
        // The coach gave points at every past training of the season.
        for (const Event& event : world.events) {
            if (event.type != u"TRAINING" || event.date >= now)
                continue;
            // No backend is set yet during seeding, so the players' totals come back as 0 here;
            // only their ids are used.
            for (const TrainingPlayer& player : candidates(world, event)) {
                // The remainder is 0 to 4, so each award is 1 to 5 points: a remainder of 3 gives
                // 4. The points come from the ids, not from a random source.
                const qint64 points = 1 + qint64(stableHash(event.id + player.id + QStringLiteral("points")) % 5);
                // The bonus is 0, so the raw and the final points start out equal.
                state.awards.append(Award{event.id, PointAward{player.id, points, 0, points}, std::nullopt});
            }
        }
    }

    QList<TeamPointsGain> teamPointsGains(const DemoWorld& world, const QString& teamId,
                                          const QString& userId) const override {
        // One gain for each award, in the order the awards were made. The final points are used,
        // so a correction changes what the player has gained. An award is passed over when its
        // event is no longer found or belongs to another team.
        QList<TeamPointsGain> gains;
        for (const Award& held : state.awards)
            if (held.award.userId == userId)
                if (const Event* event = world.event(held.eventId); event && event->teamId == teamId)
                    gains.append({event->id, event->title, event->date, held.award.finalPoints});
        return gains;
    }

    // The players who said they would come, the team's guests among them: a guest earns
    // Team Points with the teams it trains with.
    QList<TrainingPlayer> candidates(const DemoWorld& world, const Event& event) const {
        // The event must have a team that the world knows, as both are dereferenced below. The
        // routes call this only after coached has accepted the event.
        QList<TrainingPlayer> players;
        for (const TeamMember& member : world.team(*event.teamId)->members) {
            const DemoResponse* response = world.response(event.id, member.userId);
            // A coach who plays (holds a shirt number) earns Team Points as every player does.
            const bool plays = member.role != u"COACH" || member.jerseyNumber.has_value();
            // No response counts as not coming. A coach without a shirt number is left out even
            // after answering that they will come.
            if (!plays || (member.status != u"ACTIVE" && member.status != u"GUEST") || !response ||
                response->status != ResponseStatus::going)
                continue;
            players.append(TrainingPlayer{member.userId, member.user.name.value_or(QString()),
                                          m_backend ? teamPointsTotal(*m_backend, *event.teamId, member.userId) : 0});
        }
        return players;
    }

    // Returns null when the player has no award at the event. The pointer leads into state.awards,
    // so use it before anything is added to or removed from that list.
    Award* awardOf(const QString& eventId, const QString& userId) {
        for (Award& held : state.awards)
            if (held.eventId == eventId && held.award.userId == userId)
                return &held;
        return nullptr;
    }

    void addRoutes(DevBackend& backend) override {
        // From here on candidates can give each player's real total instead of 0.
        m_backend = &backend;
        DevBackend* b = &backend;
        // The training or match, when the account coaches its team: a coach makes groups and
        // awards Team Points on both.
        const auto coached = [b](Call& call, ServerReply& refusal) -> const Event* {
            // On success the event is returned and refusal is left alone; on null the caller must
            // return refusal. An unknown event is passed on as an empty team id, and the lines
            // below dereference event, so they depend on nonCoachRefusal refusing that id.
            const Event* event = b->world().event(call.param(0));
            if (auto refused =
                    nonCoachRefusal(b->world(), event ? event->teamId.value_or(QString()) : QString(), call.accountID)) {
                refusal = *refused;
                return nullptr;
            }
            // Asked after the coach check, so only a coach of the team learns that the event
            // exists but is of another type.
            if (event->type != u"TRAINING" && event->type != u"GAME") {
                refusal = DevBackend::error(404, QStringLiteral("NotFound"));
                return nullptr;
            }
            return event;
        };
        const auto isCandidate = [this, b](const Event& event, const QString& userId) {
            // The list is built anew for each question, so a player who has since withdrawn is no
            // candidate any more, even with an award already given.
            const QList<TrainingPlayer> players = candidates(b->world(), event);
            return std::any_of(players.cbegin(), players.cend(), [&](const TrainingPlayer& p) { return p.id == userId; });
        };

        backend.on("GET", "events/{}/points", [this, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            // Reading does not ask whether the event has begun; with no awards the answer is an
            // empty list.
            APIContracts::PointAwards answer;
            for (const Award& held : state.awards)
                if (held.eventId == event->id)
                    answer.awards.append(held.award);
            return DevBackend::reply(answer);
        });
        backend.on("POST", "events/{}/points", [this, b, coached, isCandidate](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            if (auto early = notBegunRefusal(*b, *event))
                return *early;
            const auto body = DevBackend::body<APIContracts::PointRequest>(call.request);
            // The body is tested first because the other conditions read it. An award is 1 to 100
            // points; 0 is refused here, though a correction may set it. A player who is not a
            // candidate gets the same error as a wrong number.
            if (!body || body->points < 1 || body->points > 100 || !isCandidate(*event, body->userId))
                return DevBackend::error(400, QStringLiteral("InvalidPoints"));
            // A second award would leave awardOf finding only the first, so later changes must go
            // through PATCH.
            if (awardOf(event->id, body->userId))
                return DevBackend::error(409, QStringLiteral("PointsAlreadyAwarded"));
            const PointAward award{body->userId, body->points, 0, body->points};
            state.awards.append(Award{event->id, award, std::nullopt});
            return DevBackend::reply(APIContracts::PointMutation{award});
        });
        backend.on("PATCH", "events/{}/points", [this, b, coached, isCandidate](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            if (auto early = notBegunRefusal(*b, *event))
                return *early;
            const auto body = DevBackend::body<APIContracts::PointCorrectionRequest>(call.request);
            // Spaces at the ends do not count: "  ok  " has length 2 and is too short, "late" has
            // 4 and passes. A body that could not be read gives 0.
            const qsizetype reasonLength = body ? graphemeCount(body->reason.trimmed()) : 0;
            // Points may go down to 0 here, which takes back the raw points but keeps the award.
            // isNote needs no limit, as the trimmed length is already checked.
            if (!body || body->points < 0 || body->points > 100 || reasonLength < 3 ||
                reasonLength > kLongestCorrectionReason || !TextRules::isNote(body->reason) ||
                !isCandidate(*event, body->userId))
                return DevBackend::error(400, QStringLiteral("InvalidCorrection"));
            Award* held = awardOf(event->id, body->userId);
            if (!held)
                return DevBackend::error(404, QStringLiteral("AwardNotFound"));
            // Guards against two coaches correcting at once. Both see 5 and the first changes it
            // to 3; the second still expects 5 and gets 409 instead of overwriting unseen.
            if (held->award.finalPoints != body->expectedFinalPoints)
                return DevBackend::error(409, QStringLiteral("PointsChanged"));
            held->award.rawPoints = body->points;
            // The bonus given with the award stays: 7 new points and a bonus of 2 make 9.
            held->award.finalPoints = body->points + held->award.appliedBonus;
            held->correction = body->reason.trimmed();
            return DevBackend::reply(APIContracts::PointMutation{held->award});
        });

        backend.on("GET", "events/{}/teams", [this, b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            // Open before the event begins too, so the coach can plan the groups ahead.
            return DevBackend::reply(APIContracts::GroupCandidates{candidates(b->world(), *event)});
        });
        backend.on("POST", "events/{}/teams", [this, b, coached](Call& call) {
            ServerReply refusal;
            const Event* event = coached(call, refusal);
            if (!event)
                return refusal;
            const auto body = DevBackend::body<APIContracts::GroupRequest>(call.request);
            if (!body || body->groupSize < 2 || body->groupSize > 4 || body->userIds.size() < 2 ||
                body->userIds.size() > 100)
                return DevBackend::error(400, QStringLiteral("InvalidGroups"));
            QList<TrainingPlayer> chosen;
            // Walking the candidates rather than the request takes names and points from the
            // backend; an id that is no candidate simply finds no match.
            for (const TrainingPlayer& player : candidates(b->world(), *event))
                if (body->userIds.contains(player.id))
                    chosen.append(player);
            // The set size catches ids that are not candidates, the list size catches repeats. For
            // a, a, b the chosen are 2 and the set is 2, but the list is 3, so it is refused.
            if (chosen.size() != QSet<QString>(body->userIds.cbegin(), body->userIds.cend()).size() ||
                chosen.size() != body->userIds.size())
                return DevBackend::error(400, QStringLiteral("InvalidGroups"));
            // Even groups: strongest first, dealt out back and forth.
            std::stable_sort(chosen.begin(), chosen.end(),
                             [](const TrainingPlayer& x, const TrainingPlayer& y) { return x.points > y.points; });
            // Rounds up, so groupSize is the most a group holds: 7 players in threes give (7 + 2)
            // / 3 = 3 groups, of 3, 2 and 2.
            const qsizetype count = (chosen.size() + body->groupSize - 1) / body->groupSize;
            APIContracts::GroupGeneration answer;
            // The groups are numbered from 1 and must all exist before players are put in by
            // index.
            for (qsizetype i = 0; i < count; ++i)
                answer.groups.append(TrainingGroup{i + 1, {}});
            for (qsizetype i = 0; i < chosen.size(); ++i) {
                const qsizetype round = i / count;
                // Odd rounds run backwards, so the group that got the strongest player waits
                // longest for its second. With 7 players and 3 groups, the first group gets the
                // 1st, 6th and 7th, the second the 2nd and 5th, the third the 3rd and 4th.
                const qsizetype slot = round % 2 == 0 ? i % count : count - 1 - i % count;
                answer.groups[slot].players.append(chosen[i]);
            }
            // The groups are only answered, not kept in the state; asking again deals them afresh
            // from the current points.
            return DevBackend::reply(answer);
        });
    }

private:
    // Null until addRoutes runs, which candidates allows for.
    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makeTrainingArea() {
    return std::make_unique<TrainingArea>();
}

} // namespace devbackend
