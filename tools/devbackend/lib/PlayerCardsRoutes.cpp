// Player cards: each team's Benchmarks with their results, boards and histories, Targets,
// Test Days, Home Challenges, reward rules and payouts, card settings and crest, and the
// club's benchmark groups. Seeded with three finished Test Days and a few Home Challenges.
#include "Routes.h"
#include "TextRules.h"
#include "base/CharacterCount.h"

#include "playercards/BenchmarkBoard.h"
#include "playercards/BenchmarkRewards.h"
#include "playercards/BenchmarkTargets.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/ClubBenchmarks.h"
#include "playercards/HomeChallenge.h"
#include "playercards/TestDay.h"
#include "playercards/TestDayResults.h"

#include <QUuid>

#include <algorithm>

namespace devbackend {

namespace {

using namespace PlayerCards;

// One recorded result of one member.
struct CardResult {
    // The person the result belongs to, by the id that TeamMember calls userId. Boards, cards and
    // histories find a member's results by comparing this text, so a person whose id changes has
    // to be carried over here too; followClaim does that for a claimed place.
    QString memberId;
    // The id of the team's own Benchmark, not of the club's standard behind it. For a Line run
    // linked to the group this is "team-u18-line-run" and not "club-line-run", which is why
    // linking a Benchmark must leave its id alone.
    QString benchmarkId;
    double value = 0;
    // When the result was achieved, not when it was stored. A Test Day's results carry the day's
    // start, a Home Challenge's the time it was logged, and resultsOf() sorts by this, so "latest"
    // and "previous" follow the calendar even when a coach confirms a challenge days later.
    QDateTime at;
    Source source = Source::testDay;
    // Set for results of a Test Day and empty for those of a Home Challenge. The results grid and
    // the corrections pick their results by it.
    std::optional<QString> testDayId;
    bool operator==(const CardResult&) const = default;
    // Pairs each member with the key it goes by. A member added to the struct needs its own pair
    // here, since the comparison above takes in new members by itself but this list does not.
    static constexpr auto coding = coding::fields(
        coding::field("memberId", &CardResult::memberId), coding::field("benchmarkId", &CardResult::benchmarkId),
        coding::field("value", &CardResult::value), coding::field("at", &CardResult::at),
        coding::field("source", &CardResult::source), coding::field("testDayId", &CardResult::testDayId));
};

// What a member is offered for beating their best on one Benchmark. Setting a rule first removes
// the one the member had for that Benchmark, so there is at most one for each pair. The personal
// best inside the reward is not relied on: rewards() works it out anew each time.
struct CardRule {
    QString memberId;
    Reward reward;
    bool operator==(const CardRule&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("memberId", &CardRule::memberId), coding::field("reward", &CardRule::reward));
};

// A reward that was earned, written when a Test Day is finished. It holds its own copy of the
// Benchmark's name, unit and amounts, so changing or dropping the rule afterwards leaves the
// payout as it was.
struct CardPayout {
    QString memberId;
    Payout payout;
    bool operator==(const CardPayout&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("memberId", &CardPayout::memberId), coding::field("payout", &CardPayout::payout));
};

// A Home Challenge as the member logged it, with its review state. It stays here after the review
// with its status changed. A confirmed one also gets a CardResult, because cards and boards read
// those and not this list.
struct CardHomeResult {
    QString memberId;
    HomeChallengeResult result;
    bool operator==(const CardHomeResult&) const = default;
    static constexpr auto coding = coding::fields(coding::field("memberId", &CardHomeResult::memberId),
                                                  coding::field("result", &CardHomeResult::result));
};

// The team's players as a Test Day had them when it ended: its results count these, the
// people who joined or left later make no difference to it.
struct DayRoster {
    // The key of the roster. Finishing a day removes a roster with the same id before it adds the
    // new one, so a lookup by this id finds a single entry.
    QString testDayId;
    QList<Member> players;
    bool operator==(const DayRoster&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("testDayId", &DayRoster::testDayId), coding::field("players", &DayRoster::players));
};

// Everything the player cards keep for one team. The lists refer to each other by id only:
// results, rules, payouts and overrides name a Benchmark by its id, and results and rosters name a
// Test Day. Removing a Benchmark therefore leaves its results in place, and code that looks up an
// id must be ready to find nothing.
struct CardTeam {
    QString teamId;
    // The team's own copies, in the order the coach gave them. For one taken from the club, floor
    // and teamTarget hold the values in force, worked out from its clubBenchmark part, so both
    // have to be written together whenever either the club or the team changes a value.
    QList<Benchmark> benchmarks;
    // The crestImage in here belongs to the crest routes. The settings route puts the old one back
    // after taking the client's settings, so a client can't point the crest elsewhere.
    Settings settings;
    QList<CardResult> results;
    // Who chose to show on boards; nobody else is on one.
    QList<QString> optedIn;
    // Read while results are entered, to work out what an entry would earn; the finished day pays
    // out what the entry noted, not what the rule says by then.
    QList<CardRule> rules;
    QList<CardPayout> payouts;
    QList<TestDay> testDays; // oldest first; the last may run
    QList<CardHomeResult> homeResults;
    // Position and age-group Targets, at most one for each Benchmark and scope, since a change
    // removes the old one before adding the new. Their order doesn't decide which one counts;
    // targetFor() does.
    QList<TargetOverride> overrides;
    // Ids of the club's standards this team archived. They hold the standard's id, not that of the
    // team's copy, because the copy is gone from benchmarks by then.
    QList<QString> hiddenLayers;
    QString crestData; // base64 of the uploaded image
    QString crestType;
    QList<DayRoster> dayRosters; // of the finished Test Days
    bool operator==(const CardTeam&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("teamId", &CardTeam::teamId), coding::field("benchmarks", &CardTeam::benchmarks),
        coding::field("settings", &CardTeam::settings), coding::field("results", &CardTeam::results),
        coding::field("optedIn", &CardTeam::optedIn).orDefault(), coding::field("rules", &CardTeam::rules),
        coding::field("payouts", &CardTeam::payouts), coding::field("testDays", &CardTeam::testDays),
        coding::field("homeResults", &CardTeam::homeResults), coding::field("overrides", &CardTeam::overrides),
        coding::field("hiddenLayers", &CardTeam::hiddenLayers), coding::field("crestData", &CardTeam::crestData),
        coding::field("crestType", &CardTeam::crestType), coding::field("dayRosters", &CardTeam::dayRosters).orDefault());
};

// The whole state of the area. Teams are found by id with a plain search, and the groups refer to
// teams by id and name.
struct CardsState {
    QList<CardTeam> teams;
    // The club's groups, each holding its standards and, inside each standard, the layers with the
    // teams' own values. Adding a team to a group first takes it out of the others, so groupOf()
    // may stop at the first match.
    QList<ClubBenchmarks::Group> groups;
    // The club of its own each of its groups is (by group id); a group not named is the
    // demo club's.
    std::map<QString, QString> groupClubs;
    bool operator==(const CardsState&) const = default;
    static constexpr auto coding =
        coding::fields(coding::field("teams", &CardsState::teams), coding::field("groups", &CardsState::groups),
                       coding::field("groupClubs", &CardsState::groupClubs).orDefault());
};

// The ready-made Benchmarks a team starts with and a coach can add from. Seeding builds on both
// the order and the keys: it takes the first item as the Line run for the club's standard, and
// spells out "-line-run" and "-plank" to find the teams' copies. Where a lower value is better the
// floor is above the target, as with 9.5 and 7.8 for the Line run.
const QList<CatalogItem>& cardsCatalog() {
    static const QList<CatalogItem> items{
        {"line-run", "Line run", "s", Section::athletics, Direction::lower, Source::testDay, 9.5, 7.8, true, false},
        {"jump-reach", "Jump reach", "cm", Section::athletics, Direction::higher, Source::testDay, 40, 65, true, false},
        {"serves-on-target", "Serves on target", "of 10", Section::technique, Direction::higher, Source::testDay, 3,
         8, true, false},
        {"sidesteps", "Sidesteps", "reps", Section::athletics, Direction::higher, Source::testDay, 20, 34, true,
         false},
        {"passes-into-basket", "Passes into basket", "reps", Section::technique, Direction::higher,
         Source::homeChallenge, 10, 40, true, false},
        {"plank", "Plank", "s", Section::athletics, Direction::higher, Source::homeChallenge, 60, 180, true, false},
        {"hitting-efficiency", "Hitting efficiency", "", Section::game, Direction::higher, Source::matchScout, 0.1,
         0.35, true, false},
    };
    return items;
}

// A club Benchmark as a team of its group holds it, with the team's own values.
Benchmark inheritedBenchmark(const ClubBenchmarks::Benchmark& standard, const std::optional<ClubBenchmarks::TeamLayer>& layer) {
    // The copy gets the standard's own id. A caller that links a Benchmark the team already has
    // must put the team's id back afterwards, as seeding does, or its results would no longer be
    // found.
    Benchmark b;
    b.id = standard.id;
    b.name = standard.name;
    b.unit = standard.unit;
    b.section = standard.section;
    b.direction = standard.direction;
    b.source = standard.source;
    b.onCard = standard.onCard;
    b.catalogKey = standard.catalogKey;
    // The team's two values start out empty, which means that the team follows the club. They are
    // filled from the layer, if the team has one, before the current values are read below.
    Benchmark::Inherited club{standard.id, standard.clubGroupId, standard.floor, standard.target, std::nullopt,
                              std::nullopt};
    if (layer) {
        club.teamFloor = layer->teamFloor;
        club.teamTarget = layer->teamTarget;
    }
    // Floor and Target are read from the inherited part only after the team's own values are in
    // it. For the seeded Wall sit (30 and 90) the first team, with its own Target of 75, gets 30
    // and 75, and the others get 30 and 90.
    b.floor = club.currentFloor();
    b.teamTarget = club.currentTarget();
    b.clubBenchmark = club;
    return b;
}

// Where a team's crest is read: under the team, so the client loads it from the API's host.
QString crestPath(const QString& teamId, const QString& version) {
    // The version is the last part of the path, and the crest route compares it with the end of
    // the stored address. With the version "crest-demo" the path ends in
    // "/player-cards/crest/crest-demo".
    return QStringLiteral("/api/mobile/teams/") + teamId + QStringLiteral("/player-cards/crest/") + version;
}

// Copies a catalogue item into a Benchmark of the team. The caller chooses the id: the default set
// uses the team's id and the key, such as "team-u18-plank", while one added by a coach gets a
// fresh id. The key is kept in catalogKey, which lets the club board match Benchmarks of different
// teams whose ids differ.
Benchmark fromCatalog(const CatalogItem& item, const QString& id) {
    Benchmark b;
    b.id = id;
    b.name = item.name;
    b.unit = item.unit;
    b.section = item.section;
    b.direction = item.direction;
    b.source = item.source;
    b.floor = item.floor;
    b.teamTarget = item.teamTarget;
    b.onCard = item.onCard;
    b.catalogKey = item.key;
    return b;
}

// The member as the cards show them. It is a snapshot: a Test Day keeps the name, number and
// position of that moment, and the grid refreshes them for people still on the team. Someone
// without a name is shown as "Player".
Member cardMember(const TeamMember& m) {
    return Member{m.userId, m.user.name.value_or(QStringLiteral("Player")), m.jerseyNumber, m.position};
}

// The one test of who counts as a player here. Rosters, board entries, player counts and the rows
// of the Targets page all go through it, so their numbers agree; a second rule in one of those
// places would make them drift apart.
bool isPlayer(const TeamMember& m) {
    return m.status == u"ACTIVE" && !m.user.isGuest;
}

// The team's players now, for the roster of a Test Day that ends.
DayRoster dayRosterOf(const DemoTeam* team, const QString& testDayId) {
    // A null team gives a roster with the day's id and no players, so callers may pass on what the
    // world's lookup returned without checking it first.
    DayRoster roster{testDayId, {}};
    if (team)
        for (const TeamMember& m : team->members)
            if (isPlayer(m))
                roster.players.append(cardMember(m));
    return roster;
}

// Holds the cards of all teams and answers the routes about them. A request goes through a check
// of the caller's rights, then a lookup of the team's cards, then one of the helpers below that
// work out a reply from the stored lists. Ranks, bests and the Target in force are derived at each
// request, so a change to the lists needs no further update of them. The place's claim and the
// Team Points reach it through the other two base classes.
class PlayerCardsArea : public AreaWith<CardsState>, public TeamPointsSource, public PlaceClaimed {
public:
    QString name() const override { return QStringLiteral("playerCards"); }

