// Signing out and in again as someone else, over and over in one run of the application,
// through the sign-in screen of its window against the development backend.
#include "ShellFixture.h"

#include "account/SignInView.h"
#include "api/KeychainTokenStorage.h"
#include "app/ui/DesktopSettingsView.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "design/BCHeroField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>

using namespace shelltest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using devserver::ServerReply;
using devserver::ServerRequest;

namespace {

constexpr auto kSignInAgainWait = std::chrono::seconds(20);

class SignInAgainTest : public ShellTest {
protected:
    // Codes differ from one e-mail to the next, so a stale one cannot pass.
    void SetUp() override {
        testsupport::ui::ViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        devbackend::DevBackend::Options options;
        options.print = [this](const QString& line) { printed << line; };
        backend = std::make_unique<devbackend::DevBackend>(options);
        launch();
    }

    // The coach and the first team's active players with an e-mail address.
    QStringList people() const {
        QStringList emails{QString::fromLatin1(devbackend::DemoWorld::coachEmail)};
        const auto& world = backend->world();
        for (const TeamMember& member : world.teams.first().members)
            if (member.status == u"ACTIVE" && world.person(member.userId) && world.person(member.userId)->email &&
                !emails.contains(*world.person(member.userId)->email))
                emails << *world.person(member.userId)->email;
        return emails;
    }

    SignInView* signInView() {
        if (root().screen() != RootView::Screen::signIn)
            return nullptr;
        return app->mainWindow()->findChild<SignInView*>();
    }

    // The welcome page and the e-mail step, up to the code step with the code the backend
    // "e-mailed".
    void openCodeStep(const QString& email, CodeStep*& codeStep) {
        codeStep = nullptr;
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        ASSERT_TRUE(waitFor([&] { settle(); return signInView() != nullptr; }));
        SignInView* view = signInView();
        view->continueButton()->click();
        ASSERT_TRUE(waitFor([&] { settle(); return view->emailStep() && view->emailStep()->isVisible(); }));
        EmailStep* emailStep = view->emailStep();
        QTest::keyClicks(emailStep->field()->input(), email);
        ASSERT_TRUE(waitFor([&] { settle(); return emailStep->sendButton()->isEnabled(); }));
        const qsizetype sentBefore = backend->sentCodes.size();
        emailStep->sendButton()->click();
        ASSERT_TRUE(waitFor([&] { settle(); return view->codeStep() != nullptr || !emailStep->isSending(); },
                            kSignInAgainWait));
        ASSERT_TRUE(view->codeStep()) << emailStep->error().value_or("no error").toStdString();
        EXPECT_EQ(backend->sentCodes.size(), sentBefore + 1);
        CodeStep* step = view->codeStep();
        ASSERT_TRUE(waitFor([&] { settle(); return step->isVisible(); }));
        codeStep = step;
    }

    // The code typed over whatever the field holds, and "Sign in".
    void typeCodeAndSignIn(CodeStep* codeStep, const QString& code) {
        QLineEdit* input = codeStep->field()->input();
        input->setFocus();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Delete);
        QTest::keyClicks(input, code);
        // (typing clears the last refusal)
        ASSERT_TRUE(waitFor([&] { settle(); return codeStep->signInButton()->isEnabled() && !codeStep->field()->error(); }))
            << (store().authenticating() ? "a sign-in still runs" : "");
        codeStep->signInButton()->click();
    }

    // The welcome page, the e-mail step, and the code the backend "e-mailed" typed into
    // the code step; then the window shows the account.
    void signInOnTheScreen(const QString& email) {
        CodeStep* codeStep = nullptr;
        ASSERT_NO_FATAL_FAILURE(openCodeStep(email, codeStep));
        const std::optional<QString> code = backend->lastCode(email);
        ASSERT_TRUE(code);
        EXPECT_TRUE(printed.contains("Sign-in code for " + email + ": " + *code));
        QTest::keyClicks(codeStep->field()->input(), *code);
        ASSERT_TRUE(waitFor([&] { settle(); return codeStep->signInButton()->isEnabled(); }))
            << (store().authenticating() ? "a sign-in still runs" : "");
        codeStep->signInButton()->click();
        ASSERT_TRUE(waitFor([&] { return store().phase() == AppStore::Phase::ready; }, kSignInAgainWait))
            << store().authError().value_or("no error").toStdString() << "; phase " << int(store().phase())
            << (store().authenticating() ? ", still signing in" : "");
        ASSERT_TRUE(store().bootstrap());
        EXPECT_EQ(store().bootstrap()->user.email, email);
        ASSERT_TRUE(mainView());
    }

