// Links and requests that reach the program from outside its window: an invitation given at
// a start while signed out waits through the sign-in and offers its place after it; one that
// reaches a signed-in window asks whether to switch; coming back to the window asks who the
// account is (once a minute at most); a second start brings a minimised window back.
#include "ShellFixture.h"

#include "account/ClaimLinkView.h"
#include "account/PlayerConfirmationCard.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/LinkHandoff.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"

#include <QMessageBox>
#include <QProcess>
#include <QToolButton>
#include <QWindow>
#include <optional>

using namespace shelltest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The demo club's place that waits for its player, and its team.
std::pair<QString, QString> startLinksWaitingPlace(devbackend::DevBackend& backend) {
    for (const auto& team : backend.world().teams)
        for (const TeamMember& member : team.members)
            if (member.claimLink)
                return {member.claimLink->token, team.id};
    return {};
}

// The window states the platform has reported for a window, the last one kept. A state the
// program sets is the widget's at once and the platform's only when its report comes; a report
// still on its way would land on whatever the window is given next.
struct PlatformWindowStates : QObject {
    std::optional<Qt::WindowStates> reported;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && event->spontaneous())
            reported = static_cast<QWindow*>(watched)->windowStates();
        return false;
    }
};

ClaimLinkView* startLinksClaimView(RootView& root) {
    return root.claimSheet() ? root.claimSheet()->findChild<ClaimLinkView*>() : nullptr;
}

TEST_F(ShellTest, AClaimLinkGivenAtASignedOutStartOffersItsPlaceAfterTheSignIn) {
    const auto [token, team] = startLinksWaitingPlace(*backend);
    ASSERT_FALSE(token.isEmpty());
    app.reset();
    // As the program's start hands over its argument: before the store has started.
    beforeShow = [token = token](BrindlecotApp& started) { started.openURL(QUrl("brindlefield://claim/" + token)); };
    launch();
    beforeShow = nullptr;
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    ASSERT_TRUE(waitFor([&] { return root().claimSheet() != nullptr; }));
    // The person closes the invitation and signs in on the sign-in screen with their code.
    root().claimSheet()->reject();
    ASSERT_TRUE(waitFor([&] { return !store().claimLink().has_value(); }));
    signIn(QStringLiteral("newcomer@brindlecot.test"));

    // Their place is offered to the account now signed in, not the first team's name.
    ASSERT_TRUE(waitFor([&] {
        const auto link = store().claimLink();
        return link && link->forAccount && link->landing && root().claimSheet() != nullptr;
    })) << "phase " << int(store().phase());
    EXPECT_EQ(store().claimLink()->token, token);
    EXPECT_EQ(store().claimLink()->landing->status, "VALID");
    ClaimLinkView* view = nullptr;
    ASSERT_TRUE(waitFor([&] { return (view = startLinksClaimView(root())) && view->card(); }));
    EXPECT_FALSE(view->placeholder()) << "no signed-in notice over the offered place";
    view->card()->confirmButton()->click();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().claimLink().value_or(ClaimLinkInvite{}).error.value_or("").toStdString();
    ASSERT_TRUE(store().activeTeam());
    EXPECT_EQ(store().activeTeam()->id, team);
    EXPECT_TRUE(waitFor([&] { return !store().claimLink().has_value() && root().claimSheet() == nullptr; }));
    EXPECT_FALSE(root().invitationThroughSignIn());
}

// A link that reaches a signed-in window asks; either answer is kept to.
TEST_F(ShellTest, AnInvitationReachingASignedInWindowAsksWhetherToSwitch) {
    const auto [token, team] = startLinksWaitingPlace(*backend);
    ASSERT_FALSE(token.isEmpty());
    struct Case {
        const char* answer;
        AppStore::Phase ends;
    };
    for (const Case& c : {Case{"Keep Signed In", AppStore::Phase::ready}, Case{"Sign Out and Open", AppStore::Phase::signedOut}}) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
        root().handleIncomingURL(QUrl("brindlefield://claim/" + token));
        ASSERT_TRUE(waitFor([&] { return root().switchQuestion() != nullptr && root().switchQuestion()->isVisible(); }));
        EXPECT_FALSE(store().claimLink()) << "nothing opened before the answer";
        QAbstractButton* button = BCAlert::button(root().switchQuestion(), QString::fromLatin1(c.answer));
        ASSERT_TRUE(button);
        button->click();
        ASSERT_TRUE(waitFor([&] { return store().phase() == c.ends && !store().signingOut(); }));
        if (c.ends == AppStore::Phase::ready) {
            settle();
            EXPECT_FALSE(store().claimLink());
            EXPECT_EQ(root().claimSheet(), nullptr);
            testsupport::await(store().signOut());
        } else {
            // Signed out, the invitation opens with its place, over the sign-in.
            ASSERT_TRUE(waitFor([&] {
                const auto link = store().claimLink();
                return link && link->landing && root().claimSheet() != nullptr;
            }));
            EXPECT_EQ(store().claimLink()->token, token);
            EXPECT_FALSE(store().claimLink()->forAccount);
            root().claimSheet()->reject();
            ASSERT_TRUE(waitFor([&] { return !store().claimLink().has_value(); }));
        }
    }
}

