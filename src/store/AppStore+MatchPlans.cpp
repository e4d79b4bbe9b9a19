// Match plan loads with the on-device copies of shared plans, and the next match's plan.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include "api/URLError.h"

using namespace storesupport;

namespace {
// Loads match plans, keeps a copy of each on the device and falls back to that copy when the
// connection fails. loadMatchPlan stores a good reply in memory and in the cache; only a URLError
// leads to restoreOfflineMatchPlan. Plan writes share storeOfflineMatchPlan and endMatchPlanFlag,
// so both must work for loads and writes.
bool isURLError(const std::exception_ptr& error) {
    try {
        // The type of a held exception shows only when it is thrown again; the pointer must not be
        // null.
        std::rethrow_exception(error);
    } catch (const URLError&) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

bool AppStore::isUpcomingAttendedMatch(const Event& event, const QDateTime& now) const {
    if (event.type != QLatin1String("GAME") || responseStatus(event) != ResponseStatus::going)
        return false;
    // The match counts until the end of its own day in the user's calendar.
    const QDateTime local = event.date.toTimeZone(now.timeZone());
    // A match at 18:00 on 5 May counts until 6 May begins, so it is still upcoming at 23:30.
    const QDateTime dayAfter = local.date().addDays(1).startOfDay(now.timeZone());
    return dayAfter.isValid() && dayAfter > now;
}

QCoro::Task<void> AppStore::prefetchNextMatchPlan() {
    const QDateTime now = m_now();
    const QList<Event> list = events();
    // Takes the first match that fits in the order of events() and loads no other.
    for (const Event& event : list)
        if (isUpcomingAttendedMatch(event, now)) {
            co_await guarded(loadMatchPlan(event.id));
            co_return;
        }
}

QCoro::Task<void> AppStore::loadMatchPlan(QString eventID) {
    // A second call returns at once and does not wait for the running load.
    if (loadingMatchPlans().contains(eventID))
        co_return;
    const QUuid captured = scope();
    editLoadingMatchPlans([&](IdSet& set) { set.insert(eventID); });
    std::exception_ptr failure;
    try {
        auto answer = co_await guarded(apiGet<MatchPlanContracts::Read>(MatchPlan::apiPath(eventID)));
        if (scope() == captured) {
            const auto plan = answer.plan;
            editMatchPlans([&](auto& map) { map.insert(eventID, std::move(answer)); });
            editMatchPlanErrors([&](IdMap<QString>& map) { map.remove(eventID); });
            storeOfflineMatchPlan(plan, eventID);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled load leaves neither an error nor a restored copy.
    if (failure && scope() == captured && !isCancelled(failure)) {
        handleSessionExpiry(failure);
        // Only a missing connection falls back to the device copy; a server's refusal never does.
        const bool restored = scope() == captured && isURLError(failure) && restoreOfflineMatchPlan(eventID);
        if (!restored)
            editMatchPlanErrors([&](IdMap<QString>& map) { map.insert(eventID, APIError::userMessage(failure)); });
    }
    endMatchPlanFlag(MatchPlanFlag::loading, eventID, captured);
}

void AppStore::storeOfflineMatchPlan(std::optional<MatchPlan> plan, QString eventID) {
    // Fresh data has arrived, so the plan no longer counts as an offline copy.
    if (offlineMatchPlans().contains(eventID))
        editOfflineMatchPlans([&](auto& map) { map.remove(eventID); });
    const auto boot = bootstrap();
    if (!boot || !m_matchPlanCache)
        return;
    m_matchPlanCache->store(plan, eventID, boot->user.id, m_now().toUTC());
}

bool AppStore::restoreOfflineMatchPlan(const QString& eventID) {
    const auto boot = bootstrap();
    if (!boot || !m_matchPlanCache)
        return false;
    const auto copy = m_matchPlanCache->entry(eventID, boot->user.id);
    const auto team = activeTeam();
    // The cache is read by event and user, so the team must be checked separately.
    if (!copy || !team || copy->plan.teamId != team->id)
        return false;
    const auto held = matchPlans().constFind(eventID);
    // A plan already in memory is kept. Otherwise the copy goes in without the manage right, which
    // blocks edits to it.
    if (held == matchPlans().cend() || !held->plan)
        editMatchPlans([&](auto& map) { map.insert(eventID, MatchPlanContracts::Read{copy->plan, false}); });
    editOfflineMatchPlans([&](auto& map) { map.insert(eventID, copy->fetchedAt); });
    editMatchPlanErrors([&](IdMap<QString>& map) { map.remove(eventID); });
    return true;
}

// After a scope change the marks belong to the new scope, so removing one could end a mark set
// there.
void AppStore::endMatchPlanFlag(MatchPlanFlag flag, const QString& eventID, const QUuid& capturedScope) {
    if (scope() != capturedScope)
        return;
    if (flag == MatchPlanFlag::loading)
        editLoadingMatchPlans([&](IdSet& set) { set.remove(eventID); });
    else
        editMatchPlanWrites([&](IdSet& set) { set.remove(eventID); });
}
