// A coach's writes to one event: deletion, guests, positions, saving the event and
// moving a training out of a closed hall. The four event writes share one admission
// check and one write key per event in `eventWrites`; a team switch while a write waits
// drops its answer and ends it as cancelled.
#include "store/AppStore.h"
#include "api/contracts/Success.h"
#include "events/HallMove.h"
#include "store/AppStoreRequests.h"
#include "base/OneLineText.h"
#include "store/StoreSupport.h"

#include "api/contracts/EventContracts.h"
#include "base/async/Cancellation.h"
#include "events/TextLength.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>

using namespace storesupport;

namespace {

// Sends a coach's changes to an event and brings the stored state in line with the answer. A write
// first runs its checks, which throw, then captures the scope and puts its key into eventWrites,
// so a refused call leaves no key behind. After a wait it makes sure that the store still exists
// and the scope is the same before it touches state. Success ends in finishEventWrite and failure
// in failEventWrite, which both release the key, and the error goes on to the caller. Reading
// guests or hall options takes no key.
const QStringList& eventEditingPositionCodes() {
    static const QStringList codes{QStringLiteral("OUTSIDE"), QStringLiteral("OPPOSITE"), QStringLiteral("SETTER"),
                                   QStringLiteral("MIDDLE"),  QStringLiteral("LIBERO"),   QStringLiteral("UNIVERSAL")};
    return codes;
}

QString eventEditingBusy() { return QStringLiteral("A change is already being saved."); }

// The hall-move request: the chosen free time.
struct EventEditingMove {
    QString hallSectionId;
    QString startTime;
    QString endTime;
    static constexpr auto coding = coding::fields(coding::field("hallSectionId", &EventEditingMove::hallSectionId),
                                                  coding::field("startTime", &EventEditingMove::startTime),
                                                  coding::field("endTime", &EventEditingMove::endTime));
};

// The ID is not used after decoding; moveTraining takes a decoded answer as the sign that the move
// succeeded.
struct EventEditingMoved {
    std::optional<QString> id;
    static constexpr auto coding = coding::fields(coding::field("id", &EventEditingMoved::id));
};

} // namespace

// Reports refusal by throwing and changes nothing, so it has to run before the key is set.
void AppStore::checkEventWrite(const QString& eventID) const {
    if (!isCoach())
        throw APIError::accessDenied();
    // Stays empty when no detail is stored. With team "7" active, an event whose detail was never
    // loaded is therefore refused just like one of team "8".
    std::optional<QString> detailTeam;
    {
        const auto stored = details();
        if (const auto found = stored.constFind(eventID); found != stored.cend())
            detailTeam = found->event.teamId;
    }
    const auto team = activeTeam();
    const std::optional<QString> teamID = team ? std::optional(team->id) : std::nullopt;
    if (detailTeam != teamID)
        throw APIError::accessDenied();
    // A key in either set means a write is under way; a second one is turned away with 409, not
    // queued.
    if (eventWrites().contains(eventID) || saving().contains(eventID))
        throw APIError::server(409, eventEditingBusy());
}

void AppStore::finishEventWrite(const QString& key, const QUuid& capturedScope) {
    // After a team switch the set belongs to the new scope, so an old write must not take a key
    // out of it.
    if (scope() == capturedScope)
        editEventWrites([&](IdSet& set) { set.remove(key); });
}

void AppStore::failEventWrite(std::exception_ptr failure, const QString& key, const QUuid& capturedScope) {
    // Session handling is limited to the scope the write began in; a late failure from before a
    // switch must not act on the present one.
    if (scope() == capturedScope)
        handleSessionExpiry(failure);
    finishEventWrite(key, capturedScope);
}

