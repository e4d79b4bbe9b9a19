#pragma once
// A picture loader over a real network manager, under the rule the application gives its
// own: https, or plain http to this machine while the backend is on this machine too.
#include "api/ImageFetch.h"
#include "api/URLSessionTransport.h"
#include "design/BCImageLoader.h"

#include <QNetworkAccessManager>
#include <memory>

namespace testsupport::ui {

inline std::unique_ptr<BCImageLoader> pictureLoader(QNetworkAccessManager* network, QUrl apiOrigin) {
    // The manager belongs to the test; the transport only borrows it.
    auto session = std::shared_ptr<QNetworkAccessManager>(network, [](QNetworkAccessManager*) {});
    return std::make_unique<BCImageLoader>(imageFetch(std::make_shared<URLSessionTransport>(std::move(session)),
                                                      BCImageLoader::maxBytes),
                                           [apiOrigin](const QUrl& url) {
                                               return URLSessionTransport::isServerGivenURLAllowed(url, apiOrigin);
                                           });
}

} // namespace testsupport::ui
