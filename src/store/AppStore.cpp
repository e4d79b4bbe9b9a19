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
    // The client goes first, while the store is still whole: requests it aborts on the
    // way out resume their loads here, and those loads read the store's state.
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