    // Everything the team's cards keep of the place is the account's: its results, rewards
    // and payouts, its Home Challenges, its board choice, its places at the Test Days and
    // the corrections of its results.
    void followClaim(const DemoWorld&, const QString& teamId, const QString& placeId,
                     const QString& accountId) override {
        // Only the cards of the named team are touched. The lists kept in the state are handed to
        // followClaimIn(), while the corrections live outside the state and have the member's id
        // inside their key, so they are rewritten here.
        for (CardTeam& cards : state.teams) {
            if (cards.teamId != teamId)
                continue;
            followClaimIn(cards, placeId, accountId);
            for (const TestDay& day : std::as_const(cards.testDays)) {
                // The prefix ends with a slash so that one id can't match the start of a longer
                // one: "td1/p1/" does not fit "td1/p10/plank". For the account a7 the key
                // "td1/p1/plank" becomes "td1/a7/plank"; what follows the prefix is the
                // Benchmark's id and is kept.
                const QString was = day.id + u'/' + placeId + u'/';
                for (auto& [key, correction] : m_corrections)
                    if (key.startsWith(was))
                        key = day.id + u'/' + accountId + u'/' + key.mid(was.size());
            }
        }
    }

    void seed(DemoWorld& world, const QDateTime& now) override {
        // Clears the cards first, so seeding again doesn't pile up second copies. The rest builds
        // each team in a local CardTeam and adds it to the state at the end, then links the teams
        // to the club's group, which needs all of them to be there.
        state = {};
        for (const DemoTeam& team : world.teams) {
            CardTeam cards;
            cards.teamId = team.id;
            cards.settings = Settings{QStringLiteral("forest"), true, std::nullopt};
            for (const CatalogItem& item : cardsCatalog())
                cards.benchmarks.append(fromCatalog(item, team.id + QStringLiteral("-") + item.key));
            // With 28 days between them the three Test Days fall 63, 35 and 7 days ago, oldest
            // first, which is the order testDays has to keep.
            const QDateTime firstDay = now.addDays(-63);
            // The team's last player missed the two latest Test Days.
            QString away;
            // Goes on overwriting the id, so the last player in the list is the one left in it.
            // She attends the first Test Day only, which gives the screens a player with a result
            // but none from the latest days.
            for (const TeamMember& m : team.members)
                if (isPlayer(m))
                    away = m.userId;
            // Each round makes one finished Test Day of 90 minutes, with its attendees, its
            // results and the roster of the team. Results go straight into the team's list; the
            // day's own entries stay empty.
            for (int round = 0; round < 3; ++round) {
                TestDay day;
                day.id = team.id + QStringLiteral("-td%1").arg(round + 1);
                day.startedAt = firstDay.addDays(28 * round);
                day.finishedAt = day.startedAt.addSecs(5400);
                for (const TeamMember& m : team.members) {
                    if (!isPlayer(m) || (round > 0 && m.userId == away))
                        continue;
                    day.attendees.append(cardMember(m));
                    for (const Benchmark& b : cards.benchmarks) {
                        if (b.source != Source::testDay)
                            continue;
                        // The value comes from the ids rather than from a random source, so a
                        // member gets the same one for a Benchmark at each seeding.
                        const quint32 roll = stableHash(m.userId + b.id);
                        const double spread = (b.teamTarget - b.floor);
                        // Starts between 20 and 69 percent of the way from Floor to Target, and
                        // each later round adds 8 percent. The spread is negative where lower is
                        // better, so the same sum works both ways. For the Line run (9.5 to 7.8) a
                        // roll of 30 gives 8.65, then 8.51 and 8.38. At most 85 percent is
                        // reached, so no seeded player is at the catalogue's Target.
                        const double base = b.floor + spread * (0.2 + double(roll % 50) / 100.0);
                        const double value = std::round((base + spread * 0.08 * round) * 100) / 100;
                        cards.results.append({m.userId, b.id, value, day.startedAt, Source::testDay, day.id});
                    }
                }
                cards.testDays.append(day);
                // The roster takes in the players who were away too. It is the difference between
                // the roster and the attendees that lets the grid show someone as absent.
                cards.dayRosters.append(dayRosterOf(&team, day.id));
            }
            // The demo club's players chose to show on boards, all but the team's last one who
            // has an account: she never chose, so no board shows her.
            QString unchosen;
            // Looks for the last player the world knows as a person, which need not be the one who
            // was away above. If there is none the id stays empty, and the next loop then opts in
            // all the players.
            for (const TeamMember& m : team.members)
                if (isPlayer(m) && world.person(m.userId))
                    unchosen = m.userId;
            for (const TeamMember& m : team.members)
                if (isPlayer(m) && m.userId != unchosen)
                    cards.optedIn.append(m.userId);
            // Home Challenges: a confirmed plank for every player, one waiting for review.
            int index = 0;
            // Gives each player a confirmed plank of 70 to 129 seconds and one reward rule, and
            // some of them a second plank that waits for the coach.
            for (const TeamMember& m : team.members) {
                if (!isPlayer(m))
                    continue;
                const QString plank = team.id + QStringLiteral("-plank");
                HomeChallengeResult done{QStringLiteral("hc-%1-%2").arg(team.id).arg(index), plank,
                                         double(70 + stableHash(m.userId) % 60),
                                         HomeChallengeStatus::confirmed,
                                         now.addDays(-10),
                                         HomeChallengeResult::Reviewer{QStringLiteral("coach"), QStringLiteral("Coach")},
                                         now.addDays(-9)};
                cards.homeResults.append({m.userId, done});
                // The confirmed plank is stored a second time as a result, just as the review
                // route does it. Without this line it would show among the Home Challenges but be
                // missing from the card and the board.
                cards.results.append({m.userId, plank, done.value, done.loggedAt, Source::homeChallenge, std::nullopt});
                // The count goes up inside this test, so the lines below see the new number. The
                // first player has 0 here and gets a waiting plank; after that index is 1, which
                // makes the reward 5 Squad Tokens. The second has 1, gets no waiting plank, and
                // with index 2 is offered 20 Team Points.
                if (index++ % 3 == 0) {
                    HomeChallengeResult waiting{QStringLiteral("hc-%1-w%2").arg(team.id).arg(index), plank,
                                                done.value + 15, HomeChallengeStatus::pending, now.addDays(-1),
                                                std::nullopt, std::nullopt};
                    cards.homeResults.append({m.userId, waiting});
                }
                Reward rule;
                // Must be the id that fromCatalog() was given for the Line run above, since the
                // rule is matched to results by it.
                rule.benchmarkId = team.id + QStringLiteral("-line-run");
                rule.benchmarkName = QStringLiteral("Line run");
                rule.unit = QStringLiteral("s");
                rule.kind = index % 2 ? RewardKind::squadTokens : RewardKind::teamPoints;
                rule.amount = index % 2 ? 5 : 20;
                rule.setBy = QStringLiteral("Coach");
                rule.updatedAt = now.addDays(-20);
                cards.rules.append({m.userId, rule});
            }
            // The Under 18 are in the middle of a Test Day: some line runs recorded.
            if (team.id == u"team-u18") {
                // Leaving finishedAt empty is what makes the day a running one. It is added after
                // the three finished days because the lookup for a running day looks at the last
                // one only.
                TestDay running;
                running.id = team.id + QStringLiteral("-td4");
                running.startedAt = now.addSecs(-40 * 60);
                for (const TeamMember& m : team.members)
                    if (isPlayer(m))
                        running.attendees.append(cardMember(m));
                // Needs the attendees and the results of the earlier days to be in place: it makes
                // the entries from the first and their previous bests from the second.
                openEntries(cards, running);
                for (qsizetype i = 0; i < running.entries.size(); ++i) {
                    TestDay::Entry& e = running.entries[i];
                    if (e.benchmarkId == team.id + QStringLiteral("-line-run") && i % 2 == 0 && e.previousBest)
                        e.value = *e.previousBest - 0.1;
                }
                // Counts the filled entries, so it has to come after the values are set; before
                // that each count would be zero.
                countRecorded(cards, running);
                cards.testDays.append(running);
            }
            // Stores a copy. Whatever is changed in the local cards after this line would not
            // reach the state, so the links to the club below work on state.teams instead.
            state.teams.append(cards);
        }
        // Without a team there is nobody to group, and the calls to first() below need a team to
        // be there.
        if (!world.teams.isEmpty()) {
            ClubBenchmarks::Group youth;
            youth.id = QStringLiteral("group-youth");
            youth.name = QStringLiteral("Youth");
            for (const DemoTeam& team : world.teams)
                youth.teams.append({team.id, team.name});
            const CatalogItem& sprint = cardsCatalog().first();
            ClubBenchmarks::Benchmark standard;
            standard.id = QStringLiteral("club-line-run");
            standard.clubGroupId = youth.id;
            standard.name = sprint.name;
            standard.unit = sprint.unit;
            standard.section = sprint.section;
            standard.direction = sprint.direction;
            standard.source = sprint.source;
            standard.floor = 9.8;
            standard.target = 8.0;
            standard.catalogKey = sprint.key;
            // The first team runs its own Target, and a faster one for its setters.
            standard.teams.append({world.teams.first().id, standard.id, false, std::nullopt, 7.6,
                                   {{ClubBenchmarks::TargetOverride::Scope::position, QStringLiteral("SETTER"),
                                     std::nullopt, 7.4}}});
            // The group takes a copy of the standard, so the first team's layer had to be added
            // before this line. The local standard stays in use below to link the teams' copies.
            youth.benchmarks.append(standard);
            // Each team's own Line run is the group's: it follows the club's values where it sets
            // none, and the first team's Setter Target is one Target, on the team's screens and the club's.
            for (CardTeam& cards : state.teams)
                for (Benchmark& held : cards.benchmarks)
                    if (held.catalogKey == standard.catalogKey && !held.clubBenchmark) {
                        // Empty for a team without a layer of its own. Only the first team has one
                        // here, so only it gets a Target of 7.6 and the override for its setters;
                        // the other teams show the club's 9.8 and 8.0.
                        const auto layer = standard.layer(cards.teamId);
                        Benchmark linked = inheritedBenchmark(standard, layer);
                        // Puts the team's own id back in place of "club-line-run". The seeded
                        // results and reward rules name the team's id, and would be cut off from
                        // the Benchmark if it changed.
                        linked.id = held.id;
                        held = linked;
                        if (layer)
                            for (const auto& o : layer->targetOverrides)
                                cards.overrides.append(
                                    {held.id,
                                     o.scope == ClubBenchmarks::TargetOverride::Scope::position
                                         ? TargetScope::forPosition(o.position.value_or(QString()))
                                         : TargetScope::forAgeGroup(o.underAge.value_or(0)),
                                     o.value, std::nullopt});
                    }
            // A club Benchmark the teams take over from the group; the first team sets its own Target.
            ClubBenchmarks::Benchmark wallSit;
            // Unlike the Line run this standard has no catalogKey, so there is nothing to match it
            // by across teams: the club board is not available for it, and a history names no club
            // standard.
            wallSit.id = QStringLiteral("club-wall-sit");
            wallSit.clubGroupId = youth.id;
            wallSit.name = QStringLiteral("Wall sit");
            wallSit.unit = QStringLiteral("s");
            wallSit.floor = 30;
            wallSit.target = 90;
            wallSit.teams.append({world.teams.first().id, wallSit.id, false, std::nullopt, 75.0, {}});
            youth.benchmarks.append(wallSit);
            // These copies keep the standard's id, so each team holds a Benchmark called
            // "club-wall-sit". They are told apart by the team whose list they are in.
            for (CardTeam& cards : state.teams)
                cards.benchmarks.append(inheritedBenchmark(wallSit, wallSit.layer(cards.teamId)));
            state.groups.append(youth);
            // The first team has a crest.
            CardTeam& first = state.teams.first();
            first.crestType = QStringLiteral("image/png");
            first.crestData = QStringLiteral(
                "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAIAAACQkWg2AAAANklEQVR4nGO4udKEJMSAzBGx6cGKsGvApRpNDwMxqpH1MBCpGq5nVAPNNJ"
                "AcceQkDXISH5EIAGr2I5i5K/DUAAAAAElFTkSuQmCC");
            // The address must end in the version that the crest route is asked for. The picture's
            // data and this address go together: the route answers only when both are there.
            first.settings.crestImage = crestPath(first.teamId, QStringLiteral("crest-demo"));
        }
    }

