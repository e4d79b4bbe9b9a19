// The screen audit: the whole application against the development backend, offscreen,
// signed in to the demo club as a coach, a player and a guest, in light and in dark, at the
// normal and at the largest text size. In each of these states it opens every sidebar
// section (the guest's tabs) and every destination a user of that role can push, and the
// settings window with its deletion sheets, and audits each as it shows (ScreenAudit.h: Tab,
// cut text, contrast, native windows, titles, the wheel, fit). The window has today's size on
// a 1600×1000 desktop, 1280×800 (in light) and the smallest it allows (in dark) on a 1280×800
// screen, and the size it opens at on that screen, smaller than its default (its ctest entry
// gives the offscreen platform its screen: screens/). A switched walk opens every section in
// light at the normal text size, switches to dark in the settings window and to the largest
// text while running, and audits every section and the settings window again without a
// restart. One test per role, appearance and size, so that each ctest entry stays short; each
// prints its counts.
#include "ScoutJourney.h"
#include "ScreenAudit.h"
#include "ScreenAuditServerTexts.h"
#include "ScreenAuditLargestKnown.h"
#include "ScreenAuditStockButtonsKnown.h"
#include "ScreenAuditSwitchedKnown.h"
#include "ShellFixture.h"

#include "account/SignInView.h"
#include "app/ui/AppStack.h"
#include "app/ui/DesktopSettingsView.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "club/guests/GuestRootView.h"
#include "squad/SquadHome.h"
#include "design/BCRows.h"
#include "design/BCSegmentedControl.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "matches/ui/AttackDirectionChipStrip.h"
#include "matches/ui/AttackDirectionsEditor.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "matches/ui/MatchPlanCardSheet.h"
#include "matches/ui/MatchPlanView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QMultiMap>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <utility>

using namespace shelltest;
using screenaudit::Check;
using testsupport::ui::waitFor;

namespace {

// Faults the audit knows and still lets pass, each with why it cannot be mended yet; every
// other fault a walk meets fails it.
const QList<screenaudit::KnownFault>& knownFaults() {
    static const QList<screenaudit::KnownFault> known = [] {
        // What the walks meet, each with why it is not mended yet; what only the switched walk
        // meets is listed with it (ScreenAuditSwitchedKnown.h).
        QList<screenaudit::KnownFault> known;
        known.append(screenaudit::switchedWalkKnownFaults());
        known.append(screenaudit::largestWalkKnownFaults());
        known.append(screenaudit::stockButtonsKnownFaults());
        known.append({Check::named, {}, QStringLiteral("destination report"), QStringLiteral("boxScoreTable/boxScore"),
                      "the report's drawn number table carries no name of its table yet"});
        known.append({Check::named, {}, QStringLiteral("section clubBenchmarks"), QStringLiteral("club-benchmarks-matrix"),
                      "an arrow repaints the kept names column, drawn over the matrix, outside the cells reported"});
        // Parts that load once, which F5 does not load again (the refresh check's loads).
        const QString wholeScreen = QStringLiteral("macRootView-detail [QWidget]");
        for (const char* screen : {"destination event (next training)", "destination sideQuests",
                                   "destination videoReview (first demo review)"})
            known.append({Check::refresh, QString(), QString::fromLatin1(screen), wholeScreen,
                          "its parts (the planner's inspectors and library, the side quests' settings, the review's "
                          "scouts and video) load as they show and F5 does not read them again yet; their screens "
                          "are other people's work in flight"});
        return known;
    }();
    return known;
}

void printTree(QWidget* w, int depth) {
    if (!w->isVisible())
        return;
    auto* label = qobject_cast<QLabel*>(w);
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    std::printf("%*s%s [%s] %dx%d+%d+%d (least %dx%d)%s\n", depth * 2, "", qPrintable(w->objectName()),
                w->metaObject()->className(), w->width(), w->height(), w->x(), w->y(), least.width(), least.height(),
                label ? qPrintable(QStringLiteral(" \"") + label->text().left(30) + QStringLiteral("\"")) : "");
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child))
            printTree(cw, depth + 1);
}

enum class Role { coach, player, guest };

QString roleName(Role role) {
    switch (role) {
    case Role::coach:
        return QStringLiteral("coach");
    case Role::player:
        return QStringLiteral("player");
    case Role::guest:
        return QStringLiteral("guest");
    }
    return {};
}

QString emailOf(Role role) {
    switch (role) {
    case Role::coach:
        return QString::fromLatin1(devbackend::DemoWorld::coachEmail);
    case Role::player:
        return QStringLiteral("ana@brindlecot.test");
    case Role::guest:
        return QString::fromLatin1(devbackend::DemoWorld::guestEmail);
    }
    return {};
}

struct TypeSize {
    BC::DynamicTypeSize size;
    const char* name;
};
// The normal text size and the largest.
const TypeSize kTypeSizes[] = {{BC::DynamicTypeSize::large, "large"},
                               {BC::DynamicTypeSize::accessibility5, "accessibility5"}};

// The window sizes walked: today's, a common laptop's screen, the smallest the window
// allows, a window filling a 1440×900 screen that the windows really stand on (the test's
// offscreen screen has that size), where every sheet must lie within the screen, the size it
// opened at on its screen (never resized by the walk), and the smallest reached live: each
// screen shows at today's size first and the window is then made its smallest while it shows.
enum class WindowSize { today, laptop, smallest, wholeScreen, opened, shrunk };

class ScreenAudit : public ShellTest {
protected:
    bool m_checkRefresh = false; // the walk checks each screen's Refresh (ScreenAudit.h: refresh)
    // The text size walked with the application laid out right to left (unset: left to right).
    std::optional<BC::DynamicTypeSize> m_rightToLeft;

