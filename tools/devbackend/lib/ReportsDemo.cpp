/*
 * Turns scouted rallies into the team's reports: box score, skill, zone, point, side-out and
 * defense numbers, and the lists of touches behind them. Rallies come from a published scout's
 * document or from a seeded generator, and both end as `DemoRally` lists. A report walks them
 * through `eachRally`, which applies the set filter, files own touches under a person's key, and
 * hands the sums to `counting`. What decided a rally is worked out in one place, `outcomeOf`, so
 * that a number and the rallies listed for it agree. The reports keep nothing between calls;
 * within a call `ReportPeople` has to be built before touches can be given to persons.
 */
#include "ReportsDemo.h"
#include "DemoWorld.h"
#include "ScoutCounting.h"
#include "scouting/ScoutingSession.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>

namespace devbackend::reports {

using namespace Report;

namespace {

// A small deterministic generator: the same seed gives the same match everywhere.
class DemoDice {
public:
    // Seed 0 becomes 1, so seeds 0 and 1 give the same match.
    explicit DemoDice(quint32 seed) : m_state(seed ? seed : 1) {}
    // Gives 0 to `sides` - 1, and `sides` must be above zero because it divides. The unsigned
    // state wraps by definition, which keeps the sequence equal on all platforms. The low 8 bits
    // are dropped since in a generator of this form they repeat soonest.
    int roll(int sides) {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % quint32(sides));
    }

private:
    quint32 m_state;
};

// Plays a single rally and collects its touches. The dice are shared by reference, so the next
// rally goes on in the same sequence; `time` is the builder's own copy, and the caller has to read
// it back afterwards.
struct RallyBuilder {
    DemoDice& dice;
    const QList<ScoutedPlayer>& own;
    qint64 rotation;
    qint64 time;
    QList<DemoTouch> touches;

    // Slot 0 is the server's place in this rotation, and the lineup wraps around: with six
    // players, rotation 3 and slot 0 give index 2, slot 5 gives 7 % 6 = 1. `own` must not be
    // empty, since its size divides.
    const ScoutedPlayer& ownPlayer(int slot) const { return own[(int(rotation) - 1 + slot) % own.size()]; }
    qint64 theirPlayer() { return 20 + dice.roll(6); }
    // `slot`: the own lineup place that touches the ball; none for any of the front five.
    void add(bool ours, ScoutSkill skill, ScoutQuality quality, std::optional<qint64> start = std::nullopt,
             std::optional<qint64> end = std::nullopt, std::optional<int> slot = std::nullopt) {
        // Touches lie 1200 to 2099 ms apart, so times within a rally strictly rise. Rolls are made
        // in a set order, first the time, then the player; swapping them changes each match a seed
        // gives.
        time += 1200 + dice.roll(900);
        DemoTouch touch;
        touch.ours = ours;
        if (ours) {
            // Without a slot the roll gives 1 to 5, which leaves out slot 0, the server.
            const ScoutedPlayer& player = ownPlayer(slot ? *slot : 1 + dice.roll(5));
            touch.player = player.number;
            touch.person = player.person;
        } else {
            touch.player = theirPlayer();
        }
        touch.skill = skill;
        touch.quality = quality;
        touch.startZone = start;
        touch.endZone = end;
        touch.videoTimeMs = time;
        touches.append(touch);
    }
    // Draws a quality by weight. With the serve's weights 8, 10, 30, 32, 20 a roll of 45 goes down
    // to 37, then 27, which is below 30, so the serve is positive. The weights needn't add up to
    // 100, but their sum must be above zero.
    ScoutQuality pick(std::initializer_list<std::pair<ScoutQuality, int>> weights) {
        int total = 0;
        for (const auto& w : weights)
            total += w.second;
        int at = dice.roll(total);
        for (const auto& w : weights) {
            if (at < w.second)
                return w.first;
            at -= w.second;
        }
        // The roll is below the total, so with weights of zero or more the loop has returned
        // before this line.
        return weights.begin()->first;
    }

    // Plays one rally; true when the own team wins it.
    bool play(bool weServe) {
        using Q = ScoutQuality;
        const std::optional<qint64> noZone;
        const qint64 serveStart = std::array<qint64, 3>{1, 6, 5}[dice.roll(3)];
        const Q serve = pick({{Q::perfect, 8}, {Q::error, 10}, {Q::positive, 30}, {Q::ok, 32}, {Q::negative, 20}});
        // Only our own serve names a slot, the server's; for theirs the slot is ignored, because
        // `theirPlayer` draws a number.
        add(weServe, ScoutSkill::serve, serve, serveStart, 1 + dice.roll(9), weServe ? std::optional(0) : std::nullopt);
        if (serve == Q::perfect)
            return weServe;
        if (serve == Q::error)
            return !weServe;
        // Flips each time a dig keeps the ball in play, so the returns below are worded from the
        // attacking side: `side` when it scores, `!side` when it fails.
        bool side = !weServe; // true: the own team has the ball
        const Q reception = pick({{Q::perfect, 25}, {Q::positive, 30}, {Q::ok, 25}, {Q::negative, 14}, {Q::error, 6}});
        add(side, ScoutSkill::reception, reception);
        if (reception == Q::error)
            return !side;
        // The loop has no end condition of its own: at `exchange` 4 the attack is forced to be
        // perfect and returns. The longest rally is therefore serve, reception, four rounds of
        // set, attack and dig, then set and attack: 16 touches.
        for (int exchange = 0;; ++exchange) {
            add(side, ScoutSkill::set, Q::ok, noZone, noZone, side ? std::optional(3) : std::nullopt);
            const Q attack = exchange >= 4 ? Q::perfect
                                           : pick({{Q::perfect, 40}, {Q::error, 10}, {Q::poor, 8}, {Q::ok, 42}});
            // Drawn in its own statement, apart from the end zone's roll in the call below. C++
            // leaves the order of evaluating arguments open, so two rolls in one call could give
            // different matches with different compilers.
            const qint64 from = std::array<qint64, 4>{4, 3, 2, 6}[dice.roll(4)];
            const bool blocked = attack == Q::poor;
            add(side, ScoutSkill::attack, attack, from, blocked ? noZone : std::optional<qint64>(1 + dice.roll(9)));
            if (attack == Q::perfect)
                return side;
            if (attack == Q::error)
                return !side;
            // A blocked attack has no end zone; the block that follows is the touch that scores,
            // and `outcomeOf` looks back from it to the attack.
            if (blocked) {
                add(!side, ScoutSkill::block, Q::perfect);
                return !side;
            }
            const Q dig = pick({{Q::positive, 45}, {Q::ok, 30}, {Q::error, 25}});
            add(!side, ScoutSkill::dig, dig);
            if (dig == Q::error)
                return side;
            side = !side;
        }
    }
};

// The people of the counted scouts, one row each. A match's row shows the person as its
// scout has them (the name and number of that match); a season's row is the person as the
// team knows them, whatever numbers they wore, and a person no longer in the team as the
// latest scout has them.
struct ReportPerson {
    // The member's id when the roster knows the person, else the person's own text from the scout,
    // as `Roster::keyOf` gives it.
    QString key;
    QString name;
    std::optional<qint64> number;
    std::optional<QString> teamMemberId; // as the scouts name the person, so a review finds the touches
    std::optional<QString> position;
};

// Collects the rows' names and numbers once, at construction, and only answers questions after
// that. It keeps a reference to the roster, which therefore has to outlive it. The constructor
// walks all rallies of the counted scouts without the set filter, so a person is known even when
// only another set is counted.
class ReportPeople {
public:
    ReportPeople(const Counted& counted, const Roster& roster) : m_roster(roster) {
        QList<const CountedRallies*> scouts;
        for (const CountedRallies& scout : counted.scouts)
            scouts.append(&scout);
        // Pointers are sorted, so `counted` keeps its order. The sort is stable: of two scouts
        // with the same match date, the one later in `counted` is learned later and wins.
        std::stable_sort(scouts.begin(), scouts.end(),
                         [](const CountedRallies* a, const CountedRallies* b) { return a->matchDate < b->matchDate; });
        for (const CountedRallies* scout : scouts)
            for (const DemoRally& rally : scout->scout->rallies)
                for (const DemoTouch& touch : rally.touches)
                    if (touch.ours && touch.person)
                        learn(*scout->scout, touch, counted.scope);
    }

