#pragma once
// The video review requests of the API client. Identifiers are percent-encoded into
// one path segment; one that cannot be ("", ".", "..") fails the call before sending.
#include "api/MobileAPI.h"
#include "video/ReviewDocument.h"

#include <QCoro/QCoroTask>

namespace VideoReviewRequests {

// "teams/<team>/video-reviews" and "video-reviews/<review>"; an identifier that cannot be
// encoded throws.
QString listPath(const QString& teamID);
QString reviewPath(const QString& reviewID);

// The team's reviews in the server's order.
QCoro::Task<QList<VideoReviewSummary>> videoReviews(MobileAPI* api, QString teamID);
// POST the new review; answers the review as the server stored it.
QCoro::Task<VideoReview> createVideoReview(MobileAPI* api, QString teamID, VideoReviewInput input);
QCoro::Task<VideoReview> videoReview(MobileAPI* api, QString id);
// PUT the whole review; answers it as the server now stores it.
QCoro::Task<VideoReview> updateVideoReview(MobileAPI* api, QString id, VideoReviewInput input);
// Done for any 2xx answer that carries {"success": …}, whatever its value.
QCoro::Task<void> deleteVideoReview(MobileAPI* api, QString id);

} // namespace VideoReviewRequests
