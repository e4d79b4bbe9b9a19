// The account screens through the root view against the development backend on loopback:
// e-mail, code with the resend countdown on a fake clock, signed in, devices, sign-out;
// and taking over the demo club's waiting player place by claim link and by QR code; and
// signing in as a guest with the coach's guest link.
#include "store/StoreFixture.h"

#include "DevBackend.h"
#include "account/ClaimLinkView.h"
#include "account/ClaimSheet.h"
#include "account/DevicesView.h"
#include "account/ProfileView.h"
#include "account/NotificationSettingsView.h"
#include "account/PlayerConfirmationCard.h"
#include "account/PlayerEmailView.h"
#include "account/PlayerQRClaimView.h"
#include "account/SignInView.h"
#include "api/URLSessionTransport.h"
#include "app/ui/DesktopSettingsView.h"
#include "app/ui/RootView.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/RecoveryView.h"
#include "events/GuestWire.h"
#include "design/BCTextLabel.h"
#include "support/ui/FakeClock.h"
#include "support/ui/ViewFixture.h"

#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

using namespace storetest;
using namespace std::chrono_literals;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Counts the requests still on their way, so a test ends only once every answer is in.
class SignInEndToEndTransport : public HTTPTransport {
public:
    explicit SignInEndToEndTransport(std::shared_ptr<HTTPTransport> inner) : m_inner(std::move(inner)) {}
    // Reads the shared counter that send() raises and lowers. Downloads are not part of it.
    int inFlight() const { return *m_inFlight; }

    QCoro::Task<HTTPResult> send(HTTPRequest request) override {
        // The coroutine keeps its own shared pointers to the counter and the inner transport. A
        // send that is still suspended when this object is destroyed can then finish without
        // touching members that are gone.
        auto counter = m_inFlight;
        auto inner = m_inner;
        ++*counter;
        // A failed send has to lower the counter too. The exception is parked here so that the one
        // decrement below runs on success and on failure, and the caller still gets the original
        // exception afterwards.
        std::exception_ptr failure;
        HTTPResult result;
        try {
            result = co_await inner->send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        --*counter;
        if (failure)
            std::rethrow_exception(failure);
        co_return result;
    }
    QCoro::Task<HTTPResult> download(HTTPRequest request, QString destination,
                                     std::optional<qint64> maxBytes) override {
        // Copied for the same reason as in send(). The request passes through uncounted.
        auto inner = m_inner;
        co_return co_await inner->download(std::move(request), std::move(destination), maxBytes);
    }

private:
    std::shared_ptr<HTTPTransport> m_inner;
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
};

// Runs a real store and root view against a backend started afresh for each test. Requests go from
// MobileAPI through the counting transport to a URL session, while tokens stay in memory and files
// go to a temporary directory, so one test leaves nothing behind for the next.
class SignInEndToEnd : public testsupport::ui::EnglishViewTest {
protected:
    // Declared first and therefore destroyed last: the scene settings and the store's files lie
    // under this directory, and QTemporaryDir removes it when it is destroyed.
    QTemporaryDir support;
    std::unique_ptr<devbackend::DevBackend> backend;
    std::shared_ptr<SignInEndToEndTransport> transport;
    std::shared_ptr<InMemoryTokenStorage> storage = std::make_shared<InMemoryTokenStorage>();
    std::shared_ptr<MobileAPI> api;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<QSettings> scene;
    std::unique_ptr<RootView> root;
    // How far the backend's clock runs ahead of real time. The backend's now callback reads it at
    // each call, so a test can move the backend's time while it is running.
    std::chrono::milliseconds backendAhead{0};

