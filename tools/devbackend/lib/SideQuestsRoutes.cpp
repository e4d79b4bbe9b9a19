// Side quests: every member's season progress on the four quests, the packs their steps
// unlocked (some opened, most still to open), and the coach's settings with the team's
// duty types. Members read their own board and open their own packs; only the team's
// coaches change the settings.
#include "Routes.h"

#include "squad/SideQuests.h"

#include <algorithm>

namespace devbackend {

namespace {

struct StoredSideQuestPack {
    QString teamId;
    QString userId;
    SideQuests::Pack pack;
    bool operator==(const StoredSideQuestPack&) const = default;
    static constexpr auto coding = coding::fields(coding::field("teamId", &StoredSideQuestPack::teamId),
                                                  coding::field("userId", &StoredSideQuestPack::userId),
                                                  coding::field("pack", &StoredSideQuestPack::pack));
};

struct TeamSideQuests {
    QString teamId;
    SideQuests::Settings settings;
    QList<SideQuests::DutyType> dutyTypes;
    bool operator==(const TeamSideQuests&) const = default;
    static constexpr auto coding = coding::fields(coding::field("teamId", &TeamSideQuests::teamId),
                                                  coding::field("settings", &TeamSideQuests::settings),
                                                  coding::field("dutyTypes", &TeamSideQuests::dutyTypes));
};

// A member's units of one quest this season, as the demo club's season left them.
struct SideQuestCount {
    QString teamId;
    QString userId;
    SideQuests::Quest quest = SideQuests::Quest::scout;
    qint64 count = 0;
    bool operator==(const SideQuestCount&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("teamId", &SideQuestCount::teamId), coding::field("userId", &SideQuestCount::userId),
        coding::field("quest", &SideQuestCount::quest), coding::field("count", &SideQuestCount::count));
};

struct SideQuestsState {
    // The teams whose coaches changed their settings; every other team has the defaults.
    QList<TeamSideQuests> teams;
    QList<StoredSideQuestPack> packs;
    QList<SideQuestCount> counts;
    // "<team>:<user>" boards whose packs an earlier backend made when they were first read.
    QList<QString> seeded;
    bool operator==(const SideQuestsState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("teams", &SideQuestsState::teams),
                                                  coding::field("packs", &SideQuestsState::packs),
                                                  coding::field("counts", &SideQuestsState::counts).orDefault(),
                                                  coding::field("seeded", &SideQuestsState::seeded).orDefault());
};

// What every team's side quests start as: every quest on, two duties each before the Helper
// quest counts, and the usual duty types, driving to away games counting as a drive.
TeamSideQuests defaultSideQuests(const QString& teamId) {
    TeamSideQuests rules;
    rules.teamId = teamId;
    rules.settings = {true, true, true, true, 2};
    rules.dutyTypes = {{teamId + QStringLiteral("-drive"), QStringLiteral("Driving to away games"), true},
                       {teamId + QStringLiteral("-kit"), QStringLiteral("Washing the kit"), false},
                       {teamId + QStringLiteral("-score"), QStringLiteral("Scoreboard"), false}};
    return rules;
}

// The steps of every quest: a pack at each, medals at the fifth, tenth and twentieth unit.
QList<SideQuests::Step> sideQuestSteps() {
    using SideQuests::Medal;
    return {{1, 2, std::nullopt}, {3, 3, std::nullopt}, {5, 5, Medal::bronze}, {10, 8, Medal::silver},
            {20, 12, Medal::gold}};
}

class SideQuestsArea : public AreaWith<SideQuestsState>, public TeamPointsSource, public AccountKept,
                       public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("sideQuests"); }

