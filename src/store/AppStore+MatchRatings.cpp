// Match ratings: the pending list and the rating gate, a match's ratings view, the
// account's own rating and a coach's exclusions.
#include "store/AppStore.h"
#include "store/AppStoreRequests.h"
#include "store/StoreSupport.h"

using namespace storesupport;

namespace {

// Loads and saves match ratings and decides whether an unrated match blocks a training. Loads,
// saves and exclusions each keep a set of running keys, which removeMark clears only while the
// scope is unchanged. Loads keep their failures to themselves, while saves and exclusions rethrow
// them to the caller. saveMatchRating corrects the held data at once and then reloads both the
// pending list and the match's ratings.
QString ratingPath(const QString& eventID) {
    return QStringLiteral("events/") + pathID(eventID) + QStringLiteral("/match-rating");
}

} // namespace

// A failure is not passed to the caller; the earlier list and its loaded flag remain.
QCoro::Task<void> AppStore::loadPendingMatchRatings() {
    const auto team = activeTeam();
    if (!team)
        co_return;
    const QString teamID = team->id;
    const QUuid captured = scope();
    try {
        auto answer = co_await guarded(apiGet<APIContracts::PendingMatchRatings>(
            QStringLiteral("teams/") + pathID(teamID) + QStringLiteral("/match-ratings/pending")));
        if (scope() != captured)
            co_return;
        // Ratings of other teams in the reply are left out, and the latest match below is held to
        // the same test.
        QList<PendingMatchRating> pending;
        for (PendingMatchRating& rating : answer.pending)
            if (rating.event.teamId == teamID)
                pending.append(std::move(rating));
        setPendingMatchRatings(std::move(pending));
        if (answer.latest && answer.latest->teamId == teamID)
            setLatestMatch(answer.latest);
        else
            setLatestMatch(std::nullopt);
        setPendingMatchRatingsLoaded(true);
        noteAnswered(QStringLiteral("ratings"), std::nullopt);
    } catch (...) {
        // A late failure belongs to a team that is no longer shown.
        if (scope() == captured)
            handleSessionExpiry(std::current_exception());
    }
}

// Returns the first blocking entry in list order, not necessarily the oldest.
std::optional<PendingMatchRating> AppStore::blockingPendingMatchRating() const {
    const QList<PendingMatchRating> pending = pendingMatchRatings();
    for (const PendingMatchRating& rating : pending)
        if (rating.blocking)
            return rating;
    return std::nullopt;
}

// Only trainings can be blocked, and only by a match of the same team. An event without a team is
// never blocked.
std::optional<PendingMatchRating> AppStore::blockingMatchRating(const Event& event) const {
    if (event.type != QLatin1String("TRAINING"))
        return std::nullopt;
    auto blocking = blockingPendingMatchRating();
    // Only the first blocking rating is compared with the event's team.
    if (!blocking || !event.teamId || *event.teamId != blocking->event.teamId)
        return std::nullopt;
    return blocking;
}

void AppStore::removeMark(const QString& key, MatchRatingMarks from, const QUuid& capturedScope) {
    // After a team switch the set belongs to the new team; its keys are not ours.
    if (scope() != capturedScope)
        return;
    // Each case checks for the key first, so a set without it is not edited.
    const auto remove = [&](IdSet& set) { set.remove(key); };
    switch (from) {
    case MatchRatingMarks::loading:
        if (loadingMatchRatings().contains(key))
            editLoadingMatchRatings(remove);
        break;
    case MatchRatingMarks::saving:
        if (savingMatchRatings().contains(key))
            editSavingMatchRatings(remove);
        break;
    case MatchRatingMarks::exclusions:
        if (savingMatchRatingExclusions().contains(key))
            editSavingMatchRatingExclusions(remove);
        break;
    }
}

