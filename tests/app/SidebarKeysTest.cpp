// The keyboard gets past the sidebar: F6 steps between the sidebar and the screen, Home and
// End reach the first and the last section, and Escape in the sidebar goes back as it does
// from the screen.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCReadingOrder.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace shelltest;
using testsupport::ui::waitFor;

namespace {

// The coach signed in, the main window active.
class SidebarShellTest : public ShellTest {
protected:
    DesktopRootView* signedInCoach() {
        if (!waitForPhase(AppStore::Phase::signedOut))
            return nullptr;
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
        if (!waitForPhase(AppStore::Phase::ready))
            return nullptr;
        DesktopRootView* main = mainView();
        if (!main)
            return nullptr;
        app->mainWindow()->activateWindow();
        return QTest::qWaitForWindowActive(app->mainWindow()) ? main : nullptr;
    }
};

TEST_F(SidebarShellTest, TheSidebarTakesHomeEndF6AndEscape) {
    DesktopRootView* main = signedInCoach();
    ASSERT_TRUE(main);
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


// Every way the keyboard comes into the sidebar from the screen lands on the current section,
// also after the team switcher had it (a click opening the team menu): never on the switcher
// above the sections, nor on the account row below them.
TEST_F(SidebarShellTest, TheKeyboardComesIntoTheSidebarOnTheCurrentSection) {
    DesktopRootView* main = signedInCoach();
    ASSERT_TRUE(main);
    DesktopSidebar* sidebar = main->sidebar();
    ASSERT_TRUE(waitFor([&] { return sidebar->selection().has_value(); }));
    QToolButton* current = main->findChild<QToolButton*>("macSidebar-" + DesktopSections::rawValue(*sidebar->selection()));
    ASSERT_TRUE(current);
    // The window's stops outside the sidebar: the screen's, its side pane's last.
    const auto screenStops = [&] {
        QList<QWidget*> stops;
        for (QWidget* stop : BCReadingOrder::stops(app->mainWindow()))
            if (!sidebar->isAncestorOf(stop))
                stops.append(stop);
        return stops;
    };
    ASSERT_TRUE(waitFor([&] { return !screenStops().isEmpty(); }));
    const struct {
        const char* way;
        bool fromLast; // from the window's last control, else the first after the sidebar
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } ways[] = {
        {"Tab from the window's last control", true, Qt::Key_Tab, Qt::NoModifier},
        {"Shift+Tab from the screen's first control", false, Qt::Key_Backtab, Qt::ShiftModifier},
        {"F6 from the last pane", true, Qt::Key_F6, Qt::NoModifier},
        {"Shift+F6 from the screen", false, Qt::Key_F6, Qt::ShiftModifier},
    };
    for (const bool switcherHadIt : {false, true}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.way) + (switcherHadIt ? ", after the team switcher had the keyboard" : ""));
            if (switcherHadIt)
                sidebar->teamSwitcher()->setFocus(Qt::MouseFocusReason);
            const QList<QWidget*> stops = screenStops();
            // The last (or the first) of them that takes the keyboard.
            QWidget* from = nullptr;
            for (qsizetype i = 0; i < stops.size() && !from; ++i) {
                QWidget* stop = stops.at(way.fromLast ? stops.size() - 1 - i : i);
                stop->setFocus(Qt::OtherFocusReason);
                if (QApplication::focusWidget() == stop)
                    from = stop;
            }
            ASSERT_TRUE(from);
            QTest::keyClick(from, way.key, way.modifiers);
            QWidget* now = QApplication::focusWidget();
            EXPECT_EQ(now, current) << "the keyboard is on "
                                    << (now ? now->objectName().toStdString() + " (" + now->metaObject()->className() + ")"
                                            : std::string("nothing"));
        }
    }
}

} // namespace
