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
#include <functional>
#include <memory>
#include <stdexcept>

namespace devbackendtest {

// The id of the team's first training still to come in the demo world; empty when none is.
inline QString nextTrainingOf(const devbackend::DemoWorld& world, const QString& teamID) {
    for (const Event& event : world.events)
        if (event.teamId == teamID && event.type == u"TRAINING" && event.date > QDateTime::currentDateTimeUtc())
            return event.id;
    return {};
}

// The event began at `at`: Team Points are given for what happened, so a test that awards
// them at an event still to come moves it to have begun.
inline void beginEvent(devbackend::DemoWorld& world, const QString& eventID, const QDateTime& at) {
    for (Event& event : world.events)
        if (event.id == eventID)
            event.date = at;
}

// A backend whose printed lines (the sign-in codes among them) go into `printed`.
inline devbackend::DevBackend::Options printingInto(PrintedLines& printed) {
    devbackend::DevBackend::Options options;
    options.print = [&printed](const QString& line) { printed.lines << line; };
    return options;
}

// Asks for a code, reads it with `code` once the backend has printed it, signs in and
// reads the bootstrap.
inline APIContracts::Bootstrap signInWithCode(MobileAPI& api, const QString& email,
                                              const std::function<std::optional<QString>()>& code) {
    testsupport::await(api.supabaseAuth().requestCode(email));
    std::optional<QString> printed;
    if (!testsupport::spinUntil([&] { return (printed = code()).has_value(); }))
        throw std::runtime_error("no code printed");
    testsupport::await(api.signIn(email, *printed));
    return testsupport::await(api.bootstrap<APIContracts::Bootstrap>());
}

// A client of its own signed in as `email` with the code the backend printed into
// `printed`, over `transport` (the production one when none is given).
inline std::shared_ptr<MobileAPI> signedInAPI(const devbackend::DevBackend& backend, const PrintedLines& printed,
                                              const QString& email, std::shared_ptr<HTTPTransport> transport = {}) {
    if (!transport)
        transport = std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession());
    auto api = std::make_shared<MobileAPI>(backend.origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                                           std::move(transport));
    signInWithCode(*api, email, [&] { return printed.codeFor(email); });
    return api;
}

struct Client {
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::unique_ptr<MobileAPI> api;

    explicit Client(const QUrl& origin)
        : api(std::make_unique<MobileAPI>(
              origin, std::nullopt, storage,
              std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()))) {}

    APIContracts::Bootstrap signIn(const QString& email, const std::function<std::optional<QString>()>& code) {
        return signInWithCode(*api, email, code);
    }
};

} // namespace devbackendtest
