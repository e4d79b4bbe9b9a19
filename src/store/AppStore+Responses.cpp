// Attendance, responses and the match-rating gate.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

namespace {
// Both keys always present; an empty reason travels as "".
MobileAPI::StringBody responseBody(ResponseStatus status, const QString& reason) {
    // Maps the status through coding::raw and passes the reason on untouched, so a caller with no
    // reason hands in an empty string.
    MobileAPI::StringBody body;
    body.insert(QStringLiteral("status"), coding::raw(status));
    body.insert(QStringLiteral("reason"), reason);
    return body;
}
} // namespace

// Fills the attendance lists of one event. A second call while the event is marked as loading
// returns at once without waiting for the first. Failures are not thrown to the caller: they end
// up in the attendee errors of the event.
QCoro::Task<void> AppStore::loadAttendance(QString eventID) {
    if (loadingAttendance().contains(eventID))
        co_return;
    const QUuid capturedScope = scope();
    const auto capturedEvent = versionOf(eventVersions(), eventID);
    const auto capturedAttendance = versionOf(attendanceVersions(), eventID);
    // An answer may be used only if neither the scope, the event nor its attendance was given a
    // new version during the wait. The lambda compares the live values with the captured ones, so
    // it has to be asked again after each wait.
    const auto counts = [&] {
        return scope() == capturedScope && versionOf(eventVersions(), eventID) == capturedEvent &&
               versionOf(attendanceVersions(), eventID) == capturedAttendance;
    };
    editLoadingAttendance([&](IdSet& set) { set.insert(eventID); });
    editAttendeeErrors([&](IdMap<QString>& map) { map.remove(eventID); });

    std::exception_ptr failure;
    try {
        const QString base = QStringLiteral("events/") + pathID(eventID);
        // A coach gets attendees, the members without an answer and positions in one reply. For
        // others only the attendees are replaced, and the other two maps stay as they are.
        if (isCoach()) {
            auto answer = co_await guarded(apiGet<APIContracts::CoachAttendance>(base + QStringLiteral("/attendance")));
            if (counts()) {
                editAttendees([&](auto& map) { map.insert(eventID, std::move(answer.attendees)); });
                editNoResponse([&](auto& map) { map.insert(eventID, std::move(answer.noResponse)); });
                const auto positions = positionsByUser(answer.positions.value_or(QList<EventPositions>{}));
                editEventPositions([&](auto& map) { map.insert(eventID, positions); });
            }
        } else {
            auto answer = co_await guarded(apiGet<APIContracts::Attendees>(base + QStringLiteral("/attendees")));
            if (counts())
                editAttendees([&](auto& map) { map.insert(eventID, std::move(answer.attendees)); });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // An outdated load drops its error as it drops its data. When shownError gives no text,
    // nothing is recorded.
    if (failure && counts()) {
        if (const auto text = shownError(failure))
            editAttendeeErrors([&](IdMap<QString>& map) { map.insert(eventID, *text); });
    }
    // An outdated load must leave the mark alone. If invalidateEvent clears it and a second load
    // sets it again, the first load finishing late would otherwise take away the mark of the
    // second.
    if (counts())
        editLoadingAttendance([&](IdSet& set) { set.remove(eventID); });
}

QHash<QString, EventPositions> AppStore::positionsByUser(const QList<EventPositions>& positions) {
    QHash<QString, EventPositions> byUser;
    for (const EventPositions& entry : positions)
        byUser.insert(entry.userId, entry); // a later entry of the same user wins
    return byUser;
}

// Does all the checks before a response is sent and builds the path. It throws before saveResponse
// has marked anything, so a refusal leaves no state to undo.
QString AppStore::checkedResponsePath(const QString& eventID, const std::optional<QString>& userID) const {
    if (saving().contains(eventID) || eventWrites().contains(eventID))
        throw APIError::server(409, QStringLiteral("A change is already being saved."));
    if (loadingDetails().contains(eventID))
        throw APIError::server(409, QStringLiteral("Response details are refreshing. Please try again."));
    // Without a userID the response is the viewer's own. Naming another user, or any user while no
    // bootstrap is held, needs a coach.
    const auto boot = bootstrap();
    if (userID && (!boot || *userID != boot->user.id) && !isCoach())
        throw APIError::accessDenied();
    // The event's details must be held and belong to the active team. With an active team and no
    // details, detailTeam is empty, the two differ and access is refused.
    std::optional<QString> detailTeam;
    if (const auto found = details().constFind(eventID); found != details().cend())
        detailTeam = found->event.teamId;
    const auto team = activeTeam();
    if (detailTeam != (team ? std::optional(team->id) : std::nullopt))
        throw APIError::accessDenied();
    // For event e1 the path ends in e1/rsvp for the viewer, and in e1/rsvp/u7 when user u7 is
    // named, provided pathID leaves these IDs unchanged.
    QString path = QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/rsvp");
    if (userID)
        path += QLatin1Char('/') + pathID(*userID);
    return path;
}

// Invalidating comes first, so loads begun before the save can't write their older lists over the
// row that recordResponse puts in. The rest is for the viewer's own response: confirmedResponses
// is keyed by event alone, and another member's answer there would be shown as the viewer's.
void AppStore::applySavedResponse(const APIContracts::Mutation::Response& rsvp, const QString& eventID) {
    invalidateEvent(eventID);
    recordResponse(rsvp, eventID, std::nullopt);
    const auto account = bootstrap();
    if (!account || rsvp.userId != account->user.id)
        return;
    editConfirmedResponses([&](auto& map) { map.insert(eventID, rsvp); });
    setListedResponses(eventID, {Event::SavedResponse{rsvp.status, rsvp.userId}});
}

bool AppStore::reloadsSquadFor(const QString& eventID) const {
    const auto home = squad();
    return home && home->nextTraining && home->nextTraining->id == eventID;
}

// The coroutine keeps only plain locals across its waits; the checks and the writes
// live in ordinary functions (g++ 12 mishandles some locals of coroutine frames).
QCoro::Task<void> AppStore::saveResponse(QString eventID, std::optional<QString> userID, ResponseStatus status,
                                         QString reason) {
    const QString path = checkedResponsePath(eventID, userID);
    const QString method = userID ? QStringLiteral("PATCH") : QStringLiteral("PUT");
    const MobileAPI::StringBody body = responseBody(status, reason);
    const QUuid captured = scope();
    // Set with no wait after the check in checkedResponsePath, so a second save of the same event
    // can't slip in between.
    editSaving([&](IdSet& set) { set.insert(eventID); });
    std::exception_ptr failure;
    bool superseded = false;
    try {
        const APIContracts::Mutation mutation = co_await guarded(apiSend<APIContracts::Mutation>(path, method, body));
        if (scope() != captured) {
            superseded = true;
        } else {
            applySavedResponse(mutation.rsvp, eventID);
            // These reloads run after applySavedResponse has cleared the loading marks. With an
            // old attendance mark still set, loadAttendance would return at once and fetch
            // nothing.
            co_await guarded(loadEventDetail(eventID));
            co_await guarded(loadAttendance(eventID));
            if (reloadsSquadFor(eventID))
                co_await guarded(refreshSquad());
            if (eventCards().contains(eventID))
                co_await guarded(loadEventCards(eventID));
            // The scope may also change during the reloads, so it is compared once more before the
            // save counts as done.
            superseded = scope() != captured;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A save overtaken by a scope change ends as ScopeChanged, even though the request itself
    // succeeded.
    if (!failure && superseded)
        failure = std::make_exception_ptr(ScopeChanged());
    if (!failure) {
        editSaving([&](IdSet& set) { set.remove(eventID); });
        co_return;
    }
    // Runs after the catch block because co_await is not allowed inside a handler. The scope is
    // compared again after handleSessionExpiry, so ratings are loaded only if it still holds.
    if (scope() == captured && !superseded) {
        handleSessionExpiry(failure);
        if (scope() == captured && isServerError(failure, 409, QStringLiteral("MatchRatingRequired")))
            co_await guarded(loadPendingMatchRatings());
    }
    // After a scope change the saving set is left alone, since a mark for this event may then
    // belong to a save of the new scope.
    if (scope() == captured)
        editSaving([&](IdSet& set) { set.remove(eventID); });
    std::rethrow_exception(failure);
}

// The first source that knows the event wins: the response confirmed by a save, then the viewer's
// response in the details, then the one stored in the event itself. A just saved answer thus shows
// even while the other two are older.
std::optional<ResponseStatus> AppStore::responseStatus(const Event& event) const {
    if (const auto confirmed = confirmedResponses().constFind(event.id); confirmed != confirmedResponses().cend())
        return confirmed->status;
    if (const auto detail = details().constFind(event.id); detail != details().cend() && detail->viewerRsvp)
        return detail->viewerRsvp->status;
    const auto boot = bootstrap();
    return event.savedStatus(boot ? std::optional(boot->user.id) : std::nullopt);
}

// New version IDs make running loads that captured the old ones drop their answers. Such loads no
// longer clear their own marks, so the marks are removed here, which also lets a new load start at
// once.
void AppStore::invalidateEvent(QString eventID) {
    editEventVersions([&](IdMap<QUuid>& map) { map.insert(eventID, QUuid::createUuid()); });
    setEventsVersion(QUuid::createUuid());
    editLoadingDetails([&](IdSet& set) { set.remove(eventID); });
    editLoadingAttendance([&](IdSet& set) { set.remove(eventID); });
    editLoadingTrainingPlayers([&](IdSet& set) { set.remove(eventID); });
    editGeneratingGroups([&](IdSet& set) { set.remove(eventID); });
    editTrainingPlayers([&](auto& map) { map.remove(eventID); });
}

QList<AttendanceEntry> AppStore::attendanceEntries(const QString& eventID) const {
    return AttendanceEntry::build(attendees().value(eventID), noResponse().value(eventID));
}

// Puts one response into the held lists without a request. If no member is given, the person is
// looked up among attendees and those without an answer. If found in neither, the lists stay
// unchanged, since a row can't be built without a person.
void AppStore::recordResponse(APIContracts::Mutation::Response response, QString eventID,
                              std::optional<Attendee::Member> member) {
    std::optional<Attendee::Member> person = std::move(member);
    if (!person) {
        for (const AttendanceEntry& entry : attendanceEntries(eventID))
            if (entry.user.id == response.userId) {
                person = entry.user;
                break;
            }
        if (!person)
            return;
    }
    QList<Attendee> rows = attendees().value(eventID);
    // A user who already has a row keeps its ID. A first answer from user u7 gets the ID
    // response-u7 until a load replaces the list.
    QString rowID = QStringLiteral("response-") + response.userId;
    for (const Attendee& row : rows)
        if (row.user.id == response.userId) {
            rowID = row.id;
            break;
        }
    // Removing every row of the user before appending leaves exactly one, and it moves to the end
    // of the list.
    rows.removeIf([&](const Attendee& row) { return row.user.id == response.userId; });
    rows.append(Attendee{rowID, response.status, response.reason, *person});
    editAttendees([&](auto& map) { map.insert(eventID, std::move(rows)); });
    // The check keeps operator[] from creating an empty list for an event whose unanswered members
    // were not loaded, which would look as if everyone had answered.
    if (noResponse().contains(eventID))
        editNoResponse([&](auto& map) {
            map[eventID].removeIf([&](const Attendee::Member& m) { return m.id == response.userId; });
        });
}
