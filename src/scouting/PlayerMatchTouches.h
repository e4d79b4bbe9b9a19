/*
 * Value types for the touches of one viewer, read through their `coding` tables. `MyTouches` names
 * the scout and holds the list, and each `Touch` carries its place in the match, its rating and
 * the score. The texts for display are built on demand from these members.
 */
#pragma once
// The viewer's own touches in one published scout.
#include "scouting/PlayerMatchScout.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSkill.h"

namespace PlayerMatch {

struct Touch {
    // Seen from the viewer's team, unlike the home and away score of MatchScoutDocument. If the
    // team plays away, a 12:9 for home is own 9 and opponent 12.
    struct Score {
        qint64 own = 0;
        qint64 opponent = 0;
        bool operator==(const Score&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("own", &Score::own), coding::field("opponent", &Score::opponent));
    };

    qint64 setNumber = 0;
    qint64 rallyIndex = 0;
    qint64 touchIndex = 0;
    // Not optional here, though a touch in MatchScoutDocument may lack a skill; the quality label
    // depends on it.
    ScoutSkill skill = ScoutSkill::serve;
    std::optional<ScoutQuality> quality;
    std::optional<qint64> startZone;
    std::optional<qint64> endZone;
    Score score;
    // Absent when the touch has no time in a video, which is not the same as 0, the very start.
    std::optional<qint64> videoTimeMs;

    // "2-14-3": set, rally and touch.
    QString id() const;
    // The quality's word for the touch's skill ("Ace", "Blocked", …); none without a quality.
    std::optional<QString> qualityLabel() const;

    bool operator==(const Touch&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("setNumber", &Touch::setNumber), coding::field("rallyIndex", &Touch::rallyIndex),
        coding::field("touchIndex", &Touch::touchIndex), coding::field("skill", &Touch::skill),
        coding::field("quality", &Touch::quality), coding::field("startZone", &Touch::startZone),
        coding::field("endZone", &Touch::endZone), coding::field("score", &Touch::score),
        coding::field("videoTimeMs", &Touch::videoTimeMs));
};

struct MyTouches {
    // Tells an empty list with a known cause from a viewer who simply has no touches. Nothing here
    // forces `touches` to be empty when a reason is set.
    enum class Reason { ownSideUnknown, jerseyNumberMissing };

    QString scoutId;
    Source source = Source::app;
    std::optional<ScoutSide> ownSide;
    bool hasExactVideoTimes = false;
    QList<Touch> touches;
    std::optional<Reason> reason;

    bool operator==(const MyTouches&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("scoutId", &MyTouches::scoutId), coding::field("source", &MyTouches::source),
        coding::field("ownSide", &MyTouches::ownSide),
        coding::field("hasExactVideoTimes", &MyTouches::hasExactVideoTimes),
        coding::field("touches", &MyTouches::touches), coding::field("reason", &MyTouches::reason));
};

} // namespace PlayerMatch

// The exchanged texts differ from the case names, so a case can be renamed without touching the
// JSON, but a new case needs its own pair.
template <> struct coding::Enum<PlayerMatch::MyTouches::Reason> {
    static constexpr std::array cases{
        std::pair{PlayerMatch::MyTouches::Reason::ownSideUnknown, "OWN_SIDE_UNKNOWN"},
        std::pair{PlayerMatch::MyTouches::Reason::jerseyNumberMissing, "JERSEY_NUMBER_MISSING"}};
};