    // The row a touch counts for; none for the opponent's touches and the own ones
    // recorded without a person.
    std::optional<QString> keyOf(const DemoTouch& touch) const {
        // An empty text can't be told from a name here, so whoever fills `person` leaves it unset
        // for nobody, as `publishedScout` does.
        if (!touch.ours || !touch.person)
            return std::nullopt;
        // Different texts that the roster links to the same member fall on one key, so their
        // touches share a row.
        return m_roster.keyOf(*touch.person);
    }
    const ReportPerson* find(const QString& key) const {
        // The pointer stays good for the object's life: a `std::map` doesn't move its entries, and
        // nothing is added after construction.
        const auto it = m_people.find(key);
        return it == m_people.end() ? nullptr : &it->second;
    }
    // A key a report may be asked about: a person of the scouts, or a member of the team.
    bool knows(const QString& key) const {
        // A member without a counted touch is known too, so asking `touchList` about them gives an
        // empty list instead of no answer.
        return find(key) || std::any_of(m_roster.members.cbegin(), m_roster.members.cend(),
                                        [&](const TeamMember& m) { return m.id == key; });
    }

    template <class N>
    PersonLine<N> line(const QString& key, N numbers) const {
        // A key without a person still gives a line, with the key and the numbers only.
        PersonLine<N> line;
        line.key = key;
        if (const ReportPerson* person = find(key)) {
            line.teamMemberId = person->teamMemberId;
            line.number = person->number;
            line.name = person->name;
            line.position = person->position;
        }
        line.numbers = std::move(numbers);
        return line;
    }

    // Rows in shirt-number order, those without a number last.
    template <class N>
    static void sortLines(QList<PersonLine<N>>& lines) {
        std::stable_sort(lines.begin(), lines.end(), [](const PersonLine<N>& a, const PersonLine<N>& b) {
            // Once this check has passed, both rows have a number or neither has. The next one can
            // then dereference both, because two absent numbers compare equal and go on to the
            // name. The key settles equal names, so the order doesn't hang on the order of input.
            if (a.number.has_value() != b.number.has_value())
                return a.number.has_value();
            if (a.number != b.number)
                return *a.number < *b.number;
            return a.name != b.name ? a.name < b.name : a.key < b.key;
        });
    }

private:
    // Scouts come oldest first, so a later match's view of someone not in the team wins.
    void learn(const DemoScout& scout, const DemoTouch& touch, Scope scope) {
        // Runs for each own touch with a person, so most of the work is deciding when to leave a
        // row alone. A new key fills the row; a later touch of the same scout changes nothing; a
        // later scout overwrites it, except for a member in a season report. A guest seen with 7
        // in March and 12 in April thus ends as 12.
        const QString key = m_roster.keyOf(*touch.person);
        const TeamMember* member = m_roster.member(*touch.person);
        const ScoutedPlayer* scouted = nullptr;
        for (const ScoutedPlayer& player : scout.players)
            if (player.person == *touch.person)
                scouted = &player;
        // True also for a season's person whom the roster doesn't know: there is no member to read
        // from then, so the other branch below may dereference `member`.
        const bool fromScout = scope == Scope::match || !member;
        auto [it, fresh] = m_people.try_emplace(key);
        ReportPerson& person = it->second;
        if (fresh) {
            // Set only when the row is new: later scouts may change name, number and position, but
            // not the text by which the person was first named.
            person.key = key;
            person.teamMemberId = touch.person;
        } else if (!fromScout || m_seen.value(key) == &scout) {
            // A member's season row comes from the roster, which is the same for each scout, so
            // once is enough. The second condition keeps the first touch of a scout from being
            // overridden by its later ones.
            return;
        }
        m_seen.insert(key, &scout);
        // The number in the scout's player list goes before the one on the touch; a member without
        // a jersey number falls back to it in a season report too.
        const std::optional<qint64> worn = scouted && scouted->number ? scouted->number : touch.player;
        const QString memberName = member ? member->user.name.value_or(QString()) : QString();
        const QString scoutName = scouted ? scouted->name : QString();
        if (fromScout) {
            person.number = worn;
            person.name = !scoutName.isEmpty() ? scoutName : memberName;
            // The position played in that match: the scout's, never the roster's of today.
            person.position = scouted ? scouted->position : std::nullopt;
        } else {
            person.number = member->jerseyNumber ? member->jerseyNumber : worn;
            person.name = !memberName.isEmpty() ? memberName : scoutName;
            person.position = member->position;
        }
        // Neither source had a name: the row shows "#12" for number 12, so that it isn't blank.
        if (person.name.isEmpty())
            person.name = person.number ? u'#' + QString::number(*person.number) : QStringLiteral("A player");
    }

