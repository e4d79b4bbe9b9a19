// Start-up order: error tracking first, then the bundle settings, the one network
// session, the token storage, the transport and the backend client.
#include "api/APIError.h"
#include "api/BundleSettings.h"
#include "api/ErrorTracking.h"
#include "api/KeychainTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLSessionTransport.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationDomain(QStringLiteral("brindlecot.app"));

    const BundleSettings settings = BundleSettings::load();

    // Error tracking before any other start-up work; shown errors reach it through APIError.
    ErrorTracking::Configuration tracking;
    tracking.tracesEndpoint = QUrl(settings.tracesEndpoint);
    tracking.bundleIdentifier = QStringLiteral("brindlecot");
    tracking.releaseVersion = settings.releaseVersion;
    tracking.shortVersion = QStringLiteral(BRINDLECOT_VERSION);
    ErrorTracking::configureShared(tracking);
    ErrorTracking::shared().start();
    APIError::setReporter(
        [](std::exception_ptr error, const QString& source) { ErrorTracking::shared().report(error, source); });

    std::shared_ptr<QNetworkAccessManager> session;
    std::unique_ptr<MobileAPI> api;
    if (const auto apiOrigin = settings.apiOrigin()) {
        session = URLSessionTransport::makeEphemeralSession();
        const QString service = QStringLiteral("app.brindlecot.") + settings.storageOrigin();
        auto storage = std::make_shared<KeychainTokenStorage>(service);
        auto transport = std::make_shared<URLSessionTransport>(session);
        api = std::make_unique<MobileAPI>(*apiOrigin, settings.webOrigin(), storage, transport);
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brindlecot"));
    window.resize(1440, 900);
    if (!api) {
        auto* notice = new QLabel(QStringLiteral("Server not configured"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setTextFormat(Qt::PlainText);
        window.setCentralWidget(notice);
    }
    window.show();
    const int result = QApplication::exec();
    APIError::setReporter({});
    return result;
}
