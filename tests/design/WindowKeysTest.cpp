// Ctrl+W closes the window in front as Escape does, whatever kind it is, and Return presses
// a focused stock button as Space does.
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "support/ui/ViewFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using testsupport::ui::settle;
using testsupport::ui::waitFor;

// Adds nothing to the shared fixture; it only names the suite.
class WindowKeysTest : public testsupport::ui::ViewTest {};

TEST_F(WindowKeysTest, CtrlWClosesTheWindowInFrontAsEscapeDoes) {
    // Parent of the sheets and the alert, and open during all the cases, so a Ctrl+W that reached
    // too far would be seen to close it.
    QMainWindow main;
    main.setCentralWidget(new QLineEdit);
    main.resize(600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // `closes` is the expected result of Ctrl+W. `answered` is set only for the alert, where
    // closing is not enough: its Cancel action must have run as well.
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        bool closes;
        std::function<bool()> answered; // what Escape would have done, checked after Ctrl+W
    };
    bool cancelled = false;
    const Case cases[] = {
        {"sheet",
         [&] {
             auto* sheet = new BCSheet(QStringLiteral("New event"), &main);
             sheet->setContent(new QLineEdit);
             return sheet;
         },
         true, nullptr},
        {"sheet refusing dismissal",
         [&] {
             auto* sheet = new BCSheet(QStringLiteral("Saving"), &main);
             sheet->setContent(new QLineEdit);
             sheet->setDismissRefused(true);
             return sheet;
         },
         false, nullptr},
        {"alert",
         [&] {
             return BCAlert::make(&main, QStringLiteral("Delete account?"), QStringLiteral("This cannot be undone."),
                                  {{QStringLiteral("Cancel"), BCAlert::Role::cancel, [&] { cancelled = true; }},
                                   {QStringLiteral("Delete"), BCAlert::Role::destructive, nullptr}});
         },
         true, [&] { return cancelled; }},
        {"secondary window",
         [] {
             // Has no parent, so it stands on its own beside the main window, and it deletes
             // itself when closed.
             auto* window = new QWidget;
             window->setAttribute(Qt::WA_DeleteOnClose);
             new QLineEdit(window);
             return window;
         },
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some of these windows may be deleted as they close. The guarded pointer then turns null,
        // which the check below counts as closed.
        QPointer<QWidget> window = c.open();
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->open();
        else
            window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Where there is a field, the key is sent while it has the focus, since a text field could
        // keep a key combination for itself. The alert has no such field and keeps the focus it
        // opened with.
        if (QWidget* field = window->findChild<QLineEdit*>())
            field->setFocus();
        settle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_W,
                        Qt::ControlModifier);
        settle();
        EXPECT_EQ(!window || !window->isVisible(), c.closes);
        if (c.answered) {
            EXPECT_TRUE(c.answered());
        }
        // Checked after each case: closing the window in front must not take the main window with
        // it.
        EXPECT_TRUE(main.isVisible());
        // The sheet that refuses dismissal is still open here. Its refusal has to be lifted first,
        // or close() would be turned down too.
        if (window && window->isVisible()) {
            if (auto* sheet = qobject_cast<BCSheet*>(window.data()))
                sheet->setDismissRefused(false);
            window->close();
        }
        // Deleting a null pointer does nothing, so this also holds for a window that has already
        // deleted itself.
        delete window.data();
        settle();
    }
    // The main window stays.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.centralWidget()->setFocus();
    QTest::keyClick(main.centralWidget(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(main.isVisible());
}

TEST_F(WindowKeysTest, ReturnPressesAFocusedButtonAsSpaceDoes) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* push = new QPushButton(QStringLiteral("Rate match"));
    auto* tool = new QToolButton;
    tool->setText(QStringLiteral("Calendar"));
    auto* designed = new BCButton(QStringLiteral("Save"), QString(), BCButton::Variant::primary, BCButton::Size::medium);
    auto* check = new QCheckBox(QStringLiteral("Fits the hall"));
    auto* off = new QPushButton(QStringLiteral("Export"));
    off->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(push), static_cast<QWidget*>(tool), static_cast<QWidget*>(designed),
                       static_cast<QWidget*>(check), static_cast<QWidget*>(off)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Two clicks mean one for Return and one for Enter. The check box expects none, because these
    // keys must not change a choice.
    const struct {
        QAbstractButton* button;
        int clicks; // by Return, then by Enter
    } cases[] = {{push, 2}, {tool, 2}, {designed, 2}, {check, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        int clicks = 0;
        // The connection is kept so that it can be cut at the end of the pass; its lambda refers
        // to a counter that lives only that long.
        const auto counting = QObject::connect(c.button, &QAbstractButton::clicked, [&] { ++clicks; });
        c.button->setFocus();
        QTest::keyClick(c.button, Qt::Key_Return);
        QTest::keyClick(c.button, Qt::Key_Enter, Qt::KeypadModifier);
        // A held Return presses once.
        QTest::keyPress(c.button, Qt::Key_Return);
        // The last argument marks the event as an auto-repeat, as a held key sends it. QTest's key
        // functions produce only fresh presses, so the event is built and sent by hand.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(c.button, &repeat);
        QTest::keyRelease(c.button, Qt::Key_Return);
        // The held Return adds one press to the two before it, so a button ends at 3. A repeat
        // that also pressed would give 4.
        EXPECT_EQ(clicks, c.clicks ? c.clicks + 1 : 0);
        EXPECT_FALSE(check->isChecked()) << "Return leaves a check box's choice alone";
        QObject::disconnect(counting);
    }
    // With a modifier, Return is not a press.
    int clicks = 0;
    // The earlier counting connection to this button has been cut, so this counter sees only the
    // Shift+Return.
    QObject::connect(push, &QAbstractButton::clicked, [&] { ++clicks; });
    push->setFocus();
    QTest::keyClick(push, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 0);
}

// In a dialog a push button keeps the dialog's rule: a focused destructive answer is never
// pressed by Return, a focused confirming one is.
TEST_F(WindowKeysTest, ReturnNeverPressesAFocusedDestructiveAnswer) {
    QWidget parent;
    parent.show();
    bool deleted = false, kept = false;
    // The destructive answer is listed first, so an answer picked merely by position would be the
    // wrong one and would set `deleted`.
    QMessageBox* box = BCAlert::make(&parent, QStringLiteral("Delete account?"), QString(),
                                     {{QStringLiteral("Delete"), BCAlert::Role::destructive, [&] { deleted = true; }},
                                      {QStringLiteral("Keep"), BCAlert::Role::confirm, [&] { kept = true; }}});
    box->open();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    QAbstractButton* destroy = BCAlert::button(box, QStringLiteral("Delete"));
    destroy->setFocus();
    QTest::keyClick(destroy, Qt::Key_Return);
    settle();
    EXPECT_FALSE(deleted);
    // Return on the destructive button may have closed the box through another answer. The
    // confirming button is tried only while the box is still open.
    if (box->isVisible()) {
        QAbstractButton* keep = BCAlert::button(box, QStringLiteral("Keep"));
        keep->setFocus();
        QTest::keyClick(keep, Qt::Key_Return);
        settle();
        EXPECT_TRUE(kept);
    }
    delete box;
}

// Escape and the window's close never answer a question with its destructive answer: with
// or without a Cancel of its own, with another answer beside it, they choose Cancel.
TEST_F(WindowKeysTest, EscapeAndCloseNeverChooseADestructiveAnswer) {
    using Role = BCAlert::Role;
    // The destructive answer is titled "Cancel Training", so an Escape that went by the button's
    // text and not by its role would pick exactly the wrong one.
    struct Case {
        const char* name;
        QList<std::pair<const char*, Role>> buttons;
    } const cases[] = {
        {"destructive only", {{"Cancel Training", Role::destructive}}},
        {"destructive and its cancel", {{"Keep Training", Role::cancel}, {"Cancel Training", Role::destructive}}},
        {"destructive and a confirm", {{"Cancel Training", Role::destructive}, {"Move", Role::confirm}}},
    };
    for (const Case& c : cases)
        for (const bool byClose : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byClose ? ", closed" : ", Escape"));
            QWidget parent;
            parent.show();
            bool destroyed = false;
            QList<BCAlert::Button> buttons;
            // Each action gets its own copy of the role, so it does not depend on the loop's
            // variables when it runs later. Only a destructive answer sets the flag; which of the
            // others was chosen is not checked.
            for (const auto& [title, role] : c.buttons)
                buttons.append({QString::fromLatin1(title), role, [&destroyed, role = role] {
                                    if (role == BCAlert::Role::destructive)
                                        destroyed = true;
                                }});
            QMessageBox* box = BCAlert::make(&parent, QStringLiteral("Cancel this training?"), QString(), buttons);
            box->open();
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            if (byClose)
                box->close();
            else
                QTest::keyClick(box, Qt::Key_Escape);
            settle();
            EXPECT_FALSE(destroyed);
            // The box must close as well. Simply ignoring Escape would also leave `destroyed`
            // false, even in the case with no other answer to choose.
            EXPECT_FALSE(box->isVisible());
            delete box;
        }
}