// Failures are stored as text per event and not thrown. A second call for the same event returns
// at once.
QCoro::Task<void> AppStore::loadMatchRatings(QString eventID) {
    if (loadingMatchRatings().contains(eventID))
        co_return;
    const QUuid captured = scope();
    editLoadingMatchRatings([&](IdSet& set) { set.insert(eventID); });
    // Clears the error of the last attempt, so that it does not show while the new one runs.
    if (matchRatingErrors().contains(eventID))
        editMatchRatingErrors([&](IdMap<QString>& map) { map.remove(eventID); });
    std::exception_ptr failure;
    try {
        auto ratings = co_await guarded(apiGet<MatchRatings>(ratingPath(eventID)));
        const auto team = activeTeam();
        // A reply for another team is dropped without an error.
        if (scope() == captured && team && ratings.event.teamId == team->id)
            editMatchRatings([&](IdMap<MatchRatings>& map) { map.insert(eventID, std::move(ratings)); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured) {
        // Some failures have no text to show; these leave no error behind.
        if (const auto text = shownError(failure))
            editMatchRatingErrors([&](IdMap<QString>& map) { map.insert(eventID, *text); });
    }
    removeMark(eventID, MatchRatingMarks::loading, captured);
}

// A second save during a running one throws 409, whereas a second load is silently ignored.
QCoro::Task<void> AppStore::saveMatchRating(QString eventID, MatchRating rating) {
    if (savingMatchRatings().contains(eventID))
        throw APIError::server(409, QStringLiteral("Your rating is already being saved."));
    const QUuid captured = scope();
    editSavingMatchRatings([&](IdSet& set) { set.insert(eventID); });
    std::exception_ptr failure;
    try {
        const QString path = ratingPath(eventID);
        const APIContracts::MatchRatingRequest body = APIContracts::MatchRatingRequest::from(rating);
        const APIContracts::MatchRatingMutation saved =
            co_await guarded(m_api->requestWith<APIContracts::MatchRatingMutation>(path, QStringLiteral("PUT"), body));
        if (scope() != captured)
            throw ScopeChanged();
        // Without this check, map[eventID] would create an empty ratings entry for a match that
        // was never loaded.
        if (matchRatings().contains(eventID))
            editMatchRatings([&](IdMap<MatchRatings>& map) { map[eventID].viewer.rating = saved.rating; });
        const auto ofThisMatch = [&](const PendingMatchRating& pending) { return pending.event.id == eventID; };
        // Looks through a copy first, so that the list is edited only if the match is in it.
        const bool listed = [&] {
            const QList<PendingMatchRating> pending = pendingMatchRatings();
            return std::any_of(pending.cbegin(), pending.cend(), ofThisMatch);
        }();
        // Taking the match out now lifts its block on trainings without waiting for the reload.
        if (listed)
            editPendingMatchRatings([&](QList<PendingMatchRating>& list) { list.removeIf(ofThisMatch); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (scope() == captured)
            handleSessionExpiry(failure);
        // A failed save skips the reloads, so the key must be removed here for another try to be
        // possible.
        removeMark(eventID, MatchRatingMarks::saving, captured);
        std::rethrow_exception(failure);
    }
    // The key stays set until both reloads have ended, so views see the save as running.
    co_await guarded(loadPendingMatchRatings());
    // Neither reload passes on a failed request, so a saved rating is not reported as an error
    // because the refresh failed.
    co_await guarded(loadMatchRatings(eventID));
    removeMark(eventID, MatchRatingMarks::saving, captured);
}

QCoro::Task<void> AppStore::setMatchRatingExclusion(QString eventID, QString userID, bool excluded) {
    // The key names match and person, so changes for "e1/u7" and "e1/u8" can run side by side,
    // while a repeat for the same person is ignored until the first ends.
    const QString key = eventID + u'/' + userID;
    if (savingMatchRatingExclusions().contains(key))
        co_return;
    const QUuid captured = scope();
    editSavingMatchRatingExclusions([&](IdSet& set) { set.insert(key); });
    std::exception_ptr failure;
    try {
        const QString path = ratingPath(eventID) + QStringLiteral("/exclusions/") + pathID(userID);
        // PUT sets the exclusion and DELETE lifts it, on the same path.
        const QString method = excluded ? QStringLiteral("PUT") : QStringLiteral("DELETE");
        const std::optional<MobileAPI::StringBody> empty = MobileAPI::StringBody{}; // sent as "{}"
        auto ratings = co_await guarded(apiSend<MatchRatings>(path, method, empty));
        const auto team = activeTeam();
        // Unlike in loadMatchRatings, a reply for another team is an error here, so the caller
        // does not take the change as shown.
        if (scope() != captured || !team || ratings.event.teamId != team->id)
            throw ScopeChanged();
        // The reply is the complete ratings view and replaces the held one, so no reload is
        // needed.
        editMatchRatings([&](IdMap<MatchRatings>& map) { map.insert(eventID, std::move(ratings)); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && scope() == captured)
        handleSessionExpiry(failure);
    // Comes before the rethrow, or the key would stay and later changes for this person would be
    // ignored.
    removeMark(key, MatchRatingMarks::exclusions, captured);
    if (failure)
        std::rethrow_exception(failure);
}
