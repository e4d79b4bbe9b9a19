// Right after sign-in the keyboard is on the content's first control (the section's main
// list), not nowhere and not in the sidebar.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/DesktopSidebar.h"

#include <QTest>

using namespace shelltest;
using testsupport::ui::waitFor;

TEST_F(ShellTest, AfterSignInTheKeyboardIsOnTheContent) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    const auto onContent = [&] {
        QWidget* w = app->mainWindow()->focusWidget();
        return w && w->isVisible() && main->detailStack() && main->detailStack()->isAncestorOf(w) &&
               (w->focusPolicy() & Qt::TabFocus);
    };
    EXPECT_TRUE(waitFor(onContent)) << (app->mainWindow()->focusWidget()
                                            ? app->mainWindow()->focusWidget()->metaObject()->className()
                                            : "nowhere");
    EXPECT_FALSE(main->sidebar()->isAncestorOf(app->mainWindow()->focusWidget()));
}