// Every question of the program is a BCAlert, whose Cancel Escape chooses: no screen builds a
// message box of its own.
TEST(WindowKeysSources, EveryQuestionIsABCAlert) {
    // The build has to define BC_SOURCE_DIR as a string literal. The check below stops the test if
    // the folder is missing, since a search through no files would find no offender and pass.
    const QDir sources(QStringLiteral(BC_SOURCE_DIR));
    ASSERT_TRUE(sources.exists()) << BC_SOURCE_DIR;
    // Finds a box made with new, one declared as a variable, and Qt's static question functions.
    // `QMessageBox box(this);` matches, while a pointer such as `QMessageBox* box` or a constant
    // such as `QMessageBox::Yes` does not.
    const QRegularExpression own(QStringLiteral(
        R"(new\s+QMessageBox\b|QMessageBox\s+\w+\s*[({;]|QMessageBox::(question|warning|critical|information|about)\s*\()"));
    QStringList offending;
    QDirIterator files(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = sources.relativeFilePath(path);
        // The dot at the end limits the exception to BCAlert's own source and header; a file such
        // as design/BCAlertList.cpp would still be searched.
        if (name.startsWith(QLatin1String("design/BCAlert.")))
            continue;
        QFile file(path);
        // A file that cannot be read fails the test, so it does not pass unsearched.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        int number = 0;
        while (!file.atEnd()) {
            // Raised before the line is read, so numbers start at 1 as they do in an editor.
            ++number;
            const QString line = QString::fromUtf8(file.readLine());
            if (own.match(line).hasMatch())
                offending << name + u':' + QString::number(number) + QStringLiteral(": ") + line.trimmed();
        }
    }
    // The offenders are collected first and reported together, each with its path, line number and
    // text, so one run shows them all.
    EXPECT_TRUE(offending.isEmpty()) << offending.join(u'\n').toStdString();
}

