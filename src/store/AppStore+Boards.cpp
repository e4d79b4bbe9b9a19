// Leaderboard and fine board loads.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

// Each board has an outer load that runs under a name through m_loads and a fetch that makes the
// request. The fetch notes the scope before it suspends and compares it afterwards, so a reply
// that arrives after a change of scope leaves board, error text and loading flag untouched. A
// failed request doesn't throw out of the fetch; it is kept and turned into the board's error
// text.
QCoro::Task<void> AppStore::loadLeaderboard() {
    if (!activeTeam())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("ranks"), [this]() { return fetchLeaderboard(); }));
}

QCoro::Task<void> AppStore::fetchLeaderboard() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    setRanksLoading(true);
    setRanksError(std::nullopt);
    std::exception_ptr failure;
    try {
        auto board = co_await guarded(apiGet<Leaderboard>(QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/leaderboard")));
        if (scope() == captured)
            setLeaderboard(board.withoutIdleGuests());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        // shownError can give no text; the error then stays cleared from the start of the fetch.
        if (const auto text = shownError(failure))
            setRanksError(*text);
    }
    if (scope() == captured)
        setRanksLoading(false);
}

QCoro::Task<void> AppStore::loadFineBoard() {
    if (!activeTeam())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("fineBoard"), [this]() { return fetchFineBoard(); }));
}

QCoro::Task<void> AppStore::fetchFineBoard() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    setFineBoardLoading(true);
    setFineBoardError(std::nullopt);
    std::exception_ptr failure;
    try {
        auto board = co_await guarded(apiGet<FineBoard>(QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/fines/board")));
        if (scope() == captured)
            setFineBoard(std::move(board));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setFineBoardError(*text);
    }
    // After a change of scope the flag may describe a newer fetch, so the older one leaves it
    // alone.
    if (scope() == captured)
        setFineBoardLoading(false);
}