    const Roster& m_roster;
    std::map<QString, ReportPerson> m_people;
    // Compared by address to tell one scout from the next, never dereferenced.
    QHash<QString, const DemoScout*> m_seen; // the scout each row was last taken from
};

// A plain function, as is `isErrorTouch`, so that it fits the function pointer `firstTouch` takes
// as well as `countIf`.
bool isPointTouch(const DemoTouch& t) {
    return counting::isPoint(t.skill, t.quality);
}

bool isErrorTouch(const DemoTouch& t) {
    return counting::isError(t.skill, t.quality);
}

// How a decided rally was won or lost: the touch that decided it and, where that puts the
// point down to one of ours, the own touch credited with it. Once a touch decides a rally
// the play may go on for a contact or two of the losing side (the reception on an ace, the
// block or dig on a kill, the cover on a stuff block); those belong to the rally and
// decide nothing. So a lost rally counts by the opponent's kill, ace or stuff block
// first, and by our first error only where none of theirs decided it; a won rally by our
// kill, ace or stuff block first, then by their first error. Box score, point
// differential, side-out and the rallies behind their numbers all read it from here.
struct RallyOutcome {
    // At most one of `won` and `lost` is set, and neither for an undecided rally. `credited` can
    // differ from `decided`: when our attack is touch 3 and their stuff block touch 4, `decided`
    // is 4 and `credited` is 3. It stays empty when the opponent's play alone decided the rally.
    std::optional<WonSource> won;
    std::optional<LostSource> lost;
    std::optional<qsizetype> decided; // the touch that decided the rally, when one did
    std::optional<qsizetype> credited;
};

// Gives the index of the earliest touch of that side that `keep` accepts, so a later error or
// point of the same side doesn't count.
std::optional<qsizetype> firstTouch(const DemoRally& rally, bool ours, bool (*keep)(const DemoTouch&)) {
    for (qsizetype i = 0; i < rally.touches.size(); ++i)
        if (rally.touches[i].ours == ours && keep(rally.touches[i]))
            return i;
    return std::nullopt;
}

// Works from who won the point, not from the touches alone: it looks for a point of the winner and
// only then for an error of the loser. With their ace as touch 0 and our reception error as touch
// 1, the search ends at 0, and the lost point is an ace that no own player is charged with.
RallyOutcome outcomeOf(const DemoRally& rally) {
    RallyOutcome out;
    if (!rally.decided)
        return out;
    const bool won = rally.won;
    // The winner's kill, ace or stuff block.
    if (const auto point = firstTouch(rally, won, isPointTouch)) {
        const DemoTouch& t = rally.touches[*point];
        out.decided = point;
        if (won) {
            out.credited = point;
            // A point touch that is neither attack nor serve is taken for a block, here and in the
            // lost branch.
            out.won = t.skill == ScoutSkill::attack ? WonSource::kill
                      : t.skill == ScoutSkill::serve ? WonSource::ace
                                                     : WonSource::block;
        } else if (t.skill == ScoutSkill::block) {
            // Their stuff block is our blocked attack: the attacker gave the point away.
            out.lost = LostSource::blocked;
            // Walks back from their block to our nearest attack before it. When none was recorded,
            // the rally still counts as blocked, but the error goes to nobody.
            for (qsizetype i = *point - 1; i >= 0 && !out.credited; --i)
                if (rally.touches[i].ours && rally.touches[i].skill == ScoutSkill::attack)
                    out.credited = i;
        } else {
            out.lost = t.skill == ScoutSkill::attack ? LostSource::opponentKill : LostSource::opponentAce;
        }
        return out;
    }
    // Else the loser's first error.
    if (const auto error = firstTouch(rally, !won, isErrorTouch)) {
        const DemoTouch& t = rally.touches[*error];
        out.decided = error;
        if (won) {
            // The error was theirs, so `credited` stays empty: the team's column gains a point
            // that no player's row shows.
            out.won = WonSource::opponentError;
            return out;
        }
        out.credited = error;
        // Our attack recorded as blocked without their block gives the same source as the block
        // itself does above, so both ways of scouting land in one cell.
        if (t.skill == ScoutSkill::attack)
            out.lost = counting::isBlockedAttack(t.skill, t.quality) ? LostSource::blocked : LostSource::attackError;
        else
            out.lost = t.skill == ScoutSkill::serve       ? LostSource::serveError
                       : t.skill == ScoutSkill::reception ? LostSource::receptionError
                       : t.skill == ScoutSkill::block     ? LostSource::blockError
                                                          : LostSource::otherError;
        return out;
    }
    // No touch explains the point, as when it was given without touches. The source is `other`,
    // and both indexes stay empty.
    if (won)
        out.won = WonSource::other;
    else
        out.lost = LostSource::other;
    return out;
}

// The touch a rally cell points at: the credited one, else the one that decided the
// rally, else the rally's last.
QList<qint64> outcomeFocus(const DemoRally& rally, const RallyOutcome& outcome) {
    // The list holds one index or none. A rally without touches gives none, and `touchList` leaves
    // it out, although `pointDifferential` counts its point.
    if (outcome.credited)
        return {*outcome.credited};
    if (outcome.decided)
        return {*outcome.decided};
    if (rally.touches.isEmpty())
        return {};
    return {rally.touches.size() - 1};
}

// A received rally won with the own team's first attack.
bool isFirstBallSideOut(const DemoRally& rally) {
    // A kill as source means that `decided` is set, which the count below relies on when it
    // dereferences it.
    const RallyOutcome outcome = outcomeOf(rally);
    if (rally.weServed || !rally.won || outcome.won != WonSource::kill)
        return false;
    // Counts own attacks up to and including the kill. One means the kill was the first:
    // reception, set, kill passes, while an attack they dug followed by a later kill gives 2 and
    // fails.
    return std::count_if(rally.touches.cbegin(), rally.touches.cbegin() + *outcome.decided + 1,
                         [](const DemoTouch& t) { return t.ours && t.skill == ScoutSkill::attack; }) == 1;
}

// The one place where the set filter is applied; without a set number all sets pass. Rallies come
// scout by scout in the order of `counted`, which the row order of a report by match depends on.
// Undecided rallies come too, so a report that needs a winner has to check for itself.
template <class F>
void eachRally(const Counted& counted, F&& f) {
    for (const CountedRallies& scout : counted.scouts)
        for (const DemoRally& rally : scout.scout->rallies)
            if (!counted.setNumber || rally.setNumber == *counted.setNumber)
                f(scout, rally);
}

template <class F>
qint64 countIf(const QList<DemoTouch>& touches, F&& keep) {
    return std::count_if(touches.cbegin(), touches.cend(), std::forward<F>(keep));
}

qint64 countOf(const QList<DemoTouch>& touches, ScoutQuality quality) {
    return countIf(touches, [quality](const DemoTouch& t) { return t.quality == quality; });
}

// Expects touches already filtered to `skill`; the parameter only chooses the formula of the
// efficiency. `total` includes touches without a grade while `qualities` doesn't, so the grades
// can add up to less than the total, and the rates are shares of all touches.
SkillNumbers skillNumbers(const QList<DemoTouch>& touches, ScoutSkill skill, qint64 sets) {
    SkillNumbers n;
    n.sets = sets;
    n.total = touches.size();
    for (const DemoTouch& t : touches)
        if (t.quality)
            ++n.qualities[coding::raw(*t.quality)];
    const qint64 perfect = countOf(touches, ScoutQuality::perfect);
    const qint64 positive = countIf(touches, [](const DemoTouch& t) { return counting::isPositive(t.quality); });
    const qint64 errors = countIf(touches, isErrorTouch);
    // Serve and attack weigh perfect touches against errors: 8 perfect and 3 errors in 20 attacks
    // give 5 of 20. Reception takes the positive ones instead, and other skills leave the
    // efficiency unset.
    if (skill == ScoutSkill::serve || skill == ScoutSkill::attack)
        n.efficiency = counting::rate(perfect - errors, n.total);
    else if (skill == ScoutSkill::reception)
        n.efficiency = counting::rate(positive - errors, n.total);
    n.perfectRate = counting::rate(perfect, n.total);
    n.positiveRate = counting::rate(positive, n.total);
    n.errorRate = counting::rate(errors, n.total);
    return n;
}

// The points won and given away that a rally credits to the own touch deciding it.
struct Credits {
    // Keyed as `ReportPeople::keyOf` gives it. The team's numbers also hold touches without a
    // person, so they can be higher than the sum of the players.
    std::map<QString, PlayerPoints> players;
    PlayerPoints team;
};

Credits creditsOf(const Counted& counted, const ReportPeople& people);

// Used for a single person and for the whole team alike. The counts per skill come from the
// touches; points and point errors come from the credits, which give a rally at most one. A second
// kill recorded in one rally raises `kills` but not `points`.
Numbers boxNumbers(const QList<DemoTouch>& touches, qint64 sets, const PlayerPoints& credits) {
    auto of = [&](ScoutSkill skill) {
        QList<DemoTouch> out;
        for (const DemoTouch& t : touches)
            if (t.skill == skill)
                out.append(t);
        return out;
    };
    const auto quality = [](ScoutQuality q) { return [q](const DemoTouch& t) { return t.quality == q; }; };
    Numbers n;
    n.sets = sets;
    const auto attacks = of(ScoutSkill::attack);
    // Blocked attacks have a column of their own, so errors are counted by the grade itself here
    // and not with `isErrorTouch`, which the other skills use.
    n.attack = {countIf(attacks, isPointTouch), countIf(attacks, quality(ScoutQuality::error)),
                countIf(attacks, [](const DemoTouch& t) { return counting::isBlockedAttack(t.skill, t.quality); }),
                attacks.size()};
    const auto serves = of(ScoutSkill::serve);
    n.serve = {countIf(serves, isPointTouch), countIf(serves, isErrorTouch), serves.size()};
    const auto receptions = of(ScoutSkill::reception);
    n.reception = {countOf(receptions, ScoutQuality::perfect),
                   countIf(receptions, [](const DemoTouch& t) { return counting::isPositive(t.quality); }),
                   countIf(receptions, isErrorTouch), receptions.size()};
    const auto digs = of(ScoutSkill::dig);
    // A dig counts as good unless it is an error, so one without a grade is good as well.
    n.dig = {digs.size() - countIf(digs, isErrorTouch), countIf(digs, isErrorTouch), digs.size()};
    const auto blocks = of(ScoutSkill::block);
    n.block = {countIf(blocks, isPointTouch), countIf(blocks, isErrorTouch), blocks.size()};
    // Errors and blocked attacks both count against the attacker: 12 kills, 3 errors and 2 blocked
    // in 30 attacks give 7 of 30.
    n.attackEfficiency = counting::rate(n.attack.kills - n.attack.errors - n.attack.blocked, n.attack.total);
    n.serveEfficiency = counting::rate(n.serve.aces - n.serve.errors, n.serve.total);
    n.receptionPositiveRate = counting::rate(n.reception.positive, n.reception.total);
    n.receptionPerfectRate = counting::rate(n.reception.perfect, n.reception.total);
    n.points = credits.points;
    n.pointErrors = credits.errors;
    return n;
}

// Own touches per person, with the sets each person touched the ball in; touches
// without a person count for the team only.
struct ByPlayer {
    // Both maps get their entries together, so a key in `touches` can be looked up in `sets` with
    // `at`. `all` also has the touches without a person, which is why team totals are computed
    // from it and not by adding up rows.
    std::map<QString, QList<DemoTouch>> touches;
    std::map<QString, QSet<QString>> sets;
    QList<DemoTouch> all;
    QSet<QString> allSets;
};

ByPlayer byPlayer(const Counted& counted, const ReportPeople& people,
                  const std::function<bool(const DemoTouch&)>& keep) {
    ByPlayer out;
    eachRally(counted, [&](const CountedRallies& scout, const DemoRally& rally) {
        // The scout's id is part of the text, so set 1 of two matches counts as two sets.
        const QString set = scout.scout->id + u'/' + QString::number(rally.setNumber);
        // Entered before the touches are filtered: the team's sets include one in which no touch
        // passes `keep`, whereas a person's include only those in which one of theirs did.
        out.allSets.insert(set);
        for (const DemoTouch& t : rally.touches) {
            if (!t.ours || !keep(t))
                continue;
            if (const auto key = people.keyOf(t)) {
                out.touches[*key].append(t);
                out.sets[*key].insert(set);
            }
            out.all.append(t);
        }
    });
    return out;
}

// Goes by the outcome of a rally, not by grades, so a rally gives one point, one error or nothing.
// Undecided rallies and points the opponent made or gave away have no credited touch and are
// passed over.
Credits creditsOf(const Counted& counted, const ReportPeople& people) {
    Credits out;
    eachRally(counted, [&](const CountedRallies&, const DemoRally& rally) {
        const RallyOutcome outcome = outcomeOf(rally);
        if (!outcome.credited)
            return;
        const auto key = people.keyOf(rally.touches[*outcome.credited]);
        // Null for a touch without a person; the loop then counts it for the team alone. The
        // lookup creates the player's entry, so it is made only when there is a key.
        PlayerPoints* player = key ? &out.players[*key] : nullptr;
        for (PlayerPoints* p : {&out.team, player}) {
            if (!p)
                continue;
            (outcome.won ? p->points : p->errors) += 1;
            p->differential = p->points - p->errors;
        }
    });
    return out;
}

// Kinds other than reception and attack fall to serve, so a caller has to rule out those that name
// no skill, as `sentenceFromQuery` does.
ScoutSkill skillOf(Kind kind) {
    return kind == Kind::reception ? ScoutSkill::reception
                                   : kind == Kind::attack ? ScoutSkill::attack : ScoutSkill::serve;
}

// An empty list means no wish and lets ungraded touches through; as soon as one quality is asked
// for, an ungraded touch no longer matches.
bool qualityIn(const DemoTouch& t, const QList<ScoutQuality>& qualities) {
    return qualities.isEmpty() || (t.quality && qualities.contains(*t.quality));
}

// What replaying a scout's record tells: the own team's rotation at each rally (by set
// and rally number) as the scout's state stood when the rally's first touch or point was
// entered (a rally the own team never touched, an opponent's ace or serve error, a point
// given without touches, has one too), and whether the record played the match to its
// end. Nothing when the record does not replay.
struct Replay {
    std::map<std::pair<qint64, qint64>, qint64> rotations;
    bool matchOver = false;
};

Replay replay(const ScoutRecord& record, ScoutSide own) {
    Replay out;
    const std::optional<qint64>& setter = own == ScoutSide::home ? record.homeSetter : record.awaySetter;
    ScoutingState state = record.initialState();
    // Tells for each action whether the end of a set is held back at that point. It is worked out
    // over the whole list beforehand, because a single step can't see what comes after it.
    const QList<bool> holds = ScoutingSession::lookAhead(record.actions);
    try {
        for (qsizetype i = 0; i < record.actions.size(); ++i) {
            const ScoutingAction& action = record.actions.at(i);
            // Read before the action is applied, while the state still stands at the rally the
            // action belongs to. `emplace` keeps an entry that is there already, so the later
            // touches of a rally don't replace the rotation it began with.
            if (state.current && (action.as<ScoutingAction::Touch>() || action.as<ScoutingAction::AwardPoint>()))
                out.rotations.emplace(std::make_pair(state.current->number, state.current->rallyNumber),
                                      MatchScoutDocument::rotationOf(state.current->court(own), setter));
            // Both flags are raised for this one step and lowered after it. When `apply` throws
            // they stay up, which doesn't matter since the state is given up with the function.
            state.replaying = true;
            state.holdsSetEnd = holds.at(i);
            state.apply(action);
            state.replaying = false;
            state.holdsSetEnd = false;
        }
    } catch (const ScoutingError&) {
        // Rotations collected up to the failure are thrown away too. `publishedScout` then takes
        // the rotation from the touches for the whole match and doesn't mix the two sources.
        return {};
    }
    out.matchOver = state.matchWinner().has_value();
    return out;
}

// The person of an own touch as the scout has them: the number worn, the name the scout's
// team list gives that number, and the position played in that match. Whoever came in as
// the libero played libero; the scout's roster gives the others' positions, but not the
// libero's where the match's libero was someone else.
void notePlayer(QList<ScoutedPlayer>& players, const MatchScoutDocument& document, ScoutSide own,
                const QString& person, std::optional<qint64> number) {
    // The first touch of a person settles their entry; the number on a later touch of the same
    // match is ignored.
    for (const ScoutedPlayer& known : players)
        if (known.person == person)
            return;
    ScoutedPlayer player;
    player.person = person;
    player.number = number;
    const MatchScoutDocument::Team& team = own == ScoutSide::home ? document.teams.home : document.teams.away;
    bool hasLibero = false;
    bool isLibero = false;
    for (const MatchScoutDocument::Player& p : team.players) {
        hasLibero = hasLibero || p.isLibero.value_or(false);
        // The team list is searched by shirt number, so a touch without a number gets neither name
        // nor libero mark from it.
        if (number && p.shirtNumber == *number) {
            player.name = (p.firstName.value_or(QString()) + u' ' + p.lastName.value_or(QString())).trimmed();
            isLibero = p.isLibero.value_or(false);
        }
    }
    if (document.appRecord)
        for (const ScoutRosterEntry& entry : document.appRecord->roster)
            if (entry.player.teamMemberID == person) {
                // The roster's name only fills a gap, whereas its position is taken whenever the
                // person is found.
                if (player.name.isEmpty())
                    player.name =
                        (entry.firstName.value_or(QString()) + u' ' + entry.lastName.value_or(QString())).trimmed();
                player.position = entry.position;
            }
    static const QString libero = QStringLiteral("LIBERO");
    // The match's own libero mark beats the roster. If the roster has number 4 as libero but the
    // team list marks number 9, then 9 becomes LIBERO and 4 is left without a position. Without
    // any mark in the team list the roster's word stands.
    if (isLibero)
        player.position = libero;
    else if (hasLibero && player.position == libero)
        player.position.reset();
    players.append(player);
}

} // namespace

