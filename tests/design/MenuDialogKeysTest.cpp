// Menus and dialogs by the keyboard: a menu opened by keys starts on its first item, Escape
// from the menu bar gives the keyboard back, the response buttons keep it while they save.
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCMenuButton.h"
#include "design/BCMenuOpener.h"
#include "design/BCRSVPGroup.h"
#include "design/BCSubmenus.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QVBoxLayout>

namespace {

using testsupport::ui::settle;
using testsupport::ui::waitFor;

class MenuDialogKeysTest : public testsupport::ui::ViewTest {
protected:
    static void showActive(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static void closePopups() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        settle();
    }
};

// A menu that says how it draws an item: greyed out or not.
class DrawnMenu : public QMenu {
public:
    using QMenu::QMenu;
    bool drawsEnabled(QAction* action) const {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.state & QStyle::State_Enabled;
    }
};

// A submenu with no item that can be chosen is drawn greyed out in the menu it opens from,
// read each time that menu opens (after its owner set its items), at any depth.
TEST_F(MenuDialogKeysTest, ASubmenuWithNothingToChooseIsGreyedOut) {
    struct Case {
        const char* what;
        std::function<void(QMenu* sub)> fill;
        bool enabled;
    };
    const QList<Case> cases{
        {"every item off",
         [](QMenu* sub) {
             for (const char* title : {"Serve", "Attack", "Block"})
                 sub->addAction(QString::fromLatin1(title))->setEnabled(false);
         },
         false},
        {"one item on",
         [](QMenu* sub) {
             sub->addAction(QStringLiteral("Serve"))->setEnabled(false);
             sub->addAction(QStringLiteral("Attack"));
         },
         true},
        {"only a hidden item on",
         [](QMenu* sub) {
             sub->addAction(QStringLiteral("Serve"))->setEnabled(false);
             sub->addAction(QStringLiteral("Attack"))->setVisible(false);
         },
         false},
        {"only separators", [](QMenu* sub) { sub->addSeparator(); }, false},
        {"a submenu of items that are all off",
         [](QMenu* sub) { sub->addMenu(QStringLiteral("Deeper"))->addAction(QStringLiteral("Serve"))->setEnabled(false); },
         false},
        {"a submenu with an item on",
         [](QMenu* sub) { sub->addMenu(QStringLiteral("Deeper"))->addAction(QStringLiteral("Serve")); }, true},
        {"turned off by its owner", [](QMenu* sub) {
             sub->addAction(QStringLiteral("Serve"));
             sub->setEnabled(false);
         },
         false},
        {"an item its owner turns on as the menu opens",
         [](QMenu* sub) {
             QAction* serve = sub->addAction(QStringLiteral("Serve"));
             serve->setEnabled(false);
             QObject::connect(qobject_cast<QMenu*>(sub->parentWidget()), &QMenu::aboutToShow, serve,
                              [serve] { serve->setEnabled(true); });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnMenu menu(QStringLiteral("Scout"));
        menu.addAction(QStringLiteral("Undo"));
        QMenu* sub = menu.addMenu(QStringLiteral("Skill"));
        c.fill(sub);
        BCSubmenus::keepSettled(&menu);
        menu.popup(QPoint(40, 40));
        ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
        EXPECT_EQ(menu.drawsEnabled(sub->menuAction()), c.enabled);
        if (QMenu* deeper = sub->findChild<QMenu*>()) {
            DrawnMenu probe;
            probe.addAction(deeper->menuAction());
            EXPECT_EQ(probe.drawsEnabled(deeper->menuAction()), c.enabled) << "the deeper submenu as well";
        }
        closePopups();
    }

    // Settled again on the next opening: an item turned on since turns the submenu on.
    DrawnMenu menu(QStringLiteral("Scout"));
    QMenu* sub = menu.addMenu(QStringLiteral("Skill"));
    QAction* serve = sub->addAction(QStringLiteral("Serve"));
    serve->setEnabled(false);
    BCSubmenus::keepSettled(&menu);
    for (const bool on : {false, true, false}) {
        serve->setEnabled(on);
        menu.popup(QPoint(40, 40));
        ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
        EXPECT_EQ(menu.drawsEnabled(sub->menuAction()), on);
        closePopups();
    }
}

// Space and Return open the menu on its first item that can be chosen (a disabled or hidden one
// and a separator are passed); the pointer opens it on nothing.
TEST_F(MenuDialogKeysTest, AMenuOpenedByKeysStartsOnItsFirstEnabledItem) {
    struct Case {
        const char* how;
        std::function<void(QAbstractButton*)> open;
        bool highlighted;
    };
    const QList<Case> cases{
        {"Space", [](QAbstractButton* b) { QTest::keyClick(b, Qt::Key_Space); }, true},
        {"Return", [](QAbstractButton* b) { QTest::keyClick(b, Qt::Key_Return); }, true},
        {"pointer", [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }, false},
    };
    // The kit's menu button, a stock tool button, and a kit symbol button that opens a menu.
    for (const char* kind : {"menu button", "tool button", "symbol button"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ", " + c.how);
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            const std::string_view k(kind);
            QAbstractButton* button = nullptr;
            if (k == "menu button") {
                button = new BCMenuButton(QStringLiteral("Event actions"));
            } else if (k == "tool button") {
                auto* tool = new QToolButton;
                tool->setText(QStringLiteral("More"));
                tool->setPopupMode(QToolButton::InstantPopup);
                button = tool;
            } else {
                button = BCButton::iconOnly(QStringLiteral("ellipsis"), QStringLiteral("More"), BCButton::Variant::ghost,
                                            BCButton::Size::small);
            }
            button->setFocusPolicy(Qt::StrongFocus);
            auto* menu = new QMenu(button);
            menu->addAction(QStringLiteral("Edit…"))->setEnabled(false);
            menu->addAction(QStringLiteral("Hidden"))->setVisible(false);
            menu->addSeparator();
            QAction* duplicate = menu->addAction(QStringLiteral("Duplicate"));
            menu->addAction(QStringLiteral("Delete…"));
            if (auto* tool = qobject_cast<QToolButton*>(button))
                tool->setMenu(menu);
            else
                BCMenuOpener::opensMenu(button, menu);
            layout->addWidget(button);
            showActive(window);
            button->setFocus();
            QAction* active = nullptr;
            bool shown = false;
            QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
                QMetaObject::invokeMethod(menu, [&] {
                    shown = true;
                    active = menu->activeAction();
                    menu->close();
                }, Qt::QueuedConnection);
            });
            c.open(button);
            ASSERT_TRUE(waitFor([&] { return shown; }));
            EXPECT_EQ(active, c.highlighted ? duplicate : nullptr);
            closePopups();
        }
    }
}