    void addRoutes(DevBackend& backend) override;

    // A Test Day's payouts in Team Points.
    QList<TeamPointsGain> teamPointsGains(const DemoWorld&, const QString& teamId,
                                          const QString& userId) const override {
        // One gain for each payout in Team Points, carrying the payout's own id, name, time and
        // amount. Payouts in Squad Tokens are left out, so a player whose rule pays 5 tokens gains
        // nothing here. A team without cards gives an empty list.
        QList<TeamPointsGain> gains;
        for (const CardTeam& team : state.teams)
            if (team.teamId == teamId)
                for (const CardPayout& paid : team.payouts)
                    if (paid.memberId == userId && paid.payout.kind == RewardKind::teamPoints)
                        gains.append({paid.payout.id, paid.payout.benchmarkName, paid.payout.paidAt, paid.payout.amount});
        return gains;
    }

private:
    // Set by addRoutes() and null until then. The helpers that need the world or other areas check
    // it first. The area doesn't own it.
    DevBackend* m_backend = nullptr;

    // A team of the world without cards yet (one made at sign-up) gets what every team
    // starts with: the settings and the default Benchmarks, and no history.
    CardTeam* cardTeam(const QString& teamId) {
        // Returns the team's cards, making them on first use. The pointer leads into state.teams
        // and holds only until another team is added, which may move the list, so it should be
        // used within one request and not be kept.
        for (CardTeam& team : state.teams)
            if (team.teamId == teamId)
                return &team;
        // Null for a team the world doesn't have, so an unknown id in a path makes no cards.
        if (!m_backend || !m_backend->world().team(teamId))
            return nullptr;
        CardTeam cards;
        cards.teamId = teamId;
        cards.settings = Settings{QStringLiteral("forest"), true, std::nullopt};
        for (const CatalogItem& item : cardsCatalog())
            cards.benchmarks.append(fromCatalog(item, teamId + QStringLiteral("-") + item.key));
        state.teams.append(cards);
        return &state.teams.last();
    }
    // Returns a pointer into the team's list, or null. Handlers change the Benchmark through it,
    // and it must not be used after something is added to or removed from that list.
    static Benchmark* findBenchmark(CardTeam& team, const QString& id) {
        for (Benchmark& b : team.benchmarks)
            if (b.id == id)
                return &b;
        return nullptr;
    }
    // The group's layers as this team sees them, with its own values and what it hides.
    TeamClubBenchmarks clubLayers(const CardTeam& cards) const {
        // One row for each standard of the team's group, hidden or not, so that a coach can find
        // an archived one and bring it back. A team outside the groups gets an empty answer, not
        // an error.
        TeamClubBenchmarks layers;
        const auto* g = groupOf(cards.teamId);
        if (!g)
            return layers;
        layers.clubGroup = TeamClubBenchmarks::ClubGroup{g->id, g->name};
        for (const auto& standard : g->benchmarks) {
            // Empty when the team has no layer; both of its values are then sent as empty, which
            // says that the team follows the club.
            const auto own = standard.layer(cards.teamId);
            layers.benchmarks.append({standard.id, standard.name, standard.unit, standard.section, standard.id,
                                      cards.hiddenLayers.contains(standard.id), standard.floor, standard.target,
                                      own ? own->teamFloor : std::nullopt, own ? own->teamTarget : std::nullopt});
        }
        return layers;
    }
    // Keeps the group's layer of a team in step with the team's own values.
    void keepLayer(const QString& teamId, const Benchmark::Inherited& club) {
        // A team's own values are kept twice: in its copy of the Benchmark and in the layer of the
        // club's standard. This writes the second from the first and is called after each change a
        // coach makes to a club Benchmark's values. An id that no group has changes nothing.
        for (auto& g : state.groups)
            for (auto& standard : g.benchmarks) {
                if (standard.id != club.id)
                    continue;
                auto layer = std::find_if(standard.teams.begin(), standard.teams.end(),
                                          [&](const ClubBenchmarks::TeamLayer& l) { return l.teamId == teamId; });
                // The team's first value of its own needs a new layer. The iterator is taken again
                // from insert(), because the list may have moved and the old one would point
                // nowhere.
                if (layer == standard.teams.end())
                    layer = standard.teams.insert(standard.teams.end(), {teamId, standard.id, false, {}, {}, {}});
                // Only the two values are written; the Targets for positions and age groups in the
                // layer stay as they are. An empty value is written too, and that is how a team
                // goes back to following the club.
                layer->teamFloor = club.teamFloor;
                layer->teamTarget = club.teamTarget;
            }
    }
    // Keeps the group's layer of a team in step with the team's Position and age-group Targets
    // of a club Benchmark, so the club's screens show what the team's show.
    void keepLayerOverrides(const CardTeam& cards, const Benchmark& benchmark) {
        if (!benchmark.clubBenchmark)
            return;
        QList<ClubBenchmarks::TargetOverride> own;
        for (const TargetOverride& o : cards.overrides) {
            if (o.benchmarkId != benchmark.id)
                continue;
            if (o.scope.kind == TargetScope::Kind::position)
                own.append({ClubBenchmarks::TargetOverride::Scope::position, o.scope.position, std::nullopt, o.value});
            else if (o.scope.kind == TargetScope::Kind::ageGroup)
                own.append({ClubBenchmarks::TargetOverride::Scope::ageGroup, std::nullopt, o.scope.underAge, o.value});
        }
        for (auto& g : state.groups)
            for (auto& standard : g.benchmarks) {
                if (standard.id != benchmark.clubBenchmark->id)
                    continue;
                auto layer = std::find_if(standard.teams.begin(), standard.teams.end(),
                                          [&](const ClubBenchmarks::TeamLayer& l) { return l.teamId == cards.teamId; });
                if (layer == standard.teams.end())
                    layer = standard.teams.insert(standard.teams.end(), {cards.teamId, standard.id, false, {}, {}, {}});
                layer->targetOverrides = own;
            }
    }
    const ClubBenchmarks::Group* groupOf(const QString& teamId) const {
        for (const auto& group : state.groups)
            for (const auto& team : group.teams)
                if (team.id == teamId)
                    return &group;
        return nullptr;
    }
    QString clubOfGroup(const DemoWorld& world, const QString& id) const {
        // Groups of the demo club are not in the map, so an id missing from it counts as the demo
        // club's. That holds for an id no group has as well, and callers therefore still have to
        // look the group up.
        const auto found = state.groupClubs.find(id);
        return found == state.groupClubs.end() ? world.organization.id : found->second;
    }
    ClubBenchmarks::Group* group(const QString& id) {
        for (auto& g : state.groups)
            if (g.id == id)
                return &g;
        return nullptr;
    }

    // Latest and previous result of each member on a benchmark, in time order.
    // One open entry per attendee and Test Day Benchmark, with the attendee's best so far.
    static void openEntries(const CardTeam& team, TestDay& day) {
        // Adds an entry without a value for each attendee and Test Day Benchmark. Three attendees
        // and four such Benchmarks give twelve entries. It only appends, so it is meant for a day
        // that has none yet.
        for (const Member& m : day.attendees)
            for (const Benchmark& bm : team.benchmarks) {
                if (bm.source != Source::testDay)
                    continue;
                TestDay::Entry entry{m.id, bm.id, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt};
                // Looks through all earlier results, whichever way they were made, for the best in
                // the Benchmark's own direction. Someone without results keeps an empty best, and
                // then earns no reward for a first value.
                for (const CardResult& r : resultsOf(team, m.id, bm.id))
                    if (!entry.previousBest || bm.isBetter(r.value, *entry.previousBest))
                        entry.previousBest = r.value;
                day.entries.append(entry);
            }
    }
    static void countRecorded(const CardTeam& team, TestDay& day) {
        // Builds the day's list of Benchmarks anew, each with the number of entries that have a
        // value. Clearing first lets it be called again after a change; without that the list
        // would double.
        day.benchmarks.clear();
        for (const Benchmark& bm : team.benchmarks)
            if (bm.source == Source::testDay)
                day.benchmarks.append({bm, std::count_if(day.entries.begin(), day.entries.end(), [&](const auto& e) {
                                           return e.benchmarkId == bm.id && e.value;
                                       })});
    }

    static QList<CardResult> resultsOf(const CardTeam& team, const QString& memberId, const QString& benchmarkId) {
        QList<CardResult> found;
        for (const CardResult& r : team.results)
            if (r.memberId == memberId && r.benchmarkId == benchmarkId)
                found.append(r);
        // Sorts by time because the list is in the order of storing, where a challenge confirmed
        // late comes after newer results. Callers take the last item as the latest result and the
        // one before it as the previous. The sort is stable, so results of the same time keep the
        // order they were stored in.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
        return found;
    }

    QList<Board::Entry> entries(const DemoWorld& world, const CardTeam& team, const Benchmark& benchmark,
                                const QString& viewer, std::optional<GroupName> teamName) const {
        // One row for each player who chose to be shown, including those without a result yet, who
        // come without a value. The rows are not in order and have no rank until rank() has run.
        // With a team's name given the rows carry it, which the club board needs.
        QList<Board::Entry> list;
        const DemoTeam* demo = world.team(team.teamId);
        if (!demo)
            return list;
        for (const TeamMember& m : demo->members) {
            if (!isPlayer(m) || !team.optedIn.contains(m.userId))
                continue;
            const auto results = resultsOf(team, m.userId, benchmark.id);
            Board::Entry entry{std::nullopt, cardMember(m), teamName, std::nullopt, std::nullopt, m.userId == viewer};
            // Latest and previous are the last two results in time, not the best two, so a
            // player's place can drop after a weaker day.
            if (!results.isEmpty())
                entry.value = results.last().value;
            if (results.size() > 1)
                entry.previous = results[results.size() - 2].value;
            list.append(entry);
        }
        return list;
    }

    static void rank(QList<Board::Entry>& list, const Benchmark& benchmark) {
        // Sorts rows with a value before those without, then the better value first in the
        // Benchmark's direction. When the first test passes, both have a value or neither has, so
        // checking one of them is enough before reading both.
        std::stable_sort(list.begin(), list.end(), [&](const Board::Entry& a, const Board::Entry& b) {
            if (a.value.has_value() != b.value.has_value())
                return a.value.has_value();
            return a.value && benchmark.isBetter(*a.value, *b.value);
        });
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list[i].value)
                continue;
            // Equal values share a rank and the next one skips ahead. Line runs of 8.38, 8.51,
            // 8.51 and 8.65 get the ranks 1, 2, 2 and 4. This relies on the sort above having put
            // equal values next to each other.
            list[i].rank = i > 0 && list[i - 1].value == list[i].value ? list[i - 1].rank : std::optional<qint64>(i + 1);
        }
    }

    Board board(const DemoWorld& world, const CardTeam& team, const Benchmark& benchmark, const QString& viewer) const {
        Board result;
        result.benchmark = benchmark;
        result.entries = entries(world, team, benchmark, viewer, std::nullopt);
        rank(result.entries, benchmark);
        result.optedIn = team.optedIn.contains(viewer);
        // Counts the rows, so opted-in players without a result are in it. The player count below
        // takes in those who didn't opt in as well, and the two together let the client say how
        // many of the team are shown.
        result.shownCount = result.entries.size();
        qint64 players = 0;
        if (const DemoTeam* demo = world.team(team.teamId))
            players = std::count_if(demo->members.begin(), demo->members.end(), isPlayer);
        result.playerCount = players;
        // Walks from the newest day back, because the last one may still be running and has no end
        // yet.
        for (auto it = team.testDays.rbegin(); it != team.testDays.rend(); ++it)
            if (it->finishedAt) {
                result.lastTestDay = Board::TestDayStart{it->id, it->startedAt};
                break;
            }
        if (const auto* g = groupOf(team.teamId))
            result.clubGroup = Board::ClubGroupReach{g->id, g->name, g->teams.size()};
        return result;
    }

