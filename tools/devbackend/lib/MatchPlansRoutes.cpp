// Match plans: the coach's plans of recent matches and of the next one, the team's known
// opponents, what the league suggests for a match, and starting a plan, empty or copied
// from an earlier one against the same opponent.
#include "Routes.h"
#include "TextRules.h"

#include "base/JerseyNumber.h"
#include "events/TextLength.h"
#include "matches/MatchPlanContracts.h"

#include <QUuid>
#include <algorithm>

namespace devbackend {

namespace {

// An opponent a team has prepared for; the league's teams also carry the league's id.
struct TeamOpponent {
    QString teamId;
    MatchPlan::Opponent opponent;
    bool operator==(const TeamOpponent&) const = default;
    static constexpr auto coding = coding::fields(coding::field("teamId", &TeamOpponent::teamId),
                                                  coding::field("opponent", &TeamOpponent::opponent));
};

// A save another coach made after the one the client last read: the next save of that
// section ("section:<key>") or card ("card:<id>") of the plan learns of it.
struct MeantimeSave {
    QString planId;
    QString target;
    MatchPlan::Person person;
    bool operator==(const MeantimeSave&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("planId", &MeantimeSave::planId), coding::field("target", &MeantimeSave::target),
                       coding::field("person", &MeantimeSave::person));
};

// The area's whole state, which the route handlers read and change in place. A plan is found by
// its event, so state.plans holds at most one plan per event: the start route refuses a second.
struct PlansState {
    QList<MatchPlan> plans;
    // Opponents typed when a plan was started. A plan can name an opponent that is not in this
    // list, so readers go through opponentsOf, which merges both. Deleting a plan leaves its entry
    // here, and the opponent stays on offer for the next match.
    QList<TeamOpponent> opponents;
    // Filled by seed and used up by meantimeEditor, which removes an entry when it reports it.
    // Deleting a plan drops the entries that belong to it.
    QList<MeantimeSave> meantime;
    bool operator==(const PlansState&) const = default;
    static constexpr auto coding = coding::fields(coding::field("plans", &PlansState::plans),
                                                  coding::field("opponents", &PlansState::opponents).orDefault(),
                                                  coding::field("meantime", &PlansState::meantime).orDefault());
};

// The assistant coach of the demo, who edits plans on another device.
MatchPlan::Person assistantCoach() {
    return MatchPlan::Person{QStringLiteral("assistant-coach"), QStringLiteral("Jonas Weber")};
}

// The editor's limits (a card's label, notes and block, a section's text).
constexpr qsizetype kSectionLimit = MatchPlanContracts::kLongestSectionText;
// Applies to a card's notes and to its block separately, not to their sum.
constexpr qsizetype kCardTextLimit = MatchPlanContracts::kLongestCardText;
// Counts above the limit are refused, so exactly 20 players still pass.
constexpr qsizetype kCardPlayerLimit = 20;
constexpr qsizetype kCardArrowLimit = 30;
// Checked before a card is added or duplicated: with 59 cards one more passes, with 60 it is
// refused.
constexpr qsizetype kCardLimit = 60;


// Takes everything after the first separator: "Falcons vs. Tigers" gives "Tigers", and a title
// without " vs. " gives an empty name. Seeded plans, suggestions and scout evidence all read the
// opponent this way, so the title format ties them together.
QString opponentNameOf(const Event& event) {
    return event.title.section(QStringLiteral(" vs. "), 1);
}

// The league service's id of an opponent team: stable per name.
QString leagueTeamID(const QString& name) {
    // A version 5 UUID is a hash of this namespace and the name, so nothing has to be stored to
    // get the same id again. Changing the namespace would cut stored opponents off from the ids
    // computed here. The spelling counts, upper and lower case included.
    static const QUuid league(QStringLiteral("6f1c2a4e-93b0-4d55-8a1e-4b7de0c2f3a1"));
    return QUuid::createUuidV5(league, name).toString(QUuid::WithoutBraces);
}

// Both ids come from the name alone, so two seeded plans against the same opponent carry the same
// opponent id. Starting a plan relies on that when it looks for an earlier one to copy.
MatchPlan::Opponent leagueOpponent(const QString& name) {
    return MatchPlan::Opponent{QStringLiteral("opponent-") + QString::number(stableHash(name) % 10000), name,
                               leagueTeamID(name)};
}

// Gives the person as named at this moment; the plan keeps that copy. An account that is not a
// member of the team gives nothing, and a member without a name gets an empty one.
std::optional<MatchPlan::Person> planPersonOf(const DemoWorld& world, const QString& teamId, const QString& userId) {
    const TeamMember* member = world.member(teamId, userId);
    if (!member)
        return std::nullopt;
    return MatchPlan::Person{member->userId, member->user.name.value_or(QString())};
}

// The loop runs to the end, so with several coaches the last in the member list wins. A team
// without a coach gives nothing, and the seeded plan then has no author.
std::optional<MatchPlan::Person> planCoachOf(const DemoTeam& team) {
    std::optional<MatchPlan::Person> coach;
    for (const TeamMember& member : team.members)
        if (member.role == u"COACH")
            coach = MatchPlan::Person{member.userId, member.user.name.value_or(QString())};
    return coach;
}

// One section per known key, in the order of allSectionKeys. Revision 0 with no editor marks a
// section nobody has saved; the first save makes it revision 1.
QList<MatchPlan::Section> emptyPlanSections(const QDateTime& now) {
    QList<MatchPlan::Section> sections;
    for (MatchPlan::SectionKey key : MatchPlan::allSectionKeys)
        sections.append(MatchPlan::Section{key, QString(), 0, std::nullopt, now});
    return sections;
}

// A plan the coach wrote the day before `written`, shared with the team when `shared`.
MatchPlan planFor(const DemoWorld& world, const Event& event, const QDateTime& written, bool shared) {
    // Needs an event with a team that exists in the world, since both are dereferenced unchecked.
    // seed keeps to this by picking events whose team id equals that of a team it is looping over.
    const DemoTeam* team = world.team(*event.teamId);
    const std::optional<MatchPlan::Person> coach = planCoachOf(*team);

    MatchPlan plan;
    // Built from the event's id rather than from newID, so the seeded plan, its card and the
    // card's players have the same ids whenever the same events are seeded.
    plan.id = event.id + QStringLiteral("-plan");
    plan.eventId = event.id;
    plan.teamId = team->id;
    plan.opponent = leagueOpponent(opponentNameOf(event));
    // A copy of the event's header. The non-const planOf renews it from the world; copySources
    // compares its date.
    plan.event = MatchPlan::EventInfo{event.id, event.title, event.date, event.location};
    plan.sections = emptyPlanSections(written);
    // Just these four sections get a text. Any other key keeps the empty section at revision 0
    // from emptyPlanSections.
    const std::pair<MatchPlan::SectionKey, const char*> texts[] = {
        {MatchPlan::SectionKey::general, "Start aggressive from the serve line and keep the first ball high."},
        {MatchPlan::SectionKey::serveTargets, "Zone 1 and the seam between their outside and libero."},
        {MatchPlan::SectionKey::mainAttackers, "Their #9 scores most on the cross from position 4."},
        {MatchPlan::SectionKey::blockStrategy, "Commit on the quick middle, read the outsides."},
    };
    // Replaces the whole section, so text, revision 1, editor and time change together, as if the
    // coach had saved it once.
    for (const auto& [key, text] : texts)
        for (MatchPlan::Section& section : plan.sections)
            if (section.key == key)
                section = MatchPlan::Section{key, QString::fromUtf8(text), 1, coach, written};
    MatchPlan::Card card;
    card.id = plan.id + QStringLiteral("-card-1");
    card.label = QStringLiteral("Rotation 1");
    card.players = {MatchPlan::OpponentPlayer{card.id + QStringLiteral("-9"), 9, QStringLiteral("Berg"), QStringLiteral("OUTSIDE")},
                    MatchPlan::OpponentPlayer{card.id + QStringLiteral("-4"), 4, QStringLiteral("Nowak"), QStringLiteral("SETTER")}};
    card.notes = QStringLiteral("The setter likes the back set when passing is good.");
    card.block = QStringLiteral("Double block on #9.");
    // Points are fractions of the drawing area from 0 to 1, the same range cardFrom demands of a
    // saved card.
    card.attackDirections = {MatchPlan::AttackDirection{card.id + QStringLiteral("-a"), {0.15, 0.2}, {0.8, 0.85},
                                                        MatchPlan::AttackDirection::Emphasis::main}};
    // Same revision as a card just added through the route, so a client that has read it saves
    // with base revision 1.
    card.revision = 1;
    card.lastEditedBy = coach;
    card.updatedAt = written;
    plan.cards.append(card);
    // Without a share time the plan stays hidden from members who don't coach the team: the read
    // route answers them without it.
    if (shared) {
        plan.sharedAt = written;
        plan.sharedBy = coach;
    }
    plan.createdBy = coach;
    // For a past match `written` is the day before it, so a match on the 14th has a plan written
    // on the 13th and created on the 12th.
    plan.createdAt = written.addDays(-1);
    plan.updatedAt = written;
    return plan;
}

// Keeps the plans in `state` and serves them through handlers that capture `this`, so the area
// must live as long as the backend may call them. The pointers planOf returns reach into
// state.plans: adding or removing a plan can leave them dangling, so they must not be kept beyond
// a request or across such a change.
class MatchPlansArea : public AreaWith<PlansState>, public PlaceClaimed {
    // Null until addRoutes runs. planOf checks for that and then returns the plan with its stored
    // header.
    const DemoWorld* m_world = nullptr;

public:
    QString name() const override { return QStringLiteral("matchPlans"); }

