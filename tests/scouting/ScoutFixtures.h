#pragma once
// Small builders for scouting tests: lineups by shirt number, touches by code.
#include "scouting/ScoutingState.h"
#include <QUuid>
#include <gtest/gtest.h>
#include <initializer_list>

inline void PrintTo(const ScoutingError& e, std::ostream* os) {
    *os << e.what() << "(" << e.value << ")";
}

namespace scoutfx {

inline ScoutLineup lineup(std::initializer_list<qint64> numbers) {
    ScoutLineup l;
    for (qint64 n : numbers)
        l.slots_.append(ScoutPlayer{n, std::nullopt});
    return l;
}

inline QList<qint64> numbers(const ScoutLineup& l) {
    QList<qint64> out;
    for (const auto& p : l.slots_)
        out.append(p.number);
    return out;
}

// Deterministic touch ids: touch 1, 2, 3 ... of a test.
inline QUuid touchId(int n) {
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// A touch input from a code such as "S#" (serve, perfect).
inline ScoutTouchInput input(int id, ScoutSide side, const char* code,
                             std::optional<qint64> player = std::nullopt) {
    ScoutTouchInput in;
    in.id = touchId(id);
    in.side = side;
    in.skill = *fromRawValue<ScoutSkill>(QString(QLatin1Char(code[0])));
    in.quality = *fromRawValue<ScoutQuality>(QString(QLatin1Char(code[1])));
    if (player)
        in.player = ScoutPlayer{*player, std::nullopt};
    return in;
}

inline ScoutingAction touch(int id, ScoutSide side, const char* code,
                            std::optional<qint64> player = std::nullopt) {
    return ScoutingAction::touch(input(id, side, code, player));
}

constexpr ScoutSide H = ScoutSide::home;
constexpr ScoutSide A = ScoutSide::away;

inline ScoutLineup homeSix() {
    return lineup({1, 2, 3, 4, 5, 6});
}
inline ScoutLineup awaySix() {
    return lineup({11, 12, 13, 14, 15, 16});
}
inline ScoutingAction startSet(ScoutSide firstServer = H) {
    return ScoutingAction::startSet(homeSix(), awaySix(), firstServer);
}

inline ScoutingState fresh(ScoutSide own = H, QList<qint64> roster = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
    QList<ScoutPlayer> players;
    for (qint64 n : roster)
        players.append(ScoutPlayer{n, QStringLiteral("member-%1").arg(n)});
    return ScoutingState(own, players, SetRules::standard());
}

// Applies the actions in order and returns the first error, if any.
inline std::optional<ScoutingError> applyAll(ScoutingState& s, const QList<ScoutingAction>& actions) {
    for (const auto& a : actions) {
        try {
            s.apply(a);
        } catch (const ScoutingError& e) {
            return e;
        }
    }
    return std::nullopt;
}

// n points in a row for one side.
inline QList<ScoutingAction> points(ScoutSide side, int n) {
    QList<ScoutingAction> out;
    for (int i = 0; i < n; ++i)
        out.append(ScoutingAction::awardPoint(side));
    return out;
}

// Alternating points up to the given score, ending with home leading when
// home > away; starts 0:0, keeps the sequence deterministic.
inline QList<ScoutingAction> score(int home, int away) {
    QList<ScoutingAction> out;
    int h = 0, a = 0;
    while (h < home || a < away) {
        if (h < home && (h <= a || a >= away)) {
            out.append(ScoutingAction::awardPoint(H));
            ++h;
        } else {
            out.append(ScoutingAction::awardPoint(A));
            ++a;
        }
    }
    return out;
}

} // namespace scoutfx