// Coming back to the window asks who the account is, once a minute at most; an answer that
// changed nothing reloads nothing, a role given shows the coach's sections.
TEST_F(ShellTest, ActivatingTheWindowAsksWhoTheAccountIsOnceAMinute) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    QDateTime now = QDateTime::currentDateTime();
    store().setNow([&now] { return now; });
    const QString email = QStringLiteral("ana@brindlecot.test");
    signIn(email);
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    ASSERT_FALSE(store().isCoach());
    const QString team = store().activeTeam()->id;
    const QString events = "/api/mobile/teams/" + team + "/events";
    ASSERT_TRUE(waitFor([&] { return store().eventsLoaded(); }));
    settle();
    const auto asks = [&] { return backend->count("GET", "/api/mobile/bootstrap"); };

    const int before = asks();
    const int eventLoads = backend->count("GET", events);
    root().windowActivated();
    ASSERT_TRUE(waitFor([&] { return asks() == before + 1; }));
    now = now.addSecs(30);
    root().windowActivated();
    settle();
    EXPECT_EQ(asks(), before + 1) << "asked again within the minute";
    EXPECT_EQ(backend->count("GET", events), eventLoads) << "an unchanged account reloads nothing";

    // Elsewhere she is made coach; a minute after the last ask, coming back shows it.
    for (auto& demo : backend->world().teams)
        if (demo.id == team)
            for (auto& member : demo.members)
                if (member.userId == backend->world().accountForEmail(email))
                    member.role = QStringLiteral("COACH");
    now = now.addSecs(31);
    root().windowActivated();
    ASSERT_TRUE(waitFor([&] { return asks() == before + 2; }));
    ASSERT_TRUE(waitFor([&] { return store().isCoach(); }));
    EXPECT_EQ(store().activeTeam()->id, team);
    for (DesktopSection section : DesktopRootView::allowedSections(store()))
        EXPECT_TRUE(waitFor([&] {
            auto* row = main->findChild<QToolButton*>("macSidebar-" + DesktopSections::rawValue(section));
            return row && row->isVisible();
        })) << DesktopSections::rawValue(section).toStdString();
}

// A second start of the program brings back the window it finds minimised, as the person
// left it otherwise, and says so where it was started.
TEST_F(ShellTest, ASecondStartRestoresAMinimisedWindow) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    LinkHandoff handoff;
    ASSERT_TRUE(handoff.listen(LinkHandoff::serverName(app->storageOrigin())));
    QObject::connect(&handoff, &LinkHandoff::activationRequested, app.get(), &BrindlecotApp::bringToFront);
    QMainWindow* window = app->mainWindow();
    PlatformWindowStates platform;
    window->windowHandle()->installEventFilter(&platform);
    for (const Qt::WindowStates left : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
        SCOPED_TRACE(int(left));
        platform.reported.reset();
        window->setWindowState(left | Qt::WindowMinimized);
        ASSERT_TRUE(waitFor([&] { return platform.reported == (left | Qt::WindowMinimized); }));
        platform.reported.reset();

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BrindleAPIOrigin", backend->origin().toString());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(BC_BRINDLECOT_PATH), {});
        ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(second.readAllStandardError().contains("Brindlecot is already running"));

        ASSERT_TRUE(waitFor([&] { return platform.reported == left; }));
        EXPECT_EQ(window->windowState() & ~Qt::WindowActive, left);
        EXPECT_TRUE(window->isVisible());
    }
}

} // namespace
