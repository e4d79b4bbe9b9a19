#pragma once
#include "base/coding/CodingTypes.h"
#include <QtGlobal>

namespace PlayerMatch {

// The score of one set of a scouted match; no rule ties the numbers together.
struct SetScore {
    qint64 setNumber = 0;
    qint64 home = 0;
    qint64 away = 0;

    bool operator==(const SetScore&) const = default;

    static constexpr auto coding =
        coding::fields(coding::field("setNumber", &SetScore::setNumber),
                       coding::field("home", &SetScore::home), coding::field("away", &SetScore::away));
};

} // namespace PlayerMatch