    // The team's plans name the account where they named the place (who wrote, edited or
    // shared them).
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // A pending save knows its plan but not its team, so the ids of the team's plans are
        // gathered first and the saves are picked by them.
        QSet<QString> plans;
        for (MatchPlan& plan : state.plans)
            if (plan.teamId == teamId) {
                plans << plan.id;
                followClaimIn(plan, placeId, accountId);
            }
        for (MeantimeSave& save : state.meantime)
            if (plans.contains(save.planId))
                followClaimIn(save, placeId, accountId);
    }

    void seed(DemoWorld& world, const QDateTime& now) override {
        for (const DemoTeam& team : world.teams) {
            // The plans of the last four weeks' matches (the latest never shared), and the
            // plan of the next match; the matches after it still wait for theirs.
            QList<const Event*> recent;
            // The window is open at its old end and closed at now: a match exactly 28 days ago is
            // left out, one starting right now is in. The list keeps the world's event order, so
            // its last entry is the latest match as long as the events are ordered by date.
            for (const Event& event : world.events)
                if (event.teamId == team.id && event.type == u"GAME" && event.date <= now &&
                    event.date > now.addDays(-28))
                    recent.append(&event);
            // Comparing the pointers finds the last match of the list, which becomes the unshared
            // one. A single recent match is therefore unshared.
            for (const Event* event : recent)
                state.plans.append(planFor(world, *event, event->date.addDays(-1), event != recent.last()));
            // Stops at the first future match in the world's order, so this too counts on events
            // ordered by date.
            for (const Event& event : world.events)
                if (event.teamId == team.id && event.type == u"GAME" && event.date > now) {
                    const MatchPlan plan = planFor(world, event, now.addDays(-1), true);
                    state.plans.append(plan);
                    // Two saves by the assistant coach wait here, so the first save of this
                    // section and of the first card each report a change made in the meantime. The
                    // target strings must match those the save routes build from the path's
                    // section key and the card's id.
                    state.meantime.append({plan.id, QStringLiteral("section:serveTargets"), assistantCoach()});
                    state.meantime.append({plan.id, QStringLiteral("card:") + plan.cards.first().id, assistantCoach()});
                    break;
                }
        }
        for (const MatchPlan& plan : state.plans)
            if (!opponentFor(plan.teamId, plan.opponent.id))
                state.opponents.append(TeamOpponent{plan.teamId, plan.opponent});
    }

