/*
 * Declares the value that carries the entry state to the phone, built from small nested types.
 * Each type pairs a defaulted equality with a coding table that ties a key to each of its members.
 * A new member joins the comparison by itself, but it must be added to the table by hand and
 * filled in makeRemoteSnapshot().
 */
#pragma once
#include "base/coding/Coding.h"
#include "scouting/ScoutCourtGeometry.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSide.h"
#include "scouting/ScoutSkill.h"
#include "scouting/ScoutingStep.h"
#include <QList>
#include <QString>
#include <optional>

// The function below takes the workspace by reference, so this declaration is enough and the
// workspace header stays out of the includes.
class ScoutingRemoteWorkspace;

// The entry state of the open scout as a phone shows it. Compared by value: the
// host sends a new one only when it differs from the last one sent.
struct ScoutingRemoteSnapshot {
    // A touch already in the log, so skill and quality have definite values. The player is only a
    // number; names travel in the court and bench lists.
    struct Touch {
        ScoutSide side = ScoutSide::home;
        // Empty when the recorded touch names no player.
        std::optional<qint64> player;
        ScoutSkill skill = ScoutSkill::serve;
        ScoutQuality quality = ScoutQuality::ok;
        std::optional<qint64> startZone;
        std::optional<qint64> endZone;

        bool operator==(const Touch&) const = default;
        // The table stands after the members because a static member's initializer sees only the
        // names declared before it.
        static constexpr auto coding = coding::fields(
            coding::field("side", &Touch::side), coding::field("player", &Touch::player),
            coding::field("skill", &Touch::skill), coding::field("quality", &Touch::quality),
            coding::field("startZone", &Touch::startZone), coding::field("endZone", &Touch::endZone));
    };

    // The touch still being entered. Unlike in Touch, the quality is optional here, since it may
    // not have been chosen yet.
    struct Pending {
        ScoutSide side = ScoutSide::home;
        ScoutSkill skill = ScoutSkill::serve;
        std::optional<qint64> player;
        bool playerIsPredicted = false;
        std::optional<ScoutQuality> quality;
        std::optional<qint64> startZone;
        std::optional<qint64> endZone;

        bool operator==(const Pending&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("side", &Pending::side), coding::field("skill", &Pending::skill),
            coding::field("player", &Pending::player),
            coding::field("playerIsPredicted", &Pending::playerIsPredicted),
            coding::field("quality", &Pending::quality), coding::field("startZone", &Pending::startZone),
            coding::field("endZone", &Pending::endZone));
    };

    struct Player {
        qint64 number = 0;
        // Empty both when the roster has no entry for the number and when its first entry for it
        // has no name.
        std::optional<QString> firstName;

        bool operator==(const Player&) const = default;
        static constexpr auto coding = coding::fields(coding::field("number", &Player::number),
                                                      coding::field("firstName", &Player::firstName));
    };

    // One quality with the text to show for it. The text is already resolved for the pending
    // skill, so the same quality can carry another label in the next snapshot.
    struct QualityOption {
        ScoutQuality quality = ScoutQuality::ok;
        QString label;

        bool operator==(const QualityOption&) const = default;
        static constexpr auto coding = coding::fields(coding::field("quality", &QualityOption::quality),
                                                      coding::field("label", &QualityOption::label));
    };

    ScoutSide ownSide = ScoutSide::home;
    QString homeName;
    QString awayName;
    // Empty while no set is running; the scores then stay 0 and servingSide is empty too.
    std::optional<qint64> setNumber;
    qint64 homeScore = 0;
    qint64 awayScore = 0;
    std::optional<ScoutSide> servingSide;
    // Keeps two snapshots apart when the same touch is logged twice in a row: lastTouch is then
    // equal, but the count goes from, say, 11 to 12.
    qint64 touchCount = 0;
    std::optional<Touch> lastTouch;
    // The inverse of the workspace's isDraft(). A locked scout never has needsSetup set, because
    // that asks for a draft first.
    bool isLocked = false;
    bool needsSetup = false;
    std::optional<QString> failure;
    ScoutingStep step;
    Pending pending;
    // The own side's players in the order of the lineup slots, while bench is sorted by ascending
    // number.
    QList<Player> court;
    QList<Player> bench;
    QList<qint64> opponentNumbers;
    QList<QualityOption> qualities;
    std::optional<ScoutCourtGeometry::Half> zoneHalf;

    // Needs an equality in every member type; if one lacked it, this operator would be defined as
    // deleted and comparing snapshots would not compile.
    bool operator==(const ScoutingRemoteSnapshot&) const = default;

    static constexpr auto coding = coding::fields(
        coding::field("ownSide", &ScoutingRemoteSnapshot::ownSide),
        coding::field("homeName", &ScoutingRemoteSnapshot::homeName),
        coding::field("awayName", &ScoutingRemoteSnapshot::awayName),
        coding::field("setNumber", &ScoutingRemoteSnapshot::setNumber),
        coding::field("homeScore", &ScoutingRemoteSnapshot::homeScore),
        coding::field("awayScore", &ScoutingRemoteSnapshot::awayScore),
        coding::field("servingSide", &ScoutingRemoteSnapshot::servingSide),
        coding::field("touchCount", &ScoutingRemoteSnapshot::touchCount),
        coding::field("lastTouch", &ScoutingRemoteSnapshot::lastTouch),
        coding::field("isLocked", &ScoutingRemoteSnapshot::isLocked),
        coding::field("needsSetup", &ScoutingRemoteSnapshot::needsSetup),
        coding::field("failure", &ScoutingRemoteSnapshot::failure),
        coding::field("step", &ScoutingRemoteSnapshot::step),
        coding::field("pending", &ScoutingRemoteSnapshot::pending),
        coding::field("court", &ScoutingRemoteSnapshot::court),
        coding::field("bench", &ScoutingRemoteSnapshot::bench),
        coding::field("opponentNumbers", &ScoutingRemoteSnapshot::opponentNumbers),
        coding::field("qualities", &ScoutingRemoteSnapshot::qualities),
        coding::field("zoneHalf", &ScoutingRemoteSnapshot::zoneHalf));
};

// Builds the snapshot from the workspace in one pass. It reads only the
// workspace's observable values, so building it inside a property binding
// registers interest in everything that can change it.
ScoutingRemoteSnapshot makeRemoteSnapshot(const ScoutingRemoteWorkspace& workspace);
