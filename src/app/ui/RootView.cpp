#include "app/ui/RootView.h"

#include "design/BCBrand.h"

#include "app/ui/DesktopRootView.h"
#include "app/ui/OnboardingView.h"
#include "app/ui/OutcomeScreens.h"
#include "app/ui/PhaseScreens.h"
#include "events/desktop/MatchRatingSeam.h"
#include "app/ui/RecoveryScreen.h"
#include "app/ui/ShellTasks.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCReadingOrder.h"
#include "design/BCSheet.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"
#include "store/MatchScoutLibrary.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget* loadingScreen() {
    // The brand's band on the canvas, as the sign-in view opens: the first frame of every
    // start shows the program, never an empty window, and says nothing that may not be true.
    auto* words = new QWidget;
    auto* layout = new QVBoxLayout(words);
    auto* screen = new BCBrandHero(QString(), false, words);
    screen->setObjectName(QStringLiteral("rootView-loading"));
    screen->headingLabel()->hide();
    auto* label = new BCTextLabel(QStringLiteral("Loading your team…"), [] { return BC::Typography::body(); },
                                  BC::Colors::muted, words);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QStringLiteral("Loading your team…"));
    // A start that ends quickly (most of all a signed-out one, which has no team to load)
    // shows an empty window rather than a word that is not true of it.
    label->setObjectName(QStringLiteral("rootView-loadingLabel"));
    label->hide();
    QTimer::singleShot(RootView::loadingTextDelay, label, &QWidget::show);
    layout->addWidget(label);
    return screen;
}

// A sheet whose content another area provides.
BCSheet* hostedSheet(const QString& title, QWidget* content, QWidget* parent, const QString& cancelTitle) {
    auto* sheet = new BCSheet(title, parent);
    sheet->setContent(content);
    sheet->cancelButton()->setTitle(cancelTitle);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->resize(520, 560);
    return sheet;
}

} // namespace

RootView::Screen RootView::screenFor(const AppStore& store, bool offlineScoutGrant) {
    switch (store.phase()) {
    case AppStore::Phase::starting:
        return Screen::loading;
    case AppStore::Phase::signedOut:
        return store.accountDeleted() ? Screen::accountDeleted : Screen::signIn;
    case AppStore::Phase::onboarding:
        return store.deletedLastTeam() ? Screen::teamDeleted : Screen::onboarding;
    case AppStore::Phase::confirmingMember:
        return Screen::memberTakeover;
    case AppStore::Phase::ready:
        return store.isGuestOnly() ? Screen::guestRoot : Screen::main;
    case AppStore::Phase::recovery:
        return offlineScoutGrant ? Screen::offlineScouts : Screen::recovery;
    }
    return Screen::loading;
}