    void SetUp() override {
        EnglishViewTest::SetUp();
        ASSERT_TRUE(support.isValid());
        devbackend::DevBackend::Options options;
        // A fixed code lets the tests type it without asking the backend first. The coach's own
        // client in walkInGuestLink() relies on it as well.
        options.makeCode = [] { return QStringLiteral("424242"); };
        // The backend sends a code a minute: its clock moves with the sign-in's.
        options.now = [this] { return QDateTime::currentDateTimeUtc().addMSecs(backendAhead.count()); };
        backend = std::make_unique<devbackend::DevBackend>(options);
        transport = std::make_shared<SignInEndToEndTransport>(
            std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
        // The API, the video library and, through them, the store are built on backend->origin(),
        // so the backend has to be created before them.
        api = std::make_shared<MobileAPI>(backend->origin(), std::nullopt, storage, transport);
        // Pins the language list, so that it doesn't depend on the machine the tests run on.
        api->preferredLanguages = [] { return QStringList{"en"}; };
        auto videos = std::make_shared<LocalVideoLibrary>(support.path(), backend->origin().toString(),
                                                          std::make_shared<ScriptedLocalVideoAccess>(),
                                                          [] { return QDateTime::currentDateTimeUtc(); });
        store = std::make_unique<AppStore>(api, videos, nullptr, support.path());
        scene = std::make_unique<QSettings>(support.filePath("scene.ini"), QSettings::IniFormat);
        root = std::make_unique<RootView>(*store, *scene);
        root->resize(900, 700);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        // The tests act on the sign-in screen or open a link right away, so they must not begin
        // before the store has arrived at signedOut. A failed assertion in SetUp makes googletest
        // skip the test body.
        ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::signedOut; }));
        settle();
    }
    void TearDown() override {
        // Ends cleanly: every answer is in and handled before the store goes.
        EXPECT_TRUE(waitFor([&] {
            // Settles before reading the count, so that a request started while an earlier answer
            // is being handled is seen as well.
            settle();
            return transport->inFlight() == 0;
        }, 15s));
        settle();
        // The order matters. The root view was built on the store and goes first, with a settle
        // while the store still exists; then goes the store, and last the backend that its
        // requests were sent to.
        root.reset();
        settle();
        store.reset();
        backend.reset();
        EnglishViewTest::TearDown();
    }

    // The tokens of the demo club's player place that waits for its player.
    std::pair<QString, QString> waitingPlaceTokens() const {
        // Takes the first member who has both a claim link and a QR invitation, so one search
        // serves both claim tests. If there is none, both strings are empty; each test checks the
        // token it uses before building a link from it.
        for (const auto& team : backend->world().teams)
            for (const TeamMember& member : team.members)
                if (member.claimLink && member.qrInvitation)
                    return {member.claimLink->token, member.qrInvitation->token};
        return {};
    }
    // Looks the sheet up anew at each call, since it comes and goes during a test. The result is
    // null while the root view has no sheet, so callers check it before asking what is shown.
    ClaimSheet* claimSheet() const { return root->findChild<ClaimSheet*>(); }

    // A new guest link of the demo club's walk-in guest, issued by its coach on a client of
    // his own.
    PlayerQRInvitation walkInGuestLink() {
        // This client has its own token storage and its own transport. Signing the coach in here
        // leaves the test's store signed out, and these requests don't count in inFlight().
        MobileAPI coach(backend->origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
        const QString email = QString::fromLatin1(devbackend::DemoWorld::coachEmail);
        // The coach signs in as a person would: a code is requested first, then the fixed code is
        // handed in. Each await blocks until its answer is there, so the link request below goes
        // out signed in.
        testsupport::await(coach.supabaseAuth().requestCode(email));
        testsupport::await(coach.signIn(email, QStringLiteral("424242")));
        GuestWire::LinkBody body;
        body.shared = true;
        return testsupport::await(coach.requestWith<GuestWire::GuestLinkIssued>(
                                      QStringLiteral("teams/team-first/guests/guest-walk-in/link"), QStringLiteral("POST"),
                                      body))
            .guestLink;
    }
    // Opens the link as the system would hand it over and waits for the sheet to show the QR
    // claim. Returns null if that doesn't happen in time or if the sheet's current page is of
    // another type, so callers assert the result before using it.
    PlayerQRClaimView* openedPlayerQR(const QUrl& link) {
        root->handleIncomingURL(link);
        if (!waitFor([&] { return claimSheet() && claimSheet()->shown() == ClaimSheet::Shown::playerQR; }))
            return nullptr;
        return qobject_cast<PlayerQRClaimView*>(claimSheet()->current());
    }
};

