// Match plans: the coach's plan for each team's next match, shared with the players.
#include "Routes.h"

#include "matches/MatchPlanContracts.h"

namespace devbackend {

namespace {

struct PlansState {
    QList<MatchPlan> plans;
    bool operator==(const PlansState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("plans", &PlansState::plans));
};

MatchPlan planFor(const DemoWorld& world, const Event& event, const QDateTime& now) {
    const DemoTeam* team = world.team(*event.teamId);
    std::optional<MatchPlan::Person> coach;
    for (const TeamMember& member : team->members)
        if (member.role == u"COACH")
            coach = MatchPlan::Person{member.userId, member.user.name.value_or(QString())};
    const QString opponent = event.title.section(QStringLiteral(" vs. "), 1);
    const QDateTime written = now.addDays(-1);

    MatchPlan plan;
    plan.id = event.id + QStringLiteral("-plan");
    plan.eventId = event.id;
    plan.teamId = team->id;
    plan.opponent = MatchPlan::Opponent{QStringLiteral("opponent-") + QString::number(stableHash(opponent) % 10000),
                                        opponent, std::nullopt};
    plan.event = MatchPlan::EventInfo{event.id, event.title, event.date, event.location};
    const std::pair<MatchPlan::SectionKey, const char*> texts[] = {
        {MatchPlan::SectionKey::general, "Start aggressive from the serve line and keep the first ball high."},
        {MatchPlan::SectionKey::serveTargets, "Zone 1 and the seam between their outside and libero."},
        {MatchPlan::SectionKey::mainAttackers, "Their #9 scores most on the cross from position 4."},
        {MatchPlan::SectionKey::blockStrategy, "Commit on the quick middle, read the outsides."},
    };
    for (const auto& [key, text] : texts)
        plan.sections.append(MatchPlan::Section{key, QString::fromUtf8(text), 1, coach, written});
    MatchPlan::Card card;
    card.id = plan.id + QStringLiteral("-card-1");
    card.label = QStringLiteral("Rotation 1");
    card.players = {MatchPlan::OpponentPlayer{card.id + QStringLiteral("-9"), 9, QStringLiteral("Berg"), QStringLiteral("OUTSIDE")},
                    MatchPlan::OpponentPlayer{card.id + QStringLiteral("-4"), 4, QStringLiteral("Nowak"), QStringLiteral("SETTER")}};
    card.notes = QStringLiteral("The setter likes the back set when passing is good.");
    card.block = QStringLiteral("Double block on #9.");
    card.attackDirections = {MatchPlan::AttackDirection{card.id + QStringLiteral("-a"), {0.15, 0.2}, {0.8, 0.85},
                                                        MatchPlan::AttackDirection::Emphasis::main}};
    card.revision = 1;
    card.lastEditedBy = coach;
    card.updatedAt = written;
    plan.cards.append(card);
    plan.sharedAt = written;
    plan.sharedBy = coach;
    plan.createdBy = coach;
    plan.createdAt = written.addDays(-1);
    plan.updatedAt = written;
    return plan;
}

class MatchPlansArea : public AreaWith<PlansState> {
public:
    QString name() const override { return QStringLiteral("matchPlans"); }

    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams)
            for (const Event& event : world.events)
                if (event.teamId == team.id && event.type == u"GAME" && event.date > now) {
                    state.plans.append(planFor(world, event, now));
                    break;
                }
    }

    void addRoutes(DevBackend& backend) override {
        DevBackend* b = &backend;
        backend.on("GET", "events/{}/match-plan", [this, b](Call& call) {
            const Event* event = b->world().event(call.param(0));
            if (!event || event->type != u"GAME" || !b->world().canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            MatchPlanContracts::Read answer;
            answer.canManage = b->world().isCoach(*event->teamId, call.accountID);
            for (const MatchPlan& plan : state.plans)
                if (plan.eventId == event->id && (answer.canManage || plan.sharedAt))
                    answer.plan = plan;
            return DevBackend::reply(answer);
        });
    }
};

} // namespace

std::unique_ptr<Area> makeMatchPlansArea() {
    return std::make_unique<MatchPlansArea>();
}

} // namespace devbackend
