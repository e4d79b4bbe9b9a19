/*
 * Maps each review operation to one call of the API client. The list path serves reading and
 * creating, the review path reading, changing and deleting one. Each coroutine builds its path
 * before it awaits the client, so an identifier that cannot be encoded fails the task with no
 * request made.
 */
#include "video/VideoReviewRequests.h"

#include "api/contracts/Success.h"

namespace VideoReviewRequests {

QString listPath(const QString& teamID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/video-reviews");
}

QString reviewPath(const QString& reviewID) {
    return QStringLiteral("video-reviews/") + MobileAPI::pathSegment(reviewID);
}

QCoro::Task<QList<VideoReviewSummary>> videoReviews(MobileAPI* api, QString teamID) {
    const QString path = listPath(teamID);
    VideoReviewList list = co_await api->get<VideoReviewList>(path);
    co_return list.reviews;
}

// The identifier and the body are taken by value: the coroutine keeps its own copies while it is
// suspended, whatever the caller does with its variables.
QCoro::Task<VideoReview> createVideoReview(MobileAPI* api, QString teamID, VideoReviewInput input) {
    const QString path = listPath(teamID);
    VideoReview created = co_await api->requestWith<VideoReview>(path, QStringLiteral("POST"), input);
    co_return created;
}

QCoro::Task<VideoReview> videoReview(MobileAPI* api, QString id) {
    const QString path = reviewPath(id);
    VideoReview review = co_await api->get<VideoReview>(path);
    co_return review;
}

QCoro::Task<VideoReview> updateVideoReview(MobileAPI* api, QString id, VideoReviewInput input) {
    const QString path = reviewPath(id);
    VideoReview review = co_await api->requestWith<VideoReview>(path, QStringLiteral("PUT"), input);
    co_return review;
}

QCoro::Task<void> deleteVideoReview(MobileAPI* api, QString id) {
    const QString path = reviewPath(id);
    // The reply is decoded as Success and then dropped; a failure reaches the caller as the
    // exception of the awaited request.
    co_await api->request<APIContracts::Success>(path, QStringLiteral("DELETE"));
}

} // namespace VideoReviewRequests
