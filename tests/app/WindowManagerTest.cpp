// The main window, its sheets and the settings window on an X server as a desktop shows them:
// under a window manager, which frames each window after it shows (its title bar and borders
// then take room the window itself had), and without one. The ctest entries run these on
// screens of 1000×640, 1366×768 and 1440×900 with openbox (with-window-manager.sh) and on a
// 1920×1080 screen without a manager.
#include "ShellFixture.h"

#include "app/ui/DesktopSection.h"
#include "app/ui/WindowPlacement.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCSheet.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <gtest/gtest.h>

using shelltest::ShellTest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "×" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

bool managed() {
    return qEnvironmentVariableIsSet("BRINDLECOT_TEST_WINDOW_MANAGER");
}

class WindowManagerTest : public ShellTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (the ctest entries give it one)";
        ShellTest::SetUp();
    }

    QRect area(const QWidget* window) { return window->screen()->availableGeometry(); }

    // The window shows framed (under a manager) and wholly on its screen, its frame included.
    void expectOnScreen(QWidget* window, const char* what) {
        SCOPED_TRACE(what);
        if (managed()) {
            // A manager on a busy machine may take seconds to frame a window.
            EXPECT_TRUE(waitFor([&] { return WindowPlacement::frame(window).height() > 0; }, std::chrono::seconds(20)))
                << "the manager framed no window";
        }
        EXPECT_TRUE(waitFor([&] { return area(window).contains(window->frameGeometry()); }, std::chrono::seconds(20)))
            << "frame " << describe(window->frameGeometry()) << " on a screen of " << describe(area(window));
    }

    // Every button the window shows lies wholly on the screen.
    void expectButtonsOnScreen(QWidget* window) {
        settle();
        for (BCButton* button : window->findChildren<BCButton*>()) {
            if (!button->isVisibleTo(window))
                continue;
            const QRect global(button->mapToGlobal(QPoint()), button->size());
            EXPECT_TRUE(area(window).contains(global))
                << button->objectName().toStdString() << " " << describe(global) << " on a screen of "
                << describe(area(window));
        }
    }
};

TEST_F(WindowManagerTest, TheWindowItsSheetsAndTheSettingsLieWithinTheScreen) {
    QMainWindow* window = app->mainWindow();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    expectOnScreen(window, "the signed-out window");
    // The least size gives way to a screen with less room.
    EXPECT_EQ(window->minimumSize(), QSize(1000, 640).boundedTo(WindowPlacement::room(window)));
    expectButtonsOnScreen(window);

    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    expectOnScreen(window, "the signed-in window");
    // The sidebar's account row at the bottom.
    QWidget* sidebar = find<QWidget>(window, "macSidebar");
    ASSERT_TRUE(sidebar);
    const QRect sidebarOnScreen(sidebar->mapToGlobal(QPoint()), sidebar->size());
    EXPECT_TRUE(area(window).contains(sidebarOnScreen)) << describe(sidebarOnScreen);

    // A sheet at the largest text: on the screen, below the main window's menu bar.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    main->select(DesktopSection::calendar);
    auto* newEvent = find<BCButton>(window, "macCalendar-newEvent");
    ASSERT_TRUE(newEvent && waitFor([&] { return newEvent->isVisible(); }));
    newEvent->click();
    BCSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<BCSheet*>(top); s && s->isVisible())
                sheet = s;
        return sheet != nullptr;
    }));
    expectOnScreen(sheet, "New event");
    const int menusBottom = window->menuWidget()->mapToGlobal(QPoint(0, window->menuWidget()->height())).y();
    EXPECT_TRUE(waitFor([&] { return sheet->frameGeometry().top() >= menusBottom; }))
        << "the sheet's frame " << describe(sheet->frameGeometry()) << " covers the menu bar ending at "
        << menusBottom;
    sheet->reject();
    settle();

    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    expectOnScreen(settings, "the settings at the largest text");
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(WindowManagerTest, WithoutAManagerTheWindowOpensInTheMiddleOfTheScreen) {
    if (managed())
        GTEST_SKIP() << "the manager places windows";
    QMainWindow* window = app->mainWindow();
    settle();
    const QRect screen = area(window);
    ASSERT_GT(screen.width(), window->width()) << "needs a screen wider than the window";
    const QPoint offCentre = window->frameGeometry().center() - screen.center();
    EXPECT_LE(std::abs(offCentre.x()), 1) << describe(window->frameGeometry()) << " on " << describe(screen);
    EXPECT_LE(std::abs(offCentre.y()), 1) << describe(window->frameGeometry()) << " on " << describe(screen);
}

} // namespace
