// A coach's look back: the active team's past events, one page at a time, newest first.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include <QCoro/QCoroTask>

#include <algorithm>

QCoro::Task<void> AppStore::loadPastEvents(bool more) {
    if (!isCoach() || !activeTeam())
        co_return;
    if (more && !pastEventsCursor())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("pastEvents"), [this, more]() { return fetchPastEvents(more); }));
}

QCoro::Task<void> AppStore::fetchPastEvents(bool more) {
    // Everything is read when the load runs, not when it was asked for: two quick
    // requests for more load two consecutive pages.
    const auto team = activeTeam();
    if (!isCoach() || !team)
        co_return;
    const std::optional<QString> cursor = pastEventsCursor();
    if (more && !cursor)
        co_return;
    const QString teamID = team->id;
    const QUuid capturedScope = scope();
    const QUuid capturedVersion = eventsVersion();
    const auto stillCurrent = [&] { return scope() == capturedScope && eventsVersion() == capturedVersion; };

    setPastEventsLoading(true);
    setPastEventsError(std::nullopt);

    std::exception_ptr failure;
    try {
        QString path = QStringLiteral("events?period=past&dayStart=") + storesupport::queryValue(dayStartText()) +
                       QStringLiteral("&teamId=") + storesupport::queryValue(teamID);
        if (more)
            path += QStringLiteral("&cursor=") + storesupport::queryValue(*cursor);
        auto page = co_await guarded(apiGet<APIContracts::Events>(path));
        if (stillCurrent()) {
            QList<Event> list = more ? pastEvents() : QList<Event>();
            QSet<QString> seen;
            for (const Event& event : list)
                seen.insert(event.id);
            for (Event& event : page.events) {
                // Only this team's events; an event already loaded keeps its loaded copy.
                if (!(event.teamId == teamID) || seen.contains(event.id))
                    continue;
                seen.insert(event.id);
                list.append(std::move(event));
            }
            std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
            setPastEvents(std::move(list));
            setPastEventsCursor(page.nextCursor);
            setPastEventsLoaded(true);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && stillCurrent()) {
        if (const auto text = shownError(failure))
            setPastEventsError(*text);
    }
    if (scope() == capturedScope)
        setPastEventsLoading(false);
}
