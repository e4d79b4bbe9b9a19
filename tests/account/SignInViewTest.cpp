// The sign-in screen offscreen: welcome page, e-mail step, code step with its countdown.
#include "AccountFixture.h"

#include "account/SignInView.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace accounttest;
using namespace std::chrono_literals;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

FakeReply offline() {
    return storetest::offline();
}

// Puts a SignInView on the fixture's store in the signed-out phase. Requests meet a fake
// transport, and time moves only when a test advances the clock, so each state of the screen can
// be held and looked at.
class SignInViewTest : public AccountViewTest {
protected:
    std::unique_ptr<SignInView> view;
    // The addresses the view wanted to open, in order. They are recorded here instead of being
    // handed to a browser.
    QList<QUrl> opened;

    void SetUp() override {
        AccountViewTest::SetUp();
        store->setPhase(AppStore::Phase::signedOut);
        // The default answer to a code request is an empty success. A test that calls on() again
        // for this route puts its own reply in its place.
        transport->on("POST", "/auth/v1/otp", [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{}); });
    }
    void TearDown() override {
        // The view works on the fixture's store, so it goes before the base class tears that down.
        view.reset();
        AccountViewTest::TearDown();
    }
    SignInView& make(QList<SignInView::Step> path = {}, QString email = {}) {
        // Built with an empty path; the wanted one is set further down. By then the fake clock is
        // in place, so the countdown of a code step starts on it and not on real time.
        view = std::make_unique<SignInView>(*store, QList<SignInView::Step>{}, email);
        view->setClock([this] { return clock.now(); });
        view->setOpenURL([this](QUrl url) { opened.append(url); });
        view->resize(800, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setPath(path);
        settle();
        return *view;
    }
    void type(QLineEdit* input, const QString& text) {
        // Clears the old text first, then sends real key events, so the screen reacts as it does
        // to a person typing. An empty text just leaves the field cleared.
        input->clear();
        QTest::keyClicks(input, text);
        settle();
    }
    void tick() {
        // Needs a code step on the path. Tests advance the clock first, and the tick then brings
        // the label up to date.
        view->codeStep()->ticker()->tick();
        settle();
    }
    // The address of each code request the transport has seen, in order. An empty list proves that
    // nothing was sent.
    QStringList otpEmails() const {
        QStringList emails;
        for (const HTTPRequest& r : transport->matching("POST", "/auth/v1/otp"))
            emails.append(FakeTransport::bodyObject(r).value("email").toString());
        return emails;
    }
};

TEST_F(SignInViewTest, WelcomeShowsSessionErrorUntilContinueAndOpensLegalPages) {
    // Set before the view exists, so the welcome page must pick the error up when it is built and
    // not only when it changes.
    store->setAuthError(QString("Your session has expired. Please sign in again."));
    SignInView& v = make();
    EXPECT_EQ(v.currentPage(), v.welcomePage());
    ASSERT_TRUE(v.welcomeError()->isVisibleTo(&v));
    EXPECT_EQ(v.welcomeError()->text(), "Your session has expired. Please sign in again.");
    // The accessible name puts "Sign-in failed." in front, since the visible text alone doesn't
    // say what failed.
    EXPECT_EQ(v.welcomeError()->accessibleName(), "Sign-in failed. Your session has expired. Please sign in again.");
    EXPECT_EQ(v.welcomePage()->headingLabel()->text(), "Sign in to Brindlecot");

    QTest::mouseClick(v.privacyLink(), Qt::LeftButton);
    QTest::mouseClick(v.termsLink(), Qt::LeftButton);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://web.example.test/privacy"), QUrl("https://web.example.test/terms")}));

    QTest::mouseClick(v.continueButton(), Qt::LeftButton);
    settle();
    // Going on clears the error in the store itself; it isn't merely hidden with the page.
    EXPECT_FALSE(store->authError().has_value());
    EXPECT_EQ(v.path(), QList<SignInView::Step>{SignInView::Step::email});
    EXPECT_EQ(v.currentPage(), v.emailStep());

    // The error only shows while the welcome page is on top.
    store->setAuthError(QString("Later failure"));
    settle();
    EXPECT_FALSE(v.welcomeError()->isVisibleTo(&v));
    // This error was set after leaving the welcome page, so nothing has cleared it and it shows on
    // return.
    v.goBack();
    settle();
    EXPECT_TRUE(v.welcomeError()->isVisibleTo(&v));
}

