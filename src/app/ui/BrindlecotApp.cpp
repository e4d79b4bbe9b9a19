#include "app/ui/BrindlecotApp.h"
#include "api/ImageFetch.h"
#include "design/BCRefresh.h"
#include "design/BCSubmenus.h"
#include "design/BCSheet.h"
#include "design/BCUnsavedText.h"

#include "api/KeychainTokenStorage.h"
#include "api/MobileAPI.h"
#include "api/URLSessionTransport.h"
#include "app/ui/DesktopSettingsView.h"
#include "app/ui/RootView.h"
#include "app/ui/ScreenSeams.h"
#include "app/ui/SoftwareUpdates.h"
#include "app/ui/WindowPlacement.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCImageLoader.h"
#include "design/BCRowMenuBinder.h"
#include "platform/NotificationPermission.h"
#include "planner/desktop/DiagramCommands.h"
#include "planner/desktop/EditCommands.h"
#include "scouting/ui/ScoutingCommands.h"
#include "store/AppStore.h"
#include "video/KeychainLocalVideoAccess.h"
#include "video/LocalVideoLibrary.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

BrindlecotApp::BrindlecotApp(const BundleSettings& settings, Overrides overrides) {
    installScreenSeams();
    // Shift+F10 opens what the Menu key opens, wherever the keyboard is.
    BCRowMenuBinder::shiftF10Everywhere();
    // Software updates first: the menu item exists even without a server.
    std::unique_ptr<SoftwareUpdater> updater = overrides.updater
                                                   ? std::move(overrides.updater)
                                                   : std::make_unique<FeedPageUpdater>(QUrl(settings.updateFeed));
    m_updates = std::make_unique<SoftwareUpdates>(std::move(updater), settings.updateFeed, settings.updatePublicKey);
    m_sceneStorage = overrides.sceneStorage ? overrides.sceneStorage : std::make_shared<QSettings>();

    // The scheme is compared as written: "HTTPS" is no server either.
    const QString written = settings.apiOriginText.section(QLatin1Char(':'), 0, 0);
    const auto apiOrigin = written == u"https" || written == u"http" ? settings.apiOrigin() : std::nullopt;
    if (apiOrigin) {
        m_storageOrigin = settings.storageOrigin();
        const QString service = keychainService(m_storageOrigin);
        std::shared_ptr<TokenStorage> tokens =
            overrides.tokenStorage ? overrides.tokenStorage : std::make_shared<KeychainTokenStorage>(service);
        const QString appSupport = overrides.appSupport.isEmpty()
                                       ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                       : overrides.appSupport;
        std::shared_ptr<LocalVideoAccess> access = overrides.localVideoAccess
                                                       ? overrides.localVideoAccess
                                                       : std::make_shared<KeychainLocalVideoAccess>(service);
        auto localVideos = std::make_shared<LocalVideoLibrary>(appSupport, m_storageOrigin, access,
                                                               [] { return QDateTime::currentDateTimeUtc(); });
        auto session = URLSessionTransport::makeEphemeralSession();
        // Pictures come over the same session, under the same origin rule as every
        // other server-given link.
        m_session = session;
        const QUrl pictureOrigin = *apiOrigin;
        m_images = std::make_unique<BCImageLoader>(
            imageFetch(std::make_shared<URLSessionTransport>(session), BCImageLoader::maxBytes),
            [pictureOrigin](const QUrl& url) { return URLSessionTransport::isServerGivenURLAllowed(url, pictureOrigin); });
        BCImageLoader::setShared(m_images.get());
        auto api = std::make_shared<MobileAPI>(*apiOrigin, settings.webOrigin(), tokens,
                                               std::make_shared<URLSessionTransport>(session));
        // The central store makes the match video store for this origin.
        m_store = std::make_unique<AppStore>(api, localVideos, nullptr, appSupport);
        // The keyring's read and the sign-in service's round trip run while the window is built.
        m_store->prepareStart();
        m_store->setNotificationPermission(overrides.notificationPermission ? overrides.notificationPermission
                                                                            : makeDesktopNotificationPermission());
        installReviewVideoSeam(m_store.get());
        installGuestRanksSeam(m_store.get());
    }
    buildMainWindow();
}

