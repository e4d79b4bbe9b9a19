#pragma once
// The store's requests through its client, for the store's own operation files: the
// store header only names the client.
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "store/AppStore.h"

template <typename T>
QCoro::Task<T> AppStore::apiGet(QString path) {
    // A store made without a client, or whose client is gone, has nobody to ask.
    if (!m_api)
        throw CancelledError();
    co_return co_await guarded(m_api->template get<T>(path));
}

template <typename T>
QCoro::Task<T> AppStore::apiSend(QString path, QString method, std::optional<MobileAPI::StringBody> body) {
    if (!m_api)
        throw CancelledError();
    co_return co_await guarded(m_api->template request<T>(path, method, body));
}