// By keyboard: Tab stops only on visible controls (never on a page's scroll area), and
// Return on the focused "Continue with email" goes on as a click does.
TEST_F(SignInViewTest, TheWelcomePageWorksByKeyboard) {
    SignInView& v = make();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QList<QWidget*> stops;
    // Twelve is only an upper limit. The loop normally ends earlier, when Tab comes back to a
    // control it has already visited.
    for (int i = 0; i < 12; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // Until something has the focus, the key goes to the view itself.
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(&v), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_TRUE(now);
        if (stops.contains(now))
            break;
        stops.append(now);
        EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(now)) << now->metaObject()->className();
        EXPECT_TRUE(qobject_cast<BCButton*>(now)) << now->metaObject()->className();
    }
    ASSERT_TRUE(stops.contains(v.continueButton()));
    // The check above has shown that Tab reaches this button, so the loop comes to an end.
    while (!v.continueButton()->hasFocus())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(v.continueButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(v.path(), QList<SignInView::Step>{SignInView::Step::email});
    EXPECT_EQ(v.currentPage(), v.emailStep());
}

TEST_F(SignInViewTest, SendCodeNeedsAnAtSignAndSendsTheNormalisedAddress) {
    SignInView& v = make({SignInView::Step::email});
    EmailStep* step = v.emailStep();
    ASSERT_NE(step, nullptr);
    struct Case {
        QString typed;
        bool enabled;
    };
    // The rule is only that the text holds an at sign. " @ " therefore passes although it is no
    // usable address, while blanks alone and "coach.example.test" don't.
    for (const Case& c : {Case{"", false}, Case{"    ", false}, Case{"coach.example.test", false},
                          Case{" @ ", true}, Case{"a@b", true}}) {
        type(step->field()->input(), c.typed);
        EXPECT_EQ(step->sendButton()->isEnabled(), c.enabled) << c.typed.toStdString();
    }
    // Return with no at sign does nothing.
    type(step->field()->input(), "nobody");
    // Return doesn't go through the disabled button, so it needs a check of its own.
    QTest::keyClick(step->field()->input(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(otpEmails().isEmpty());

    type(step->field()->input(), "  Ana.Lee@Example.TEST ");
    QTest::keyClick(step->field()->input(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return v.codeStep() != nullptr; }));
    settle();
    EXPECT_EQ(otpEmails(), QStringList{"ana.lee@example.test"});
    EXPECT_EQ(v.path(), (QList<SignInView::Step>{SignInView::Step::email, SignInView::Step::code}));
    EXPECT_EQ(v.codeStep()->email(), "ana.lee@example.test");
    EXPECT_EQ(v.codeStep()->banner()->messageLabel()->text(), "Check ana.lee@example.test. It can take a minute to arrive.");

    // Back to the e-mail step: the address shows in its normalised form.
    v.goBack();
    settle();
    EXPECT_EQ(v.currentPage(), v.emailStep());
    EXPECT_EQ(v.emailStep()->field()->text(), "ana.lee@example.test");
    EXPECT_EQ(v.email(), "ana.lee@example.test");
}

TEST_F(SignInViewTest, FailedCodeRequestShowsItsTextAndClearsOnEdit) {
    // Replaces the success reply from SetUp, so the code request fails as it would without a
    // connection.
    transport->on("POST", "/auth/v1/otp", [](const HTTPRequest&) { return offline(); });
    SignInView& v = make({SignInView::Step::email});
    EmailStep* step = v.emailStep();
    type(step->field()->input(), "ana@example.test");
    QTest::mouseClick(step->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return step->error().has_value(); }));
    settle();
    EXPECT_EQ(step->field()->error(), QString("Try again when you’re connected."));
    // A failed request leaves the person on the e-mail step, with the address kept and the field
    // open for another try.
    EXPECT_EQ(v.path(), QList<SignInView::Step>{SignInView::Step::email});
    EXPECT_EQ(step->field()->text(), "ana@example.test");
    EXPECT_TRUE(step->field()->isEnabled());

    // One more character is enough to take the error away.
    QTest::keyClicks(step->field()->input(), "x");
    settle();
    EXPECT_FALSE(step->field()->error().has_value());
}