    // The team's opponents by name; those of plans kept from before the list existed too.
    QList<MatchPlan::Opponent> opponentsOf(const QString& teamId) const {
        QList<MatchPlan::Opponent> list;
        // The first entry with an id wins. The list is walked before the plans, so an opponent in
        // both shows as the list has it.
        const auto add = [&list](const MatchPlan::Opponent& opponent) {
            for (const MatchPlan::Opponent& known : list)
                if (known.id == opponent.id)
                    return;
            list.append(opponent);
        };
        for (const TeamOpponent& entry : state.opponents)
            if (entry.teamId == teamId)
                add(entry.opponent);
        for (const MatchPlan& plan : state.plans)
            if (plan.teamId == teamId)
                add(plan.opponent);
        // Ignores case, so "falcons" and "Falcons" compare equal; the stable sort keeps such
        // entries in the order they were added, and the answer does not shuffle between calls.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        return list;
    }

    // Searches just this team's opponents, so the id of another team's opponent finds nothing, and
    // the start route refuses it.
    std::optional<MatchPlan::Opponent> opponentFor(const QString& teamId, const QString& id) const {
        for (const MatchPlan::Opponent& opponent : opponentsOf(teamId))
            if (opponent.id == id)
                return opponent;
        return std::nullopt;
    }

    // Null when the event has no plan. This overload returns the header as stored, without a look
    // at the world.
    const MatchPlan* planOf(const QString& eventId) const {
        for (const MatchPlan& plan : state.plans)
            if (plan.eventId == eventId)
                return &plan;
        return nullptr;
    }
    // The plan with its header as the event is now: a coach may have moved the match or renamed
    // its place since the plan was made.
    MatchPlan* planOf(const QString& eventId) {
        // as_const picks the const overload; a plain call would pick this one again and recurse
        // without end. Casting the const away is allowed because this method is non-const and the
        // plan is part of its own state.
        auto* plan = const_cast<MatchPlan*>(std::as_const(*this).planOf(eventId));
        // The new header is written into the stored plan, so it stays there after the call. When
        // the event is no longer in the world, the plan keeps the last copy.
        if (plan && m_world)
            if (const Event* event = m_world->event(plan->eventId))
                plan->event = MatchPlan::EventInfo{event->id, event->title, event->date, event->location};
        return plan;
    }

    // Who saved `target` of the plan since the client's base revision: a pending demo
    // save is taken now (and counts as one more revision); otherwise the last editor when
    // the revision moved past the base and that editor is somebody else.
    std::optional<MatchPlan::Person> meantimeEditor(const QString& planId, const QString& target, qint64& revision,
                                                    qint64 baseRevision, const std::optional<MatchPlan::Person>& last,
                                                    const QString& caller) {
        // takeAt removes the entry, so a pending save is reported once and later saves go by
        // revisions alone.
        for (qsizetype i = 0; i < state.meantime.size(); ++i)
            if (state.meantime[i].planId == planId && state.meantime[i].target == target) {
                const MatchPlan::Person person = state.meantime.takeAt(i).person;
                // `revision` refers to the stored section or card. For a seeded section at
                // revision 1 saved with base 1, this makes it 2 and the caller's own save then
                // makes it 3, as if two people had saved.
                ++revision;
                return person;
            }
        // With revision 4 and base 3, the last editor is reported if it is not the caller. With
        // base 4, or after the caller's own save from another device, nothing is. The result is a
        // notice, not a refusal: the routes store the new content either way.
        if (revision > baseRevision && last && last->id != caller)
            return last;
        return std::nullopt;
    }

