// Smoke run of the application's real windows on an X server: the development backend in
// process, the coach signs in through the store's sign-in runner, and the signed-in main
// window is saved as a picture. Exits 0 when the main window showed the calendar.
#include "DevBackend.h"

#include "api/InMemoryTokenStorage.h"
#include "app/ui/BrindlecotApp.h"
#include "app/ui/MacRootView.h"
#include "app/ui/ShellTasks.h"
#include "design/BCEnvironment.h"
#include "store/AppStore.h"
#include "video/LocalVideoAccess.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
QCoro::Task<void> signIn(AppStore* store, QString email, QString code) {
    co_await store->api().supabaseAuth().requestCode(email);
    std::function<QCoro::Task<void>()> operation = [store, email, code]() { return store->verify(email, code); };
    co_await store->authenticate(operation);
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_smoke <screenshot.png>\n");
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    BCEnvironment::instance().install(application);

    devbackend::DevBackend::Options options;
    options.makeCode = [] { return QStringLiteral("135790"); };
    devbackend::DevBackend backend(options);
    QTemporaryDir folder;
    BrindlecotApp::Overrides overrides;
    overrides.tokenStorage = std::make_shared<InMemoryTokenStorage>();
    overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
    overrides.appSupport = folder.path();
    overrides.sceneStorage = std::make_shared<QSettings>(folder.path() + QStringLiteral("/scene.ini"), QSettings::IniFormat);
    BrindlecotApp app(BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", backend.origin().toString()}}),
                      std::move(overrides));
    app.show();

    int result = 1;
    bool signingIn = false;
    QTimer poll;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &application, [&] {
        std::fprintf(stderr, "app_smoke: the signed-in main window did not show in time\n");
        application.exit(1);
    });
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        AppStore* store = app.store();
        if (store->phase() == AppStore::Phase::signedOut && !signingIn) {
            signingIn = true;
            shellTasks().start([store](CancellationToken) -> QCoro::Task<void> {
                co_await signIn(store, QString::fromLatin1(devbackend::DemoWorld::coachEmail), QStringLiteral("135790"));
            });
            return;
        }
        MacRootView* main = app.rootView()->macRootView();
        if (store->phase() != AppStore::Phase::ready || !main || main->shown() != MacSection::calendar ||
            store->eventsLoading())
            return;
        poll.stop();
        // One more turn so the loaded data is drawn.
        QTimer::singleShot(300, &application, [&] {
            const QPixmap shot = app.mainWindow()->grab();
            result = shot.save(picture) ? 0 : 1;
            std::printf("app_smoke: saved %s (%dx%d)\n", qPrintable(picture), shot.width(), shot.height());
            application.exit(result);
        });
    });
    poll.start(50);
    deadline.start(60000);
    result = QApplication::exec();
    return result;
}