BrindlecotApp::~BrindlecotApp() {
    // Windows go before the store they read.
    m_settings.reset();
    m_main.reset();
    installReviewVideoSeam(nullptr);
    installGuestRanksSeam(nullptr);
}

QWidget* BrindlecotApp::settingsWindow() {
    return &ensureSettingsWindow();
}

DesktopSettingsView* BrindlecotApp::settingsView() {
    return qobject_cast<DesktopSettingsView*>(&ensureSettingsWindow());
}

QWidget& BrindlecotApp::ensureSettingsWindow() {
    if (m_settings)
        return *m_settings;
    if (!m_store) {
        m_settings = std::make_unique<QWidget>();
        m_settings->setWindowTitle(QStringLiteral("Settings"));
        m_settings->setFixedSize(560, 560);
    } else {
        m_settings = std::make_unique<DesktopSettingsView>(*m_store);
        BCEnvironment::setAccentTint(m_settings.get(), true);
    }
    // Escape closes it, as it closes a sheet; Ctrl+W closes it as it closes every secondary
    // window (the design kit's window keys).
    auto* close = new QAction(m_settings.get());
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, m_settings.get(), &QWidget::close);
    m_settings->addAction(close);
    return *m_settings;
}

void BrindlecotApp::buildMainWindow() {
    m_main = std::make_unique<QMainWindow>();
    m_main->setObjectName(QStringLiteral("mainWindow"));
    m_main->setWindowTitle(QStringLiteral("Brindlecot"));
    // 1440×900 where the screen has room, else the room it has; the size the user left it at
    // where that still fits. The smallest window every screen is laid out for (the court
    // editor's navigator, court and inspector side by side, its toolbar whole, beside the
    // widest sidebar) is 1000×640, less only on a smaller screen.
    WindowPlacement::follow(m_main.get(), QSize(1440, 900), QSize(1000, 640), m_sceneStorage.get(),
                            QStringLiteral("mainWindowSize"));

    QMenu* appMenu = m_main->menuBar()->addMenu(QStringLiteral("Brindlecot"));
    auto* settingsAction = appMenu->addAction(QStringLiteral("Settings…"));
    settingsAction->setObjectName(QStringLiteral("openSettings"));
    settingsAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    settingsAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(settingsAction, &QAction::triggered, this, &BrindlecotApp::openSettings);
    appMenu->addAction(m_updates->makeCheckAction(appMenu));
    appMenu->addSeparator();
    auto* quit = appMenu->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, [this] {
        BCSheet::askBeforeLosingChanges(m_main.get(), [this] {
            // Asked once: the windows the quit closes close without asking again.
            m_leaving = true;
            QApplication::quit();
        });
    });
    // The window's close button (and the window manager's close) asks as Quit does.
    m_main->installEventFilter(this);
    // Undo and Redo of the focused text field, or of the editor in front.
    m_main->menuBar()->addMenu((new EditCommands(m_main.get()))->menu());
    // View ▸ Refresh (F5, Ctrl+R): every screen shown that loads from the server loads again,
    // wherever the focus is.
    QMenu* viewMenu = m_main->menuBar()->addMenu(QStringLiteral("View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    viewMenu->addAction(BCRefresh::command(m_main.get()));
    // View ▸ Enter Full Screen (F11): the window over the whole screen, without its frame, as
    // desktop programs here offer it; again (or Exit Full Screen) brings it back as it was.
    viewMenu->addSeparator();
    m_fullScreen = viewMenu->addAction(QStringLiteral("Enter Full Screen"));
    m_fullScreen->setObjectName(QStringLiteral("toggleFullScreen"));
    m_fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    m_fullScreen->setShortcutContext(Qt::WindowShortcut);
    connect(m_fullScreen, &QAction::triggered, m_main.get(), [main = m_main.get()] {
        main->setWindowState(main->windowState() ^ Qt::WindowFullScreen);
    });
    // Every scouting key is an item of this menu; it acts on the scouting screen in front.
    QAction* scoutMenu = m_main->menuBar()->addMenu((new ScoutingCommands(m_main.get()))->menu());
    // The court editor's commands; they act on the court editor in front.
    QAction* diagramMenu = m_main->menuBar()->addMenu((new DiagramCommands(m_main.get()))->menu());
    // Alt and a menu's first letter opens it (B, E, V, S, D); F10 and Alt alone reach the bar
    // too (the design kit's window keys and the style).
    // A submenu with nothing to choose is greyed out, in every menu of the bar.
    for (QAction* menu : m_main->menuBar()->actions()) {
        menu->setText(QLatin1Char('&') + menu->text());
        BCSubmenus::keepSettled(menu->menu());
    }

    if (!m_store) {
        auto* notice = new BCEmptyState(QStringLiteral("Server not configured"),
                                        QStringLiteral("Set BRINDLE_API_ORIGIN in the environment "
                                                       "(BRINDLE_API_ORIGIN=https://api.example.org ./scripts/run.sh), "
                                                       "or build with cmake -DBC_API_ORIGIN=https://api.example.org."),
                                        QStringLiteral("server.rack"));
        notice->setObjectName(QStringLiteral("serverNotConfigured"));
        m_main->setCentralWidget(notice);
        return;
    }
    m_root = new RootView(*m_store, *m_sceneStorage);
    connect(m_root, &RootView::openSettings, this, &BrindlecotApp::openSettings);
    // Guest mode has no scouting screen and no court editor: their menus go while it shows.
    connect(m_root, &RootView::screenChanged, this, [scoutMenu, diagramMenu](RootView::Screen screen) {
        for (QAction* menu : {scoutMenu, diagramMenu})
            menu->setVisible(screen != RootView::Screen::guestRoot);
    });
    m_main->setCentralWidget(m_root);
    // The stored session is read and its requests start while the window is built; the
    // window's first paint is the loading screen's all the same.
    m_root->holdScreenUntilFirstPaint();
}

bool BrindlecotApp::eventFilter(QObject* watched, QEvent* event) {
    // The command says what it does now (the manager may have left full screen itself).
    if (watched == m_main.get() && event->type() == QEvent::WindowStateChange && m_fullScreen)
        m_fullScreen->setText(m_main->isFullScreen() ? QStringLiteral("Exit Full Screen")
                                                     : QStringLiteral("Enter Full Screen"));
    if (watched == m_main.get() && event->type() == QEvent::Close && !m_leaving &&
        (!BCUnsavedText::holding(nullptr).isEmpty() || !BCSheet::sheetsWithChanges().isEmpty())) {
        event->ignore();
        QPointer<QMainWindow> window(m_main.get());
        BCSheet::askBeforeLosingChanges(m_main.get(), [this, window] {
            if (!window)
                return;
            m_leaving = true;
            window->close();
            m_leaving = false;
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BrindlecotApp::show() {
    m_main->show();
}

void BrindlecotApp::openSettings() {
    QWidget& settings = ensureSettingsWindow();
    // It opens over the main window it belongs to, within the screen's free area: else a
    // manager (or, without one, the window system) leaves it at the screen's corner, away from
    // what the person was doing.
    if (!settings.isVisible() && m_main) {
        if (QScreen* screen = m_main->screen()) {
            const QRect area = screen->availableGeometry();
            const QRect over = m_main->frameGeometry();
            const QSize size = settings.frameGeometry().size();
            QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
            settings.move(at);
        }
    }
    settings.show();
    settings.raise();
    settings.activateWindow();
}

void BrindlecotApp::openURL(const QUrl& url) {
    if (m_root)
        m_root->handleIncomingURL(url);
}

void BrindlecotApp::bringToFront() {
    QMainWindow* window = m_main.get();
    // show() and raise() leave a minimised window on the task bar: only its state brings it
    // back, with the rest of that state kept.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
