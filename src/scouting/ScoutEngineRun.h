/*
 * Pairs the engine's version with optional named numeric settings, in a form that is stored as
 * JSON.
 */
#pragma once
#include "base/coding/CodingTypes.h"
#include <QString>
#include <map>
#include <optional>

// The automatic reading engine's run that produced a scout.
struct ScoutEngineRun {
    QString version;
    // No map and an empty map are unequal values.
    std::optional<std::map<QString, double>> settings;

    bool operator==(const ScoutEngineRun&) const = default;

    static constexpr auto coding = coding::fields(coding::field("version", &ScoutEngineRun::version),
                                                  coding::field("settings", &ScoutEngineRun::settings));
};