// Sums a scout up for the choice between scouts: touches, set scores, video. It goes through the
// rallies each time, so it follows changes made to them.
Candidate DemoScout::candidate() const {
    Candidate c;
    c.kind = kind;
    c.id = id;
    c.author = {authorId, authorName};
    c.source = source;
    c.inProgress = inProgress;
    c.hasVideo = videoRecordingId.has_value();
    // When the scout doesn't say, a linked video is taken to mean exact times.
    c.hasExactVideoTimes = exactVideoTimes.value_or(videoRecordingId.has_value());
    std::map<qint64, SetScore> sets;
    for (const DemoRally& rally : rallies) {
        c.touchCount += rally.touches.size();
        // Each rally overwrites its set's score, so the last one stays: 24:20, then 25:20, leaves
        // 25:20. This needs the rallies in playing order; the map puts the sets in order by
        // number.
        sets[rally.setNumber] = SetScore{rally.setNumber, rally.us, rally.them};
    }
    // Stated set scores go before those derived from the rallies, even when the list is empty.
    if (setScores)
        c.setScores = *setScores;
    else
        for (const auto& [number, score] : sets)
            c.setScores.append(score);
    c.updatedAt = updatedAt;
    return c;
}

// Turns a published scout and its document into rallies seen from the own team. The record, where
// there is one, is replayed first for the rotations; then one pass over the touches cuts them into
// rallies and keeps a running score. The pass leans on the order of the document: the score and
// the server of a rally follow from the rallies before it.
DemoScout publishedScout(const PlayerMatch::Scout& scout, const MatchScoutDocument& document, bool goesOn) {
    DemoScout out;
    out.kind = CandidateKind::scout;
    out.id = scout.id;
    out.eventId = scout.eventId;
    out.authorId = scout.scoutedBy.id;
    out.authorName = scout.scoutedBy.name;
    out.source = scout.source;
    out.videoRecordingId = scout.videoRecordingId;
    out.exactVideoTimes = scout.hasExactVideoTimes;
    out.updatedAt = scout.updatedAt;
    // Settles what "us" means for everything below. The scout's own word goes before the
    // document's.
    const ScoutSide own = scout.ownSide.value_or(document.ownSide);
    const Replay replayed = document.appRecord ? replay(*document.appRecord, own) : Replay{};
    const auto& rotations = replayed.rotations;
    // A file imported holds a match played; a record stopped short of its match's end
    // while a draft goes on from it is a match in progress.
    out.inProgress = goesOn && document.appRecord && !replayed.matchOver;
    QList<SetScore> sets;
    // Scores are stored as home and away and turned round when the own team played away: home 25,
    // away 20 becomes 20:25.
    for (const PlayerMatch::SetScore& set : scout.setScores)
        sets.append(own == ScoutSide::home ? SetScore{set.setNumber, set.home, set.away}
                                           : SetScore{set.setNumber, set.away, set.home});
    out.setScores = sets;

    // The document lists every touch in log order; a rally is a run of one set and rally
    // number. A point given without touches stands alone in its rally, without a skill.
    std::optional<ScoutSide> previousWinner;
    // The running score of the current set, from the own team's side.
    qint64 us = 0;
    qint64 them = 0;
    for (const MatchScoutDocument::Touch& touch : document.touches) {
        // Counted from 1, as the keys of the replayed rotations and the generated rallies are.
        const qint64 rallyNumber = touch.rallyIndex + 1;
        // Only the rally last added is compared, so touches of one rally have to stand together in
        // the document.
        if (out.rallies.isEmpty() || out.rallies.last().setNumber != touch.setNumber ||
            out.rallies.last().rallyNumber != rallyNumber) {
            if (!out.rallies.isEmpty() && out.rallies.last().setNumber != touch.setNumber) {
                // A new set starts at 0:0, and the winner of the previous set's last rally says
                // nothing about who serves first.
                previousWinner.reset();
                us = them = 0;
            }
            DemoRally rally;
            rally.setNumber = touch.setNumber;
            rally.rallyNumber = rallyNumber;
            rally.decided = false;
            // Without a serve the side that won the last rally serves.
            rally.weServed = previousWinner == own;
            // The score before the rally, which stays if no point winner is ever found for it; a
            // decided rally gets the score after its point further down.
            rally.us = us;
            rally.them = them;
            // Done before any touch is read, so a replayed rotation goes before the one an own
            // touch carries: that is used only where the rally still has none.
            if (const auto it = rotations.find({rally.setNumber, rally.rallyNumber}); it != rotations.end())
                rally.rotation = it->second;
            out.rallies.append(rally);
        }
        DemoRally& rally = out.rallies.last();
        // A point given without touches has no skill. It opens a rally and decides it, but adds no
        // touch, so it isn't counted in the touch totals.
        if (touch.skill) {
            DemoTouch t;
            t.ours = touch.side == own;
            t.player = touch.playerNumber;
            if (t.ours && touch.teamMemberId && !touch.teamMemberId->isEmpty()) {
                // An empty id counts as no person; the touch then goes to the team's totals only.
                t.person = touch.teamMemberId;
                notePlayer(out.players, document, own, *touch.teamMemberId, touch.playerNumber);
            }
            t.skill = *touch.skill;
            t.quality = touch.quality;
            t.startZone = touch.startZone;
            t.endZone = touch.endZone;
            t.videoTimeMs = touch.videoTimeMs;
            // Must come before the append, since an empty list is how the first touch is
            // recognised. A serve in that place overrides the guess from the previous winner.
            if (rally.touches.isEmpty() && t.skill == ScoutSkill::serve)
                rally.weServed = t.ours;
            // Without a record to replay, an own touch tells the rotation.
            if (t.ours && !rally.rotation)
                rally.rotation = touch.rotation;
            rally.touches.append(t);
        }
        // Only the first point of a rally counts, so a second touch that names a winner can't
        // raise the score twice. From 10:8 a rally we win is stored as 11:8, and the next one
        // starts from there.
        if (touch.pointWinner && !rally.decided) {
            rally.decided = true;
            rally.won = *touch.pointWinner == own;
            (rally.won ? us : them) += 1;
            rally.us = us;
            rally.them = them;
            previousWinner = touch.pointWinner;
        }
    }
    return out;
}

