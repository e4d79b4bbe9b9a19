// Construction with the services the store drives.
#include "store/AppStore.h"
#include "video/LocalVideoAccess.h"
#include "video/MatchVideoStore.h"
#include "video/ReviewCopyDownloads.h"

#include "base/Hashing.h"
#include "video/FfmpegReviewCopyMaker.h"

#include <QPointer>

AppStore::AppStore(std::shared_ptr<MobileAPI> api, std::shared_ptr<LocalVideoLibrary> localVideos,
                   std::shared_ptr<MatchVideoStore> matchVideos, QString appSupport, QObject* parent)
    : AppStore(appSupport, parent) {
    m_api = std::move(api);
    const QString origin = m_api->baseURL().toString();
    m_localVideos = localVideos ? std::move(localVideos)
                                : std::make_shared<LocalVideoLibrary>(appSupport, origin,
                                                                      std::make_shared<MemoryLocalVideoAccess>(),
                                                                      [] { return QDateTime::currentDateTimeUtc(); });
    m_reviewCopies = std::make_shared<ReviewCopyDownloads>(ReviewCopyDownloads::rootFor(appSupport, origin), m_api,
                                                           m_localVideos);
    m_matchVideos = matchVideos ? std::move(matchVideos)
                                : std::make_shared<MatchVideoStore>(
                                      m_api, MatchVideoStore::originDirectoryFor(appSupport, origin),
                                      MatchVideoStore::defaultTemporaryDirectory(),
                                      std::make_shared<FfmpegReviewCopyMaker>());
    m_matchPlanCache = MatchPlanCache{MatchPlanCache::directory(appSupport, origin)};
    // A save of the tokens beside the requests that failed: a start (restore or sign-in)
    // shows it once its requests are answered; at any other time it is reported.
    QPointer<AppStore> self(this);
    m_api->tokensNotSaved = [self](std::exception_ptr error) {
        if (self && !self->authenticating())
            self->reportError(error);
    };
}