    // A card body the server stores: limits as the editor's, fresh ids for new players.
    static std::optional<MatchPlan::Card> cardFrom(const MatchPlan::CardInput& input, MatchPlan::Card card,
                                                   DevBackend* b) {
        // `card` is a copy and takes the new content only after the last check, so a refused input
        // leaves the stored card as it was. Id, revision, editor and time pass through unchanged;
        // the callers set those.
        if (input.players.size() > kCardPlayerLimit || input.attackDirections.size() > kCardArrowLimit ||
            input.notes.size() > kCardTextLimit || input.block.size() > kCardTextLimit ||
            !TextRules::isNote(input.notes) || !TextRules::isNote(input.block))
            return std::nullopt;
        // A label that is missing or just spaces becomes no label, so the length check below
        // applies to real text alone.
        const std::optional<QString> label =
            input.label && !input.label->trimmed().isEmpty() ? std::optional(input.label->trimmed()) : std::nullopt;
        if (label && !TextRules::isLine(*label, MatchPlanContracts::kLongestCardLabel))
            return std::nullopt;
        QList<MatchPlan::OpponentPlayer> players;
        for (const MatchPlan::PlayerInput& in : input.players) {
            if (!JerseyNumber::holds(in.jerseyNumber))
                return std::nullopt;
            // The same jersey number on the card keeps its player's id.
            QString id;
            // card.players still holds the old list here. If the card had #9 and the input brings
            // #9 and #12, #9 keeps its id and #12 gets a new one. A new card has no old players,
            // so there each number gets a new id.
            for (const MatchPlan::OpponentPlayer& old : card.players)
                if (old.jerseyNumber == in.jerseyNumber)
                    id = old.id;
            if (id.isEmpty())
                id = b->newID(QStringLiteral("opponent-player"));
            players.append(MatchPlan::OpponentPlayer{id, in.jerseyNumber, in.name, in.position});
        }
        // Both ends of the arrow must lie within 0 to 1, borders included: 1.0 passes, 1.01
        // refuses the whole card. The arrows' ids are kept as the client sent them, unlike those
        // of the players.
        for (const MatchPlan::AttackDirection& arrow : input.attackDirections)
            for (double v : {arrow.from.x, arrow.from.y, arrow.to.x, arrow.to.y})
                if (v < 0 || v > 1)
                    return std::nullopt;
        card.label = label;
        card.players = players;
        card.notes = input.notes;
        card.block = input.block;
        card.attackDirections = input.attackDirections;
        return card;
    }

    // The team's plans of matches before this one, the latest first.
    QList<MatchPlan::CopySource> copySources(const Event& event) const {
        // The event must have a team; the routes make sure of it through coachedMatch. The date
        // comparison is strict, so a match starting at the same time is no source.
        QList<const MatchPlan*> earlier;
        for (const MatchPlan& plan : state.plans)
            if (plan.teamId == *event.teamId && plan.eventId != event.id && plan.event.date < event.date)
                earlier.append(&plan);
        // Latest first is more than display order: starting a plan copies from the first source
        // with the same opponent, and this sort makes that the most recent one.
        std::stable_sort(earlier.begin(), earlier.end(),
                         [](const MatchPlan* a, const MatchPlan* b) { return a->event.date > b->event.date; });
        QList<MatchPlan::CopySource> sources;
        // Unshared plans are listed as well, with the last value telling whether the plan was
        // shared. The routes let only the team's coaches see them.
        for (const MatchPlan* plan : earlier)
            sources.append(MatchPlan::CopySource{plan->id, plan->opponent.id,
                                                 MatchPlan::CopySource::EventRef{plan->event.id, plan->event.title,
                                                                                 plan->event.date},
                                                 plan->sharedAt.has_value()});
        return sources;
    }

    // The league's view of the match: its opponent (with the team's id for it when known),
    // the match number of the team's season and the start.
    MatchPlan::OpponentSuggestion suggestionFor(const DemoWorld& world, const Event& event) const {
        const QString name = opponentNameOf(event);
        const QString league = leagueTeamID(name);
        MatchPlan::OpponentSuggestion suggestion;
        suggestion.opponent.name = name;
        suggestion.opponent.samsTeamUuid = league;
        // Compares the league's id, not the name, so an opponent typed without a league id is not
        // recognised here. Without a match the suggestion's opponent id stays unset, and the
        // client can start the plan with the name and the league's id instead.
        for (const MatchPlan::Opponent& known : opponentsOf(*event.teamId))
            if (known.samsTeamUuid == league)
                suggestion.opponent.id = known.id;
        // Counts the team's matches up to and including this one, so the first gets number 101 and
        // the third 103.
        int round = 0;
        for (const Event& other : world.events)
            if (other.teamId == event.teamId && other.type == u"GAME" && other.date <= event.date)
                ++round;
        suggestion.matchNumber = QString::number(100 + round);
        suggestion.startsAt = event.date;
        return suggestion;
    }