    void TearDown() override {
        ShellTest::TearDown();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Audits every screen of `role` in `appearance` at both text sizes, in a window of
    // `windowSize` on a screen of that size.
    void auditRole(Role role, const QString& appearance, WindowSize windowSize = WindowSize::today) {
        m_windowSize = windowSize;
        // BRINDLECOT_AUDIT_SIZE keeps one text size ("large", "accessibility5") for a person
        // looking into a fault.
        const QString onlySize = qEnvironmentVariable("BRINDLECOT_AUDIT_SIZE");
        for (const TypeSize& size : kTypeSizes) {
            if (!onlySize.isEmpty() && onlySize != QLatin1String(size.name))
                continue;
            // The whole screen is walked at the largest text, where sheets grow the most.
            if (windowSize == WindowSize::wholeScreen && size.size != BC::DynamicTypeSize::accessibility5)
                continue;
            // Right to left, one text size: what the direction moves, without the walk of the
            // other once more.
            if (m_rightToLeft && size.size != *m_rightToLeft)
                continue;
            SCOPED_TRACE(size.name);
            // Once per screen: at the normal text size of the walks that ask for it.
            m_refreshThisState = m_checkRefresh && size.size == kTypeSizes[0].size;
            auditState(role, appearance, size);
            if (HasFatalFailure())
                return;
        }
        report();
    }

    // Switches while each screen shows: the settings window opened in light at the normal text
    // size, Dark picked in it and the text made the largest; then every section and destination
    // built in light at the normal size, switched to dark and the largest text as it shows,
    // audited, and switched back. A section is built afresh each time it is picked, so only a
    // switch while it shows finds what keeps the old appearance or size.
    void auditRoleSwitched(Role role) {
        m_windowSize = WindowSize::today;
        ASSERT_NO_FATAL_FAILURE(start(role, QStringLiteral("light"), kTypeSizes[0]));
        m_state = QStringLiteral("%1 · light→dark · large→accessibility5 · %2×%3 (switched)")
                      .arg(roleName(role))
                      .arg(m_size.width())
                      .arg(m_size.height());
        QWidget* window = app->mainWindow();
        waitQuiet(window);
        app->openSettings();
        QWidget* settings = app->settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        waitQuiet(settings);
        auto* appearance = settings->findChild<QComboBox*>(QStringLiteral("settings-appearance"));
        ASSERT_TRUE(appearance);
        // Dark is the menu's last choice.
        appearance->setFocus(Qt::TabFocusReason);
        QTest::keyClick(appearance, Qt::Key_End);
        ASSERT_EQ(appearance->currentText(), "Dark");
        ASSERT_EQ(BCEnvironment::instance().colorScheme(window), BCColorScheme::dark);
        // The desktop's text size changes as the program runs; every screen is built at the
        // normal size and audited at the largest.
        BCEnvironment::instance().setTypeSize(kTypeSizes[1].size);
        m_auditor.builtAt = kTypeSizes[0].size;
        auditSettingsWindow(settings);
        settings->close();
        switchTo(QStringLiteral("light"), kTypeSizes[0]);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        m_switchWhileShown = true;
        if (role == Role::guest)
            auditGuest(window);
        else
            auditSections(role, window);
        m_switchWhileShown = false;
        m_auditor.builtAt.reset();
        report();
    }

private:
    // Launches and signs in as `role` in `appearance` at `size`, and sizes the window as the
    // walk wants it.
    void start(Role role, const QString& appearance, const TypeSize& size) {
        // A fresh start in the state: every screen is built in it, as after a restart.
        app.reset();
        if (m_windowSize == WindowSize::wholeScreen && role == Role::player)
            preparePlayersChemistryLink();
        BCEnvironment::instance().setPreferredAppearance(appearance);
        BCEnvironment::instance().setTypeSize(size.size);
        // The program's windows take the application's direction as they are built.
        QApplication::setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        launch();
        if (store().phase() != AppStore::Phase::ready) {
            waitFor([&] { return store().phase() != AppStore::Phase::starting; }, std::chrono::seconds(10));
            if (store().phase() != AppStore::Phase::ready) {
                if (m_windowSize == WindowSize::wholeScreen)
                    auditSignIn(role, appearance, size);
                if (HasFatalFailure())
                    return;
                signIn(emailOf(role));
            }
        }
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
        QWidget* window = app->mainWindow();
        const QRect wholeScreen = window->screen()->availableGeometry();
        const QSize screen = wholeScreen.size();
        // The screen the ctest entry gave the platform: the walks that stand on a laptop's.
        if (m_windowSize == WindowSize::wholeScreen) {
            ASSERT_EQ(screen, QSize(1440, 900)) << "the offscreen screen's configuration is not in force";
            window->move(wholeScreen.topLeft());
        } else if (m_windowSize != WindowSize::today && m_windowSize != WindowSize::shrunk) {
            ASSERT_EQ(screen, QSize(1280, 800)) << "run through ctest, whose entry gives the offscreen platform its screen";
        }
        m_size = m_windowSize == WindowSize::today || m_windowSize == WindowSize::opened ? window->size()
                 : m_windowSize == WindowSize::laptop                                 ? QSize(1280, 800)
                 : m_windowSize == WindowSize::wholeScreen                            ? screen
                                                                                      : window->minimumSize();
        m_wide = window->size();
        m_state = QStringLiteral("%1 · %2 · %3%4 · %5×%6%7")
                      .arg(roleName(role), appearance, QString::fromLatin1(size.name),
                           m_rightToLeft ? QStringLiteral(" · right to left") : QString())
                      .arg(m_size.width())
                      .arg(m_size.height())
                      .arg(m_windowSize == WindowSize::opened   ? QStringLiteral(" (as opened)")
                           : m_windowSize == WindowSize::shrunk ? QStringLiteral(" (from %1×%2 live)")
                                                                      .arg(m_wide.width())
                                                                      .arg(m_wide.height())
                                                                : QString());
        m_auditor.writes = [this] { return writesMade(); };
        // Every window and sheet within the screen it stands on; on the whole screen the audit
        // also measures where each lies on the real one.
        m_auditor.screen = m_windowSize == WindowSize::wholeScreen ? QSize() : screen;
        window->resize(m_size);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void auditState(Role role, const QString& appearance, const TypeSize& size) {
        ASSERT_NO_FATAL_FAILURE(start(role, appearance, size));
        QWidget* window = app->mainWindow();
        if (role == Role::guest)
            auditGuest(window);
        else
            auditSections(role, window);
        auditSettings();
    }

    QStringList writesMade() const {
        QStringList made;
        for (const devserver::ServerRequest& request : backend->requests)
            if (request.method != QLatin1String("GET"))
                made.append(request.method + QLatin1Char(' ') + request.path);
        return made;
    }

    // Waits until the backend has answered everything and the window stops changing; returns
    // since when it stood still, for the audit's idle check (Auditor::stillSince), or nothing
    // for a window that never stood still. It looks at once and then every 40 ms, handling
    // events as they come in between (a reply, then the render it queues, is not left lying
    // for a fixed pause).
    std::optional<screenaudit::Auditor::StillSince> waitQuiet(QWidget* window) {
        static constexpr std::chrono::milliseconds kBusyHold{4000};
        QList<QRect> last;
        int same = 0;
        QElapsedTimer timer;
        timer.start();
        screenaudit::Auditor::StillSince still;
        for (;;) {
            testsupport::ui::settle();
            // The backend's requests so far and the place of every visible widget, as they stand.
            QList<QRect> now{QRect(0, 0, int(backend->requests.size()), 0)};
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->isVisible())
                    now.append(QRect(w->pos(), w->size()));
            // While a busy indicator shows the window does not stand still (the video review's
            // player was audited loading); only for a while, so that a screen whose work never
            // ends is audited as it shows.
            if (timer.elapsed() < kBusyHold.count() && screenaudit::showsBusyIndicator(window))
                last.clear();
            same = now == last ? same + 1 : 0;
            // Three looks alike in a row after the first: on a busy machine (the audits run
            // beside the rest of the suite) a layout's next step can lag one look behind.
            if (same >= 3)
                return still;
            if (same == 0) {
                // The window as it stands from this look on.
                still.threadMs = screenaudit::threadCpuMs();
                still.waitMs = screenaudit::threadWaitMs();
                still.wall.start();
            }
            last = now;
            if (timer.elapsed() >= 8000)
                return std::nullopt;
            testsupport::ui::handleEventsFor(std::chrono::milliseconds(40));
        }
    }

    // Audits `window` as it shows `screen` once it stands still. `quiet` is where the caller has
    // just waited for that (waitQuiet) and touched nothing since: the stretch it watched counts
    // unless the window is resized or switched first.
    void auditScreen(QWidget* window, const QString& screen,
                     std::optional<screenaudit::Auditor::StillSince> quiet = std::nullopt) {
        // BRINDLECOT_AUDIT_SCREEN audits only the screens whose name holds it; the others are
        // still opened on the way.
        if (const QString only = qEnvironmentVariable("BRINDLECOT_AUDIT_SCREEN"); !only.isEmpty() && !screen.contains(only))
            return;
        SCOPED_TRACE(screen.toStdString());
        // Each screen in the window of the walked size: one that made it larger is faulted
        // where it shows, not in the screens after it.
        if (window == app->mainWindow() && m_windowSize == WindowSize::shrunk) {
            // Laid out wide first, then narrowed as a person drags the window's edge.
            window->resize(m_wide);
            waitQuiet(window);
            for (int step = 1; step <= 4; ++step) {
                window->resize(m_wide + (m_size - m_wide) * step / 4);
                testsupport::ui::settle();
            }
            quiet.reset();
        }
        if (window == app->mainWindow() && window->size() != m_size) {
            window->resize(m_size);
            testsupport::ui::settle();
            quiet.reset();
        }
        std::optional<screenaudit::Auditor::StillSince> still = quiet ? std::move(quiet) : waitQuiet(window);
        // What the screen loaded as it opened ends here (the audit's own presses may load more).
        if (m_screenStood < 0)
            m_screenStood = backend->requests.size();
        if (m_switchWhileShown) {
            switchTo(QStringLiteral("dark"), kTypeSizes[1]);
            still = waitQuiet(window);
        }
        // For a person looking into a fault: the widgets of the screens whose name holds
        // BRINDLECOT_AUDIT_TREE, with their geometry.
        if (const QString tree = qEnvironmentVariable("BRINDLECOT_AUDIT_TREE"); !tree.isEmpty() && (m_state + screen).contains(tree))
            printTree(window, 0);
        m_auditor.stillSince = still;
        m_auditor.audit(window, m_state, screen);
        checkSheetsBelowMenus(screen);
        if (m_switchWhileShown)
            switchTo(QStringLiteral("light"), kTypeSizes[0]);
    }

    // Every window open over the main window (a sheet), or a sheet over a secondary window of
    // the application (the settings), starts below the main window's menu bar: centred over a
    // short window, a tall sheet rose over the menus.
    void checkSheetsBelowMenus(const QString& screen) {
        QMainWindow* main = app->mainWindow();
        const QWidget* menus = main->menuWidget();
        if (!menus || !menus->isVisible())
            return;
        const int below = menus->mapToGlobal(QPoint(0, menus->height())).y();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == main || !top->isVisible() || !top->parentWidget())
                continue;
            const QWidget* owner = top->parentWidget()->window();
            const bool overSecondary = owner != main && !owner->parentWidget() && qobject_cast<QDialog*>(top);
            if (owner != main && !overSecondary)
                continue;
            if (top->frameGeometry().top() < below)
                m_auditor.faults.append({Check::fit, m_state, screen,
                                         QStringLiteral("%1 [%2]").arg(top->objectName(),
                                                                       QString::fromLatin1(top->metaObject()->className())),
                                         QStringLiteral("a window over the application's windows starts at y %1, over "
                                                        "the main window's menu bar (which ends at %2)")
                                             .arg(top->frameGeometry().top())
                                             .arg(below)});
        }
    }

    // The appearance and the text size changed while the program runs.
    void switchTo(const QString& appearance, const TypeSize& size) {
        BCEnvironment::instance().setPreferredAppearance(appearance);
        BCEnvironment::instance().setTypeSize(size.size);
        testsupport::ui::settle();
    }

    void auditSections(Role role, QWidget* window) {
        DesktopRootView* main = mainView();
        ASSERT_TRUE(main);
        waitQuiet(window);
        const QList<DesktopSection> sections = DesktopRootView::allowedSections(store());
        ASSERT_FALSE(sections.isEmpty());
        for (DesktopSection section : sections) {
            opening();
            main->select(section);
            ASSERT_TRUE(waitFor([&] { return main->shown() == section; }));
            auditScreen(window, QStringLiteral("section ") + DesktopSections::rawValue(section));
            checkEscapeKept(window, QStringLiteral("section ") + DesktopSections::rawValue(section));
            checkValuesKept(window, mainScreen(window)(), QStringLiteral("section ") + DesktopSections::rawValue(section));
            if (section == DesktopSection::calendar)
                auditCalendarEvent(window);
            if (section == DesktopSection::playerCards) {
                auditPlayerCardResults(window);
                auditTestDaySheet(window);
            }
            if (section == DesktopSection::squad)
                auditTeammatePicker(window);
            if (section == DesktopSection::reports)
                auditPointDifferential(window);
            if (section == DesktopSection::matchPlans)
                auditMatchPlansCard(window);
            const DesktopSection other = sections.first() != section ? sections.first() : sections.last();
            checkRefresh(window, QStringLiteral("section ") + DesktopSections::rawValue(section), {}, [&, section, other] {
                main->select(other);
                waitFor([&] { return main->shown() == other; });
                waitQuiet(window);
                const qsizetype from = backend->requests.size();
                main->select(section);
                waitFor([&] { return main->shown() == section; });
                waitQuiet(window);
                return from;
            });
            if (section == DesktopSection::roster)
                checkRosterClaim(window, QStringLiteral("section ") + DesktopSections::rawValue(section));
        }
        // The destinations, pushed on the calendar's stack.
        main->select(DesktopSection::calendar);
        ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
        for (const auto& [name, destination] : destinations(role)) {
            AppStack* stack = main->detailStack();
            opening();
            stack->push(destination);
            std::optional<screenaudit::Auditor::StillSince> still = waitQuiet(window);
            // Only watches where the keyboard goes: the stretch the window stood still goes on.
            checkPushedKeyboard(stack, QStringLiteral("destination ") + name);
            auditScreen(window, QStringLiteral("destination ") + name, std::move(still));
            auditFollowUps(window, stack, name);
            if (destination.kind() == Destination::Case::matchPlan)
                auditMatchPlanCard(window, stack, name);
            checkRefresh(window, QStringLiteral("destination ") + name, {},
                         [&, stack, destination] { return reopenPushed(window, stack, destination); });
            checkValuesKept(window, mainScreen(window)(), QStringLiteral("destination ") + name);
            checkBackByKeys(window, stack, QStringLiteral("destination ") + name);
            while (!stack->path().isEmpty())
                stack->pop();
        }
    }

    // A screen opens: the requests from here on are its own.
    void opening() {
        m_screenFrom = backend->requests.size();
        m_screenStood = -1;
    }

    // The screen the main window shows now: its section or pushed page in the detail column, or
    // the guest's tab in front.
    static std::function<QWidget*()> mainScreen(QWidget* window) {
        return [window]() -> QWidget* {
            if (auto* guest = window->findChild<GuestRootView*>(); guest && guest->isVisible())
                return guest->tabs()->currentWidget();
            return window->findChild<QWidget*>(QStringLiteral("macRootView-detail"));
        };
    }

    bool refreshChecked(const QString& screen) const {
        if (!m_refreshThisState)
            return false;
        const QString only = qEnvironmentVariable("BRINDLECOT_AUDIT_SCREEN");
        return only.isEmpty() || screen.contains(only);
    }

    // A pushed screen opened again: back to the stack's first page, then pushed once more. The
    // requests from the push on are its own.
    qsizetype reopenPushed(QWidget* window, AppStack* stack, const Destination& destination) {
        while (!stack->path().isEmpty())
            stack->pop();
        waitQuiet(window);
        const qsizetype from = backend->requests.size();
        stack->push(destination);
        waitQuiet(window);
        return from;
    }

    // A tab opened again: another tab, then this one once more.
    qsizetype reopenTab(QWidget* window, QTabWidget* tabs, int index) {
        tabs->setCurrentIndex(index == 0 ? 1 : 0);
        waitQuiet(window);
        const qsizetype from = backend->requests.size();
        tabs->setCurrentIndex(index);
        waitQuiet(window);
        return from;
    }

    // The refresh check of the screen `window` shows in `area` (the main window's screen unless
    // given); `reopen` opens it again as the walk opened it (unset: its loads are not counted).
    void checkRefresh(QWidget* window, const QString& screen, std::function<QWidget*()> area = {},
                      std::function<qsizetype()> reopen = {}) {
        if (!refreshChecked(screen))
            return;
        waitQuiet(window);
        // The settings window shows the account the session loaded.
        const bool session = window != app->mainWindow();
        screenaudit::ServerTexts texts = screenaudit::serverTexts(*backend, m_screenFrom, m_screenStood, session);
        texts.reopen = std::move(reopen);
        m_auditor.checkRefresh(window, area ? area : mainScreen(window), m_state, screen, texts);
    }

    // F5 in `window`, where the keyboard is.
    static void pressF5(QWidget* window) {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && at->window() == window ? at : window, Qt::Key_F5);
    }

    // A coach's roster while a player claims their place on a phone: the count of places not
    // claimed yet follows after F5, and when the coach comes back to the window.
    void checkRosterClaim(QWidget* window, const QString& screen) {
        if (!refreshChecked(screen) || !store().isCoach())
            return;
        const auto team = store().activeTeam();
        ASSERT_TRUE(team);
        const devbackend::DemoTeam* held = backend->world().team(team->id);
        ASSERT_TRUE(held);
        const QString teamID = team->id;
        const devbackend::DemoWorld before = backend->world();
        // Two places nobody has claimed yet, as the coach adds players (two: the count shown
        // after one claim still names itself).
        const auto player = std::find_if(held->members.begin(), held->members.end(),
                                         [](const TeamMember& m) { return m.role == u"PLAYER" && m.status == u"ACTIVE"; });
        ASSERT_NE(player, held->members.end());
        const TeamMember like = *player;
        for (const char* name : {"Mia Brandt", "Noor Haddad"}) {
            TeamMember added = like;
            added.id = added.userId = added.user.id = QStringLiteral("audit-place-") + QString::fromLatin1(name).toLower().remove(u' ');
            added.user = TeamMember::Identity{added.userId, QString::fromLatin1(name), std::nullopt, std::nullopt, false, true,
                                              std::nullopt};
            added.jerseyNumber.reset();
            added.claimLinkStatus.reset();
            added.qrInvitationStatus.reset();
            backend->world().team(teamID)->members.append(added);
        }
        qsizetype unclaimed = 0;
        QString place;
        for (const TeamMember& member : backend->world().team(teamID)->members)
            if (member.status == u"ACTIVE" && !member.user.isGuest && member.user.isUnclaimed && ++unclaimed && place.isEmpty())
                place = member.userId;
        pressF5(window);
        ASSERT_TRUE(waitFor([&] {
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains(QStringLiteral("%1 not claimed yet").arg(unclaimed)))
                    return true;
            return false;
        }, std::chrono::seconds(10))) << "the roster shows the places added; it shows: "
                                      << [&] {
                                             QStringList shown;
                                             for (const QLabel* label : window->findChildren<QLabel*>())
                                                 if (label->isVisible() && label->text().contains(QLatin1String("members")))
                                                     shown << label->text();
                                             return shown.join(QStringLiteral(" | ")).toStdString();
                                         }();
        screenaudit::ServerChange claim{
            QStringLiteral("a player claims their place"),
            QStringLiteral("%1 not claimed yet").arg(unclaimed),
            QStringLiteral("%1 not claimed yet").arg(unclaimed - 1),
            [this, teamID, place] {
                for (TeamMember& member : backend->world().team(teamID)->members)
                    if (member.userId == place) {
                        member.user.isUnclaimed = false;
                        member.claimLinkStatus.reset();
                        member.qrInvitationStatus.reset();
                    }
            },
            [this, teamID, place] {
                for (TeamMember& member : backend->world().team(teamID)->members)
                    if (member.userId == place)
                        member.user.isUnclaimed = true;
            }};
        for (const screenaudit::ReadAgain how : {screenaudit::ReadAgain::f5, screenaudit::ReadAgain::activation}) {
            waitQuiet(window);
            m_auditor.checkChangeShows(window, mainScreen(window), m_state, screen, claim, how);
            pressF5(window);
        }
        // The roster as the server held it before, for what the walk opens next.
        backend->world() = before;
        pressF5(window);
        waitQuiet(window);
    }

    void keysFault(const QString& screen, const QWidget* widget, const QString& detail) {
        m_auditor.faults.append({Check::keys, m_state, screen,
                                 widget ? screenaudit::describe(widget) : QStringLiteral("(nothing)"), detail});
    }

    // A pushed screen opens with the keyboard on a Tab stop of the stack (its first control, or
    // Back), where the next Tab goes on from. The stack looks for the first control a few times
    // a second while the screen's data comes (not every control that comes with it asks for a
    // layout): its next look is waited for.
    void checkPushedKeyboard(AppStack* stack, const QString& screen) {
        const auto onStop = [stack] {
            QWidget* focus = QApplication::focusWidget();
            return focus && stack->isAncestorOf(focus) && (focus->focusPolicy() & Qt::TabFocus);
        };
        if (!waitFor(onStop, std::chrono::seconds(1)))
            keysFault(screen, QApplication::focusWidget(),
                      QStringLiteral("a pushed screen opens with the keyboard on no Tab stop of its own"));
    }

    // A value changed by the keys (a picker, a check box, a segmented control) leaves the keyboard
    // on it, once per screen in the state its Refresh is checked in.
    void checkValuesKept(QWidget* window, QWidget* area, const QString& screen) {
        if (!refreshChecked(screen) || !area)
            return;
        // The keyboard back where the walk had it, for the checks after this one.
        const QPointer<QWidget> at = QApplication::focusWidget();
        waitQuiet(window);
        m_auditor.checkValueKept(window, area, m_state, screen, [this, window] { waitQuiet(window); });
        waitQuiet(window);
        if (at && at->isVisible())
            at->setFocus(Qt::OtherFocusReason);
        else if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    }

    // Escape on the screen's first control leaves the keyboard on a control of the screen.
    void checkEscapeKept(QWidget* window, const QString& screen) {
        if (const QString only = qEnvironmentVariable("BRINDLECOT_AUDIT_SCREEN"); !only.isEmpty() && !screen.contains(only))
            return;
        QWidget* detail = window->findChild<QWidget*>(QStringLiteral("macRootView-detail"));
        QWidget* first = nullptr;
        for (const QPointer<QWidget>& stop : screenaudit::tabStops(window))
            if (!first && stop && detail && detail->isAncestorOf(stop))
                first = stop;
        if (!first)
            return;
        first->setFocus(Qt::TabFocusReason);
        const QPointer<QWidget> at = first;
        m_auditor.checkKept(window, first, m_state, screen, QStringLiteral("Escape"), [&] {
            if (at)
                screenaudit::pressKey(at, Qt::Key_Escape);
        });
    }

    // Alt+Left goes back from a pushed screen, wherever the keyboard is in the window.
    void checkBackByKeys(QWidget* window, AppStack* stack, const QString& screen) {
        const qsizetype depth = stack->path().size();
        if (depth == 0)
            return;
        QPointer<QWidget> at = QApplication::focusWidget();
        // The audit's own checks may have left the keyboard nowhere, or (a window activated
        // again after a menu) on the window's first control in the sidebar: a person's is on the
        // pushed screen (its first control) when going back, and going back from beside the stack
        // gives the keyboard to the row the screen was opened from, as it is meant to. (Walking
        // the Tab stops moves the keyboard, which may build a control anew: only where there is
        // none to keep.)
        if (at && !stack->isAncestorOf(at))
            at = nullptr;
        if (!at)
            for (const QPointer<QWidget>& stop : screenaudit::tabStops(window))
                if (!at && stop && stack->isAncestorOf(stop)) {
                    stop->setFocus(Qt::TabFocusReason);
                    at = stop;
                }
        if (!at)
            at = window;
        bool back = false;
        m_auditor.checkKept(window, at, m_state, screen, QStringLiteral("Alt+Left"), [&] {
            screenaudit::pressKey(at ? at.data() : window, Qt::Key_Left, Qt::AltModifier);
            back = waitFor([&] { return stack->path().size() < depth; });
        });
        if (!back)
            keysFault(screen, at, QStringLiteral("Alt+Left does not go back"));
    }

    // The reports' point differential, its sources and players side by side in one band that
    // scrolls sideways in a narrow pane, as a person picks it in the reports' list; the box
    // score is picked again after it.
    void auditPointDifferential(QWidget* window) {
        // The list shows once the section has loaded (it was not waited for when only some
        // screens are audited).
        QAbstractButton* kind = nullptr;
        if (!waitFor([&] {
                kind = window->findChild<QAbstractButton*>(QStringLiteral("report-point-differential"));
                return kind && kind->isVisible();
            }, std::chrono::seconds(10)))
            return;
        kind->click();
        ASSERT_TRUE(waitFor([&] {
            auto* players = window->findChild<QWidget*>(QStringLiteral("pointPlayers"));
            return players && players->isVisible();
        }, std::chrono::seconds(10)))
            << "the demo team's counted matches give a point differential";
        auditScreen(window, QStringLiteral("section reports (point differential)"));
        if (auto* box = window->findChild<QAbstractButton*>(QStringLiteral("report-box-score")))
            box->click();
        testsupport::ui::settle();
    }

    // The calendar's first event the person has answered (else its first), as they pick it in
    // the table: its summary, with the answer chosen and its reason for one who may answer,
    // beside the list. The selection is cleared after.
    void auditCalendarEvent(QWidget* window) {
        QPointer<DesktopCalendarTable> table =
            window->findChild<DesktopCalendarTable*>(QStringLiteral("macCalendar-table"));
        // Every calendar has its table (hidden while it lists nothing): one the walk cannot
        // find is a walk that would pass over the event pane unseen.
        if (!table) {
            ADD_FAILURE() << "section calendar: no events table named macCalendar-table";
            return;
        }
        if (!table->isVisible() || !table->model() || table->model()->rowCount() == 0)
            return;
        const auto pick = [&](int row) {
            table->scrollToRow(row);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellRect(row, 0).center());
            return waitFor([&] {
                auto* title = window->findChild<QWidget*>(QStringLiteral("macEventSummary-title"));
                return title && title->isVisible();
            }, std::chrono::seconds(10));
        };
        const auto answered = [&] {
            auto* picker = window->findChild<BCSegmentedControl*>(QStringLiteral("macEventSummary-picker"));
            return picker && picker->isVisible() && picker->selection().isValid();
        };
        // A row whose summary does not show ends the search (the wait is not spent on each row).
        bool shown = false;
        for (int row = 0; table && row < std::min(8, table->model()->rowCount()); ++row) {
            if (!pick(row))
                break;
            shown = true;
            if (answered())
                break;
        }
        // The walk reaches the event pane on every calendar it opens: a calendar whose rows
        // open no pane is a fault of its own, not a screen left out.
        if (!shown) {
            ADD_FAILURE() << "section calendar: a click on an event's row showed no event pane";
            return;
        }
        if (!table)
            return;
        waitQuiet(window);
        auditScreen(window, QStringLiteral("section calendar (an event)"));
        if (table)
            table->setSelectedRow(-1);
        testsupport::ui::settle();
    }

    // The Home Challenges the players logged, as a coach reviews them from the Results' banner.
    void auditHomeChallengesReview(QWidget* window) {
        auto* review = window->findChild<QAbstractButton*>(QStringLiteral("mac-home-challenges-review"));
        if (!review || !review->isVisible())
            return;
        QTest::mouseClick(review, Qt::LeftButton, {}, review->rect().center());
        QPointer<QWidget> sheet;
        ASSERT_TRUE(waitFor([&] { return (sheet = scoutjourney::shown(QStringLiteral("mac-home-challenges-sheet"))); },
                            std::chrono::seconds(10)))
            << "Review… opens the Home Challenges to review";
        auditScreen(sheet, QStringLiteral("sheet homeChallenges (review)"));
        const QPointer<QAbstractButton> opener = review;
        if (sheet)
            sheet->close();
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); })) << "the review closes untouched";
        // The keyboard goes back to Review… before the walk moves on.
        if (!waitFor([&] { return opener && QApplication::focusWidget() == opener; }))
            keysFault(QStringLiteral("sheet homeChallenges (review)"), QApplication::focusWidget(),
                      QStringLiteral("a closed sheet does not give the keyboard back to the control that opened it"));
    }

    // The Test Day sheet, as a coach opens it from the Player cards' bar: who is here, ticked
    // one by one. It is closed again unstarted.
    void auditTestDaySheet(QWidget* window) {
        auto* start = window->findChild<QAbstractButton*>(QStringLiteral("mac-start-test-day"));
        if (!start || !start->isVisible() || !start->isEnabled())
            return;
        QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
        QPointer<QWidget> sheet;
        ASSERT_TRUE(waitFor([&] {
            sheet = scoutjourney::shown(QStringLiteral("mac-test-day-sheet"));
            return sheet && !sheet->findChildren<QCheckBox*>().isEmpty();
        }, std::chrono::seconds(10)))
            << "Start Test Day opens the sheet that lists who is here";
        auditScreen(sheet, QStringLiteral("sheet testDay (who's here)"));
        if (sheet)
            sheet->close();
        testsupport::ui::settle();
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); })) << "the Test Day sheet closes unstarted";
    }

    // The Player cards' Results, as a coach opens them: the page picker's "Results", then a
    // click on the first player's row, whose card and rewards show beside the table (or under
    // it where the pane is narrow). The section is left on its Setup page again.
    void auditPlayerCardResults(QWidget* window) {
        const QPointer<BCSegmentedControl> page = window->findChild<BCSegmentedControl*>(QStringLiteral("player-cards-page"));
        if (!page || !page->isVisible())
            return;
        // "Results", on the segments or, at an accessibility text size, in the menu.
        if (page->isMenuLayout())
            emit page->menu()->activated(1);
        else
            page->segment(1)->click();
        QTableWidget* table = nullptr;
        ASSERT_TRUE(waitFor([&] {
            table = window->findChild<QTableWidget*>(QStringLiteral("player-card-results"));
            return table && table->isVisible() && table->rowCount() > 0;
        }, std::chrono::seconds(10)))
            << "the demo team has a finished Test Day";
        table->scrollToTop();
        const QRect firstRow = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, firstRow.center());
        EXPECT_TRUE(waitFor([&] {
            auto* card = window->findChild<QWidget*>(QStringLiteral("player-card-results-card"));
            auto* rewards = window->findChild<QWidget*>(QStringLiteral("mac-benchmark-rewards-title"));
            return card && card->isVisible() && rewards && rewards->isVisible();
        }, std::chrono::seconds(10)))
            << "the first player's card and rewards show";
        auditScreen(window, QStringLiteral("section playerCards (results, first player)"));
        auditHomeChallengesReview(window);
        if (page && page->isMenuLayout())
            emit page->menu()->activated(0);
        else if (page)
            page->segment(0)->click();
        testsupport::ui::settle();
    }

    // The match plan's card sheet, as a coach opens it from the plan by the keyboard: Space on
    // the first card's actions, then "Edit" in their menu. The sheet holds the card's arrows as
    // chips (a drawn strip with Tab stops of its own), audited with the rest of it; Cancel closes
    // it again. Every plan of the walk has a card (the development backend's): one whose card
    // opens no sheet is a fault of the walk, not a screen left out.
    void auditMatchPlanCard(QWidget* window, AppStack* stack, const QString& destination) {
        const std::string screen = "destination " + destination.toStdString() + " (editing a card)";
        QWidget* top = stack->topScreen();
        QPointer<MatchPlanView> plan = qobject_cast<MatchPlanView*>(top);
        if (!plan && top)
            plan = top->findChild<MatchPlanView*>();
        if (!plan) {
            ADD_FAILURE() << screen << ": no match plan";
            return;
        }
        static const QString kActions = QStringLiteral("matchPlanCardActions-");
        QPointer<BCRowMenu> actions;
        if (!waitFor([&] {
                actions = nullptr;
                if (plan)
                    for (BCRowMenu* menu : plan->findChildren<BCRowMenu*>())
                        if (!actions && menu->isVisible() && menu->isEnabled() && menu->objectName().startsWith(kActions))
                            actions = menu;
                return actions != nullptr;
            }, std::chrono::seconds(10))) {
            ADD_FAILURE() << screen << ": the plan shows no card with its actions";
            return;
        }
        const QString edit = QStringLiteral("editMatchPlanCard-") + actions->objectName().mid(kActions.size());
        // The menu waits for its answer before the key returns: "Edit" is chosen in it as it shows.
        bool offered = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            for (QAction* action : menu->actions())
                if (!offered && action->objectName() == edit && action->isEnabled()) {
                    offered = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        look.start();
        actions->setFocus(Qt::TabFocusReason);
        QTest::keyClick(actions, Qt::Key_Space);
        waitFor([&] { return offered; }, std::chrono::seconds(2));
        look.stop();
        if (!offered) {
            ADD_FAILURE() << screen << ": the card's actions offer no \"Edit\"";
            return;
        }
        auditCardSheet(window, screen, [plan]() -> MatchPlanCardEditor* { return plan ? plan->cardEditor() : nullptr; });
    }

    // The same sheet in the Match plans section, as a coach opens it there: a click on the next
    // match's row (its plan has a card), then on the card in the plan's outline, then its "Edit
    // card" by the keyboard.
    void auditMatchPlansCard(QWidget* window) {
        const std::string screen = "section matchPlans (next match, editing a card)";
        const Event* next = firstTeamEvent(true, false);
        const QPointer<DesktopMatchPlansView> plans = window->findChild<DesktopMatchPlansView*>();
        if (!next || !plans) {
            ADD_FAILURE() << screen << (next ? ": no match plans section" : ": the demo team has no next match");
            return;
        }
        QListWidget* list = plans->list()->list();
        QListWidgetItem* row = nullptr;
        if (!waitFor([&] {
                row = nullptr;
                for (int i = 0; plans && i < list->count(); ++i)
                    if (const QWidget* shown = list->itemWidget(list->item(i));
                        shown && shown->objectName() == QStringLiteral("matchPlanRow-") + next->id)
                        row = list->item(i);
                return row != nullptr;
            }, std::chrono::seconds(10))) {
            ADD_FAILURE() << screen << ": the list shows no row for the next match";
            return;
        }
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        static const QString kCardPrefix = QStringLiteral("matchPlanCard-");
        QPointer<QAbstractButton> card;
        if (!waitFor([&] {
                card = nullptr;
                if (QWidget* outline = plans && plans->editor() ? plans->editor()->outline() : nullptr)
                    for (QAbstractButton* button : outline->findChildren<QAbstractButton*>())
                        if (!card && button->isVisible() && button->objectName().startsWith(kCardPrefix))
                            card = button;
                return card != nullptr;
            }, std::chrono::seconds(10))) {
            ADD_FAILURE() << screen << ": the next match's plan lists no card";
            return;
        }
        const QString edit = QStringLiteral("editMatchPlanCard-") + card->objectName().mid(kCardPrefix.size());
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QPointer<QAbstractButton> editButton;
        if (!waitFor([&] {
                editButton = plans && plans->editor() ? plans->editor()->findChild<QAbstractButton*>(edit) : nullptr;
                return editButton && editButton->isVisible() && editButton->isEnabled();
            }, std::chrono::seconds(10))) {
            ADD_FAILURE() << screen << ": a click on the card showed no \"Edit card\"";
            return;
        }
        editButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editButton, Qt::Key_Space);
        auditCardSheet(window, screen, [plans]() -> MatchPlanCardEditor* {
            return plans && plans->editor() ? plans->editor()->cardEditor() : nullptr;
        });
    }

    // The card sheet `editor` gives once it shows the card's arrows as chips: audited, then
    // closed by its Cancel. The audit's keys may have typed into it: its changes are dropped, as
    // a person drops them when asked.
    void auditCardSheet(QWidget* window, const std::string& screen, const std::function<MatchPlanCardEditor*()>& editor) {
        QPointer<MatchPlanCardEditor> sheet;
        if (!waitFor([&] {
                sheet = editor();
                AttackDirectionChipStrip* chips =
                    sheet && sheet->directionsEditor() ? sheet->directionsEditor()->chips() : nullptr;
                return sheet && sheet->isVisible() && chips && chips->isVisible() && !chips->chips().isEmpty();
            }, std::chrono::seconds(10))) {
            ADD_FAILURE() << screen << ": \"Edit\" opened no card sheet showing the card's arrows";
            return;
        }
        auditScreen(window, QString::fromStdString(screen));
        if (sheet)
            sheet->cancel();
        if (sheet && sheet->discardQuestion())
            for (QAbstractButton* button : sheet->discardQuestion()->buttons())
                if (button->text() == u"Discard")
                    button->click();
        EXPECT_TRUE(waitFor([&] { return !editor(); })) << screen << ": Cancel left the sheet open";
    }

    // The screens a destination pushes from its own rows (a saved report, the match's
    // scouts), each opened by a click on the first row of its kind.
    void auditFollowUps(QWidget* window, AppStack* stack, const QString& destination) {
        static const QMultiMap<QString, std::pair<QString, QString>> followUps{
            {QStringLiteral("reports"), {QStringLiteral("myReport-"), QStringLiteral("myReport (first saved)")}},
            {QStringLiteral("reports"), {QStringLiteral("sharedReport-"), QStringLiteral("sharedReport (first shared)")}},
            {QStringLiteral("event (last match)"), {QStringLiteral("scoutMatch"), QStringLiteral("matchScouts (last match)")}},
        };
        const qsizetype depth = stack->path().size();
        // The destination's own loads, for its refresh check after these.
        const auto destinationFrom = std::pair(m_screenFrom, m_screenStood);
        const auto restore = qScopeGuard([&] { std::tie(m_screenFrom, m_screenStood) = destinationFrom; });
        // The rows show once the destination has loaded (it was not waited for when only
        // some screens are audited).
        if (followUps.contains(destination))
            waitQuiet(window);
        for (const auto& [prefix, name] : followUps.values(destination)) {
            QAbstractButton* row = nullptr;
            for (QAbstractButton* button : stack->topScreen()->findChildren<QAbstractButton*>())
                if (!row && button->isVisible() && button->objectName().startsWith(prefix))
                    row = button;
            if (!row)
                continue;
            opening();
            row->click();
            if (waitFor([&] { return stack->path().size() > depth; })) {
                auditScreen(window, QStringLiteral("destination ") + name);
                checkRefresh(window, QStringLiteral("destination ") + name);
                if (prefix == u"scoutMatch")
                    auditScouting(window, stack);
            }
            while (stack->path().size() > depth)
                stack->pop();
        }
    }

    // The scouting workspace, reached as a coach reaches it from the match's scouts: "Scout
    // this match", create, the new scout's lineup sheet, then the workspace with its set
    // started. A new scout in every state, so that each audits the sheet as well.
    void auditScouting(QWidget* window, AppStack* stack) {
        using scoutjourney::shown;
        auto* scoutNew = stack->topScreen()->findChild<QAbstractButton*>(QStringLiteral("scoutNew"));
        if (!scoutNew || !scoutNew->isVisible())
            return;
        QTest::mouseClick(scoutNew, Qt::LeftButton, {}, scoutNew->rect().center());
        // The sheet lists who can play once the roster is in.
        ASSERT_TRUE(waitFor([] { return shown(QStringLiteral("scoutCandidateNumber")) != nullptr; },
                            scoutjourney::kStepWait));
        auditScreen(shown(QStringLiteral("scoutNewSheet")), QStringLiteral("sheet scoutNew (new scout)"));
        ASSERT_TRUE(scoutjourney::clickShown(QStringLiteral("scoutCreate")));
        ScoutingScreen* screen = scoutjourney::scoutingScreen();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitFor([] { return shown(QStringLiteral("scoutSetupSheet")) != nullptr; }, scoutjourney::kStepWait));
        QWidget* sheet = shown(QStringLiteral("scoutSetupSheet"))->window();
        auditScreen(sheet, QStringLiteral("sheet scoutSetup (new scout)"));
        // The scout goes to the server in the background once its changes rest; that write
        // belongs to this screen, not to the next one's checks.
        const std::shared_ptr<MatchScoutLibrary> library = store().matchScouts();
        ASSERT_TRUE(library);
        const MatchScoutDraft opened = screen->workspace().draft();
        const auto stored = [&]() -> std::optional<MatchScoutDraft> {
            for (const MatchScoutDraft& draft : library->store().drafts(opened.teamID, opened.eventID))
                if (draft.id == opened.id)
                    return draft;
            return std::nullopt;
        };
        const auto revisionAtStart = stored() ? stored()->documentRevision : std::nullopt;
        const auto reachedServer = [&] {
            return waitFor(
                [&] {
                    const auto draft = stored();
                    return draft && draft->documentRevision != revisionAtStart && draft->sync &&
                           draft->sync->pending.isEmpty() &&
                           draft->record.actions == screen->workspace().draft().record.actions;
                },
                scoutjourney::kStepWait);
        };
        ASSERT_TRUE(scoutjourney::startSet(screen));
        // The lineup sheet gives the keyboard back to the scouting keys.
        if (!waitFor([&] {
                QWidget* focus = QApplication::focusWidget();
                return focus && (focus == screen || screen->isAncestorOf(focus));
            }))
            keysFault(QStringLiteral("sheet scoutSetup (new scout)"), QApplication::focusWidget(),
                      QStringLiteral("after the sheet the keyboard is not back on the scouting screen"));
        // Starting the set is what sends the scout; on a slow run that push would otherwise
        // land while the focus checks walk the workspace.
        EXPECT_TRUE(reachedServer()) << "the new scout did not reach the server";
        auditScreen(window, QStringLiteral("destination scouting (new scout, set 1)"));
        EXPECT_TRUE(reachedServer()) << "walking the workspace left the scout's record behind the server's";
    }

    // The sign-in's welcome and its e-mail step, as a person signing in meets them, in the
    // window filling the screen.
    void auditSignIn(Role role, const QString& appearance, const TypeSize& size) {
        QWidget* window = app->mainWindow();
        window->setGeometry(window->screen()->availableGeometry());
        m_size = window->size();
        m_state = QStringLiteral("%1 · %2 · %3 · %4×%5 · signed out")
                      .arg(roleName(role), appearance, QString::fromLatin1(size.name))
                      .arg(m_size.width())
                      .arg(m_size.height());
        m_auditor.writes = [this] { return writesMade(); };
        m_auditor.screen = QSize();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        SignInView* signInView = nullptr;
        ASSERT_TRUE(waitFor([&] {
            signInView = window->findChild<SignInView*>();
            return signInView && signInView->isVisible();
        })) << "the signed-out window shows the sign-in";
        auditScreen(window, QStringLiteral("signIn welcome"));
        signInView->setPath({SignInView::Step::email});
        ASSERT_TRUE(waitFor([&] { return window->findChild<EmailStep*>() && window->findChild<EmailStep*>()->isVisible(); }));
        auditScreen(window, QStringLiteral("signIn email"));
    }

    // The player holds a Chemistry Link for the next training, is going to it, and so are five
    // teammates, whom the card's teammate picker lists.
    void preparePlayersChemistryLink() {
        auto& world = backend->world();
        QString playerID;
        for (const devbackend::DemoPerson& person : world.people)
            if (person.email == emailOf(Role::player))
                playerID = person.id;
        ASSERT_FALSE(playerID.isEmpty());
        const Event* next = firstTeamEvent(false, false);
        ASSERT_TRUE(next);
        QStringList going{playerID};
        for (const TeamMember& member : world.teams.first().members)
            if (going.size() < 6 && member.userId != playerID && member.role != u"COACH" && member.status == u"ACTIVE")
                going << member.userId;
        world.responses.removeIf([&](const devbackend::DemoResponse& r) {
            return r.eventId == next->id && going.contains(r.userId);
        });
        for (const QString& userID : std::as_const(going))
            world.responses.append(
                devbackend::DemoResponse{next->id, userID, ResponseStatus::going, std::nullopt, backend->now()});
        devbackend::Area* squad = backend->area("squad");
        ASSERT_TRUE(squad);
        QJsonObject state = squad->save().toObject();
        QJsonArray wallets = state.value("wallets").toArray();
        for (qsizetype i = 0; i < wallets.size(); ++i) {
            QJsonObject wallet = wallets.at(i).toObject();
            if (wallet.value("teamId").toString() != QLatin1String("team-first") ||
                wallet.value("userId").toString() != playerID)
                continue;
            QJsonArray cards = wallet.value("cards").toArray();
            ASSERT_FALSE(cards.isEmpty());
            QJsonObject link = cards.first().toObject();
            link["type"] = SquadCardType::chooseTeammate;
            link["rarity"] = "COMMON";
            link["status"] = "INVENTORY";
            cards[0] = link;
            wallet["cards"] = cards;
            wallets[i] = wallet;
        }
        state["wallets"] = wallets;
        squad->load(state);
    }

    // The Chemistry Link's teammate picker, as a player reaches it on the Squad screen: "Pick a
    // card", then the card's row. Its page of teammates replaces the list of cards in the sheet.
    void auditTeammatePicker(QWidget* window) {
        // Only the whole screen's player holds the card (preparePlayersChemistryLink).
        if (m_windowSize != WindowSize::wholeScreen || !m_state.startsWith(roleName(Role::player)))
            return;
        // Cards lock two hours before a training: then there is no card to play until it is over.
        ASSERT_TRUE(waitFor([&] { return store().squad() && store().squad()->nextTraining; }, std::chrono::seconds(10)))
            << "the squad home names the next training";
        if (store().squad()->nextTraining->lockAt <= QDateTime::currentDateTimeUtc()) {
            std::printf("The next training's cards are locked: the teammate picker is not walked now.\n");
            return;
        }
        QString linkID;
        QAbstractButton* manage = nullptr;
        ASSERT_TRUE(waitFor([&] {
            const auto squad = store().squad();
            for (const SquadHome::Card& card : squad ? squad->cards : QList<SquadHome::Card>())
                if (card.type == QLatin1StringView(SquadCardType::chooseTeammate) && card.status == u"INVENTORY")
                    linkID = card.id;
            manage = window->findChild<QAbstractButton*>(QStringLiteral("squad-manage-card"));
            return !linkID.isEmpty() && manage && manage->isVisible();
        }, std::chrono::seconds(10))) << "the player holds a Chemistry Link and is going to the next training";
        // Opened by the keyboard, as the sheet's way back is checked below.
        manage->setFocus(Qt::TabFocusReason);
        QTest::keyClick(manage, Qt::Key_Space);
        QAbstractButton* row = nullptr;
        ASSERT_TRUE(waitFor([&] {
            row = scoutjourney::shown(QStringLiteral("squad-card-") + linkID)
                      ? qobject_cast<QAbstractButton*>(scoutjourney::shown(QStringLiteral("squad-card-") + linkID))
                      : nullptr;
            return row && row->isEnabled();
        })) << "the Chemistry Link can be played";
        QWidget* sheet = row->window();
        row->click();
        ASSERT_TRUE(waitFor([&] {
            return sheet->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^squad-teammate-"))).size() >= 5;
        }, std::chrono::seconds(10))) << "the teammates going to the training are offered";
        auditScreen(sheet, QStringLiteral("sheet manageCard (choose teammate)"));
        const QPointer<QAbstractButton> opener = manage;
        sheet->close();
        testsupport::ui::settle();
        if (!waitFor([&] { return opener && QApplication::focusWidget() == opener; }))
            keysFault(QStringLiteral("sheet manageCard (choose teammate)"), QApplication::focusWidget(),
                      QStringLiteral("a closed sheet does not give the keyboard back to the control that opened it"));
    }

    void auditGuest(QWidget* window) {
        ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::guestRoot; }));
        auto* guest = window->findChild<GuestRootView*>();
        ASSERT_TRUE(guest);
        waitQuiet(window);
        // The greeting of a newly reached leaderboard stands over guest mode until the guest
        // answers it.
        if (guest->unlockCard()) {
            auditScreen(window, QStringLiteral("guest ranks unlocked"));
            guest->later();
        }
        for (int i = 0; i < guest->tabs()->count(); ++i) {
            opening();
            guest->tabs()->setCurrentIndex(i);
            auditScreen(window, QStringLiteral("guest tab ") + guest->tabs()->tabText(i));
            checkRefresh(window, QStringLiteral("guest tab ") + guest->tabs()->tabText(i), {}, [&, guest, i] {
                return reopenTab(window, guest->tabs(), i);
            });
        }
        // The profile's pages, pushed on the Profile tab's stack.
        guest->select(GuestRootView::GuestTab::profile);
        auto* stack = qobject_cast<AppStack*>(guest->tabs()->currentWidget());
        ASSERT_TRUE(stack);
        for (const auto& [name, destination] : destinations(Role::guest)) {
            opening();
            stack->push(destination);
            auditScreen(window, QStringLiteral("destination ") + name);
            checkRefresh(window, QStringLiteral("destination ") + name, {},
                         [&, stack, destination] { return reopenPushed(window, stack, destination); });
            while (!stack->path().isEmpty())
                stack->pop();
            // The profile's own loads, as it shows again, land before the next page opens.
            waitQuiet(window);
        }
    }

    void auditSettings() {
        opening();
        app->openSettings();
        QWidget* settings = app->settingsWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        auditSettingsWindow(settings);
    }

    void auditSettingsWindow(QWidget* settings) {
        // The tab in front is audited from the stretch the window has stood still so far.
        std::optional<screenaudit::Auditor::StillSince> still = waitQuiet(settings);
        if (auto* tabs = settings->findChild<QTabWidget*>(QStringLiteral("settings-tabs"))) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->currentIndex() != i) {
                    opening();
                    tabs->setCurrentIndex(i);
                    still.reset();
                }
                auditScreen(settings, QStringLiteral("settings ") + tabs->tabText(i), std::exchange(still, std::nullopt));
                auditSettingsSheets(settings);
                checkValuesKept(settings, tabs->currentWidget(), QStringLiteral("settings ") + tabs->tabText(i));
                // F5 in the settings window reads again what its tab in front shows.
                checkRefresh(settings, QStringLiteral("settings ") + tabs->tabText(i),
                             [tabs] { return tabs->currentWidget(); }, [&, tabs, i] { return reopenTab(settings, tabs, i); });
            }
        } else {
            auditScreen(settings, QStringLiteral("settings"), std::move(still));
        }
        settings->close();
        testsupport::ui::settle();
    }

    // The sheets the settings tab in front opens from its buttons (deleting the account, and
    // the coach's team), each audited as it shows and closed.
    void auditSettingsSheets(QWidget* settings) {
        static const std::pair<const char*, const char*> sheets[] = {
            {"settings-delete-account", "settings-deleteAccountSheet"},
            {"settings-delete-team", "settings-deleteTeamSheet"},
        };
        for (const auto& [buttonName, sheetName] : sheets) {
            auto* button = settings->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
            if (!button || !button->isVisible())
                continue;
            button->click();
            QWidget* sheet = nullptr;
            ASSERT_TRUE(waitFor([&] {
                sheet = settings->findChild<QWidget*>(QString::fromLatin1(sheetName));
                return sheet && sheet->isVisible();
            })) << sheetName;
            auditScreen(sheet, QStringLiteral("sheet ") + QString::fromLatin1(sheetName));
            m_auditor.checkKept(settings, button, m_state, QStringLiteral("sheet ") + QString::fromLatin1(sheetName),
                                QStringLiteral("the sheet closed"), [&] { sheet->close(); });
            testsupport::ui::settle();
        }
    }

    // The events of the demo club's first team a destination shows.
    const Event* firstTeamEvent(bool match, bool past) const {
        const QDateTime now = QDateTime::currentDateTime();
        const Event* found = nullptr;
        for (const Event& event : backend->world().events) {
            if (event.teamId != QStringLiteral("team-first") || (event.type == QLatin1String("GAME")) != match)
                continue;
            if (past && event.date < now)
                found = &event; // the latest past one
            if (!past && event.date > now)
                return &event; // the next one
        }
        return found;
    }

    QList<std::pair<QString, Destination>> destinations(Role role) const {
        using C = Destination::Case;
        QList<std::pair<QString, Destination>> list;
        const auto add = [&](const QString& name, Destination destination) { list.append({name, std::move(destination)}); };
        const auto withEvent = [&](const QString& name, C c, bool match, bool past) {
            if (const Event* event = firstTeamEvent(match, past))
                add(name, Destination::withID(c, event->id));
        };
        add(QStringLiteral("devices"), Destination::make(C::devices));
        add(QStringLiteral("notifications"), Destination::make(C::notifications));
        add(QStringLiteral("deleteAccount"), Destination::make(C::deleteAccount));
        if (role == Role::guest)
            return list;
        withEvent(QStringLiteral("event (next training)"), C::event, false, false);
        withEvent(QStringLiteral("event (last match)"), C::event, true, true);
        withEvent(QStringLiteral("event (next match)"), C::event, true, false);
        withEvent(QStringLiteral("match (last match)"), C::match, true, true);
        add(QStringLiteral("ranks"), Destination::make(C::ranks));
        add(QStringLiteral("roster"), Destination::make(C::roster));
        add(QStringLiteral("playerPage"), Destination::withID(C::playerPage, QStringLiteral("player-ana")));
        add(QStringLiteral("squadRoute"), Destination::make(C::squadRoute));
        add(QStringLiteral("sideQuests"), Destination::make(C::sideQuests));
        add(QStringLiteral("fines"), Destination::make(C::fines));
        add(QStringLiteral("fineCatalog"), Destination::make(C::fineCatalog));
        add(QStringLiteral("league"), Destination::make(C::league));
        add(QStringLiteral("reports"), Destination::make(C::reports));
        add(QStringLiteral("report (box score)"), Destination::report(QStringLiteral("box-score")));
        add(QStringLiteral("dutyRewards"), Destination::make(C::dutyRewards));
        add(QStringLiteral("teamBenchmarks"), Destination::make(C::teamBenchmarks));
        add(QStringLiteral("benchmarkDetail (line run)"),
            Destination::withID(C::benchmarkDetail, QStringLiteral("team-first-line-run")));
        if (role != Role::coach)
            return list;
        withEvent(QStringLiteral("attendance (last training)"), C::attendance, false, true);
        withEvent(QStringLiteral("trainingGroups (next training)"), C::trainingGroups, false, false);
        withEvent(QStringLiteral("pointAwards (last training)"), C::pointAwards, false, true);
        withEvent(QStringLiteral("matchPlan (next match)"), C::matchPlan, true, false);
        add(QStringLiteral("teamMember"), Destination::withID(C::teamMember, QStringLiteral("player-ana")));
        add(QStringLiteral("deleteTeam"), Destination::withID(C::deleteTeam, QStringLiteral("team-first")));
        add(QStringLiteral("testDay"), Destination::make(C::testDay));
        add(QStringLiteral("videoReview (first demo review)"),
            Destination::withID(C::videoReview, QStringLiteral("review-demo-1")));
        return list;
    }

    void report() {
        QList<screenaudit::Fault> open;
        QList<screenaudit::Fault> known;
        for (const screenaudit::Fault& fault : m_auditor.faults) {
            bool isKnown = false;
            for (const screenaudit::KnownFault& k : knownFaults())
                isKnown = isKnown || k.matches(fault);
            (isKnown ? known : open).append(fault);
        }
        std::printf("Screen audit: %s\n", qPrintable(m_auditor.counts.text()));
        std::printf("Screen audit: %d faults, %d of them known\n", int(m_auditor.faults.size()), int(known.size()));
        if (!m_auditor.showsNoServerText.isEmpty())
            std::printf("Screen audit: Refresh not checked where no text of the server's shows: %s\n",
                        qPrintable(m_auditor.showsNoServerText.join(QStringLiteral("; "))));
        for (const screenaudit::Fault& fault : known)
            std::printf("  known %s\n", qPrintable(fault.line()));
        for (const screenaudit::Fault& fault : open)
            std::printf("  FAULT %s\n", qPrintable(fault.line()));
        std::fflush(stdout);
        EXPECT_TRUE(open.isEmpty()) << open.size() << " faults (listed above)";
    }

    screenaudit::Auditor m_auditor;
    QString m_state;
    WindowSize m_windowSize = WindowSize::today;
    QSize m_size;
    QSize m_wide; // the size the window opened at
    bool m_switchWhileShown = false; // each screen is switched to dark and the largest text as it shows
    bool m_refreshThisState = false; // each screen's Refresh is checked in this state
    qsizetype m_screenFrom = 0;       // the backend's first request since the screen opened
    qsizetype m_screenStood = -1;     // the request it first stood still at (-1: not yet)
};

