#pragma once
#include "base/coding/Coding.h"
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

    static ScoutingVideoCommand decode(coding::Reader& r) { return {r.single<decltype(value)>()}; }
    void encode(coding::Writer& w) const { w.single(value); }
};
