#pragma once
// The application: builds the service graph from the bundle settings in a fixed order
// (software updates, the origins, the storage origin, the keychain service name, the
// token storage, the local video access and library, one network session, the API
// client, the match video store, the store), then the main window; the settings window when it
// is first opened.
// Without a valid server the main window says "Server not configured" and nothing else
// is built.
#include "api/BundleSettings.h"
#include "app/ui/RootView.h"
#include "app/ui/SoftwareUpdates.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QUrl>
#include <memory>

class AppStore;
class BCImageLoader;
class QNetworkAccessManager;
class LocalVideoAccess;
class DesktopSettingsView;
class NotificationPermission;
class QAction;
class QMainWindow;
class QWidget;
class TokenStorage;

class BrindlecotApp : public QObject {
    Q_OBJECT
public:
    // What tests and benchmarks replace; production leaves every field empty.
    struct Overrides {
        std::shared_ptr<TokenStorage> tokenStorage;
        std::shared_ptr<LocalVideoAccess> localVideoAccess;
        std::unique_ptr<SoftwareUpdater> updater;
        std::shared_ptr<NotificationPermission> notificationPermission;
        QString appSupport;
        std::shared_ptr<QSettings> sceneStorage;
    };

    static QString applicationID() { return QStringLiteral("app.brindlecot"); }
    static QString keychainService(const QString& storageOrigin) { return applicationID() + u'.' + storageOrigin; }

    explicit BrindlecotApp(const BundleSettings& settings, Overrides overrides = {});
    ~BrindlecotApp() override;

    AppStore* store() const { return m_store.get(); }
    SoftwareUpdates& updates() const { return *m_updates; }
    QMainWindow* mainWindow() const { return m_main.get(); }
    // The settings window, made when it is first asked for (its tabs are built for the
    // signed-in account, which the start does not need).
    QWidget* settingsWindow();
    DesktopSettingsView* settingsView();
    RootView* rootView() const { return m_root; }
    // The picture loader views use (also BCImageLoader::shared()); none without a server.
    BCImageLoader* images() const { return m_images.get(); }
    const QString& storageOrigin() const { return m_storageOrigin; }

    void show();
    void openSettings();
    // An incoming link (opened URL or a second instance's hand-off).
    void openURL(const QUrl& url);
    // A second start asked for the window: shown, restored from minimised (a maximised or
    // full-screen window stays so), raised and made active.
    void bringToFront();

protected:
    // The main window's close asks before typed text goes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainWindow();
    QWidget& ensureSettingsWindow();

    std::unique_ptr<SoftwareUpdates> m_updates;
    QString m_storageOrigin;
    std::shared_ptr<QSettings> m_sceneStorage;
    std::shared_ptr<QNetworkAccessManager> m_session;
    std::unique_ptr<BCImageLoader> m_images;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<QMainWindow> m_main;
    QAction* m_fullScreen = nullptr; // View ▸ Enter or Exit Full Screen
    std::unique_ptr<QWidget> m_settings;
    QPointer<RootView> m_root;
    // Leaving was asked and answered: the closes that follow go without asking.
    bool m_leaving = false;
};