RootView::RootView(AppStore& store, QSettings& sceneStorage, QWidget* parent)
    : QWidget(parent), m_store(store), m_sceneStorage(sceneStorage), m_tasks(new BCViewTasks(this)) {
    setObjectName(QStringLiteral("rootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A team the account was taken out of is told above whatever screen shows, until read.
    auto* leftNotice = new QWidget(this);
    leftNotice->setObjectName(QStringLiteral("left-teams-notice"));
    auto* leftLayout = new QVBoxLayout(leftNotice);
    leftLayout->setContentsMargins(16, 12, 16, 0);
    layout->addWidget(leftNotice);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    const auto showLeftTeams = [this, leftNotice, leftLayout] {
        for (BCBanner* shown : leftNotice->findChildren<BCBanner*>(Qt::FindDirectChildrenOnly))
            shown->deleteLater();
        const QStringList left = m_store.leftTeams();
        leftNotice->setVisible(!left.isEmpty());
        if (left.isEmpty())
            return;
        AppStore* held = &m_store;
        leftLayout->addWidget(new BCBanner(QStringLiteral("You’re no longer in %1.").arg(QLocale().createSeparatedList(left)),
                                           QStringLiteral("To join again, ask the coach for a new invite."),
                                           BCBanner::Tone::info, [held] { held->dismissLeftTeams(); }, nullptr,
                                           leftNotice));
    };
    connect(&store, &AppStore::leftTeamsChanged, this, showLeftTeams, Qt::QueuedConnection);
    showLeftTeams();

    // Screens are built after the change is announced, never inside the store's property
    // notification: a binding made while another is being notified corrupts Qt's
    // observer lists.
    for (auto signal : {&AppStore::phaseChanged, &AppStore::accountDeletedChanged, &AppStore::deletedLastTeamChanged,
                        &AppStore::bootstrapChanged, &AppStore::resumingSessionChanged})
        connect(&store, signal, this, &RootView::refreshScreen, Qt::QueuedConnection);
    refreshScreen();

    registerStart();
    QPointer<RootView> self(this);
    // A sign-in that begins in the claim sheet (the held invitation's own e-mail and code)
    // answers that invitation; noted as it begins, while the sheet's state is still held.
    connect(&store, &AppStore::authenticatingChanged, this, [this] {
        if (m_store.authenticating())
            m_signInFromInvitation = m_store.claimLink().has_value();
    });
    // Signed in without a sign-in (the player QR claim of the held invitation, a member
    // takeover): nothing waits for a sign-in any more.
    connect(&store, &AppStore::phaseChanged, this, [this] {
        const AppStore::Phase phase = m_store.phase();
        if (!m_store.authenticating() && phase != AppStore::Phase::signedOut && phase != AppStore::Phase::starting)
            m_throughSignIn.reset();
    });
    // A sign-in or restore that ends may let a waiting link through.
    connect(&store, &AppStore::authenticatingChanged, this, [this] {
        if (m_store.authenticating())
            return;
        takeInvitationThroughSignIn();
        QPointer<RootView> guard(this);
        shellTasks().start([guard](CancellationToken) -> QCoro::Task<void> {
            if (guard)
                co_await guard->consumePendingInvitation();
        });
    }, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            windowActivated();
    });

    // Each entry into ready refreshes the notification permission and the push registration.
    m_tasks->task(QStringLiteral("push"), [self](CancellationToken) -> QCoro::Task<void> {
        if (!self || self->m_store.phase() != AppStore::Phase::ready)
            co_return;
        AppStore* store = &self->m_store;
        co_await store->refreshNotificationAuthorization();
        if (!self)
            co_return;
        co_await store->registerPushDeviceIfNeeded();
    }, pushKey());
    // Each entry into ready loads the account's language once.
    m_tasks->task(QStringLiteral("language"), [self](CancellationToken) -> QCoro::Task<void> {
        if (!self || self->m_store.phase() != AppStore::Phase::ready)
            co_return;
        co_await self->m_store.loadLanguagePreference();
    }, QVariant(int(store.phase())));
    m_tasks->task(QStringLiteral("route"), [self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            self->takePendingRoute();
        co_return;
    }, routeKey());
    connect(&store, &AppStore::phaseChanged, this, [this] {
        m_tasks->setKey(QStringLiteral("push"), pushKey());
        m_tasks->setKey(QStringLiteral("language"), QVariant(int(m_store.phase())));
        m_tasks->setKey(QStringLiteral("route"), routeKey());
    }, Qt::QueuedConnection);
    connect(&store, &AppStore::pushDeviceTokenChanged, this, [this] { m_tasks->setKey(QStringLiteral("push"), pushKey()); },
            Qt::QueuedConnection);
    connect(&store, &AppStore::pendingNotificationRouteChanged, this,
            [this] { m_tasks->setKey(QStringLiteral("route"), routeKey()); }, Qt::QueuedConnection);

    // The claim sheet follows the store's claim state.
    for (auto signal : {&AppStore::qrTokenChanged, &AppStore::claimLinkChanged, &AppStore::showEmailPromptChanged})
        connect(&store, signal, this, &RootView::refreshClaimSheet, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &RootView::refreshClaimSheet, Qt::QueuedConnection);
}

RootView::~RootView() = default;

void RootView::registerStart() {
    QPointer<RootView> self(this);
    // Start the store (only the first time does anything), then open a waiting link.
    m_tasks->task(QStringLiteral("start"), [self](CancellationToken token) -> QCoro::Task<void> {
        if (!self)
            co_return;
        AppStore* store = &self->m_store;
        co_await store->start();
        if (!self || token.isCancelled())
            co_return;
        co_await self->consumePendingInvitation();
    });
}

void RootView::holdScreenUntilFirstPaint(std::chrono::milliseconds fallback) {
    QWidget* top = window();
    if (m_screenHeld || top == this || top->isVisible())
        return;
    m_firstPaintWindow = top;
    m_screenHeld = true;
    m_screenFallback = fallback;
    top->installEventFilter(this);
}

void RootView::releaseScreen() {
    if (!m_screenHeld)
        return;
    m_screenHeld = false;
    if (m_firstPaintWindow)
        m_firstPaintWindow->removeEventFilter(this);
    m_firstPaintWindow = nullptr;
    refreshScreen();
}

bool RootView::eventFilter(QObject* watched, QEvent* event) {
    if (m_screenHeld && watched == m_firstPaintWindow) {
        if (event->type() == QEvent::Show)
            // A window that is never exposed is never painted.
            QTimer::singleShot(m_screenFallback, this, &RootView::releaseScreen);
        else if (event->type() == QEvent::Paint)
            // After this paint has ended.
            QMetaObject::invokeMethod(this, &RootView::releaseScreen, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

QVariant RootView::pushKey() const {
    return QStringList{QString::number(int(m_store.phase())), m_store.pushDeviceToken().value_or(QString()),
                       m_store.pushDeviceToken() ? QStringLiteral("1") : QStringLiteral("0")};
}

QVariant RootView::routeKey() const {
    const auto route = m_store.pendingNotificationRoute();
    if (!route)
        return QStringList{QString::number(int(m_store.phase()))};
    return QStringList{QString::number(int(m_store.phase())), notificationKindID(route->kind), route->teamId,
                       route->eventId.value_or(QString()), route->eventId ? QStringLiteral("1") : QStringLiteral("0")};
}

QWidget* RootView::currentScreen() const {
    return m_current;
}

DesktopRootView* RootView::macRootView() const {
    return qobject_cast<DesktopRootView*>(m_current.data());
}

void RootView::refreshScreen() {
    // Until the window's first paint has ended it shows the loading screen.
    if (m_hasScreen && m_screenHeld)
        return;
    const Screen next = screenFor(m_store, m_offlineScoutGrant.has_value());
    if (m_pendingMain) {
        if (next == Screen::main) {
            awaitPendingMain();
            return;
        }
        // Still renewing the stored session: the window built for it waits.
        if (next == Screen::loading && m_store.resumingSession())
            return;
        // The phase moved on before the signed-in window showed.
        dropPendingMain();
    }
    if (m_hasScreen && next == m_screen) {
        // The loading screen has painted and a stored session was found: while it is renewed
        // and its account and team load, the signed-in window's parts that need no answer
        // are built, hidden.
        if (next == Screen::loading && m_store.resumingSession())
            prebuildMain();
        return;
    }
    // From the start's loading screen, the signed-in window is shown once the team's first
    // answers are in (or after a bound), so that the window shows once finished rather than
    // in steps, and never an empty table with a count of nothing.
    if (next == Screen::main && m_hasScreen && m_screen == Screen::loading) {
        prebuildMain();
        awaitPendingMain();
        return;
    }
    m_hasScreen = true;
    QWidget* screen = nullptr;
    switch (next) {
    case Screen::loading:
        screen = loadingScreen();
        break;
    case Screen::accountDeleted:
        screen = PhaseScreens::accountDeleted(m_store);
        break;
    case Screen::signIn:
        screen = PhaseScreens::signIn(m_store);
        break;
    case Screen::onboarding:
        screen = new OnboardingView(m_store);
        break;
    case Screen::teamDeleted:
        screen = new TeamDeletedView(m_store, m_store.deletedLastTeam().value_or(DeletedLastTeam{}));
        break;
    case Screen::memberTakeover:
        screen = PhaseScreens::memberTakeover(m_store);
        break;
    case Screen::guestRoot:
        screen = PhaseScreens::guestRoot(m_store);
        break;
    case Screen::main: {
        auto* main = new DesktopRootView(m_store, m_sceneStorage);
        connect(main, &DesktopRootView::openSettings, this, &RootView::openSettings);
        screen = main;
        break;
    }
    case Screen::recovery:
        screen = new RecoveryScreen(
            m_store, [this](const LocalVideoGrant& grant) { setOfflineVideoGrant(grant); },
            [this](const LocalVideoGrant& grant) { setOfflineScoutGrant(grant); });
        break;
    case Screen::offlineScouts:
        screen = PhaseScreens::offlineMatchScouts(m_store, *m_offlineScoutGrant,
                                                  [this] { setOfflineScoutGrant(std::nullopt); });
        break;
    }
    showScreen(next, screen);
}

namespace {
// Each time a phase's screen shows with the keyboard nowhere in its window (the program just
// started, the screen before it gone), its first control takes the keyboard, so that the
// first key is the person's and not lost.
class FirstControlOnShow final : public QObject {
public:
    explicit FirstControlOnShow(QWidget* screen) : QObject(screen), m_screen(screen) { screen->installEventFilter(this); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_screen && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, &FirstControlOnShow::focusFirst, Qt::QueuedConnection);
        return false;
    }
    void focusFirst() {
        if (!m_screen->isVisible())
            return;
        QWidget* window = m_screen->window();
        if (QWidget* focused = window->focusWidget(); focused && focused->isVisible() && focused->isEnabled())
            return;
        for (QWidget* stop : BCReadingOrder::stops(window))
            if (m_screen->isAncestorOf(stop) && stop->isEnabled()) {
                stop->setFocus(Qt::OtherFocusReason);
                return;
            }
    }
    QWidget* m_screen;
};
} // namespace

void RootView::showScreen(Screen next, QWidget* screen) {
    m_screen = next;
    // The signed-in window gives it to its section's first control itself, not the sidebar's.
    if (next != Screen::main && !screen->property("bc.firstControlOnShow").toBool()) {
        screen->setProperty("bc.firstControlOnShow", true);
        new FirstControlOnShow(screen);
    }
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = screen;
    if (m_stack->indexOf(screen) < 0)
        m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    emit screenChanged(next);
}

void RootView::prebuildMain() {
    if (m_pendingMain)
        return;
    auto* main = new DesktopRootView(m_store, m_sceneStorage);
    connect(main, &DesktopRootView::openSettings, this, &RootView::openSettings);
    m_pendingMain = main;
    m_pendingMainAwaited = false;
    // Hidden behind the loading screen, which stays the stack's current page.
    m_stack->addWidget(main);
    // Polished in a later turn, so that an answer arriving meanwhile is taken (and the next
    // request sent) first. Its fonts are left to its first paint: readying them off screen
    // beforehand took the thread while the team's answers waited and saved the paint
    // little.
    QMetaObject::invokeMethod(main, [main] { main->ensurePolished(); }, Qt::QueuedConnection);
}

void RootView::awaitPendingMain() {
    if (!m_pendingMain || m_pendingMainAwaited)
        return;
    m_pendingMainAwaited = true;
    DesktopRootView* main = m_pendingMain;
    for (auto signal : {&AppStore::eventsLoadedChanged, &AppStore::eventsErrorChanged})
        connect(&m_store, signal, main, [this] { revealPendingMain(false); }, Qt::QueuedConnection);
    QTimer::singleShot(mainRevealBound, main, [this] { revealPendingMain(true); });
    // The account is in: its section is built while the team's first list is awaited.
    QMetaObject::invokeMethod(main, [main] { main->prepare(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(main, [this] { revealPendingMain(false); }, Qt::QueuedConnection);
}

void RootView::dropPendingMain() {
    if (!m_pendingMain)
        return;
    m_stack->removeWidget(m_pendingMain);
    m_pendingMain->deleteLater();
    m_pendingMain = nullptr;
    m_pendingMainAwaited = false;
}

void RootView::revealPendingMain(bool bound) {
    if (!m_pendingMain || !m_pendingMainAwaited)
        return;
    if (screenFor(m_store, m_offlineScoutGrant.has_value()) != Screen::main)
        return; // the phase's change drops it
    // Waiting on the team's first list only while the store loads one.
    const bool answered = m_store.eventsLoaded() || m_store.eventsError().has_value() || !m_store.activeTeam();
    if (!answered && !bound)
        return;
    QWidget* main = m_pendingMain;
    m_pendingMain = nullptr;
    m_pendingMainAwaited = false;
    showScreen(Screen::main, main);
}

// --- Incoming links ---------------------------------------------------------------------

void RootView::handleIncomingURL(const QUrl& url) {
    if (const auto go = m_store.api().linkToken(url, QStringLiteral("go"))) {
        // Only opens the approval sheet; nothing is approved without the person's action.
        if (m_store.phase() == AppStore::Phase::ready)
            setWebSignIn(WebSignIn::Request{*go, std::nullopt});
        return;
    }
    if (m_store.api().linkToken(url, QStringLiteral("player-qr")) || m_store.api().linkToken(url, QStringLiteral("claim"))) {
        m_pendingInvitation = url;
        QPointer<RootView> self(this);
        shellTasks().start([self](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->consumePendingInvitation();
        });
    }
}

QCoro::Task<void> RootView::consumePendingInvitation() {
    if (m_store.authenticating() || m_store.phase() == AppStore::Phase::starting || !m_pendingInvitation)
        co_return;
    const QUrl url = *m_pendingInvitation;
    m_pendingInvitation.reset();
    // Someone signed in: the link may be for another person. Asked, never signed out unasked.
    if (m_store.phase() != AppStore::Phase::signedOut) {
        askToSwitch(url);
        co_return;
    }
    // Signed out: the claim sheet opens over the sign-in, and should the person sign in on
    // their own instead, the link waits for that sign-in.
    m_throughSignIn = url;
    AppStore* store = &m_store;
    if (store->api().linkToken(url, QStringLiteral("player-qr")))
        co_await store->openPlayerQR(url);
    else
        co_await store->openClaimLink(url);
}

void RootView::takeInvitationThroughSignIn() {
    const bool fromInvitation = std::exchange(m_signInFromInvitation, false);
    if (!m_throughSignIn)
        return;
    const AppStore::Phase phase = m_store.phase();
    if (phase == AppStore::Phase::signedOut || phase == AppStore::Phase::starting)
        return; // still waiting for the sign-in
    const QUrl url = *m_throughSignIn;
    m_throughSignIn.reset();
    if (fromInvitation)
        return; // the invitation's own sign-in took it
    if (phase != AppStore::Phase::onboarding && phase != AppStore::Phase::ready)
        return; // signed in, but with no account to give a place to
    if (m_store.api().linkToken(url, QStringLiteral("claim"))) {
        // The place is offered to the account just signed in, before its onboarding.
        QPointer<AppStore> store(&m_store);
        shellTasks().start([store, url](CancellationToken) -> QCoro::Task<void> {
            if (store)
                co_await store->openClaimLink(url, true);
        });
        return;
    }
    // A player QR place goes only to a new account of its own: asked whether to switch.
    askToSwitch(url);
}

void RootView::askToSwitch(const QUrl& url) {
    m_switchLink = url;
    if (m_switchQuestion)
        return; // the question already open now answers for the newer link
    const auto boot = m_store.bootstrap();
    const QString who = boot ? boot->user.email.value_or(boot->user.name.value_or(QString())) : QString();
    const QString signedIn = who.isEmpty() ? QStringLiteral("You’re signed in.")
                                           : QStringLiteral("You’re signed in as %1.").arg(who);
    QPointer<RootView> self(this);
    m_switchQuestion = BCAlert::make(
        this, QStringLiteral("Open this invitation?"),
        signedIn + QStringLiteral(" To take the place this invitation offers, sign out and open it, or keep this "
                                  "session and leave the invitation."),
        {{QStringLiteral("Sign Out and Open"), BCAlert::Role::destructive,
          [self] {
              // Signing out drops what any page or sheet holds: asked about first, once the
              // question is gone.
              if (self)
                  QMetaObject::invokeMethod(self, [self] {
                      if (self)
                          BCSheet::askBeforeLosingChanges(self, [self] {
                              if (self)
                                  self->switchToInvitation();
                          });
                  }, Qt::QueuedConnection);
          }},
         {QStringLiteral("Keep Signed In"), BCAlert::Role::cancel,
          [self] {
              if (self)
                  self->m_switchLink.reset();
          }}});
    m_switchQuestion->setObjectName(QStringLiteral("rootView-switchQuestion"));
    m_switchQuestion->setAttribute(Qt::WA_DeleteOnClose);
    m_switchQuestion->open();
}

void RootView::switchToInvitation() {
    if (!m_switchLink)
        return;
    const QUrl url = *m_switchLink;
    m_switchLink.reset();
    QPointer<RootView> self(this);
    shellTasks().start([self, url](CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        AppStore* store = &self->m_store;
        co_await store->signOut();
        if (!self || store->phase() != AppStore::Phase::signedOut)
            co_return; // the sign-out did not happen (it says why)
        self->m_pendingInvitation = url;
        co_await self->consumePendingInvitation();
    });
}

void RootView::refreshClaimSheet() {
    const bool presented = m_store.qrToken().has_value() || m_store.claimLink().has_value() || m_store.showEmailPrompt();
    if (presented && !m_claimSheet) {
        m_claimSheet = hostedSheet(QString(), PhaseScreens::claimSheet(m_store), this, QStringLiteral("Close"));
        m_claimSheet->setObjectName(QStringLiteral("rootView-claimSheet"));
        connect(m_claimSheet, &QDialog::finished, this, &RootView::claimSheetDismissed);
        m_claimSheet->open();
    } else if (!presented && m_claimSheet) {
        QPointer<BCSheet> sheet = m_claimSheet;
        m_claimSheet = nullptr;
        sheet->disconnect(this);
        // The claim ended (taken, or its state went with a sign-in): what was typed in it is done.
        sheet->closeWithoutAsking();
    }
}

void RootView::claimSheetDismissed() {
    m_claimSheet = nullptr;
    if (!m_store.qrClaiming()) {
        m_store.setQrToken(std::nullopt);
        m_store.setQrLanding(std::nullopt);
        m_store.setQrError(std::nullopt);
    }
    if (!m_store.authenticating()) {
        m_store.setClaimLink(std::nullopt);
        m_store.setAuthError(std::nullopt);
    }
    m_store.setShowEmailPrompt(false);
    // A running claim or sign-in keeps part of the state: the sheet comes back.
    QMetaObject::invokeMethod(this, &RootView::refreshClaimSheet, Qt::QueuedConnection);
}

void RootView::setWebSignIn(std::optional<WebSignIn::Request> request) {
    m_webSignIn = std::move(request);
    if (m_webSheet) {
        m_webSheet->disconnect(this);
        m_webSheet->close();
    }
    if (!m_webSignIn)
        return;
    m_webSheet = hostedSheet(QString(), PhaseScreens::webSignIn(m_store, m_webSignIn->code), this, QStringLiteral("Close"));
    m_webSheet->setObjectName(QStringLiteral("rootView-webSignInSheet"));
    connect(m_webSheet, &QDialog::finished, this, [this] {
        m_webSheet = nullptr;
        m_webSignIn.reset();
    });
    m_webSheet->open();
}

// --- Recovery -----------------------------------------------------------------------------

void RootView::setOfflineVideoGrant(std::optional<LocalVideoGrant> grant) {
    m_offlineVideoGrant = std::move(grant);
    if (m_videoSheet) {
        m_videoSheet->disconnect(this);
        m_videoSheet->close();
    }
    if (!m_offlineVideoGrant)
        return;
    m_videoSheet = hostedSheet(m_offlineVideoGrant->eventTitle, PhaseScreens::offlineVideo(m_store, *m_offlineVideoGrant), this,
                               QStringLiteral("Close"));
    m_videoSheet->setObjectName(QStringLiteral("rootView-offlineVideoSheet"));
    connect(m_videoSheet, &QDialog::finished, this, [this] {
        m_videoSheet = nullptr;
        m_offlineVideoGrant.reset();
    });
    m_videoSheet->open();
}

void RootView::setOfflineScoutGrant(std::optional<LocalVideoGrant> grant) {
    m_offlineScoutGrant = std::move(grant);
    refreshScreen();
}

// --- Window activation and notification routes ---------------------------------------------

void RootView::windowActivated() {
    if (const auto library = m_store.matchScouts())
        library->scheduleRetry(false);
    QPointer<AppStore> store(&m_store);
    shellTasks().start([store](CancellationToken) -> QCoro::Task<void> {
        if (store)
            co_await store->refreshNotificationAuthorization();
    });
    // Who the account is now: a role given elsewhere reaches the window without a Refresh.
    // Coming back to the window often asks once a minute at most; an unchanged answer
    // changes nothing.
    if (m_store.phase() != AppStore::Phase::ready || !m_store.bootstrap())
        return;
    const QDateTime now = m_store.now();
    if (m_accountAskedAt && *m_accountAskedAt <= now &&
        m_accountAskedAt->secsTo(now) < accountAskInterval.count())
        return;
    m_accountAskedAt = now;
    shellTasks().keep([](QPointer<AppStore> held) -> QCoro::Task<void> {
        if (!held)
            co_return;
        try {
            co_await held->refreshAccount();
        } catch (...) {
            // The window stays as it is; the next activation or Refresh asks again.
        }
    }(store));
}

void RootView::takePendingRoute() {
    if (m_store.phase() != AppStore::Phase::ready)
        return;
    const auto route = m_store.pendingNotificationRoute();
    if (!route)
        return;
    m_store.setPendingNotificationRoute(std::nullopt);
    QPointer<RootView> self(this);
    const NotificationRoute taken = *route;
    shellTasks().start([self, taken](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->openRoute(taken);
    });
}

QCoro::Task<void> RootView::openRoute(NotificationRoute route) {
    QPointer<RootView> self(this);
    AppStore* store = &m_store;
    if (route.kind == NotificationKind::refereeLicenceExpiring || route.kind == NotificationKind::refereeDutyAssigned) {
        co_await store->loadOwnRefereeLicences();
        if (!self)
            co_return;
        co_await store->loadOwnRefereeDuties();
        if (!self)
            co_return;
        if (!store->ownRefereeLicences().isEmpty()) {
            m_selection = AppTab::home;
            setNotificationAccount(true);
        }
        co_return;
    }
    if (route.kind == NotificationKind::guestInvitation) {
        co_await store->loadGuestHome();
        if (!self)
            co_return;
        if (!store->isGuestOnly())
            m_selection = AppTab::home;
        co_return;
    }
    if (const auto active = store->activeTeam(); !active || active->id != route.teamId) {
        if (const auto boot = store->bootstrap()) {
            for (const Team& team : boot->teams)
                if (team.id == route.teamId) {
                    Team chosen = team;
                    co_await store->selectTeam(chosen);
                    break;
                }
        }
        if (!self)
            co_return;
        const auto now = store->activeTeam();
        if (!now || now->id != route.teamId)
            co_return;
    }
    auto request = [&](Destination destination) {
        m_selection = AppTab::events;
        m_navigator.setRequest(NavigationRequest::make(AppTab::events, std::move(destination)));
    };
    const auto eventID = route.eventId;
    switch (route.kind) {
    case NotificationKind::rsvpReminder:
    case NotificationKind::hallClosure:
        if (eventID) {
            request(Destination::event(*eventID));
            co_return;
        }
        break;
    case NotificationKind::matchPlanShared:
        if (eventID) {
            request(Destination::withID(Destination::Case::matchPlan, *eventID));
            co_return;
        }
        break;
    case NotificationKind::matchScoutAvailable:
        if (eventID) {
            request(Destination::withID(Destination::Case::match, *eventID));
            co_return;
        }
        break;
    case NotificationKind::guestInvitationFull:
        if (eventID) {
            request(Destination::withID(Destination::Case::attendance, *eventID));
            co_return;
        }
        break;
    case NotificationKind::matchRatingReminder:
        if (eventID) {
            m_selection = AppTab::home;
            setNotificationRating(*eventID);
            co_return;
        }
        break;
    case NotificationKind::squadCard:
        m_selection = AppTab::squad;
        if (store->activeTeam())
            co_await store->refreshSquad(); // coalesced under "squad" by the store
        co_return;
    default:
        break;
    }
    // eventCancelled, and every kind that needs an event but has none: refresh the events.
    m_selection = AppTab::events;
    if (store->activeTeam())
        co_await store->loadEvents(); // coalesced under "events" by the store
}

void RootView::setNotificationRating(std::optional<QString> eventID) {
    m_notificationRating = std::move(eventID);
    if (m_ratingSheet) {
        m_ratingSheet->disconnect(this);
        m_ratingSheet->close();
    }
    if (!m_notificationRating)
        return;
    // The same rating sheet the event pages open; it opens itself and goes when closed.
    m_ratingSheet = desktopevents::openRatingSheet(m_store, *m_notificationRating, this);
    if (!m_ratingSheet) {
        m_notificationRating.reset();
        return;
    }
    connect(m_ratingSheet, &QDialog::finished, this, [this] {
        m_ratingSheet = nullptr;
        m_notificationRating.reset();
    });
}

void RootView::setNotificationAccount(bool shown) {
    m_notificationAccount = shown;
    if (m_accountSheet) {
        m_accountSheet->disconnect(this);
        m_accountSheet->close();
    }
    if (!shown)
        return;
    m_accountSheet = hostedSheet(QString(), PhaseScreens::accountSheet(m_store), this, QStringLiteral("Close"));
    m_accountSheet->setObjectName(QStringLiteral("rootView-accountSheet"));
    connect(m_accountSheet, &QDialog::finished, this, [this] {
        m_accountSheet = nullptr;
        m_notificationAccount = false;
    });
    m_accountSheet->open();
}
