#pragma once
#include "base/coding/CodingTypes.h"
#include <QtGlobal>
#include <optional>

// What ends a set. The standard rules are what new scouts are created with,
// not a default of the type: a stored scout keeps its own.
struct SetRules {
    qint64 targetPoints = 0;
    qint64 decidingTargetPoints = 0;
    qint64 decidingSetNumber = 0;
    qint64 minimumLead = 0;

    bool operator==(const SetRules&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("targetPoints", &SetRules::targetPoints),
                       coding::field("decidingTargetPoints", &SetRules::decidingTargetPoints),
                       coding::field("decidingSetNumber", &SetRules::decidingSetNumber),
                       coding::field("minimumLead", &SetRules::minimumLead));

    static constexpr SetRules standard() { return {25, 15, 5, 2}; }

    // The sets a side needs to win the match: the deciding set is the one played
    // at even sets, so a deciding set 5 means three, a deciding set 3 two. None
    // for rules without a deciding set: such a match is never over by its sets.
    constexpr std::optional<qint64> setsToWin() const {
        if (decidingSetNumber < 1)
            return std::nullopt;
        return decidingSetNumber / 2 + 1;
    }
};
