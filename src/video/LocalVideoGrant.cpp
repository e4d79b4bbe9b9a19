/*
 * Decides whether a grant opens local material now, and answers no without a session, for another
 * account, or when the confirmation date is invalid or lies ahead of the clock.
 */
#include "video/LocalVideoGrant.h"

bool LocalVideoGrant::isFresh(const std::optional<QString>& sessionAccountID, const QDateTime& now) const {
    if (!sessionAccountID || *sessionAccountID != accountID)
        return false;
    if (!verifiedAt.isValid() || now < verifiedAt)
        return false;
    const qint64 elapsedMs = verifiedAt.msecsTo(now);
    return elapsedMs < std::chrono::duration_cast<std::chrono::milliseconds>(freshnessWindow).count();
}
