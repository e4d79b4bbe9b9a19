// Training plans and the drill library: each training's plan of timed blocks, the
// players going with their positions, drill categories (shared and the team's own) and
// the library of drills, searched by fit with the players going.
#include "PlannerRoutes.h"
#include "Routes.h"
#include "TextRules.h"

#include "planner/data/DrillPlacement.h"
#include "planner/data/PlannerContracts.h"
#include "events/TextLength.h"

#include <QJsonObject>
#include <algorithm>

namespace devbackend {

namespace {

using namespace PlannerContracts;

// Each team holds its own copies, even of drills with the scope "ORGANIZATION", so changing or
// deleting one does not touch another team's library.
struct StoredDrill {
    QString teamId;
    LibraryDrill drill;
    static constexpr auto coding =
        coding::fields(coding::field("teamId", &StoredDrill::teamId), coding::field("drill", &StoredDrill::drill));
};

// One store for all teams, told apart by teamId; a category without a teamId is shared by them
// all. planFor() keeps it to one plan per training.
struct PlannerState {
    QList<TrainingPlan> plans;
    QList<DrillCategory> categories;
    QList<StoredDrill> drills;
    static constexpr auto coding =
        coding::fields(coding::field("plans", &PlannerState::plans), coding::field("categories", &PlannerState::categories),
                       coding::field("drills", &PlannerState::drills));
};

// Serves both creating and renaming a category; the handlers trim the label before they check and
// store it.
struct LabelBody {
    QString label;
    static constexpr auto coding = coding::fields(coding::field("label", &LabelBody::label));
};
// The complete new set for a drill, not additions to it.
struct CategoryIDsBody {
    QList<QString> categoryIds;
    static constexpr auto coding = coding::fields(coding::field("categoryIds", &CategoryIDsBody::categoryIds));
};
struct LibraryCopyBody {
    QString libraryDrillId;
    static constexpr auto coding = coding::fields(coding::field("libraryDrillId", &LibraryCopyBody::libraryDrillId));
};

// Places are fractions of the court, from 0 to 1, as sixOnSix() shows when it divides metres by
// the court's size. The id given here is provisional: the drill builders replace it with one that
// also names the phase, as the same slot appears in several phases.
DrillContent::Marker player(const QString& slot, double x, double y) {
    return {QStringLiteral("m-") + slot, QStringLiteral("participant"), slot, std::nullopt, x, y, std::nullopt};
}

// A full-court serve-receive drill: a server, a passer, a setter and a target, in three
// phases (serve, pass, set).
DrillContent serveReceive(const QString& key) {
    DrillContent content;
    content.court.mode = QStringLiteral("FULL");
    const QStringList roles{"OUTSIDE", "SETTER", "OPPOSITE", "OUTSIDE"};
    // Slot ids grow from the drill's key, as in key-s1 to key-s4. The key has to differ between
    // drills and teams or their slots would share ids.
    for (int i = 0; i < roles.size(); ++i)
        content.participantSlots.append({key + QStringLiteral("-s") + QString::number(i + 1), roles[i], std::nullopt});
    auto slot = [&](int i) { return content.participantSlots[i].id; };
    const QStringList labels{"Serve", "Pass", "Set"};
    // Indexed by phase, then by slot, so there must be a row for each label and a pair for each
    // role.
    const QList<QList<std::pair<double, double>>> spots = {
        {{0.85, 0.05}, {0.5, 0.55}, {0.15, 0.8}, {0.85, 0.85}},
        {{0.85, 0.05}, {0.6, 0.58}, {0.2, 0.78}, {0.6, 0.82}},
        {{0.85, 0.05}, {0.6, 0.58}, {0.15, 0.6}, {0.6, 0.82}},
    };
    for (int p = 0; p < labels.size(); ++p) {
        DrillContent::Phase phase;
        phase.id = key + QStringLiteral("-p") + QString::number(p + 1);
        phase.label = labels[p];
        for (int i = 0; i < roles.size(); ++i) {
            DrillContent::Marker marker = player(slot(i), spots[p][i].first, spots[p][i].second);
            // The phase is part of the marker's id, while the slot id inside the marker stays the
            // same and ties one player's markers together across phases.
            marker.id = phase.id + QStringLiteral("-") + slot(i);
            phase.markers.append(marker);
        }
        // The ball sits on whoever has it: server, passer, then setter, which are slots 0, 1 and
        // 2, the same numbers as the phases. qMin keeps the index at 2 should a phase be added.
        DrillContent::Marker ball{phase.id + QStringLiteral("-ball"), QStringLiteral("ball"), std::nullopt,
                                  std::nullopt, spots[p][qMin(p, 2)].first, spots[p][qMin(p, 2)].second, std::nullopt};
        phase.markers.append(ball);
        // The first phase has nowhere for the ball to come from, so it gets no arrow.
        if (p > 0) {
            DrillContent::MovementPath flight;
            flight.id = phase.id + QStringLiteral("-flight");
            flight.kind = QStringLiteral("ball");
            flight.ballAction = p == 1 ? QStringLiteral("pass") : QStringLiteral("set");
            // Runs from the holder's spot in the previous phase to the new holder's spot in this
            // one. For the pass (p = 1) that is from 0.85, 0.05 to 0.6, 0.58; for the set (p = 2)
            // it goes on from there to 0.15, 0.6.
            flight.points = {{spots[p - 1][p - 1].first, spots[p - 1][p - 1].second}, {spots[p][p].first, spots[p][p].second}};
            phase.movementPaths.append(flight);
        }
        content.phases.append(phase);
    }
    return content;
}

// A full-court transition drill in four phases (serve, pass, set, attack) that shows every
// kind of arrow, a bent pass, a hand-drawn stroke, two cones, the ball and a note.
DrillContent transitionAttack(const QString& key) {
    DrillContent content;
    content.court.mode = QStringLiteral("FULL");
    const QStringList roles{"OUTSIDE", "SETTER", "MIDDLE", "OPPOSITE"};
    for (int i = 0; i < roles.size(); ++i)
        content.participantSlots.append({key + QStringLiteral("-s") + QString::number(i + 1), roles[i], std::nullopt});
    const QStringList labels{"Serve", "Pass", "Set", "Attack"};
    // Server far side; passer, setter, middle and opposite on the near side.
    const QList<QList<std::pair<double, double>>> spots = {
        {{0.8, 0.62}, {0.65, 0.56}, {0.5, 0.58}, {0.2, 0.6}},
        {{0.8, 0.7}, {0.65, 0.53}, {0.5, 0.56}, {0.2, 0.62}},
        {{0.7, 0.6}, {0.65, 0.53}, {0.45, 0.53}, {0.2, 0.58}},
        {{0.7, 0.55}, {0.62, 0.55}, {0.45, 0.52}, {0.15, 0.53}},
    };
    // The ball has a track of its own because the server has no slot here. The serve's arrow ends
    // where the ball stands in the next phase, with the passer at 0.8, 0.7; in the third phase it
    // is with the setter at 0.65, 0.53.
    const QList<std::pair<double, double>> ball = {{0.85, 0.02}, {0.8, 0.7}, {0.65, 0.53}, {0.45, 0.52}};
    for (int p = 0; p < labels.size(); ++p) {
        DrillContent::Phase phase;
        phase.id = key + QStringLiteral("-p") + QString::number(p + 1);
        phase.label = labels[p];
        // The first phase has none before it to move from, so its transition time stays unset.
        if (p > 0)
            phase.transitionMs = 900;
        // Shared by the markers and the arrows, so an arrow's end names a marker that is really in
        // the phase. It reads phase.id, which therefore has to be set first.
        auto markerID = [&](int i) { return phase.id + QStringLiteral("-") + content.participantSlots[i].id; };
        for (int i = 0; i < roles.size(); ++i) {
            DrillContent::Marker marker = player(content.participantSlots[i].id, spots[p][i].first, spots[p][i].second);
            marker.id = markerID(i);
            phase.markers.append(marker);
        }
        // Ball, cones and note take their ids from the drill's key and not from the phase, so each
        // keeps one id through all four phases, unlike the players' markers.
        phase.markers.append({key + QStringLiteral("-ball"), QStringLiteral("ball"), std::nullopt, std::nullopt,
                              ball[p].first, ball[p].second, std::nullopt});
        phase.markers.append({key + QStringLiteral("-cone1"), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.1,
                              0.9, true});
        phase.markers.append({key + QStringLiteral("-cone2"), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.9,
                              0.9, true});
        phase.markers.append({key + QStringLiteral("-note"), QStringLiteral("note"), std::nullopt,
                              QStringLiteral("Call the ball early"), 0.5, 0.85, true});
        // The last two arguments are slot indexes, turned into marker ids of this phase. An empty
        // one leaves that end of the arrow tied to no marker, just to its point.
        auto path = [&](const QString& name, const QString& kind, std::optional<QString> action,
                        QList<DrillContent::Point> points, std::optional<int> from, std::optional<int> to) {
            DrillContent::MovementPath movement;
            movement.id = phase.id + QStringLiteral("-") + name;
            movement.kind = kind;
            movement.ballAction = std::move(action);
            movement.points = std::move(points);
            if (from)
                movement.fromMarkerId = markerID(*from);
            if (to)
                movement.toMarkerId = markerID(*to);
            phase.movementPaths.append(movement);
        };
        // Gives the slot's place in the phase being built, so arrows start where the markers stand
        // even when the numbers in spots change.
        const auto at = [&](int i) { return DrillContent::Point{spots[p][i].first, spots[p][i].second}; };
        switch (p) {
        case 0:
            // The serve starts from a point where no marker of a player stands, so both of its
            // ends are left untied.
            path("serve", "ball", QStringLiteral("serve"), {{0.85, 0.02}, {0.8, 0.7}}, std::nullopt, std::nullopt);
            // Runs lead to the player's place in the next phase: the passer goes from 0.8, 0.62 to
            // 0.8, 0.7, which is where the second phase puts slot 0. Moving a spot means moving
            // the end of the run before it too.
            path("run", "run", std::nullopt, {at(0), {0.8, 0.7}}, 0, std::nullopt);
            phase.inkStrokes.append({phase.id + QStringLiteral("-ink"),
                                     {{0.3, 0.75}, {0.35, 0.78}, {0.42, 0.8}, {0.5, 0.8}, {0.58, 0.78}},
                                     QStringLiteral("#1857F5"),
                                     3});
            break;
        case 1:
            // The pass bends towards the net.
            path("pass", "ball", QStringLiteral("pass"), {at(0), {0.8, 0.58}, at(1)}, 0, 1);
            // The middle runs to 0.45, 0.53, its place in the third phase.
            path("run", "run", std::nullopt, {at(2), {0.45, 0.53}}, 2, std::nullopt);
            break;
        case 2:
            path("set", "ball", QStringLiteral("set"), {at(1), at(3)}, 1, 3);
            // A loose ball with both ends untied, there so that the "free" action is drawn
            // somewhere.
            path("free", "ball", QStringLiteral("free"), {{0.9, 0.95}, {0.75, 0.75}}, std::nullopt, std::nullopt);
            break;
        // Reached by the fourth phase alone, the attack, as p runs from 0 to 3.
        default:
            path("attack", "ball", QStringLiteral("attack"), {at(3), {0.3, 0.2}}, 3, std::nullopt);
            path("cover", "run", std::nullopt, {at(0), {0.6, 0.62}}, 0, std::nullopt);
            break;
        }
        content.phases.append(phase);
    }
    return content;
}

// A half-court drill of `players` universal slots in one phase.
DrillContent halfCourt(const QString& key, int players) {
    DrillContent content;
    content.court.mode = QStringLiteral("HALF");
    DrillContent::Phase phase;
    phase.id = key + QStringLiteral("-p1");
    phase.label = QStringLiteral("Phase 1");
    for (int i = 0; i < players; ++i) {
        const QString slot = key + QStringLiteral("-s") + QString::number(i + 1);
        content.participantSlots.append({slot, QStringLiteral("UNIVERSAL"), std::nullopt});
        // Spreads the players evenly from 0.2 to 0.8 along the middle line: two stand at 0.2 and
        // 0.8, three at 0.2, 0.5 and 0.8. With one player qMax makes the divisor 1 instead of 0,
        // and that player stands at 0.2.
        DrillContent::Marker marker = player(slot, 0.2 + 0.6 * i / qMax(1, players - 1), 0.5);
        marker.id = phase.id + QStringLiteral("-") + slot;
        phase.markers.append(marker);
    }
    content.phases.append(phase);
    return content;
}

// Six on six on a full court, each side in its rotation spots (1 to 6, in metres from the
// left sideline and from the far baseline), the far side the near side turned round the
// court's centre so both face the net.
DrillContent sixOnSix(const QString& key) {
    DrillContent content;
    content.court.mode = QStringLiteral("FULL");
    DrillContent::Phase phase;
    phase.id = key + QStringLiteral("-p1");
    phase.label = QStringLiteral("Phase 1");
    // The list order is the rotation order, so index 0 is position 1. Metres are turned into
    // fractions below with a court 9 wide and 18 long.
    const QList<std::pair<double, double>> spots{{7.65, 15.5}, {7.65, 10.8}, {4.5, 10.8},
                                                 {1.35, 10.8}, {1.35, 15.5}, {4.5, 15.5}};
    for (int side = 0; side < 2; ++side)
        for (qsizetype i = 0; i < spots.size(); ++i) {
            // Numbering runs on across the net: the near side gets s1 to s6 and the far side, with
            // 6 added, s7 to s12.
            const QString slot = key + QStringLiteral("-s") + QString::number(side * spots.size() + i + 1);
            content.participantSlots.append({slot, QStringLiteral("UNIVERSAL"), std::nullopt});
            const double x = spots[i].first / 9.0;
            const double y = spots[i].second / 18.0;
            // Both axes are turned for the far side, not just the length, or its right and left
            // would be swapped. Position 1 at 7.65, 15.5 becomes about 0.85, 0.86 on the near side
            // and 0.15, 0.14 on the far side.
            DrillContent::Marker marker = side == 0 ? player(slot, x, y) : player(slot, 1.0 - x, 1.0 - y);
            marker.id = phase.id + QStringLiteral("-") + slot;
            phase.markers.append(marker);
        }
    content.phases.append(phase);
    return content;
}

// A request for a training runs through gated(), then training(), which checks membership and sees
// that the team has a library. Changes also ask manages(). planFor() finds or makes the plan to
// write to, and answer() reads it back. Routes for a single category or drill go through
// ownCategory() and ownDrill() instead. These helpers hand out pointers and references into the
// lists in state, so one must not be kept across an append or removal on the same list.
class PlannerArea : public AreaWith<PlannerState>, public PlaceClaimed {
public:
    // Public so that plannerSwitches() can hand it out. It sits beside state, not in it, so it is
    // not among the fields that PlannerState encodes.
    PlannerSwitches switches;

