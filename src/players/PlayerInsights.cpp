/*
 * Words a player's standing within their position group and fetches the insights that carry it,
 * rejecting an answer about a different player.
 */
#include "players/PlayerInsights.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "records/Positions.h"

QString PlayerInsights::Comparison::text() const {
    // The server sends the position's code ("LIBERO"); people read its name.
    const QString group = positionName(position).toLower();
    // In a group of one, rank and tied are ignored.
    if (groupSize == 1)
        return QStringLiteral("Only ") + group + QStringLiteral(" on this team");
    QString suffix = QStringLiteral("th");
    const qint64 hundred = rank % 100;
    // 11, 12 and 13 keep "th" in every hundred: 112 leaves 12 and reads "112th", while 122 leaves
    // 22 and reads "122nd".
    if (hundred != 11 && hundred != 12 && hundred != 13) {
        switch (rank % 10) {
        case 1: suffix = QStringLiteral("st"); break;
        case 2: suffix = QStringLiteral("nd"); break;
        case 3: suffix = QStringLiteral("rd"); break;
        default: break;
        }
    }
    return (tied ? QStringLiteral("Tied for ") : QString()) + QString::number(rank) + suffix + QStringLiteral(" of ") +
           QString::number(groupSize) + u' ' + group + u's';
}

namespace PlayerInsightsRequest {

QString path(const QString& teamID, const QString& playerID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/players/") +
           MobileAPI::pathSegment(playerID) + QStringLiteral("/insights");
}

QCoro::Task<PlayerInsights> fetch(QString teamID, QString playerID, MobileAPI* api) {
    // Built first, so an unusable identifier throws before any request goes out.
    const QString route = path(teamID, playerID);
    PlayerInsights insights = co_await api->get<PlayerInsights>(route);
    // Keeps one player's numbers from appearing on another's page.
    if (insights.player.id != playerID)
        throw APIError::invalidResponse();
    co_return insights;
}

} // namespace PlayerInsightsRequest
