/*
 * Gives each sort of entry input its own type, so that inputs with the same payload, such as a
 * player number and a digit, stay distinct. ScoutingSession::input() visits the variant with one
 * handler for each alternative, so a new alternative needs a handler there before the code
 * compiles. Numbers are carried unchecked; the session judges them against its pending touch.
 */
#pragma once
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSide.h"
#include "scouting/ScoutSkill.h"
#include <QtGlobal>
#include <variant>

// One entry input for the touch being entered (keyboard, entry bar, remote).
struct ScoutingInput {
    struct Side {
        ScoutSide value;
        bool operator==(const Side&) const = default;
    };
    struct Player {
        qint64 number;
        bool operator==(const Player&) const = default;
    };
    struct Skill {
        ScoutSkill value;
        bool operator==(const Skill&) const = default;
    };
    struct Quality {
        ScoutQuality value;
        bool operator==(const Quality&) const = default;
    };
    struct StartZone {
        qint64 zone;
        bool operator==(const StartZone&) const = default;
    };
    struct EndZone {
        qint64 zone;
        bool operator==(const EndZone&) const = default;
    };
    // Its meaning depends on the pending touch: a jersey digit until a quality is chosen, a zone
    // after that.
    struct Digit {
        qint64 value;
        bool operator==(const Digit&) const = default;
    };
    struct Confirm {
        bool operator==(const Confirm&) const = default;
    };
    // Takes back the last logged action, not the last input; a successful undo also discards the
    // half-entered touch.
    struct Undo {
        bool operator==(const Undo&) const = default;
    };

    std::variant<Side, Player, Skill, Quality, StartZone, EndZone, Digit, Confirm, Undo> value;

    bool operator==(const ScoutingInput&) const = default;

    static ScoutingInput side(ScoutSide s) { return {Side{s}}; }
    static ScoutingInput player(qint64 n) { return {Player{n}}; }
    static ScoutingInput skill(ScoutSkill k) { return {Skill{k}}; }
    static ScoutingInput quality(ScoutQuality q) { return {Quality{q}}; }
    static ScoutingInput startZone(qint64 z) { return {StartZone{z}}; }
    static ScoutingInput endZone(qint64 z) { return {EndZone{z}}; }
    static ScoutingInput digit(qint64 d) { return {Digit{d}}; }
    static ScoutingInput confirm() { return {Confirm{}}; }
    static ScoutingInput undo() { return {Undo{}}; }

    // The input a typed character stands for, or none.
    static std::optional<ScoutingInput> fromCharacter(QChar character);
};