    QString name() const override { return QStringLiteral("planner"); }

    // The team's training plans place the account where they placed the place (a drill's
    // assignments, its groups).
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        for (TrainingPlan& plan : state.plans)
            if (plan.teamId == teamId)
                followClaimIn(plan, placeId, accountId);
    }

    // The order matters: shared categories first, because seedDrills() looks them up by key, then
    // each team's drills, then the plans, whose blocks are copied from those drills. A drill
    // seeded before the categories would be filed under none.
    void seed(DemoWorld& world, const QDateTime& now) override {
        const QList<std::tuple<QString, QString, QString>> shared = {
            {"SKILL", "skill.serve", "Serve"},          {"SKILL", "skill.serve-receive", "Serve receive"},
            {"SKILL", "skill.set", "Set"},              {"SKILL", "skill.attack", "Attack"},
            {"SKILL", "skill.block", "Block"},          {"SKILL", "skill.defense", "Defense"},
            {"SESSION_PART", "part.warm-up", "Warm-up"}, {"SESSION_PART", "part.cool-down", "Cool-down"},
            {"LEVEL", "level.beginner", "Beginner"},    {"LEVEL", "level.advanced", "Advanced"},
        };
        qint64 order = 0;
        for (const auto& [group, key, label] : shared)
            state.categories.append({QStringLiteral("cat-") + key, group, key, label, std::nullopt, ++order});
        // The numbering goes on from the ten shared categories, so the first team's own is 11, the
        // second's 12. The id has to be built as in ensureLibrary(), which knows a furnished team
        // by it.
        for (const DemoTeam& team : world.teams) {
            state.categories.append({QStringLiteral("cat-own-") + team.id, QStringLiteral("CUSTOM"),
                                     QStringLiteral("custom.favourites"), QStringLiteral("Team favourites"), team.id,
                                     ++order});
            seedDrills(team.id);
        }
        // Every training the calendar still lists as coming has its plan: that list begins at
        // the start of the day, so a training begun an hour ago is still there with its blocks.
        const QDateTime planned = now.addDays(-1);
        for (const Event& event : world.events) {
            if (event.type != u"TRAINING" || event.date < planned || !event.teamId)
                continue;
            TrainingPlan plan;
            plan.id = QStringLiteral("plan-") + event.id;
            plan.eventId = event.id;
            plan.teamId = *event.teamId;
            // A key find() does not know is passed over, so the plan is just shorter. Each key
            // occurs once here, which keeps the block ids, made of event and key, distinct within
            // the plan.
            for (const QString& drillKey : {QStringLiteral("transition"), QStringLiteral("warm-up"), QStringLiteral("serve-receive"),
                                            QStringLiteral("six-on-six")})
                if (const StoredDrill* drill = find(plan.teamId, drillKey))
                    plan.blocks.append(copy(drill->drill, event.id + QStringLiteral("-") + drillKey, going(world, event)));
            state.plans.append(plan);
        }
    }

