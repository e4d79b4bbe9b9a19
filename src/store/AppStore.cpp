#include "store/AppStore.h"

#include "api/APIError.h"
#include "store/StoreSupport.h"

AppStore::AppStore(QString appSupport, QObject* parent)
    : QObject(parent), m_matchScoutRoot(std::move(appSupport)) {
    // Fresh stamps; nothing observes a store under construction.
    m_scope.setValueBypassingBindings(QUuid::createUuid());
    m_accountScope.setValueBypassingBindings(QUuid::createUuid());
    m_eventsVersion.setValueBypassingBindings(QUuid::createUuid());
    m_rosterVersion.setValueBypassingBindings(QUuid::createUuid());
    m_guestHomeRequest.setValueBypassingBindings(QUuid::createUuid());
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
