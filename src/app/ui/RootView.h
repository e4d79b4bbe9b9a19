#pragma once
// The main window's content while a server is configured: the screen of the store's
// phase, and what belongs to the application as a whole (incoming links and the claim
// sheet, web sign-in requests, notification routes, the recovery screen's offline entries,
// the language load when the session becomes ready). It starts the store once and never
// changes the phase itself.
#include "api/Notifications.h"
#include "api/WebSignIn.h"
#include "app/ui/Navigation.h"
#include "video/LocalVideoGrant.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <chrono>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppStore;
#include "design/BCSheet.h"
class BCViewTasks;
class DesktopRootView;
class QSettings;
class QStackedWidget;

class RootView : public QWidget {
    Q_OBJECT
public:
    enum class Screen {
        loading, accountDeleted, signIn, onboarding, teamDeleted, memberTakeover, guestRoot, main, recovery, offlineScouts
    };

    // How long a start runs before the loading screen says so.
    static constexpr std::chrono::milliseconds loadingTextDelay{400};
    // How long a signed-in start waits for the team's first answers before it shows.
    static constexpr std::chrono::milliseconds mainRevealBound{1500};

    RootView(AppStore& store, QSettings& sceneStorage, QWidget* parent = nullptr);
    ~RootView() override;

    static Screen screenFor(const AppStore& store, bool offlineScoutGrant);

    // Every URL the system opens in the application.
    void handleIncomingURL(const QUrl& url);
    // Opens the waiting invitation link once the store can take it.
    QCoro::Task<void> consumePendingInvitation();

    Screen screen() const { return m_screen; }
    QWidget* currentScreen() const;
    DesktopRootView* macRootView() const;
    const std::optional<QUrl>& pendingInvitationURL() const { return m_pendingInvitation; }
    // The invitation opened while signed out, kept through the sign-in that follows: its
    // place is then offered to the account signed in.
    const std::optional<QUrl>& invitationThroughSignIn() const { return m_throughSignIn; }
    // The question whether to sign out for an invitation that reached a signed-in window.
    QMessageBox* switchQuestion() const { return m_switchQuestion; }
    const std::optional<WebSignIn::Request>& webSignIn() const { return m_webSignIn; }
    AppNavigator& navigator() { return m_navigator; }
    AppTab selection() const { return m_selection; }
    std::optional<QString> notificationRating() const { return m_notificationRating; }
    bool notificationAccount() const { return m_notificationAccount; }
    std::optional<LocalVideoGrant> offlineVideoGrant() const { return m_offlineVideoGrant; }
    BCSheet* claimSheet() const { return m_claimSheet; }
    BCSheet* webSignInSheet() const { return m_webSheet; }

    // Opens a notification route (the pending-route task starts it).
    QCoro::Task<void> openRoute(NotificationRoute route);

    // The window became active. It also asks who the account is (a role given elsewhere
    // reaches the window), at most once in `accountAskInterval`.
    void windowActivated();
    static constexpr std::chrono::seconds accountAskInterval{60};

    // The window's first paint shows the loading screen: the screen of a later phase is
    // built once that paint has ended (or `fallback` after the window shows, should no
    // paint come). The store still starts when the view shows, so that the stored session
    // is read and the first requests are under way while the window is built and painted.
    // Call while the view is in its window and not yet shown.
    void holdScreenUntilFirstPaint(std::chrono::milliseconds fallback = std::chrono::milliseconds(500));

signals:
    void openSettings();
    void screenChanged(RootView::Screen screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerStart();
    void releaseScreen();
    void refreshScreen();
    void showScreen(Screen next, QWidget* screen);
    void prebuildMain();
    void awaitPendingMain();
    void dropPendingMain();
    void revealPendingMain(bool bound);
    void takeInvitationThroughSignIn();
    void askToSwitch(const QUrl& url);
    void switchToInvitation();
    void refreshClaimSheet();
    void claimSheetDismissed();
    void setWebSignIn(std::optional<WebSignIn::Request> request);
    void setOfflineVideoGrant(std::optional<LocalVideoGrant> grant);
    void setOfflineScoutGrant(std::optional<LocalVideoGrant> grant);
    void setNotificationRating(std::optional<QString> eventID);
    void setNotificationAccount(bool shown);
    QVariant pushKey() const;
    QVariant routeKey() const;
    void takePendingRoute();

    AppStore& m_store;
    QSettings& m_sceneStorage;
    // The window whose first paint lets the phase's screen show, while it has not.
    QPointer<QWidget> m_firstPaintWindow;
    bool m_screenHeld = false;
    std::chrono::milliseconds m_screenFallback{500};
    AppNavigator m_navigator;
    AppTab m_selection = AppTab::home;
    std::optional<QUrl> m_pendingInvitation;
    std::optional<QUrl> m_throughSignIn;
    // The sign-in under way began in the claim sheet: it is the held invitation's own answer.
    bool m_signInFromInvitation = false;
    std::optional<QUrl> m_switchLink;
    QPointer<QMessageBox> m_switchQuestion;
    std::optional<QDateTime> m_accountAskedAt;
    std::optional<WebSignIn::Request> m_webSignIn;
    std::optional<LocalVideoGrant> m_offlineVideoGrant;
    std::optional<LocalVideoGrant> m_offlineScoutGrant;
    std::optional<QString> m_notificationRating;
    bool m_notificationAccount = false;
    Screen m_screen = Screen::loading;
    bool m_hasScreen = false;
    QStackedWidget* m_stack;
    QPointer<QWidget> m_current;
    // The signed-in window, built while the start's answers are awaited: what needs no
    // answer once a stored session is found, its section once the account is in, shown
    // once the team's first list is.
    QPointer<DesktopRootView> m_pendingMain;
    bool m_pendingMainAwaited = false;
    QPointer<BCSheet> m_claimSheet;
    QPointer<BCSheet> m_webSheet;
    QPointer<BCSheet> m_videoSheet;
    QPointer<QDialog> m_ratingSheet;
    QPointer<BCSheet> m_accountSheet;
    BCViewTasks* m_tasks;
};
