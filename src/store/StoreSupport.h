#pragma once
// Small helpers the store's operations share: error tests and path pieces.
#include "api/APIError.h"

#include <QString>
#include <exception>

namespace storesupport {

// A cancelled request or task: an ordinary outcome, never shown as an error.
bool isCancelled(const std::exception_ptr& error);
bool isAPIError(const std::exception_ptr& error, APIError::Kind kind);
// `APIError.server` with exactly this status and code.
bool isServerError(const std::exception_ptr& error, int status, const QString& code);
// Any `APIError.server` with this status.
bool isServerStatus(const std::exception_ptr& error, int status);

// An identifier percent-encoded for a request path. One that can't be encoded, or
// "", "." and "..", fails the call (invalidResponse) instead of changing the path.
QString pathID(const QString& identifier);
// A query value encoded the same way (the day start, a cursor).
QString queryValue(const QString& value);

// The refusal of a second write of one event's match plan.
QString matchPlanBusy();

// Event pages followed in one load: far above any real season (50 events a page), so a
// server that keeps handing out new cursors ends the load as an unexpected response.
constexpr int maxEventPages = 400;
// As many rows as the calendar's table shows at the main window's first size: those whose
// counts come with the list. The calendar preloads the details of the rows after them itself,
// in batches of as many as there are connections to a host (six), so that at a slow round trip
// the next match's plan and the club's duty board are not queued behind rows out of view.
constexpr qsizetype eventsDetailedWithTheList = 11;

// How long a bootstrap from the server counts as current for the coach check of an event
// detail: the details loaded together after a start share the one the start installed.
constexpr qint64 bootstrapFreshSeconds = 60;

// Thrown where a scope changed under a write whose request succeeded.
struct ScopeChanged : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace storesupport