    void addRoutes(DevBackend& backend) override {
        m_backend = &backend;
        // A training's plan is its team's; a category or drill of the library its team's coaches'.
        backend.rightsFor(QStringLiteral("events/{}/training-plan"),
                          [this](const Call& call) { return DevBackend::refuseUnless(plannedTraining(call)); });
        backend.rightsFor(QStringLiteral("drill-categories/{}"),
                          [this](const Call& call) { return DevBackend::refuseUnless(ownCategory(call)); });
        backend.rightsFor(QStringLiteral("library-drills/{}"),
                          [this](const Call& call) { return DevBackend::refuseUnless(ownDrill(call)); });
        backend.rightsFor(QStringLiteral("training-blocks/{}"),
                          [this](const Call& call) -> std::optional<ServerReply> {
            // Blocks have no list of their own, so the plan is found through the block and the
            // team through the plan's training. Unlike the rights above, this one answers a member
            // who does not manage the training with 403, where an unknown block gets 404.
            for (const TrainingPlan& plan : state.plans)
                for (const TrainingBlock& block : plan.blocks)
                    if (block.id == call.param(0)) {
                        const Event* event = m_backend->world().event(plan.eventId);
                        if (auto refusal = outsiderRefusal(m_backend->world(),
                                                           event ? event->teamId.value_or(QString()) : QString(),
                                                           call.accountID))
                            return refusal;
                        if (!manages(*event, call.accountID))
                            return DevBackend::error(403, "Forbidden");
                        return std::nullopt;
                    }
            return DevBackend::error(404, "NotFound");
        });
        // Turns away just the member who may not manage the training. If the training is not found
        // it lets the call pass, and the handler answers 404.
        const auto planner = [this](const Call& call) -> std::optional<ServerReply> {
            const Event* event = plannedTraining(call);
            if (event && !manages(*event, call.accountID))
                return DevBackend::error(403, "Forbidden");
            return std::nullopt;
        };
        backend.on("GET", "events/{}/training-plan", [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                return DevBackend::reply(answer(*event, call.accountID));
            });
        });
        backend.on("PUT", "events/{}/training-plan", DevBackend::Guarded{planner, [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                if (!manages(*event, call.accountID))
                    return DevBackend::error(403, "Forbidden");
                const auto body = DevBackend::body<Snapshot>(call.request);
                if (!body)
                    return DevBackend::error(400, "That plan couldn’t be read.");
                // The sent blocks replace the old ones completely, so a block left out is gone.
                // planFor() makes the plan if there is none, and comes after the body is read so
                // that an unreadable one does not leave an empty plan behind.
                planFor(*event).blocks = body->blocks;
                return DevBackend::reply(answer(*event, call.accountID));
            });
        }});
        backend.on("GET", "events/{}/training-plan/participants", [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                return DevBackend::reply(Participants{going(*event)});
            });
        });
        backend.on("GET", "events/{}/training-plan/categories", [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                return DevBackend::reply(Categories{categoriesOf(*event->teamId)});
            });
        });
        backend.on("POST", "events/{}/training-plan/categories", DevBackend::Guarded{planner, [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                if (!manages(*event, call.accountID))
                    return DevBackend::error(403, "Forbidden");
                const auto body = DevBackend::body<LabelBody>(call.request);
                // Tested on the trimmed label, so spaces alone count as no name.
                if (!body || body->label.trimmed().isEmpty())
                    return DevBackend::error(400, "A category needs a name.");
                // The figure 60 in the message is written by hand and has to follow
                // kLongestCategoryLabel.
                if (!TextRules::isLine(body->label.trimmed(), PlannerContracts::kLongestCategoryLabel))
                    return DevBackend::error(400, "A category name can be up to 60 characters.");
                // The key is made from the label in lower case, so " Warm Legs " is stored as
                // "Warm Legs" with the key "custom.warm legs". Two categories of the same label
                // share a key; the id tells them apart.
                DrillCategory category{m_backend->newID(QStringLiteral("cat")), QStringLiteral("CUSTOM"),
                                       QStringLiteral("custom.") + body->label.trimmed().toLower(),
                                       body->label.trimmed(), *event->teamId, qint64(state.categories.size() + 1)};
                state.categories.append(category);
                return DevBackend::reply(CreatedCategory{category}, 201);
            });
        }});
        backend.on("GET", "events/{}/training-plan/library/search", [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                return DevBackend::reply(search(*event, call));
            });
        });
        backend.on("POST", "events/{}/training-plan/blocks/from-library",
                   DevBackend::Guarded{planner, [this](Call& call) {
            return gated([&]() -> ServerReply {
                const Event* event = training(call);
                if (!event)
                    return DevBackend::error(404, "NotFound");
                if (!manages(*event, call.accountID))
                    return DevBackend::error(403, "Forbidden");
                const auto body = DevBackend::body<LibraryCopyBody>(call.request);
                // An unreadable body and a drill outside the team's library both end as null here
                // and get the same 404.
                const StoredDrill* drill = body ? visibleDrill(*event->teamId, body->libraryDrillId) : nullptr;
                if (!drill)
                    return DevBackend::error(404, "NotFound");
                // Players are cast from those going at this moment; a later answer to the training
                // does not change the block. The fresh id lets the same drill be added to a plan
                // more than once.
                TrainingBlock block =
                    copy(drill->drill, m_backend->newID(QStringLiteral("block")), going(m_backend->world(), *event));
                planFor(*event).blocks.append(block);
                return DevBackend::reply(CopiedBlock{block});
            });
        }});
        backend.on("POST", "training-blocks/{}/pin", [this](Call& call) {
            return gated([&]() -> ServerReply {
                for (TrainingPlan& plan : state.plans) {
                    for (TrainingBlock& block : plan.blocks) {
                        if (block.id != call.param(0))
                            continue;
                        // The caller coaches the block's team (the route's rights).
                        StoredDrill stored{plan.teamId, {}};
                        // Saves the block as a new drill of the block's team. The drill gets its
                        // own copy of the content, so later edits to the plan leave the library as
                        // it is.
                        stored.drill.id = m_backend->newID(QStringLiteral("drill"));
                        stored.drill.name = block.title.value_or(QStringLiteral("Team drill"));
                        stored.drill.scope = QStringLiteral("TEAM");
                        stored.drill.source = QStringLiteral("team");
                        stored.drill.defaultDurationMin = block.durationMin;
                        stored.drill.drillContent = block.drillContent;
                        stored.drill.notes = block.notes;
                        stored.drill.objective = block.objective;
                        // Set to an empty list rather than left unset: the drill is filed under
                        // nothing until a PATCH files it.
                        stored.drill.categories = QList<DrillCategory>();
                        state.drills.append(stored);
                        // From now on the block counts as a copy of the new drill and no longer of
                        // the one it came from. It has to happen before withRuns() below, which
                        // finds runs by this id: pinning from a training already begun answers
                        // with one run.
                        block.sourceLibraryDrillId = stored.drill.id;
                        return DevBackend::reply(SavedDrill{withRuns(stored)});
                    }
                }
                return DevBackend::error(404, "NotFound");
            });
        });
        backend.on("PATCH", "drill-categories/{}", [this](Call& call) {
            return gated([&]() -> ServerReply {
                DrillCategory* category = ownCategory(call);
                if (!category)
                    return DevBackend::error(404, "NotFound");
                const auto body = DevBackend::body<LabelBody>(call.request);
                if (!body || body->label.trimmed().isEmpty())
                    return DevBackend::error(400, "A category needs a name.");
                if (!TextRules::isLine(body->label.trimmed(), PlannerContracts::kLongestCategoryLabel))
                    return DevBackend::error(400, "A category name can be up to 60 characters.");
                // Just the label changes; id and key stay as they were made.
                category->label = body->label.trimmed();
                return DevBackend::reply(CreatedCategory{*category});
            });
        });
        backend.on("DELETE", "drill-categories/{}", [this](Call& call) {
            return gated([&]() -> ServerReply {
                if (!ownCategory(call))
                    return DevBackend::error(404, "NotFound");
                const QString id = call.param(0);
                state.categories.removeIf([&](const DrillCategory& c) { return c.id == id; });
                return ServerReply::json(200, QJsonObject{{"success", true}});
            });
        });
        backend.on("PATCH", "library-drills/{}", [this](Call& call) {
            return gated([&]() -> ServerReply {
                StoredDrill* stored = ownDrill(call);
                if (!stored)
                    return DevBackend::error(404, "NotFound");
                const auto body = DevBackend::body<CategoryIDsBody>(call.request);
                if (!body)
                    return DevBackend::error(400, "That change couldn’t be read.");
                // Gathered apart from the drill, so that an unknown id in the middle of the list
                // ends the request with the drill's old filing intact.
                QList<DrillCategory> filed;
                for (const QString& id : body->categoryIds) {
                    // Shared categories and the team's own are allowed; another team's id counts
                    // as unknown.
                    const auto all = categoriesOf(stored->teamId);
                    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.id == id; });
                    if (it == all.end())
                        return DevBackend::error(400, "Unknown category.");
                    filed.append(*it);
                }
                // Replaces the filing as a whole, so an empty list takes the drill out of all its
                // categories.
                stored->drill.categories = filed;
                return DevBackend::reply(SavedDrill{withRuns(*stored)});
            });
        });
        backend.on("DELETE", "library-drills/{}", [this](Call& call) {
            return gated([&]() -> ServerReply {
                if (!ownDrill(call))
                    return DevBackend::error(404, "NotFound");
                const QString id = call.param(0);
                // Blocks already copied from the drill keep working, as copy() gave them their own
                // content; their sourceLibraryDrillId then points at nothing.
                state.drills.removeIf([&](const StoredDrill& d) { return d.drill.id == id; });
                return ServerReply::json(200, QJsonObject{{"success", true}});
            });
        });
    }

