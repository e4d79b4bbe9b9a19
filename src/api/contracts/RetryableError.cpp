/*
 * Sorts failures by their dynamic type; the pointer overload rethrows to reach the exception, then
 * defers to the reference overload.
 */
#include "api/contracts/RetryableError.h"

#include "api/APIError.h"
#include "api/URLError.h"

bool isRetryableError(const std::exception& error) {
    if (dynamic_cast<const URLError*>(&error))
        return true;
    if (const auto* api = dynamic_cast<const APIError*>(&error)) {
        if (!api->isServer())
            return false;
        const int status = api->status();
        return status == 408 || status == 429 || status >= 500;
    }
    return false;
}

bool isRetryableError(std::exception_ptr error) {
    // Rethrowing a null pointer is undefined behaviour, so no error counts as not retryable.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return isRetryableError(e);
    } catch (...) {
        return false;
    }
}