TEST_F(SignInViewTest, SendingDisablesTheFieldAndRefusesASecondRequest) {
    // A held reply keeps the request open until release(), which gives the test time to look at
    // the sending state.
    transport->on("POST", "/auth/v1/otp", [](const HTTPRequest&) { return storetest::held(FakeReply::json(200, QJsonObject{})); });
    SignInView& v = make({SignInView::Step::email});
    EmailStep* step = v.emailStep();
    type(step->field()->input(), "ana@example.test");
    QTest::mouseClick(step->sendButton(), Qt::LeftButton);
    // Waits until the request has reached the transport; before that there would be nothing in
    // flight to check.
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    EXPECT_TRUE(step->sendButton()->isPending());
    EXPECT_FALSE(step->field()->isEnabled());
    // The second click must have no effect, so the count below stays at 1.
    QTest::mouseClick(step->sendButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(transport->count("POST", "/auth/v1/otp"), 1);
    // Lets the held answer through. The first request then completes normally and opens the code
    // step.
    transport->release();
    ASSERT_TRUE(waitFor([&] { return v.codeStep() != nullptr; }));
}

TEST_F(SignInViewTest, ResendCountdownRunsOnTheClockAndRestartsAfterAResend) {
    // The path is set directly, without sending from the e-mail step, so no code request has been
    // made yet.
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* step = v.codeStep();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->field()->messageText(), "Type or paste the code from the email.");
    EXPECT_TRUE(step->countdownLabel()->isVisibleTo(&v));
    EXPECT_FALSE(step->resendButton()->isVisibleTo(&v));
    EXPECT_EQ(step->countdownLabel()->text(), "No email? Send a new code in 1:00");

    // 60 s less 1 ms leaves 59.999 s, which still reads 1:00.
    clock.advance(1ms);
    tick();
    EXPECT_EQ(step->countdownLabel()->text(), "No email? Send a new code in 1:00"); // rounded up
    // Exactly 1 s has passed now, 59 s are left, and the label changes to 0:59.
    clock.advance(999ms);
    tick();
    EXPECT_EQ(step->countdownLabel()->text(), "No email? Send a new code in 0:59");
    // 1 s + 58 s leaves one second, the last value shown before the label gives way to the button.
    clock.advance(58s);
    tick();
    EXPECT_EQ(step->countdownLabel()->text(), "No email? Send a new code in 0:01");
    clock.advance(1s);
    tick();
    EXPECT_FALSE(step->countdownLabel()->isVisibleTo(&v));
    ASSERT_TRUE(step->resendButton()->isVisibleTo(&v));
    EXPECT_EQ(step->resendButton()->title(), "Send a new code");

    // A resend in flight reads "Sending…" and is disabled.
    transport->on("POST", "/auth/v1/otp", [](const HTTPRequest&) { return storetest::held(FakeReply::json(200, QJsonObject{})); });
    // Some text is typed first, so that the empty field further down proves that a successful
    // resend clears the old code.
    type(step->field()->input(), "999");
    QTest::mouseClick(step->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return transport->heldCount() == 1; }));
    settle();
    EXPECT_EQ(step->resendButton()->title(), "Sending…");
    EXPECT_FALSE(step->resendButton()->isEnabled());
    transport->release();
    ASSERT_TRUE(waitFor([&] { return !step->isResending(); }));
    settle();
    // Exactly one request: the resend. Opening the code step by path didn't send any.
    EXPECT_EQ(otpEmails(), QStringList{"ana@example.test"});
    EXPECT_EQ(step->field()->text(), "");
    EXPECT_TRUE(step->countdownLabel()->isVisibleTo(&v));
    EXPECT_EQ(step->countdownLabel()->text(), "No email? Send a new code in 1:00");
}