// Plays up to `sets` sets with one generator, so the list depends on the arguments alone. With
// `unfinished` the set numbered `sets` is broken off, provided the match gets that far.
QList<DemoRally> generateRallies(const QList<ScoutedPlayer>& own, quint32 seed, int sets, bool unfinished) {
    QList<DemoRally> rallies;
    // `RallyBuilder::ownPlayer` divides by the size of the lineup, so no rally can be played
    // without players.
    if (own.isEmpty())
        return rallies;
    DemoDice dice(seed);
    qint64 time = 60000;
    int setsWon = 0;
    int setsLost = 0;
    // Best of five: the match ends once a side has three sets, even when more were asked for.
    for (int set = 1; set <= sets && setsWon < 3 && setsLost < 3; ++set) {
        const bool last = unfinished && set == sets;
        const qint64 target = set == 5 ? 15 : 25;
        qint64 us = 0;
        qint64 them = 0;
        qint64 rotation = 1;
        // The own team serves first in odd sets, the opponent in even ones.
        bool weServe = set % 2 == 1;
        for (qint64 number = 1;; ++number) {
            // Checked before a rally is played: 25:24 goes on, 26:24 ends the set. There is no
            // upper limit on the score.
            if ((us >= target || them >= target) && std::abs(us - them) >= 2)
                break;
            // The set broken off stops after 14 points, at 8:6 for example, unless it has ended by
            // then.
            if (last && us + them >= 14)
                break;
            // Gets a copy of the clock, which is why `builder.time` is read back below; without
            // that each rally of the set would start at the same moment of the video.
            RallyBuilder builder{dice, own, rotation, time, {}};
            const bool won = builder.play(weServe);
            time = builder.time + 15000;
            DemoRally rally;
            rally.setNumber = set;
            rally.rallyNumber = number;
            // Every twentieth rally has no recorded rotation, as a hurried scout leaves it.
            if (number % 20 != 0)
                rally.rotation = rotation;
            rally.weServed = weServe;
            rally.won = won;
            (won ? us : them) += 1;
            // Stored after the point was added, as `publishedScout` does for a decided rally.
            rally.us = us;
            rally.them = them;
            rally.touches = builder.touches;
            rallies.append(rally);
            // A team rotates when it wins the serve back, not when it keeps it. After 6 comes 6 %
            // 6 + 1 = 1. The rally is stored before this step, so it has the rotation it was
            // played in.
            if (won && !weServe)
                rotation = rotation % 6 + 1;
            weServe = won;
        }
        // A set broken off has no winner and counts for neither side.
        if (!last)
            (us > them ? setsWon : setsLost) += 1;
        time += 180000;
    }
    return rallies;
}

// The first member that matches wins. The pointer leads into `members` and lasts only as long as
// that list is left unchanged.
const TeamMember* Roster::member(const QString& person) const {
    for (const TeamMember& member : members)
        if (scoutLinkNames(person, member))
            return &member;
    return nullptr;
}

// Someone not in the team keeps the scout's text as key, so they still get a row of their own.
QString Roster::keyOf(const QString& person) const {
    const TeamMember* found = member(person);
    return found ? found->id : person;
}

// Combines two passes over the same rallies: one collects the touches, the other the credits. Both
// use the same keys, so each credited person has a row, since the credited touch is one of their
// own.
BoxScore boxScore(const Counted& counted, const Roster& roster, Frame frame) {
    const ReportPeople people(counted, roster);
    const ByPlayer touches = byPlayer(counted, people, [](const DemoTouch&) { return true; });
    const Credits credits = creditsOf(counted, people);
    BoxScore box;
    box.frame = std::move(frame);
    for (const auto& [key, list] : touches.touches) {
        // A person who touched the ball but decided no rally has no credits and gets default ones.
        const auto credited = credits.players.find(key);
        box.players.append(people.line(key, boxNumbers(list, touches.sets.at(key).size(),
                                                       credited == credits.players.end() ? PlayerPoints{}
                                                                                         : credited->second)));
    }
    ReportPeople::sortLines(box.players);
    // Computed from the team's touches and not by adding up the rows: a set with six players in it
    // counts once, and touches without a person are included.
    box.total = boxNumbers(touches.all, touches.allSets.size(), credits.team);
    return box;
}

// The box score's way for one skill. A person's sets are those with a touch of that skill, so they
// can be fewer than in the box score.
SkillReport skillReport(const Counted& counted, const Roster& roster, Kind kind, Frame frame) {
    const ScoutSkill skill = skillOf(kind);
    const ReportPeople people(counted, roster);
    const ByPlayer touches = byPlayer(counted, people, [&](const DemoTouch& t) { return t.skill == skill; });
    SkillReport report;
    report.skill = kind;
    report.frame = std::move(frame);
    for (const auto& [key, list] : touches.touches)
        report.players.append(people.line(key, skillNumbers(list, skill, touches.sets.at(key).size())));
    ReportPeople::sortLines(report.players);
    report.total = skillNumbers(touches.all, skill, touches.allSets.size());
    return report;
}

