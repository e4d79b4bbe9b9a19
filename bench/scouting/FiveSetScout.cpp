/*
 * Generates scouting logs in memory, identical on every run, for benchmarks to replay or extend.
 * Both builders keep a running ScoutingState beside the record: they read the serving side and the
 * end of a set from it, make a rally's actions, then apply each action to the state and append it
 * to the log. State and log must advance together, or later rallies would be built on a wrong
 * score or server. A startSet has to come before anything reads the current set. One builder
 * varies its rallies with a seeded generator, the other repeats one fixed rally.
 */
#include "FiveSetScout.h"

#include "scouting/ScoutingSession.h"

namespace {

// Touch identifiers as the application makes them (random-looking), yet the same in every
// run. Identifiers that differ in a few digits only would collide in Qt's hash of QUuid
// and make every lookup by touch slow, which the application never sees.
QUuid fiveSetTouchID(int n) {
    // A version 5 UUID is a hash of this namespace and the name, so the same n gives the same
    // identifier. Both builders count from 1, so their scouts share identifiers.
    static const QUuid space(QStringLiteral("6f0c5c4e-2a57-4a8e-9a55-3d1b8f7e2c10"));
    return QUuid::createUuidV5(space, QString::number(n));
}

// Six consecutive player numbers: first = 21 gives 21 to 26.
ScoutLineup fiveSetLineup(qint64 first) {
    ScoutLineup l;
    for (qint64 n = first; n < first + 6; ++n)
        l.slots_.append(ScoutPlayer{n, std::nullopt});
    return l;
}

} // namespace

ScoutRecord fiveSetScout() {
    ScoutRecord r;
    r.ownSide = ScoutSide::home;
    r.homeName = QStringLiteral("Home");
    r.awayName = QStringLiteral("Away");
    r.rules = SetRules::standard();
    for (qint64 n = 1; n <= 12; ++n)
        r.roster.append({ScoutPlayer{n, QStringLiteral("member-%1").arg(n)}, QStringLiteral("First"),
                         QStringLiteral("Last"), QStringLiteral("OUTSIDE")});
    quint32 seed = 12345;
    // A linear congruential generator that wraps at 32 bits. The shift drops the low bits, which
    // repeat quickly (the lowest just alternates). From the seed above, the first draw with bound
    // 6 is 342300 % 6 = 0. Each draw moves the seed, so adding, removing or reordering one changes
    // everything generated after it. The bound must not be 0.
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    int id = 0;
    const auto touch = [&](ScoutSide side, ScoutSkill skill, ScoutQuality quality) {
        ScoutTouchInput in;
        in.id = fiveSetTouchID(++id);
        in.side = side;
        in.skill = skill;
        in.quality = quality;
        // Home touches come from players 1 to 6 and away touches from 21 to 26, matching the
        // lineups passed to startSet.
        in.player = ScoutPlayer{qint64(side == ScoutSide::home ? 1 + next(6) : 21 + next(6)), std::nullopt};
        if (takesZones(skill)) {
            in.startZone = 1 + next(9);
            in.endZone = 1 + next(9);
        }
        // Touches lie 1.5 s apart on the video, counted across sets: touch 2 is at 3000 ms.
        in.videoTimeMs = id * 1500;
        return ScoutingAction::touch(in);
    };

    for (int set = 1; set <= 5; ++set) {
        const qint64 target = set == 5 ? 15 : 25;
        r.actions.append(ScoutingAction::startSet(fiveSetLineup(1), fiveSetLineup(21),
                                                  set % 2 ? ScoutSide::home : ScoutSide::away));
        // Replaying the log including the startSet just added gives the loop a current set to
        // read. From here the state is advanced action by action, which avoids a replay per rally.
        ScoutingState s = ScoutingSession::replay(r.initialState(), r.actions, r.actions.size());
        while (!s.current->result) {
            const ScoutSide server = s.current->servingSide;
            const ScoutSide receiver = otherSide(server);
            // A braced list is evaluated left to right, so identifiers and random draws fall in
            // the same order with every compiler.
            QList<ScoutingAction> rally{touch(server, ScoutSkill::serve, ScoutQuality::positive),
                                        touch(receiver, ScoutSkill::reception, ScoutQuality::ok),
                                        touch(receiver, ScoutSkill::set, ScoutQuality::positive)};
            ScoutSide attacker = receiver;
            // Zero to two exchanges of three touches each, so a rally has 4, 7 or 10 touches with
            // the final attack.
            for (quint32 exchanges = next(3); exchanges > 0; --exchanges) {
                rally << touch(attacker, ScoutSkill::attack, ScoutQuality::negative)
                      << touch(otherSide(attacker), ScoutSkill::dig, ScoutQuality::positive)
                      << touch(otherSide(attacker), ScoutSkill::set, ScoutQuality::ok);
                attacker = otherSide(attacker);
            }
            rally << touch(attacker, ScoutSkill::attack, ScoutQuality::ok);
            // Keep the sets long: whoever trails wins more often.
            const bool homeTrails = s.current->homeScore < s.current->awayScore;
            // The trailing side wins 60% of rallies outright and half of the other 40%, about 80%
            // in all. At a level score, away counts as the trailing side.
            const ScoutSide winner =
                next(10) < 6 ? (homeTrails ? ScoutSide::home : ScoutSide::away) : ScoutSide(next(2));
            rally << ScoutingAction::awardPoint(winner);
            // About one rally in 40. The rally has not been applied yet, so the winner's point is
            // added here: at 10-8, a home win writes 11-8, the score the point itself leads to.
            if (next(40) == 0)
                rally << ScoutingAction::correctScore(s.current->homeScore + (winner == ScoutSide::home),
                                                      s.current->awayScore + (winner == ScoutSide::away));
            for (const auto& a : rally) {
                s.apply(a);
                r.actions.append(a);
            }
            if (s.current->homeScore >= target + 6 || s.current->awayScore >= target + 6)
                break; // never happens with the rules, guards the loop
        }
    }
    return r;
}


