/*
 * Starts a backend for each test, launches the application pointed at its address, and at the end
 * checks that the files it wrote are closed to other users. The backend has to exist before
 * launch(), which passes on its origin, and goes after the application. Tokens, video access,
 * scene settings and the folder belong to the fixture, so a second launch() finds what the first
 * left there. Signing in works because the backend is set to issue the same fixed code that
 * signIn() enters.
 */
#pragma once
// The whole application against the development backend, offscreen: real windows, the
// production transport, an in-memory keychain and a private folder.
#include "DevBackend.h"

#include "api/InMemoryTokenStorage.h"
#include "api/MobileAPI.h"
#include "app/ui/BrindlecotApp.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/RootView.h"
#include "store/AppStore.h"

#include <QApplication>
#include "support/Await.h"
#include "support/ui/ViewFixture.h"
#include "video/LocalVideoAccess.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

namespace shelltest {

// Every folder and file below `root` that anyone but the user may reach: "0755 path".
inline QStringList widerThanUserOnly(const QString& root) {
    QStringList found;
    // A folder that was never made gives an empty list, not a failure.
    if (!QFileInfo(root).isDir())
        return found;
    const auto check = [&found](const QFileInfo& info) {
        namespace fs = std::filesystem;
        std::error_code error;
        // The error_code form does not throw if a file vanishes meanwhile. Links are judged as
        // links and skipped, since their own mode bits say nothing about the target's.
        const fs::file_status status = fs::symlink_status(info.filePath().toStdString(), error);
        if (error || fs::is_symlink(status))
            return;
        // Folders may have up to 0700, files up to 0600. A file of mode 0644 leaves 0044 after
        // masking and is listed as "644 path".
        const auto allowed = fs::is_directory(status) ? fs::perms::owner_all
                                                      : fs::perms::owner_read | fs::perms::owner_write;
        const auto mode = status.permissions() & fs::perms::mask;
        if ((mode & ~allowed) != fs::perms::none)
            found.append(QString::number(int(mode), 8) + u' ' + info.filePath());
    };
    // The iterator yields only what lies below the root, so the root is checked by itself.
    check(QFileInfo(root));
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(QFileInfo(it.next()));
    return found;
}

// The folders the program keeps its data, cache and state in: the fixture's own, and in a
// run's private home the standard ones.
inline QStringList programFolders(const QString& appSupport) {
    QStringList folders{appSupport};
    // Without this variable the standard locations would be the real ones of whoever runs the
    // tests.
    if (qEnvironmentVariableIsSet("BC_TEST_RUN")) {
        folders << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                << QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // An empty value is skipped, as it would give a path directly under the file system root.
        if (const QString state = qEnvironmentVariable("XDG_STATE_HOME"); !state.isEmpty())
            folders << state + u'/' + QCoreApplication::organizationName();
    }
    return folders;
}

class FakeUpdater : public SoftwareUpdater {
public:
    bool canCheck = false;
    int starts = 0;
    int checks = 0;
    bool canCheckForUpdates() const override { return canCheck; }
    void start() override { ++starts; }
    void checkForUpdates() override { ++checks; }
    void report(bool value) {
        // Set before the signal, so a slot that asks canCheckForUpdates() gets the new value.
        canCheck = value;
        emit canCheckForUpdatesChanged(value);
    }
};

inline devbackend::DevBackend::Options backendOptions() {
    devbackend::DevBackend::Options options;
    options.makeCode = [] { return QStringLiteral("424242"); };
    return options;
}

class ShellTest : public testsupport::ui::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        backend = std::make_unique<devbackend::DevBackend>(backendOptions());
        launch();
    }
    void TearDown() override {
        // The application goes with its loads still in flight: they end without
        // resuming into it.
        app.reset();
        backend.reset();
        // Whatever the journey wrote is the user's alone.
        for (const QString& programFolder : programFolders(folder.path() + QStringLiteral("/support"))) {
            // Runs once the application is gone, so files written while it shuts down are checked
            // too.
            const QStringList wider = widerThanUserOnly(programFolder);
            EXPECT_TRUE(wider.isEmpty()) << wider.join(u'\n').toStdString();
        }
        ViewTest::TearDown();
    }

    void launch(QMap<QString, QString> environment = {}) {
        // Replaces any origin the caller passed in.
        environment.insert(QStringLiteral("BrindleAPIOrigin"), backend->origin().toString());
        BrindlecotApp::Overrides overrides;
        overrides.tokenStorage = tokens;
        overrides.localVideoAccess = videoAccess; // kept across starts, like the keychain
        auto updater = std::make_unique<FakeUpdater>();
        // Taken before the move, which leaves the unique_ptr empty.
        fakeUpdater = updater.get();
        overrides.updater = std::move(updater);
        overrides.appSupport = folder.path() + QStringLiteral("/support");
        overrides.sceneStorage = scene;
        // On a second launch the new application is built before the assignment destroys the old
        // one. A test that needs the first gone beforehand resets app itself.
        app = std::make_unique<BrindlecotApp>(BundleSettings::load(environment), std::move(overrides));
        if (beforeShow)
            beforeShow(*app);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    }

    AppStore& store() { return *app->store(); }
    RootView& root() { return *app->rootView(); }

    bool waitForPhase(AppStore::Phase phase) {
        return testsupport::ui::waitFor([&] { return store().phase() == phase; }, std::chrono::seconds(10));
    }

    // Signs in through the store's sign-in runner with the code the backend "e-mails".
    void signIn(const QString& email) {
        testsupport::await(store().api().supabaseAuth().requestCode(email));
        const QString code = QStringLiteral("424242");
        // A named variable, so the function stays alive until the await below has ended.
        std::function<QCoro::Task<void>()> operation = [this, email, code]() { return store().verify(email, code); };
        testsupport::await(store().authenticate(operation), std::chrono::seconds(20));
    }

    DesktopRootView* mainView() {
        // The result may still be null after the wait times out.
        testsupport::ui::waitFor([&] { return root().macRootView() != nullptr; });
        return root().macRootView();
    }

    // Declared before scene, whose initializer uses this path; members are initialized in the
    // order of declaration.
    QTemporaryDir folder;
    std::shared_ptr<InMemoryTokenStorage> tokens = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MemoryLocalVideoAccess> videoAccess = std::make_shared<MemoryLocalVideoAccess>();
    std::shared_ptr<QSettings> scene = std::make_shared<QSettings>(folder.path() + QStringLiteral("/scene.ini"),
                                                                   QSettings::IniFormat);
    std::unique_ptr<devbackend::DevBackend> backend;
    std::unique_ptr<BrindlecotApp> app;
    FakeUpdater* fakeUpdater = nullptr;
    std::function<void(BrindlecotApp&)> beforeShow; // what a test does before the next launch shows
};

} // namespace shelltest
