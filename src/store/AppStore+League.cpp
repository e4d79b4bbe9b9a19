// The active team's league: the load every member may run and a coach's unlinking. The
// replies are the league state whole; nothing is kept on the device.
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

QCoro::Task<void> AppStore::unlinkLeague() {
    const auto team = activeTeam();
    if (!team || !isCoach())
        throw APIError::accessDenied();
    const QUuid captured = scope();
    setLeagueWriting(true);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/league/link");
        TeamLeague league = co_await guarded(apiSend<TeamLeague>(path, QStringLiteral("DELETE"), std::nullopt));
        if (scope() == captured)
            setLeague(std::move(league));
    } catch (...) {
        failure = std::current_exception();
    }
    if (scope() == captured)
        setLeagueWriting(false);
    if (failure)
        std::rethrow_exception(failure);
}
