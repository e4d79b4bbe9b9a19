// Where the keyboard stays in the main window and in Settings when a person goes back, closes a
// sheet, or asks a table row for its menu, with the keyboard alone.
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "app/ui/DesktopSection.h"
#include "app/ui/DesktopSidebar.h"
#include "design/BCSheet.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace shelltest;
using testsupport::ui::waitFor;

namespace {

// Drives the real windows by keys and clicks and then reads QApplication::focusWidget() to see who
// holds the keyboard. One test pushes a screen onto the main window's stack and goes back in four
// ways; the other opens and closes the deletion sheets in Settings. Both set the focus, or clear
// it, before opening anything, because what had the keyboard at that moment is the case being
// tested. The function here only words a failure, giving the focused widget's object name and
// class, or "nothing".
QString keyboardKeptName(const QWidget* w) {
    if (!w)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 [%2]").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

class KeyboardKeptShellTest : public ShellTest {
protected:
    // Uses EXPECT and not ASSERT because a function that returns a value can't hold a gtest
    // ASSERT. A failed step therefore runs on, and the caller has to check the returned view. The
    // window is made active last, since Qt reports a focus widget only for the active window.
    DesktopRootView* signedIn(const QString& email) {
        EXPECT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        signIn(email);
        EXPECT_TRUE(waitForPhase(AppStore::Phase::ready));
        DesktopRootView* main = mainView();
        app->mainWindow()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
        return main;
    }
};

// A screen pushed while the keyboard was in the sidebar (the section just picked there) or on
// nothing: each way back leaves the keyboard on a control of the screen shown again, in the
// content, never in the sidebar and never nowhere.
TEST_F(KeyboardKeptShellTest, GoingBackKeepsTheKeyboardInTheContent) {
    DesktopRootView* main = signedIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(main);
    main->select(DesktopSection::calendar);
    ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
    auto* row = main->findChild<QToolButton*>(QStringLiteral("macSidebar-") +
                                              DesktopSections::rawValue(DesktopSection::calendar));
    ASSERT_TRUE(row);
    // Space stands for the Back button: in that row the button gets the focus first and the key
    // presses it. The other rows send their key from inside the pushed screen.
    struct Way {
        const char* name;
        bool fromSidebar;
        int key;
        Qt::KeyboardModifiers modifiers;
    } const ways[] = {
        {"Alt+Left, pushed from the sidebar", true, Qt::Key_Left, Qt::AltModifier},
        {"Escape, pushed from the sidebar", true, Qt::Key_Escape, Qt::NoModifier},
        {"Back, pushed from the sidebar", true, Qt::Key_Space, Qt::NoModifier},
        {"Alt+Left, pushed with the keyboard nowhere", false, Qt::Key_Left, Qt::AltModifier},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        AppStack* stack = main->detailStack();
        ASSERT_TRUE(stack);
        if (way.fromSidebar) {
            row->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), row);
        } else if (QWidget* focus = QApplication::focusWidget()) {
            // With no focus widget left, the stack has no earlier control to hand the keyboard
            // back to and must choose one itself.
            focus->clearFocus();
        }
        auto* screen = new QWidget;
        auto* inside = new QPushButton(QStringLiteral("Inside"), screen);
        (new QVBoxLayout(screen))->addWidget(inside);
        stack->pushScreen(screen);
        // The button is the only control on the pushed screen, so the focus on it shows that the
        // push has moved the keyboard in. Sending the key earlier would test the wrong starting
        // point.
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == inside; }));
        QWidget* at = inside;
        if (way.key == Qt::Key_Space) {
            at = stack->findChild<QAbstractButton*>(QStringLiteral("appStack-back"));
            ASSERT_TRUE(at);
            at->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(at, Qt::Key(way.key), way.modifiers);
        ASSERT_TRUE(waitFor([&] { return stack->path().isEmpty(); }));
        // Being focused is not enough: a hidden control or one in the sidebar would also count as
        // a focus widget, so it must be visible and lie inside the stack.
        const auto inContent = [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus->isVisible() && stack->isAncestorOf(focus);
        };
        EXPECT_TRUE(waitFor(inContent)) << keyboardKeptName(QApplication::focusWidget()).toStdString();
        testsupport::ui::settle();
        // Asked again once pending events have run, because a late event could still take the
        // focus away after the first check passed.
        EXPECT_TRUE(inContent()) << "and it stays there: " << keyboardKeptName(QApplication::focusWidget()).toStdString();
    }
}

// The account's deletion sheets in Settings give the keyboard back to the button that opened
// them when they close by Cancel or by Escape, also when it was opened with the keyboard on
// nothing in the window (a click of the pointer where no control had it).
TEST_F(KeyboardKeptShellTest, TheSettingsDeletionSheetsGiveTheKeyboardBackToTheirButton) {
    ASSERT_TRUE(signedIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail)));
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    for (const char* buttonName : {"settings-delete-account", "settings-delete-team"}) {
        // Two buttons, two ways of opening and two ways of closing make eight rounds.
        for (const bool byKeys : {true, false}) {
            for (const bool escape : {true, false}) {
                SCOPED_TRACE(std::string(buttonName) + (byKeys ? ", opened by Space" : ", opened by a click") +
                             (escape ? ", closed by Escape" : ", closed by Cancel"));
                QAbstractButton* button = nullptr;
                ASSERT_TRUE(waitFor([&] {
                    button = settings->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
                    return button && button->isVisible();
                }));
                if (byKeys) {
                    button->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(button, Qt::Key_Space);
                } else {
                    if (QWidget* focus = QApplication::focusWidget())
                        focus->clearFocus();
                    // QAbstractButton::click() does not move the focus to the button, so after the
                    // clearing above the sheet opens with the keyboard on nothing.
                    button->click();
                }
                BCSheet* sheet = nullptr;
                // Waits for the focus to be inside the sheet as well as for the sheet to show,
                // since Escape is sent to whatever has the focus.
                ASSERT_TRUE(waitFor([&] {
                    sheet = settings->findChild<BCSheet*>();
                    return sheet && sheet->isVisible() && QApplication::focusWidget() &&
                           sheet->isAncestorOf(QApplication::focusWidget());
                }));
                if (escape) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                } else {
                    QAbstractButton* cancel = nullptr;
                    for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
                        if (!cancel && b->text() == QStringLiteral("Cancel") && b->isVisible())
                            cancel = b;
                    ASSERT_TRUE(cancel);
                    cancel->click();
                }
                // Compares the object name and not the pointer, so a button built anew under the
                // same name still counts.
                const auto onButton = [&] {
                    QWidget* focus = QApplication::focusWidget();
                    return focus && focus->isVisible() && focus->objectName() == QString::fromLatin1(buttonName);
                };
                EXPECT_TRUE(waitFor(onButton)) << keyboardKeptName(QApplication::focusWidget()).toStdString();
                // The next round looks for a sheet by type alone, so this one must be gone or
                // hidden first or it would be taken for the new one.
                ASSERT_TRUE(waitFor([&] {
                    auto* open = settings->findChild<BCSheet*>();
                    return !open || !open->isVisible();
                }));
            }
        }
    }
}

} // namespace
