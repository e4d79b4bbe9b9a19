#pragma once
#include "base/coding/Coding.h"
#include "scouting/PlayerMatchSetScore.h"
#include "scouting/ScoutRecord.h"

#include <QDateTime>

// The longest team name and competition a scout takes, in characters as people count them.
inline constexpr qsizetype kLongestScoutTeamName = 100;
inline constexpr qsizetype kLongestScoutCompetition = 100;

// The one exchanged form of a scout: every touch of a match, optionally with
// the editable record it was built from. Its JSON carries "version" 1.
struct MatchScoutDocument {
    struct Player {
        qint64 shirtNumber = 0;
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        std::optional<bool> isLibero;
        bool operator==(const Player&) const = default;
        static constexpr auto coding = coding::fields(coding::field("shirtNumber", &Player::shirtNumber),
                                                      coding::field("firstName", &Player::firstName),
                                                      coding::field("lastName", &Player::lastName),
                                                      coding::field("isLibero", &Player::isLibero));
    };
    struct Team {
        QString name;
        QList<Player> players;
        bool operator==(const Team&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("name", &Team::name), coding::field("players", &Team::players));
    };
    struct Teams {
        Team home;
        Team away;
        bool operator==(const Teams&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("home", &Teams::home), coding::field("away", &Teams::away));
    };
    struct Score {
        qint64 home = 0;
        qint64 away = 0;
        bool operator==(const Score&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("home", &Score::home), coding::field("away", &Score::away));
    };
    struct Touch {
        ScoutSide side = ScoutSide::home;
        qint64 setNumber = 0;
        qint64 rallyIndex = 0;
        qint64 touchIndex = 0;
        std::optional<qint64> playerNumber;
        std::optional<QString> teamMemberId;
        std::optional<ScoutSkill> skill;
        std::optional<ScoutQuality> quality;
        std::optional<qint64> startZone;
        std::optional<qint64> endZone;
        std::optional<qint64> rotation;
        std::optional<ScoutSide> pointWinner;
        std::optional<qint64> videoTimeMs;
        std::optional<Score> score;
        bool operator==(const Touch&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("side", &Touch::side), coding::field("setNumber", &Touch::setNumber),
            coding::field("rallyIndex", &Touch::rallyIndex), coding::field("touchIndex", &Touch::touchIndex),
            coding::field("playerNumber", &Touch::playerNumber),
            coding::field("teamMemberId", &Touch::teamMemberId), coding::field("skill", &Touch::skill),
            coding::field("quality", &Touch::quality), coding::field("startZone", &Touch::startZone),
            coding::field("endZone", &Touch::endZone), coding::field("rotation", &Touch::rotation),
            coding::field("pointWinner", &Touch::pointWinner),
            coding::field("videoTimeMs", &Touch::videoTimeMs), coding::field("score", &Touch::score));
    };

    ScoutSide ownSide = ScoutSide::home;
    std::optional<QString> startDate;
    std::optional<QString> competition;
    Teams teams;
    QList<Touch> touches;
    std::optional<ScoutRecord> appRecord;
    std::optional<QList<PlayerMatch::SetScore>> setScores;
    std::optional<bool> readFromVideo;
    std::optional<ScoutEngineRun> scoutEngine;

    // Text compares as Unicode text: a name typed with a combining accent equals
    // the precomposed one, so an unchanged scout is never sent again because one
    // side normalised it. Engine settings compare as maps.
    bool operator==(const MatchScoutDocument& other) const;

    // The document of a record: the whole action log replayed from a fresh state.
    // Throws the engine's ScoutingError for an action the state rejects.
    static MatchScoutDocument build(const ScoutRecord& record, const std::optional<QDateTime>& startDate,
                                    const std::optional<QString>& competition, bool includeAppRecord = true);
    // The rotation a side is scouted in, as its touches carry it: the setter's 1-based
    // slot while the setter stands in the lineup, else the court's own counter.
    static qint64 rotationOf(const SideCourt& court, const std::optional<qint64>& setter);

    // "version" first: any other number than 1 fails as an unsupported version
    // before another key is read. An engine run that does not read is absent.
    static MatchScoutDocument decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};
