// Team data loads and event paging.
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include "base/Dates.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace storesupport;

namespace {
constexpr int pageSize = 50;
} // namespace

QCoro::Task<void> AppStore::loadTeamData(bool clubAdministrator) {
    // All start before any is awaited; each reports into its own properties.
    auto events = [](AppStore* self) -> QCoro::Task<void> {
        co_await self->guarded(self->loadEvents());
        co_await self->guarded(self->prefetchNextMatchPlan());
    }(this);
    auto ranks = loadLeaderboard();
    auto fines = loadFineBoard();
    auto ratings = loadPendingMatchRatings();
    // An administrator's sidebar shows the club's open referee duties: the board goes out with
    // the team's first requests, not once the shell is built, where at a slow round trip it
    // comes after the list and its details. It is the club's, so a team switch keeps the one
    // held; the load is the coalesced one the sidebar and the referees screen share.
    auto duties = [](AppStore* self, bool ask) -> QCoro::Task<void> {
        if (!ask)
            co_return;
        co_await self->guarded(
            self->m_loads.run(QStringLiteral("refereeDuties"), [self]() { return self->fetchRefereeDuties(); }));
    }(this, clubAdministrator && !refereeDuties());
    co_await guarded(std::move(events));
    co_await guarded(std::move(ranks));
    co_await guarded(std::move(fines));
    co_await guarded(std::move(ratings));
    co_await guarded(std::move(duties));
}

QCoro::Task<void> AppStore::loadEvents() {
    if (!activeTeam())
        co_return;
    co_await guarded(m_loads.run(QStringLiteral("events"), [this]() { return fetchEvents(); }));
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
        const QString base =
            QStringLiteral("events?limit=%1&dayStart=").arg(pageSize) + queryValue(dayStartText());
        // Each page's kept events stay in their own list (moved, never copied) and are
        // joined once at the end, so the gathered events are not moved again as the
        // list grows.
        std::vector<QList<Event>> pages;
        qsizetype gathered = 0;
        QSet<QString> pageEnds;
        std::optional<QString> cursor;
        bool dropped = false;
        for (int pagesFetched = 1;; ++pagesFetched) {
            const QString path = cursor ? base + QStringLiteral("&cursor=") + queryValue(*cursor) : base;
            auto page = co_await guarded(apiGet<APIContracts::Events>(path));
            if (!stillCurrent()) {
                dropped = true;
                break;
            }
            const bool more = page.nextCursor && !page.events.isEmpty();
            // The page end is the last event of the whole page, before the team filter.
            const QString lastID = more ? page.events.constLast().id : QString();
            QList<Event> kept = std::move(page.events);
            kept.removeIf([&teamID](const Event& event) { return !(event.teamId == teamID); });
            gathered += kept.size();
            if (!kept.isEmpty())
                pages.push_back(std::move(kept));
            if (!more)
                break;
            if (pageEnds.contains(lastID))
                throw APIError::invalidResponse(); // the server is repeating itself
            if (pagesFetched >= maxEventPages)
                throw APIError::invalidResponse(); // a cursor chain without end
            pageEnds.insert(lastID);
            cursor = std::move(page.nextCursor);
        }
        if (!dropped) {
            QList<Event> collected;
            if (pages.size() == 1) {
                collected = std::move(pages.front());
            } else {
                collected.reserve(gathered);
                for (QList<Event>& kept : pages)
                    std::move(kept.begin(), kept.end(), std::back_inserter(collected));
            }
            pages.clear();
            QList<Event> ordered = orderedEvents(std::move(collected));
            // The details of the first events (their answer counts) are asked for now, all
            // at once, and the list is announced once they are in: a screen never shows
            // these rows before their counts. The first event's detail is always asked for
            // again; the others only when none is held.
            // A coach's answers come one by one: the grants they record are written together
            // once each has asked for its own, in one save of the keyring item, not two.
            std::vector<QCoro::Task<void>> detailLoads;
            QSet<QString> asked;
            std::shared_ptr<void> grantHold = m_localVideos->holdGrantWrites();
            const qsizetype detailed = std::min<qsizetype>(ordered.size(), eventsDetailedWithTheList);
            for (qsizetype i = 0; i < detailed; ++i) {
                const QString eventID = ordered.at(i).id;
                if (i == 0 || !details().contains(eventID)) {
                    asked.insert(eventID);
                    detailLoads.push_back(loadEventDetail(eventID, grantHold));
                }
            }
            grantHold.reset();
            for (QCoro::Task<void>& load : detailLoads)
                co_await guarded(std::move(load));
            if (stillCurrent()) {
                // A detail's own answer replaces the list's, as when it comes after the list.
                const IdMap<EventDetail> held = details();
                for (Event& event : ordered)
                    if (asked.contains(event.id))
                        if (const auto found = held.constFind(event.id); found != held.cend())
                            if (auto rsvps = listedResponses(*found))
                                event.rsvps = std::move(*rsvps);
                setEvents(std::move(ordered));
                setEventsLoaded(true);
                noteAnswered(QStringLiteral("events"), eventsVersion());
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && stillCurrent()) {
        if (const auto text = shownError(failure))
            setEventsError(*text);
    }
    if (scope() == capturedScope)
        setEventsLoading(false);
}

QList<Event> AppStore::orderedEvents(QList<Event> gathered) {
    // Repeats are dropped in place (the first occurrence stays), then the list is
    // sorted stably by date unless it already is in order, as server pages are.
    QSet<QString> seen;
    seen.reserve(gathered.size());
    auto kept = gathered.begin();
    for (auto it = gathered.begin(), end = gathered.end(); it != end; ++it) {
        const qsizetype before = seen.size();
        seen.insert(it->id);
        if (seen.size() == before)
            continue;
        if (kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    gathered.erase(kept, gathered.end());
    const auto earlier = [](const Event& a, const Event& b) { return a.date < b.date; };
    if (!std::is_sorted(gathered.cbegin(), gathered.cend(), earlier))
        std::stable_sort(gathered.begin(), gathered.end(), earlier);
    return gathered;
}
