// Smoke run of the application's real windows on an X server: the development backend in
// process, the coach signs in through the store's sign-in runner, and the signed-in main
// window is saved as a picture; then every section of the sidebar is opened in turn. Exits 0
// when the main window showed the calendar and every section opened its screen.
#include "DevBackend.h"

#include "api/InMemoryTokenStorage.h"
#include "app/ui/BrindlecotApp.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/ShellTasks.h"
#include "design/BCEnvironment.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"
#include "support/OwnHome.h"
#include "video/LocalVideoAccess.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
QCoro::Task<void> signIn(AppStore* store, QString email, QString code) {
    co_await store->api().supabaseAuth().requestCode(email);
    std::function<QCoro::Task<void>()> operation = [store, email, code]() { return store->verify(email, code); };
    co_await store->authenticate(operation);
}
} // namespace

int main(int argc, char** argv) {
    testsupport::useOwnHomeUnlessTheRunGaveOne(QStringLiteral("app_smoke"));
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
    int result = 1;
    {   // the application and its windows, gone before the answers below land
        BrindlecotApp::Overrides overrides;
        overrides.tokenStorage = std::make_shared<InMemoryTokenStorage>();
        overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
        overrides.appSupport = folder.path();
        overrides.sceneStorage = std::make_shared<QSettings>(folder.path() + QStringLiteral("/scene.ini"), QSettings::IniFormat);
        BrindlecotApp app(BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", backend.origin().toString()}}),
                          std::move(overrides));
        app.show();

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
            DesktopRootView* main = app.rootView()->macRootView();
            if (store->phase() != AppStore::Phase::ready || !main || main->shown() != DesktopSection::calendar ||
                store->eventsLoading())
                return;
            poll.stop();
            // One more turn so the loaded data is drawn.
            QTimer::singleShot(300, &application, [&, main] {
                const QPixmap shot = app.mainWindow()->grab();
                if (!shot.save(picture)) {
                    application.exit(1);
                    return;
                }
                std::printf("app_smoke: saved %s (%dx%d)\n", qPrintable(picture), shot.width(), shot.height());
                // Every section the sidebar offers, each given a moment to load and draw.
                const QList<DesktopSection> sections = DesktopRootView::allowedSections(*app.store());
                auto* visit = new QTimer(&application);
                auto next = std::make_shared<int>(0);
                QObject::connect(visit, &QTimer::timeout, &application, [&, main, sections, visit, next] {
                    if (*next > 0 && main->shown() != sections.at(*next - 1)) {
                        std::fprintf(stderr, "app_smoke: %s did not open\n", qPrintable(DesktopSections::rawValue(sections.at(*next - 1))));
                        application.exit(1);
                        return;
                    }
                    if (*next == sections.size()) {
                        visit->stop();
                        std::printf("app_smoke: opened %lld sections\n", qint64(sections.size()));
                        application.exit(0);
                        return;
                    }
                    main->select(sections.at((*next)++));
                    main->repaint();
                });
                visit->start(250);
            });
        });
        poll.start(50);
        deadline.start(60000);
        result = QApplication::exec();
    }
    // The last sections' loads may still be decoding on a worker when the loop stops: their
    // answers come back through the event loop. Let them land (into a store that is gone,
    // where they end as cancelled) before the application goes, or their frames outlive it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    return result;
}
