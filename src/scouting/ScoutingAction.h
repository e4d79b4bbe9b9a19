/*
 * Defines one entry of the action log as a variant with a payload struct for each kind of action.
 * Each payload pairs its data with a name and a table of coded fields, so that the entry can be
 * written under its case name. Other code builds entries through the static factories, keeps them
 * in order and takes them apart with as() and is(). Entries are plain values that compare by
 * content and check nothing themselves; whether one is allowed is decided when it is applied to a
 * state.
 */
#pragma once
#include "base/coding/Coding.h"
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
        static constexpr auto name = "startSet";
        // The key strings are the coded form and are separate from the member names: a member can
        // be renamed freely, but a changed key no longer matches entries that were written before.
        static constexpr auto coding =
            coding::fields(coding::field("home", &StartSet::home), coding::field("away", &StartSet::away),
                           coding::field("firstServer", &StartSet::firstServer));
    };
    struct Touch {
        ScoutTouchInput input;
        bool operator==(const Touch&) const = default;
        static constexpr auto name = "touch";
        // The payload has no label of its own, so a touch is written as {"touch": {"_0": input}}.
        static constexpr auto coding = coding::fields(coding::field("_0", &Touch::input));
    };
    // ScoutingSession::lookAhead() counts a point as deciding when held is absent or false, and as
    // deciding nothing when held is true. setRallyWinner() inserts the held kind, insert() the
    // plain one.
    struct AwardPoint {
        ScoutSide winner = ScoutSide::home;
        std::optional<QUuid> rallyCall;
        // A held point only counts when its rally has touches; absent = false.
        std::optional<bool> held;
        bool operator==(const AwardPoint&) const = default;
        static constexpr auto name = "awardPoint";
        static constexpr auto coding = coding::fields(coding::field("_0", &AwardPoint::winner),
                                                      coding::field("rallyCall", &AwardPoint::rallyCall),
                                                      coding::field("held", &AwardPoint::held));
    };
    struct EndSet {
        ScoutSide winner = ScoutSide::home;
        bool operator==(const EndSet&) const = default;
        static constexpr auto name = "endSet";
        static constexpr auto coding = coding::fields(coding::field("winner", &EndSet::winner));
    };
    // The player going out is given by number alone, while the one coming in is carried whole, so
    // the entry itself holds the newcomer's data when the log is replayed.
    struct Substitute {
        ScoutSide side = ScoutSide::home;
        qint64 out = 0;
        ScoutPlayer in;
        bool operator==(const Substitute&) const = default;
        static constexpr auto name = "substitute";
        static constexpr auto coding =
            coding::fields(coding::field("side", &Substitute::side), coding::field("out", &Substitute::out),
                           coding::field("in", &Substitute::in));
    };
    struct LiberoIn {
        ScoutSide side = ScoutSide::home;
        ScoutPlayer libero;
        qint64 replacing = 0;
        bool operator==(const LiberoIn&) const = default;
        static constexpr auto name = "liberoIn";
        static constexpr auto coding =
            coding::fields(coding::field("side", &LiberoIn::side), coding::field("libero", &LiberoIn::libero),
                           coding::field("replacing", &LiberoIn::replacing));
    };
    struct LiberoOut {
        ScoutSide side = ScoutSide::home;
        bool operator==(const LiberoOut&) const = default;
        static constexpr auto name = "liberoOut";
        static constexpr auto coding = coding::fields(coding::field("side", &LiberoOut::side));
    };
    struct CorrectScore {
        qint64 home = 0;
        qint64 away = 0;
        std::optional<ScoutSide> servingSide;
        bool operator==(const CorrectScore&) const = default;
        static constexpr auto name = "correctScore";
        static constexpr auto coding = coding::fields(
            coding::field("home", &CorrectScore::home), coding::field("away", &CorrectScore::away),
            coding::field("servingSide", &CorrectScore::servingSide));
    };
    // Carries the full lineup, not a difference from the one before. That is why fixLineup() can
    // overwrite an earlier correction for the same side instead of adding a second one.
    struct CorrectRotation {
        ScoutSide side = ScoutSide::home;
        ScoutLineup lineup;
        std::optional<qint64> rotation;
        bool operator==(const CorrectRotation&) const = default;
        static constexpr auto name = "correctRotation";
        static constexpr auto coding = coding::fields(coding::field("side", &CorrectRotation::side),
                                                      coding::field("lineup", &CorrectRotation::lineup),
                                                      coding::field("rotation", &CorrectRotation::rotation));
    };

    using Value = std::variant<StartSet, Touch, AwardPoint, EndSet, Substitute, LiberoIn, LiberoOut,
                               CorrectScore, CorrectRotation>;
    // A default-constructed value holds an empty StartSet, because that is the first alternative
    // of the variant; putting another type first would change this.
    Value value;

    bool operator==(const ScoutingAction&) const = default;

    static ScoutingAction startSet(ScoutLineup home, ScoutLineup away, ScoutSide firstServer) {
        return {StartSet{std::move(home), std::move(away), firstServer}};
    }
    static ScoutingAction touch(ScoutTouchInput input) { return {Touch{std::move(input)}}; }
    // Naming only the winner gives a point that counts as deciding, since an absent held reads as
    // false.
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
    static ScoutingAction correctScore(qint64 home, qint64 away,
                                       std::optional<ScoutSide> servingSide = std::nullopt) {
        return {CorrectScore{home, away, servingSide}};
    }
    static ScoutingAction correctRotation(ScoutSide side, ScoutLineup lineup,
                                          std::optional<qint64> rotation = std::nullopt) {
        return {CorrectRotation{side, std::move(lineup), rotation}};
    }

    // {"<case>": {payload}}, an unlabelled payload under "_0".
    // Out of line (ScoutingAction.cpp): the variant's coding is compiled once there.
    static ScoutingAction decode(coding::Reader& r);
    void encode(coding::Writer& w) const;

    // Gives null when the entry is of another kind, so test the result unless the kind is already
    // known, as it is for an index found by touchActionIndex().
    template <class T> const T* as() const { return std::get_if<T>(&value); }
    // The pointer leads into this entry and allows a change in place, as setRallyWinner() does
    // with the winner of a point in its copy of the log. Assigning a new value to the entry ends
    // its use.
    template <class T> T* as() { return std::get_if<T>(&value); }
    template <class T> bool is() const { return std::holds_alternative<T>(value); }
};