TEST_F(WindowKeysTest, ReturnOpensAFocusedMenuButtonsMenu) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* filter = new QToolButton;
    filter->setText(QStringLiteral("Skills"));
    // With this mode a press opens the menu at once and the button has no action of its own.
    filter->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(filter);
    menu->addAction(QStringLiteral("Serve"));
    filter->setMenu(menu);
    layout->addWidget(filter);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    filter->setFocus();
    bool shown = false;
    // The menu runs its own loop while it shows: note it and close it from inside.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        shown = true;
        // Queued because aboutToShow comes before the menu is visible, when closing it would have
        // no effect. The call runs in the menu's own loop; without it the key click below might
        // not return.
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    });
    QTest::keyClick(filter, Qt::Key_Return);
    settle();
    EXPECT_TRUE(shown);
}


// The menu bar by the keyboard: F10 opens the first menu, Alt and a title's letter opens
// that menu, Alt alone puts the keyboard on the bar.
TEST_F(WindowKeysTest, TheMenuBarOpensByF10AltAndItsLetters) {
    struct Case {
        const char* keys;
        std::function<void(QWidget*)> press;
        QString opened;  // the menu that opens, if one does
        QString current; // the bar's highlighted menu, the keyboard on the bar
    };
    // F10 and Alt+V name the menu that must open and leave the highlight unchecked. Alt alone
    // expects no menu to open, but the first title to be highlighted. The ampersands stay in the
    // texts because title() and text() return them.
    const QList<Case> cases{
        {"F10", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10); }, "&Brindlecot", {}},
        {"Alt+V", [](QWidget* w) { QTest::keyClick(w, Qt::Key_V, Qt::AltModifier); }, "&View", {}},
        {"Alt",
         [](QWidget* w) {
             // Press and release are sent separately with no other key between them, which is what
             // sets a lone Alt apart from Alt with a letter.
             QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(w, Qt::Key_Alt);
         },
         {},
         "&Brindlecot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new window for each case, so that a highlight or an open menu left by one case cannot
        // affect the next.
        QMainWindow window;
        QMenu* app = window.menuBar()->addMenu(QStringLiteral("&Brindlecot"));
        app->addAction(QStringLiteral("Settings…"));
        QMenu* view = window.menuBar()->addMenu(QStringLiteral("&View"));
        view->addAction(QStringLiteral("Refresh"));
        auto* field = new QLineEdit;
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The keys go to a field in the window and not to the menu bar, so the bar has to react
        // without having the focus.
        field->setFocus();
        QString opened;
        // Both menus report, so a key that opens the wrong one shows up as a wrong title and not
        // as silence.
        for (QMenu* menu : {app, view})
            QObject::connect(menu, &QMenu::aboutToShow, menu, [&opened, menu] {
                opened = menu->title();
                QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
            });
        c.press(field);
        settle();
        EXPECT_EQ(opened, c.opened);
        if (!c.current.isEmpty()) {
            EXPECT_TRUE(window.menuBar()->hasFocus());
            ASSERT_TRUE(window.menuBar()->activeAction());
            EXPECT_EQ(window.menuBar()->activeAction()->text(), c.current);
        }
        // Cleanup, not a check, so the result is ignored: no menu should still be open when the
        // window and its menus are destroyed at the end of the pass.
        waitFor([&] { return QApplication::activePopupWidget() == nullptr; });
    }
}


// A dialog of fields opens on its first field, not on its default button; one of buttons
// only keeps its own choice.
TEST_F(WindowKeysTest, ADialogWithFieldsOpensOnItsFirstField) {
    for (const bool withField : {true, false}) {
        SCOPED_TRACE(withField ? "with a field" : "buttons only");
        // The buttons made first, as a sheet's base makes its button row before the form a
        // subclass adds: Qt then opens the dialog on its default button.
        QDialog dialog;
        auto* column = new QVBoxLayout(&dialog);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        auto* save = new QPushButton(QStringLiteral("Save"), &dialog);
        save->setDefault(true);
        QLineEdit* field = nullptr;
        if (withField) {
            field = new QLineEdit(&dialog);
            field->setObjectName(QStringLiteral("keyHolder"));
            // The field is made last but stands first in the layout, so the order of creation and
            // the order on the screen differ.
            column->addWidget(field);
        }
        column->addWidget(cancel);
        column->addWidget(save);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Without a field the default button keeps the focus, although Cancel was made before it.
        QWidget* expected = field ? static_cast<QWidget*>(field) : save;
        // The window can become active before the focus has settled on its final widget, so the
        // result is waited for.
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == expected; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

} // namespace
