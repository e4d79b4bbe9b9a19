#pragma once
#include "scouting/ScoutRecord.h"
#include <functional>

struct MatchScoutDocument;

// Reading a scout from a video reading fails only when no touch has a skill.
class ScoutRecord::VideoReadFailure : public std::exception {
public:
    enum class Kind { noTouches };
    Kind kind = Kind::noTouches;

    static VideoReadFailure noTouches() { return {}; }
    bool operator==(const VideoReadFailure& other) const { return kind == other.kind; }
    const char* what() const noexcept override;
};

inline size_t qHash(const ScoutRecord::VideoReadFailure& failure, size_t seed = 0) {
    return qHash(int(failure.kind), seed);
}

// The record of a new scout from a video reading; `makeID` makes each touch's
// identifier (a fresh random UUID when none is given).
ScoutRecord makeScoutRecordFromVideoRead(const MatchScoutDocument& reading, ScoutSide ownSide,
                                         const QString& homeName, const QString& awayName,
                                         const QList<ScoutRosterEntry>& roster,
                                         const std::function<QUuid()>& makeID = {});
