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
#include "design/BCFrameWatch.h"
#include "design/BCAlert.h"
#include "design/BCClashQuestion.h"
#include "design/BCFileChooser.h"
#include "design/BCSheet.h"
#include "design/BrindleTokens.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

using shelltest::ShellTest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "×" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// What the maximise button of the manager's title bar does: the request goes to the manager,
// which then changes the window's state and size itself (the application only learns of it).
void askTheManagerToMaximise(QWidget* window, bool maximise) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && window->windowHandle());
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->windowHandle()->winId());
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = maximise ? 1 : 0; // add, remove
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2; // from a pager or the manager's own controls
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

xcb_connection_t* xConnection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t xRoot(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A person's click at `at` (global), through the X server's test extension: the window manager
// sees it as it sees a hand's, and so does the application.
void clickAsAPerson(QPoint at) {
    xcb_connection_t* connection = xConnection();
    ASSERT_TRUE(connection);
    static xcb_extension_t xtest = {"XTEST", 0};
    const auto fake = [&](uint8_t type, uint8_t detail) {
        uint8_t request[36] = {};
        request[1] = 2; // FakeInput
        request[4] = type;
        request[5] = detail;
        const uint32_t root = xRoot(connection);
        memcpy(request + 12, &root, 4);
        const int16_t x = int16_t(at.x()), y = int16_t(at.y());
        memcpy(request + 24, &x, 2);
        memcpy(request + 26, &y, 2);
        iovec parts[3];
        parts[2].iov_base = request;
        parts[2].iov_len = sizeof request;
        xcb_protocol_request_t what = {1, &xtest, 2, 1};
        xcb_send_request(connection, 0, parts + 2, &what);
    };
    fake(6, 0); // motion
    fake(4, 1); // press of the first button
    fake(5, 1); // its release
    xcb_flush(connection);
}

// The root's child (the manager's frame, or the window itself without a manager) holding `window`.
xcb_window_t topOf(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_window_t root = xRoot(connection);
    for (xcb_window_t at = window; at && at != root;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root)
            return at;
        at = parent;
    }
    return 0;
}

// Whether the X server shows `upper` above `lower` and gives `upper` the keyboard.
bool activeAndAbove(QWidget* upper, QWidget* lower) {
    xcb_connection_t* connection = xConnection();
    if (!connection || !upper->windowHandle() || !lower->windowHandle())
        return false;
    const xcb_window_t up = topOf(connection, xcb_window_t(upper->windowHandle()->winId()));
    const xcb_window_t low = topOf(connection, xcb_window_t(lower->windowHandle()->winId()));
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool focused = focus && topOf(connection, focus->focus) == up;
    free(focus);
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, xRoot(connection)), nullptr);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    int upAt = -1, lowAt = -1; // bottom to top
    for (int i = 0; i < count; ++i) {
        if (children[i] == up)
            upAt = i;
        if (children[i] == low)
            lowAt = i;
    }
    free(tree);
    return focused && upAt > lowAt && lowAt >= 0 && QGuiApplication::focusWindow() == upper->windowHandle();
}

// Sees the first button press the X server delivers to `window` (as the input extension's
// event, which the application asks for in place of the core one).
class PressSeen : public QAbstractNativeEventFilter {
public:
    explicit PressSeen(QWidget* window) : m_window(xcb_window_t(window->windowHandle()->winId())) {
        xcb_connection_t* connection = xConnection();
        const char name[] = "XInputExtension";
        xcb_query_extension_reply_t* input = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
        m_input = input && input->present ? input->major_opcode : 0;
        free(input);
        qApp->installNativeEventFilter(this);
    }
    ~PressSeen() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const uint8_t*>(message);
        const auto field = [event](int at) {
            uint32_t value = 0;
            memcpy(&value, event + at, 4);
            return value;
        };
        const uint8_t type = event[0] & ~0x80;
        if (type == XCB_BUTTON_PRESS && reinterpret_cast<const xcb_button_press_event_t*>(event)->event == m_window)
            seen = true;
        // An input extension event: its kind at 8 (a press is 4), the window it went to at 24.
        if (type == XCB_GE_GENERIC && m_input && event[1] == m_input && (field(8) & 0xffff) == 4 && field(24) == m_window)
            seen = true;
        return false;
    }
    bool seen = false;

