#pragma once
// The development backend in process on a loopback port, on a fixed day, and a store
// signed in to it the way the application signs in: with the code the backend prints.
#include "DevBackend.h"

#include "api/MobileAPI.h"
#include "store/AppStore.h"
// The answers of the store the backend tests read.
#include "api/contracts/PredefinedGuest.h"
#include "events/GuestPool.h"
#include "events/GuestShare.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace devbackendtest {

// Everything the backend printed, and the last code it printed for an address.
struct PrintedLines {
    QStringList lines;
    std::optional<QString> codeFor(const QString& email) const {
        const QRegularExpression pattern(QStringLiteral("^Sign-in code for ") + QRegularExpression::escape(email) +
                                         QStringLiteral(": (\\d{6})$"));
        for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (const auto match = pattern.match(*it); match.hasMatch())
                return match.captured(1);
        return std::nullopt;
    }
};

class DevBackendSession {
public:
    // The backend's club is generated for `now`'s day in UTC, and both clocks stand at `now`.
    explicit DevBackendSession(QDateTime now) : m_now(std::move(now)) {}
    // Requests still on their way when the session ends (a screen's load the test did not
    // wait for) get their answers from the backend, still up, before it goes. A request
    // whose backend went first fails only on a later turn of the event loop, and after a
    // program's last test there is none: its waiting frames would outlive the program.
    ~DevBackendSession();
    DevBackendSession(const DevBackendSession&) = delete;
    DevBackendSession& operator=(const DevBackendSession&) = delete;

    void startBackend();
    // A fresh store (the last one goes) asks for a code and signs in with it. Whether that
    // worked shows in the store: its phase and its authError.
    void signIn(const QString& email);

    // Another person on the same backend, beside `store`: a client, a store and a folder of
    // their own, signed in the same way.
    struct Person {
        QTemporaryDir folder;
        std::shared_ptr<MobileAPI> api;
        std::unique_ptr<AppStore> store;
    };
    std::unique_ptr<Person> signInPerson(const QString& email);
    // Another person whose app has started signed out: one who opens a link the coach sent.
    std::unique_ptr<Person> newPerson();

    PrintedLines printed;
    std::unique_ptr<devbackend::DevBackend> backend;
    QTemporaryDir support;
    std::shared_ptr<MobileAPI> api;
    // The client's transport for the next sign-in; the production one when unset.
    std::shared_ptr<HTTPTransport> transport;
    std::unique_ptr<AppStore> store;

    // True while a request of a sign-in's client waits for its answer.
    bool requestsInFlight() const;

private:
    // A client over a network session of its own (or `transport`) and a store in `folder`.
    std::unique_ptr<AppStore> makeStore(std::shared_ptr<MobileAPI>& client, const QString& folder);
    void signInStore(AppStore& signingIn, MobileAPI& client, const QString& email);

    QDateTime m_now;
    // The network sessions of the sign-ins' clients; an exchange in flight keeps its own alive.
    std::vector<std::weak_ptr<QNetworkAccessManager>> m_networks;
};

} // namespace devbackendtest
