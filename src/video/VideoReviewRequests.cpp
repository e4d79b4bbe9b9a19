#include "video/VideoReviewRequests.h"

namespace VideoReviewRequests {

QString listPath(const QString& teamID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/video-reviews");
}

QCoro::Task<VideoReview> createVideoReview(MobileAPI* api, QString teamID, VideoReviewInput input) {
    const QString path = listPath(teamID);
    VideoReview created = co_await api->requestWith<VideoReview>(path, QStringLiteral("POST"), input);
    co_return created;
}

} // namespace VideoReviewRequests
