// Where the keyboard is when a phase's screen shows: right after sign-in on the content's
// first control (the section's main list), not nowhere and not in the sidebar; at a cold start
// on the sign-in's first control.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopRootView.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCReadingOrder.h"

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

// At a cold start the keyboard is on the sign-in's first control, before any Tab: the first
// key the person types is not lost.
TEST_F(ShellTest, AtAColdStartTheKeyboardIsOnTheSignInsFirstControl) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    QWidget* window = app->mainWindow();
    const auto first = [&]() -> QWidget* {
        const QList<QWidget*> stops = BCReadingOrder::stops(window);
        return stops.isEmpty() ? nullptr : stops.first();
    };
    ASSERT_TRUE(waitFor([&] { return first() != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return window->focusWidget() && window->focusWidget() == first(); }))
        << "the keyboard is on "
        << (window->focusWidget() ? window->focusWidget()->objectName().toStdString() + " (" +
                                        window->focusWidget()->metaObject()->className() + ")"
                                  : std::string("nothing"))
        << ", the first control is " << first()->objectName().toStdString() << " ("
        << first()->metaObject()->className() << ")";
}