// F10 opens the first menu; Escape closes it and the keyboard is back in the field, with the
// bar holding nothing. Escape in a submenu closes only the submenu.
TEST_F(MenuDialogKeysTest, EscapeFromTheMenuBarGivesTheKeyboardBack) {
    QMainWindow window;
    QMenu* app = window.menuBar()->addMenu(QStringLiteral("&Brindlecot"));
    app->addAction(QStringLiteral("Settings…"));
    QMenu* more = app->addMenu(QStringLiteral("More"));
    more->addAction(QStringLiteral("About"));
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    showActive(window);
    field->setFocus();

    QTest::keyClick(field, Qt::Key_F10);
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == app; }));
    // Into the submenu and out of it by Escape: the first menu stays open.
    app->setActiveAction(more->menuAction());
    QTest::keyClick(app, Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == more; }));
    QTest::keyClick(more, Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), app) << "a submenu's Escape closes only the submenu";

    QTest::keyClick(app, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }))
        << "the keyboard is on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->metaObject()->className()) : "nothing");
    EXPECT_FALSE(window.menuBar()->hasFocus());
    EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
}

// While an answer saves the other options are greyed: the keyboard stays on the group, on the
// answer saving, wherever in the group it was (an option greyed now, the status line's Try
// again rebuilt), and never walks on to the next control.
TEST_F(MenuDialogKeysTest, TheResponseButtonsKeepTheKeyboardWhileTheAnswerSaves) {
    struct Case {
        const char* where;
        BCRSVPState before;
        std::function<QWidget*(BCRSVPGroup*)> focused;
    };
    const QList<Case> cases{
        {"on the saved answer, another clicked", BCRSVPState::idle(),
         [](BCRSVPGroup* g) { return g->option(ResponseStatus::going); }},
        {"on Try again", BCRSVPState::failed(QStringLiteral("The response couldn't be saved.")),
         [](BCRSVPGroup* g) { return g->retryButton(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        BCRSVPGroup* group = nullptr;
        group = new BCRSVPGroup(
            ResponseStatus::going, c.before, false,
            [&](ResponseStatus s) { group->setState(BCRSVPState::saving(s)); },
            [&] { group->setState(BCRSVPState::saving(ResponseStatus::maybe)); });
        layout->addWidget(group);
        auto* after = new QLineEdit;
        layout->addWidget(after);
        window.resize(520, 240);
        showActive(window);
        QWidget* start = c.focused(group);
        ASSERT_TRUE(start);
        start->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), start);
        if (c.before.kind() == BCRSVPState::Kind::idle)
            group->option(ResponseStatus::maybe)->click();
        else
            QTest::keyClick(start, Qt::Key_Space);
        settle();
        ASSERT_EQ(group->state(), BCRSVPState::saving(ResponseStatus::maybe));
        EXPECT_EQ(QApplication::focusWidget(), group->option(ResponseStatus::maybe));
        // Saved: every option takes the keyboard again, and it is still on the answer.
        group->setValues(ResponseStatus::maybe, BCRSVPState::idle());
        settle();
        EXPECT_EQ(QApplication::focusWidget(), group->option(ResponseStatus::maybe));
    }
}

} // namespace