// One long test on purpose: every numbered step needs the state that the one before it left, from
// the address typed in step 1 to the session that step 6 ends.
TEST_F(SignInEndToEnd, EmailCodeSignedInDevicesAndSignOut) {
    auto* signIn = qobject_cast<SignInView*>(root->currentScreen());
    ASSERT_NE(signIn, nullptr);
    testsupport::ui::FakeClock clock;
    // The countdown now follows the fake clock, so a minute passes without waiting for it.
    signIn->setClock([&] { return clock.now(); });

    // 1. E-mail.
    QTest::mouseClick(signIn->continueButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(signIn->emailStep(), nullptr);
    // The leading blank and the capital letters are deliberate. The backend is asked below for the
    // code of the trimmed, lower-case address.
    QTest::keyClicks(signIn->emailStep()->field()->input(), " Coach@Brindlecot.test");
    QTest::keyClick(signIn->emailStep()->field()->input(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return signIn->codeStep() != nullptr; }));
    settle();
    EXPECT_EQ(backend->lastCode("coach@brindlecot.test"), QString("424242"));

    // 2. Code, after the countdown ran out and a new code was sent.
    CodeStep* code = signIn->codeStep();
    EXPECT_EQ(code->countdownLabel()->text(), "No email? Send a new code in 1:00");
    clock.advance(30s);
    // The tick makes the step read the advanced clock: 60 s less 30 s leaves 0:30, and the resend
    // button stays hidden until nothing is left.
    code->ticker()->tick();
    settle();
    EXPECT_EQ(code->countdownLabel()->text(), "No email? Send a new code in 0:30");
    EXPECT_FALSE(code->resendButton()->isVisibleTo(signIn));
    clock.advance(30s);
    // Now 30 s + 30 s have passed, the countdown is used up and the resend button appears.
    code->ticker()->tick();
    settle();
    ASSERT_TRUE(code->resendButton()->isVisibleTo(signIn));
    // Has to come before the click. The backend judges the request by its own clock, and without
    // this step the second code would be asked for within the same minute of backend time.
    backendAhead = clock.now();
    QTest::mouseClick(code->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !code->isResending(); }));
    settle();
    EXPECT_EQ(code->countdownLabel()->text(), "No email? Send a new code in 1:00");
    // The focus is back in the code field for the new code.
    EXPECT_EQ(QApplication::focusWidget(), code->field()->input());
    code->field()->input()->clear();
    // The blanks around the code are typed on purpose: canVerify() must accept it all the same.
    QTest::keyClicks(code->field()->input(), " 424242 ");
    settle();
    ASSERT_TRUE(code->canVerify());
    QTest::keyClick(code->field()->input(), Qt::Key_Return);

    // 3. Signed in: the root view leaves the sign-in screen.
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::ready; }, 30s))
        << store->authError().value_or("no error").toStdString() << " phase " << int(store->phase());
    settle();
    EXPECT_EQ(root->screen(), RootView::Screen::main);
    EXPECT_EQ(store->bootstrap()->user.email, QString("coach@brindlecot.test"));

    // 4. The profile shows the signed-in person from the server's answer.
    {
        // Built directly on the store, with a link callback that does nothing, because only the
        // labels are read. The block destroys the view before the steps that follow.
        ProfileView profile(*store, [](ProfileView::Link, QString) {});
        settle();
        EXPECT_EQ(profile.nameLabel()->text(), ProfileView::displayName(*store));
        // The check above compares two readings of the same store and would also pass with both
        // empty. This one rules that out.
        EXPECT_FALSE(profile.nameLabel()->text().isEmpty());
        EXPECT_EQ(profile.emailLabel()->text(), QString("coach@brindlecot.test"));
    }

    // 5. Devices, in the settings window's Devices tab.
    DesktopSettingsView settings(*store);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    auto* tabs = settings.findChild<QTabWidget*>(QStringLiteral("settings-tabs"));
    ASSERT_NE(tabs, nullptr);
    // Brings the Devices page to the front before the wait for the loaded sessions.
    tabs->setCurrentIndex(1);
    auto* devices = tabs->currentWidget()->findChild<DevicesView*>();
    ASSERT_NE(devices, nullptr);
    ASSERT_TRUE(waitFor([&] { return store->sessionsLoaded(); }));
    settle();
    ASSERT_FALSE(devices->cards().isEmpty());
    ASSERT_TRUE(store->currentSessionID().has_value());
    DeviceRow* own = devices->row(*store->currentSessionID());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->lastActiveLabel()->text(), "Active now");
    // Null is the expected answer here: the row of the session in use offers no revoke button.
    EXPECT_EQ(devices->revokeButton(*store->currentSessionID()), nullptr);

    // The coach's own referee licence brings both referee kinds into the notification settings.
    {
        NotificationSettingsView notifications(*store);
        notifications.show();
        ASSERT_TRUE(waitFor([&] {
            // Settling inside the condition lets the view catch up between two looks. Both parts
            // must hold, as the number of shown kinds says little before the preferences have
            // arrived.
            settle();
            return store->notificationPreferences() && notifications.shownKinds().size() == 11;
        }));
    }

    // 6. Sign out from the settings window: back to the sign-in screen.
    auto* signOut = settings.findChild<BCButton*>(QStringLiteral("settings-sign-out"));
    ASSERT_NE(signOut, nullptr);
    // The click is sent to the widget itself, so the page with the button has to be in front
    // rather than the Devices page left open above.
    tabs->setCurrentIndex(0);
    settle();
    QTest::mouseClick(signOut, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::signedOut; }, 30s));
    settle();
    // The screen is looked up anew. The signIn pointer from the start belongs to the view that was
    // shown before signing in.
    EXPECT_NE(qobject_cast<SignInView*>(root->currentScreen()), nullptr);
}