TEST_F(SignInViewTest, TheCodeSentBannerKeepsAGapBelowTheBackBar) {
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* step = v.codeStep();
    ASSERT_NE(step, nullptr);
    // The bar is reached as the parent of the back button.
    QWidget* bar = v.backButton()->parentWidget();
    ASSERT_TRUE(step->banner()->isVisibleTo(&v));
    // Both edges are mapped into the coordinates of the whole view, as the bar and the banner have
    // different parents. A bar ending at 50 would need the banner to start at 62 or lower down.
    const int barBottom = bar->mapTo(&v, QPoint(0, bar->height())).y();
    const int bannerTop = step->banner()->mapTo(&v, QPoint()).y();
    EXPECT_GE(bannerTop - barBottom, 12) << "bar ends at " << barBottom << ", banner starts at " << bannerTop;
}

TEST_F(SignInViewTest, FailedResendKeepsTheButtonAndShowsItsErrorUnderASignInError) {
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* step = v.codeStep();
    // The full minute in one step uses up the countdown and brings out the resend button.
    clock.advance(60s);
    tick();
    transport->on("POST", "/auth/v1/otp", [](const HTTPRequest&) { return offline(); });
    QTest::mouseClick(step->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return step->resendError().has_value(); }));
    settle();
    // A failed resend doesn't start a new countdown, so the person can try again at once.
    EXPECT_TRUE(step->resendButton()->isVisibleTo(&v));
    EXPECT_TRUE(step->resendButton()->isEnabled());
    EXPECT_EQ(step->field()->error(), QString("Try again when you’re connected."));
    // A sign-in error wins the field's error slot.
    store->setAuthError(QString("That code didn’t work."));
    settle();
    EXPECT_EQ(step->field()->error(), QString("That code didn’t work."));
}

TEST_F(SignInViewTest, CodeIsTrimmedAndVerifiedThroughTheStore) {
    int verifies = 0;
    QJsonObject verifyBody;
    // The reply is always a refusal. The store stays signed out and the code step stays open, so
    // the field can be checked after the attempt.
    transport->on("POST", "/auth/v1/verify", [&](const HTTPRequest& r) {
        ++verifies;
        verifyBody = FakeTransport::bodyObject(r);
        return FakeReply::json(400, QJsonObject{{"error_code", "otp_expired"}, {"msg", "Token has expired or is invalid"}});
    });
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* step = v.codeStep();
    // Blanks alone count as no code: the button is off, and Return sends nothing either.
    type(step->field()->input(), "   ");
    EXPECT_FALSE(step->signInButton()->isEnabled());
    QTest::keyClick(step->field()->input(), Qt::Key_Return);
    settle();
    EXPECT_EQ(verifies, 0);

    type(step->field()->input(), " 12ab-9 ");
    EXPECT_TRUE(step->signInButton()->isEnabled());
    QTest::mouseClick(step->signInButton(), Qt::LeftButton);
    // Both parts are needed: the error has arrived and the attempt is over, so the controls are
    // usable again.
    ASSERT_TRUE(waitFor([&] { return store->authError().has_value() && !store->authenticating(); }));
    settle();
    EXPECT_EQ(verifies, 1);
    EXPECT_EQ(verifyBody.value("email").toString(), "ana@example.test");
    // Only the blanks at the ends are removed. Letters and the hyphen inside " 12ab-9 " go to the
    // server as typed.
    EXPECT_EQ(verifyBody.value("token").toString(), "12ab-9");
    EXPECT_EQ(verifyBody.value("type").toString(), "email");
    EXPECT_EQ(step->field()->error(), store->authError());
    EXPECT_EQ(step->field()->text(), " 12ab-9 "); // kept for correction
    EXPECT_EQ(store->phase(), AppStore::Phase::signedOut);

    // Any edit of the code clears the sign-in error.
    QTest::keyClick(step->field()->input(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(store->authError().has_value());
    EXPECT_FALSE(step->field()->error().has_value());
}

// A code pasted from the e-mail with its words reads as its six digits, as in every code field;
// a text that holds no such code is sent as typed.
TEST_F(SignInViewTest, APastedCodeReadsItsSixDigits) {
    QStringList tokens;
    // Every attempt is refused, so the same code step serves all the cases one after another.
    transport->on("POST", "/auth/v1/verify", [&](const HTTPRequest& r) {
        tokens.append(FakeTransport::bodyObject(r).value("token").toString());
        return FakeReply::json(400, QJsonObject{{"error_code", "otp_expired"}, {"msg", "Token has expired or is invalid"}});
    });
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* step = v.codeStep();
    // The second column is expected both in the field and in the request. Blanks and hyphens
    // between the digits are dropped, as in "12-34-56.". "12.3456" stays as it is, although it
    // holds six digits, and so does "Code: 1234" with only four.
    const struct {
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"Code: 123 456", "123456"},
        {"Your code is 12-34-56.", "123456"},
        {"123456", "123456"},
        {"12.3456", "12.3456"},
        {"Code: 1234", "Code: 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        QLineEdit* input = step->field()->input();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        input->setFocus();
        // Everything is selected so that the paste replaces the text of the case before.
        input->selectAll();
        // Goes through the real paste key, because setting the text from code wouldn't test what
        // the field does on a paste.
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        settle();
        EXPECT_EQ(input->text(), QString::fromUtf8(c.shown));
        QTest::mouseClick(step->signInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return store->authError().has_value() && !store->authenticating(); }));
        settle();
        ASSERT_FALSE(tokens.isEmpty());
        // Looks at the newest request, as the list grows over the cases.
        EXPECT_EQ(tokens.last(), QString::fromUtf8(c.shown));
    }
}

