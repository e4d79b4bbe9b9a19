// What changed elsewhere reaches the parts of the window that read it once: the Rally Check
// setting on Scouting and the profile in the Settings window follow the server on F5, and a
// coach's open roster shows a place a player claimed on a phone once the coach is back in the
// window (as the account is asked again then), and on F5.
#include "ShellFixture.h"

#include "app/ui/DesktopSection.h"
#include "app/ui/ShellText.h"
#include "support/Await.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using namespace shelltest;
using testsupport::ui::waitFor;

namespace {

constexpr auto kReadAgainWait = std::chrono::seconds(10);

// Whether a shown label of `window` holds `text`.
bool readAgainShows(const QWidget* window, const QString& text) {
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(text))
            return true;
    return false;
}

// F5 where the keyboard is in `window`, as a person presses it.
void readAgainPressF5(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && at->window() == window ? at : window, Qt::Key_F5);
}

// The program goes to the background (the coach picks up their phone) and comes back.
void readAgainComeBack() {
    for (const Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationActive})
        QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                                  Q_ARG(Qt::ApplicationState, state));
}

// The member of the active team `email`'s account holds.
TeamMember* readAgainMember(devbackend::DevBackend& backend, const QString& teamID, const QString& email) {
    const auto account = backend.world().accountForEmail(email);
    if (!account)
        return nullptr;
    for (auto& team : backend.world().teams)
        if (team.id == teamID)
            for (auto& member : team.members)
                if (member.userId == *account)
                    return &member;
    return nullptr;
}

class ReadAgainShell : public ShellTest {
protected:
    // The main window, signed in as the demo club's coach (none where that failed).
    DesktopRootView* coachWindow() {
        if (!waitForPhase(AppStore::Phase::signedOut))
            return nullptr;
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        return waitForPhase(AppStore::Phase::ready) ? mainView() : nullptr;
    }
};

TEST_F(ReadAgainShell, TheSettingsWindowsProfileShowsThePositionTheCoachGaveOnF5) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QString email = QStringLiteral("ana@brindlecot.test");
    signIn(email);
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    auto* position = settings->findChild<QLabel*>(QStringLiteral("settings-team-position"));
    ASSERT_TRUE(position);
    TeamMember* member = readAgainMember(*backend, store().activeTeam()->id, email);
    ASSERT_TRUE(member);
    // Elsewhere the coach gives her another position.
    const QString next = member->position == u"LIBERO" ? QStringLiteral("SETTER") : QStringLiteral("LIBERO");
    ASSERT_NE(position->text(), ShellText::positionLabel(next));
    member->position = next;
    readAgainPressF5(settings);
    EXPECT_TRUE(waitFor([&] {
        position = settings->findChild<QLabel*>(QStringLiteral("settings-team-position"));
        return position && position->text() == ShellText::positionLabel(next);
    }, kReadAgainWait)) << (position ? position->text().toStdString() : "no position shown");
}

TEST_F(ReadAgainShell, TheRallyCheckSettingOnScoutingFollowsAnotherCoachsSwitchOnF5) {
    DesktopRootView* main = coachWindow();
    ASSERT_TRUE(main);
    main->select(DesktopSection::scouting);
    QCheckBox* toggle = nullptr;
    ASSERT_TRUE(waitFor([&] {
        toggle = main->findChild<QCheckBox*>(QStringLiteral("rallyAnswersRequired"));
        return toggle && toggle->isVisible() && toggle->isEnabled();
    }, kReadAgainWait)) << "Scouting shows the team's Rally Check setting";
    const bool was = toggle->isChecked();
    // Another coach switches it on their computer.
    const QString team = store().activeTeam()->id;
    bool switched = false;
    for (devbackend::Area* area : backend->areasAs<devbackend::Area>()) {
        QJsonObject state = area->save().toObject();
        if (!state.contains(QStringLiteral("answersRequired")))
            continue;
        QJsonArray teams = state.value(QStringLiteral("answersRequired")).toArray();
        if (was)
            teams = QJsonArray();
        else
            teams.append(team);
        state.insert(QStringLiteral("answersRequired"), teams);
        area->load(state);
        switched = true;
    }
    ASSERT_TRUE(switched);
    readAgainPressF5(app->mainWindow());
    EXPECT_TRUE(waitFor([&] {
        toggle = main->findChild<QCheckBox*>(QStringLiteral("rallyAnswersRequired"));
        return toggle && toggle->isChecked() != was;
    }, kReadAgainWait)) << "F5 left the setting as Scouting first loaded it";
}

TEST_F(ReadAgainShell, ACoachsOpenRosterShowsAClaimedPlaceOnceTheCoachIsBack) {
    DesktopRootView* main = coachWindow();
    ASSERT_TRUE(main);
    // The coach adds two players, who have not claimed their places yet.
    for (const char* name : {"Mia Brandt", "Noor Haddad"})
        testsupport::await(store().addPlayer(QString::fromLatin1(name), std::nullopt, QString(), QString()));
    main->select(DesktopSection::roster);
    const QString teamID = store().activeTeam()->id;
    const auto places = [&] {
        QList<TeamMember*> open;
        for (auto& team : backend->world().teams)
            if (team.id == teamID)
                for (auto& member : team.members)
                    if (member.status == u"ACTIVE" && !member.user.isGuest && member.user.isUnclaimed)
                        open.append(&member);
        return open;
    };
    const qsizetype unclaimed = places().size();
    ASSERT_GE(unclaimed, 2);
    const QString before = QStringLiteral("%1 not claimed yet").arg(unclaimed);
    ASSERT_TRUE(waitFor([&] { return readAgainShows(main, before); }, kReadAgainWait));
    // Back in the window once before: the account was asked then (at most once a minute), so
    // only the roster's own reading can bring the claim below.
    const auto accountAsks = [&] {
        return std::count_if(backend->requests.begin(), backend->requests.end(), [](const devserver::ServerRequest& r) {
            return r.method == u"GET" && r.path.endsWith(QLatin1String("/bootstrap"));
        });
    };
    const auto asked = accountAsks();
    readAgainComeBack();
    ASSERT_TRUE(waitFor([&] { return accountAsks() > asked; }, kReadAgainWait));
    ASSERT_TRUE(waitFor([&] { return readAgainShows(main, before); }, kReadAgainWait));
    testsupport::ui::settle();

    // One by one, two players claim their places on their phones (as the claim route leaves a
    // place: an account's, its invitations gone): the coach comes back to the window, then
    // presses F5.
    for (const bool f5 : {false, true}) {
        SCOPED_TRACE(f5 ? "F5" : "back in the window");
        const qsizetype left = places().size() - 1;
        TeamMember* place = places().first();
        place->user.isUnclaimed = false;
        place->claimLinkStatus.reset();
        place->qrInvitationStatus.reset();
        if (f5)
            readAgainPressF5(app->mainWindow());
        else
            readAgainComeBack();
        const QString after = left > 0 ? QStringLiteral("%1 not claimed yet").arg(left) : QString();
        EXPECT_TRUE(waitFor([&] {
            return left > 0 ? readAgainShows(main, after) : !readAgainShows(main, QStringLiteral("not claimed yet"));
        }, kReadAgainWait)) << "still shown: " << (readAgainShows(main, QStringLiteral("%1 not claimed yet").arg(left + 1)) ? "the count before" : "something else");
    }
}

} // namespace
