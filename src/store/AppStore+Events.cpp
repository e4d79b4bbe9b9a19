// Team data loads and event paging.
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include "base/Dates.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <functional>
#include <memory>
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
    const auto stillCurrent = [this, capturedScope, capturedVersion] {
        return scope() == capturedScope && eventsVersion() == capturedVersion;
    };
    // A first list (or one a load left short) shows as its pages come in; a whole season held
    // stays until the new one replaces it whole.
    const bool progressive = !eventsLoaded() || eventsPartial();

    setEventsLoading(true);
    setEventsError(std::nullopt);

    // What the load has gathered so far, shared with the wait for the first rows' details.
    struct Paging {
        QList<Event> collected; // the kept events in page order
        QSet<QString> asked;    // the first rows whose details came with the list
        qsizetype shownCount = -1; // how many of the collected the list shows; -1: none yet
        bool complete = false;
        bool detailed = false;
    };
    auto paging = std::make_shared<Paging>();
    // The list as gathered: repeats dropped, sorted by date, the first rows with the answers
    // their own details brought. Marked partial until the last page is in.
    const auto announce = [this, paging] {
        QList<Event> ordered = orderedEvents(paging->collected);
        if (!paging->asked.isEmpty()) {
            // A detail's own answer replaces the list's, as when it comes after the list.
            const IdMap<EventDetail> held = details();
            for (Event& event : ordered)
                if (paging->asked.contains(event.id))
                    if (const auto found = held.constFind(event.id); found != held.cend())
                        if (auto rsvps = listedResponses(*found))
                            event.rsvps = std::move(*rsvps);
        }
        setEvents(std::move(ordered));
        setEventsLoaded(true);
        setEventsPartial(!paging->complete);
        paging->shownCount = paging->collected.size();
    };
    // The details of the first rows (their answer counts) are asked for as soon as their page
    // is in, all at once, and the list shows once they are in: a screen never shows these rows
    // before their counts. The paging goes on meanwhile. The first event's detail is always
    // asked for again; the others only when none is held. A coach's answers come one by one:
    // the grants they record are written together once each has asked for its own.
    const auto firstRows = [](AppStore* self, std::shared_ptr<Paging> paging, bool progressive,
                              std::function<bool()> current, std::function<void()> show) -> QCoro::Task<void> {
        const QList<Event> ordered = orderedEvents(paging->collected);
        std::vector<QCoro::Task<void>> detailLoads;
        std::shared_ptr<void> grantHold = self->m_localVideos->holdGrantWrites();
        const qsizetype detailed = std::min<qsizetype>(ordered.size(), eventsDetailedWithTheList);
        for (qsizetype i = 0; i < detailed; ++i) {
            const QString eventID = ordered.at(i).id;
            if (i == 0 || !self->details().contains(eventID)) {
                paging->asked.insert(eventID);
                detailLoads.push_back(self->loadEventDetail(eventID, grantHold));
            }
        }
        grantHold.reset();
        for (QCoro::Task<void>& load : detailLoads)
            co_await self->guarded(std::move(load));
        paging->detailed = true;
        if (progressive && current())
            show();
    };

    // Named: g++ 12 may destroy a temporary that initialises a coroutine parameter twice.
    const std::function<bool()> currentForRows = stillCurrent;
    const std::function<void()> showRows = announce;
    std::optional<QCoro::Task<void>> firstRowsLoad;
    std::exception_ptr failure;
    bool dropped = false;
    try {
        const QString base =
            QStringLiteral("events?limit=%1&dayStart=").arg(pageSize) + queryValue(dayStartText());
        QSet<QString> pageEnds;
        std::optional<QString> cursor;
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
            for (Event& event : page.events)
                if (event.teamId == teamID)
                    paging->collected.append(std::move(event));
            paging->complete = !more;
            if (!firstRowsLoad) {
                // The first screen's rows are in once a page brought as many as it shows.
                if (paging->complete || paging->collected.size() >= eventsDetailedWithTheList)
                    firstRowsLoad.emplace(firstRows(this, paging, progressive, currentForRows, showRows));
            } else if (progressive && paging->detailed &&
                       (paging->complete || paging->collected.size() >= 2 * paging->shownCount)) {
                // Later pages join the list shown as it doubles: each showing costs the whole
                // list, so a long season costs a few of them, not one per page.
                announce();
            }
            if (!more)
                break;
            if (pageEnds.contains(lastID))
                throw APIError::invalidResponse(); // the server is repeating itself
            if (pagesFetched >= maxEventPages)
                throw APIError::invalidResponse(); // a cursor chain without end
            pageEnds.insert(lastID);
            cursor = std::move(page.nextCursor);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (firstRowsLoad)
        co_await guarded(std::move(*firstRowsLoad));
    if (!failure && !dropped && stillCurrent()) {
        if (paging->shownCount != paging->collected.size() || eventsPartial())
            announce();
        noteAnswered(QStringLiteral("events"), eventsVersion());
    }
    // A later page that failed leaves the first ones shown, the list still marked partial.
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
