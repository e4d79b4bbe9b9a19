// The keyboard gets past the sidebar: F6 steps between the sidebar and the screen, Home and
// End reach the first and the last section, and Escape in the sidebar goes back as it does
// from the screen.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/DesktopSidebar.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace shelltest;
using testsupport::ui::waitFor;

namespace {

TEST_F(ShellTest, TheSidebarTakesHomeEndF6AndEscape) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    const QList<DesktopSection> sections = DesktopRootView::allowedSections(store());
    ASSERT_GE(sections.size(), 3);
    auto row = [&](DesktopSection s) {
        return main->findChild<QToolButton*>("macSidebar-" + DesktopSections::rawValue(s));
    };
    ASSERT_TRUE(waitFor([&] { return row(sections.at(1)) && row(sections.at(1))->isVisible(); }));
    const auto press = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), m);
    };

    row(sections.at(1))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == row(sections.at(1)); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    press(Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), row(sections.last()));
    press(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), row(sections.first()));

    // F6 leaves the sidebar for the screen; Shift+F6 comes back to the row it left.
    row(sections.at(1))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    QWidget* inScreen = QApplication::focusWidget();
    ASSERT_TRUE(inScreen);
    EXPECT_FALSE(main->sidebar()->isAncestorOf(inScreen));
    EXPECT_TRUE(main->detailStack()->isAncestorOf(inScreen)) << inScreen->metaObject()->className();
    for (int i = 0; i < 4 && main->detailStack()->isAncestorOf(QApplication::focusWidget()); ++i)
        press(Qt::Key_F6, i == 0 ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), row(sections.at(1))) << "round to the row the keyboard left";

    // Escape with the keyboard in the sidebar goes back, as it does from the screen.
    auto* screen = new QWidget;
    auto* button = new QPushButton(QStringLiteral("Inside"), screen);
    (new QVBoxLayout(screen))->addWidget(button);
    main->detailStack()->pushScreen(screen);
    ASSERT_EQ(main->detailStack()->path().size(), 1);
    row(sections.at(1))->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    EXPECT_TRUE(main->detailStack()->path().isEmpty());
}

} // namespace