    std::optional<ClubBoard> clubBoard(const DemoWorld& world, const CardTeam& team, const Benchmark& benchmark,
                                       const QString& viewer) const {
        const auto* g = groupOf(team.teamId);
        // There is no club board for a team outside the groups, nor for a Benchmark without a
        // catalogue key. The teams' copies have different ids, so the key is the only thing they
        // can be matched by.
        if (!g || !benchmark.catalogKey)
            return std::nullopt;
        ClubBoard result;
        result.benchmark = benchmark;
        result.clubGroup = GroupName{g->id, g->name};
        result.teamCount = g->teams.size();
        result.optedIn = team.optedIn.contains(viewer);
        // Gathers the rows of the group's teams into one list, each with its team's name, and
        // ranks them only when all are in. Who is shown is decided by the choice made in the
        // player's own team.
        for (const auto& ref : g->teams) {
            for (const CardTeam& other : state.teams) {
                if (other.teamId != ref.id)
                    continue;
                for (const Benchmark& b : other.benchmarks)
                    if (b.catalogKey == benchmark.catalogKey)
                        result.entries.append(entries(world, other, b, viewer, GroupName{ref.id, ref.name}));
                // Adds up the players of the group's teams, whether or not they are shown, to
                // stand beside the number of rows.
                if (const DemoTeam* demo = world.team(ref.id))
                    result.playerCount += std::count_if(demo->members.begin(), demo->members.end(), isPlayer);
            }
        }
        rank(result.entries, benchmark);
        result.shownCount = result.entries.size();
        return result;
    }

    // The one rule for the Target that counts for a member, on every screen that shows one: a
    // Position Target, then the youngest age group the member is under (none without a birth
    // year), then the team's own Target, then the club's standard the team follows.
    Target targetFor(const DemoWorld& world, const CardTeam& team, const Benchmark& benchmark, const QString& memberId,
                     const QDateTime& now) const {
        // Null for someone who isn't in the team. No override is then looked at, and the answer is
        // the team's or the club's Target.
        const TeamMember* m = world.member(team.teamId, memberId);
        std::optional<Target> byAge;
        for (const TargetOverride& o : team.overrides) {
            if (o.benchmarkId != benchmark.id || !m)
                continue;
            // Returns at once, so a position beats an age group even when the age group stands
            // earlier in the list.
            if (o.scope.kind == TargetScope::Kind::position && m->position && *m->position == o.scope.position)
                return Target{o.scope, o.value};
            // The age is the one reached in the current year, whatever the birthday. At 15, with
            // Targets for under 16 and under 18, both fit and the lower limit wins. At 16 the
            // first no longer fits, since the age must be below the limit, and the one for under
            // 18 counts.
            if (o.scope.kind == TargetScope::Kind::ageGroup && m->birthYear &&
                now.date().year() - *m->birthYear < o.scope.underAge &&
                (!byAge || o.scope.underAge < byAge->scope.underAge))
                byAge = Target{o.scope, o.value};
        }
        if (byAge)
            return *byAge;
        // The value is the same in both answers, as teamTarget holds the one in force. Only the
        // scope differs: it tells the client whether the number comes from the club or was set by
        // the team.
        if (benchmark.clubBenchmark && !benchmark.clubBenchmark->teamTarget)
            return Target{TargetScope::clubGroup(), benchmark.teamTarget};
        return Target{TargetScope::team(), benchmark.teamTarget};
    }

    BenchmarkTargets targets(const DemoWorld& world, const CardTeam& team, const Benchmark& benchmark,
                             const QDateTime& now) const {
        BenchmarkTargets result;
        result.benchmarkId = benchmark.id;
        result.teamTarget = benchmark.teamTarget;
        for (const TargetOverride& o : team.overrides)
            if (o.benchmarkId == benchmark.id)
                result.overrides.append(o);
        if (const DemoTeam* demo = world.team(team.teamId)) {
            for (const TeamMember& m : demo->members) {
                if (!isPlayer(m))
                    continue;
                const std::optional<qint64> age =
                    m.birthYear ? std::optional<qint64>(now.date().year() - *m.birthYear) : std::nullopt;
                // Asks the same function that cards and histories use, so the page shows the
                // Target each player really gets.
                result.members.append({cardMember(m), m.birthYear, age, targetFor(world, team, benchmark, m.userId, now)});
            }
        }
        for (auto& o : result.overrides) {
            // Counts the members whose Target in force has this scope, not all those who would fit
            // it. A setter of 15 with Targets for setters and for under 16 counts for the position
            // only, so nobody is counted twice.
            o.memberCount = std::count_if(result.members.begin(), result.members.end(),
                                          [&](const auto& m) { return m.target.scope == o.scope; });
        }
        return result;
    }

    std::optional<BenchmarkHistory> history(const DemoWorld& world, const CardTeam& team, const Benchmark& benchmark,
                                            const QString& memberId, const QDateTime& now) const {
        // Gives nothing when the member or the team is unknown. The route turns that into a null
        // reply.
        const TeamMember* m = world.member(team.teamId, memberId);
        const DemoTeam* demo = world.team(team.teamId);
        if (!m || !demo)
            return std::nullopt;
        BenchmarkHistory h;
        h.member = cardMember(*m);
        h.benchmark = benchmark;
        const Target target = targetFor(world, team, benchmark, memberId, now);
        h.target = target.value;
        h.targetSource = TargetSource{target, GroupName{demo->id, demo->name}, std::nullopt};
        if (const auto* g = groupOf(team.teamId))
            for (const auto& standard : g->benchmarks)
                if (standard.catalogKey && standard.catalogKey == benchmark.catalogKey)
                    h.targetSource->clubGroup = TargetSource::ClubStandard{g->id, g->name, standard.target};
        // The best value before the result being looked at. It moves on only after the result was
        // compared with it, or no result could be a personal best.
        std::optional<double> best;
        // Goes through the results in time and keeps the state of the last one. Line runs of 8.65,
        // 8.38 and 8.51 end with 8.51 as the latest, 8.38 as both the previous and the best before
        // it, and no personal best. A first result is a personal best, with the earlier best left
        // empty.
        for (const CardResult& r : resultsOf(team, memberId, benchmark.id)) {
            h.results.append({r.value, r.at, r.source, r.testDayId});
            BenchmarkHistory::Latest latest{r.value, r.at, std::nullopt, best, false};
            if (h.latest)
                latest.previous = h.latest->value;
            latest.isPersonalBest = !best || benchmark.isBetter(r.value, *best);
            if (latest.isPersonalBest)
                best = r.value;
            h.latest = latest;
        }
        for (const CardRule& rule : team.rules)
            if (rule.memberId == memberId && rule.reward.benchmarkId == benchmark.id)
                h.reward = BenchmarkHistory::Offer{rule.reward.kind, rule.reward.amount, rule.reward.setBy};
        return h;
    }

    Rewards rewards(const CardTeam& team, const QString& memberId) const {
        Rewards result;
        for (const CardRule& rule : team.rules)
            if (rule.memberId == memberId) {
                // Works on a copy, so filling in the personal best for the reply doesn't change
                // the stored rule.
                Reward shown = rule.reward;
                const auto results = resultsOf(team, memberId, shown.benchmarkId);
                Benchmark b;
                for (const Benchmark& candidate : team.benchmarks)
                    if (candidate.id == shown.benchmarkId)
                        b = candidate;
                // Drops whatever was stored and takes the best of the Test Day results alone. Home
                // Challenges don't count for this number, and it is empty for a member who was
                // never tested.
                shown.personalBest.reset();
                for (const CardResult& r : results)
                    if (r.source == Source::testDay && (!shown.personalBest || b.isBetter(r.value, *shown.personalBest)))
                        shown.personalBest = r.value;
                result.rewards.append(shown);
            }
        for (const CardPayout& payout : team.payouts)
            if (payout.memberId == memberId)
                result.payouts.append(payout.payout);
        // What the member was given for duties done for the team.
        if (m_backend)
            for (const DutyRewardsKept* kept : m_backend->areasAs<DutyRewardsKept>())
                result.dutyRewards += kept->dutyRewardsOf(team.teamId, memberId);
        return result;
    }

    QList<HomeChallenge> homeChallenges(const CardTeam& team, const QString& memberId) const {
        // One item for each Home Challenge Benchmark of the team, also when the member never
        // logged one, so the client has something to start from.
        QList<HomeChallenge> list;
        for (const Benchmark& b : team.benchmarks) {
            if (b.source != Source::homeChallenge)
                continue;
            HomeChallenge challenge{b, std::nullopt, std::nullopt};
            for (const CardHomeResult& r : team.homeResults) {
                if (r.memberId != memberId || r.result.benchmarkId != b.id)
                    continue;
                // Latest takes in results of any status, so a member sees one that is waiting or
                // was rejected. With equal times the one stored later wins.
                if (!challenge.latest || challenge.latest->loggedAt <= r.result.loggedAt)
                    challenge.latest = r.result;
                // Only confirmed results can be the best. With a confirmed plank of 80 and a
                // waiting one of 95, the latest is 95 and the best stays 80 until a coach
                // confirms.
                if (r.result.status == HomeChallengeStatus::confirmed &&
                    (!challenge.best || b.isBetter(r.result.value, *challenge.best)))
                    challenge.best = r.result.value;
            }
            list.append(challenge);
        }
        return list;
    }

    QList<PendingHomeChallenge> pending(const DemoWorld& world, CardTeam& team) {
        QList<PendingHomeChallenge> list;
        for (const CardHomeResult& r : team.homeResults) {
            if (r.result.status != HomeChallengeStatus::pending)
                continue;
            const TeamMember* m = world.member(team.teamId, r.memberId);
            Benchmark* b = findBenchmark(team, r.result.benchmarkId);
            // A waiting result is passed over when its member has left the team or its Benchmark
            // was removed, because the row needs both. It stays stored, and shows again if they
            // come back under the same ids.
            if (!m || !b)
                continue;
            // The member's best confirmed value, so that the coach can compare the waiting one
            // with it.
            std::optional<double> best;
            for (const CardHomeResult& other : team.homeResults)
                if (other.memberId == r.memberId && other.result.benchmarkId == b->id &&
                    other.result.status == HomeChallengeStatus::confirmed &&
                    (!best || b->isBetter(other.result.value, *best)))
                    best = other.result.value;
            list.append({r.result, cardMember(*m), *b, best});
        }
        return list;
    }

    void addClubRoutes(DevBackend& backend);
    void addTestDayRoutes(DevBackend& backend);

    // Corrections by "<test day>/<member>/<benchmark>", while the backend runs.
    QList<std::pair<QString, TestDayResults::Correction>> m_corrections;
};

// Checks the caller's place in the team; a coach only when asked.
std::optional<ServerReply> refusal(const DemoWorld& world, const QString& teamId, const QString& accountId,
                                   bool coachOnly) {
    // An unknown team and a team the caller isn't in give the same 404. The coach test comes
    // second, so 403 is answered only to someone who belongs to the team.
    if (!world.team(teamId) || !world.member(teamId, accountId))
        return DevBackend::error(404, QStringLiteral("NotFound"));
    if (coachOnly && !world.isCoach(teamId, accountId))
        return DevBackend::error(403, QStringLiteral("Forbidden"));
    return std::nullopt;
}

// The client's rule for a benchmark's values holds here too: what it refuses is refused
// with its own text, so another client can't store what this one never sends.
std::optional<ServerReply> refusedValue(const std::optional<QString>& refusal) {
    if (!refusal)
        return std::nullopt;
    return DevBackend::error(400, *refusal);
}

// A member asks about themselves; a coach about anyone of the team.
bool maySee(const DemoWorld& world, const QString& teamId, const QString& accountId, const QString& memberId) {
    // The caller's place in the team was checked before this is asked. It only decides whose
    // details they may read.
    return accountId == memberId || world.isCoach(teamId, accountId);
}

