// The active team's roster as its coaches see it: loaded whole, kept until a team switch.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include "api/contracts/MemberContracts.h"

using namespace storesupport;

QCoro::Task<void> AppStore::loadRoster() {
    if (!isCoach() || !activeTeam())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("roster"), [this]() { return fetchRoster(); }));
}

QCoro::Task<void> AppStore::fetchRoster() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QUuid captured = scope();
    setRosterLoading(true);
    setRosterError(std::nullopt);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("teams/") + pathID(team->id) + QStringLiteral("/members");
        APIContracts::Roster roster = co_await guarded(apiGet<APIContracts::Roster>(path));
        if (scope() == captured) {
            setTeamMembers(std::move(roster.members));
            setRosterLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        if (const auto text = shownError(failure))
            setRosterError(*text);
    }
    if (scope() == captured)
        setRosterLoading(false);
}