// With a claim link, confirming the place isn't enough to sign in: the e-mail and code steps
// follow inside the same sheet. The QR claim in the next test goes without them.
TEST_F(SignInEndToEnd, ClaimByLink) {
    const auto [claimToken, qrToken] = waitingPlaceTokens();
    ASSERT_FALSE(claimToken.isEmpty());
    root->handleIncomingURL(QUrl(QStringLiteral("brindlefield://claim/") + claimToken));
    ASSERT_TRUE(waitFor([&] { return claimSheet() && claimSheet()->shown() == ClaimSheet::Shown::claimLink; }));
    auto* view = qobject_cast<ClaimLinkView*>(claimSheet()->current());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->card() != nullptr; }));
    EXPECT_EQ(view->card()->titleLabel()->text(), "Join as Mila Novak");
    QTest::mouseClick(view->card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->emailStep() != nullptr; }));
    settle();
    QTest::keyClicks(view->emailStep()->field()->input(), "mila@example.test");
    QTest::keyClick(view->emailStep()->field()->input(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return view->codeStep() != nullptr; }));
    settle();
    QTest::keyClicks(view->codeStep()->field()->input(), "424242");
    settle();
    ASSERT_TRUE(view->codeStep()->canVerify());
    QTest::keyClick(view->codeStep()->field()->input(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::ready; }, 30s))
        << store->authError().value_or("no error").toStdString() << " phase " << int(store->phase());
    // The phase can turn ready before the store has let go of its claim link, so this is waited
    // for separately.
    ASSERT_TRUE(waitFor([&] { return !store->claimLink().has_value(); }));
    // The new session carries the name from the invitation card, which shows that the waiting
    // place was taken over.
    EXPECT_EQ(store->bootstrap()->user.name, QString("Mila Novak"));
    // A closed sheet may be gone or may still exist and show nothing; both count as closed.
    ASSERT_TRUE(waitFor([&] { return claimSheet() == nullptr || claimSheet()->shown() == ClaimSheet::Shown::none; }));
}

TEST_F(SignInEndToEnd, ClaimByQRThenTheEmailPrompt) {
    const auto [claimToken, qrToken] = waitingPlaceTokens();
    ASSERT_FALSE(qrToken.isEmpty());
    root->handleIncomingURL(QUrl(QStringLiteral("brindlefield://player-qr/") + qrToken));
    ASSERT_TRUE(waitFor([&] { return claimSheet() && claimSheet()->shown() == ClaimSheet::Shown::playerQR; }));
    auto* view = qobject_cast<PlayerQRClaimView*>(claimSheet()->current());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->card() != nullptr; }));
    // Confirming a QR invitation signs in directly. The address is asked for only afterwards, and
    // it can be put off.
    QTest::mouseClick(view->card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::ready; }, 30s));
    // The sheet stays open past the sign-in and changes from the invitation to the e-mail prompt.
    ASSERT_TRUE(waitFor([&] { return claimSheet() && claimSheet()->shown() == ClaimSheet::Shown::playerEmail; }));
    auto* email = qobject_cast<PlayerEmailView*>(claimSheet()->current());
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->heading()->text(), "You’re in, Mila Novak.");
    QTest::mouseClick(email->laterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return claimSheet() == nullptr || claimSheet()->shown() == ClaimSheet::Shown::none; }));
}

