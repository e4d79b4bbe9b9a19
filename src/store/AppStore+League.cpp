// The active team's league: the load every member may run, and a coach's linking (the
// league catalogue, a league's teams, the link and the unlink). The replies are the league
// state whole; nothing is kept on the device.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

using namespace storesupport;

QCoro::Task<void> AppStore::loadLeague() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    setLeagueLoading(true);
    setLeagueError(std::nullopt);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/league");
        TeamLeague league = co_await guarded(apiGet<TeamLeague>(path));
        if (scope() == captured)
            setLeague(std::move(league));
    } catch (...) {
        failure = std::current_exception();
    }
    if (scope() != captured)
        co_return;
    if (failure) {
        // A cancelled load, and one whose expired session signed the account out, write no text.
        const auto text = shownError(failure);
        if (text && scope() == captured)
            setLeagueError(*text);
    }
    if (scope() == captured)
        setLeagueLoading(false);
}

QString AppStore::coachLeaguePath(const QString& tail) const {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    return QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/league") + tail;
}

QCoro::Task<LeagueLinking::Leagues> AppStore::leagueCatalog() {
    const QString path = coachLeaguePath(QStringLiteral("/leagues"));
    co_return co_await guarded(apiGet<LeagueLinking::Leagues>(path));
}

QCoro::Task<QList<TeamLeague::TeamRef>> AppStore::leagueTeams(LeagueLinking::League league) {
    const QString path = coachLeaguePath(QStringLiteral("/leagues/") + pathID(league.uuid) + QStringLiteral("/teams"));
    LeagueLinking::Teams teams = co_await guarded(apiGet<LeagueLinking::Teams>(path));
    co_return std::move(teams.teams);
}

QCoro::Task<void> AppStore::linkLeague(LeagueLinking::Request request) {
    co_await writeLeagueLink(QStringLiteral("PUT"), std::move(request));
}

QCoro::Task<void> AppStore::unlinkLeague() {
    co_await writeLeagueLink(QStringLiteral("DELETE"), std::nullopt);
}

QCoro::Task<void> AppStore::writeLeagueLink(QString method, std::optional<LeagueLinking::Request> request) {
    const QString path = coachLeaguePath(QStringLiteral("/link"));
    const QUuid captured = scope();
    setLeagueWriting(true);
    std::exception_ptr failure;
    try {
        std::optional<TeamLeague> league;
        if (request) {
            LeagueLinking::Request body = *request;
            league = co_await guarded(m_api->requestWith<TeamLeague>(path, method, std::move(body)));
        } else {
            league = co_await guarded(apiSend<TeamLeague>(path, method, std::nullopt));
        }
        if (scope() == captured)
            setLeague(std::move(*league));
    } catch (...) {
        failure = std::current_exception();
    }
    if (scope() == captured)
        setLeagueWriting(false);
    if (failure)
        std::rethrow_exception(failure);
}
