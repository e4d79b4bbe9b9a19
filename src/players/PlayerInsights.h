#pragma once
// What the server tells about one player of a team for the player pages: the headline
// numbers, the standing among teammates of the same position, and the sessions in which
// the player scored. Loaded with GET "teams/<team>/players/<player>/insights".
#include "base/coding/Coding.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class MobileAPI;

struct PlayerInsights {
    struct Player {
        QString id;
        QString name;
        std::optional<QString> image;
        std::optional<QString> coverImage;
        qint64 totalPoints = 0;
        qint64 monthlyAttendance = 0;
        qint64 currentStreak = 0;
        std::optional<QString> position;

        bool operator==(const Player&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("id", &Player::id), coding::field("name", &Player::name),
            coding::field("image", &Player::image), coding::field("coverImage", &Player::coverImage),
            coding::field("totalPoints", &Player::totalPoints),
            coding::field("monthlyAttendance", &Player::monthlyAttendance),
            coding::field("currentStreak", &Player::currentStreak), coding::field("position", &Player::position));
    };
    // The place by total points among the team's active players of the same position.
    struct Comparison {
        QString position;
        qint64 rank = 0;
        qint64 groupSize = 0;
        bool tied = false;

        bool operator==(const Comparison&) const = default;
        // "Tied for 2nd of 5 setters", "Only liberos on this team".
        QString text() const;
        static constexpr auto coding = coding::fields(
            coding::field("position", &Comparison::position), coding::field("rank", &Comparison::rank),
            coding::field("groupSize", &Comparison::groupSize), coding::field("tied", &Comparison::tied));
    };
    struct ScoringSession {
        QString id;
        QString title;
        QDateTime date;
        qint64 points = 0;

        bool operator==(const ScoringSession&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &ScoringSession::id), coding::field("title", &ScoringSession::title),
                           coding::field("date", &ScoringSession::date), coding::field("points", &ScoringSession::points));
    };

    Player player;
    std::optional<Comparison> positionComparison;
    QList<ScoringSession> scoringSessions;

    bool operator==(const PlayerInsights&) const = default;
    static constexpr auto coding = coding::fields(
        coding::field("player", &PlayerInsights::player),
        coding::field("positionComparison", &PlayerInsights::positionComparison),
        coding::field("scoringSessions", &PlayerInsights::scoringSessions));
};

namespace PlayerInsightsRequest {
// "teams/<team>/players/<player>/insights"; throws APIError::invalidResponse for an
// identifier that cannot be a path segment.
QString path(const QString& teamID, const QString& playerID);
// The insights of one player; an answer about another player is APIError::invalidResponse.
QCoro::Task<PlayerInsights> fetch(QString teamID, QString playerID, MobileAPI* api);
} // namespace PlayerInsightsRequest
