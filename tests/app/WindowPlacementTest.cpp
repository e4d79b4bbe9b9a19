// The main window on the screen it opens on: at its default size where the screen has room,
// within the screen's available area where it has less (its frame included), never below its
// least size unless the screen is smaller; a size the user left it at comes back where it
// fits; moved onto a smaller screen it is made to fit that one. The ctest entry gives the
// offscreen platform a 1600×1000 desktop with a 1280×800 and a 900×560 screen beside it.
#include "ShellFixture.h"

#include "app/ui/WindowPlacement.h"
#include "design/BCButton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using shelltest::ShellTest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

TEST(WindowPlacementRule, OpensAtThePreferredOrSavedSizeWithinTheRoom) {
    const QSize preferred(1440, 900), least(1000, 640);
    struct Case {
        const char* what;
        QSize saved, room, opens;
    };
    const Case cases[] = {
        {"a desktop screen", {}, {1596, 996}, {1440, 900}},
        {"a laptop screen: the room it has", {}, {1276, 796}, {1276, 796}},
        {"a screen smaller than the least size", {}, {896, 556}, {896, 556}},
        {"a saved size that fits", {1200, 700}, {1596, 996}, {1200, 700}},
        {"a saved size larger than the room", {1580, 990}, {1276, 796}, {1276, 796}},
        {"a saved size below the least size", {700, 500}, {1596, 996}, {1440, 900}},
        {"a saved size below the least size on a screen smaller than it", {700, 500}, {896, 556}, {896, 556}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::openingSize(preferred, least, c.saved, c.room), c.opens) << c.what;
}

class WindowPlacementTest : public ShellTest {
protected:
    QScreen* screenNamed(const char* name) {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == QLatin1String(name))
                return screen;
        ADD_FAILURE() << "no screen " << name << ": run through ctest, whose entry gives the platform its screens";
        return QGuiApplication::primaryScreen();
    }
    // Launched afresh (on `screen` when given): the window as it shows.
    QMainWindow* relaunch(QScreen* screen = nullptr) {
        app.reset();
        beforeShow = [screen](BrindlecotApp& started) {
            if (screen) {
                started.mainWindow()->setScreen(screen);
                started.mainWindow()->move(screen->geometry().topLeft());
            }
        };
        launch();
        settle();
        settle();
        return app->mainWindow();
    }
    // The whole window, its frame included, lies within its screen's available area, and it
    // takes no less than the least size the screen allows.
    void expectWithinScreen(QMainWindow* window, QScreen* screen) {
        EXPECT_EQ(window->screen(), screen);
        const QRect area = screen->availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "×" << window->frameGeometry().height() << " on a screen of "
            << area.width() << "×" << area.height();
        const QSize room = WindowPlacement::room(window);
        EXPECT_EQ(window->minimumSize(), QSize(1000, 640).boundedTo(room));
    }
};

TEST_F(WindowPlacementTest, OpensWithinTheScreenItOpensOn) {
    struct Case {
        const char* screen;
        QSize opens; // less the offscreen frame's 2 px each side where it takes the whole room
    };
    const Case cases[] = {{"1-desktop", {1440, 900}}, {"2-laptop", {1276, 796}}, {"3-small", {896, 556}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        QScreen* screen = screenNamed(c.screen);
        QMainWindow* window = relaunch(screen);
        EXPECT_TRUE(waitFor([&] { return window->size() == c.opens; })) << window->width() << "×" << window->height();
        expectWithinScreen(window, screen);
    }
}

TEST_F(WindowPlacementTest, ASavedSizeComesBackWhereItFitsAndAMoveToASmallerScreenRefits) {
    QScreen* desktop = screenNamed("1-desktop");
    QMainWindow* window = relaunch(desktop);
    ASSERT_EQ(window->size(), QSize(1440, 900));
    // The user makes it larger; the next start opens at that size.
    window->resize(1560, 960);
    settle();
    window = relaunch(desktop);
    EXPECT_EQ(window->size(), QSize(1560, 960));
    // On the laptop's screen the saved size does not fit: the window takes the room there.
    window = relaunch(screenNamed("2-laptop"));
    EXPECT_TRUE(waitFor([&] { return window->size() == QSize(1276, 796); })) << window->width() << "×" << window->height();

    // Moved while it shows from the desktop onto the smallest screen, whose room is less than
    // the least size.
    window = relaunch(desktop);
    ASSERT_EQ(window->screen(), desktop);
    QScreen* small = screenNamed("3-small");
    window->move(small->geometry().topLeft() + QPoint(40, 30));
    ASSERT_TRUE(waitFor([&] { return window->screen() == small; }));
    EXPECT_TRUE(waitFor([&] { return small->availableGeometry().contains(window->frameGeometry()); }))
        << window->frameGeometry().width() << "×" << window->frameGeometry().height();
    expectWithinScreen(window, small);
}

} // namespace

namespace {

// The settings window grows with the text, as the program runs, within its screen: its tabs
// read whole at the largest text on a desktop screen.
TEST_F(WindowPlacementTest, TheSettingsWindowGrowsWithTheTextWithinItsScreen) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settle();
    EXPECT_EQ(settings->size(), QSize(560, 560));
    auto* tabs = settings->findChild<QTabWidget*>("settings-tabs");
    ASSERT_TRUE(tabs);

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    EXPECT_TRUE(waitFor([&] { return settings->width() > 1000; })) << settings->width();
    EXPECT_TRUE(settings->screen()->availableGeometry().contains(settings->frameGeometry()));
    QTabBar* bar = tabs->tabBar();
    EXPECT_TRUE(waitFor([&] {
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabRect(i).width() <= bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                return false;
        return true;
    })) << "a tab is elided: " << bar->tabRect(0).width() << " for "
        << bar->fontMetrics().horizontalAdvance(bar->tabText(0));
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    EXPECT_TRUE(waitFor([&] { return settings->size() == QSize(560, 560); }));
}

// The account's deletion page in its sheet over the settings at the largest text: the sheet
// starts below the main window's menus and ends on the screen, and the page's consequences
// scroll in one area, above the actions pinned under them, not in a second area round it.
TEST_F(WindowPlacementTest, TheDeleteAccountSheetScrollsOnceBelowTheMenus) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settle();
    find<BCButton>(settings, "settings-delete-account")->click();
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        settle();
        sheet = settings->findChild<QWidget*>("settings-deleteAccountSheet");
        return sheet && sheet->isVisible() && sheet->findChild<QWidget*>("delete-account-continue");
    }));
    settle();
    const QWidget* menus = app->mainWindow()->menuWidget();
    ASSERT_TRUE(menus && menus->isVisible());
    const int belowMenus = menus->mapToGlobal(QPoint(0, menus->height())).y();
    const QRect frame = sheet->frameGeometry();
    EXPECT_GE(frame.top(), belowMenus);
    EXPECT_TRUE(sheet->screen()->availableGeometry().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    QStringList scrolling;
    for (QScrollArea* area : sheet->findChildren<QScrollArea*>())
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            scrolling << area->objectName();
    EXPECT_EQ(scrolling.join(u',').toStdString(), "deletion-scroll");
    sheet->close();
    settings->close();
    settle();
}

} // namespace
