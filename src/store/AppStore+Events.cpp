// Team data loads and event paging.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include "base/Dates.h"

#include <QCoro/QCoroTask>

using namespace storesupport;

namespace {
constexpr int pageSize = 50;
} // namespace

QCoro::Task<void> AppStore::loadTeamData() {
    // All four start before any is awaited; each reports into its own properties.
    auto events = [](AppStore* self) -> QCoro::Task<void> {
        co_await self->loadEvents();
        co_await self->prefetchNextMatchPlan();
    }(this);
    auto ranks = loadLeaderboard();
    auto fines = loadFineBoard();
    auto ratings = loadPendingMatchRatings();
    co_await events;
    co_await ranks;
    co_await fines;
    co_await ratings;
}

QCoro::Task<void> AppStore::loadEvents() {
    if (!activeTeam())
        co_return;
    co_await m_loads.run(QStringLiteral("events"), [this]() { return fetchEvents(); });
}

QString AppStore::dayStartText() const {
    const QDateTime now = m_now();
    const QDateTime midnight = now.date().startOfDay(now.timeZone());
    return formatServerDate(midnight);
}

QCoro::Task<void> AppStore::fetchEvents() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QString teamID = team->id;
    const QUuid capturedScope = scope();
    const QUuid capturedVersion = eventsVersion();
    const auto stillCurrent = [&] { return scope() == capturedScope && eventsVersion() == capturedVersion; };

    setEventsLoading(true);
    setEventsError(std::nullopt);

    std::exception_ptr failure;
    try {
        const QString base = QStringLiteral("events?limit=%1&dayStart=").arg(pageSize) + queryValue(dayStartText());
        QList<Event> collected;
        QSet<QString> pageEnds;
        std::optional<QString> cursor;
        bool dropped = false;
        for (;;) {
            const QString path = cursor ? base + QStringLiteral("&cursor=") + queryValue(*cursor) : base;
            const auto page = co_await apiGet<APIContracts::Events>(path);
            if (!stillCurrent()) {
                dropped = true;
                break;
            }
            for (const Event& event : page.events)
                if (event.teamId == teamID)
                    collected.append(event);
            if (!page.nextCursor || page.events.isEmpty())
                break;
            const QString lastID = page.events.last().id;
            if (pageEnds.contains(lastID))
                throw APIError::invalidResponse(); // the server is repeating itself
            pageEnds.insert(lastID);
            cursor = page.nextCursor;
        }
        if (!dropped) {
            setEvents(orderedEvents(std::move(collected)));
            setEventsLoaded(true);
            if (!events().isEmpty())
                co_await loadEventDetail(events().first().id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && stillCurrent()) {
        handleSessionExpiry(failure);
        if (!isCancelled(failure))
            setEventsError(APIError::userMessage(failure));
    }
    if (scope() == capturedScope)
        setEventsLoading(false);
}

QList<Event> AppStore::orderedEvents(QList<Event> gathered) {
    QSet<QString> seen;
    QList<Event> kept;
    kept.reserve(gathered.size());
    for (Event& event : gathered) {
        if (seen.contains(event.id))
            continue;
        seen.insert(event.id);
        kept.append(std::move(event));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Event& a, const Event& b) { return a.date < b.date; });
    return kept;
}