// In light, every screen's Refresh is checked too.
TEST_F(ScreenAudit, CoachLight) {
    m_checkRefresh = true;
    auditRole(Role::coach, QStringLiteral("light"));
}

TEST_F(ScreenAudit, CoachDark) {
    auditRole(Role::coach, QStringLiteral("dark"));
}

// In light, every screen's Refresh is checked too.
TEST_F(ScreenAudit, PlayerLight) {
    m_checkRefresh = true;
    auditRole(Role::player, QStringLiteral("light"));
}

TEST_F(ScreenAudit, PlayerDark) {
    auditRole(Role::player, QStringLiteral("dark"));
}

// In light, every screen's Refresh is checked too.
TEST_F(ScreenAudit, GuestLight) {
    m_checkRefresh = true;
    auditRole(Role::guest, QStringLiteral("light"));
}

TEST_F(ScreenAudit, GuestDark) {
    auditRole(Role::guest, QStringLiteral("dark"));
}

TEST_F(ScreenAudit, At1280Coach) {
    auditRole(Role::coach, QStringLiteral("light"), WindowSize::laptop);
}

TEST_F(ScreenAudit, At1280Player) {
    auditRole(Role::player, QStringLiteral("light"), WindowSize::laptop);
}

TEST_F(ScreenAudit, At1280Guest) {
    auditRole(Role::guest, QStringLiteral("light"), WindowSize::laptop);
}