TEST_F(SignInViewTest, AuthenticatingDisablesTheCodeControls) {
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* step = v.codeStep();
    type(step->field()->input(), "123456");
    // The state is set on the store directly, with no request behind it. The step must follow the
    // store and not only its own button.
    store->setAuthenticating(true);
    settle();
    EXPECT_FALSE(step->field()->isEnabled());
    EXPECT_FALSE(step->changeEmailButton()->isEnabled());
    EXPECT_TRUE(step->signInButton()->isPending());
    // The field holds a complete code, so it is the running sign-in alone that forbids verifying.
    EXPECT_FALSE(step->canVerify());
    // The controls must open again once the store reports the end of the attempt.
    store->setAuthenticating(false);
    settle();
    EXPECT_TRUE(step->field()->isEnabled());
    EXPECT_TRUE(step->changeEmailButton()->isEnabled());
}

TEST_F(SignInViewTest, ADifferentEmailOrGoingBackBuildsAFreshCodeStep) {
    SignInView& v = make({SignInView::Step::email, SignInView::Step::code}, "ana@example.test");
    CodeStep* first = v.codeStep();
    type(first->field()->input(), "4321");
    // A typed code and 40 s left on the countdown give the first step a state that the second one
    // must not take over.
    clock.advance(20s);
    tick();
    EXPECT_EQ(first->countdownLabel()->text(), "No email? Send a new code in 0:40");

    QTest::mouseClick(first->changeEmailButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(v.path(), QList<SignInView::Step>{SignInView::Step::email});
    EXPECT_EQ(v.currentPage(), v.emailStep());
    EXPECT_EQ(v.emailStep()->field()->text(), "ana@example.test");

    // The address is still in the field, so it can be sent again without typing.
    QTest::mouseClick(v.emailStep()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return v.codeStep() != nullptr; }));
    settle();
    // Fetched anew; the first pointer isn't used after its step has been left.
    CodeStep* second = v.codeStep();
    EXPECT_EQ(second->code(), "");
    // The clock already stands 20 s further on, yet the label shows the full minute: the countdown
    // runs from the start of this step.
    EXPECT_EQ(second->countdownLabel()->text(), "No email? Send a new code in 1:00");
    EXPECT_FALSE(second->field()->error().has_value());
}

} // namespace