void PlayerCardsArea::addRoutes(DevBackend& backend) {
    m_backend = &backend;
    // The handlers run long after this function has returned, so they capture this pointer and
    // copies of the small helper lambdas by value. A reference to a local would point to something
    // gone by then.
    DevBackend* b = &backend;
    // Nearly all the routes here begin with this. It checks the rights, then finds or makes the
    // team's cards, and returns either the cards or the refusal. The cards are null when there is
    // a refusal, so handlers must return it before they touch them.
    const auto team = [this, b](Call& call, bool coachOnly) -> std::pair<CardTeam*, std::optional<ServerReply>> {
        if (auto refused = refusal(b->world(), call.param(0), call.accountID, coachOnly))
            return {nullptr, refused};
        CardTeam* found = cardTeam(call.param(0));
        if (!found)
            return {nullptr, DevBackend::error(404, QStringLiteral("NotFound"))};
        return {found, std::nullopt};
    };
    const QString base = QStringLiteral("teams/{}/player-cards");

    backend.on("GET", base + "/benchmarks", [team](Call& call) {
        auto [cards, refused] = team(call, false);
        return refused ? *refused : DevBackend::reply(BenchmarkList{cards->benchmarks});
    });
    backend.on("POST", base + "/benchmarks", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        Benchmark created;
        // Two kinds of body are taken here, and the one that names a catalogue item is tried
        // first. A body that fits neither gets InvalidBody. Nothing is added to the team until all
        // the checks have passed.
        if (const auto choice = DevBackend::body<CatalogChoice>(call.request)) {
            const auto item = std::find_if(cardsCatalog().begin(), cardsCatalog().end(),
                                           [&](const CatalogItem& i) { return i.key == choice->catalogKey; });
            if (item == cardsCatalog().end())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            created = fromCatalog(*item, b->newID(QStringLiteral("bm")));
        } else if (const auto definition = DevBackend::body<Definition>(call.request)) {
            if (definition->name.trimmed().isEmpty() || !TextRules::isLine(definition->name))
                return DevBackend::error(400, QStringLiteral("InvalidName"));
            if (auto refused = refusedValue(definitionRefusal(definition->name, definition->unit)))
                return *refused;
            if (auto refused = refusedValue(boundsRefusal(definition->direction == Direction::higher, definition->unit,
                                                          definition->floor, definition->teamTarget)))
                return *refused;
            created = Benchmark{b->newID(QStringLiteral("bm")), definition->name, definition->unit,
                                definition->section, definition->direction, definition->source, definition->floor,
                                definition->teamTarget, definition->onCard, std::nullopt, std::nullopt, std::nullopt};
        } else {
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        }
        cards->benchmarks.append(created);
        return DevBackend::reply(BenchmarkResult{created});
    });
    backend.on("PUT", base + "/benchmarks", [team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        const auto order = DevBackend::body<Order>(call.request);
        // The order has to name as many Benchmarks as the team has, so a client with an outdated
        // list is refused instead of losing the ones it doesn't know of.
        if (!order || order->benchmarkIds.size() != cards->benchmarks.size())
            return DevBackend::error(400, QStringLiteral("InvalidOrder"));
        // The new order is put together aside and stored in one step. An unknown id halfway
        // through leaves the team's list as it was.
        QList<Benchmark> ordered;
        for (const QString& id : order->benchmarkIds) {
            Benchmark* found = findBenchmark(*cards, id);
            if (!found)
                return DevBackend::error(400, QStringLiteral("InvalidOrder"));
            ordered.append(*found);
        }
        cards->benchmarks = ordered;
        return DevBackend::reply(BenchmarkList{cards->benchmarks});
    });
    backend.on("PATCH", base + "/benchmarks/{}", [this, team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        Benchmark* found = findBenchmark(*cards, call.param(1));
        if (!found)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        const QJsonObject body = call.request.json();
        // The body decides what is changed. With a name it is a whole definition and all fields
        // are replaced. Without one only Floor and Target change: as the team's own values for a
        // club Benchmark, and directly for any other.
        if (body.contains(QStringLiteral("name"))) {
            const auto definition = DevBackend::body<Definition>(call.request);
            if (!definition)
                return DevBackend::error(400, QStringLiteral("InvalidBody"));
            if (!TextRules::isLine(definition->name))
                return DevBackend::error(400, QStringLiteral("InvalidName"));
            if (auto refused = refusedValue(definitionRefusal(definition->name, definition->unit)))
                return *refused;
            if (auto refused = refusedValue(boundsRefusal(definition->direction == Direction::higher, definition->unit,
                                                          definition->floor, definition->teamTarget)))
                return *refused;
            found->name = definition->name;
            found->unit = definition->unit;
            found->section = definition->section;
            found->direction = definition->direction;
            found->source = definition->source;
            found->floor = definition->floor;
            found->teamTarget = definition->teamTarget;
            found->onCard = definition->onCard;
            // A club Benchmark's values set here are the team's own, as the club's screens show
            // them; the club's value itself follows the club again.
            if (found->clubBenchmark) {
                Benchmark::Inherited& club = *found->clubBenchmark;
                // A value equal to the club's is stored as empty, so the team follows the club
                // from then on. With a club standard of 30 and 90, sending 30 and 80 leaves the
                // Floor with the club and makes 80 the team's own Target.
                club.teamFloor = definition->floor == club.floor ? std::nullopt : std::optional(definition->floor);
                club.teamTarget =
                    definition->teamTarget == club.target ? std::nullopt : std::optional(definition->teamTarget);
                keepLayer(cards->teamId, club);
            }
        } else if (found->clubBenchmark) {
            // A team's own values of a club Benchmark: a number sets one, null follows the club again.
            Benchmark::Inherited club = *found->clubBenchmark;
            // Tells three cases apart: a key that is missing leaves the value alone, a number sets
            // it, and null or anything else that isn't a number clears it. Sending null as
            // teamTarget for the first team's Wall sit takes its 75 away and brings back the
            // club's 90.
            const auto own = [&body](const QString& key, std::optional<double>& value) {
                if (body.contains(key))
                    value = body.value(key).isDouble() ? std::optional<double>(body.value(key).toDouble()) : std::nullopt;
            };
            own(QStringLiteral("floor"), club.teamFloor);
            own(QStringLiteral("teamTarget"), club.teamTarget);
            // Checks the values that would be in force, as a team's new Target may not fit a Floor
            // it takes from the club. The changes so far are in a copy, so a refusal leaves the
            // Benchmark untouched.
            if (auto refused = refusedValue(found->boundsRefusal(club.currentFloor(), club.currentTarget())))
                return *refused;
            *found->clubBenchmark = club;
            // The inherited part, these two copies and the club's layer hold the same values and
            // are written together. Cards and boards read the copies, the club's screens the
            // layer.
            found->floor = club.currentFloor();
            found->teamTarget = club.currentTarget();
            keepLayer(cards->teamId, club);
        } else {
            // Starts from the present values, so a body with just one of the two is checked
            // against the other as it stands. A value that isn't a number is passed over here,
            // since there is no club value to go back to.
            double floor = found->floor;
            double target = found->teamTarget;
            if (body.contains(QStringLiteral("floor")) && body.value(QStringLiteral("floor")).isDouble())
                floor = body.value(QStringLiteral("floor")).toDouble();
            if (body.contains(QStringLiteral("teamTarget")) && body.value(QStringLiteral("teamTarget")).isDouble())
                target = body.value(QStringLiteral("teamTarget")).toDouble();
            if (auto refused = refusedValue(found->boundsRefusal(floor, target)))
                return *refused;
            found->floor = floor;
            found->teamTarget = target;
        }
        return DevBackend::reply(BenchmarkResult{*found});
    });
    backend.on("DELETE", base + "/benchmarks/{}", [team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        // Archiving a club Benchmark hides it for this team only.
        if (const Benchmark* found = findBenchmark(*cards, call.param(1)); found && found->clubBenchmark &&
                                                                          !cards->hiddenLayers.contains(found->clubBenchmark->id))
            cards->hiddenLayers.append(found->clubBenchmark->id);
        // Comes after the hidden id was noted, because the pointer used for that leads into this
        // list and is no longer valid once the entry is removed. The member results stay stored.
        const auto removed = cards->benchmarks.removeIf([&](const Benchmark& bm) { return bm.id == call.param(1); });
        return removed ? ServerReply::json(200, QJsonObject{}) : DevBackend::error(404, QStringLiteral("NotFound"));
    });
    backend.on("GET", base + "/settings", [team](Call& call) {
        auto [cards, refused] = team(call, false);
        return refused ? *refused : DevBackend::reply(SettingsResult{cards->settings});
    });
    backend.on("PATCH", base + "/settings", [team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        const auto settings = DevBackend::body<Settings>(call.request);
        if (!settings)
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        // Settings are replaced as a whole, so the crest's address is saved first and put back.
        // What the client sends for it has no effect; only the crest routes change it.
        const auto crest = cards->settings.crestImage;
        cards->settings = *settings;
        cards->settings.crestImage = crest;
        return DevBackend::reply(SettingsResult{cards->settings});
    });
    backend.on("GET", base + "/catalog", [team](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        // A copy of the shared catalogue, so the marks for this team don't show up for the next
        // one. An item counts as added when a Benchmark of the team has its key, whatever its id
        // or name by now.
        Catalog catalog{cardsCatalog()};
        for (CatalogItem& item : catalog.items)
            item.added = std::any_of(cards->benchmarks.begin(), cards->benchmarks.end(),
                                     [&](const Benchmark& bm) { return bm.catalogKey == item.key; });
        return DevBackend::reply(catalog);
    });
    backend.on("GET", base + "/club-benchmarks", [this, team](Call& call) {
        auto [cards, refused] = team(call, false);
        return refused ? *refused : DevBackend::reply(clubLayers(*cards));
    });
    backend.on("PATCH", base + "/club-benchmarks/{}", [this, team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        // Removes the mark that hides the standard; an id that wasn't hidden changes nothing.
        cards->hiddenLayers.removeAll(call.param(1));
        // Shown again, the club Benchmark is back in the team's list.
        if (const auto* g = groupOf(cards->teamId); g && !findBenchmark(*cards, call.param(1)))
            for (const auto& standard : g->benchmarks)
                if (standard.id == call.param(1))
                    cards->benchmarks.append(inheritedBenchmark(standard, standard.layer(cards->teamId)));
        return DevBackend::reply(clubLayers(*cards));
    });
    backend.on("POST", base + "/crest", [team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        const QString type = call.request.header(QStringLiteral("Content-Type")).value_or(QString());
        // The picture it says it is, by the signature its format begins with: served to every
        // card as that type, anything else (a page, a script) would be served as a picture.
        const QByteArray& bytes = call.request.body;
        const bool png = type == u"image/png" && bytes.startsWith("\x89PNG\r\n\x1a\n");
        const bool jpeg = type == u"image/jpeg" && bytes.startsWith("\xFF\xD8\xFF");
        if (!png && !jpeg)
            return DevBackend::error(400, QStringLiteral("InvalidImage"));
        // Kept as base64 because the state holds text. The crest route turns it back into the same
        // bytes.
        cards->crestData = QString::fromLatin1(bytes.toBase64());
        cards->crestType = type;
        // Read without a session: its address is not to be guessed from another's.
        cards->settings.crestImage =
            crestPath(cards->teamId, QStringLiteral("crest-") + QUuid::createUuid().toString(QUuid::Id128));
        return DevBackend::reply(CrestResult{cards->settings.crestImage});
    });
    backend.on("DELETE", base + "/crest", [team](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        // Address, data and type are cleared together. The crest route wants the first two, so the
        // old address answers 404 from now on.
        cards->settings.crestImage.reset();
        cards->crestData.clear();
        cards->crestType.clear();
        return DevBackend::reply(CrestResult{});
    });
    // The crest is a picture every card shows: read without a session, like any image address.
    backend.on(
        "GET", base + "/crest/{}",
        [this](Call& call) {
            // The version asked for must be the end of the stored address. A new upload makes a
            // new address, so the one before it stops working, and a cached picture is never taken
            // for the new one.
            const CardTeam* cards = cardTeam(call.param(0));
            if (!cards || cards->crestData.isEmpty() || !cards->settings.crestImage ||
                !cards->settings.crestImage->endsWith(QLatin1Char('/') + call.param(1)))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            ServerReply reply =
                ServerReply::text(200, QByteArray::fromBase64(cards->crestData.toLatin1()), cards->crestType.toLatin1());
            // Tells browsers to keep to the stated type and not to guess another from the content.
            reply.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
            return reply;
        },
        DevBackend::Access::publicRoute);
    backend.on("GET", base + "/members/{}/card", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        // An unknown member and one the caller may not see get the same reply, a null with status
        // 200. The benchmark page below answers 403 in the second case.
        const TeamMember* m = b->world().member(cards->teamId, call.param(1));
        if (!m || !maySee(b->world(), cards->teamId, call.accountID, call.param(1)))
            return ServerReply::json(200, QJsonValue::Null);
        CardView view;
        view.member = cardMember(*m);
        view.benchmarks = cards->benchmarks;
        view.settings = cards->settings;
        view.card = Card::empty();
        // Fills the card's sections with the Benchmarks that belong to each, in the team's order.
        // One without a result, or one not meant for the card, gets no row.
        for (auto& section : view.card.sections)
            for (const Benchmark& bm : cards->benchmarks) {
                const auto results = resultsOf(*cards, m->userId, bm.id);
                if (bm.section != section.section || results.isEmpty() || !bm.onCard)
                    continue;
                // Drawn against the player's own Target (her position's, her age group's), the
                // one her Benchmark page names.
                const double target = targetFor(b->world(), *cards, bm, m->userId, b->now()).value;
                const double span = target - bm.floor;
                // How far the value has come from Floor to Target, between 0 and 1. With a Floor
                // of 9.8 and a Target of 8.0 the span is -1.8, so 8.9 gives 0.5 in the right
                // direction without asking which way is better. A value of 10 is worse than the
                // Floor and gives 0. Equal Floor and Target would divide by zero, so they count as
                // full.
                const auto fill = [&](double v) { return span == 0 ? 1.0 : std::clamp((v - bm.floor) / span, 0.0, 1.0); };
                Card::Row row{bm.id, results.last().value, std::nullopt, target, fill(results.last().value),
                              std::nullopt, false};
                // Needs two results; with one, the previous value and its fill stay empty. It is
                // the result before the latest in time and may come from any earlier day.
                if (results.size() > 1) {
                    row.previous = results[results.size() - 2].value;
                    row.previousFill = fill(*row.previous);
                }
                section.rows.append(row);
            }
        for (auto it = cards->testDays.rbegin(); it != cards->testDays.rend(); ++it)
            if (it->finishedAt) {
                view.lastTestDay = TestDayDate{it->id, it->startedAt, *it->finishedAt};
                break;
            }
        return DevBackend::reply(view);
    });
    backend.on("GET", base + "/members/{}/benchmarks/{}", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        Benchmark* bm = findBenchmark(*cards, call.param(2));
        if (!bm)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        if (!maySee(b->world(), cards->teamId, call.accountID, call.param(1)))
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        // The Benchmark was found, so nothing here means that the member isn't in the team, which
        // only a coach can get to, as the members' own place was checked at the start.
        const auto found = history(b->world(), *cards, *bm, call.param(1), b->now());
        return found ? DevBackend::reply(*found) : ServerReply::json(200, QJsonValue::Null);
    });
    backend.on("GET", base + "/benchmarks/{}/board", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        Benchmark* bm = findBenchmark(*cards, call.param(1));
        return bm ? DevBackend::reply(board(b->world(), *cards, *bm, call.accountID))
                  : DevBackend::error(404, QStringLiteral("NotFound"));
    });
    backend.on("GET", base + "/benchmarks/{}/club-board", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        Benchmark* bm = findBenchmark(*cards, call.param(1));
        const auto found = bm ? clubBoard(b->world(), *cards, *bm, call.accountID) : std::nullopt;
        return found ? DevBackend::reply(*found) : DevBackend::error(404, QStringLiteral("NotFound"));
    });
    backend.on("PUT", base + "/board-opt-in", [team](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        const auto choice = DevBackend::body<BoardChoice>(call.request);
        if (!choice)
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        // Takes the caller out first in either case. Opting in twice then leaves one entry, and
        // opting out is the same step without the next one. It is the caller's own id, so nobody
        // can choose for someone else.
        cards->optedIn.removeAll(call.accountID);
        if (choice->optedIn)
            cards->optedIn.append(call.accountID);
        return DevBackend::reply(BoardChoice{choice->optedIn});
    });

    // Targets.
    backend.on("GET", base + "/targets", [team](Call& call) {
        auto [cards, refused] = team(call, true);
        return refused ? *refused : DevBackend::reply(TargetOverrideList{cards->overrides});
    });
    backend.on("GET", base + "/benchmarks/{}/targets", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        Benchmark* bm = findBenchmark(*cards, call.param(1));
        return bm ? DevBackend::reply(targets(b->world(), *cards, *bm, b->now()))
                  : DevBackend::error(404, QStringLiteral("NotFound"));
    });
    // No scope: the path names none (an age that is not one), answered after the rights.
    const auto changeOverride = [this, team, b](Call& call, std::optional<TargetScope> scope, bool remove) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        if (!scope)
            return DevBackend::error(400, QStringLiteral("InvalidAge"));
        Benchmark* bm = findBenchmark(*cards, call.param(1));
        if (!bm)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        // Stays empty for a removal, and then nothing is added below. The body is read only when a
        // Target is set.
        std::optional<TargetValue> value;
        if (!remove) {
            value = DevBackend::body<TargetValue>(call.request);
            if (!value)
                return DevBackend::error(400, QStringLiteral("InvalidBody"));
            if (auto refused = refusedValue(valueRefusal(value->value, bm->unit, ValueRole::target)))
                return *refused;
            // A position's or an age group's Target keeps to the Floor as the team's does.
            if (auto refused = refusedValue(bm->boundsRefusal(bm->floor, value->value)))
                return *refused;
        }
        // The old Target of this scope goes in both cases, which keeps it to one for each scope.
        // Removing one that isn't there is no error and gives the same reply.
        cards->overrides.removeIf([&](const TargetOverride& o) { return o.benchmarkId == bm->id && o.scope == *scope; });
        if (value)
            cards->overrides.append({bm->id, *scope, value->value, std::nullopt});
        return DevBackend::reply(targets(b->world(), *cards, *bm, b->now()));
    };
    // Registers each path twice, once for setting and once for removing. The flag is captured by
    // value, so each handler keeps its own.
    for (const bool remove : {false, true}) {
        const QString method = remove ? QStringLiteral("DELETE") : QStringLiteral("PUT");
        backend.on(method, base + "/benchmarks/{}/targets/positions/{}", [changeOverride, remove](Call& call) {
            return changeOverride(call, TargetScope::forPosition(call.param(2)), remove);
        });
        backend.on(method, base + "/benchmarks/{}/targets/age-groups/{}", [changeOverride, remove](Call& call) {
            bool ok = false;
            // The text must be a whole number from 1 to 99. "16" passes; "u16", "0" and "100" hand
            // on an empty scope, which is answered with InvalidAge.
            const qint64 age = call.param(2).toLongLong(&ok);
            return changeOverride(call, ok && age > 0 && age <= 99 ? std::optional(TargetScope::forAgeGroup(age))
                                                                  : std::nullopt,
                                  remove);
        });
    }

    // Rewards.
    backend.on("GET", base + "/members/{}/rewards", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        if (!maySee(b->world(), cards->teamId, call.accountID, call.param(1)))
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        return DevBackend::reply(rewards(*cards, call.param(1)));
    });
    for (const bool remove : {false, true}) {
        const QString method = remove ? QStringLiteral("DELETE") : QStringLiteral("PUT");
        backend.on(method, base + "/members/{}/rewards/{}", [this, team, b, remove](Call& call) {
            auto [cards, refused] = team(call, true);
            if (refused)
                return *refused;
            Benchmark* bm = findBenchmark(*cards, call.param(2));
            if (!bm || !b->world().member(cards->teamId, call.param(1)))
                return DevBackend::error(404, QStringLiteral("NotFound"));
            cards->rules.removeIf([&](const CardRule& r) {
                return r.memberId == call.param(1) && r.reward.benchmarkId == bm->id;
            });
            if (!remove) {
                const auto choice = DevBackend::body<RewardChoice>(call.request);
                if (!choice || choice->amount <= 0 || choice->amount > 1000)
                    return DevBackend::error(400, QStringLiteral("InvalidAmount"));
                Reward rule;
                // Name and unit are copied into the rule, so the rewards page can show it without
                // looking up the Benchmark.
                rule.benchmarkId = bm->id;
                rule.benchmarkName = bm->name;
                rule.unit = bm->unit;
                rule.kind = choice->kind;
                rule.amount = choice->amount;
                rule.setBy = QStringLiteral("Coach");
                rule.updatedAt = b->now();
                cards->rules.append({call.param(1), rule});
            }
            return DevBackend::reply(rewards(*cards, call.param(1)));
        });
    }

    // Home Challenges.
    backend.on("GET", base + "/members/{}/home-challenges", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        if (!maySee(b->world(), cards->teamId, call.accountID, call.param(1)))
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        return DevBackend::reply(HomeChallengeList{homeChallenges(*cards, call.param(1))});
    });
    backend.on("POST", base + "/members/{}/home-challenges", [team, b](Call& call) {
        auto [cards, refused] = team(call, false);
        if (refused)
            return *refused;
        // Members log for themselves only. Being a coach makes no difference here, unlike for
        // reading the list.
        if (call.accountID != call.param(1))
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        const auto entry = DevBackend::body<HomeChallengeEntry>(call.request);
        // A body that can't be read leaves this null as well, so the check below covers it and the
        // value after it may be read without another test. A Benchmark of another source is
        // refused, because its results come in by other routes.
        Benchmark* bm = entry ? findBenchmark(*cards, entry->benchmarkId) : nullptr;
        if (!bm || bm->source != Source::homeChallenge)
            return DevBackend::error(400, QStringLiteral("InvalidBenchmark"));
        if (!std::isfinite(entry->value))
            return DevBackend::error(400, QStringLiteral("InvalidValue"));
        if (auto refused = refusedValue(bm->resultRefusal(entry->value)))
            return *refused;
        // Starts as pending and goes only into the list of Home Challenges. Cards, boards and
        // histories don't show it until a coach has confirmed it.
        HomeChallengeResult result{b->newID(QStringLiteral("hc")), bm->id, entry->value, HomeChallengeStatus::pending,
                                   b->now(), std::nullopt, std::nullopt};
        cards->homeResults.append({call.param(1), result});
        return DevBackend::reply(LoggedHomeChallenge{result});
    });
    backend.on("GET", base + "/home-challenges/pending", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, true);
        return refused ? *refused : DevBackend::reply(PendingHomeChallenges{pending(b->world(), *cards)});
    });
    backend.on("POST", base + "/home-challenges/review", [this, team, b](Call& call) {
        auto [cards, refused] = team(call, true);
        if (refused)
            return *refused;
        const auto review = DevBackend::body<HomeChallengeReview>(call.request);
        if (!review)
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        const DemoPerson* coach = b->world().person(call.accountID);
        qint64 reviewed = 0;
        for (CardHomeResult& r : cards->homeResults) {
            // Results that were already decided are passed over, as are ids the team doesn't have.
            // Sending the same review twice therefore can't store a result twice, and the reply's
            // count tells how many were really decided.
            if (!review->resultIds.contains(r.result.id) || r.result.status != HomeChallengeStatus::pending)
                continue;
            ++reviewed;
            const bool confirm = review->decision == HomeChallengeDecision::confirm;
            r.result.status = confirm ? HomeChallengeStatus::confirmed : HomeChallengeStatus::rejected;
            r.result.reviewedAt = b->now();
            r.result.reviewedBy = HomeChallengeResult::Reviewer{call.accountID, coach ? coach->name : QString()};
            // The result is dated to when it was logged, not to the review. A plank logged before
            // a newer one but confirmed after it is then still the older of the two. A rejected
            // result only changes its status.
            if (confirm)
                cards->results.append(
                    {r.memberId, r.result.benchmarkId, r.result.value, r.result.loggedAt, Source::homeChallenge, std::nullopt});
        }
        return DevBackend::reply(HomeChallengeReviewResult{reviewed, pending(b->world(), *cards)});
    });

    addTestDayRoutes(backend);
    addClubRoutes(backend);
}