private:
    xcb_window_t m_window;
    uint8_t m_input = 0;
};

bool managed() {
    return qEnvironmentVariableIsSet("BRINDLECOT_TEST_WINDOW_MANAGER");
}

// A window that fits itself again once the manager restores it, and keeps the maximised size
// it still has then: what a placement that re-fits a window being restored does.
class KeepsItsMaximisedSize : public QWidget {
public:
    KeepsItsMaximisedSize() {
        setWindowTitle(QStringLiteral("Keeps its maximised size"));
        resize(600, 400);
    }

protected:
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange)
            return;
        if (isMaximized())
            m_maximised = size();
        else if (m_maximised.isValid())
            QMetaObject::invokeMethod(this, [this] { resize(m_maximised); }, Qt::QueuedConnection);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (isMaximized())
            m_maximised = size();
    }

private:
    QSize m_maximised;
};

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

// Maximised by the manager and restored, each kind of window the program opens comes back as it
// was, as any other program's does, at the normal text size and the largest: the placement
// leaves a restore to the manager. A window of a fixed size (the settings) is not the manager's
// to maximise: it stays as it stood while the main window is maximised and restored.
TEST_F(WindowManagerTest, RestoredAfterMaximisingEachWindowComesBackAsItWas) {
    if (!managed())
        GTEST_SKIP() << "needs a window manager to maximise and restore the windows";
    QMainWindow* main = app->mainWindow();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    // Maximises or restores `window` through the manager and waits until it has.
    const auto maximise = [&](QWidget* window, bool on) {
        askTheManagerToMaximise(window, on);
        return waitFor([&] { return window->isMaximized() == on; }, std::chrono::seconds(20));
    };
    struct Kind {
        const char* name;
        std::function<QWidget*()> open;
        bool comesBack;
    };
    std::unique_ptr<KeepsItsMaximisedSize> refits;
    const Kind kinds[] = {
        {"the main window", [&]() -> QWidget* { return main; }, true},
        {"the settings", [&] {
             app->openSettings();
             return app->settingsWindow();
         }, true},
        // The comparison finds a window the placement re-fitted as the manager restored it.
        {"a window that keeps its maximised size", [&]() -> QWidget* {
             refits = std::make_unique<KeepsItsMaximisedSize>();
             refits->show();
             return refits.get();
         }, false},
    };
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(size == BC::DynamicTypeSize::large ? "normal text" : "largest text");
        BCEnvironment::instance().setTypeSize(size);
        settle();
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            QWidget* window = kind.open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            expectOnScreen(window, kind.name);
            const bool fixed = window->minimumSize() == window->maximumSize();
            // Smaller than the screen, so that a restore that fills it shows.
            const QSize room = WindowPlacement::room(window);
            if (!fixed && window->minimumWidth() >= room.width()) {
                std::printf("%s: the screen has no room for it smaller than the screen\n", kind.name);
                continue;
            }
            if (!fixed && window->width() >= room.width())
                window->resize(QSize(room.width() * 3 / 4, room.height() * 3 / 4).expandedTo(window->minimumSize()));
            ASSERT_TRUE(waitFor([&] { return fixed || window->width() < room.width(); }, std::chrono::seconds(20)));
            settle();
            const QRect before = window->geometry();

            askTheManagerToMaximise(window, true);
            if (fixed) {
                // The manager answers in turn: once the main window is maximised, it has answered
                // this one too.
                ASSERT_TRUE(maximise(main, true));
                EXPECT_FALSE(window->isMaximized());
                ASSERT_TRUE(maximise(main, false));
            } else {
                ASSERT_TRUE(waitFor([&] { return window->isMaximized() && window->width() > before.width(); },
                                    std::chrono::seconds(20)));
            }
            settle();
            askTheManagerToMaximise(window, false);
            EXPECT_TRUE(waitFor([&] { return !window->isMaximized(); }, std::chrono::seconds(20)));
            if (kind.comesBack) {
                EXPECT_TRUE(waitFor([&] { return window->geometry() == before; }, std::chrono::seconds(20)))
                    << describe(window->geometry()) << ", was " << describe(before);
            }
            // Nothing fits it afterwards either.
            settle();
            settle();
            if (kind.comesBack) {
                EXPECT_EQ(window->geometry(), before) << describe(window->geometry()) << ", was " << describe(before);
            } else {
                EXPECT_NE(window->geometry().size(), before.size()) << "the window came back at " << describe(before);
            }
            if (window != main) {
                window->close();
                settle();
            }
        }
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// F11 (View ▸ Enter Full Screen) puts the main window over the whole screen without its frame,
// the command then says "Exit Full Screen", and F11 again brings the window back where it was.
TEST_F(WindowManagerTest, F11PutsTheWindowOverTheWholeScreenAndBack) {
    if (!managed())
        GTEST_SKIP() << "needs a window manager to put the window over the screen";
    QMainWindow* main = app->mainWindow();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const QRect room = main->screen()->availableGeometry();
    if (main->width() >= room.width())
        main->resize(QSize(room.width() * 3 / 4, room.height() * 3 / 4).expandedTo(main->minimumSize()));
    ASSERT_TRUE(waitFor([&] { return main->width() < room.width(); }, std::chrono::seconds(20)));
    settle();
    const QRect before = main->geometry();
    auto* command = main->findChild<QAction*>(QStringLiteral("toggleFullScreen"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text(), "Enter Full Screen");
    QTest::keyClick(main, Qt::Key_F11);
    EXPECT_TRUE(waitFor([&] { return main->isFullScreen() && main->geometry() == main->screen()->geometry(); },
                        std::chrono::seconds(20)))
        << describe(main->geometry());
    EXPECT_EQ(command->text(), "Exit Full Screen");
    QTest::keyClick(main, Qt::Key_F11);
    EXPECT_TRUE(waitFor([&] { return !main->isFullScreen() && main->geometry() == before; }, std::chrono::seconds(20)))
        << describe(main->geometry()) << ", was " << describe(before);
    EXPECT_EQ(command->text(), "Enter Full Screen");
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


// A click on the main window while something modal stands over it raises and activates what
// blocks it (under a manager, which makes the clicked window active and raises it, and without
// one), so the person never meets a window that ignores them with its question hidden behind it.
TEST_F(WindowManagerTest, AClickOnABlockedWindowRaisesAndActivatesWhatBlocksIt) {
    QMainWindow* window = app->mainWindow();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    expectOnScreen(window, "the main window");
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget*)> open; // opens it over the window; returns what blocks
    };
    const Case cases[] = {
        {"a sheet",
         [](QWidget* on) -> QWidget* {
             auto* sheet = new BCSheet(QStringLiteral("Edit response"), on);
             sheet->setContent(new QLineEdit);
             sheet->resize(360, 200);
             sheet->open();
             return sheet;
         }},
        {"an alert's question",
         [](QWidget* on) -> QWidget* {
             QMessageBox* box = BCAlert::make(on, QStringLiteral("Remove?"), QStringLiteral("It goes."),
                                              {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                               {QStringLiteral("Remove"), BCAlert::Role::destructive, {}}});
             box->open();
             return box;
         }},
        {"the question over a sheet's changes",
         [](QWidget* on) -> QWidget* {
             auto* sheet = new BCSheet(QStringLiteral("Edit response"), on);
             auto* field = new QLineEdit;
             sheet->setContent(field);
             sheet->resize(360, 200);
             sheet->open();
             // The keys are typed as a person types them: into the field that has the keyboard of the
             // active sheet (a manager activates it a moment after it shows).
             if (!QTest::qWaitForWindowExposed(sheet) || !QTest::qWaitForWindowActive(sheet))
                 return nullptr;
             field->setFocus();
             if (!QTest::qWaitFor([field] { return field->hasFocus(); }))
                 return nullptr;
             QTest::keyClicks(field, QStringLiteral("Ill"));
             sheet->reject();
             return sheet->discardQuestion();
         }},
        {"the clash question",
         [](QWidget* on) -> QWidget* {
             auto* question = BCClashQuestion::ask(
                 on, QStringLiteral("event"), {fieldmerge::Clash{0, QStringLiteral("label"), QStringLiteral("A"), QStringLiteral("B")}},
                 [](const fieldmerge::Clash&, fieldmerge::Keep) {}, [](bool) {});
             return question->box();
         }},
        {"a file chooser",
         [](QWidget* on) -> QWidget* {
             return BCFileChooser::open(on, {.objectName = QStringLiteral("chooser"), .title = QStringLiteral("Add video")},
                                        [](const QList<QUrl>&) {});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* blocker = c.open(window);
        ASSERT_TRUE(blocker);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blocker));
        if (managed()) {
            ASSERT_TRUE(waitFor([&] { return WindowPlacement::frame(blocker).height() > 0; }, std::chrono::seconds(20)));
        }
        ASSERT_TRUE(waitFor([&] { return activeAndAbove(blocker, window); }, std::chrono::seconds(10)))
            << "it did not open active over the window";
        // A point of the window beside what blocks it.
        const QRect over = blocker->frameGeometry();
        const QRect under = window->geometry();
        QPoint at = under.topLeft() + QPoint(12, under.height() / 2);
        if (over.contains(at))
            at = under.bottomRight() - QPoint(12, 12);
        ASSERT_FALSE(over.contains(at)) << "no room beside it on this screen";
        PressSeen press(window);
        clickAsAPerson(at);
        ASSERT_TRUE(waitFor([&] { return press.seen; }, std::chrono::seconds(10))) << "the click did not arrive";
        EXPECT_TRUE(waitFor([&] { return activeAndAbove(blocker, window); }, std::chrono::seconds(10)))
            << "after a click on the window, what blocks it is not active over it";
        // Closed with everything under it.
        for (QWidget* open : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(open); dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
        for (QWidget* open : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<BCSheet*>(open); sheet && sheet->isVisible())
                sheet->closeWithoutAsking();
        settle();
    }
}

} // namespace