// The link is issued by the coach's separate client, then opened here by a store that is still
// signed out.
TEST_F(SignInEndToEnd, AGuestLinkSignsInAsThatGuestInGuestMode) {
    const PlayerQRInvitation link = walkInGuestLink();
    PlayerQRClaimView* view = openedPlayerQR(link.url);
    ASSERT_NE(view, nullptr) << link.url.toString().toStdString();
    ASSERT_TRUE(waitFor([&] { return view->card() != nullptr; }));
    EXPECT_EQ(view->card()->titleLabel()->text(), "Join as Wren Walker");
    QTest::mouseClick(view->card()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return store->phase() == AppStore::Phase::ready; }, 30s))
        << store->qrError().value_or("no error").toStdString();
    EXPECT_TRUE(store->isGuestOnly());
    // The same id as in the path that walkInGuestLink() posts to, so the session belongs to the
    // existing guest and not to a newly made user.
    EXPECT_EQ(store->bootstrap()->user.id, "guest-walk-in");
    // The screen is waited for on its own, since the root view may follow the store's phase a
    // little later.
    ASSERT_TRUE(waitFor([&] { return root->screen() == RootView::Screen::guestRoot; }));
    ASSERT_TRUE(waitFor([&] { return claimSheet() && claimSheet()->shown() == ClaimSheet::Shown::playerEmail; }));
    auto* email = qobject_cast<PlayerEmailView*>(claimSheet()->current());
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->heading()->text(), "You’re in, Wren Walker.");
    QTest::mouseClick(email->laterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return claimSheet() == nullptr || claimSheet()->shown() == ClaimSheet::Shown::none; }));
}

TEST_F(SignInEndToEnd, AGuestLinkUsedReplacedOrUnknownIsRefusedWithItsReason) {
    // The order matters: issuing the second link for the same guest ends the first, so this one is
    // dead once the next line has run.
    const PlayerQRInvitation replaced = walkInGuestLink();
    const PlayerQRInvitation used = walkInGuestLink();
    {
        MobileAPI phone(backend->origin(), std::nullopt, std::make_shared<InMemoryTokenStorage>(),
                        std::make_shared<URLSessionTransport>(URLSessionTransport::makeEphemeralSession()));
        // Uses the link up on a client of its own. The landing is fetched first because the claim
        // takes it as an argument. The test's store stays signed out, which the last check
        // confirms.
        testsupport::await(phone.claimPlayerQR(used.token, testsupport::await(phone.playerQRLanding(used.token))));
    }
    const QString gone = QStringLiteral("This invitation has been used or revoked. Ask your coach for a fresh one.");
    // Each case fills exactly one of the two texts, and that choice picks the branch in the loop.
    // For "unknown" the unavailable text is empty, so the error box is checked instead of the
    // placeholder.
    const struct {
        const char* what;
        QUrl link;
        QString unavailable; // the reason the invitation shows, or none
        QString error;       // the reason of a refusal, or none
    } cases[] = {
        {"used", used.url, gone, {}},
        {"replaced", replaced.url, gone, {}},
        {"unknown", QUrl(QStringLiteral("brindlefield://player-qr/k3j4h5g6f7d8s9a0")), {},
         QStringLiteral("This link no longer works. Ask your coach for a new one.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerQRClaimView* view = openedPlayerQR(c.link);
        ASSERT_NE(view, nullptr);
        // Waits for either outcome, so that the wrong one fails at the exact check below and not
        // as a timeout.
        ASSERT_TRUE(waitFor([&] { return view->placeholder() || view->errorBox(); }));
        settle();
        if (!c.unavailable.isEmpty()) {
            ASSERT_NE(view->placeholder(), nullptr);
            EXPECT_EQ(view->placeholder()->titleLabel()->text(), "Invitation unavailable");
            EXPECT_EQ(view->placeholder()->messageLabel()->text(), c.unavailable);
        } else {
            ASSERT_NE(view->errorBox(), nullptr);
            EXPECT_EQ(view->errorBox()->banner()->messageLabel()->text(), c.error);
        }
        EXPECT_EQ(view->card(), nullptr) << "nothing to join";
        // The sheet must be closed before the next case. openedPlayerQR() waits only until a QR
        // claim is shown, and a sheet left open would meet that at once with the previous view.
        view->closeInvitation();
        ASSERT_TRUE(waitFor([&] { return claimSheet() == nullptr || claimSheet()->shown() == ClaimSheet::Shown::none; }));
    }
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);
}

} // namespace
