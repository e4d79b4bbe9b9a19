#pragma once
// The hall closure that hits a training, as the training carries it. Days are
// "yyyy-MM-dd" texts, kept as they came.
#include "base/coding/Coding.h"

#include <QHashFunctions>
#include <QString>

struct HallClosureNote {
    QString id;
    QString place;
    QString reason;
    QString startsOn;
    // Last closed day, inclusive.
    QString endsOn;
    bool operator==(const HallClosureNote&) const = default;

    // "Riverside Sports Hall closed": how every screen names the closure.
    QString title() const { return place + QStringLiteral(" closed"); }

    static constexpr auto coding = coding::fields(
        coding::field("id", &HallClosureNote::id), coding::field("place", &HallClosureNote::place),
        coding::field("reason", &HallClosureNote::reason), coding::field("startsOn", &HallClosureNote::startsOn),
        coding::field("endsOn", &HallClosureNote::endsOn));
};
BC_CODING_EXTERN(HallClosureNote);

size_t qHash(const HallClosureNote& note, size_t seed = 0);