TEST_F(ScreenAudit, SmallestCoach) {
    auditRole(Role::coach, QStringLiteral("dark"), WindowSize::smallest);
}

TEST_F(ScreenAudit, SmallestPlayer) {
    auditRole(Role::player, QStringLiteral("dark"), WindowSize::smallest);
}

TEST_F(ScreenAudit, SmallestGuest) {
    auditRole(Role::guest, QStringLiteral("dark"), WindowSize::smallest);
}

TEST_F(ScreenAudit, WholeScreenCoach) {
    auditRole(Role::coach, QStringLiteral("light"), WindowSize::wholeScreen);
}

TEST_F(ScreenAudit, WholeScreenPlayer) {
    auditRole(Role::player, QStringLiteral("light"), WindowSize::wholeScreen);
}

// Started on a screen smaller than the window's default size, as the window opens.
TEST_F(ScreenAudit, OpenedOnLaptopCoach) {
    auditRole(Role::coach, QStringLiteral("light"), WindowSize::opened);
}

TEST_F(ScreenAudit, OpenedOnLaptopGuest) {
    auditRole(Role::guest, QStringLiteral("dark"), WindowSize::opened);
}

// Each screen laid out at today's size, then the window narrowed to its smallest while it shows.
TEST_F(ScreenAudit, ShrunkCoach) {
    auditRole(Role::coach, QStringLiteral("light"), WindowSize::shrunk);
}

// Right to left, as a person reading a right-to-left language sees the program, in the smallest
// window (where tables scroll sideways and keep their names): every check holds in either
// direction (cut texts, reach, keys, rings, contrast, overlap, menus, the tab order read from the
// right, kept columns at the start edge). The coach's screens at the normal text size, the
// player's at the largest: about half a minute for both.
TEST_F(ScreenAudit, RightToLeftCoach) {
    m_rightToLeft = BC::DynamicTypeSize::large;
    auditRole(Role::coach, QStringLiteral("light"), WindowSize::smallest);
}

TEST_F(ScreenAudit, RightToLeftPlayer) {
    m_rightToLeft = BC::DynamicTypeSize::accessibility5;
    auditRole(Role::player, QStringLiteral("dark"), WindowSize::smallest);
}

TEST_F(ScreenAudit, SwitchedCoach) {
    auditRoleSwitched(Role::coach);
}

TEST_F(ScreenAudit, SwitchedPlayer) {
    auditRoleSwitched(Role::player);
}

} // namespace