void PlayerCardsArea::addTestDayRoutes(DevBackend& backend) {
    DevBackend* b = &backend;
    const QString days = QStringLiteral("teams/{}/player-cards/test-days");
    // Like the helper in addRoutes(), but it asks for a coach each time, so the Test Day routes
    // can't be used by players.
    const auto coachTeam = [this, b](Call& call) -> std::pair<CardTeam*, std::optional<ServerReply>> {
        if (auto refused = refusal(b->world(), call.param(0), call.accountID, true))
            return {nullptr, refused};
        CardTeam* found = cardTeam(call.param(0));
        if (!found)
            return {nullptr, DevBackend::error(404, QStringLiteral("NotFound"))};
        return {found, std::nullopt};
    };
    // Does for the routes what countRecorded() does for seeding: a new list of the Test Day
    // Benchmarks with the number of values recorded. It is called after the entries change and
    // before the reply is sent.
    const auto progress = [](CardTeam& cards, TestDay& day) {
        day.benchmarks.clear();
        for (const Benchmark& bm : cards.benchmarks)
            if (bm.source == Source::testDay)
                day.benchmarks.append({bm, std::count_if(day.entries.begin(), day.entries.end(), [&](const auto& e) {
                                           return e.benchmarkId == bm.id && e.value;
                                       })});
    };
    const auto running = [](CardTeam& cards) -> TestDay* {
        // Looks at the last day only. That is enough because a new day is refused while one runs,
        // and days are added at the end.
        return !cards.testDays.isEmpty() && !cards.testDays.last().finishedAt ? &cards.testDays.last() : nullptr;
    };
    const auto day = [](CardTeam& cards, const QString& id) -> TestDay* {
        for (TestDay& d : cards.testDays)
            if (d.id == id)
                return &d;
        return nullptr;
    };

    backend.on("GET", days + "/running", [coachTeam, running](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDay* now = running(*cards);
        return DevBackend::reply(RunningTestDay{now ? std::optional<TestDay>(*now) : std::nullopt});
    });
    backend.on("POST", days, [this, coachTeam, running, progress, b](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        // A team has one running day at most; a second one is answered with 409. The lookup above
        // and the order of testDays rest on this.
        if (running(*cards))
            return DevBackend::error(409, QStringLiteral("TestDayRunning"));
        const auto attendance = DevBackend::body<Attendance>(call.request);
        if (!attendance)
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        TestDay fresh;
        fresh.id = b->newID(QStringLiteral("td"));
        fresh.startedAt = b->now();
        // Ids that aren't in the team are left out without an error. The attendees must be
        // complete before the entries are opened, since an entry is made for each of them, and the
        // counts come after the entries.
        for (const QString& id : attendance->memberIds)
            if (const TeamMember* m = b->world().member(cards->teamId, id))
                fresh.attendees.append(cardMember(*m));
        openEntries(*cards, fresh);
        progress(*cards, fresh);
        cards->testDays.append(fresh);
        return DevBackend::reply(TestDayResult{fresh});
    });
    backend.on("PUT", days + "/{}/attendees", [coachTeam, day, b](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDay* found = day(*cards, call.param(1));
        if (!found)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        // A finished day has handed out its results and payouts, so its attendees are fixed. The
        // route for entering results refuses it in the same way.
        if (found->finishedAt)
            return DevBackend::error(409, QStringLiteral("TestDayFinished"));
        const auto attendance = DevBackend::body<Attendance>(call.request);
        if (!attendance)
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        found->attendees.clear();
        for (const QString& id : attendance->memberIds)
            if (const TeamMember* m = b->world().member(cards->teamId, id))
                found->attendees.append(cardMember(*m));
        return DevBackend::reply(TestDayResult{*found});
    });
    backend.on("PUT", days + "/{}/results", [this, coachTeam, day, progress](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDay* found = day(*cards, call.param(1));
        if (!found)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        if (found->finishedAt)
            return DevBackend::error(409, QStringLiteral("TestDayFinished"));
        const auto entry = DevBackend::body<ResultEntry>(call.request);
        // Null for an unreadable body and for an unknown Benchmark alike, and both get the same
        // reply. A missing value in a readable body is allowed: it clears what was recorded.
        Benchmark* bm = entry ? findBenchmark(*cards, entry->benchmarkId) : nullptr;
        if (!bm || (entry->value && !std::isfinite(*entry->value)))
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        // A negative result, a time of zero or a slip such as 1e9 would stand as everyone's record.
        if (entry->value)
            if (auto refused = refusedValue(bm->resultRefusal(*entry->value)))
                return *refused;
        // Takes out the entry for this member and Benchmark, so that the one built below replaces
        // it. Entering a value again never leaves two entries, and the replaced one moves to the
        // end of the list.
        found->entries.removeIf([&](const TestDay::Entry& e) {
            return e.memberId == entry->memberId && e.benchmarkId == entry->benchmarkId;
        });
        {
            // A cleared value keeps the entry open, with the attendee's best so far.
            TestDay::Entry recorded{entry->memberId, bm->id, entry->value, std::nullopt, false, std::nullopt,
                                    std::nullopt};
            // The best comes from the stored results, where the running day's values are not yet.
            // Correcting a slip during the day is thus compared with the earlier days and not with
            // the slip itself.
            for (const CardResult& r : resultsOf(*cards, entry->memberId, bm->id))
                if (!recorded.previousBest || bm->isBetter(r.value, *recorded.previousBest))
                    recorded.previousBest = r.value;
            recorded.isPersonalBest = entry->value && (!recorded.previousBest ||
                                                       bm->isBetter(*entry->value, *recorded.previousBest));
            // A reward needs a rule, a personal best and an earlier best to have beaten. A first
            // value is a personal best but earns nothing. The amount is copied into the entry, so
            // a rule changed later in the day doesn't alter it.
            for (const CardRule& rule : cards->rules)
                if (rule.memberId == entry->memberId && rule.reward.benchmarkId == bm->id && recorded.isPersonalBest &&
                    recorded.previousBest)
                    recorded.reward = RewardAmount{rule.reward.kind, rule.reward.amount};
            found->entries.append(recorded);
        }
        // Added up anew from all the entries rather than adjusted, so a value that is cleared or
        // made worse takes its reward out again. Two entries worth 5 Squad Tokens and one worth 20
        // Team Points give totals of 10 and 20.
        PayoutTotals totals;
        for (const TestDay::Entry& e : found->entries)
            if (e.reward)
                (e.reward->kind == RewardKind::teamPoints ? totals.teamPoints : totals.squadTokens) += e.reward->amount;
        found->payoutTotals = totals;
        progress(*cards, *found);
        return DevBackend::reply(TestDayResult{*found});
    });
    backend.on("POST", days + "/{}/finish", [coachTeam, day, b](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDay* found = day(*cards, call.param(1));
        if (!found)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        if (found->finishedAt)
            return DevBackend::error(409, QStringLiteral("TestDayFinished"));
        // Ends the day. From here on entries and attendees are refused, and the values entered are
        // turned into results and payouts just once, because a second finish gets a 409.
        found->finishedAt = b->now();
        cards->dayRosters.removeIf([&](const DayRoster& r) { return r.testDayId == found->id; });
        // The team's players at this moment, present or not. The grid uses it for the rows of this
        // day, whoever joins or leaves later.
        DayRoster roster = dayRosterOf(b->world().team(cards->teamId), found->id);
        // Someone tested who has left the team since still counts for the day.
        for (const Member& attendee : found->attendees)
            if (std::none_of(roster.players.cbegin(), roster.players.cend(),
                             [&](const Member& m) { return m.id == attendee.id; }))
                roster.players.append(attendee);
        cards->dayRosters.append(roster);
        // Entries without a value are left behind: they give no result, and the member doesn't
        // count as tested.
        for (TestDay::Entry& e : found->entries) {
            if (!e.value)
                continue;
            // Dated to the start of the day, so all of the day's results share one time. The grid
            // counts only strictly older ones as earlier, which keeps the day's own out of the
            // comparison.
            cards->results.append({e.memberId, e.benchmarkId, *e.value, found->startedAt, Source::testDay, found->id});
            // Pays what the entry noted when it was recorded; the rules aren't asked again. The
            // earlier best is needed because the payout states both the new value and the one it
            // beat.
            if (e.reward && e.previousBest) {
                e.payout = e.reward;
                Payout payout{b->newID(QStringLiteral("payout")), e.benchmarkId, QString(), QString(), e.reward->kind,
                              e.reward->amount, *e.value, *e.previousBest, found->id, b->now()};
                // Copies the name and unit into the payout while the Benchmark is at hand. If it
                // has been removed during the day, both stay empty and the payout is still made.
                for (const Benchmark& bm : cards->benchmarks)
                    if (bm.id == e.benchmarkId) {
                        payout.benchmarkName = bm.name;
                        payout.unit = bm.unit;
                    }
                cards->payouts.append({e.memberId, payout});
            }
        }
        return DevBackend::reply(TestDayResult{*found});
    });
    // Puts together the whole results page of one finished day: its summary, the finished day
    // before it, a row for each player and an entry for each result. Values are read from the
    // team's results, where corrections are made, and not from the day's entries.
    const auto grid = [this, b](CardTeam& cards, const TestDay& shown) {
        TestDayResults results;
        const auto summary = [](const TestDay& d) {
            QList<QString> tested;
            // Tested: those with a result of the day. Being there without one is not being tested.
            for (const auto& e : d.entries)
                if (e.value && !tested.contains(e.memberId))
                    tested.append(e.memberId);
            // A day without an end would be given its start instead, as the summary needs a time
            // there.
            return TestDaySummary{d.id, d.startedAt, d.finishedAt.value_or(d.startedAt), tested.size()};
        };
        results.testDay = summary(shown);
        const TestDay* previous = nullptr;
        // Relies on the days being oldest first: the last finished one seen before the shown day
        // is the one to compare with. The first day has none before it.
        for (const TestDay& d : cards.testDays) {
            if (d.id == shown.id)
                break;
            if (d.finishedAt)
                previous = &d;
        }
        if (previous)
            results.previousTestDay = summary(*previous);
        for (const Benchmark& bm : cards.benchmarks)
            if (bm.source == Source::testDay)
                results.benchmarks.append(bm);
        // The day's rows are the players it had; one still on the team shows as they are now.
        // A day finished before rosters were kept counts the team's players.
        const DemoTeam* demo = b->world().team(cards.teamId);
        const auto kept = std::find_if(cards.dayRosters.cbegin(), cards.dayRosters.cend(),
                                       [&](const DayRoster& r) { return r.testDayId == shown.id; });
        const DayRoster roster = kept != cards.dayRosters.cend() ? *kept : dayRosterOf(demo, shown.id);
        for (const Member& had : roster.players) {
            // Starts from the player as the roster kept them, which is all there is for someone
            // who has left. For a player still on the team the present name, number and position
            // replace it.
            Member member = had;
            if (demo)
                for (const TeamMember& m : demo->members)
                    if (m.userId == had.id && isPlayer(m))
                        member = cardMember(m);
            bool present = false;
            for (const auto& a : shown.attendees)
                present = present || a.id == had.id;
            results.rows.append({member, present, std::nullopt, std::nullopt, Tier::bronze});
        }
        for (const Benchmark& bm : results.benchmarks)
            for (const CardResult& r : cards.results) {
                if (r.benchmarkId != bm.id || r.testDayId != shown.id)
                    continue;
                TestDayResults::Entry entry{r.memberId, bm.id, r.value, std::nullopt, std::nullopt, false,
                                            std::nullopt, {}};
                // Only strictly older results are compared. The previous value must come from the
                // finished day right before this one, while the best may come from any earlier
                // result. Someone who missed that day has a best but no previous value, and so no
                // trend.
                for (const CardResult& older : cards.results)
                    if (older.memberId == r.memberId && older.benchmarkId == bm.id && older.at < r.at) {
                        if (previous && older.testDayId == previous->id)
                            entry.previous = older.value;
                        if (!entry.previousBest || bm.isBetter(older.value, *entry.previousBest))
                            entry.previousBest = older.value;
                    }
                // A first result counts as a personal best. This is worked out anew, so a
                // correction of this or an earlier result changes it at the next reading.
                entry.isPersonalBest = !entry.previousBest || bm.isBetter(r.value, *entry.previousBest);
                if (entry.previous)
                    entry.trend = bm.isBetter(r.value, *entry.previous)   ? Trend::better
                                  : bm.isBetter(*entry.previous, r.value) ? Trend::worse
                                                                         : Trend::same;
                results.entries.append(entry);
            }
        // Corrections are matched by the same key that the corrections route builds from day,
        // member and Benchmark. They are added in the order they were made, so an entry corrected
        // twice shows both steps.
        for (const auto& correction : m_corrections)
            for (auto& entry : results.entries)
                if (correction.first == shown.id + u'/' + entry.memberId + u'/' + entry.benchmarkId)
                    entry.corrections.append(correction.second);
        return results;
    };
    backend.on("GET", days, [coachTeam, grid](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDayList list;
        // Newest first, and without the running day. Each summary is taken from the day's full
        // grid, which keeps its numbers the same as on the page of that day.
        for (auto it = cards->testDays.rbegin(); it != cards->testDays.rend(); ++it)
            if (it->finishedAt)
                list.testDays.append(grid(*cards, *it).testDay);
        return DevBackend::reply(list);
    });
    backend.on("GET", days + "/{}/grid", [coachTeam, day, grid](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDay* found = day(*cards, call.param(1));
        if (!found || !found->finishedAt)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        return DevBackend::reply(TestDayResultsResult{grid(*cards, *found)});
    });
    backend.on("POST", days + "/{}/corrections", [this, coachTeam, day, grid, b](Call& call) {
        auto [cards, refused] = coachTeam(call);
        if (refused)
            return *refused;
        TestDay* found = day(*cards, call.param(1));
        const auto correction = DevBackend::body<ResultCorrection>(call.request);
        // The day is checked before the body, so an unknown or running day is a 404 whatever was
        // sent. While a day runs, its values are changed by entering them again.
        if (!found || !found->finishedAt)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        if (!correction || !std::isfinite(correction->value))
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        if (const Benchmark* bm = findBenchmark(*cards, correction->benchmarkId))
            if (auto refused = refusedValue(bm->resultRefusal(correction->value)))
                return *refused;
        for (CardResult& r : cards->results) {
            // All three ids must fit. A member without a result of that day has nothing to
            // correct, and the loop then ends in the 404 below; a correction can't add a result.
            if (r.testDayId != found->id || r.memberId != correction->memberId ||
                r.benchmarkId != correction->benchmarkId)
                continue;
            const DemoPerson* coach = b->world().person(call.accountID);
            // Notes the old value beside the new one and who changed it. It has to be done before
            // the value is overwritten in the next step, or the old one would be lost.
            m_corrections.append({found->id + u'/' + r.memberId + u'/' + r.benchmarkId,
                                  TestDayResults::Correction{r.value, correction->value, b->now(),
                                                             TestDayResults::Correction::Coach{
                                                                 call.accountID, coach ? coach->name : QString()}}});
            r.value = correction->value;
            return DevBackend::reply(TestDayResultsResult{grid(*cards, *found)});
        }
        return DevBackend::error(404, QStringLiteral("NotFound"));
    });
}