// Reads the sentence strictly: a missing or unknown skill, quality, step or grouping gives
// nothing, so no report answers a question other than the one asked. The player isn't checked
// here, because that would take a roster.
std::optional<Sentence> sentenceFromQuery(const QUrlQuery& query) {
    const auto values = [&](const char* name) {
        return query.allQueryItemValues(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    // One unknown quality refuses the whole list. Leaving it out could empty the list, and an
    // empty list means any quality.
    const auto qualities = [&](const char* name) -> std::optional<QList<ScoutQuality>> {
        QList<ScoutQuality> out;
        for (const QString& value : values(name)) {
            const auto quality = coding::fromRaw<ScoutQuality>(value);
            if (!quality)
                return std::nullopt;
            out.append(*quality);
        }
        return out;
    };
    const auto kind = kindFromRawValue(query.queryItemValue(QStringLiteral("skill"), QUrl::FullyDecoded));
    // Kinds other than these have no skill of their own; `skillOf` would treat them as serve.
    if (!kind || (*kind != Kind::serve && *kind != Kind::reception && *kind != Kind::attack))
        return std::nullopt;
    Sentence sentence(*kind);
    if (query.hasQueryItem(QStringLiteral("player")))
        sentence.player = query.queryItemValue(QStringLiteral("player"), QUrl::FullyDecoded);
    const auto wanted = qualities("quality");
    if (!wanted)
        return std::nullopt;
    sentence.qualities = *wanted;
    // `afterTeam` switches the previous touch on as a condition. Without it `afterSkill` and
    // `afterQuality` are ignored; with it a team and a skill are required.
    if (query.hasQueryItem(QStringLiteral("afterTeam"))) {
        const auto team = coding::fromRaw<SentenceTeam>(query.queryItemValue(QStringLiteral("afterTeam")));
        const auto skill = coding::fromRaw<ScoutSkill>(query.queryItemValue(QStringLiteral("afterSkill")));
        const auto after = qualities("afterQuality");
        if (!team || !skill || !after)
            return std::nullopt;
        sentence.after = Sentence::Step{*team, *skill, *after};
    }
    const auto group = coding::fromRaw<SentenceGroup>(query.queryItemValue(QStringLiteral("groupBy")));
    if (!group)
        return std::nullopt;
    sentence.groupBy = *group;
    return sentence;
}

// Filters the own touches by skill, quality, person and previous touch, then files each one in the
// row its grouping names. Rows come into being with their first touch, so a group without a match
// has none.
SentenceReport sentenceReport(const Counted& counted, const Roster& roster, const Sentence& sentence, Frame frame) {
    const ScoutSkill skill = skillOf(sentence.kind);
    const ReportPeople people(counted, roster);
    struct Row {
        QString key;
        QString name;
        std::optional<qint64> number;
        QList<DemoTouch> touches;
        QSet<QString> sets;
    };
    QList<Row> rows;
    QList<DemoTouch> all;
    QSet<QString> allSets;
    // Finds or adds the row of a key; an existing row keeps the name it was created with. The
    // reference may become invalid with the next append, so it is used up before the next touch is
    // looked at.
    auto rowFor = [&](const QString& key, const QString& name, std::optional<qint64> number) -> Row& {
        for (Row& row : rows)
            if (row.key == key)
                return row;
        rows.append(Row{key, name, number, {}, {}});
        return rows.last();
    };
    eachRally(counted, [&](const CountedRallies& scout, const DemoRally& rally) {
        const QString set = scout.scout->id + u'/' + QString::number(rally.setNumber);
        for (qsizetype i = 0; i < rally.touches.size(); ++i) {
            const DemoTouch& t = rally.touches[i];
            if (!t.ours || t.skill != skill || !qualityIn(t, sentence.qualities))
                continue;
            const std::optional<QString> key = people.keyOf(t);
            // A touch without a person has no key and so fails any wish for a player.
            if (sentence.player && key != sentence.player)
                continue;
            if (sentence.after) {
                // The previous touch is the one right before in the same rally, whichever team
                // made it. The first touch has none, so a serve that opens the rally never matches
                // a sentence with a step.
                if (i == 0)
                    continue;
                const DemoTouch& before = rally.touches[i - 1];
                if (before.ours != (sentence.after->team == SentenceTeam::us) || before.skill != sentence.after->skill ||
                    !qualityIn(before, sentence.after->qualities))
                    continue;
            }
            Row* row = nullptr;
            switch (sentence.groupBy) {
            case Sentence::Group::player: {
                if (!key)
                    break; // the team's total only, as in the box score
                const ReportPerson* person = people.find(*key);
                row = &rowFor(*key, person ? person->name : *key, person ? person->number : std::nullopt);
                break;
            }
            // Keyed by event, so two counted scouts of one match share a row.
            case Sentence::Group::match: row = &rowFor(scout.eventId, scout.matchTitle, std::nullopt); break;
            case Sentence::Group::set:
                // Keyed by number alone: over a season "Set 1" gathers the first sets of the
                // matches counted.
                row = &rowFor(QStringLiteral("set-%1").arg(rally.setNumber),
                              QStringLiteral("Set %1").arg(rally.setNumber), std::nullopt);
                break;
            case Sentence::Group::startZone:
            case Sentence::Group::endZone: {
                const auto zone = sentence.groupBy == Sentence::Group::startZone ? t.startZone : t.endZone;
                // Touches without a zone get a row of their own, as rallies without a rotation do,
                // so that those rows add up to the total.
                row = zone ? &rowFor(QStringLiteral("zone-%1").arg(*zone), QStringLiteral("Zone %1").arg(*zone),
                                     std::nullopt)
                           : &rowFor(QStringLiteral("zone-none"), QStringLiteral("Without a Zone"), std::nullopt);
                break;
            }
            case Sentence::Group::rotation:
                row = rally.rotation ? &rowFor(QStringLiteral("rotation-%1").arg(*rally.rotation),
                                               QStringLiteral("Rotation %1").arg(*rally.rotation), std::nullopt)
                                     : &rowFor(QStringLiteral("rotation-none"), QStringLiteral("Unassigned"),
                                               std::nullopt);
                break;
            }
            if (row) {
                row->touches.append(t);
                row->sets.insert(set);
            }
            // Outside the check for a row: a touch without a person has no row when grouping by
            // player, but still counts in the total.
            all.append(t);
            allSets.insert(set);
        }
    });
    SentenceReport report;
    report.frame = std::move(frame);
    // Rows by match keep the order in which the rallies were visited. The others go by shirt
    // number, with 999 standing in for none, then by key. Rows without a number are thus in key
    // order, where "zone-none" comes after "zone-9" because letters sort after digits.
    if (sentence.groupBy != Sentence::Group::match)
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.number.value_or(999) != b.number.value_or(999) ? a.number.value_or(999) < b.number.value_or(999)
                                                                    : a.key < b.key;
        });
    for (const Row& row : rows) {
        PersonLine<SkillNumbers> line;
        line.key = row.key;
        line.name = row.name;
        line.number = row.number;
        // Only here is the key a person's; in the other groupings it names a match, set, zone or
        // rotation.
        if (sentence.groupBy == Sentence::Group::player)
            if (const ReportPerson* person = people.find(row.key)) {
                line.teamMemberId = person->teamMemberId;
                line.position = person->position;
            }
        line.numbers = skillNumbers(row.touches, skill, row.sets.size());
        report.rows.append(line);
    }
    report.total = skillNumbers(all, skill, allSets.size());
    return report;
}