// Removes what the store keeps under this event. Each part is edited only if it has the event,
// which spares the others a needless change.
void AppStore::dropEvent(const QString& eventID) {
    invalidateEvent(eventID);
    const auto without = [&](QList<Event>& list) {
        list.removeIf([&](const Event& e) { return e.id == eventID; });
    };
    if (std::any_of(events().cbegin(), events().cend(), [&](const Event& e) { return e.id == eventID; }))
        editEvents(without);
    if (std::any_of(pastEvents().cbegin(), pastEvents().cend(), [&](const Event& e) { return e.id == eventID; }))
        editPastEvents(without);
    if (details().contains(eventID))
        editDetails([&](auto& map) { map.remove(eventID); });
    if (detailErrors().contains(eventID))
        editDetailErrors([&](auto& map) { map.remove(eventID); });
    if (attendees().contains(eventID))
        editAttendees([&](auto& map) { map.remove(eventID); });
    if (noResponse().contains(eventID))
        editNoResponse([&](auto& map) { map.remove(eventID); });
    if (attendeeErrors().contains(eventID))
        editAttendeeErrors([&](auto& map) { map.remove(eventID); });
    if (confirmedResponses().contains(eventID))
        editConfirmedResponses([&](auto& map) { map.remove(eventID); });
    if (trainingPlayers().contains(eventID))
        editTrainingPlayers([&](auto& map) { map.remove(eventID); });
    if (trainingPlayerErrors().contains(eventID))
        editTrainingPlayerErrors([&](auto& map) { map.remove(eventID); });
    if (pointAwardErrors().contains(eventID))
        editPointAwardErrors([&](auto& map) { map.remove(eventID); });
    // Set even if no version was there: a new random value differs from any captured earlier, so
    // work begun before the deletion can tell that it is outdated.
    editPointAwardVersions([&](auto& map) { map.insert(eventID, QUuid::createUuid()); });
}

