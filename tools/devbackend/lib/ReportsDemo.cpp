#include "ReportsDemo.h"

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
    explicit DemoDice(quint32 seed) : m_state(seed ? seed : 1) {}
    int roll(int sides) {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % quint32(sides));
    }

private:
    quint32 m_state;
};

struct RallyBuilder {
    DemoDice& dice;
    const QList<qint64>& own;
    qint64 rotation;
    qint64 time;
    QList<DemoTouch> touches;

    qint64 ownPlayer(int slot) const { return own[(int(rotation) - 1 + slot) % own.size()]; }
    qint64 theirPlayer() { return 20 + dice.roll(6); }
    void add(bool ours, ScoutSkill skill, ScoutQuality quality, std::optional<qint64> start = std::nullopt,
             std::optional<qint64> end = std::nullopt, std::optional<qint64> player = std::nullopt) {
        time += 1200 + dice.roll(900);
        DemoTouch touch;
        touch.ours = ours;
        touch.player = player ? *player : (ours ? ownPlayer(1 + dice.roll(5)) : theirPlayer());
        touch.skill = skill;
        touch.quality = quality;
        touch.startZone = start;
        touch.endZone = end;
        touch.videoTimeMs = time;
        touches.append(touch);
    }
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
        return weights.begin()->first;
    }

    // Plays one rally; true when the own team wins it.
    bool play(bool weServe) {
        using Q = ScoutQuality;
        const std::optional<qint64> noZone;
        const qint64 serveStart = std::array<qint64, 3>{1, 6, 5}[dice.roll(3)];
        const Q serve = pick({{Q::perfect, 8}, {Q::error, 10}, {Q::positive, 30}, {Q::ok, 32}, {Q::negative, 20}});
        add(weServe, ScoutSkill::serve, serve, serveStart, 1 + dice.roll(9), weServe ? std::optional(ownPlayer(0)) : noZone);
        if (serve == Q::perfect)
            return weServe;
        if (serve == Q::error)
            return !weServe;
        bool side = !weServe; // true: the own team has the ball
        const Q reception = pick({{Q::perfect, 25}, {Q::positive, 30}, {Q::ok, 25}, {Q::negative, 14}, {Q::error, 6}});
        add(side, ScoutSkill::reception, reception);
        if (reception == Q::error)
            return !side;
        for (int exchange = 0;; ++exchange) {
            add(side, ScoutSkill::set, Q::ok, noZone, noZone, side ? std::optional(ownPlayer(3)) : noZone);
            const Q attack = exchange >= 4 ? Q::perfect
                                           : pick({{Q::perfect, 40}, {Q::error, 10}, {Q::poor, 8}, {Q::ok, 42}});
            const qint64 from = std::array<qint64, 4>{4, 3, 2, 6}[dice.roll(4)];
            const bool blocked = attack == Q::poor;
            add(side, ScoutSkill::attack, attack, from, blocked ? noZone : std::optional<qint64>(1 + dice.roll(9)));
            if (attack == Q::perfect)
                return side;
            if (attack == Q::error)
                return !side;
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

bool isOwnErrorTouch(const DemoTouch& t) {
    return t.ours && (t.quality == ScoutQuality::error || (t.skill == ScoutSkill::attack && t.quality == ScoutQuality::poor));
}

bool isOwnPointTouch(const DemoTouch& t) {
    return t.ours && t.quality == ScoutQuality::perfect &&
           (t.skill == ScoutSkill::attack || t.skill == ScoutSkill::serve || t.skill == ScoutSkill::block);
}

std::optional<WonSource> wonSourceOf(const DemoRally& rally) {
    if (!rally.won || rally.touches.isEmpty())
        return std::nullopt;
    const DemoTouch& t = rally.touches.last();
    if (t.ours && t.quality == ScoutQuality::perfect) {
        if (t.skill == ScoutSkill::attack)
            return WonSource::kill;
        if (t.skill == ScoutSkill::serve)
            return WonSource::ace;
        if (t.skill == ScoutSkill::block)
            return WonSource::block;
    }
    if (!t.ours && (t.quality == ScoutQuality::error || t.quality == ScoutQuality::poor))
        return WonSource::opponentError;
    return WonSource::other;
}

std::optional<LostSource> lostSourceOf(const DemoRally& rally) {
    if (rally.won || rally.touches.isEmpty())
        return std::nullopt;
    const DemoTouch& t = rally.touches.last();
    if (t.ours) {
        if (t.skill == ScoutSkill::attack && t.quality == ScoutQuality::error)
            return LostSource::attackError;
        if (t.skill == ScoutSkill::attack && t.quality == ScoutQuality::poor)
            return LostSource::blocked;
        if (t.quality == ScoutQuality::error) {
            switch (t.skill) {
            case ScoutSkill::serve: return LostSource::serveError;
            case ScoutSkill::reception: return LostSource::receptionError;
            case ScoutSkill::block: return LostSource::blockError;
            default: return LostSource::otherError;
            }
        }
        return LostSource::other;
    }
    // A stuff block after an own attack: the attack was blocked.
    if (t.skill == ScoutSkill::block && t.quality == ScoutQuality::perfect)
        return LostSource::blocked;
    if (t.quality == ScoutQuality::perfect && t.skill == ScoutSkill::attack)
        return LostSource::opponentKill;
    if (t.quality == ScoutQuality::perfect && t.skill == ScoutSkill::serve)
        return LostSource::opponentAce;
    return LostSource::other;
}

template <class F>
void eachRally(const Counted& counted, F&& f) {
    for (const CountedRallies& scout : counted.scouts)
        for (const DemoRally& rally : scout.scout->rallies)
            if (!counted.setNumber || rally.setNumber == *counted.setNumber)
                f(scout, rally);
}

std::optional<double> share(qint64 part, qint64 total) {
    if (total <= 0)
        return std::nullopt;
    return double(part) / double(total);
}

qint64 countOf(const QList<DemoTouch>& touches, std::initializer_list<ScoutQuality> qualities) {
    qint64 n = 0;
    for (const DemoTouch& t : touches)
        if (t.quality && std::find(qualities.begin(), qualities.end(), *t.quality) != qualities.end())
            ++n;
    return n;
}

SkillNumbers skillNumbers(const QList<DemoTouch>& touches, ScoutSkill skill, qint64 sets) {
    using Q = ScoutQuality;
    SkillNumbers n;
    n.sets = sets;
    n.total = touches.size();
    for (const DemoTouch& t : touches)
        if (t.quality)
            ++n.qualities[coding::raw(*t.quality)];
    const qint64 perfect = countOf(touches, {Q::perfect});
    const qint64 errors = countOf(touches, {Q::error});
    if (skill == ScoutSkill::serve)
        n.efficiency = share(perfect - errors, n.total);
    else if (skill == ScoutSkill::attack)
        n.efficiency = share(perfect - errors - countOf(touches, {Q::poor}), n.total);
    else if (skill == ScoutSkill::reception)
        n.efficiency = share(countOf(touches, {Q::perfect, Q::positive}) - errors, n.total);
    n.perfectRate = share(perfect, n.total);
    n.positiveRate = share(countOf(touches, {Q::perfect, Q::positive}), n.total);
    n.errorRate = share(errors, n.total);
    return n;
}

Numbers boxNumbers(const QList<DemoTouch>& touches, qint64 sets) {
    using Q = ScoutQuality;
    auto of = [&](ScoutSkill skill) {
        QList<DemoTouch> out;
        for (const DemoTouch& t : touches)
            if (t.skill == skill)
                out.append(t);
        return out;
    };
    Numbers n;
    n.sets = sets;
    const auto attacks = of(ScoutSkill::attack);
    n.attack = {countOf(attacks, {Q::perfect}), countOf(attacks, {Q::error}), countOf(attacks, {Q::poor}),
                attacks.size()};
    const auto serves = of(ScoutSkill::serve);
    n.serve = {countOf(serves, {Q::perfect}), countOf(serves, {Q::error}), serves.size()};
    const auto receptions = of(ScoutSkill::reception);
    n.reception = {countOf(receptions, {Q::perfect}), countOf(receptions, {Q::perfect, Q::positive}),
                   countOf(receptions, {Q::error}), receptions.size()};
    const auto digs = of(ScoutSkill::dig);
    n.dig = {digs.size() - countOf(digs, {Q::error}), countOf(digs, {Q::error}), digs.size()};
    const auto blocks = of(ScoutSkill::block);
    n.block = {countOf(blocks, {Q::perfect}), countOf(blocks, {Q::error}), blocks.size()};
    n.attackEfficiency = share(n.attack.kills - n.attack.errors - n.attack.blocked, n.attack.total);
    n.serveEfficiency = share(n.serve.aces - n.serve.errors, n.serve.total);
    n.receptionPositiveRate = share(n.reception.positive, n.reception.total);
    n.receptionPerfectRate = share(n.reception.perfect, n.reception.total);
    n.points = n.attack.kills + n.serve.aces + n.block.points;
    n.pointErrors = n.attack.errors + n.attack.blocked + n.serve.errors + n.reception.errors + n.block.errors;
    return n;
}

// Own touches per shirt number, with the sets each player touched the ball in.
struct ByPlayer {
    std::map<qint64, QList<DemoTouch>> touches;
    std::map<qint64, QSet<QString>> sets;
    QList<DemoTouch> all;
    QSet<QString> allSets;
};

ByPlayer byPlayer(const Counted& counted, const std::function<bool(const DemoTouch&)>& keep) {
    ByPlayer out;
    eachRally(counted, [&](const CountedRallies& scout, const DemoRally& rally) {
        const QString set = scout.scout->id + u'/' + QString::number(rally.setNumber);
        out.allSets.insert(set);
        for (const DemoTouch& t : rally.touches) {
            if (!t.ours || !keep(t))
                continue;
            out.touches[t.player].append(t);
            out.sets[t.player].insert(set);
            out.all.append(t);
        }
    });
    return out;
}

template <class N>
PersonLine<N> lineFor(const Roster& roster, qint64 number, N numbers) {
    const Cell::Person person = roster.person(number);
    PersonLine<N> line;
    line.key = person.key;
    line.teamMemberId = person.teamMemberId;
    line.number = number;
    line.name = person.name;
    line.position = roster.position(number);
    line.numbers = std::move(numbers);
    return line;
}

ScoutSkill skillOf(Kind kind) {
    return kind == Kind::reception ? ScoutSkill::reception
                                   : kind == Kind::attack ? ScoutSkill::attack : ScoutSkill::serve;
}

bool qualityIn(const DemoTouch& t, const QList<ScoutQuality>& qualities) {
    return qualities.isEmpty() || (t.quality && qualities.contains(*t.quality));
}

} // namespace

Candidate DemoScout::candidate() const {
    Candidate c;
    c.kind = kind;
    c.id = id;
    c.author = {authorId, authorName};
    c.source = PlayerMatch::Source::app;
    c.inProgress = inProgress;
    c.hasVideo = videoRecordingId.has_value();
    c.hasExactVideoTimes = videoRecordingId.has_value();
    std::map<qint64, SetScore> sets;
    for (const DemoRally& rally : rallies) {
        c.touchCount += rally.touches.size();
        sets[rally.setNumber] = SetScore{rally.setNumber, rally.us, rally.them};
    }
    for (const auto& [number, score] : sets)
        c.setScores.append(score);
    c.updatedAt = updatedAt;
    return c;
}

QList<DemoRally> generateRallies(const QList<qint64>& ownNumbers, quint32 seed, int sets, bool unfinished) {
    QList<DemoRally> rallies;
    if (ownNumbers.isEmpty())
        return rallies;
    DemoDice dice(seed);
    qint64 time = 60000;
    int setsWon = 0;
    int setsLost = 0;
    for (int set = 1; set <= sets && setsWon < 3 && setsLost < 3; ++set) {
        const bool last = unfinished && set == sets;
        const qint64 target = set == 5 ? 15 : 25;
        qint64 us = 0;
        qint64 them = 0;
        qint64 rotation = 1;
        bool weServe = set % 2 == 1;
        for (qint64 number = 1;; ++number) {
            if ((us >= target || them >= target) && std::abs(us - them) >= 2)
                break;
            if (last && us + them >= 14)
                break;
            RallyBuilder builder{dice, ownNumbers, rotation, time, {}};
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
            rally.us = us;
            rally.them = them;
            rally.touches = builder.touches;
            rallies.append(rally);
            if (won && !weServe)
                rotation = rotation % 6 + 1;
            weServe = won;
        }
        if (!last)
            (us > them ? setsWon : setsLost) += 1;
        time += 180000;
    }
    return rallies;
}

Cell::Person Roster::person(qint64 number) const {
    for (const TeamMember& member : members)
        if (member.jerseyNumber == number)
            return Cell::Person(member.id, member.user.name.value_or(QStringLiteral("#") + QString::number(number)), number,
                                member.id);
    return Cell::Person(QStringLiteral("n") + QString::number(number), QStringLiteral("#") + QString::number(number),
                        number);
}

std::optional<QString> Roster::position(qint64 number) const {
    for (const TeamMember& member : members)
        if (member.jerseyNumber == number)
            return member.position;
    return std::nullopt;
}

std::optional<qint64> Roster::numberOf(const QString& key) const {
    for (const TeamMember& member : members)
        if (member.id == key)
            return member.jerseyNumber;
    if (key.startsWith(u'n')) {
        bool ok = false;
        const qint64 n = key.mid(1).toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

BoxScore boxScore(const Counted& counted, const Roster& roster, Frame frame) {
    const ByPlayer touches = byPlayer(counted, [](const DemoTouch&) { return true; });
    BoxScore box;
    box.frame = std::move(frame);
    for (const auto& [number, list] : touches.touches)
        box.players.append(lineFor(roster, number, boxNumbers(list, touches.sets.at(number).size())));
    box.total = boxNumbers(touches.all, touches.allSets.size());
    return box;
}

SkillReport skillReport(const Counted& counted, const Roster& roster, Kind kind, Frame frame) {
    const ScoutSkill skill = skillOf(kind);
    const ByPlayer touches = byPlayer(counted, [&](const DemoTouch& t) { return t.skill == skill; });
    SkillReport report;
    report.skill = kind;
    report.frame = std::move(frame);
    for (const auto& [number, list] : touches.touches)
        report.players.append(lineFor(roster, number, skillNumbers(list, skill, touches.sets.at(number).size())));
    report.total = skillNumbers(touches.all, skill, touches.allSets.size());
    return report;
}

std::optional<Sentence> sentenceFromQuery(const QUrlQuery& query) {
    const auto values = [&](const char* name) {
        return query.allQueryItemValues(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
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
    if (!kind || (*kind != Kind::serve && *kind != Kind::reception && *kind != Kind::attack))
        return std::nullopt;
    Sentence sentence(*kind);
    if (query.hasQueryItem(QStringLiteral("player")))
        sentence.player = query.queryItemValue(QStringLiteral("player"), QUrl::FullyDecoded);
    const auto wanted = qualities("quality");
    if (!wanted)
        return std::nullopt;
    sentence.qualities = *wanted;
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

SentenceReport sentenceReport(const Counted& counted, const Roster& roster, const Sentence& sentence, Frame frame) {
    const ScoutSkill skill = skillOf(sentence.kind);
    const std::optional<qint64> player = sentence.player ? roster.numberOf(*sentence.player) : std::nullopt;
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
            if (sentence.player && t.player != player)
                continue;
            if (sentence.after) {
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
                const Cell::Person person = roster.person(t.player);
                row = &rowFor(person.key, person.name, t.player);
                break;
            }
            case Sentence::Group::match: row = &rowFor(scout.eventId, scout.matchTitle, std::nullopt); break;
            case Sentence::Group::set:
                row = &rowFor(QStringLiteral("set-%1").arg(rally.setNumber),
                              QStringLiteral("Set %1").arg(rally.setNumber), std::nullopt);
                break;
            case Sentence::Group::startZone:
            case Sentence::Group::endZone: {
                const auto zone = sentence.groupBy == Sentence::Group::startZone ? t.startZone : t.endZone;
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
            row->touches.append(t);
            row->sets.insert(set);
            all.append(t);
            allSets.insert(set);
        }
    });
    SentenceReport report;
    report.frame = std::move(frame);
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
        if (row.number) {
            const Cell::Person person = roster.person(*row.number);
            line.teamMemberId = person.teamMemberId;
            line.position = roster.position(*row.number);
        }
        line.numbers = skillNumbers(row.touches, skill, row.sets.size());
        report.rows.append(line);
    }
    report.total = skillNumbers(all, skill, allSets.size());
    return report;
}

PointDifferential pointDifferential(const Counted& counted, const Roster& roster, bool perSet, Frame frame) {
    PointDifferential report;
    report.frame = std::move(frame);
    std::map<std::pair<QString, qint64>, Points> columns; // ordered by (match order, set)
    QList<QString> order;
    std::map<qint64, PlayerPoints> players;
    auto count = [](Points& p, const DemoRally& rally) {
        if (const auto won = wonSourceOf(rally)) {
            ++p.won[rawValue(*won)];
            ++p.points;
        } else if (const auto lost = lostSourceOf(rally)) {
            ++p.lost[rawValue(*lost)];
            ++p.pointsLost;
        }
        p.differential = p.points - p.pointsLost;
    };
    eachRally(counted, [&](const CountedRallies& scout, const DemoRally& rally) {
        if (!order.contains(scout.eventId))
            order.append(scout.eventId);
        const auto key = std::make_pair(QString::number(order.indexOf(scout.eventId)).rightJustified(4, u'0'),
                                        perSet ? rally.setNumber : 0);
        Points& column = columns[key];
        if (perSet)
            column.setNumber = rally.setNumber;
        else
            column.eventId = scout.eventId;
        count(column, rally);
        count(report.total, rally);
        const DemoTouch& last = rally.touches.last();
        if (isOwnPointTouch(last) && rally.won)
            ++players[last.player].points;
        if (isOwnErrorTouch(last) && !rally.won)
            ++players[last.player].errors;
    });
    for (auto& [key, column] : columns)
        report.columns.append(column);
    for (auto& [number, points] : players) {
        points.differential = points.points - points.errors;
        report.players.append(lineFor(roster, number, points));
    }
    return report;
}

SideOutReport sideOut(const Counted& counted, Frame frame) {
    SideOutReport report;
    report.frame = std::move(frame);
    std::map<qint64, RotationNumbers> rotations;
    auto count = [](RotationNumbers& n, const DemoRally& rally) {
        if (rally.weServed) {
            ++n.served;
            if (rally.won)
                ++n.breakPoints;
        } else {
            ++n.received;
            if (rally.won) {
                ++n.sideOuts;
                int attacks = 0;
                for (const DemoTouch& t : rally.touches)
                    if (t.ours && t.skill == ScoutSkill::attack)
                        ++attacks;
                const DemoTouch& last = rally.touches.last();
                if (attacks == 1 && last.ours && last.skill == ScoutSkill::attack)
                    ++n.firstBallSideOuts;
            }
        }
        n.sideOutRate = share(n.sideOuts, n.received);
        n.firstBallSideOutRate = share(n.firstBallSideOuts, n.received);
        n.breakPointRate = share(n.breakPoints, n.served);
    };
    for (qint64 r = 1; r <= 6; ++r)
        rotations[r].rotation = r;
    eachRally(counted, [&](const CountedRallies&, const DemoRally& rally) {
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
    const DemoTouch& t = rally.touches[i];
    if (t.ours || t.skill != ScoutSkill::attack)
        return std::nullopt;
    const DemoTouch* next = i + 1 < rally.touches.size() ? &rally.touches[i + 1] : nullptr;
    DefenseOutcome outcome = DefenseOutcome::noDig;
    if (next && next->ours && next->skill == ScoutSkill::block)
        outcome = DefenseOutcome::blocked;
    else if (next && next->ours && next->skill == ScoutSkill::dig)
        outcome = next->quality == ScoutQuality::error ? DefenseOutcome::digError : DefenseOutcome::dug;
    else if (!next && t.quality == ScoutQuality::perfect)
        outcome = DefenseOutcome::notDug;
    return std::make_pair(t.endZone, outcome);
}

void addDefense(DefenseNumbers& n, DefenseOutcome outcome) {
    ++n.attacks;
    switch (outcome) {
    case DefenseOutcome::dug: ++n.dug; break;
    case DefenseOutcome::digError: ++n.digError; break;
    case DefenseOutcome::notDug: ++n.notDug; break;
    case DefenseOutcome::blocked: ++n.blocked; break;
    case DefenseOutcome::noDig: ++n.noDig; break;
    }
    n.digRate = share(n.dug, n.dug + n.digError + n.notDug);
}

} // namespace

DefenseReport defense(const Counted& counted, Frame frame) {
    DefenseReport report;
    report.frame = std::move(frame);
    std::map<qint64, DefenseNumbers> zones;
    eachRally(counted, [&](const CountedRallies&, const DemoRally& rally) {
        for (qsizetype i = 0; i < rally.touches.size(); ++i) {
            const auto found = defenseOf(rally, i);
            if (!found)
                continue;
            addDefense(found->first ? zones[*found->first] : report.withoutZone, found->second);
            addDefense(report.total, found->second);
        }
    });
    for (const auto& [zone, numbers] : zones)
        report.zones.append(DefenseZoneLine{zone, numbers});
    return report;
}

ZoneMap zoneMap(const Counted& counted, const Roster& roster, Kind skillKind, const std::optional<QString>& player,
                Scope scope) {
    const ScoutSkill skill = skillOf(skillKind);
    const std::optional<qint64> number = player ? roster.numberOf(*player) : std::nullopt;
    const ByPlayer touches = byPlayer(counted, [&](const DemoTouch& t) {
        return t.skill == skill && (!player || t.player == number);
    });
    ZoneMap map;
    map.skill = skillKind;
    map.player = player;
    map.scope = scope;
    map.setNumber = counted.setNumber;
    std::map<qint64, QList<DemoTouch>> starts;
    std::map<qint64, QList<DemoTouch>> ends;
    for (const DemoTouch& t : touches.all) {
        const bool error = t.quality == ScoutQuality::error || (skill == ScoutSkill::attack && t.quality == ScoutQuality::poor);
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
    for (const auto& [zone, list] : starts)
        map.start.append(ZoneLine{zone, skillNumbers(list, skill, 0)});
    for (const auto& [zone, list] : ends)
        map.end.append(ZoneLine{zone, skillNumbers(list, skill, 0)});
    map.total = skillNumbers(touches.all, skill, touches.allSets.size());
    return map;
}

std::optional<TouchList> touchList(const Counted& counted, const Roster& roster, const QUrlQuery& query, Scope scope) {
    const auto value = [&](const char* name) -> std::optional<QString> {
        const QString key = QString::fromLatin1(name);
        if (!query.hasQueryItem(key))
            return std::nullopt;
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };
    const auto qualities = [&](const char* name) {
        QList<ScoutQuality> out;
        for (const QString& v : query.allQueryItemValues(QString::fromLatin1(name), QUrl::FullyDecoded))
            if (const auto q = coding::fromRaw<ScoutQuality>(v))
                out.append(*q);
        return out;
    };
    const auto number = [](const std::optional<QString>& text) -> std::optional<qint64> {
        bool ok = false;
        const qint64 n = text ? text->toLongLong(&ok) : 0;
        return ok ? std::optional(n) : std::nullopt;
    };
    const std::optional<qint64> player = value("player") ? roster.numberOf(*value("player")) : std::nullopt;
    if (value("player") && !player)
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
        match = [=](const DemoRally& rally) {
            QList<qint64> out;
            for (qsizetype i = 0; i < rally.touches.size(); ++i) {
                const DemoTouch& t = rally.touches[i];
                if (!t.ours || t.skill != *skill || !qualityIn(t, wanted) || (t.quality && except.contains(*t.quality)))
                    continue;
                if ((player && t.player != *player) || (start && t.startZone != start) || (end && t.endZone != end))
                    continue;
                out.append(i);
            }
            return out;
        };
    } else if (const auto lost = value("lost")) {
        const auto source = lostSourceFromRawValue(*lost);
        if (!source)
            return std::nullopt;
        match = [=](const DemoRally& rally) {
            return lostSourceOf(rally) == source ? QList<qint64>{rally.touches.size() - 1} : QList<qint64>();
        };
    } else if (const auto won = value("won")) {
        const auto source = wonSourceFromRawValue(*won);
        if (!source)
            return std::nullopt;
        match = [=](const DemoRally& rally) {
            return wonSourceOf(rally) == source ? QList<qint64>{rally.touches.size() - 1} : QList<qint64>();
        };
    } else if (const auto credit = value("credit")) {
        if (!player || (*credit != u"points" && *credit != u"errors"))
            return std::nullopt;
        const bool points = *credit == u"points";
        match = [=](const DemoRally& rally) {
            const DemoTouch& last = rally.touches.last();
            const bool hit = last.player == *player &&
                             (points ? rally.won && isOwnPointTouch(last) : !rally.won && isOwnErrorTouch(last));
            return hit ? QList<qint64>{rally.touches.size() - 1} : QList<qint64>();
        };
    } else if (const auto rotation = value("rotation")) {
        const auto phase = phaseFromRawValue(value("phase").value_or(QString()));
        const auto rotationNumber = number(rotation);
        if (!phase || (*rotation != u"all" && *rotation != u"none" && !rotationNumber))
            return std::nullopt;
        const QString which = *rotation;
        match = [=](const DemoRally& rally) {
            if (which == u"none" ? rally.rotation.has_value() : (which != u"all" && rally.rotation != rotationNumber))
                return QList<qint64>();
            bool in = false;
            switch (*phase) {
            case Cell::Phase::received: in = !rally.weServed; break;
            case Cell::Phase::sideOut: in = !rally.weServed && rally.won; break;
            case Cell::Phase::firstBallSideOut: {
                int attacks = 0;
                for (const DemoTouch& t : rally.touches)
                    attacks += t.ours && t.skill == ScoutSkill::attack ? 1 : 0;
                in = !rally.weServed && rally.won && attacks == 1 && rally.touches.last().skill == ScoutSkill::attack;
                break;
            }
            case Cell::Phase::served: in = rally.weServed; break;
            case Cell::Phase::breakPoint: in = rally.weServed && rally.won; break;
            }
            return in ? QList<qint64>{0} : QList<qint64>();
        };
    } else if (const auto zoneText = value("defenseZone")) {
        const auto zone = number(zoneText);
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
        const QList<qint64> matched = match(rally);
        if (matched.isEmpty())
            return;
        TouchList::Result result;
        result.key = scout.scout->id + u':' + QString::number(rally.setNumber) + u':' + QString::number(rally.rallyNumber);
        result.scoutKind = scout.scout->kind;
        result.scoutId = scout.scout->id;
        result.eventId = scout.eventId;
        result.matchTitle = scout.matchTitle;
        result.matchDate = scout.matchDate;
        result.videoRecordingId = scout.scout->videoRecordingId;
        result.setNumber = rally.setNumber;
        result.rallyNumber = rally.rallyNumber;
        for (const DemoTouch& t : rally.touches)
            result.touches.append({t.ours, t.player, t.skill, t.quality, t.videoTimeMs});
        result.matched = matched;
        result.focus = matched.first();
        result.won = rally.won;
        result.score = TouchList::Score{rally.us, rally.them};
        list.results.append(result);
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
