#pragma once
#include "base/coding/Coding.h"
#include <algorithm>
#include <cmath>
#include <variant>

// A command to the match video, from a key or from the Scouting Remote.
struct ScoutingVideoCommand {
    struct Skip {
        double seconds = 0; // negative goes back
        bool operator==(const Skip&) const = default;
        static constexpr auto name = "skip";
        static constexpr auto coding = coding::fields(coding::field("seconds", &Skip::seconds));
    };
    struct TogglePlayback {
        bool operator==(const TogglePlayback&) const = default;
        static constexpr auto name = "togglePlayback";
    };

    std::variant<Skip, TogglePlayback> value;

    bool operator==(const ScoutingVideoCommand&) const = default;

    static ScoutingVideoCommand skip(double seconds) { return {Skip{seconds}}; }
    static ScoutingVideoCommand togglePlayback() { return {TogglePlayback{}}; }

    // Where a skip of `seconds` from `position` lands, within 0 … duration, whoever asks
    // (a key or the Scouting Remote). A non-finite skip stays put, a non-finite position
    // counts as 0, and a duration that is not a finite positive number allows only 0.
    static double skipTarget(double position, double seconds, double duration) {
        if (!std::isfinite(seconds) || !std::isfinite(position))
            return std::isfinite(position) ? position : 0;
        const double end = std::isfinite(duration) && duration > 0 ? duration : 0;
        return std::clamp(position + seconds, 0.0, end);
    }

    // Out of line (ScoutingVideoCommand.cpp): the variant's coding is compiled once there.
    static ScoutingVideoCommand decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};
