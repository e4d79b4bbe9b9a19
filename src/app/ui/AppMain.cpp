#include "app/ui/AppMain.h"

#include "api/APIError.h"
#include "api/BundleSettings.h"
#include "api/ErrorTracking.h"
#include "api/KeychainTokenStorage.h"
#include "app/ui/LinkHandoff.h"
#include "base/JsonFiles.h"
#include "design/BCEnvironment.h"
#include "design/BCFonts.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "events/desktop/DesktopCalendarView.h"
#include "platform/FreedMemory.h"
#include "platform/QuitSignals.h"
#include "video/player/MediaHostPreparation.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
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

// For the start-up benchmarks: reports the end of the first paint asked for and quits.
class FirstPaint : public QObject {
public:
    enum class Target { window, signIn, calendarRows };

    FirstPaint(QElapsedTimer started, Target target) : m_started(started), m_target(target) {}

    static Target targetFor(const QString& value) {
        if (value == u"calendar")
            return Target::calendarRows;
        if (value == u"signIn")
            return Target::signIn;
        return Target::window;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && isTarget(watched)) {
            m_seen = true;
            // Once this paint pass has ended and its pixels are flushed. Held, the process
            // stays as it is until its input closes, so that the benchmark can read what it
            // holds.
            QTimer::singleShot(0, qApp, [started = m_started] {
                std::printf("first-paint-ms %lld\n", static_cast<long long>(started.elapsed()));
                std::fflush(stdout);
                if (qEnvironmentVariableIsSet("BRINDLECOT_BENCH_HOLD")) {
                    std::printf("held\n");
                    std::fflush(stdout);
                    while (std::fgetc(stdin) != EOF) {
                    }
                }
                // The benchmark that reads the screen ends the program itself, once what it
                // drew has reached the display.
                if (!qEnvironmentVariableIsSet("BRINDLECOT_BENCH_STAY"))
                    QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool isTarget(QObject* watched) {
        switch (m_target) {
        case Target::window:
            return true;
        case Target::signIn:
            for (QObject* object = watched; object; object = object->parent())
                if (object->inherits("SignInView"))
                    return true;
            return false;
        case Target::calendarRows:
            return isCalendarWithRows(watched);
        }
        return false;
    }

    // The calendar is finished once the rows in view show their answer counts: a cell
    // still waiting for its count reads "–". The first paint with rows is reported too
    // ("calendar-rows-ms <ms> <cells still waiting>"), once.
    bool isCalendarWithRows(QObject* watched) {
        const auto* table = qobject_cast<DesktopCalendarTable*>(watched->parent());
        if (!table || table->viewport() != watched || table->objectName() != u"macCalendar-table" || !table->model() ||
            table->model()->rowCount() == 0)
            return false;
        const int waiting = countsWaiting(*table);
        if (!m_rowsSeen) {
            m_rowsSeen = true;
            std::printf("calendar-rows-ms %lld %d\n", static_cast<long long>(m_started.elapsed()), waiting);
            std::fflush(stdout);
        }
        return waiting == 0;
    }

    static int countsWaiting(const DesktopCalendarTable& table) {
        const QAbstractItemModel& model = *table.model();
        const int top = std::max(0, table.rowAt(0));
        int bottom = table.rowAt(table.viewport()->height() - 1);
        if (bottom < 0)
            bottom = model.rowCount() - 1;
        const QString dash(QChar(0x2013));
        int waiting = 0;
        for (int row = top; row <= bottom; ++row)
            for (int column = DesktopCalendarTableModel::going; column <= DesktopCalendarTableModel::notGoing; ++column)
                if (model.index(row, column).data().toString() == dash)
                    ++waiting;
        return waiting;
    }

    QElapsedTimer m_started;
    Target m_target = Target::window;
    bool m_seen = false;
    bool m_rowsSeen = false;
};

// Without a session bus, D-Bus would start one through X11 the first time anything asks
// for it (the menu bar's platform theme does), and that daemon outlives the program. An
// address no bus can be at starts none; the keyring is then missing, as the sign-in view says.
void startNoSessionBus() {
    if (!KeychainTokenStorage::hasSessionBus())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
}

} // namespace

void keepSettingsUserOnly() {
    // QSettings keeps an existing file's access when it writes the file again: each file is
    // made user-only before anything is written to it.
    const auto keepFile = [](const QString& path) {
        if (QFile::exists(path)) {
            QFile::setPermissions(path, userOnlyFileAccess);
        } else {
            QFile file(path);
            openUserOnlyFile(file, QIODevice::WriteOnly);
        }
    };
    const QString path = QSettings().fileName();
    try {
        makePrivateFolder(QFileInfo(path).absolutePath());
        keepFile(path);
    } catch (const FileError&) {
        // QSettings then keeps what it has in memory
    }
    // GStreamer, under the video screens, keeps its registry of media plug-ins in the cache
    // folder, in a folder it makes open to everyone: made the user's alone before it starts.
    if (!qEnvironmentVariableIsSet("GST_REGISTRY")) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        try {
            if (!cache.isEmpty())
                makePrivateFolder(cache + QStringLiteral("/gstreamer-1.0"));
        } catch (const FileError&) {
            // another's folder: GStreamer then finds what it finds
        }
    }
    // The file dialogs' own settings (the last folder visited), in the shared settings folder.
    const QString dialogs = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    if (QFileInfo(QFileInfo(dialogs).absolutePath()).isDir())
        keepFile(dialogs);
}

int runBrindlecot(int argc, char** argv, QElapsedTimer started, const QString& version,
                  BrindlecotApp::Overrides overrides) {
    FreedMemory::boundAllocator(); // first: before any thread has an arena
    startNoSessionBus(); // before the application object: its platform theme asks for the bus
    BCFonts::readSystemFontsInBackground(); // while the application object is made
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationName(QStringLiteral("Brindlecot"));
    QApplication::setOrganizationDomain(QStringLiteral("brindlecot.app"));
    QApplication::setDesktopFileName(QStringLiteral("brindlecot"));
    keepSettingsUserOnly();

    const BundleSettings settings = BundleSettings::load();

    // A second start hands its link to the running program and ends, before it starts any
    // work of its own (error tracking's thread would outlive the application object).
    const bool benchmark = qEnvironmentVariableIsSet("BRINDLECOT_EXIT_AFTER_FIRST_PAINT");
    const QUrl link = appMainLinkArgument(QApplication::arguments());
    // The desktop's log-out (SIGTERM), Ctrl+C and a closed terminal end it as Quit does, from
    // before it holds the data folder until every file it made there is gone: a signal taken
    // before the event loop runs keeps it from starting.
    bool quitAsked = false;
    const QuitSignals quitSignals([&quitAsked] {
        quitAsked = true;
        QApplication::quit();
    });
    LinkHandoff handoff;
    if (!benchmark) {
        const QString name = LinkHandoff::serverName(settings.storageOrigin());
        if (LinkHandoff::handToRunningInstance(name, link, 1000)) {
            // Said where it was started, so that a start from a terminal is not met by silence.
            std::fputs(link.isValid() ? "Brindlecot is already running: the link was handed to its window.\n"
                                      : "Brindlecot is already running: its window was brought to the front.\n",
                       stderr);
            return 0;
        }
        // Another runtime folder (another login, a terminal with its own environment) finds
        // no socket there: the lock in the data folder tells, and where that program listens.
        const QString dataFolder = overrides.appSupport.isEmpty()
                                       ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : overrides.appSupport;
        if (!handoff.holdDataFolder(dataFolder)) {
            const QString running = LinkHandoff::runningInstanceName(dataFolder);
            if (running != name && LinkHandoff::handToRunningInstance(running, link, 1000)) {
                std::fputs(link.isValid() ? "Brindlecot is already running: the link was handed to its window.\n"
                                          : "Brindlecot is already running: its window was brought to the front.\n",
                           stderr);
                return 0;
            }
            // Two programs on one data folder would turn each other's sign-in and overwrite
            // each other's files: this one ends before it reads or writes any of it.
            std::fputs(qPrintable(QStringLiteral("Brindlecot is already running on this computer for this data folder "
                                                 "(%1). Switch to its window, or quit it first.\n")
                                      .arg(QDir::toNativeSeparators(dataFolder))),
                       stderr);
            return 1;
        }
        handoff.listen(name);
    }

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


    BCEnvironment& environment = BCEnvironment::instance();
    environment.install(app);
    environment.useSettings(std::make_unique<QSettings>());

    int result = 0;
    {
        BrindlecotApp brindlecot(settings, std::move(overrides));
        QObject::connect(&handoff, &LinkHandoff::linkReceived, &brindlecot, &BrindlecotApp::openURL);
        QObject::connect(&handoff, &LinkHandoff::activationRequested, &brindlecot, &BrindlecotApp::bringToFront);
        std::unique_ptr<FirstPaint> firstPaint;
        if (benchmark) {
            const FirstPaint::Target target =
                FirstPaint::targetFor(qEnvironmentVariable("BRINDLECOT_EXIT_AFTER_FIRST_PAINT"));
            firstPaint = std::make_unique<FirstPaint>(started, target);
            // The calendar's table and the sign-in view are widgets deep inside the window:
            // watch every paint.
            if (target != FirstPaint::Target::window)
                app.installEventFilter(firstPaint.get());
            else
                brindlecot.mainWindow()->installEventFilter(firstPaint.get());
        }
        brindlecot.show();
        // GStreamer's registry made ready in the background a moment after the first window,
        // so that the first video never waits for it (see MediaHostPreparation.h).
        MediaHostPreparation::shared().startAfterFirstPaint(brindlecot.mainWindow(), std::chrono::seconds(1));
        if (link.isValid())
            brindlecot.openURL(link);
        result = quitAsked ? 0 : QApplication::exec();
    }
    APIError::setReporter({});
    return result;
}