void PlayerCardsArea::addClubRoutes(DevBackend& backend) {
    DevBackend* b = &backend;
    // The club's groups are a coach's: one who coaches any of the club's teams. The club the
    // account works on; empty where it coaches none of its club's teams.
    const auto clubCoach = [b](const QString& accountId) -> QString {
        // Returns the caller's club if they coach at least one team that belongs to it, and an
        // empty text otherwise. The handlers take the empty text as a refusal.
        const DemoWorld& world = b->world();
        const QString club = world.clubOf(accountId);
        for (const DemoTeam& team : world.teams)
            if (world.inClub(team, club) && world.isCoach(team.id, accountId))
                return club;
        return {};
    };
    // A club's groups are its coaches' alone.
    backend.rightsFor(QStringLiteral("organization/club-groups"),
                      [clubCoach](const Call& call) -> std::optional<ServerReply> {
        if (clubCoach(call.accountID).isEmpty())
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        return std::nullopt;
    });
    const auto list = [this, b](const QString& club) {
        ClubBenchmarks::GroupList result{{}, {}, {QStringLiteral("Youth"), QStringLiteral("Seniors")}};
        // Only the groups of this club, and after them its teams that are in no group yet, which
        // are the ones a coach can still place.
        for (const ClubBenchmarks::Group& g : state.groups)
            if (clubOfGroup(b->world(), g.id) == club)
                result.groups.append(g);
        for (const DemoTeam& team : b->world().teams)
            if (b->world().inClub(team, club) && !groupOf(team.id))
                result.ungroupedTeams.append({team.id, team.name});
        return result;
    };
    // One of the club's groups; none of another club's.
    const auto groupIn = [this, b](const QString& club, const QString& id) -> ClubBenchmarks::Group* {
        // An unknown id counts as the demo club's in clubOfGroup(), so it may pass the first test,
        // but group() then finds nothing. A group of another club and one that doesn't exist both
        // come out as null and get the same 404.
        return clubOfGroup(b->world(), id) == club ? group(id) : nullptr;
    };
    backend.on("GET", "organization/club-groups", [clubCoach, list](Call& call) {
        const QString club = clubCoach(call.accountID);
        if (club.isEmpty())
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        return DevBackend::reply(list(club));
    });
    backend.on("POST", "organization/club-groups", [this, clubCoach, b](Call& call) {
        const QString club = clubCoach(call.accountID);
        if (club.isEmpty())
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        // A missing name, or one that isn't text, turns into an empty text here and is refused
        // with the blank ones. The name is trimmed before its length is checked, so spaces around
        // it don't count.
        const QString name = call.request.json().value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return DevBackend::error(400, QStringLiteral("InvalidName"));
        if (!TextRules::isLine(name, kLongestGroupName))
            return DevBackend::error(400, QStringLiteral("Enter a name up to %1 characters.").arg(kLongestGroupName));
        ClubBenchmarks::Group fresh{b->newID(QStringLiteral("group")), name, {}, {}};
        state.groups.append(fresh);
        // Only a group of another club is noted in the map. One that isn't there belongs to the
        // demo club, which is how clubOfGroup() reads it.
        if (club != b->world().organization.id)
            state.groupClubs[fresh.id] = club;
        return DevBackend::reply(ClubBenchmarks::GroupResult{fresh});
    });
    for (const bool remove : {false, true}) {
        backend.on(remove ? QStringLiteral("DELETE") : QStringLiteral("PUT"), "organization/club-groups/{}/teams/{}",
                   [this, clubCoach, groupIn, b, remove](Call& call) {
                       const QString club = clubCoach(call.accountID);
                       if (club.isEmpty())
                           return DevBackend::error(403, QStringLiteral("Forbidden"));
                       ClubBenchmarks::Group* g = groupIn(club, call.param(0));
                       const DemoTeam* team = b->world().team(call.param(1));
                       // Both the group and the team must be the caller's club's. Being a coach in
                       // one club gives no hold on a team of another.
                       if (!g || !team || !b->world().inClub(*team, club))
                           return DevBackend::error(404, QStringLiteral("NotFound"));
                       // A team is taken out of all groups before it is added to one, so it is
                       // never in two and adding it again doesn't list it twice. groupOf() depends
                       // on that.
                       for (auto& other : state.groups)
                           other.teams.removeIf([&](const ClubBenchmarks::TeamRef& t) { return t.id == team->id; });
                       if (!remove)
                           g->teams.append({team->id, team->name});
                       return DevBackend::reply(ClubBenchmarks::GroupResult{*g});
                   });
    }
    backend.on("POST", "organization/club-groups/{}/benchmarks", [this, clubCoach, groupIn, b](Call& call) {
        const QString club = clubCoach(call.accountID);
        if (club.isEmpty())
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        ClubBenchmarks::Group* g = groupIn(club, call.param(0));
        if (!g)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        ClubBenchmarks::Benchmark added;
        added.id = b->newID(QStringLiteral("club-bm"));
        added.clubGroupId = g->id;
        // As with a team's Benchmark, the body names a catalogue item or holds a whole definition.
        // Only one from the catalogue gets a key here, and with it a way to match the teams'
        // copies on the club board.
        if (const auto choice = DevBackend::body<CatalogChoice>(call.request)) {
            const auto item = std::find_if(cardsCatalog().begin(), cardsCatalog().end(),
                                           [&](const CatalogItem& i) { return i.key == choice->catalogKey; });
            if (item == cardsCatalog().end())
                return DevBackend::error(404, QStringLiteral("NotFound"));
            added.name = item->name;
            added.unit = item->unit;
            added.section = item->section;
            added.direction = item->direction;
            added.source = item->source;
            added.floor = item->floor;
            added.target = item->teamTarget;
            added.onCard = item->onCard;
            added.catalogKey = item->key;
        } else if (const auto definition = DevBackend::body<ClubBenchmarks::Definition>(call.request)) {
            if (!TextRules::isLine(definition->name))
                return DevBackend::error(400, QStringLiteral("InvalidName"));
            if (auto refused = refusedValue(definitionRefusal(definition->name, definition->unit)))
                return *refused;
            added.name = definition->name;
            added.unit = definition->unit;
            added.section = definition->section;
            added.direction = definition->direction;
            added.source = definition->source;
            added.floor = definition->floor;
            added.target = definition->target;
            added.onCard = definition->onCard;
            if (auto refused = refusedValue(boundsRefusal(added.direction == Direction::higher, added.unit, added.floor,
                                                          added.target)))
                return *refused;
        } else {
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        }
        // Adds the standard to the group alone. The teams see it among their club Benchmarks and
        // hold a copy once a coach has it shown there. All the checks are done by now, so a
        // refused body leaves the group as it was.
        g->benchmarks.append(added);
        return DevBackend::reply(ClubBenchmarks::BenchmarkResult{added});
    });
    backend.on("PATCH", "organization/club-groups/{}/benchmarks/{}", [this, clubCoach, groupIn](Call& call) {
        const QString club = clubCoach(call.accountID);
        if (club.isEmpty())
            return DevBackend::error(403, QStringLiteral("Forbidden"));
        ClubBenchmarks::Group* g = groupIn(club, call.param(0));
        if (!g)
            return DevBackend::error(404, QStringLiteral("NotFound"));
        const QJsonObject body = call.request.json();
        const QJsonValue floor = body.value(QStringLiteral("floor"));
        const QJsonValue target = body.value(QStringLiteral("target"));
        // Both numbers are needed, because they are checked as a pair and the club's standard has
        // nothing to fall back on.
        if (!floor.isDouble() || !target.isDouble())
            return DevBackend::error(400, QStringLiteral("InvalidBody"));
        for (auto& bm : g->benchmarks)
            if (bm.id == call.param(1)) {
                // Comes before the first change, so a refused pair leaves the standard and the
                // teams' copies as they were.
                if (auto refused = refusedValue(boundsRefusal(bm.direction == Direction::higher, bm.unit,
                                                              floor.toDouble(), target.toDouble())))
                    return *refused;
                bm.floor = floor.toDouble();
                bm.target = target.toDouble();
                // The teams that hold it see the club's new values where they set none.
                for (CardTeam& cards : state.teams)
                    for (Benchmark& held : cards.benchmarks)
                        if (held.clubBenchmark && held.clubBenchmark->id == bm.id) {
                            // Renews the club's part in each copy and then works out the values in
                            // force again. If the Wall sit goes from 30 and 90 to 35 and 100, the
                            // first team gets 35 but keeps its own Target of 75, while a team
                            // without values of its own gets 35 and 100.
                            held.clubBenchmark->floor = bm.floor;
                            held.clubBenchmark->target = bm.target;
                            held.floor = held.clubBenchmark->currentFloor();
                            held.teamTarget = held.clubBenchmark->currentTarget();
                        }
                return DevBackend::reply(ClubBenchmarks::BenchmarkResult{bm});
            }
        return DevBackend::error(404, QStringLiteral("NotFound"));
    });
}

} // namespace

// The class is local to this source, so other code gets the area through this function and knows
// it only as an Area. The caller owns it. It has no cards until it is seeded, and no routes until
// addRoutes() is called.
std::unique_ptr<Area> makePlayerCardsArea() {
    return std::make_unique<PlayerCardsArea>();
}

} // namespace devbackend
