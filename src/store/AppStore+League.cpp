// The active team's league: the load every member may run, and a coach's linking (the
// league catalogue, a league's teams, the link and the unlink). The replies are the league
// state whole; nothing is kept on the device.
#include "store/AppStore.h"
#include "club/leagues/LeagueLinking.h"
#include "store/AppStoreRequests.h"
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

// The link and the unlink keep only plain locals across their waits; the coach check and
// the writing flag live in ordinary functions (g++ 12 mishandles some coroutine locals).
QUuid AppStore::beginLeagueWrite() {
    const QUuid captured = scope();
    setLeagueWriting(true);
    return captured;
}

void AppStore::endLeagueWrite(const QUuid& captured, const TeamLeague* answer) {
    if (scope() != captured)
        return;
    if (answer)
        setLeague(*answer);
    setLeagueWriting(false);
}

QCoro::Task<void> AppStore::linkLeague(LeagueLinking::Request request) {
    const QString path = coachLeaguePath(QStringLiteral("/link"));
    const QString method = QStringLiteral("PUT");
    const QUuid captured = beginLeagueWrite();
    std::exception_ptr failure;
    try {
        const TeamLeague league = co_await guarded(m_api->requestWith<TeamLeague>(path, method, request));
        endLeagueWrite(captured, &league);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        endLeagueWrite(captured, nullptr);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> AppStore::unlinkLeague() {
    const QString path = coachLeaguePath(QStringLiteral("/link"));
    const QString method = QStringLiteral("DELETE");
    const QUuid captured = beginLeagueWrite();
    std::exception_ptr failure;
    try {
        const TeamLeague league = co_await guarded(apiSend<TeamLeague>(path, method, std::nullopt));
        endLeagueWrite(captured, &league);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        endLeagueWrite(captured, nullptr);
        std::rethrow_exception(failure);
    }
}