    // What the demo scouts show about the plan's opponent: the first team's past matches
    // against it carry a published scout ("scout-demo-…"); the counts per jersey number
    // follow from the match and the number, so they stay the same from run to run.
    MatchPlanContracts::ScoutEvidence evidenceFor(const DemoWorld& world, const MatchPlan& plan,
                                                const QDateTime& now) const {
        MatchPlanContracts::ScoutEvidence evidence;
        // Set before any early return, so an answer without scouted matches still says which
        // opponent it is about.
        evidence.opponent = plan.opponent;
        const QString scoutedTeam = world.teams.isEmpty() ? QString() : world.teams.first().id;
        // Collects the past matches against any opponent, because the scout's number depends on
        // the position in this full list. Filtering by opponent already here would change the
        // numbers.
        QList<const Event*> scouted;
        for (const Event& event : world.events)
            if (event.teamId == scoutedTeam && event.type == u"GAME" && event.date < now)
                scouted.append(&event);
        for (qsizetype i = 0; i < scouted.size(); ++i) {
            const Event& match = *scouted[i];
            // The plan's own match is no evidence for itself. Plans of teams other than the first
            // drop every match here and end with empty evidence.
            if (match.teamId != plan.teamId || opponentNameOf(match) != plan.opponent.name || match.id == plan.eventId)
                continue;
            // The last match gets number 1 and the others count on from 2, so no number repeats:
            // of three matches the first gets 2, the second 3 and the third 1.
            const QString scoutId = i == scouted.size() - 1 ? QStringLiteral("scout-demo-1")
                                                            : QStringLiteral("scout-demo-%1").arg(i + 2);
            evidence.matches.append({match.id, match.title, match.date, scoutId});
        }
        // Without a match there are no counts to show, so the player list stays empty too.
        if (evidence.matches.isEmpty())
            return evidence;
        const qint64 games = evidence.matches.size();
        for (qint64 number : {4, 9, 12, 15}) {
            // Mixing the opponent's name with the number gives the same jersey different counts
            // for different opponents, with no random source to keep.
            const quint32 h = stableHash(plan.opponent.name + QString::number(number));
            MatchPlanContracts::ScoutEvidence::Player player;
            player.jerseyNumber = number;
            player.matches = games;
            // The remainders spread the counts within fixed bounds, here 4 to 12 attacks a match.
            // With h = 100 and two matches: 2 * (4 + 1) = 10 attacks, 30% of them or 3 kills, 10 /
            // 8 = 1 error, 12 serves with 1 ace and 1 error, 10 receptions with 5 positive. Kills
            // stay at 54% or less and errors at an eighth, so together they don't exceed the
            // attacks.
            player.attacks = games * (4 + h % 9);
            player.kills = player.attacks * (30 + h % 25) / 100;
            player.attackErrors = player.attacks / 8;
            player.serves = games * (6 + h % 5);
            player.aces = player.serves / 9;
            player.serveErrors = player.serves / 7;
            player.receptions = games * (3 + h % 7);
            player.positiveReceptions = player.receptions / 2;
            const qint64 zones[] = {1, 5, 6};
            qint64 left = player.attacks;
            // Half of what is left goes to each route in turn and the last takes the rest, so the
            // routes add up to the attacks despite the rounding: 10 attacks become 5, 2 and 3. The
            // middle route leaves its first value unset, so clients must cope with that case.
            for (qsizetype z = 0; z < 3 && left > 0; ++z) {
                const qint64 count = z == 2 ? left : left / 2;
                player.attackRoutes.append({z == 1 ? std::nullopt : std::optional<qint64>(4), zones[z], count});
                left -= count;
            }
            evidence.players.append(player);
        }
        return evidence;
    }
    void addRoutes(DevBackend& backend) override {
        // The handlers run after this method has returned, so they copy this pointer. The shared
        // lambdas below are likewise captured by value, since they are locals of this method.
        DevBackend* b = &backend;
        // From here on planOf can renew a plan's header from the event.
        m_world = &backend.world();
        // A visible match of a team the caller coaches, or the refusal.
        const auto coachedMatch = [b](Call& call, const Event*& found) -> std::optional<ServerReply> {
            // An event that is missing, has no team or is hidden from the caller gives the same
            // 404, so the answer doesn't reveal that it exists. Only then come 403 for a member
            // who is no coach and 400 for an event that is no match. `found` is set on success
            // alone, and its team id may then be dereferenced.
            const Event* event = b->world().event(call.param(0));
            if (!event || !event->teamId || !b->world().canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!b->world().isCoach(*event->teamId, call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            if (event->type != u"GAME")
                return DevBackend::error(400, QStringLiteral("NotAMatch"));
            found = event;
            return std::nullopt;
        };

        backend.on("GET", "events/{}/match-plan", [this, b](Call& call) {
            const Event* event = b->world().event(call.param(0));
            if (!event || event->type != u"GAME" || !b->world().canSee(call.accountID, *event))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            MatchPlanContracts::Read answer;
            answer.canManage = b->world().isCoach(*event->teamId, call.accountID);
            // A plan that isn't shared is not an error for the other members: they get the same
            // answer as for a match without a plan, with canManage false.
            if (const MatchPlan* plan = planOf(event->id); plan && (answer.canManage || plan->sharedAt))
                answer.plan = *plan;
            return DevBackend::reply(answer);
        });

        backend.on("GET", "teams/{}/opponents", [this, b](Call& call) {
            // A team the caller is not in is none of his: not found, as a team that does not
            // exist, so the answer tells nothing of which teams there are.
            if (!b->world().team(call.param(0)) || !b->world().member(call.param(0), call.accountID))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            if (!b->world().isCoach(call.param(0), call.accountID))
                return DevBackend::error(403, QStringLiteral("Forbidden"));
            return DevBackend::reply(MatchPlanContracts::Opponents{opponentsOf(call.param(0))});
        });

        // Asks for a coached match, not for a plan, because the suggestion is needed before the
        // plan is started.
        backend.on("GET", "events/{}/match-plan/opponent-suggestion", [this, b, coachedMatch](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedMatch(call, event))
                return *refusal;
            return DevBackend::reply(MatchPlanContracts::Suggestion{suggestionFor(b->world(), *event)});
        });

        backend.on("GET", "events/{}/match-plan/copy-sources", [this, coachedMatch](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedMatch(call, event))
                return *refusal;
            return DevBackend::reply(MatchPlanContracts::CopySources{copySources(*event)});
        });

        backend.on("POST", "events/{}/match-plan", [this, b, coachedMatch](Call& call) {
            const Event* event = nullptr;
            if (auto refusal = coachedMatch(call, event))
                return *refusal;
            // Keeps the rule of one plan per event, which planOf relies on when it returns the
            // first it finds.
            if (planOf(event->id))
                return DevBackend::error(409, QStringLiteral("MatchPlanExists"));
            const auto start = DevBackend::body<MatchPlanContracts::Start>(call.request);
            // Equal has_value() means both or neither were sent. The client must name exactly one:
            // an opponent the team knows, or a new one.
            if (!start || start->opponentId.has_value() == start->opponent.has_value())
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            const QString teamId = *event->teamId;
            const std::optional<QString> number =
                start->matchNumber ? std::optional(start->matchNumber->trimmed()) : std::nullopt;
            if (number && !TextRules::isLine(*number, MatchPlanContracts::kLongestMatchNumber))
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));

            // Stays empty only when the given id is not among the team's opponents, which the
            // check after this block refuses.
            std::optional<MatchPlan::Opponent> opponent;
            if (start->opponentId) {
                opponent = opponentFor(teamId, *start->opponentId);
            } else {
                const QString name = start->opponent->name.trimmed();
                if (name.isEmpty() || !TextRules::isLine(name, MatchPlanContracts::kLongestOpponentName))
                    return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
                // When the client sends a league id it alone decides, and the name is not
                // compared. Without one, "tigers" finds a known "Tigers".
                const std::optional<QString> league = start->opponent->samsTeamUuid;
                // The league's id finds the same team under any spelling; a typed name
                // finds a team of the same name.
                for (const MatchPlan::Opponent& known : opponentsOf(teamId))
                    if (league ? known.samsTeamUuid == league : known.name.compare(name, Qt::CaseInsensitive) == 0)
                        opponent = known;
                // Using the known opponent again matters for copying, which compares opponent ids:
                // a second entry for the same team would find no earlier plan. The list grows only
                // after the last check that could refuse the request.
                if (!opponent) {
                    opponent = MatchPlan::Opponent{b->newID(QStringLiteral("opponent")), name, league};
                    state.opponents.append(TeamOpponent{teamId, *opponent});
                }
            }
            if (!opponent)
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));

