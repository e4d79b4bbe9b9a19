/*
 * Sorts a caught exception by rethrowing it and catching it by type, and turns identifiers and
 * query values into pieces that fit a request address. The tests take an exception_ptr, so a
 * caller can catch everything first and decide afterwards; a null pointer matches none of them.
 * The encoders throw rather than hand back a piece that can't be used.
 */
#include "store/StoreSupport.h"

#include "api/URLError.h"
#include "base/PercentEncoding.h"
#include "base/async/Cancellation.h"

namespace storesupport {

bool isCancelled(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ScopeChanged&) {
        return true;
    } catch (const CancelledError&) {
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
    // The status test has already proved that the error is an APIError, so the rethrow below needs
    // no catch-all and only the code is left to compare.
    if (!isServerStatus(error, status))
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError& apiError) {
        return apiError.code() == code;
    }
}

QString pathID(const QString& identifier) {
    if (auto encoded = percentEncodePathSegment(identifier))
        return *encoded;
    throw APIError::invalidResponse();
}

QString matchPlanBusy() {
    return QStringLiteral("The match plan is already being saved.");
}

QString queryValue(const QString& value) {
    if (auto encoded = percentEncodeQuery(value, QueryEncoding::Alnum))
        return *encoded;
    throw APIError::invalidResponse();
}

} // namespace storesupport
