#pragma once
// The seam between the network clients and the HTTP stack. A transport never reads
// statuses, adds headers or retries: that belongs to the clients above it.
#include "api/HTTPRequest.h"
#include "api/HTTPResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;

    // Sends the request and returns the whole reply. Throws URLError for URL-loading
    // failures (a reply cut off or stalled mid-body included) and
    // APIError::invalidResponse when no HTTP reply arrives.
    virtual QCoro::Task<HTTPResult> send(HTTPRequest request) = 0;

    // Streams the reply body into a temporary file beside `destination`; once a 200 body
    // arrived whole, moves it there (never replacing an existing file), otherwise
    // discards it. A 200 body longer than `maxBytes`, announced so or as it arrives, is cut
    // off at once and fails with URLError::dataLengthExceedsMaximum, nothing kept on disk;
    // no bound when none is given. The result's data is always empty.
    virtual QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                             std::optional<qint64> maxBytes) = 0;

    // Like send(), but hands the reply on as it arrives: `head` once with the final
    // reply's status and headers, then `body` with each piece of its body, in order.
    // Returns the status and headers (no data) once the body arrived whole; fails as
    // send() does, also after pieces were handed on. The handlers must not throw. This
    // default hands on the whole reply of send() at once.
    virtual QCoro::Task<HTTPResult> stream(HTTPRequest request, std::function<void(const HTTPResult&)> head,
                                           std::function<void(const QByteArray&)> body) {
        HTTPResult result = co_await send(std::move(request));
        head(HTTPResult{{}, result.status, result.headers});
        if (!result.data.isEmpty())
            body(result.data);
        result.data.clear();
        co_return result;
    }
};