QCoro::Task<void> AppStore::deleteEvent(QString eventID) {
    checkEventWrite(eventID);
    const QString path = QStringLiteral("events/") + pathID(eventID);
    const QUuid captured = scope();
    editEventWrites([&](IdSet& set) { set.insert(eventID); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        co_await guarded(apiSend<APIContracts::Success>(path, QStringLiteral("DELETE"), std::nullopt));
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before any member is used, since the store may have been destroyed during the
    // request. There is then no key left to release.
    if (!self)
        throw CancelledError();
    // Turns a success that came too late into a failure, but a real error keeps its place.
    if (!failure && scope() != captured)
        failure = std::make_exception_ptr(ScopeChanged());
    if (failure) {
        failEventWrite(failure, eventID, captured);
        std::rethrow_exception(failure);
    }
    // The local copies go before the key does, so the event is not open to another write while it
    // is still listed.
    dropEvent(eventID);
    finishEventWrite(eventID, captured);
}

// Hands the guests straight to the caller and stores nothing, so it needs neither a write key nor
// a scope check.
QCoro::Task<QList<PredefinedGuest>> AppStore::loadEventGuests(QString eventID) {
    if (!isCoach())
        throw APIError::accessDenied();
    const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guests");
    const APIContracts::PredefinedGuests answer = co_await guarded(apiGet<APIContracts::PredefinedGuests>(path));
    QList<PredefinedGuest> guests = answer.guests;
    co_return guests;
}

// The reloads after a guest change; their failures stay in their own state.
QCoro::Task<void> AppStore::reloadAfterGuestChange(QString eventID, QUuid captured) {
    QPointer<AppStore> self(this);
    // The event's key is still held during both reloads, which run one after the other.
    co_await guarded(loadEventDetail(eventID));
    if (!self)
        throw CancelledError();
    co_await guarded(loadAttendance(eventID));
    if (!self)
        throw CancelledError();
    if (scope() != captured)
        throw ScopeChanged();
    // Ends the write that addGuest or removeGuest began; those two do not release the key
    // themselves on success.
    finishEventWrite(eventID, captured);
}

QCoro::Task<void> AppStore::addGuest(QString eventID, QString name) {
    checkEventWrite(eventID);
    // Trimmed before it is checked and sent: "  Ana " goes out as "Ana", and a name of spaces
    // alone counts as empty and is refused.
    const QString trimmed = oneLineText(name).trimmed();
    if (trimmed.isEmpty() || graphemeCount(trimmed) > kLongestGuestName)
        throw APIError::server(400, QStringLiteral("Enter a guest name up to 100 characters."));
    const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guests");
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("name"), trimmed);
    const QUuid captured = scope();
    editEventWrites([&](IdSet& set) { set.insert(eventID); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        const APIContracts::Mutation mutation = co_await guarded(apiSend<APIContracts::Mutation>(path, QStringLiteral("POST"), body));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        invalidateEvent(eventID);
        // Made from the ID the server answered with and the name just sent, so the guest can be
        // recorded before the reload brings the full list.
        const Attendee::Member guest{mutation.rsvp.userId, trimmed, std::nullopt, std::nullopt, true};
        recordResponse(mutation.rsvp, eventID, guest);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The caught error may be the cancellation thrown above for a destroyed store, so members
        // are used only if it still exists.
        if (self)
            failEventWrite(failure, eventID, captured);
        std::rethrow_exception(failure);
    }
    // Outside the try block: the server has accepted the guest by now, so trouble in the reload is
    // not treated as a failed write.
    co_await guarded(reloadAfterGuestChange(eventID, captured));
}

QCoro::Task<void> AppStore::removeGuest(QString eventID, QString guestID) {
    checkEventWrite(eventID);
    {
        // Needs the attendance to be loaded: without it the list is empty and the call is refused.
        // The guest flag keeps this route from being used on a regular member.
        const QList<Attendee> rows = attendees().value(eventID);
        const bool guest = std::any_of(rows.cbegin(), rows.cend(),
                                       [&](const Attendee& a) { return a.user.id == guestID && a.user.isGuest; });
        if (!guest)
            throw APIError::accessDenied();
    }
    const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/guests/") + pathID(guestID);
    const QUuid captured = scope();
    editEventWrites([&](IdSet& set) { set.insert(eventID); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        co_await guarded(apiSend<APIContracts::Success>(path, QStringLiteral("DELETE"), std::nullopt));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        invalidateEvent(eventID);
        // The check matters because operator[] would create an empty list for an event whose
        // attendance was never loaded.
        if (attendees().contains(eventID))
            editAttendees([&](auto& map) {
                map[eventID].removeIf([&](const Attendee& a) { return a.user.id == guestID; });
            });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            failEventWrite(failure, eventID, captured);
        std::rethrow_exception(failure);
    }
    co_await guarded(reloadAfterGuestChange(eventID, captured));
}

// Sets a player's position for this event, or clears it when no position is given.
QCoro::Task<void> AppStore::setEventPosition(QString eventID, QString userID, std::optional<QString> position) {
    checkEventWrite(eventID);
    {
        const auto positions = eventPositions();
        const auto found = positions.constFind(eventID);
        // Only a player who already has an entry in the event's positions can be given another
        // one.
        if (found == positions.cend() || !found->contains(userID))
            throw APIError::accessDenied();
    }
    // The comparison is exact: "SETTER" passes, "setter" is refused. No position at all passes
    // too, as that is how one is cleared.
    if (position && !eventEditingPositionCodes().contains(*position))
        throw APIError::accessDenied();
    const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/positions/") + pathID(userID);
    // Clearing sends an explicit null, {"position":null}, and does not leave the field out.
    const QJsonObject object{{QStringLiteral("position"), position ? QJsonValue(*position) : QJsonValue(QJsonValue::Null)}};
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const QUuid captured = scope();
    editEventWrites([&](IdSet& set) { set.insert(eventID); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        // Thrown inside the try block because the key is already set; the path below releases it.
        if (!m_api)
            throw CancelledError();
        const HTTPResult result = co_await guarded(m_api->send(path, QStringLiteral("PUT"), body));
        if (!self)
            throw CancelledError();
        const auto mutation = coding::decode<APIContracts::EventPositionMutation>(result.data, coding::wire());
        if (scope() != captured)
            throw ScopeChanged();
        // Stores the positions from the answer, not the one asked for, so the store follows what
        // the server decided.
        if (eventPositions().contains(eventID))
            editEventPositions([&](auto& map) { map[eventID].insert(userID, mutation.positions); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            failEventWrite(failure, eventID, captured);
        std::rethrow_exception(failure);
    }
    finishEventWrite(eventID, captured);
}

// Runs the checks for saving and merging and returns the key that the caller must then put into
// eventWrites.
QString AppStore::checkedEventSaveKey(const EventDraft& draft) const {
    if (!isCoach())
        throw APIError::accessDenied();
    const auto team = activeTeam();
    if (!team || team->id != draft.teamID)
        throw APIError::accessDenied();
    if (const auto message = draft.validationMessage())
        throw APIError::server(400, *message);
    // A new event has no ID yet, so the team stands in: "create-7" allows one creation at a time
    // for team 7. An edit uses the event's own ID, so it also excludes a deletion or guest change
    // of that event, while edits of two different events can overlap.
    QString key = QStringLiteral("create-") + draft.teamID;
    if (draft.eventID) {
        const auto stored = details();
        const auto found = stored.constFind(*draft.eventID);
        // An edit needs the stored detail, and it must belong to the draft's team.
        if (found == stored.cend() || found->event.teamId != std::optional(draft.teamID))
            throw APIError::accessDenied();
        key = *draft.eventID;
    }
    if (eventWrites().contains(key) || saving().contains(key))
        throw APIError::server(409, QStringLiteral("An event is already being saved."));
    return key;
}

// Puts a saved event into the details and into whichever list its date calls for, replacing the
// earlier copy.
void AppStore::storeSavedEvent(const Event& saved) {
    invalidateEvent(saved.id);
    EventDetail detail;
    {
        const auto stored = details();
        if (const auto previous = stored.constFind(saved.id); previous != stored.cend()) {
            // The saved event comes without replies, so those already known are carried over until
            // the detail is reloaded. A new event starts without them.
            detail.viewerRsvp = previous->viewerRsvp;
            detail.rsvpSummary = previous->rsvpSummary;
        }
    }
    detail.event = saved;
    editDetails([&](auto& map) { map.insert(saved.id, detail); });
    if (detailErrors().contains(saved.id))
        editDetailErrors([&](auto& map) { map.remove(saved.id); });
    const auto without = [&](QList<Event>& list) { list.removeIf([&](const Event& e) { return e.id == saved.id; }); };
    // The border is midnight in the clock's own time zone, not the present moment. At 15:00, a
    // training from 09:00 today still counts as upcoming and one from 23:00 yesterday as past.
    const QDateTime dayStart = m_now().date().startOfDay(m_now().timeZone());
    QList<Event> upcoming = events();
    QList<Event> past = pastEvents();
    // Taken out of both lists, as a new date may have moved the event from one to the other.
    without(upcoming);
    without(past);
    if (saved.date >= dayStart) {
        upcoming.append(saved);
        // Upcoming events run from the earliest on, past ones from the latest back. The stable
        // sort puts the saved event after others with the same date.
        std::stable_sort(upcoming.begin(), upcoming.end(), [](const Event& a, const Event& b) { return a.date < b.date; });
    } else {
        past.append(saved);
        std::stable_sort(past.begin(), past.end(), [](const Event& a, const Event& b) { return a.date > b.date; });
    }
    setEvents(upcoming);
    setPastEvents(past);
}

QCoro::Task<Event> AppStore::saveEvent(EventDraft draft) {
    const QString key = checkedEventSaveKey(draft);
    // With an ID the draft changes that event by PATCH; without one it is created by POST on the
    // collection.
    const QString path = draft.eventID ? QStringLiteral("events/") + pathID(*draft.eventID) : QStringLiteral("events");
    const QString method = draft.eventID ? QStringLiteral("PATCH") : QStringLiteral("POST");
    const EventDraft::Body body = draft.body();
    const QString teamID = draft.teamID;
    const QUuid captured = scope();
    editEventWrites([&](IdSet& set) { set.insert(key); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    Event saved;
    try {
        if (!m_api)
            throw CancelledError();
        const APIContracts::EventMutation mutation =
            co_await guarded(m_api->requestWith<APIContracts::EventMutation>(path, method, body));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        saved = mutation.event;
        // An answer for another team is rejected before anything of it is stored.
        if (saved.teamId != std::optional(teamID))
            throw APIError::invalidResponse();
        storeSavedEvent(saved);
        // Fetches the replies that the answer lacks. A failed request here is kept in the detail
        // errors by loadEventDetail, so the save itself still succeeds.
        co_await guarded(loadEventDetail(saved.id));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            failEventWrite(failure, key, captured);
        std::rethrow_exception(failure);
    }
    finishEventWrite(key, captured);
    co_return saved;
}

// Reads the event afresh and merges the draft with it. Nothing is stored; the caller gets the
// merge and decides what to do with it.
QCoro::Task<EventDraft::Merge> AppStore::mergeEventEdits(EventDraft draft, EventDraft::Body opened) {
    const QString key = checkedEventSaveKey(draft);
    if (!draft.eventID)
        throw APIError::accessDenied();
    const QString path = QStringLiteral("events/") + pathID(*draft.eventID);
    const QString teamID = draft.teamID;
    const QUuid captured = scope();
    // Holds the key although it only reads, so no other write from this store that checks the key
    // changes the event meanwhile.
    editEventWrites([&](IdSet& set) { set.insert(key); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    std::optional<EventDraft::Merge> merge;
    try {
        // Read past any load in flight: the event as it is saved at this moment.
        const EventDetail current = co_await guarded(apiGet<EventDetail>(path));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        // Both the ID and the team must match, or the draft would be merged with a different
        // event.
        if (current.event.id != *draft.eventID || current.event.teamId != std::optional(teamID))
            throw APIError::invalidResponse();
        merge = draft.mergedOnto(opened, current.event);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            failEventWrite(failure, key, captured);
        std::rethrow_exception(failure);
    }
    finishEventWrite(key, captured);
    // Without a failure the merge has been set, so it can be taken out here.
    co_return std::move(*merge);
}

// Returns the free times to the caller only; moveTraining takes one of them as its option.
QCoro::Task<HallMoveOptions> AppStore::loadHallMoveOptions(QString eventID) {
    if (!isCoach())
        throw APIError::accessDenied();
    const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/hall-move");
    const HallMoveOptions answer = co_await guarded(apiGet<HallMoveOptions>(path));
    HallMoveOptions copy = answer;
    co_return copy;
}

QCoro::Task<void> AppStore::moveTraining(QString eventID, HallMoveOption option) {
    // Has its own check instead of checkEventWrite: it needs no stored detail, and an event with a
    // write under way is refused as access denied, not with 409.
    if (!isCoach() || eventWrites().contains(eventID))
        throw APIError::accessDenied();
    const QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/hall-move");
    const EventEditingMove move{option.hallSectionId, option.startTime, option.endTime};
    const QUuid captured = scope();
    editEventWrites([&](IdSet& set) { set.insert(eventID); });
    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    try {
        if (!m_api)
            throw CancelledError();
        co_await guarded(m_api->requestWith<EventEditingMoved>(path, QStringLiteral("POST"), move));
        if (!self)
            throw CancelledError();
        if (scope() != captured)
            throw ScopeChanged();
        invalidateEvent(eventID);
        // Detail, event list and hall plan are reloaded in turn while the key is still held. The
        // store can disappear during each wait, hence the check after each.
        co_await guarded(loadEventDetail(eventID));
        if (!self)
            throw CancelledError();
        // Without an active team the event list is not reloaded.
        if (activeTeam())
            co_await guarded(loadEvents());
        if (!self)
            throw CancelledError();
        // The move takes a free hall time: the plan shows it once reloaded.
        if (hallTimes())
            co_await guarded(loadHallTimes());
        if (!self)
            throw CancelledError();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            failEventWrite(failure, eventID, captured);
        std::rethrow_exception(failure);
    }
    finishEventWrite(eventID, captured);
}
