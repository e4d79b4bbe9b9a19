// Event detail, with the coach's local video grant.
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

#include <QPointer>

#include <utility>
#include <vector>

using namespace storesupport;

// Loads the detail of one event or of a batch, stores it and copies the viewer's own answer into
// the event list. Each load remembers the scope and the event's version at its start and writes
// its result only while both still hold. For a coach's training or game it also records or revokes
// the local video grant before the detail is stored. A batch uses two shared holds: one gathers
// answers for the list so they can be written together, the other keeps grant writes back until
// the loads have let go of it.
QCoro::Task<void> AppStore::loadEventDetail(QString eventID) {
    std::shared_ptr<void> none;
    co_await guarded(loadEventDetail(std::move(eventID), none));
}

// The caller may pass a hold on grant writes; this load must let go of it on every path as soon as
// it has no more grant to add, or the batch's write is kept waiting.
QCoro::Task<void> AppStore::loadEventDetail(QString eventID, std::shared_ptr<void> grantHold) {
    if (loadingDetails().contains(eventID)) {
        // The load in flight may have been answered before what this call asks for (the
        // event moved in a list loaded since): it loads once more as it ends.
        m_detailsAskedAgain.insert(eventID);
        grantHold.reset(); // the frame, and what it holds, lives as long as the caller's task
        co_return;
    }
    // Clears an old request for a repeat: this load starts now, so only calls made from here on
    // need another one.
    m_detailsAskedAgain.remove(eventID);
    const QUuid capturedScope = scope();
    const std::optional<QUuid> capturedVersion = versionOf(eventVersions(), eventID);
    // Must be asked again after every wait, since a team switch or a change to the event can
    // happen during it.
    const auto stillCurrent = [&] {
        return scope() == capturedScope && versionOf(eventVersions(), eventID) == capturedVersion;
    };
    editLoadingDetails([&](IdSet& set) { set.insert(eventID); });
    editDetailErrors([&](IdMap<QString>& map) { map.remove(eventID); });

    // The error is kept and handled after the try block because C++ allows no co_await inside a
    // catch handler.
    std::exception_ptr failure;
    bool foreign = false;
    try {
        EventDetail detail = co_await guarded(apiGet<EventDetail>(QStringLiteral("events/") + pathID(eventID)));
        const auto team = activeTeam();
        const std::optional<QString> teamID = team ? std::optional(team->id) : std::nullopt;
        if (stillCurrent() && detail.event.teamId == teamID) {
            bool keep = true;
            const auto boot = bootstrap();
            const QString type = detail.event.type;
            if (boot && team && team->isCoach(boot->user.role) &&
                (type == QLatin1String("TRAINING") || type == QLatin1String("GAME"))) {
                // Both IDs are copied before the wait and compared with the fresh bootstrap, so a
                // change of account during it cannot earn a grant.
                const QString accountID = boot->user.id;
                const QString activeTeamID = team->id;
                const auto fresh = co_await guarded(currentBootstrap());
                if (!stillCurrent()) {
                    keep = false;
                } else {
                    // Stays false unless the fresh answer has the same account and still shows it
                    // as coach of the same team.
                    bool verified = false;
                    if (fresh.user.id == accountID)
                        for (const Team& t : fresh.teams)
                            if (t.id == activeTeamID && t.isCoach(fresh.user.role))
                                verified = true;
                    if (verified) {
                        // In the held batch first, then the hold goes: the batch's write waits for it.
                        QCoro::Task<void> grant =
                            m_localVideos->recordGrant(accountID, activeTeamID, detail.event.id, detail.event.title);
                        grantHold.reset();
                        co_await guarded(std::move(grant));
                    } else {
                        // Released before the wait, so that this revocation does not hold up the
                        // batch's write.
                        grantHold.reset();
                        co_await guarded(m_localVideos->revokeGrant(detail.event.id));
                    }
                    // Recording or revoking took time, so the detail is stored only if nothing has
                    // changed meanwhile.
                    keep = stillCurrent();
                }
            }
            if (keep) {
                storeDetail(eventID, std::move(detail));
                noteAnswered(QStringLiteral("detail:") + eventID, versionOf(eventVersions(), eventID));
            }
        } else if (stillCurrent()) {
            foreign = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    grantHold.reset(); // asks for no grant (any more): the held batch need not wait for it
    if (failure && stillCurrent()) {
        // A missing event or refused access ends the grant; other failures, such as a lost
        // connection, leave it as it is. An error while revoking is swallowed so that the load's
        // own error is the one shown.
        if (isServerStatus(failure, 404) || isAPIError(failure, APIError::Kind::accessDenied)) {
            try {
                co_await guarded(m_localVideos->revokeGrant(eventID));
            } catch (...) {
            }
        }
        // Asked again because the revocation above may have waited.
        if (stillCurrent()) {
            if (const auto text = shownError(failure))
                editDetailErrors([&](IdMap<QString>& map) { map.insert(eventID, *text); });
        }
    }
    if (foreign && stillCurrent()) {
        // Another team's event (or no team active): refused, so no screen waits for it.
        if (const auto text = shownError(std::make_exception_ptr(APIError::accessDenied())))
            editDetailErrors([&](IdMap<QString>& map) { map.insert(eventID, *text); });
    }
    if (stillCurrent()) {
        editLoadingDetails([&](IdSet& set) { set.remove(eventID); });
        // Removing the mark tells whether a call came in during this load. If so, one more load
        // runs, however many calls there were, and this task ends only after it.
        if (m_detailsAskedAgain.remove(eventID))
            co_await guarded(loadEventDetail(std::move(eventID)));
    }
}

// A QCoro task starts when it is called, so the loop sets all loads going before the first is
// awaited. An ID listed twice returns at once while its first load runs and makes that one load
// again.
QCoro::Task<void> AppStore::loadEventDetails(QStringList eventIDs) {
    // Its release at the end of the batch calls writeListedResponses, so three answers can cost
    // one edit of the list instead of three.
    std::shared_ptr<void> listed = holdListedResponses();
    std::shared_ptr<void> grantHold = m_localVideos->holdGrantWrites();
    std::vector<QCoro::Task<void>> loads;
    loads.reserve(eventIDs.size());
    for (QString& eventID : eventIDs)
        loads.push_back(loadEventDetail(std::move(eventID), grantHold));
    // The loads have their own copies; keeping this one while awaiting them would keep the grant
    // write waiting for the whole batch.
    grantHold.reset();
    for (QCoro::Task<void>& load : loads)
        co_await guarded(std::move(load));
}

std::shared_ptr<void> AppStore::holdListedResponses() {
    if (auto held = m_listedResponsesHold.lock())
        return held;
    QPointer<AppStore> self(this);
    // The pointer is null and only its lifetime matters: the deleter still runs when the last copy
    // goes. The QPointer covers a store destroyed before that.
    std::shared_ptr<void> hold(nullptr, [self](void*) {
        if (self)
            self->writeListedResponses();
    });
    m_listedResponsesHold = hold;
    return hold;
}

void AppStore::writeListedResponses() {
    if (m_heldListedResponses.isEmpty())
        return;
    // One pass over the list and one announcement for every answer held.
    QHash<QString, QList<Event::SavedResponse>> held = std::exchange(m_heldListedResponses, {});
    bool listed = false;
    {
        const QList<Event> events = this->events(); // shares the stored list; released before the edit
        for (const Event& event : events)
            if (held.contains(event.id)) {
                listed = true;
                break;
            }
    }
    // Without a match the list is not edited, so nothing is announced.
    if (!listed)
        return;
    editEvents([&](QList<Event>& stored) {
        for (Event& event : stored)
            if (const auto found = held.find(event.id); found != held.end())
                event.rsvps = std::move(*found);
    });
}

void AppStore::storeDetail(const QString& eventID, EventDetail detail) {
    // Read first, because the next line moves the detail away.
    std::optional<QList<Event::SavedResponse>> rsvps = listedResponses(detail);
    editDetails([&](IdMap<EventDetail>& map) { map.insert(eventID, std::move(detail)); });
    editConfirmedResponses([&](auto& map) { map.remove(eventID); });
    if (rsvps)
        setListedResponses(eventID, std::move(*rsvps));
}

// No value means no bootstrap, and the list is left alone. An empty list means the viewer has not
// answered, and it clears what the event list shows.
std::optional<QList<Event::SavedResponse>> AppStore::listedResponses(const EventDetail& detail) const {
    const auto boot = bootstrap();
    if (!boot)
        return std::nullopt;
    QList<Event::SavedResponse> rsvps;
    if (detail.viewerRsvp)
        rsvps.append(Event::SavedResponse{detail.viewerRsvp->status, boot->user.id});
    return rsvps;
}

void AppStore::setListedResponses(const QString& eventID, QList<Event::SavedResponse> rsvps) {
    // While a batch hold is alive the answer is only noted; a later one for the same event
    // replaces it.
    if (!m_listedResponsesHold.expired()) {
        m_heldListedResponses.insert(eventID, std::move(rsvps));
        return;
    }
    // Stays at -1 when the event is not in the list, and then there is nothing to update. Nothing
    // waits between the search and the edit, so the index stays right.
    qsizetype index = -1;
    {
        const QList<Event> listed = events(); // shares the stored list; released before the edit
        for (qsizetype i = 0; i < listed.size() && index < 0; ++i)
            if (listed[i].id == eventID)
                index = i;
    }
    if (index < 0)
        return;
    editEvents([&](QList<Event>& stored) { stored[index].rsvps = std::move(rsvps); });
}
