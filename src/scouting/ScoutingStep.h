#pragma once
#include "base/coding/Coding.h"
#include <QHashFunctions>

// What the touch being entered still lacks. It travels to the Scouting Remote
// as {"<case>": {}}.
struct ScoutingStep {
    enum Case { setup, player, quality, startZone, endZone, confirm };
    Case value = setup;

    ScoutingStep() = default;
    ScoutingStep(Case c) : value(c) {}
    bool operator==(const ScoutingStep&) const = default;

    static ScoutingStep decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};

inline size_t qHash(ScoutingStep step, size_t seed = 0) {
    return qHash(int(step.value), seed);
}
