#pragma once
// A client of the development backend: the real MobileAPI over the production transport,
// signed in with the code the backend prints.
#include "DevBackend.h"

#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLSessionTransport.h"
#include "api/contracts/Bootstrap.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendSession.h"

#include <QStringList>
#include <memory>

namespace devbackendtest {

struct Client {
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::unique_ptr<MobileAPI> api;

    explicit Client(const QUrl& origin)
        : api(std::make_unique<MobileAPI>(
              origin, std::nullopt, storage,
              std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()))) {}

    // Asks for a code, reads it with `code` once the backend has printed it, signs in and
    // reads the bootstrap.
    APIContracts::Bootstrap signIn(const QString& email, const std::function<std::optional<QString>()>& code) {
        testsupport::await(api->supabaseAuth().requestCode(email));
        std::optional<QString> printed;
        if (!testsupport::spinUntil([&] { return (printed = code()).has_value(); }))
            throw std::runtime_error("no code printed");
        testsupport::await(api->signIn(email, *printed));
        return testsupport::await(api->bootstrap<APIContracts::Bootstrap>());
    }
};

} // namespace devbackendtest