    // From the settings window, which the sidebar's account row opens.
    void signOutInTheSettings() {
        mainView()->sidebar()->accountRow()->click();
        QWidget* settings = app->settingsWindow();
        ASSERT_TRUE(waitFor([&] { settle(); return settings->isVisible() && app->settingsView()->showsTabs(); }));
        find<BCButton>(settings, "settings-sign-out")->click();
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        settings->hide();
        // The sign-in screen keeps the window's menus.
        QMenuBar* menus = app->mainWindow()->menuBar();
        EXPECT_TRUE(menus->isVisible() && menus->height() > 0);
        ASSERT_FALSE(menus->actions().isEmpty());
        EXPECT_EQ(menus->actions().first()->text(), QStringLiteral("&Brindlecot"));
    }

    QStringList printed;
};

TEST_F(SignInAgainTest, TenPeopleSignInOneAfterAnotherInOneRun) {
    const QStringList emails = people();
    ASSERT_GE(emails.size(), 3);
    for (int round = 0; round < 10; ++round) {
        const QString email = emails.at(round % emails.size());
        SCOPED_TRACE("round " + std::to_string(round) + ", " + email.toStdString());
        ASSERT_NO_FATAL_FAILURE(signInOnTheScreen(email));

        // Every section opens, its loads still on their way when the person signs out.
        DesktopRootView* main = mainView();
        for (DesktopSection section : DesktopRootView::allowedSections(store())) {
            // (a sidebar drawn again may keep its old row for a moment)
            const QString row = "macSidebar-" + DesktopSections::rawValue(section);
            ASSERT_TRUE(waitFor([&] { settle(); return testsupport::ui::findAllExact(main, row).size() == 1; }));
            find<QToolButton>(main, row)->click();
        }
        ASSERT_NO_FATAL_FAILURE(signOutInTheSettings());
    }
}

// The sign-in lasts through the team's first loads: one still on its way at the sign-out
// must not refuse the next person's sign-in.
TEST_F(SignInAgainTest, ATeamLoadStillOnItsWayAtTheSignOutLeavesTheNextSignInFree) {
    for (const auto& team : backend->world().teams)
        backend->route("GET", "/api/mobile/teams/" + team.id + "/match-ratings/pending", [](const ServerRequest&) {
            ServerReply reply = ServerReply::json(200, QJsonObject{{"pending", QJsonArray()}});
            reply.hold = true;
            return reply;
        });
    const QStringList emails = people();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(signInOnTheScreen(emails.at(round)));
        ASSERT_TRUE(waitFor([&] { return backend->heldCount() == round + 1; }));
        ASSERT_NO_FATAL_FAILURE(signOutInTheSettings());
    }
    backend->release();
}

// An answer's reason typed and not yet sent is asked about before the sign-out drops it; kept
// when the question is cancelled, dropped with the sign-out when discarded.
TEST_F(SignInAgainTest, SigningOutAsksBeforeASheetsTypedTextIsDropped) {
    ASSERT_NO_FATAL_FAILURE(signInOnTheScreen(people().first()));
    QPointer<BCSheet> sheet = new BCSheet(QStringLiteral("Reason"), app->mainWindow());
    auto* reason = new QLineEdit;
    sheet->setContent(reason);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::keyClicks(reason, QStringLiteral("Ill today"));
    mainView()->sidebar()->accountRow()->click();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(waitFor([&] { settle(); return settings->isVisible() && app->settingsView()->showsTabs(); }));
    const auto question = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    find<BCButton>(settings, "settings-sign-out")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return question() != nullptr; }));
    EXPECT_EQ(store().phase(), AppStore::Phase::ready);
    BCAlert::button(question(), "Keep editing")->click();
    settle();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(reason->text(), "Ill today");
    EXPECT_EQ(store().phase(), AppStore::Phase::ready);

    find<BCButton>(settings, "settings-sign-out")->click();
    ASSERT_TRUE(waitFor([&] { settle(); return question() != nullptr; }));
    BCAlert::button(question(), "Discard")->click();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    EXPECT_TRUE(waitFor([&] { settle(); return !sheet; }));
    settings->hide();
}