private:
    template <class Handle> ServerReply gated(Handle handle) {
        // A count of 2 fails the next two planner requests and lets the third through. The handler
        // is not run for a failed one, so state stays unchanged.
        if (switches.failCount > 0) {
            --switches.failCount;
            return DevBackend::error(switches.failStatus, "Unavailable");
        }
        ServerReply reply = handle();
        // Set on whatever the handler answers, refusals included, but not on the failures made
        // above, which have already returned.
        reply.hold = switches.hold;
        return reply;
    }

    // Adds the six standard drills for one team. The shared categories must be in state already,
    // and the team must not have its drills yet, since nothing here looks for duplicates.
    void seedDrills(const QString& teamId) {
        auto add = [&](const QString& key, const QString& name, const QString& scope, qint64 minutes,
                       const DrillContent& content, const QStringList& categoryKeys, const QString& objective) {
            StoredDrill stored{teamId, {}};
            // Team and key joined, as in "t1-warm-up" for a team "t1"; find() builds the same id
            // to look a drill up.
            stored.drill.id = teamId + QStringLiteral("-") + key;
            stored.drill.name = name;
            stored.drill.scope = scope;
            // Source follows from scope, and it is what the search filter on sources compares.
            stored.drill.source = scope == u"ORGANIZATION" ? QStringLiteral("club") : QStringLiteral("team");
            stored.drill.defaultDurationMin = minutes;
            stored.drill.drillContent = content;
            stored.drill.objective = objective;
            QList<DrillCategory> categories;
            for (const QString& categoryKey : categoryKeys) {
                // Matches shared categories alone, so a team's own category with the same key is
                // not picked up.
                for (const DrillCategory& c : state.categories)
                    if (c.key == categoryKey && !c.teamId)
                        categories.append(c);
                // The tag is kept even when no category was found for the key.
                stored.drill.categoryTags.append(categoryKey);
            }
            stored.drill.categories = categories;
            state.drills.append(stored);
        };
        add("transition", "Transition attack", "TEAM", 20, transitionAttack(teamId + "-transition"),
            {"skill.attack", "skill.set"}, "Serve, pass, set and hit in one flow");
        // The content key also holds the team's id, so slots and markers of two teams' copies do
        // not share ids.
        add("warm-up", "Pepper warm-up", "ORGANIZATION", 15, halfCourt(teamId + "-warm", 2), {"part.warm-up"},
            "Loose shoulders and quick feet");
        add("serve-receive", "Serve receive to target", "TEAM", 25, serveReceive(teamId + "-sr"),
            {"skill.serve-receive", "skill.set"}, "Pass high to the setter's spot");
        add("six-on-six", "Wash drill six on six", "ORGANIZATION", 20, sixOnSix(teamId + "-wash"),
            {"skill.attack", "level.advanced"}, "Win two rallies in a row");
        add("float-serve", "Float serve ladder", "TEAM", 10, halfCourt(teamId + "-float", 1), {"skill.serve"},
            "Ten serves in, then move back");
        add("cool-down", "Stretch and talk", "ORGANIZATION", 10, halfCourt(teamId + "-cool", 1), {"part.cool-down"},
            "One thing that went well");
    }

    // Looks up by the short key used in seedDrills(); visibleDrill() takes the complete id
    // instead. The pointer lasts until the list of drills changes.
    const StoredDrill* find(const QString& teamId, const QString& key) const {
        for (const StoredDrill& d : state.drills)
            if (d.teamId == teamId && d.drill.id == teamId + QStringLiteral("-") + key)
                return &d;
        return nullptr;
    }

    // A drill becomes a block with the going players cast onto its slots, as the library's
    // preview showed them; a slot nobody fits stays open.
    static TrainingBlock copy(const LibraryDrill& drill, const QString& blockID, const QList<Participant>& going) {
        TrainingBlock block;
        block.id = blockID;
        block.title = drill.name;
        block.objective = drill.objective;
        block.notes = drill.notes;
        block.durationMin = drill.defaultDurationMin;
        block.drillContent = drill.drillContent;
        // The link back to the library, which withRuns() counts by. Everything else in the block
        // is its own copy, so later changes to the drill do not reach it.
        block.sourceLibraryDrillId = drill.id;
        // Worked out from the same content and players that the block gets, so the assignments
        // refer to slots the block has.
        block.playerAssignments = DrillPlacement::assignments(drill.drillContent, going);
        return block;
    }

    // Used by the handlers, while rights checks use plannedTraining(), which changes nothing. It
    // may append to the categories and drills, so it has to come before any pointer into those
    // lists is taken, as the copy from the library does.
    const Event* training(const Call& call) {
        const Event* event = plannedTraining(call);
        if (event)
            ensureLibrary(*event->teamId);
        return event;
    }
    // The training the path names, when the caller is a member of its team.
    const Event* plannedTraining(const Call& call) const {
        // An unknown event, one without a team, one that is not a training and a caller outside
        // the team all give null. A training that gets through therefore has a team, which is why
        // the handlers can dereference teamId unchecked.
        const Event* event = m_backend->world().event(call.param(0));
        if (!event || !event->teamId || event->type != u"TRAINING" ||
            !m_backend->world().member(*event->teamId, call.accountID))
            return nullptr;
        return event;
    }

    // A team the demo did not seed (one made at sign-up) gets the library every team has: the
    // shared drills and its own favourites' category.
    void ensureLibrary(const QString& teamId) {
        // Its own category or a drill of its own marks a team given its library (whose drills
        // and category it may delete since, though hardly both).
        const QString own = QStringLiteral("cat-own-") + teamId;
        // Seeded teams stop here, as seed() gave them a category under this very id. Looking for
        // either mark keeps a team that deleted its category from getting the drills a second
        // time.
        if (std::any_of(state.categories.cbegin(), state.categories.cend(),
                        [&](const DrillCategory& c) { return c.id == own; }) ||
            std::any_of(state.drills.cbegin(), state.drills.cend(),
                        [&](const StoredDrill& d) { return d.teamId == teamId; }))
            return;
        state.categories.append({own, QStringLiteral("CUSTOM"), QStringLiteral("custom.favourites"),
                                 QStringLiteral("Team favourites"), teamId, qint64(state.categories.size() + 1)});
        seedDrills(teamId);
    }

    // A set switch decides for everyone, whether it says yes or no, and the team's coaches are not
    // asked. ownCategory() and ownDrill() ask for a coach directly, so the switch has no effect on
    // them.
    bool manages(const Event& event, const QString& accountID) const {
        if (switches.canManage)
            return *switches.canManage;
        return m_backend->world().isCoach(*event.teamId, accountID);
    }

    // Looks before it appends, which is what keeps a training to one plan, and builds the same id
    // as seed(). The reference lasts until the list of plans changes; callers use it at once.
    TrainingPlan& planFor(const Event& event) {
        for (TrainingPlan& plan : state.plans)
            if (plan.eventId == event.id)
                return plan;
        state.plans.append(TrainingPlan{QStringLiteral("plan-") + event.id, event.id, *event.teamId, {}});
        return state.plans.last();
    }

    // Reading makes no plan: for a training without one the plan field stays unset and just
    // canManage is filled in.
    Plan answer(const Event& event, const QString& accountID) const {
        Plan plan;
        plan.canManage = manages(event, accountID);
        for (const TrainingPlan& p : state.plans)
            if (p.eventId == event.id)
                plan.plan = p;
        return plan;
    }

    QList<Participant> going(const Event& event) const { return going(m_backend->world(), event); }

    // Static, with the world passed in, so that seed() can use it without m_backend. The event
    // must have a team the world knows, since both are dereferenced unchecked.
    static QList<Participant> going(const DemoWorld& world, const Event& event) {
        QList<Participant> players;
        for (const TeamMember& member : world.team(*event.teamId)->members) {
            // A member who has not answered is not counted as going, and coaches are left out even
            // when they are.
            const DemoResponse* response = world.response(event.id, member.userId);
            if (member.role == u"COACH" || !response || response->status != ResponseStatus::going)
                continue;
            const DemoPerson* person = world.person(member.userId);
            Participant participant;
            participant.id = member.userId;
            // A guest added by name has a place but no account of its own.
            participant.name = person ? std::optional<QString>(person->name) : member.user.name;
            // A position set for this training comes before the member's usual one, so a player
            // moved for one evening is cast in that place.
            participant.position = world.eventPosition(event.id, member.userId);
            if (!participant.position)
                participant.position = member.position;
            participant.secondaryPositions = member.secondaryPositions;
            players.append(participant);
        }
        return players;
    }

    // Keeps the order of state, shared categories and the team's own mixed as they were added.
    QList<DrillCategory> categoriesOf(const QString& teamId) const {
        QList<DrillCategory> list;
        for (const DrillCategory& c : state.categories)
            if (!c.teamId || *c.teamId == teamId)
                list.append(c);
        return list;
    }

    // The team is checked along with the id, so another team's drill looks the same as one that
    // does not exist.
    const StoredDrill* visibleDrill(const QString& teamId, const QString& id) const {
        for (const StoredDrill& d : state.drills)
            if (d.teamId == teamId && d.drill.id == id)
                return &d;
        return nullptr;
    }

    // The drill with how often its team ran it: the trainings begun whose plan holds a block
    // copied from it, and the last of them.
    LibraryDrill withRuns(const StoredDrill& stored) const {
        // Runs are counted afresh on a copy for each answer; the stored drill is not updated, so
        // there is no counter to keep in step with the plans.
        LibraryDrill drill = stored.drill;
        const QDateTime now = m_backend->now();
        qint64 runs = 0;
        std::optional<QDateTime> last;
        for (const TrainingPlan& plan : state.plans) {
            // A plan counts once however many of its blocks came from the drill.
            if (plan.teamId != stored.teamId ||
                std::none_of(plan.blocks.cbegin(), plan.blocks.cend(), [&](const TrainingBlock& block) {
                    return block.sourceLibraryDrillId == stored.drill.id;
                }))
                continue;
            const Event* event = m_backend->world().event(plan.eventId);
            // Trainings still to come do not count, one starting right now does. With copies in
            // trainings on Monday, Wednesday and Friday, asked on Thursday, the drill has two runs
            // and Wednesday as the last.
            if (!event || event->date > now)
                continue;
            ++runs;
            if (!last || event->date > *last)
                last = event->date;
        }
        // Without a run the count is 0 and the date stays unset.
        drill.runCount = runs;
        drill.lastRunAt = last;
        return drill;
    }

    // The library of the training's team: "fits" holds the drills the players going can
    // fill, "needs-other-positions" the others, each with its fit.
    LibrarySearch search(const Event& event, const Call& call) const {
        const QString text = call.query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded).trimmed();
        // Empty parts are skipped, so a missing parameter gives an empty list, which below means
        // no filter rather than no match. The values are category ids, separated by commas.
        const QStringList wanted =
            call.query.queryItemValue(QStringLiteral("categories"), QUrl::FullyDecoded).split(',', Qt::SkipEmptyParts);
        const QStringList sources =
            call.query.queryItemValue(QStringLiteral("sources"), QUrl::FullyDecoded).split(',', Qt::SkipEmptyParts);
        const qint64 goingCount = going(event).size();
        LibrarySearch::Section fits{QStringLiteral("fits"), {}};
        LibrarySearch::Section others{QStringLiteral("needs-other-positions"), {}};
        for (const StoredDrill& stored : state.drills) {
            if (stored.teamId != *event.teamId)
                continue;
            LibraryDrill drill = withRuns(stored);
            // Looks in the name alone, in any letter case; objective and notes are not searched.
            if (!text.isEmpty() && !drill.name.contains(text, Qt::CaseInsensitive))
                continue;
            if (!sources.isEmpty() && !sources.contains(drill.source.value_or(QString())))
                continue;
            if (!wanted.isEmpty()) {
                const auto filed = drill.categories.value_or(QList<DrillCategory>());
                // One category in common is enough. A drill filed under none drops out as soon as
                // a category is asked for.
                if (std::none_of(filed.begin(), filed.end(), [&](const auto& c) { return wanted.contains(c.id); }))
                    continue;
            }
            const qint64 slotCount = drill.drillContent.participantSlots.size();
            // Fit is a matter of numbers here; positions are not compared. With 3 going, a drill
            // of 4 slots is "short" and misses 1 player, given as "UNIVERSAL", and a drill of 2 is
            // "ok".
            DrillFit fit{slotCount <= goingCount ? QStringLiteral("ok") : QStringLiteral("short"), {}, slotCount, goingCount};
            if (slotCount > goingCount)
                fit.missing.append({QStringLiteral("UNIVERSAL"), slotCount - goingCount, 0});
            drill.fit = fit;
            (slotCount <= goingCount ? fits : others).drills.append(drill);
        }
        // Both sections are sent even when empty, the fitting drills first. Within each the drills
        // keep the order of the store.
        return LibrarySearch{{fits, others}};
    }

    DrillCategory* ownCategory(const Call& call) {
        // A shared category has no team and so never matches, which keeps coaches from renaming or
        // deleting what other teams use.
        for (DrillCategory& c : state.categories)
            if (c.id == call.param(0) && c.teamId && m_backend->world().isCoach(*c.teamId, call.accountID))
                return &c;
        return nullptr;
    }

    StoredDrill* ownDrill(const Call& call) {
        // Scope is not looked at: drills marked "ORGANIZATION" are the team's own copies too, so
        // its coach may file or delete them.
        for (StoredDrill& d : state.drills)
            if (d.drill.id == call.param(0) && m_backend->world().isCoach(d.teamId, call.accountID))
                return &d;
        return nullptr;
    }

    // Null until addRoutes() has run. Helpers that seed() calls must not use it, which is why
    // copy() and one form of going() are static.
    DevBackend* m_backend = nullptr;
};

} // namespace

std::unique_ptr<Area> makePlannerArea() {
    return std::make_unique<PlannerArea>();
}

// Null when no area goes by that name or it is of another type, as dynamic_cast passes a null on.
// The pointer leads into the live area, so a change counts from the next request, and it must not
// outlive that area.
PlannerSwitches* plannerSwitches(DevBackend& backend) {
    auto* area = dynamic_cast<PlannerArea*>(backend.area(QStringLiteral("planner")));
    return area ? &area->switches : nullptr;
}

} // namespace devbackend