            // Taken once, so the plan, its sections and the copied cards carry the same time.
            const QDateTime now = b->now();
            MatchPlan plan;
            plan.id = b->newID(QStringLiteral("plan"));
            plan.eventId = event->id;
            plan.teamId = teamId;
            plan.opponent = *opponent;
            // An empty number is stored as none, so readers have a single form of "no number" to
            // handle.
            plan.matchNumber = number && !number->isEmpty() ? number : std::nullopt;
            plan.event = MatchPlan::EventInfo{event->id, event->title, event->date, event->location};
            plan.sections = emptyPlanSections(now);
            plan.createdBy = planPersonOf(b->world(), teamId, call.accountID);
            plan.createdAt = now;
            plan.updatedAt = now;

            MatchPlanContracts::Started answer;
            // Copying is the default: a request that doesn't mention startEmpty counts as false.
            if (!start->startEmpty.value_or(false)) {
                for (const MatchPlan::CopySource& source : copySources(*event)) {
                    if (source.opponentId != opponent->id)
                        continue;
                    // Never null, because the source was built from a plan in state.plans. The
                    // pointer holds until the new plan is appended below, and it isn't used after
                    // that.
                    const MatchPlan* earlier = planOf(source.event.id);
                    // Takes over the text alone. The section keeps revision 0 and no editor,
                    // because nobody has saved it in this plan yet. A section the earlier plan
                    // lacks stays empty.
                    for (MatchPlan::Section& section : plan.sections)
                        if (const auto copied = earlier->section(section.key))
                            section.text = copied->text;
                    int serial = 0;
                    // Copies by value, so the new ids and revisions below don't reach the earlier
                    // plan.
                    for (MatchPlan::Card card : earlier->cards) {
                        // Ids follow from the new plan's id, so they can't coincide with those of
                        // the source: the second card of plan "p" is "p-card-2" and its first
                        // player "p-card-2-p1".
                        card.id = plan.id + QStringLiteral("-card-") + QString::number(++serial);
                        for (qsizetype i = 0; i < card.players.size(); ++i)
                            card.players[i].id = card.id + QStringLiteral("-p") + QString::number(i + 1);
                        // Keeps the part after the last dash of the old id and puts the new card's
                        // id in front: an arrow ending in "-a" becomes "p-card-1-a".
                        for (MatchPlan::AttackDirection& arrow : card.attackDirections)
                            arrow.id = card.id + u'-' + arrow.id.section(u'-', -1);
                        // Copied content counts as not yet saved here; the first save makes it
                        // revision 1. A card added through the cards route starts at 1 instead.
                        card.revision = 0;
                        card.lastEditedBy = plan.createdBy;
                        card.updatedAt = now;
                        plan.cards.append(card);
                    }
                    // Set only when a plan was really copied, so the client can tell an empty
                    // start from a copied one. The break ends the search at the latest plan
                    // against this opponent, even if an older one holds more.
                    answer.copiedFrom = source;
                    break;
                }
            }
            // Appended once it is complete. No share time has been set, so the team doesn't see
            // the plan until the coach shares it.
            state.plans.append(plan);
            answer.plan = plan;
            return DevBackend::reply(answer);
        });

        // A plan of a coached match, or the refusal.
        const auto coachedPlan = [this, coachedMatch](Call& call, MatchPlan*& found) -> std::optional<ServerReply> {
            const Event* event = nullptr;
            if (auto refusal = coachedMatch(call, event))
                return refusal;
            // Uses the overload that renews the header, so the handlers below answer with the
            // event as it is now. `found` is null when this refuses.
            found = planOf(event->id);
            if (!found)
                return DevBackend::error(404, QStringLiteral("NotFound"));
            return std::nullopt;
        };
        // The common end of the routes that change the plan as a whole: stamps the time and
        // answers with the full plan, so the client needs no second read.
        const auto changedPlan = [b](MatchPlan& plan) {
            plan.updatedAt = b->now();
            return DevBackend::reply(MatchPlanContracts::Mutation{plan});
        };

        backend.on("PATCH", "events/{}/match-plan", [coachedPlan, changedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            const auto header = DevBackend::body<MatchPlanContracts::Header>(call.request);
            if (!header || (header->matchNumber &&
                            !TextRules::isLine(header->matchNumber->trimmed(), MatchPlanContracts::kLongestMatchNumber)))
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            // A missing number and a blank one both end as empty here and clear the stored number,
            // so a client that wants to keep it has to send it again.
            const QString number = header->matchNumber.value_or(QString()).trimmed();
            plan->matchNumber = number.isEmpty() ? std::nullopt : std::optional(number);
            return changedPlan(*plan);
        });

        backend.on("DELETE", "events/{}/match-plan", [this, coachedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            // Copied first because `plan` points into the list that removeIf changes; reading the
            // id through it during the removal could give another plan's id or dead memory.
            const QString id = plan->id;
            state.plans.removeIf([&](const MatchPlan& p) { return p.id == id; });
            // Goes with the plan, since entries find their plan by id and nothing else would clear
            // them away.
            state.meantime.removeIf([&](const MeantimeSave& m) { return m.planId == id; });
            return DevBackend::reply(MatchPlanContracts::Deleted{true});
        });

        backend.on("POST", "events/{}/match-plan/share", [b, coachedPlan, changedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            // Sharing a plan that is already shared simply renews the time and the person.
            plan->sharedAt = b->now();
            plan->sharedBy = planPersonOf(b->world(), plan->teamId, call.accountID);
            return changedPlan(*plan);
        });

        backend.on("DELETE", "events/{}/match-plan/share", [coachedPlan, changedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            // Time and person are cleared together, so no sharer remains on an unshared plan. The
            // read route goes by the time.
            plan->sharedAt = std::nullopt;
            plan->sharedBy = std::nullopt;
            return changedPlan(*plan);
        });

        backend.on("PUT", "events/{}/match-plan/sections/{}", [this, b, coachedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            const auto key = MatchPlan::sectionKey(call.param(1));
            const auto save = DevBackend::body<MatchPlanContracts::SectionSave>(call.request);
            if (!key || !save || save->text.size() > kSectionLimit || !TextRules::isNote(save->text))
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            // A pointer into the plan's own list, so the assignments below change the stored
            // section directly.
            MatchPlan::Section* section = nullptr;
            for (MatchPlan::Section& s : plan->sections)
                if (s.key == *key)
                    section = &s;
            // Covers a plan that lacks the section. The pointer is taken after the append, because
            // growing the list may move its elements.
            if (!section) {
                plan->sections.append(MatchPlan::Section{*key, QString(), 0, std::nullopt, b->now()});
                section = &plan->sections.last();
            }
            // Has to come before the assignments below: it compares the revision and the editor
            // from before this save, and may raise the revision itself.
            MatchPlanContracts::SectionSaved answer;
            answer.changedInMeantimeBy = meantimeEditor(plan->id, QStringLiteral("section:") + call.param(1),
                                                        section->revision, save->baseRevision, section->lastEditedBy,
                                                        call.accountID);
            // The text is stored whatever base revision the client sent. The last save wins, and
            // the answer names the person whose change it replaced.
            section->text = save->text;
            section->revision += 1;
            section->lastEditedBy = planPersonOf(b->world(), plan->teamId, call.accountID);
            section->updatedAt = b->now();
            plan->updatedAt = section->updatedAt;
            answer.section = *section;
            return DevBackend::reply(answer);
        });

        backend.on("POST", "events/{}/match-plan/cards", [b, coachedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            const auto input = DevBackend::body<MatchPlan::CardInput>(call.request);
            if (!input || plan->cards.size() >= kCardLimit)
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            // An otherwise blank card with its id already set; cardFrom carries that id through to
            // its result.
            MatchPlan::Card fresh;
            fresh.id = b->newID(QStringLiteral("card"));
            auto card = cardFrom(*input, fresh, b);
            if (!card)
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            card->revision = 1;
            card->lastEditedBy = planPersonOf(b->world(), plan->teamId, call.accountID);
            // One time for the card and the plan, so the plan is never older than its newest card.
            card->updatedAt = plan->updatedAt = b->now();
            plan->cards.append(*card);
            return DevBackend::reply(MatchPlanContracts::CardResult{*card}, 201);
        });

        backend.on("PUT", "events/{}/match-plan/cards", [b, coachedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            const auto reorder = DevBackend::body<MatchPlanContracts::Reorder>(call.request);
            // Equal length, known ids and no repeats together prove that the request names each
            // card once. With cards a, b and c, the request a, a, c has the right length but fails
            // at the second a.
            if (!reorder || reorder->cardIds.size() != plan->cards.size())
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            // Built apart from the plan, so a refusal halfway leaves the stored order untouched.
            QList<MatchPlan::Card> ordered;
            for (const QString& id : reorder->cardIds) {
                const auto card = plan->card(id);
                if (!card || std::any_of(ordered.cbegin(), ordered.cend(), [&](const auto& c) { return c.id == id; }))
                    return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
                ordered.append(*card);
            }
            plan->cards = ordered;
            plan->updatedAt = b->now();
            return DevBackend::reply(MatchPlanContracts::Cards{plan->cards});
        });

        // The card of the path in its plan, or the refusal.
        const auto cardOf = [coachedPlan](Call& call, MatchPlan*& plan, qsizetype& index) -> std::optional<ServerReply> {
            if (auto refusal = coachedPlan(call, plan))
                return refusal;
            // The loop counts in the caller's `index`, so on success it stays at the card found.
            // After a 404 it is past the end and must not be used.
            for (index = 0; index < plan->cards.size(); ++index)
                if (plan->cards[index].id == call.param(1))
                    return std::nullopt;
            return DevBackend::error(404, QStringLiteral("NotFound"));
        };

        backend.on("PUT", "events/{}/match-plan/cards/{}", [this, b, cardOf](Call& call) {
            MatchPlan* plan = nullptr;
            qsizetype index = 0;
            if (auto refusal = cardOf(call, plan, index))
                return *refusal;
            const auto save = DevBackend::body<MatchPlanContracts::CardSave>(call.request);
            if (!save)
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            // A reference into the plan's list: meantimeEditor raises its revision in place, and
            // the finished card is written back through it.
            MatchPlan::Card& held = plan->cards[index];
            MatchPlanContracts::CardSaved answer;
            // Runs before cardFrom copies `held`, so the copy already includes the extra revision
            // of a pending save. A seeded card at revision 1 thus goes to 2 here and to 3 below.
            answer.changedInMeantimeBy = meantimeEditor(plan->id, QStringLiteral("card:") + held.id, held.revision,
                                                        save->baseRevision, held.lastEditedBy, call.accountID);
            auto card = cardFrom(save->input, held, b);
            if (!card)
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            card->revision += 1;
            card->lastEditedBy = planPersonOf(b->world(), plan->teamId, call.accountID);
            card->updatedAt = plan->updatedAt = b->now();
            held = *card;
            // Comes after the card is stored, and hands its players to the plan as a whole. The
            // answer carries just the saved card.
            plan->applyPlayers(card->players);
            answer.card = *card;
            return DevBackend::reply(answer);
        });

        backend.on("DELETE", "events/{}/match-plan/cards/{}", [b, cardOf](Call& call) {
            MatchPlan* plan = nullptr;
            qsizetype index = 0;
            if (auto refusal = cardOf(call, plan, index))
                return *refusal;
            // The index is from this same request and nothing has changed the list since, so it
            // still names the card of the path. The other cards keep their order.
            plan->cards.removeAt(index);
            plan->updatedAt = b->now();
            return DevBackend::reply(MatchPlanContracts::Deleted{true});
        });

        backend.on("POST", "events/{}/match-plan/cards/{}/duplicate", [b, cardOf](Call& call) {
            MatchPlan* plan = nullptr;
            qsizetype index = 0;
            if (auto refusal = cardOf(call, plan, index))
                return *refusal;
            if (plan->cards.size() >= kCardLimit)
                return DevBackend::error(400, QStringLiteral("InvalidMatchPlan"));
            MatchPlan::Card copy = plan->cards[index];
            copy.id = b->newID(QStringLiteral("card"));
            // New ids for the arrows, so that those of the copy can be told from those of the
            // original.
            for (MatchPlan::AttackDirection& arrow : copy.attackDirections)
                arrow.id = b->newID(QStringLiteral("arrow"));
            // The copy starts its own history, whatever the revision of the original, with the
            // caller as its editor.
            copy.revision = 1;
            copy.lastEditedBy = planPersonOf(b->world(), plan->teamId, call.accountID);
            copy.updatedAt = plan->updatedAt = b->now();
            // Placed right after the original: a copy of the second card becomes the third and the
            // later ones move down.
            plan->cards.insert(index + 1, copy);
            return DevBackend::reply(MatchPlanContracts::CardResult{copy}, 201);
        });

        backend.on("GET", "events/{}/match-plan/scout-evidence", [this, b, coachedPlan](Call& call) {
            MatchPlan* plan = nullptr;
            if (auto refusal = coachedPlan(call, plan))
                return *refusal;
            // Worked out anew for each request and not stored; the current time decides which
            // matches count as past.
            return DevBackend::reply(evidenceFor(b->world(), *plan, b->now()));
        });
    }
};

} // namespace

// The class is local to this file, so this function is the way to get one. The caller owns the
// area.
std::unique_ptr<Area> makeMatchPlansArea() {
    return std::make_unique<MatchPlansArea>();
}

} // namespace devbackend