ScoutRecord scoutOfTouches(int touches) {
    ScoutRecord r;
    r.homeName = QStringLiteral("Home");
    r.awayName = QStringLiteral("Away");
    r.rules = SetRules::standard();
    for (qint64 n = 1; n <= 12; ++n)
        r.roster.append({ScoutPlayer{n, std::nullopt}, QStringLiteral("P"), std::nullopt, std::nullopt});
    int made = 0;
    const auto touch = [&](ScoutSide side, ScoutSkill skill, ScoutQuality quality, const ScoutingState& s) {
        ScoutTouchInput in;
        in.id = fiveSetTouchID(++made);
        in.side = side;
        in.skill = skill;
        in.quality = quality;
        const auto& courtSlots = s.current->court(side).lineup.slots_;
        // The serve takes slot 0, other touches slots 1 to 5 in turn: made = 7 gives slot 3. The
        // lineup is read from the state, so a set must have started.
        in.player = courtSlots.at(skill == ScoutSkill::serve ? 0 : (made % 5) + 1);
        return ScoutingAction::touch(in);
    };
    ScoutingState s = r.initialState();
    // Checked between rallies only, so the count rounds up to a multiple of four: asking for 10
    // touches gives 12.
    while (made < touches) {
        if (!s.current || s.current->result) {
            const auto start = ScoutingAction::startSet(fiveSetLineup(1), fiveSetLineup(21), ScoutSide::home);
            s.apply(start);
            r.actions.append(start);
        }
        const ScoutSide server = s.current->servingSide;
        const ScoutSide receiver = otherSide(server);
        // All four touches are made before the first is applied, so they read the same lineup and
        // server. Unlike in fiveSetScout, no awardPoint follows; scoring the perfect attack is
        // left to the state.
        for (const auto& a : {touch(server, ScoutSkill::serve, ScoutQuality::ok, s),
                              touch(receiver, ScoutSkill::reception, ScoutQuality::ok, s),
                              touch(receiver, ScoutSkill::set, ScoutQuality::ok, s),
                              touch(receiver, ScoutSkill::attack, ScoutQuality::perfect, s)}) {
            s.apply(a);
            r.actions.append(a);
        }
    }
    // The benchmarks then type aces: the set they land in starts at 0-0.
    if (!s.current || s.current->result)
        r.actions.append(ScoutingAction::startSet(fiveSetLineup(1), fiveSetLineup(21), ScoutSide::home));
    else
        r.actions.append(ScoutingAction::correctScore(0, 0));
    return r;
}
