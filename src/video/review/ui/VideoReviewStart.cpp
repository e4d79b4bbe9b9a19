/*
 * Turns one match into a saved review in a single chain: create() checks the active team, has
 * latestInAppScout() fetch and pick a scout, then sends that scout's id with startingFilter() to
 * the server. Errors aren't handled on the way; they leave through the coroutine, and
 * failureText() turns them into words for the screen.
 */
#include "video/review/ui/VideoReviewStart.h"

#include "api/APIError.h"
#include "scouting/services/ScoutRequests.h"
#include "store/AppStore.h"
#include "video/VideoReviewRequests.h"

namespace VideoReviewStart {

QString Failure::noInAppScoutText() {
    return QStringLiteral("This match has only imported Match Scouts, so its Touches can’t be filtered yet. Scout "
                          "it in the app first.");
}

const char* Failure::what() const noexcept {
    return "This match has only imported Match Scouts.";
}

// The strict comparison keeps the earlier entry on a tie: with app scouts updated at 10:00, 12:00
// and 12:00, the second is chosen. Without an app scout the result is empty.
std::optional<PlayerMatch::Scout> latestInAppScout(const QList<PlayerMatch::Scout>& scouts) {
    std::optional<PlayerMatch::Scout> chosen;
    for (const PlayerMatch::Scout& scout : scouts)
        if (scout.source == PlayerMatch::Source::app && (!chosen || scout.updatedAt > chosen->updatedAt))
            chosen = scout;
    return chosen;
}

QCoro::Task<PlayerMatch::Scout> latestInAppScout(QString eventID, MobileAPI* api) {
    const QList<PlayerMatch::Scout> scouts = co_await ScoutRequests::matchScouts(api, eventID);
    const std::optional<PlayerMatch::Scout> chosen = latestInAppScout(scouts);
    if (!chosen)
        throw Failure();
    co_return *chosen;
}

// Needs make() to supply at least one step, because first() on an empty list is invalid.
ReviewFilter startingFilter() {
    ReviewFilter filter = ReviewFilter::make(QStringLiteral("Our errors"));
    filter.shows = ReviewFilter::Shows::touches;
    filter.steps.first().qualities = {ScoutQuality::error};
    return filter;
}

// The team id is copied before the first suspension, so switching teams during the requests
// doesn't change where the review is created.
QCoro::Task<VideoReview> create(QString eventID, QString title, AppStore* store) {
    const std::optional<Team> team = store->activeTeam();
    if (!team)
        throw APIError::accessDenied();
    const QString teamID = team->id;
    MobileAPI* api = &store->api();
    const PlayerMatch::Scout scout = co_await latestInAppScout(eventID, api);
    const VideoReviewInput input{title, {scout.id}, {startingFilter()}};
    VideoReview created = co_await VideoReviewRequests::createVideoReview(api, teamID, input);
    co_return created;
}

// The pointer must hold an exception; rethrowing a null one is undefined.
QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure&) {
        return Failure::noInAppScoutText();
    } catch (const APIError& apiError) {
        return apiError.errorDescription();
    } catch (...) {
        return APIError::userMessage(error);
    }
}

} // namespace VideoReviewStart
