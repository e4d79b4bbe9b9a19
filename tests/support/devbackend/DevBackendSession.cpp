#include "support/devbackend/DevBackendSession.h"

#include "api/InMemoryTokenStorage.h"
#include "api/URLSessionTransport.h"
#include "support/Await.h"
#include "video/LocalVideoAccess.h"
#include "video/LocalVideoLibrary.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTimeZone>
#include <stdexcept>

namespace devbackendtest {

void DevBackendSession::startBackend() {
    devbackend::DevBackend::Options options;
    options.today = m_now.date();
    options.zone = QTimeZone::utc();
    options.print = [this](const QString& line) { printed.lines << line; };
    const QDateTime now = m_now;
    options.now = [now] { return now; };
    backend = std::make_unique<devbackend::DevBackend>(options);
}

DevBackendSession::~DevBackendSession() {
    store.reset();
    api.reset();
    transport.reset();
    testsupport::spinUntil([this] { return !requestsInFlight(); }, std::chrono::seconds(10));
}

bool DevBackendSession::requestsInFlight() const {
    for (const auto& held : m_networks)
        if (const auto network = held.lock())
            if (!network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly).isEmpty())
                return true;
    return false;
}

void DevBackendSession::signIn(const QString& email) {
    store.reset();
    std::shared_ptr<HTTPTransport> client = transport;
    if (!client) {
        const std::shared_ptr<QNetworkAccessManager> network = URLSessionTransport::makeEphemeralSession();
        m_networks.push_back(network);
        client = std::make_shared<URLSessionTransport>(network);
    }
    api = std::make_shared<MobileAPI>(backend->origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(), client);
    const QDateTime now = m_now;
    auto videos = std::make_shared<LocalVideoLibrary>(support.path(), backend->origin().toString(),
                                                      std::make_shared<MemoryLocalVideoAccess>(), [now] { return now; });
    store = std::make_unique<AppStore>(api, videos, nullptr, support.path());
    store->setNow([now] { return now; });
    store->setSetupDefaults(std::make_shared<QSettings>(support.filePath("defaults.ini"), QSettings::IniFormat));
    testsupport::await(api->supabaseAuth().requestCode(email));
    const std::optional<QString> code = printed.codeFor(email);
    if (!code)
        throw std::runtime_error("no sign-in code printed");
    const QString printedCode = *code;
    const std::function<QCoro::Task<void>()> verify = [this, email, printedCode] { return store->verify(email, printedCode); };
    testsupport::await(store->authenticate(verify));
}

} // namespace devbackendtest
