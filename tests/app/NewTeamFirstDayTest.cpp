// A new team's first day on the development backend: a coach who signs up with a fresh
// address and makes his team walks every section of the window's sidebar, by clicking its
// row, and meets no error in any of them (the club's sections answer him with a club of his
// own); a player he adds with her address signs in and takes her place; he hands the team
// over to her and deletes his account, and the backend keeps nothing of his that the
// deletion page says goes, while she runs the team and its club.
#include "support/devbackend/DevBackendViewTest.h"

#include "app/ui/DesktopRootView.h"
#include "app/ui/DesktopSection.h"
#include "store/AppStore.h"
#include "support/Await.h"
#include "support/ui/ViewFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kFirstDayNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kFirstDayWait = std::chrono::seconds(10);

// The texts of a screen that says something failed, as the window shows them.
QStringList firstDayErrors(const QWidget* window) {
    static const QStringList failures{QStringLiteral("couldn\u2019t load"), QStringLiteral("couldn't load"),
                                      QStringLiteral("don\u2019t have access"), QStringLiteral("isn\u2019t available"),
                                      QStringLiteral("Something went wrong")};
    QStringList found;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        for (const QString& failure : failures)
            if (label->text().contains(failure, Qt::CaseInsensitive))
                found << label->text();
    }
    return found;
}

class NewTeamFirstDay : public devbackendtest::DevBackendViewTest {
protected:
    NewTeamFirstDay() : DevBackendViewTest(kFirstDayNow) {}

    // Until the store's requests have been answered and the screen has taken them in.
    void waitQuiet() {
        int quiet = 0;
        QElapsedTimer timer;
        timer.start();
        while (quiet < 3 && timer.elapsed() < 8000) {
            settle();
            QTest::qWait(30);
            quiet = requestsInFlight() ? 0 : quiet + 1;
        }
    }

    std::optional<QString> printedCode(const QString& prefix) const {
        std::optional<QString> code;
        for (const QString& line : printed.lines)
            if (line.startsWith(prefix))
                code = line.mid(prefix.size());
        return code;
    }

    // Everything the backend keeps: the world and every area's state.
    QString everythingKept() const {
        QString all = QString::fromUtf8(QJsonDocument(coding::encodeJson(backend->world(), coding::wire()).toObject()).toJson());
        for (const devbackend::Area* area : backend->areasAs<devbackend::Area>())
            all += QString::fromUtf8(QJsonDocument(QJsonArray{area->save()}).toJson());
        return all;
    }
};

TEST_F(NewTeamFirstDay, ANewCoachMeetsNoErrorAndWhatHeDeletesIsGone) {
    const QString coachEmail = QStringLiteral("first.day@example.test");
    DevBackendSession::signIn(coachEmail);
    ASSERT_EQ(store->phase(), AppStore::Phase::onboarding);
    await(store->createTeam(QStringLiteral("Beach Four")));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    const QString teamID = store->activeTeam()->id;

    // 1. Every section of his sidebar, clicked as a person does, shows no error.
    QTemporaryDir scene;
    QSettings sceneStorage(scene.filePath(QStringLiteral("scene.ini")), QSettings::IniFormat);
    {
        DesktopRootView window(*store, sceneStorage);
        window.resize(1440, 900);
        static_cast<QWidget&>(window).show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        waitQuiet();
        const QList<DesktopSection> sections = DesktopRootView::allowedSections(*store);
        for (const DesktopSection club : {DesktopSection::clubTeams, DesktopSection::clubHallTimes,
                                          DesktopSection::clubReferees, DesktopSection::clubBenchmarks})
            EXPECT_TRUE(sections.contains(club)) << DesktopSections::rawValue(club).toStdString();
        for (const DesktopSection section : sections) {
            const QString name = DesktopSections::rawValue(section);
            SCOPED_TRACE(name.toStdString());
            auto* row = window.findChild<QWidget*>(QStringLiteral("macSidebar-") + name);
            ASSERT_TRUE(row);
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            ASSERT_TRUE(waitFor([&] { return window.shown() == section; }, kFirstDayWait));
            waitQuiet();
            EXPECT_EQ(firstDayErrors(&window).join(u'\n').toStdString(), "");
        }
    }

    // 2. A player he adds with her address signs in and takes her place.
    await(store->loadRoster());
    const QString piaEmail = QStringLiteral("pia.lund@example.test");
    await(store->addPlayer(QStringLiteral("Pia Lund"), QStringLiteral("SETTER"), QStringLiteral("4"), piaEmail));
    const auto pia = signInPerson(piaEmail);
    ASSERT_TRUE(pia && pia->store);
    await(pia->store->loadMemberTakeover());
    await(pia->store->confirmMemberTakeover());
    ASSERT_TRUE(waitFor([&] { return pia->store->phase() == AppStore::Phase::ready; }, kFirstDayWait));
    EXPECT_EQ(pia->store->activeTeam()->id, teamID);

    // 3. He hands the team over to her and deletes his account with the code.
    const QList<TeamMember> members = await(store->fetchTeamMembers(teamID));
    const auto her = std::find_if(members.cbegin(), members.cend(),
                                  [&](const TeamMember& m) { return m.user.email == piaEmail; });
    ASSERT_NE(her, members.cend());
    await(store->makeCoach(*her, teamID));
    const QString coachID = *backend->world().accountForEmail(coachEmail);
    const QString coachName = backend->world().person(coachID)->name;
    ASSERT_TRUE(everythingKept().contains(coachName));
    await(store->sendDeletionCode());
    const auto code = printedCode(QStringLiteral("Deletion code for ") + coachEmail + QStringLiteral(": "));
    ASSERT_TRUE(code);
    await(store->deleteAccount(*code));
    EXPECT_TRUE(store->accountDeleted());

    // 4. Nothing of his is kept; she runs the team and its club.
    EXPECT_FALSE(backend->world().accountForEmail(coachEmail));
    const QString all = everythingKept();
    EXPECT_FALSE(all.contains(coachEmail));
    EXPECT_FALSE(all.contains(coachName)) << all.mid(std::max(qsizetype(0), all.indexOf(coachName) - 200), 400).toStdString();
    const devbackend::DemoWorld& world = backend->world();
    const QString piaID = *world.accountForEmail(piaEmail);
    EXPECT_TRUE(world.isCoach(teamID, piaID));
    EXPECT_TRUE(world.administers(world.clubIdOf(*world.team(teamID)), piaID));
}

} // namespace
