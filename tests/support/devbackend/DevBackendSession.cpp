/*
 * Runs a development backend and the stores signed in to it for a test. startBackend() must come
 * first, because each client is built from the backend's origin. Signing in requests a code, reads
 * it from the captured output and has the store verify it. The backend and the stores share the
 * fixed time given to the session, and the network sessions are remembered so that the destructor
 * can wait for their requests.
 */
#include "support/devbackend/DevBackendSession.h"

#include "api/InMemoryTokenStorage.h"
#include "api/URLSessionTransport.h"
#include "base/async/WorkerJob.h"
#include "support/Await.h"
#include "video/LocalVideoAccess.h"
#include "video/LocalVideoLibrary.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QThreadPool>
#include <QTimeZone>
#include <stdexcept>

namespace devbackendtest {

void DevBackendSession::startBackend() {
    devbackend::DevBackend::Options options;
    options.today = m_now.date();
    options.zone = QTimeZone::utc();
    // `printed` is declared before `backend` and so destroyed after it, which keeps this target
    // valid for as long as the backend can print.
    options.print = [this](const QString& line) { printed.lines << line; };
    const QDateTime now = m_now;
    options.now = [now] { return now; };
    backend = std::make_unique<devbackend::DevBackend>(options);
}

DevBackendSession::~DevBackendSession() {
    // The owners go first, so that the waits below only have to deal with work already under way.
    store.reset();
    api.reset();
    transport.reset();
    testsupport::spinUntil([this] { return !requestsInFlight(); }, std::chrono::seconds(10));
    // What the last answers set going (a draft written once the server answered, a view
    // deleted later that saves its draft) ends while the folders it writes in still stand.
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type, since a plain sendPostedEvents() can leave them
    // queued. The last call below delivers what the workers posted while the pools were finishing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
    globalWorkerPool()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

bool DevBackendSession::requestsInFlight() const {
    for (const auto& held : m_networks)
        if (const auto network = held.lock())
            if (!network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly).isEmpty())
                return true;
    return false;
}

std::unique_ptr<AppStore> DevBackendSession::makeStore(std::shared_ptr<MobileAPI>& client, const QString& folder) {
    std::shared_ptr<HTTPTransport> exchange = transport;
    if (!exchange) {
        const std::shared_ptr<QNetworkAccessManager> network = URLSessionTransport::makeEphemeralSession();
        // Held weakly, so this list does not keep a network session alive after its client is
        // gone.
        m_networks.push_back(network);
        exchange = std::make_shared<URLSessionTransport>(network);
    }
    client = std::make_shared<MobileAPI>(backend->origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                                         exchange);
    const QDateTime now = m_now;
    auto videos = std::make_shared<LocalVideoLibrary>(folder, backend->origin().toString(),
                                                      std::make_shared<MemoryLocalVideoAccess>(), [now] { return now; });
    auto made = std::make_unique<AppStore>(client, videos, nullptr, folder);
    made->setNow([now] { return now; });
    made->setSetupDefaults(std::make_shared<QSettings>(folder + QStringLiteral("/defaults.ini"), QSettings::IniFormat));
    return made;
}

void DevBackendSession::signInStore(AppStore& signingIn, MobileAPI& client, const QString& email) {
    testsupport::await(client.supabaseAuth().requestCode(email));
    // codeFor() searches from the newest line back, so a second sign-in with the same address uses
    // the code just requested.
    const std::optional<QString> code = printed.codeFor(email);
    if (!code)
        throw std::runtime_error("no sign-in code printed");
    const QString printedCode = *code;
    AppStore* target = &signingIn;
    const std::function<QCoro::Task<void>()> verify = [target, email, printedCode] {
        return target->verify(email, printedCode);
    };
    testsupport::await(signingIn.authenticate(verify));
}

void DevBackendSession::signIn(const QString& email) {
    // Without this the old store would still be alive while the new one is built on the same
    // folder, as the assignment destroys it only afterwards.
    store.reset();
    store = makeStore(api, support.path());
    signInStore(*store, *api, email);
}

std::unique_ptr<DevBackendSession::Person> DevBackendSession::signInPerson(const QString& email) {
    // Person declares its folder first, so on destruction the store goes before the directory it
    // writes in is removed.
    auto person = std::make_unique<Person>();
    person->store = makeStore(person->api, person->folder.path());
    signInStore(*person->store, *person->api, email);
    return person;
}

std::unique_ptr<DevBackendSession::Person> DevBackendSession::newPerson() {
    auto person = std::make_unique<Person>();
    person->store = makeStore(person->api, person->folder.path());
    testsupport::await(person->store->start());
    return person;
}

} // namespace devbackendtest