// Counts decided rallies by what won or lost them, in one column per match or, with `perSet`, per
// match and set. The players' rows come from the credits. They needn't add up to the total, since
// an opponent's kill or error is credited to no own player.
PointDifferential pointDifferential(const Counted& counted, const Roster& roster, bool perSet, Frame frame) {
    PointDifferential report;
    report.frame = std::move(frame);
    std::map<std::pair<QString, qint64>, Points> columns; // ordered by (match order, set)
    QList<QString> order;
    // Takes one rally into a column; the difference is renewed each time, so it is right after any
    // number of calls.
    auto count = [](Points& p, const RallyOutcome& outcome) {
        if (outcome.won) {
            ++p.won[rawValue(*outcome.won)];
            ++p.points;
        } else if (outcome.lost) {
            ++p.lost[rawValue(*outcome.lost)];
            ++p.pointsLost;
        }
        p.differential = p.points - p.pointsLost;
    };
    eachRally(counted, [&](const CountedRallies& scout, const DemoRally& rally) {
        const RallyOutcome outcome = outcomeOf(rally);
        if (!outcome.won && !outcome.lost)
            return;
        // Gives matches their place by the first rally with an outcome, so the columns follow the
        // order of the scouts and not the event ids.
        if (!order.contains(scout.eventId))
            order.append(scout.eventId);
        // The map sorts this part as text, so the place is padded: "0002" comes before "0010",
        // while "2" would come after "10".
        const auto key = std::make_pair(QString::number(order.indexOf(scout.eventId)).rightJustified(4, u'0'),
                                        perSet ? rally.setNumber : 0);
        Points& column = columns[key];
        // A column is named by its set or by its match, never by both.
        if (perSet)
            column.setNumber = rally.setNumber;
        else
            column.eventId = scout.eventId;
        count(column, outcome);
        count(report.total, outcome);
    });
    for (auto& [key, column] : columns)
        report.columns.append(column);
    const ReportPeople people(counted, roster);
    for (const auto& [key, points] : creditsOf(counted, people).players)
        report.players.append(people.line(key, points));
    ReportPeople::sortLines(report.players);
    return report;
}

// Files each decided rally under its rotation and in the total, as served or received.
SideOutReport sideOut(const Counted& counted, Frame frame) {
    SideOutReport report;
    report.frame = std::move(frame);
    std::map<qint64, RotationNumbers> rotations;
    // The rates are renewed with each rally, so the last call leaves the right ones. First-ball
    // side-outs are a part of the side-outs and share their base: 12 received, 7 won, 4 of them
    // with the first attack, give 7 of 12 and 4 of 12.
    auto count = [](RotationNumbers& n, const DemoRally& rally) {
        if (rally.weServed) {
            ++n.served;
            if (rally.won)
                ++n.breakPoints;
        } else {
            ++n.received;
            if (rally.won)
                ++n.sideOuts;
            if (isFirstBallSideOut(rally))
                ++n.firstBallSideOuts;
        }
        n.sideOutRate = counting::rate(n.sideOuts, n.received);
        n.firstBallSideOutRate = counting::rate(n.firstBallSideOuts, n.received);
        n.breakPointRate = counting::rate(n.breakPoints, n.served);
    };
    // Entered beforehand, so a rotation in which no rally was played still has its line.
    for (qint64 r = 1; r <= 6; ++r)
        rotations[r].rotation = r;
    eachRally(counted, [&](const CountedRallies&, const DemoRally& rally) {
        if (!rally.decided)
            return;
        // Rallies without a rotation are kept apart, so the total can be higher than the six lines
        // together.
        count(rally.rotation ? rotations[*rally.rotation] : report.unassigned, rally);
        count(report.total, rally);
    });
    for (const auto& [r, numbers] : rotations)
        report.rotations.append(numbers);
    return report;
}

namespace {

// What became of an opponent attack at position `i` of the rally, with the zone it landed in.
std::optional<std::pair<std::optional<qint64>, DefenseOutcome>> defenseOf(const DemoRally& rally, qsizetype i) {
    // Gives nothing for touches that aren't an opponent's attack, so callers can try each index of
    // a rally in turn.
    const DemoTouch& t = rally.touches[i];
    if (t.ours || t.skill != ScoutSkill::attack)
        return std::nullopt;
    // A block the ball went off into the court or out let the attack through: what follows
    // it (a dig, or nothing on a kill) says what became of the attack.
    qsizetype n = i + 1;
    // Steps over our failed blocks. With their attack at 4, our block error at 5 and our dig at 6,
    // `n` stops at 6 and the dig gives the outcome.
    while (n < rally.touches.size() && rally.touches[n].ours && rally.touches[n].skill == ScoutSkill::block &&
           rally.touches[n].quality == ScoutQuality::error)
        ++n;
    const DemoTouch* next = n < rally.touches.size() ? &rally.touches[n] : nullptr;
    DefenseOutcome outcome = DefenseOutcome::noDig;
    // Any other own block reaches this point and stopped the attack. A ball nobody dug counts as
    // `notDug` only when the attack is perfect and nothing follows it; what remains, such as an
    // attack error, is `noDig`.
    if (next && next->ours && next->skill == ScoutSkill::block)
        outcome = DefenseOutcome::blocked;
    else if (next && next->ours && next->skill == ScoutSkill::dig)
        outcome = next->quality == ScoutQuality::error ? DefenseOutcome::digError : DefenseOutcome::dug;
    else if (!next && t.quality == ScoutQuality::perfect)
        outcome = DefenseOutcome::notDug;
    return std::make_pair(t.endZone, outcome);
}

// The dig rate leaves out blocked attacks and those with no dig to make: 5 dug, 2 dig errors, 3
// not dug and 4 blocked are 14 attacks, but the rate is 5 of 10.
void addDefense(DefenseNumbers& n, DefenseOutcome outcome) {
    ++n.attacks;
    switch (outcome) {
    case DefenseOutcome::dug: ++n.dug; break;
    case DefenseOutcome::digError: ++n.digError; break;
    case DefenseOutcome::notDug: ++n.notDug; break;
    case DefenseOutcome::blocked: ++n.blocked; break;
    case DefenseOutcome::noDig: ++n.noDig; break;
    }
    n.digRate = counting::rate(n.dug, n.dug + n.digError + n.notDug);
}

} // namespace

// Looks at each opponent attack, so a rally can add several. Whether the rally was decided plays
// no part, unlike in the side-out report.
DefenseReport defense(const Counted& counted, Frame frame) {
    DefenseReport report;
    report.frame = std::move(frame);
    std::map<qint64, DefenseNumbers> zones;
    eachRally(counted, [&](const CountedRallies&, const DemoRally& rally) {
        for (qsizetype i = 0; i < rally.touches.size(); ++i) {
            const auto found = defenseOf(rally, i);
            if (!found)
                continue;
            // Only zones that were attacked get a line. Attacks without an end zone are kept
            // beside them, so the lines and `withoutZone` add up to the total.
            addDefense(found->first ? zones[*found->first] : report.withoutZone, found->second);
            addDefense(report.total, found->second);
        }
    });
    for (const auto& [zone, numbers] : zones)
        report.zones.append(DefenseZoneLine{zone, numbers});
    return report;
}

// Shows one skill's touches twice, by the zone they started in and by the zone they ended in, for
// the team or for one person.
ZoneMap zoneMap(const Counted& counted, const Roster& roster, Kind skillKind, const std::optional<QString>& player,
                Scope scope) {
    const ScoutSkill skill = skillOf(skillKind);
    const ReportPeople people(counted, roster);
    const ByPlayer touches = byPlayer(counted, people, [&](const DemoTouch& t) {
        return t.skill == skill && (!player || people.keyOf(t) == player);
    });
    ZoneMap map;
    map.skill = skillKind;
    map.player = player;
    map.scope = scope;
    map.setNumber = counted.setNumber;
    std::map<qint64, QList<DemoTouch>> starts;
    std::map<qint64, QList<DemoTouch>> ends;
    // The two sides are filled independently: a touch with a start but no end is in `start` and in
    // `withoutEnd`. Each side, together with its touches without a zone, therefore adds up to the
    // total.
    for (const DemoTouch& t : touches.all) {
        const bool error = isErrorTouch(t);
        if (t.startZone)
            starts[*t.startZone].append(t);
        else {
            ++map.withoutStart;
            map.errorsWithoutStart += error ? 1 : 0;
        }
        if (t.endZone)
            ends[*t.endZone].append(t);
        else {
            ++map.withoutEnd;
            map.errorsWithoutEnd += error ? 1 : 0;
        }
    }
    // Sets aren't counted per zone, hence the 0 here and for the end zones; only the total has
    // them.
    for (const auto& [zone, list] : starts)
        map.start.append(ZoneLine{zone, skillNumbers(list, skill, 0)});
    for (const auto& [zone, list] : ends)
        map.end.append(ZoneLine{zone, skillNumbers(list, skill, 0)});
    map.total = skillNumbers(touches.all, skill, touches.allSets.size());
    return map;
}