    // The place's packs and counts on the team, and its board's mark, are the account's.
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        for (StoredSideQuestPack& stored : state.packs)
            if (stored.teamId == teamId && stored.userId == placeId)
                stored.userId = accountId;
        for (SideQuestCount& count : state.counts)
            if (count.teamId == teamId && count.userId == placeId)
                count.userId = accountId;
        for (QString& mark : state.seeded)
            if (mark == teamId + u':' + placeId)
                mark = teamId + u':' + accountId;
    }

    // A deleted account's packs and counts go, and its boards' marks with them.
    void forgetAccount(const DemoPerson& person) override {
        const QString& accountId = person.id;
        state.packs.removeIf([&](const StoredSideQuestPack& p) { return p.userId == accountId; });
        state.counts.removeIf([&](const SideQuestCount& c) { return c.userId == accountId; });
        const QString mark = QStringLiteral(":") + accountId;
        state.seeded.removeIf([&](const QString& key) { return key.endsWith(mark); });
    }

    // An opened pack pays its Team Points.
    QList<TeamPointsGain> teamPointsGains(const DemoWorld&, const QString& teamId,
                                          const QString& userId) const override {
        QList<TeamPointsGain> gains;
        for (const StoredSideQuestPack& stored : state.packs)
            if (stored.teamId == teamId && stored.userId == userId && stored.pack.openedAt)
                gains.append({stored.pack.id, stored.pack.title(), *stored.pack.openedAt, stored.pack.teamPoints});
        return gains;
    }

    // The demo club's teams have a season behind them: each member's counts (stable per
    // member and quest, so the club is the same each run) and the packs their steps unlocked,
    // the first two opened. A team made later starts at nothing and earns its packs.
    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams)
            for (const TeamMember& member : team.members) {
                if (member.userId.isEmpty() || member.status != u"ACTIVE")
                    continue;
                int made = 0;
                for (SideQuests::Quest quest : SideQuests::allQuests) {
                    const qint64 units =
                        qint64(stableHash(team.id + u':' + member.userId + u':' + coding::raw(quest)) % 12);
                    state.counts.append({team.id, member.userId, quest, units});
                    for (const SideQuests::Step& step : sideQuestSteps()) {
                        if (step.at > units)
                            break;
                        SideQuests::Pack pack;
                        pack.id = QStringLiteral("sqp-%1-%2-%3-%4")
                                      .arg(team.id, member.userId, coding::raw(quest).toLower(), QString::number(step.at));
                        pack.quest = quest;
                        pack.step = step.at;
                        pack.medal = step.medal;
                        pack.teamPoints = step.teamPoints;
                        pack.unlockedAt = now.addDays(-14 + made);
                        if (made < 2)
                            pack.openedAt = now.addDays(-10 + made);
                        state.packs.append({team.id, member.userId, pack});
                        ++made;
                    }
                }
            }
    }

    void addRoutes(DevBackend& backend) override {
        m_backend = &backend;
        backend.on("GET", "teams/{}/side-quests", [this](Call& call) {
            const QString team = call.param(0);
            if (!m_backend->world().member(team, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return DevBackend::reply(board(team, call.accountID));
        });
        backend.on("POST", "teams/{}/side-quests/packs/{}/open", [this](Call& call) {
            const QString team = call.param(0);
            if (!m_backend->world().member(team, call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            for (StoredSideQuestPack& stored : state.packs) {
                if (stored.teamId != team || stored.userId != call.accountID || stored.pack.id != call.param(1))
                    continue;
                if (stored.pack.openedAt)
                    return DevBackend::error(409, QStringLiteral("PackAlreadyOpened"));
                stored.pack.openedAt = m_backend->now();
                return DevBackend::reply(SideQuests::Opened{stored.pack});
            }
            return DevBackend::error(404, QStringLiteral("PackNotFound"));
        });
        backend.on("GET", "teams/{}/side-quests/settings", [this](Call& call) {
            if (auto refusal = nonCoachRefusal(m_backend->world(), call.param(0), call.accountID))
                return *refusal;
            return DevBackend::reply(payload(rulesOf(call.param(0))));
        });
        backend.on("PATCH", "teams/{}/side-quests/settings", [this](Call& call) {
            if (auto refusal = nonCoachRefusal(m_backend->world(), call.param(0), call.accountID))
                return *refusal;
            TeamSideQuests rules = rulesOf(call.param(0));
            const QJsonObject body = call.request.json();
            if (body.contains(QStringLiteral("drivingDutyTypeIds"))) {
                const auto driving = DevBackend::body<SideQuests::DrivingBody>(call.request);
                if (!driving)
                    return DevBackend::error(400, QStringLiteral("InvalidBody"));
                for (const QString& id : driving->drivingDutyTypeIds)
                    if (std::none_of(rules.dutyTypes.cbegin(), rules.dutyTypes.cend(),
                                     [&](const SideQuests::DutyType& type) { return type.id == id; }))
                        return DevBackend::error(400, QStringLiteral("UnknownDutyType"));
                for (SideQuests::DutyType& type : rules.dutyTypes)
                    type.drivingDuty = driving->drivingDutyTypeIds.contains(type.id);
            } else {
                const auto settings = DevBackend::body<SideQuests::Settings>(call.request);
                if (!settings || settings->helperAllowance < 0 || settings->helperAllowance > 20)
                    return DevBackend::error(400, QStringLiteral("InvalidBody"));
                rules.settings = *settings;
            }
            keep(rules);
            return DevBackend::reply(payload(rules));
        });
    }

private:
    // The team's settings from now on (its defaults until they first change).
    void keep(const TeamSideQuests& rules) {
        for (TeamSideQuests& held : state.teams)
            if (held.teamId == rules.teamId) {
                held = rules;
                return;
            }
        state.teams.append(rules);
    }

    static SideQuests::SettingsPayload payload(const TeamSideQuests& rules) {
        return {rules.settings, rules.dutyTypes};
    }

    // A member's units of a quest: what the season gave, nothing for one who has done none.
    qint64 count(const QString& team, const QString& user, SideQuests::Quest quest) const {
        for (const SideQuestCount& held : state.counts)
            if (held.teamId == team && held.userId == user && held.quest == quest)
                return held.count;
        return 0;
    }

    TeamSideQuests rulesOf(const QString& team) const {
        for (const TeamSideQuests& rules : state.teams)
            if (rules.teamId == team)
                return rules;
        return defaultSideQuests(team);
    }

    SideQuests::Board board(const QString& team, const QString& user) const {
        SideQuests::Board answer;
        // The screens put "Season " before it themselves.
        answer.season = QString::number(m_backend->now().date().year());
        const TeamSideQuests rules = rulesOf(team);
        for (SideQuests::Quest quest : SideQuests::allQuests) {
            if (!rules.settings.isOn(quest))
                continue;
            SideQuests::Progress progress;
            progress.quest = quest;
            progress.count = count(team, user, quest);
            progress.steps = sideQuestSteps();
            for (const SideQuests::Step& step : progress.steps) {
                if (step.at > progress.count) {
                    progress.next = step;
                    break;
                }
                if (step.medal)
                    progress.medal = step.medal;
            }
            answer.quests.append(progress);
        }
        for (const StoredSideQuestPack& stored : state.packs)
            if (stored.teamId == team && stored.userId == user)
                answer.packs.append(stored.pack);
        return answer;
    }

    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makeSideQuestsArea() {
    return std::make_unique<SideQuestsArea>();
}

} // namespace devbackend
