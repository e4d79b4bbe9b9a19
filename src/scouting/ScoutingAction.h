#pragma once
#include "scouting/ScoutLineup.h"
#include "scouting/ScoutTouchInput.h"
#include <QUuid>
#include <variant>

// One entry of a scout's action log; replaying the log from the scout's
// initial state gives the scouting state.
struct ScoutingAction {
    struct StartSet {
        ScoutLineup home;
        ScoutLineup away;
        ScoutSide firstServer = ScoutSide::home;
        bool operator==(const StartSet&) const = default;
    };
    struct Touch {
        ScoutTouchInput input;
        bool operator==(const Touch&) const = default;
    };
    struct AwardPoint {
        ScoutSide winner = ScoutSide::home;
        std::optional<QUuid> rallyCall;
        // A held point only counts when its rally has touches; absent = false.
        std::optional<bool> held;
        bool operator==(const AwardPoint&) const = default;
    };
    struct EndSet {
        ScoutSide winner = ScoutSide::home;
        bool operator==(const EndSet&) const = default;
    };
    struct Substitute {
        ScoutSide side = ScoutSide::home;
        qint64 out = 0;
        ScoutPlayer in;
        bool operator==(const Substitute&) const = default;
    };
    struct LiberoIn {
        ScoutSide side = ScoutSide::home;
        ScoutPlayer libero;
        qint64 replacing = 0;
        bool operator==(const LiberoIn&) const = default;
    };
    struct LiberoOut {
        ScoutSide side = ScoutSide::home;
        bool operator==(const LiberoOut&) const = default;
    };
    struct CorrectScore {
        qint64 home = 0;
        qint64 away = 0;
        std::optional<ScoutSide> servingSide;
        bool operator==(const CorrectScore&) const = default;
    };
    struct CorrectRotation {
        ScoutSide side = ScoutSide::home;
        ScoutLineup lineup;
        std::optional<qint64> rotation;
        bool operator==(const CorrectRotation&) const = default;
    };

    using Value = std::variant<StartSet, Touch, AwardPoint, EndSet, Substitute, LiberoIn, LiberoOut,
                               CorrectScore, CorrectRotation>;
    Value value;

    bool operator==(const ScoutingAction&) const = default;

    static ScoutingAction startSet(ScoutLineup home, ScoutLineup away, ScoutSide firstServer) {
        return {StartSet{std::move(home), std::move(away), firstServer}};
    }
    static ScoutingAction touch(ScoutTouchInput input) { return {Touch{std::move(input)}}; }
    static ScoutingAction awardPoint(ScoutSide winner, std::optional<QUuid> rallyCall = std::nullopt,
                                     std::optional<bool> held = std::nullopt) {
        return {AwardPoint{winner, rallyCall, held}};
    }
    static ScoutingAction endSet(ScoutSide winner) { return {EndSet{winner}}; }
    static ScoutingAction substitute(ScoutSide side, qint64 out, ScoutPlayer in) {
        return {Substitute{side, out, std::move(in)}};
    }
    static ScoutingAction liberoIn(ScoutSide side, ScoutPlayer libero, qint64 replacing) {
        return {LiberoIn{side, std::move(libero), replacing}};
    }
    static ScoutingAction liberoOut(ScoutSide side) { return {LiberoOut{side}}; }
    static ScoutingAction correctScore(qint64 home, qint64 away, std::optional<ScoutSide> servingSide = std::nullopt) {
        return {CorrectScore{home, away, servingSide}};
    }
    static ScoutingAction correctRotation(ScoutSide side, ScoutLineup lineup,
                                          std::optional<qint64> rotation = std::nullopt) {
        return {CorrectRotation{side, std::move(lineup), rotation}};
    }

    template <class T> const T* as() const { return std::get_if<T>(&value); }
    template <class T> T* as() { return std::get_if<T>(&value); }
    template <class T> bool is() const { return std::holds_alternative<T>(value); }
};