// Lists the rallies behind one number of a report. The query is first turned into the function
// `match`, which gives the indexes of a rally's matching touches; one pass over the rallies then
// builds the results. The first of `skill`, `lost`, `won`, `credit`, `rotation` and `defenseZone`
// that is present decides the kind of cell; none of them, or a value that can't be read, gives no
// answer.
std::optional<TouchList> touchList(const Counted& counted, const Roster& roster, const QUrlQuery& query, Scope scope) {
    const auto value = [&](const char* name) -> std::optional<QString> {
        const QString key = QString::fromLatin1(name);
        if (!query.hasQueryItem(key))
            return std::nullopt;
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };
    // More lenient than in `sentenceFromQuery`: a text that names no quality is left out and
    // doesn't refuse the query.
    const auto qualities = [&](const char* name) {
        QList<ScoutQuality> out;
        for (const QString& v : query.allQueryItemValues(QString::fromLatin1(name), QUrl::FullyDecoded))
            if (const auto q = coding::fromRaw<ScoutQuality>(v))
                out.append(*q);
        return out;
    };
    // Gives nothing both for a missing text and for one that is no whole number; callers that must
    // tell the two apart look at the text as well.
    const auto number = [](const std::optional<QString>& text) -> std::optional<qint64> {
        bool ok = false;
        const qint64 n = text ? text->toLongLong(&ok) : 0;
        return ok ? std::optional(n) : std::nullopt;
    };
    const ReportPeople people(counted, roster);
    const std::optional<QString> player = value("player");
    if (player && !people.knows(*player))
        return std::nullopt;

    // Which touches of a rally match; an empty answer leaves the rally out. Rally cells
    // mark the touch that decided the rally.
    std::function<QList<qint64>(const DemoRally&)> match;
    if (const auto skillText = value("skill")) {
        const auto skill = coding::fromRaw<ScoutSkill>(*skillText);
        if (!skill)
            return std::nullopt;
        const QList<ScoutQuality> wanted = qualities("quality");
        const QList<ScoutQuality> except = qualities("except");
        const auto start = number(value("startZone"));
        const auto end = number(value("endZone"));
        // Values are copied into the function, `people` is held by reference; both live until this
        // call ends, and `match` isn't kept longer.
        match = [=, &people](const DemoRally& rally) {
            QList<qint64> out;
            for (qsizetype i = 0; i < rally.touches.size(); ++i) {
                const DemoTouch& t = rally.touches[i];
                // `except` removes only touches with one of its grades, so an ungraded touch stays
                // in unless `quality` asks for a grade.
                if (!t.ours || t.skill != *skill || !qualityIn(t, wanted) || (t.quality && except.contains(*t.quality)))
                    continue;
                if ((player && people.keyOf(t) != player) || (start && t.startZone != start) ||
                    (end && t.endZone != end))
                    continue;
                out.append(i);
            }
            return out;
        };
    } else if (const auto lost = value("lost")) {
        const auto source = lostSourceFromRawValue(*lost);
        if (!source)
            return std::nullopt;
        // Uses the same `outcomeOf` as the point differential, so the list behind a cell follows
        // the cell's count. An undecided rally has no source and matches none.
        match = [=](const DemoRally& rally) {
            const RallyOutcome outcome = outcomeOf(rally);
            return outcome.lost == source ? outcomeFocus(rally, outcome) : QList<qint64>();
        };
    } else if (const auto won = value("won")) {
        const auto source = wonSourceFromRawValue(*won);
        if (!source)
            return std::nullopt;
        match = [=](const DemoRally& rally) {
            const RallyOutcome outcome = outcomeOf(rally);
            return outcome.won == source ? outcomeFocus(rally, outcome) : QList<qint64>();
        };
    } else if (const auto credit = value("credit")) {
        // Credits belong to a person, so this cell makes no sense without a player.
        if (!player || (*credit != u"points" && *credit != u"errors"))
            return std::nullopt;
        const bool points = *credit == u"points";
        match = [=, &people](const DemoRally& rally) {
            const RallyOutcome outcome = outcomeOf(rally);
            // With a credited touch, a won rally is a point and a lost one an error, so comparing
            // `won` with `points` covers both cells.
            const bool hit = outcome.credited && people.keyOf(rally.touches[*outcome.credited]) == player &&
                             outcome.won.has_value() == points;
            return hit ? QList<qint64>{*outcome.credited} : QList<qint64>();
        };
    } else if (const auto rotation = value("rotation")) {
        const auto phase = phaseFromRawValue(value("phase").value_or(QString()));
        const auto rotationNumber = number(rotation);
        // "all" and "none" are words of their own here; other texts must be a number.
        if (!phase || (*rotation != u"all" && *rotation != u"none" && !rotationNumber))
            return std::nullopt;
        const QString which = *rotation;
        match = [=](const DemoRally& rally) {
            // Keeps to decided rallies, as the side-out report does. A rally without touches is
            // left out too, because the answer marks touch 0.
            if (!rally.decided || rally.touches.isEmpty() ||
                (which == u"none" ? rally.rotation.has_value() : (which != u"all" && rally.rotation != rotationNumber)))
                return QList<qint64>();
            bool in = false;
            switch (*phase) {
            case Cell::Phase::received: in = !rally.weServed; break;
            case Cell::Phase::sideOut: in = !rally.weServed && rally.won; break;
            case Cell::Phase::firstBallSideOut: in = isFirstBallSideOut(rally); break;
            case Cell::Phase::served: in = rally.weServed; break;
            case Cell::Phase::breakPoint: in = rally.weServed && rally.won; break;
            }
            return in ? QList<qint64>{0} : QList<qint64>();
        };
    } else if (const auto zoneText = value("defenseZone")) {
        const auto zone = number(zoneText);
        // With "none" the zone stays empty, and an empty zone then equals that of attacks recorded
        // without one.
        if (*zoneText != u"none" && !zone)
            return std::nullopt;
        std::optional<DefenseOutcome> outcome;
        if (const auto outcomeText = value("outcome")) {
            outcome = defenseOutcomeFromRawValue(*outcomeText);
            if (!outcome)
                return std::nullopt;
        }
        match = [=](const DemoRally& rally) {
            QList<qint64> out;
            for (qsizetype i = 0; i < rally.touches.size(); ++i)
                if (const auto found = defenseOf(rally, i))
                    if (found->first == zone && (!outcome || found->second == *outcome))
                        out.append(i);
            return out;
        };
    } else {
        return std::nullopt;
    }

    TouchList list;
    list.scope = scope;
    list.setNumber = counted.setNumber;
    QSet<QString> drafts;
    eachRally(counted, [&](const CountedRallies& scout, const DemoRally& rally) {
        // No index means the rally isn't part of the cell.
        const QList<qint64> matched = match(rally);
        if (matched.isEmpty())
            return;
        TouchList::Result result;
        // Unique within the list: scout, set and rally number together.
        result.key = scout.scout->id + u':' + QString::number(rally.setNumber) + u':' + QString::number(rally.rallyNumber);
        result.scoutKind = scout.scout->kind;
        result.scoutId = scout.scout->id;
        result.eventId = scout.eventId;
        result.matchTitle = scout.matchTitle;
        result.matchDate = scout.matchDate;
        result.videoRecordingId = scout.scout->videoRecordingId;
        result.setNumber = rally.setNumber;
        result.rallyNumber = rally.rallyNumber;
        // The whole rally is copied, not only the matching touches, because `matched` and `focus`
        // are indexes into this list.
        for (const DemoTouch& t : rally.touches)
            result.touches.append({t.ours, t.player, t.skill, t.quality, t.videoTimeMs});
        result.matched = matched;
        result.focus = matched.first();
        // An undecided rally leaves `won` unset, which is not the same as lost.
        if (rally.decided)
            result.won = rally.won;
        result.score = TouchList::Score{rally.us, rally.them};
        list.results.append(result);
        // Drafts are gathered by match, so two drafts of one match count once in `draftMatches`.
        // Published scouts are listed once each, in the order met.
        if (scout.scout->kind == CandidateKind::draft)
            drafts.insert(scout.eventId);
        else if (!list.reviewScoutIds.contains(scout.scout->id))
            list.reviewScoutIds.append(scout.scout->id);
    });
    list.draftMatches = drafts.size();
    // A review covers published scouts only.
    list.canCreateReview = !list.results.isEmpty() && drafts.isEmpty();
    return list;
}

} // namespace devbackend::reports