// The settings open over the main window, not at the screen's corner, and at the largest text
// their height keeps within the screen's free area (their pages scroll).
TEST_F(WindowManagerTest, TheSettingsOpenOverTheMainWindowWithinTheScreen) {
    QMainWindow* window = app->mainWindow();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    expectOnScreen(window, "the main window");
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(size == BC::DynamicTypeSize::large ? "normal text" : "largest text");
        BCEnvironment::instance().setTypeSize(size);
        settle();
        app->openSettings();
        QWidget* settings = app->settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        expectOnScreen(settings, "the settings");
        const QRect screen = area(settings);
        // Its centre is the main window's, as far as the screen lets it be.
        const QRect frame = settings->frameGeometry();
        const QPoint centre = window->frameGeometry().center();
        const int x = std::clamp(centre.x() - frame.width() / 2, screen.left(), screen.right() + 1 - frame.width());
        const int y = std::clamp(centre.y() - frame.height() / 2, screen.top(), screen.bottom() + 1 - frame.height());
        // It is placed before the manager frames it: the frame then takes a little of the room
        // the placement gave it.
        const QSize slack = WindowPlacement::frame(settings) / 2 + QSize(2, 2);
        EXPECT_TRUE(waitFor([&] {
            const QRect now = settings->frameGeometry();
            return std::abs(now.x() - x) <= slack.width() && std::abs(now.y() - y) <= slack.height();
        })) << "the settings at " << describe(settings->frameGeometry()) << ", the main window at "
            << describe(window->frameGeometry());
        settings->close();
        settle();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// Without a manager a sheet and the settings have no border or shadow of the system's: each
// draws its own 1 px edge in the separator colour, in both appearances, so that it stands out
// from the page under it.
TEST_F(WindowManagerTest, WithoutAManagerSheetsAndTheSettingsDrawTheirEdge) {
    if (managed())
        GTEST_SKIP() << "the manager frames every window";
    QMainWindow* window = app->mainWindow();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    expectOnScreen(window, "the main window");
    const auto expectEdge = [&](QWidget* shown, const char* what) {
        SCOPED_TRACE(what);
        const QImage picture = shown->grab().toImage();
        const QColor separator =
            BC::Desktop::Colors::separator.resolve(BCEnvironment::instance().colorScheme(shown));
        const struct {
            const char* side;
            QPoint at, inside;
        } sides[] = {{"left", {0, picture.height() / 2}, {4, picture.height() / 2}},
                     {"right", {picture.width() - 1, picture.height() / 2}, {picture.width() - 5, picture.height() / 2}},
                     {"bottom", {picture.width() / 2, picture.height() - 1}, {picture.width() / 2, picture.height() - 5}}};
        for (const auto& side : sides) {
            const QColor page = picture.pixelColor(side.inside);
            const QColor edge = picture.pixelColor(side.at);
            // The separator over the page, as it is drawn.
            const double a = separator.alphaF();
            const auto over = [a](double ink, double ground) { return int(std::lround((ink * a + ground * (1 - a)) * 255)); };
            const int off = std::abs(edge.red() - over(separator.redF(), page.redF())) +
                            std::abs(edge.green() - over(separator.greenF(), page.greenF())) +
                            std::abs(edge.blue() - over(separator.blueF(), page.blueF()));
            EXPECT_LE(off, 6) << side.side << " edge " << edge.name().toStdString() << " over a page of "
                                  << page.name().toStdString();
        }
    };
    for (const char* appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
        settle();
        auto* sheet = new BCSheet(QStringLiteral("New event"), window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setContent(new QWidget);
        sheet->resize(520, 300);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        expectEdge(sheet, "a sheet");
        sheet->reject();
        settle();
        app->openSettings();
        QWidget* settings = app->settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        expectEdge(settings, "the settings");
        settings->close();
        settle();
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// A manager that starts after a window shows (or one on a busy machine that frames it late)
// frames it where it stands: the window is not moved, so nothing of its own tells it of its
// frame. The frame watch still sees it, and the window's frame geometry follows.
TEST(LateWindowManager, AWindowFramedWhereItStandsLearnsItsFrame) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the ctest entries give it one)";
    if (managed())
        GTEST_SKIP() << "a manager runs already";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "needs openbox";
    QWidget window;
    window.setWindowTitle(QStringLiteral("Framed late"));
    window.resize(400, 300);
    window.move(100, 100);
    int told = 0;
    BCFrameWatch::follow(&window, [&] { ++told; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // It grows as its content comes in: it has heard from its window once, with no frame yet.
    window.resize(410, 310);
    EXPECT_TRUE(waitFor([&] { return window.windowHandle()->geometry().width() == 410; }));
    settle();
    ASSERT_EQ(WindowPlacement::frame(&window), QSize(0, 0)) << "framed with no manager";

    QProcess manager;
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted());
    const auto framed = [&] { return WindowPlacement::frame(&window).height() > 0; };
    EXPECT_TRUE(waitFor(framed, std::chrono::seconds(20))) << "the window never learnt its frame";
    EXPECT_GE(told, 1);
    EXPECT_EQ(window.frameGeometry().size() - window.size(),
              window.windowHandle()->frameGeometry().size() - window.windowHandle()->geometry().size());
    window.hide();
    manager.terminate();
    manager.waitForFinished(5000);
}
