#include "app/ui/AppMain.h"

#include "api/APIError.h"
#include "api/BundleSettings.h"
#include "api/ErrorTracking.h"
#include "app/ui/LinkHandoff.h"
#include "design/BCEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The link this start was asked to open, if any.
QUrl appMainLinkArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == u"brindlefield" || scheme == u"https" || scheme == u"http"))
            return url;
    }
    return {};
}

// For the start-up benchmarks: reports the first paint asked for and quits.
class FirstPaint : public QObject {
public:
    FirstPaint(QElapsedTimer started, bool calendarRows) : m_started(started), m_calendarRows(calendarRows) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && (!m_calendarRows || isCalendarWithRows(watched))) {
            m_seen = true;
            std::printf("first-paint-ms %lld\n", static_cast<long long>(m_started.elapsed()));
            std::fflush(stdout);
            // After this paint has ended. Held, the process stays as it is until its input
            // closes, so that the benchmark can read what it holds.
            QTimer::singleShot(0, qApp, [] {
                if (qEnvironmentVariableIsSet("BRINDLECOT_BENCH_HOLD")) {
                    std::printf("held\n");
                    std::fflush(stdout);
                    while (std::fgetc(stdin) != EOF) {
                    }
                }
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isCalendarWithRows(QObject* watched) {
        const auto* table = qobject_cast<QAbstractItemView*>(watched->parent());
        return table && table->viewport() == watched && table->objectName() == u"macCalendar-table" &&
               table->model() && table->model()->rowCount() > 0;
    }

    QElapsedTimer m_started;
    bool m_calendarRows = false;
    bool m_seen = false;
};

} // namespace

int runBrindlecot(int argc, char** argv, QElapsedTimer started, const QString& version,
                  BrindlecotApp::Overrides overrides) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationDomain(QStringLiteral("brindlecot.app"));
    QApplication::setDesktopFileName(QStringLiteral("brindlecot"));

    const BundleSettings settings = BundleSettings::load();

    // Error tracking before any other start-up work; shown errors reach it through APIError.
    ErrorTracking::Configuration tracking;
    tracking.tracesEndpoint = QUrl(settings.tracesEndpoint);
    tracking.bundleIdentifier = QStringLiteral("brindlecot");
    tracking.releaseVersion = settings.releaseVersion;
    tracking.shortVersion = version;
    ErrorTracking::configureShared(tracking);
    ErrorTracking::shared().start();
    APIError::setReporter(
        [](std::exception_ptr error, const QString& source) { ErrorTracking::shared().report(error, source); });

    const bool benchmark = qEnvironmentVariableIsSet("BRINDLECOT_EXIT_AFTER_FIRST_PAINT");
    const QUrl link = appMainLinkArgument(QApplication::arguments());
    LinkHandoff handoff;
    if (!benchmark) {
        const QString name = LinkHandoff::serverName(settings.storageOrigin());
        if (LinkHandoff::handToRunningInstance(name, link, 1000))
            return 0;
        handoff.listen(name);
    }

    BCEnvironment& environment = BCEnvironment::instance();
    environment.install(app);
    environment.useSettings(std::make_unique<QSettings>());

    int result = 0;
    {
        BrindlecotApp brindlecot(settings, std::move(overrides));
        QObject::connect(&handoff, &LinkHandoff::linkReceived, &brindlecot, &BrindlecotApp::openURL);
        QObject::connect(&handoff, &LinkHandoff::activationRequested, &brindlecot, [&brindlecot] {
            brindlecot.mainWindow()->show();
            brindlecot.mainWindow()->raise();
            brindlecot.mainWindow()->activateWindow();
        });
        std::unique_ptr<FirstPaint> firstPaint;
        if (benchmark) {
            const bool calendar = qEnvironmentVariable("BRINDLECOT_EXIT_AFTER_FIRST_PAINT") == u"calendar";
            firstPaint = std::make_unique<FirstPaint>(started, calendar);
            // The calendar's table is a widget deep inside the window: watch every paint.
            if (calendar)
                app.installEventFilter(firstPaint.get());
            else
                brindlecot.mainWindow()->installEventFilter(firstPaint.get());
        }
        brindlecot.show();
        if (link.isValid())
            brindlecot.openURL(link);
        result = QApplication::exec();
    }
    APIError::setReporter({});
    return result;
}
