#pragma once
// Small helpers the store's operations share: error tests and path pieces.
#include "api/APIError.h"

#include <QString>
#include <exception>

namespace storesupport {

// A cancelled request or task: an ordinary outcome, never shown as an error.
bool isCancellation(const std::exception_ptr& error);
bool isAPIError(const std::exception_ptr& error, APIError::Kind kind);
// `APIError.server` with exactly this status and code.
bool isServerError(const std::exception_ptr& error, int status, const QString& code);
// Any `APIError.server` with this status.
bool isServerStatus(const std::exception_ptr& error, int status);

// Thrown where a scope changed under a write whose request succeeded.
struct ScopeChanged : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace storesupport
