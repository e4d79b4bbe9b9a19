#include "store/AppStore.h"

#include "api/APIError.h"
#include "store/StoreSupport.h"

using namespace storesupport;

AppStore::AppStore(QString appSupport, QObject* parent)
    : QObject(parent), m_matchScoutRoot(std::move(appSupport)) {
    // Fresh stamps; nothing observes a store under construction.
    m_scope.setValueBypassingBindings(QUuid::createUuid());
    m_accountScope.setValueBypassingBindings(QUuid::createUuid());
    m_eventsVersion.setValueBypassingBindings(QUuid::createUuid());
    m_rosterVersion.setValueBypassingBindings(QUuid::createUuid());
    m_guestHomeRequest.setValueBypassingBindings(QUuid::createUuid());
    m_sinceStart.start();
}

void AppStore::noteAnswered(const QString& load, std::optional<QUuid> version) {
    m_answered.insert(load, Answered{scope(), version, m_sinceStart.elapsed()});
}

bool AppStore::answeredFresh(const QString& load, std::optional<QUuid> version) const {
    const auto found = m_answered.constFind(load);
    return found != m_answered.cend() && found->scope == scope() && found->version == version &&
           m_sinceStart.elapsed() - found->atMs < freshFor.count();
}

bool AppStore::eventsFresh() const {
    return eventsLoaded() && !eventsError() && answeredFresh(QStringLiteral("events"), eventsVersion());
}

bool AppStore::pendingMatchRatingsFresh() const {
    return pendingMatchRatingsLoaded() && answeredFresh(QStringLiteral("ratings"), std::nullopt);
}

bool AppStore::eventDetailFresh(const QString& eventID) const {
    return details().contains(eventID) && !detailErrors().contains(eventID) &&
           answeredFresh(QStringLiteral("detail:") + eventID, versionOf(eventVersions(), eventID));
}

bool AppStore::eventDetailAnsweredSince(const QString& eventID, qint64 sinceMs) const {
    const auto found = m_answered.constFind(QStringLiteral("detail:") + eventID);
    return found != m_answered.cend() && found->scope == scope() && found->atMs >= sinceMs &&
           details().contains(eventID) && !detailErrors().contains(eventID);
}

AppStore::~AppStore() {
    // Waits that end from now on (requests the client aborts on the way out, answers
    // arriving later) end their operations without resuming them here, and no queued
    // follow-up load starts.
    m_liveness.end();
    m_loads.close();
    m_api.reset();
}

std::optional<QString> AppStore::shownError(std::exception_ptr failure) {
    handleSessionExpiry(failure);
    if (storesupport::isCancelled(failure))
        return std::nullopt;
    return APIError::userMessage(failure);
}

void AppStore::handleSessionExpiry(std::exception_ptr error) {
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        if (apiError.kind() != APIError::Kind::sessionExpired)
            return;
    } catch (...) {
        return;
    }
    resetToSignedOut();
    setAuthError(QStringLiteral("Your session has expired. Please sign in again."));
}
