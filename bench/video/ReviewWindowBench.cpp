// The first picture of a video review as a person meets it: the program's own window on an X
// server, the development backend in process, the coach signed in; the coach's "Serve and
// receive, latest match" opened from the calendar's pane, again and again (back in between),
// each time timed from the open to the first paint of its video's picture in the window. The
// program's preparation of the media framework starts as the program starts it, a moment
// after the first window painted, and the first open comes once it has ended (the time it
// took is printed). In a home of its own (unless the run gives one), so the preparation finds
// no registry of GStreamer's plug-ins, as on a first start. Prints the first picture of the
// first open and the lowest, median and highest of all.
//
// BRINDLECOT_BENCH_ROUNDS sets the opens (ten by default; the ctest smoke pass sets one).
// One process measures once: a person runs it three times, pinned to two cores, e.g.
//   for i in 1 2 3; do taskset -c 2,3 xvfb-run -a build-rel/bench/video/bench_video_review_window; done
#include "../SmokePass.h"
#include "DevBackend.h"

#include "api/InMemoryTokenStorage.h"
#include "api/KeychainTokenStorage.h"
#include "api/MobileAPI.h"
#include "app/ui/AppStack.h"
#include "app/ui/BrindlecotApp.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/RootView.h"
#include "app/ui/ShellTasks.h"
#include "design/BCEnvironment.h"
#include "store/AppStore.h"
#include "support/OwnHome.h"
#include "video/LocalVideoAccess.h"
#include "video/PlayerMatchReadURL.h"
#include "video/player/MediaHostPreparation.h"
#include "video/player/VideoPicture.h"
#include "video/review/ui/VideoReviewScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr auto kReviewID = "review-demo-1";

QCoro::Task<void> signInCoach(AppStore* store) {
    const QString email = QString::fromLatin1(devbackend::DemoWorld::coachEmail);
    co_await store->api().supabaseAuth().requestCode(email);
    std::function<QCoro::Task<void>()> operation = [store, email]() {
        return store->verify(email, QStringLiteral("135790"));
    };
    co_await store->authenticate(operation);
}

// Notes the first paint of a video picture in the window after `armed`.
class PicturePaints : public QObject {
public:
    QElapsedTimer opened;
    double firstMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && firstMs < 0 && opened.isValid())
            if (auto* surface = qobject_cast<VideoPictureWidget*>(watched); surface && !surface->picture().isNull())
                firstMs = double(opened.nsecsElapsed()) / 1e6;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    testsupport::useOwnHomeUnlessTheRunGaveOne(QStringLiteral("bench_video_review_window"));
    // As the program does without a session bus (runBrindlecot), and with no sound server.
    if (!KeychainTokenStorage::hasSessionBus())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    qputenv("PULSE_SERVER", "unix:/nonexistent/brindlecot-no-sound-server");
    qputenv("PIPEWIRE_REMOTE", "brindlecot-no-sound-server");
    QApplication application(argc, argv);
    BCEnvironment::instance().install(application);
    BCEnvironment::instance().setReduceMotion(true);
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("BRINDLECOT_BENCH_ROUNDS")
                                       : 10);

    devbackend::DevBackend::Options options;
    options.makeCode = [] { return QStringLiteral("135790"); };
    devbackend::DevBackend backend(options);
    QTemporaryDir folder;
    std::vector<double> firstPictures;
    bool failed = false;
    {
        BrindlecotApp::Overrides overrides;
        overrides.tokenStorage = std::make_shared<InMemoryTokenStorage>();
        overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
        overrides.appSupport = folder.path();
        overrides.sceneStorage =
            std::make_shared<QSettings>(folder.path() + QStringLiteral("/scene.ini"), QSettings::IniFormat);
        BrindlecotApp app(BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", backend.origin().toString()}}),
                          std::move(overrides));
        app.show();
        QElapsedTimer sinceShown;
        sinceShown.start();
        MediaHostPreparation::shared().startAfterFirstPaint(app.mainWindow(), std::chrono::seconds(1));
        AppStore* store = app.store();
        (void)QTest::qWaitFor([&] { return store->phase() == AppStore::Phase::signedOut; }, 20000);
        shellTasks().start([store](CancellationToken) -> QCoro::Task<void> { co_await signInCoach(store); });
        DesktopRootView* main = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    main = app.rootView()->macRootView();
                    return store->phase() == AppStore::Phase::ready && main && !store->eventsLoading();
                },
                30000)) {
            std::fprintf(stderr, "the coach's window did not show\n");
            return 1;
        }
        // The backend's demo video and its stream, made with ffmpeg at their first request (the
        // backend's fixture, made on this thread, not the program's work): made before the opens.
        bool fixtureMade = false;
        shellTasks().start([store, &fixtureMade](CancellationToken) -> QCoro::Task<void> {
            co_await store->api().get<PlayerMatch::ReadURL>(
                QStringLiteral("match-videos/video-demo-1/read-url?delivery=stream"));
            fixtureMade = true;
        });
        if (!QTest::qWaitFor([&] { return fixtureMade; }, 60000)) {
            std::fprintf(stderr, "the backend's demo video was not made\n");
            return 1;
        }
        // The first open once the start has settled: the preparation the program started
        // beside its first window has ended (a review opened before would wait for it).
        MediaHostPreparation& preparation = MediaHostPreparation::shared();
        if (!QTest::qWaitFor([&] { return preparation.started() && !preparation.running(); }, 60000)) {
            std::fprintf(stderr, "the media framework's preparation did not end\n");
            return 1;
        }
        std::printf("the preparation ended %.0f ms after the window was shown\n", double(sinceShown.nsecsElapsed()) / 1e6);
        PicturePaints paints;
        application.installEventFilter(&paints);
        for (int round = 0; round < rounds && !failed; ++round) {
            paints.firstMs = -1;
            paints.opened.start();
            AppStack::openDestination(main->detailStack()->rootContent(),
                                      Destination::withID(Destination::Case::videoReview, QString::fromLatin1(kReviewID)));
            if (!QTest::qWaitFor([&] { return paints.firstMs >= 0; }, 60000)) {
                std::fprintf(stderr, "open %d: the review's picture did not show\n", round + 1);
                failed = true;
                break;
            }
            firstPictures.push_back(paints.firstMs);
            std::fprintf(stderr, "open %d: first picture painted after %.0f ms\n", round + 1, paints.firstMs);
            // Back to the calendar; the review and its player go, and the host with them.
            QPointer<QWidget> review = main->detailStack()->topScreen();
            main->detailStack()->pop();
            (void)QTest::qWaitFor([&] { return review.isNull(); }, 5000);
            QTest::qWait(smokepass::choose(500, 0));
        }
        application.removeEventFilter(&paints);
    }
    if (failed || firstPictures.empty())
        return 1;
    const double first = firstPictures.front();
    std::sort(firstPictures.begin(), firstPictures.end());
    std::printf("first picture painted in the window, %zu opens: min %.0f ms, median %.0f ms, max %.0f ms "
                "(first open %.0f ms)\n",
                firstPictures.size(), firstPictures.front(), firstPictures[firstPictures.size() / 2],
                firstPictures.back(), first);
    return 0;
}