// Guessing is cut short: after five wrong codes even the e-mailed one is refused, and the
// screen says to send a new one.
TEST_F(SignInAgainTest, FiveWrongCodesBurnTheCodeAndTheScreenSaysSo) {
    const QString email = QString::fromLatin1(devbackend::DemoWorld::coachEmail);
    CodeStep* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCodeStep(email, opened));
    const QPointer<CodeStep> codeStep(opened);
    const std::optional<QString> code = backend->lastCode(email);
    ASSERT_TRUE(code);
    const QString wrong = QStringLiteral("%1").arg((code->toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
    const QString refusal = QString::fromUtf8("That code didn\u2019t work. Check the latest email, or send a new code.");
    for (const QString& typed : {wrong, wrong, wrong, wrong, wrong, *code}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(typeCodeAndSignIn(codeStep, typed));
        ASSERT_TRUE(waitFor([&] { settle(); return !store().authenticating() && (!codeStep || codeStep->field()->error()); },
                            kSignInAgainWait));
        ASSERT_TRUE(codeStep) << "the code signed in";
        EXPECT_EQ(codeStep->field()->error(), refusal);
        EXPECT_EQ(store().phase(), AppStore::Phase::signedOut);
    }
}

// A desktop without a keyring service and without a session bus: the first start shows the
// sign-in view, saying what is missing, and signing in says it again.
class NoKeyringTest : public SignInAgainTest {
protected:
    void SetUp() override {
        testsupport::ui::ViewTest::SetUp();
        ASSERT_TRUE(folder.isValid() && runtime.isValid());
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
            saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        devbackend::DevBackend::Options options;
        options.print = [this](const QString& line) { printed << line; };
        backend = std::make_unique<devbackend::DevBackend>(options);
        QMap<QString, QString> environment{{QStringLiteral("BrindleAPIOrigin"), backend->origin().toString()}};
        BrindlecotApp::Overrides overrides;
        overrides.tokenStorage = std::make_shared<KeychainTokenStorage>(
            "org.brindlecot.test." + QUuid::createUuid().toString(QUuid::WithoutBraces));
        overrides.localVideoAccess = videoAccess;
        overrides.updater = std::make_unique<FakeUpdater>();
        overrides.appSupport = folder.path() + QStringLiteral("/support");
        overrides.sceneStorage = scene;
        app = std::make_unique<BrindlecotApp>(BundleSettings::load(environment), std::move(overrides));
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    }
    void TearDown() override {
        SignInAgainTest::TearDown();
        for (const auto& [name, set, value] : saved)
            set ? qputenv(name, value) : qunsetenv(name);
    }

    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    QList<Saved> saved;
    QTemporaryDir runtime; // holds no bus
};

TEST_F(NoKeyringTest, TheFirstStartShowsTheSignInViewAndSaysTheKeyringIsMissing) {
    const QString missing = APIError::noKeyring().errorDescription();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    ASSERT_TRUE(waitFor([&] { settle(); return signInView() != nullptr; }));
    EXPECT_TRUE(waitFor([&] { settle(); return signInView()->welcomeError()->isVisible(); }));
    EXPECT_EQ(signInView()->welcomeError()->text(), missing);

    const QString email = QString::fromLatin1(devbackend::DemoWorld::coachEmail);
    CodeStep* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(openCodeStep(email, opened));
    const QPointer<CodeStep> codeStep(opened);
    ASSERT_NO_FATAL_FAILURE(typeCodeAndSignIn(codeStep, *backend->lastCode(email)));
    ASSERT_TRUE(waitFor([&] { settle(); return !store().authenticating() && (!codeStep || codeStep->field()->error()); },
                        kSignInAgainWait));
    ASSERT_TRUE(codeStep);
    EXPECT_EQ(codeStep->field()->error().value_or(QString()).toStdString(), missing.toStdString());
    EXPECT_NE(store().phase(), AppStore::Phase::ready);
}

} // namespace
