#include "store/StoreSupport.h"

#include "api/URLError.h"

namespace storesupport {

bool isCancellation(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ScopeChanged&) {
        return true;
    } catch (const URLError& urlError) {
        return urlError.code() == URLError::cancelled;
    } catch (...) {
        return false;
    }
}

bool isAPIError(const std::exception_ptr& error, APIError::Kind kind) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.kind() == kind;
    } catch (...) {
        return false;
    }
}

bool isServerStatus(const std::exception_ptr& error, int status) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.isServer() && apiError.status() == status;
    } catch (...) {
        return false;
    }
}

bool isServerError(const std::exception_ptr& error, int status, const QString& code) {
    if (!isServerStatus(error, status))
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.code() == code;
    }
}

} // namespace storesupport
