#pragma once
// The video review requests of the API client that other areas use.
#include "api/MobileAPI.h"
#include "video/ReviewDocument.h"

#include <QCoro/QCoroTask>

namespace VideoReviewRequests {

// "teams/<team>/video-reviews"; an identifier that cannot be encoded throws.
QString listPath(const QString& teamID);

// POST the new review; answers the review as the server stored it.
QCoro::Task<VideoReview> createVideoReview(MobileAPI* api, QString teamID, VideoReviewInput input);

} // namespace VideoReviewRequests
