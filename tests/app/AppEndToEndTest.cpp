// The application end to end, offscreen, through its real windows against the development
// backend: start, sign in, ready, every sidebar section, a team switch, the settings
// window, incoming links (one handed over by a second start of the program), onboarding
// and the recovery screen.
#include "account/NotificationSettingsView.h"
#include "account/SignInView.h"
#include "ShellFixture.h"
#include "support/ui/TextChecks.h"

#include "app/ui/AppStack.h"
#include "app/ui/LinkHandoff.h"
#include "app/ui/DesktopSettingsView.h"
#include "app/ui/DesktopSidebar.h"
#include "events/desktop/DesktopCalendarView.h"
#include "app/ui/OnboardingView.h"
#include "app/ui/PlaceholderScreen.h"
#include "app/ui/RecoveryScreen.h"
#include "scouting/ScoutRecord.h"
#include "store/MatchScoutLibrary.h"
#include "app/ui/TeamCrest.h"
#include "design/BCAlert.h"
#include "design/BCBadge.h"
#include "design/BCEnvironment.h"
#include "design/BCButton.h"
#include "design/BCComboBox.h"
#include "design/BCHeroField.h"
#include "design/BCImageLoader.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "matches/ui/MatchRatingSheet.h"
#include "members/DeletionPage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QAccessible>
#include <QTest>
#include <QTabBar>
#include <QScopeGuard>

#include <sys/stat.h>

using namespace shelltest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// The team's list of events, empty, held until the test lets it answer.
devserver::ServerReply heldEmptyEventList(const devserver::ServerRequest&) {
    devserver::ServerReply reply =
        devserver::ServerReply::json(200, QJsonObject{{"events", QJsonArray{}}, {"nextCursor", QJsonValue::Null}});
    reply.hold = true;
    return reply;
}

QString coach() {
    return QString::fromLatin1(devbackend::DemoWorld::coachEmail);
}

// Notes something at the first paint of the object it filters.
class StartOrderPaintProbe : public QObject {
public:
    explicit StartOrderPaintProbe(std::function<void()> atFirstPaint) : m_atFirstPaint(std::move(atFirstPaint)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_atFirstPaint) {
            m_atFirstPaint();
            m_atFirstPaint = nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_atFirstPaint;
};

// The next start of the program: the stored session is read (and its requests go out)
// while the window is built, yet the window's first paint is the loading screen; the start
// then ends where it always did. The keyring's read is asked as the program is made, before
// its window shows, and the sign-in service's configuration is the start's first request,
// signed in or out (the renewal, or the sign-in, needs it).
TEST_F(ShellTest, TheStoredSessionIsReadBeforeTheFirstPaintWhichStillShowsTheLoadingScreen) {
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    app.reset();
    const std::optional<QByteArray> session = tokens->item;
    ASSERT_TRUE(session);

    struct Case {
        const char* name;
        bool stored;
        bool refused; // the service refuses the stored refresh token
        RootView::Screen ends;
        QString error;
    };
    const QList<Case> cases{
        {"a stored session", true, false, RootView::Screen::main, {}},
        {"nothing stored", false, false, RootView::Screen::signIn, {}},
        {"a refresh token the service refuses", true, true, RootView::Screen::signIn,
         QStringLiteral("Your session has expired. Please sign in again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        tokens->item = c.stored ? session : std::nullopt;
        backend->refuseRefresh = c.refused;
        const int readsBefore = tokens->loads;
        const int refreshesBefore = backend->refreshCount;
        std::optional<int> readsAtConstruction;
        const qsizetype requestsBefore = backend->requests.size();
        std::optional<int> readsAtFirstPaint;
        std::optional<RootView::Screen> screenAtFirstPaint;
        QString shownAtFirstPaint;
        std::optional<bool> loadingTextAtFirstPaint;
        StartOrderPaintProbe probe([&] {
            readsAtFirstPaint = tokens->loads;
            screenAtFirstPaint = app->rootView()->screen();
            QWidget* shown = app->rootView()->currentScreen();
            shownAtFirstPaint = shown && shown->isVisible() ? shown->objectName() : QString();
            // No word before it is true: a signed-out start has no team to load.
            if (auto* label = app->rootView()->findChild<QWidget*>(QStringLiteral("rootView-loadingLabel")))
                loadingTextAtFirstPaint = label->isVisible();
        });
        beforeShow = [&](BrindlecotApp& started) {
            readsAtConstruction = tokens->loads;
            started.mainWindow()->installEventFilter(&probe);
        };
        launch();
        ASSERT_TRUE(waitFor([&] { return root().screen() == c.ends && !store().authenticating(); },
                            std::chrono::seconds(10)))
            << store().authError().value_or("").toStdString();
        app->mainWindow()->removeEventFilter(&probe);
        beforeShow = nullptr;
        ASSERT_TRUE(readsAtFirstPaint.has_value());
        EXPECT_GT(*readsAtFirstPaint, readsBefore);
        ASSERT_TRUE(readsAtConstruction.has_value());
        EXPECT_GT(*readsAtConstruction, readsBefore) << "the keyring is read while the window is built";
        // Where this start's first request of `path` arrived (the last start's late ones came before).
        const auto arrivedAt = [&](const char* path) {
            for (qsizetype i = requestsBefore; i < backend->requests.size(); ++i)
                if (backend->requests.at(i).path == QLatin1String(path))
                    return i;
            return qsizetype(-1);
        };
        EXPECT_TRUE(waitFor([&] { return arrivedAt("/api/mobile/auth/config") >= 0; }))
            << "the sign-in service's configuration is asked at the start";
        if (c.stored) {
            EXPECT_LT(arrivedAt("/api/mobile/auth/config"), arrivedAt("/auth/v1/token"));
        }
        EXPECT_EQ(screenAtFirstPaint, RootView::Screen::loading);
        EXPECT_EQ(shownAtFirstPaint, "rootView-loading");
        EXPECT_EQ(loadingTextAtFirstPaint, std::optional<bool>(false));
        // A stored session always begins with one refresh of its tokens.
        EXPECT_EQ(backend->refreshCount - refreshesBefore, c.stored ? 1 : 0);
        EXPECT_EQ(store().authError().value_or(QString()), c.error);
        if (c.ends == RootView::Screen::main) {
            EXPECT_TRUE(mainView());
        } else {
            EXPECT_TRUE(app->mainWindow()->findChild<SignInView*>());
        }
    }
    backend->refuseRefresh = false;
}

TEST_F(ShellTest, SignInToReadyThenEverySectionTeamSwitchAndSettings) {
    // Start: the store restores nothing and the sign-in screen shows.
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::signIn; }));
    EXPECT_TRUE(app->mainWindow()->findChild<SignInView*>());
    EXPECT_EQ(app->mainWindow()->size(), QSize(1440, 900));

    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);
    ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
    EXPECT_EQ(scene->value("macSection").toString(), "calendar");

    // The coach is the club's administrator: the sidebar keeps the duty board loaded and
    // "Referees" counts its open duties.
    ASSERT_TRUE(store().isClubAdministrator());
    ASSERT_TRUE(waitFor([&] { return store().refereeDuties().has_value(); }));
    ASSERT_GT(store().openRefereeDutyCount(), 0);
    ASSERT_TRUE(waitFor([&] { return !testsupport::ui::findAllExact(main, "macSidebar-badge-clubReferees").isEmpty(); }));
    EXPECT_EQ(find<BCBadge>(main, "macSidebar-badge-clubReferees")->text(), QString::number(store().openRefereeDutyCount()));

    // Every section the sidebar offers opens its screen in the detail column.
    const QList<DesktopSection> allowed = DesktopRootView::allowedSections(store());
    ASSERT_TRUE(store().isCoach());
    ASSERT_GE(allowed.size(), 15);
    for (DesktopSection section : allowed) {
        const QString raw = DesktopSections::rawValue(section);
        auto* row = find<QToolButton>(main, "macSidebar-" + raw);
        row->click();
        ASSERT_TRUE(waitFor([&] { return main->shown() == section; })) << raw.toStdString();
        AppStack* stack = main->detailStack();
        EXPECT_EQ(stack->rootContent()->property("section").toString(), raw);
        EXPECT_TRUE(row->isChecked());
        EXPECT_EQ(scene->value("macSection").toString(), raw);
        // Read as the selected button of its section, not as a check box.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->role(), QAccessible::Button) << raw.toStdString();
        EXPECT_TRUE(read->state().selected) << raw.toStdString();
    }

    // A destination opened from a section's screen stays in the detail column; a team
    // switch returns the stack to its root.
    find<QToolButton>(main, "macSidebar-calendar")->click();
    ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
    AppStack* stack = main->detailStack();
    AppStack::openDestination(stack->rootContent(), Destination::event("e1"));
    AppStack::openDestination(stack->topScreen(), Destination::make(Destination::Case::ranks));
    EXPECT_EQ(stack->path().size(), 2);
    EXPECT_EQ(main->selection(), DesktopSection::calendar);

    const auto boot = store().bootstrap();
    ASSERT_TRUE(boot);
    ASSERT_EQ(boot->teams.size(), 2);
    const QString before = store().activeTeam()->id;
    QMenu* menu = main->sidebar()->teamMenu();
    EXPECT_TRUE(main->sidebar()->teamSwitcher()->isEnabled());
    EXPECT_EQ(main->sidebar()->teamSwitcher()->accessibleName(), "Team: " + store().activeTeam()->name);
    QAction* other = nullptr;
    for (QAction* action : menu->actions())
        if (!action->isChecked())
            other = action;
    ASSERT_TRUE(other);
    other->trigger();
    ASSERT_TRUE(waitFor([&] { return store().activeTeam()->id != before; }));
    ASSERT_TRUE(waitFor([&] { return stack->path().isEmpty(); }));
    EXPECT_EQ(main->shown(), DesktopSection::calendar);

    // The account row opens the settings window: "Account", "Devices" and "Notifications".
    QToolButton* account = main->sidebar()->accountRow();
    EXPECT_TRUE(account->accessibleName().endsWith(", Settings"));
    account->click();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    EXPECT_EQ(settings->size(), QSize(560, 560));
    auto* tabs = find<QTabWidget>(settings, "settings-tabs");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Account");
    EXPECT_EQ(tabs->tabText(1), "Devices");
    EXPECT_EQ(tabs->tabText(2), "Notifications");
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(tabs->currentWidget()->isVisible());
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(tabs->currentWidget()->findChild<NotificationSettingsView*>());
    EXPECT_TRUE(tabs->currentWidget()->isVisible());
    tabs->setCurrentIndex(0);
    testsupport::ui::settle();
    // The appearance control is labelled.
    const auto labelOf = [settings](const QWidget* control) -> QLabel* {
        for (QLabel* l : settings->findChildren<QLabel*>())
            if (l->buddy() == control)
                return l;
        return nullptr;
    };
    auto* appearance = find<QWidget>(settings, "settings-appearance");
    QLabel* appearanceLabel = labelOf(appearance);
    ASSERT_TRUE(appearanceLabel);
    EXPECT_EQ(appearanceLabel->text(), "Appearance");
    EXPECT_TRUE(appearanceLabel->isVisible());
    // Appearance and Language are one kind of picker, drawn and laid out alike: the kit's menu
    // at the row's end, its label at the start in the same font.
    {
        auto* language = find<QWidget>(settings, "language-picker");
        QLabel* languageLabel = labelOf(language);
        ASSERT_TRUE(languageLabel);
        auto* appearanceMenu = qobject_cast<BCComboBox*>(appearance);
        ASSERT_TRUE(appearanceMenu) << "Appearance is drawn as another kind of picker than Language";
        ASSERT_TRUE(qobject_cast<BCComboBox*>(language));
        QStringList choices;
        for (int i = 0; i < appearanceMenu->count(); ++i)
            choices << appearanceMenu->itemText(i);
        EXPECT_EQ(choices, (QStringList{"System", "Light", "Dark"}));
        EXPECT_EQ(appearanceLabel->font(), languageLabel->font());
        EXPECT_EQ(appearance->mapTo(settings, appearance->rect().topRight()).x(),
                  language->mapTo(settings, language->rect().topRight()).x());
        EXPECT_EQ(appearanceLabel->mapTo(settings, QPoint()).x(), languageLabel->mapTo(settings, QPoint()).x());
        // A wheel notch passing over either picker, as the window system delivers it, picks
        // nothing: the appearance stays and nothing is saved.
        const QString before = BCEnvironment::instance().preferredAppearance();
        for (QComboBox* picker : {static_cast<QComboBox*>(appearanceMenu), qobject_cast<QComboBox*>(language)}) {
            const int index = picker->currentIndex();
            testsupport::ui::wheelAsAPerson(picker, -120);
            testsupport::ui::settle();
            EXPECT_EQ(picker->currentIndex(), index) << picker->objectName().toStdString();
        }
        EXPECT_EQ(BCEnvironment::instance().preferredAppearance(), before);
    }
    EXPECT_FALSE(find<QLabel>(settings, "settings-account-name")->text().isEmpty());
    EXPECT_TRUE(find<BCButton>(settings, "settings-delete-team")->title().startsWith("Delete "));

    // Ctrl+, opens the same window; "Check for Updates…" follows the updater.
    settings->hide();
    QAction* open = app->mainWindow()->findChild<QAction*>("openSettings");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+,"));
    open->trigger();
    EXPECT_TRUE(settings->isVisible());
    // Escape and Ctrl+W close it.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : settings, keys.key(),
                        keys.keyboardModifiers());
        EXPECT_FALSE(settings->isVisible()) << QKeySequence(keys).toString().toStdString();
        open->trigger();
        ASSERT_TRUE(settings->isVisible());
    }
    QAction* updates = app->mainWindow()->findChild<QAction*>("checkForUpdates");
    ASSERT_TRUE(updates);
    EXPECT_FALSE(updates->isEnabled());

    // Signing out from the settings window: the window says "Not signed in".
    find<BCButton>(settings, "settings-sign-out")->click();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    ASSERT_TRUE(waitFor([&] { return !app->settingsView()->showsTabs(); }));
    EXPECT_TRUE(find<QWidget>(settings, "settings-notSignedIn"));
    EXPECT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::signIn; }));
}

// Controls made in one appearance draw right in the other: the team switcher shows no box of
// its own, and the "+" of "New event" is drawn in the text colour of the scheme now shown.
TEST_F(ShellTest, TheSidebarAndTheCalendarFollowTheAppearance) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
    QToolButton* switcher = main->sidebar()->teamSwitcher();
    auto* newEvent = find<BCButton>(main, "macCalendar-newEvent");
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 24;
    };
    for (const QString scheme : {"dark", "light", "dark", "light"}) {
        SCOPED_TRACE(scheme.toStdString());
        BCEnvironment::instance().setPreferredAppearance(scheme);
        testsupport::ui::settle();
        const BCColorScheme current = scheme == u"dark" ? BCColorScheme::dark : BCColorScheme::light;
        // The switcher inherits the window's palette and paints nothing under its texts.
        EXPECT_EQ(switcher->palette().color(QPalette::Window), main->sidebar()->palette().color(QPalette::Window));
        const QImage sidebar = main->sidebar()->grab().toImage();
        const QPoint inside = switcher->mapTo(main->sidebar(), QPoint(4, switcher->height() / 2));
        const QPoint outside = switcher->mapTo(main->sidebar(), QPoint(switcher->width() / 2, -1));
        EXPECT_TRUE(near(sidebar.pixelColor(inside), sidebar.pixelColor(outside)))
            << sidebar.pixelColor(inside).name().toStdString() << " on " << sidebar.pixelColor(outside).name().toStdString();
        // The "+" and the title are drawn in the scheme's label colour.
        const QImage button = newEvent->grab().toImage();
        const QColor label = BCButtonStyle::labelColor(newEvent->variant()).resolve(current);
        int inLabelColour = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                inLabelColour += near(button.pixelColor(x, y), label) ? 1 : 0;
        EXPECT_GT(inLabelColour, 4) << label.name().toStdString();
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// A sidebar row reached by Tab shows the focus ring outside it, selected or not, in both
// appearances; at the large text sizes the rows grow with their titles and never overlap.
TEST_F(ShellTest, SidebarRowsShowTheirFocusRingAndGrowWithTheText) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
    QWidget* window = main->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    DesktopSidebar* sidebar = main->sidebar();
    // Shift+Tab from the row below.
    const auto tabTo = [&](QWidget* target) {
        QWidget* below = nullptr;
        for (QWidget* w : testsupport::ui::findAll(sidebar, "macSidebar-"))
            if (qobject_cast<QToolButton*>(w) && w->isVisibleTo(sidebar) && w->y() > target->y() &&
                (!below || w->y() < below->y()))
                below = w;
        if (!below)
            return false;
        below->setFocus(Qt::TabFocusReason);
        QTest::keyClick(below, Qt::Key_Backtab, Qt::ShiftModifier);
        return target->hasFocus();
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 40;
    };
    // The account row at the window's foot too: its ring stays inside the window.
    for (const char* name : {"macSidebar-calendar", "macSidebar-roster", "account"}) {
        const bool account = std::string(name) == "account";
        QToolButton* row = account ? sidebar->accountRow() : find<QToolButton>(sidebar, name);
        if (account)
            row->setFocus(Qt::TabFocusReason);
        else
            ASSERT_TRUE(tabTo(row)) << name;
        ASSERT_TRUE(row->hasFocus()) << name;
        for (const QString scheme : {"light", "dark"}) {
            SCOPED_TRACE(std::string(name) + " " + scheme.toStdString());
            BCEnvironment::instance().setPreferredAppearance(scheme);
            testsupport::ui::settle();
            const BCColorScheme current = scheme == u"dark" ? BCColorScheme::dark : BCColorScheme::light;
            // The window's picture: the ring is drawn by whichever ancestor has room for it.
            const QImage shot = window->grab().toImage();
            const double dpr = shot.devicePixelRatio();
            const QRect r(row->mapTo(window, QPoint(0, 0)), row->size());
            // The ring's band lies two points outside the row, left and below.
            const QColor left = shot.pixelColor(QPointF((r.left() - 2.5) * dpr, r.center().y() * dpr).toPoint());
            const QColor below = shot.pixelColor(QPointF(r.center().x() * dpr, (r.bottom() + 2.5) * dpr).toPoint());
            EXPECT_TRUE(near(left, BC::focusRingColor(current))) << left.name().toStdString();
            EXPECT_TRUE(near(below, BC::focusRingColor(current))) << below.name().toStdString();
        }
    }
    BCEnvironment::instance().setPreferredAppearance(QString());

    const BC::DynamicTypeSize before = BCEnvironment::instance().typeSize();
    for (const BC::DynamicTypeSize size :
         {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility1, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        testsupport::ui::settle();
        QList<QToolButton*> rows;
        for (QWidget* w : testsupport::ui::findAll(sidebar, "macSidebar-"))
            if (auto* row = qobject_cast<QToolButton*>(w); row && row->isVisibleTo(sidebar) && row->isCheckable())
                rows.append(row);
        ASSERT_GE(rows.size(), 5);
        std::sort(rows.begin(), rows.end(), [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
        for (int i = 0; i < rows.size(); ++i) {
            QToolButton* row = rows.at(i);
            SCOPED_TRACE(row->objectName().toStdString());
            auto* title = find<BCTextLabel>(row, row->objectName().replace("macSidebar-", "macSidebar-title-"));
            EXPECT_TRUE(row->rect().contains(title->geometry()));
            EXPECT_GE(title->height(), title->heightForWidth(title->width()));
            EXPECT_FALSE(title->breaksWordsAt(title->width()));
            if (i > 0) {
                EXPECT_FALSE(rows.at(i - 1)->geometry().intersects(row->geometry()));
            }
            // A count ("Calendar 6", "Referees 11") lies within its row and makes it no taller
            // than a row of one line without one: a count that arrives moves no row below.
            if (auto* badge = row->findChild<QWidget*>(row->objectName().replace("macSidebar-", "macSidebar-badge-"))) {
                EXPECT_TRUE(row->rect().contains(badge->geometry()));
                EXPECT_FALSE(badge->geometry().intersects(title->geometry()));
                const int lines = title->heightForWidth(title->width());
                {
                    for (QToolButton* other : rows) {
                        auto* otherTitle =
                            find<BCTextLabel>(other, other->objectName().replace("macSidebar-", "macSidebar-title-"));
                        if (!other->findChild<QWidget*>(other->objectName().replace("macSidebar-", "macSidebar-badge-")) &&
                            otherTitle->heightForWidth(otherTitle->width()) == lines) {
                            EXPECT_EQ(row->height(), other->height()) << other->objectName().toStdString();
                        }
                    }
                }
            }
        }
    }
    BCEnvironment::instance().setTypeSize(before);
}

TEST_F(ShellTest, RestoredSectionFallsBackToTheCalendarWhenNotAllowed) {
    scene->setValue("macSection", "attendance");
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn("ana@brindlecot.test"); // a player: no attendance section
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(waitFor([&] { return main->shown().has_value(); }));
    EXPECT_FALSE(store().isCoach());
    EXPECT_EQ(main->shown(), DesktopSection::calendar);
    EXPECT_EQ(scene->value("macSection").toString(), "calendar");
    EXPECT_NO_THROW(find<QToolButton>(main, "macSidebar-matches"));
    EXPECT_TRUE(testsupport::ui::findAllExact(main, "macSidebar-attendance").isEmpty());
}

// A start shows the section the window stored; only a section other than the stored one is
// written, so that a start that shows what was stored leaves the window's settings file as
// it was (each write replaces and syncs the whole file).
TEST_F(ShellTest, AStartWritesTheWindowsSectionOnlyWhenItChanges) {
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    const QString path = scene->fileName();
    const auto fileIdentity = [&path]() -> std::optional<std::pair<quint64, QByteArray>> {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return std::pair{quint64(info.st_ino), file.readAll()};
    };
    struct Case {
        QString stored;
        DesktopSection shown;
        bool written;
    };
    const Case cases[] = {{DesktopSections::rawValue(DesktopSection::ranks), DesktopSection::ranks, false},
                          {DesktopSections::rawValue(DesktopSection::calendar), DesktopSection::calendar, false},
                          {QStringLiteral("no such section"), DesktopSection::calendar, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        app.reset(); // the session it kept starts the next
        scene->setValue("macSection", c.stored);
        scene->sync();
        const auto before = fileIdentity();
        ASSERT_TRUE(before);
        launch();
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
        DesktopRootView* main = mainView();
        ASSERT_TRUE(main);
        ASSERT_TRUE(waitFor([&] { return main->shown().has_value(); }));
        EXPECT_EQ(main->shown(), c.shown);
        EXPECT_EQ(scene->value("macSection").toString(), DesktopSections::rawValue(c.shown));
        scene->sync();
        EXPECT_EQ(fileIdentity() != before, c.written);
    }
}

TEST_F(ShellTest, LinkHandedOverBySecondStartOfTheProgram) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));

    // This process plays the running instance for the backend's origin.
    LinkHandoff handoff;
    ASSERT_TRUE(handoff.listen(LinkHandoff::serverName(app->storageOrigin())));
    QObject::connect(&handoff, &LinkHandoff::linkReceived, app.get(), &BrindlecotApp::openURL);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BrindleAPIOrigin", backend->origin().toString());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(BC_BRINDLECOT_PATH), {"brindlefield://claim/Invite_42"});
    ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Brindlecot is already running: the link was handed"));

    // Signed in: asked whether to switch before anything opens; keeping the session forgets
    // the invitation.
    ASSERT_TRUE(waitFor([&] { return root().switchQuestion() != nullptr; }));
    EXPECT_FALSE(store().claimLink());
    BCAlert::button(root().switchQuestion(), QStringLiteral("Keep Signed In"))->click();
    testsupport::ui::settle();
    EXPECT_EQ(store().phase(), AppStore::Phase::ready);
    EXPECT_FALSE(store().claimLink());
    EXPECT_EQ(root().claimSheet(), nullptr);
}

TEST_F(ShellTest, ARatingReminderOpensTheMatchRatingSheet) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    NotificationRoute route;
    route.kind = NotificationKind::matchRatingReminder;
    route.teamId = store().activeTeam()->id;
    route.eventId = QStringLiteral("m1");
    testsupport::await(root().openRoute(route));
    const auto shownSheet = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<MatchRatingSheet*>(w); sheet && sheet->isVisible())
                return sheet;
        return static_cast<MatchRatingSheet*>(nullptr);
    };
    ASSERT_TRUE(waitFor([&] { return shownSheet() != nullptr; }));
    EXPECT_EQ(shownSheet()->eventID(), "m1");
    // Closing it forgets the reminder.
    shownSheet()->reject();
    ASSERT_TRUE(waitFor([&] { return !root().notificationRating().has_value(); }));
}

TEST_F(ShellTest, IncomingLinks) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QString origin = backend->origin().toString();
    // A "go" link is only taken while ready, and never kept.
    root().handleIncomingURL(QUrl("brindlefield://go/abc123"));
    EXPECT_FALSE(root().webSignIn());
    // Malformed links are ignored.
    for (const char* bad : {"brindlefield://claim/abc?x=1", "brindlefield://claim/abc#f", "brindlefield://claim/a.b",
                            "brindlefield://claim/a/b", "brindlefield://other/abc"})
        root().handleIncomingURL(QUrl(bad));
    root().handleIncomingURL(QUrl("brindlefield://claim/" + QString(257, 'a')));
    testsupport::ui::settle();
    EXPECT_FALSE(root().pendingInvitationURL());
    EXPECT_FALSE(store().claimLink());

    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    const int approvals = backend->count("POST", "/api/mobile/web-sign-in/approve");
    root().handleIncomingURL(QUrl("BRINDLEFIELD://go/abc123"));
    ASSERT_TRUE(root().webSignIn());
    EXPECT_EQ(root().webSignIn()->code, "abc123");
    EXPECT_FALSE(root().webSignIn()->next);
    ASSERT_TRUE(root().webSignInSheet());
    // Closing the sheet approves nothing.
    root().webSignInSheet()->reject();
    testsupport::ui::settle();
    EXPECT_FALSE(root().webSignIn());
    EXPECT_EQ(backend->count("POST", "/api/mobile/web-sign-in/approve"), approvals);

    // A web link on the API origin is accepted as a claim link: signed in, it asks first.
    root().handleIncomingURL(QUrl(origin + "/claim/Tok-1"));
    ASSERT_TRUE(waitFor([&] { return root().switchQuestion() != nullptr; }));
    BCAlert::button(root().switchQuestion(), QStringLiteral("Sign Out and Open"))->click();
    ASSERT_TRUE(waitFor([&] { return store().claimLink().has_value(); }));
    EXPECT_EQ(store().claimLink()->token, "Tok-1");
    EXPECT_EQ(store().phase(), AppStore::Phase::signedOut);
}

TEST_F(ShellTest, OnboardingCreatesTheFirstTeam) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn("newcomer@brindlecot.test");
    ASSERT_TRUE(waitForPhase(AppStore::Phase::onboarding)) << store().authError().value_or("").toStdString();
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::onboarding; }));
    auto* view = qobject_cast<OnboardingView*>(root().currentScreen());
    ASSERT_TRUE(view);
    EXPECT_EQ(find<QLabel>(view, "onboarding-email")->text(), "newcomer@brindlecot.test");
    EXPECT_FALSE(view->createButton()->isEnabled());

    QLineEdit* input = view->nameField()->input();
    QTest::keyClicks(input, "  Falcons  ");
    testsupport::ui::settle();
    EXPECT_EQ(view->crest()->monogram(), "FA");
    EXPECT_TRUE(view->createButton()->isEnabled());

    // The join sheet: its message goes when it closes while still onboarding.
    view->findTeamButton()->click();
    ASSERT_TRUE(view->joinSheet());
    EXPECT_EQ(find<QLabel>(view->joinSheet(), "joinTeam-invite-detail")->text(),
              "Accept it with newcomer@brindlecot.test, the email you signed in with.");
    find<BCButton>(view->joinSheet(), "onboarding-check-again")->click();
    ASSERT_TRUE(waitFor([&] { return store().authError().has_value() && !store().authenticating(); }));
    EXPECT_EQ(store().authError(), "No team yet. Once your coach adds you, check again.");
    view->joinSheet()->reject();
    EXPECT_FALSE(store().authError());

    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    ASSERT_TRUE(mainView());
    EXPECT_EQ(store().activeTeam()->name, "Falcons");
}

// A stored session's start shows the signed-in window once the team's first list has
// answered, not an empty calendar that claims there is nothing to answer; a list that never
// comes holds it only so long.
TEST_F(ShellTest, ASignedInStartShowsTheWindowOnceTheTeamsFirstListIsIn) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the list answers" : "the list never answers");
        backend->route("GET", "/api/mobile/events", heldEmptyEventList);
        app.reset();
        launch();
        ASSERT_TRUE(waitFor([&] { return store().phase() == AppStore::Phase::ready && backend->heldCount() > 0; }));
        settle();
        EXPECT_EQ(root().screen(), RootView::Screen::loading);
        EXPECT_EQ(root().macRootView(), nullptr);
        if (answered)
            backend->release();
        ASSERT_TRUE(waitFor([&] { return root().macRootView() != nullptr; }, std::chrono::seconds(10)));
        EXPECT_EQ(root().screen(), RootView::Screen::main);
        backend->release();
    }
}

// The texts a window shows, each with the name of its widget, sorted: two windows that show
// the same state show the same list, however each was built.
QStringList appEndToEndShownTexts(QWidget* tree) {
    QStringList texts;
    for (QWidget* widget : tree->findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(tree))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << widget->objectName() + u'=' + label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << widget->objectName() + u'=' + button->text() +
                         QString::fromLatin1(button->isChecked() ? "*" : "") +
                         QString::fromLatin1(button->isEnabled() ? "" : " (off)");
    }
    texts.sort();
    return texts;
}

// While a stored session is renewed and its account loads, the signed-in window's parts
// that need no answer are built behind the loading screen, hidden; its section is built
// once the account is in, while the team's first list is awaited; and the window shown then is the one built, showing what a window built after the answers shows.
TEST_F(ShellTest, ASignedInStartBuildsTheWindowWhileItsAnswersAreAwaited) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    ASSERT_TRUE(store().bootstrap());
    devserver::ServerReply account = devbackend::DevBackend::reply(*store().bootstrap());
    account.hold = true;
    backend->route("GET", "/api/mobile/bootstrap", [account](const devserver::ServerRequest&) { return account; });
    backend->route("GET", "/api/mobile/events", heldEmptyEventList);
    app.reset();
    launch();
    const auto built = [&] { return app->mainWindow()->findChildren<DesktopRootView*>(); };

    // The account is awaited: the shell is built, hidden, and nothing of it shows.
    ASSERT_TRUE(waitFor([&] { return backend->heldCount() == 1 && built().size() == 1; }, std::chrono::seconds(10)));
    settle();
    EXPECT_EQ(store().phase(), AppStore::Phase::starting);
    EXPECT_EQ(root().screen(), RootView::Screen::loading);
    EXPECT_EQ(root().currentScreen()->objectName(), "rootView-loading");
    EXPECT_TRUE(root().currentScreen()->isVisible());
    QPointer<DesktopRootView> early = built().front();
    EXPECT_FALSE(early->isVisible());
    EXPECT_EQ(root().macRootView(), nullptr);
    EXPECT_TRUE(early->sidebar());
    // Its section waits for the account's sections.
    EXPECT_EQ(early->detailStack(), nullptr);

    // The account is in, the team's first list awaited: the calendar is built, still hidden.
    backend->release();
    ASSERT_TRUE(waitFor([&] { return store().phase() == AppStore::Phase::ready && backend->heldCount() > 0; }));
    ASSERT_TRUE(waitFor([&] { return early && early->detailStack() && early->findChild<DesktopCalendarView*>(); }));
    settle();
    EXPECT_FALSE(early->isVisible());
    EXPECT_EQ(root().screen(), RootView::Screen::loading);
    EXPECT_EQ(built().size(), 1);

    // The list is in: the window built is the one shown, as one built after the answers shows.
    backend->release();
    ASSERT_TRUE(waitFor([&] { return root().macRootView() != nullptr; }, std::chrono::seconds(10)));
    EXPECT_EQ(root().macRootView(), early.data());
    EXPECT_TRUE(early->isVisible());
    EXPECT_EQ(root().screen(), RootView::Screen::main);
    ASSERT_TRUE(waitFor([&] { return store().eventsLoaded() && backend->heldCount() == 0; }));
    settle();
    DesktopRootView after(store(), *scene);
    after.resize(early->size());
    after.QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&after));
    settle();
    EXPECT_TRUE(waitFor([&] {
        backend->release();
        settle();
        return appEndToEndShownTexts(early) == appEndToEndShownTexts(&after);
    })) << appEndToEndShownTexts(early).join(" | ").toStdString() << "\n"
        << appEndToEndShownTexts(&after).join(" | ").toStdString();
    EXPECT_EQ(built().size(), 1);
}

// A window built for a stored session whose start then ends elsewhere goes without a trace:
// an account that fails to load (the recovery screen), a sign-out while it loads (the
// sign-in view, and the late answer brings nothing back).
TEST_F(ShellTest, AStartThatDoesNotSignInLeavesNothingOfTheWindowBuiltForIt) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    ASSERT_TRUE(store().bootstrap());
    const devserver::ServerReply account = devbackend::DevBackend::reply(*store().bootstrap());
    for (const bool signsOut : {false, true}) {
        SCOPED_TRACE(signsOut ? "signed out while the account loads" : "the account fails to load");
        devserver::ServerReply reply = signsOut ? account : devserver::ServerReply::error(500, "Oops");
        reply.hold = true;
        backend->route("GET", "/api/mobile/bootstrap", [reply](const devserver::ServerRequest&) { return reply; });
        app.reset();
        // The session stored last (each start renews it).
        ASSERT_TRUE(tokens->item);
        launch();
        const auto built = [&] { return app->mainWindow()->findChildren<DesktopRootView*>(); };
        ASSERT_TRUE(waitFor([&] { return backend->heldCount() == 1 && built().size() == 1; }, std::chrono::seconds(10)));
        EXPECT_FALSE(built().front()->isVisible());
        const RootView::Screen ends = signsOut ? RootView::Screen::signIn : RootView::Screen::recovery;
        if (signsOut) {
            testsupport::await(store().signOut());
            ASSERT_TRUE(waitFor([&] { return root().screen() == ends; }));
            backend->release();
        } else {
            backend->release();
            ASSERT_TRUE(waitFor([&] { return root().screen() == ends; }, std::chrono::seconds(10)));
        }
        ASSERT_TRUE(waitFor([&] { return !store().authenticating() && backend->heldCount() == 0; }));
        EXPECT_TRUE(waitFor([&] {
            settle();
            return built().isEmpty();
        }));
        settle();
        EXPECT_EQ(root().screen(), ends);
        EXPECT_EQ(root().macRootView(), nullptr);
        EXPECT_TRUE(root().currentScreen()->isVisible());
        EXPECT_EQ(store().phase(), signsOut ? AppStore::Phase::signedOut : AppStore::Phase::recovery);
        EXPECT_FALSE(store().resumingSession());
    }
}

TEST_F(ShellTest, RecoveryScreenOffersRetryAndSignOut) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    // An event opened on this device earlier today.
    const QString account = store().bootstrap()->user.id;
    ASSERT_TRUE(waitFor([&] { return videoAccess->state.sessionAccountID == account; }));
    const QString opened = QStringLiteral("First Team training");
    videoAccess->state.grants = {LocalVideoGrant{account, store().activeTeam()->id, "event-a", opened,
                                                 QDateTime::currentDateTimeUtc().addSecs(-600)}};

    // The account cannot be loaded on the next start.
    backend->route("GET", "/api/mobile/bootstrap",
                   [](const devserver::ServerRequest&) { return devserver::ServerReply::error(500, "Oops"); });
    app.reset();
    launch();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::recovery));
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::recovery; }));
    auto* recovery = qobject_cast<RecoveryScreen*>(root().currentScreen());
    ASSERT_TRUE(recovery);
    const QString description = find<QLabel>(recovery, "recoveryScreen-description")->text();
    EXPECT_EQ(description, store().authError().value_or("Please try again."));
    EXPECT_EQ(find<QLabel>(recovery, "recoveryScreen-description")->textFormat(), Qt::PlainText);
    auto entries = [&] {
        QStringList titles;
        for (BCButton* entry : recovery->offlineEntries())
            titles << entry->title();
        return titles;
    };
    EXPECT_TRUE(waitFor([&] { return entries() == QStringList{"Offline video: " + opened}; }))
        << entries().join(" | ").toStdString();
    EXPECT_TRUE(recovery->retryButton()->isEnabled());

    recovery->signOutButton()->click();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    EXPECT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::signIn; }));
}

TEST_F(ShellTest, RecoveryOffersOfflineVideoAndTheScoutsKeptOnThisDevice) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    const QString account = store().bootstrap()->user.id;
    const QString teamID = store().activeTeam()->id;
    // Events opened on this device: two fresh ones (the away game verified later), one
    // too old and one of another account; only the home game has a scout kept here.
    ASSERT_TRUE(waitFor([&] { return videoAccess->state.sessionAccountID == account; }));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    videoAccess->state.grants = {LocalVideoGrant{account, teamID, "event-a", "Home game", now.addSecs(-7200)},
                                 LocalVideoGrant{account, teamID, "event-b", "Away game", now.addSecs(-3600)},
                                 LocalVideoGrant{account, teamID, "event-c", "Old game", now.addSecs(-86400)},
                                 LocalVideoGrant{"someone-else", teamID, "event-d", "Their game", now}};
    ScoutRecord record;
    record.homeName = "Harbour";
    record.awayName = "Northside";
    ASSERT_TRUE(store().matchScouts());
    store().matchScouts()->store().create(teamID, "event-a", record, std::nullopt, std::nullopt);

    backend->route("GET", "/api/mobile/bootstrap",
                   [](const devserver::ServerRequest&) { return devserver::ServerReply::error(500, "Oops"); });
    app.reset();
    launch();
    ASSERT_TRUE(waitForPhase(AppStore::Phase::recovery));
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::recovery; }));
    auto entries = [&] {
        QStringList titles;
        if (auto* recovery = qobject_cast<RecoveryScreen*>(root().currentScreen()))
            for (BCButton* entry : recovery->offlineEntries())
                titles << entry->title();
        return titles;
    };
    const QStringList expected{"Offline video: Away game", "Offline video: Home game", "Offline scouting: Home game"};
    ASSERT_TRUE(waitFor([&] { return entries() == expected; })) << entries().join(" | ").toStdString();

    // The scouting entry replaces the screen by the offline scouts until they are closed.
    auto* recovery = qobject_cast<RecoveryScreen*>(root().currentScreen());
    recovery->offlineEntries().last()->click();
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::offlineScouts; }));
    QWidget* scouts = root().currentScreen();
    ASSERT_TRUE(waitFor([&] { return !testsupport::ui::findAllExact(scouts, "scoutOfflineDraft").isEmpty(); }));
    EXPECT_EQ(find<QAbstractButton>(scouts, "scoutOfflineDraft")->text(), "Harbour vs Northside");
    find<BCButton>(scouts, "scoutOfflineClose")->click();
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::recovery; }));
    EXPECT_TRUE(waitFor([&] { return entries() == expected; })) << entries().join(" | ").toStdString();
}

// The settings window steps aside once its person is signed out or deleted, so that the
// sign-in or the account-deleted screen behind it shows.
// At the largest text size the settings tabs share the window's width without stock scroll
// arrows, each title whole or elided, and the account's address is never broken inside it.
TEST_F(ShellTest, TheSettingsTabsAndTheAddressShowWithoutArrowsOrBreaksAtTheLargestTextSize) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    mainView()->sidebar()->accountRow()->click();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(waitFor([&] { settle(); return settings->isVisible() && app->settingsView()->showsTabs(); }));
    settle();
    auto* tabs = find<QTabWidget>(settings, "settings-tabs");
    QTabBar* bar = tabs->tabBar();
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow shows";
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    const QStringList cut = testsupport::ui::cutTexts(bar);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::ui::drawnTexts(bar).size(), 3);

    auto* email = find<QLabel>(settings, "settings-account-email");
    QSet<int> lines;
    for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(email))
        lines.insert(qRound(drawn.line.bottom()));
    EXPECT_EQ(lines.size(), 1) << email->text().toStdString();
    settings->close();
}

TEST_F(ShellTest, TheSettingsWindowClosesForWhatFollowsASignOutOrADeletion) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    const QString email = QStringLiteral("ana@brindlecot.test");
    const struct {
        const char* what;
        std::function<void(QWidget*)> leave;
        RootView::Screen follows;
    } cases[] = {
        {"sign-out", [](QWidget* settings) { find<BCButton>(settings, "settings-sign-out")->click(); },
         RootView::Screen::signIn},
        {"account deletion",
         [](QWidget* settings) {
             find<BCButton>(settings, "settings-delete-account")->click();
             auto* sheet = find<QWidget>(settings, "settings-deleteAccountSheet");
             ASSERT_TRUE(waitFor([&] {
                 settle();
                 auto* proceed = sheet->findChild<BCButton*>("delete-account-continue");
                 return proceed && proceed->isEnabled();
             }));
             find<BCButton>(sheet, "delete-account-continue")->click();
             ASSERT_TRUE(waitFor([&] {
                 auto* confirm = settings->findChild<ConfirmDeletionSheet*>();
                 return confirm && confirm->email().has_value();
             }));
             auto* confirm = settings->findChild<ConfirmDeletionSheet*>();
             QTest::keyClicks(find<QLineEdit>(confirm, "deletion-code"), "424242");
             settle();
             find<BCButton>(confirm, "confirm-deletion")->click();
         },
         RootView::Screen::accountDeleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signIn(email);
        ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
        mainView()->sidebar()->accountRow()->click();
        QWidget* settings = app->settingsWindow();
        ASSERT_TRUE(waitFor([&] { settle(); return settings->isVisible() && app->settingsView()->showsTabs(); }));
        ASSERT_NO_FATAL_FAILURE(c.leave(settings));
        ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
        ASSERT_TRUE(waitFor([&] { settle(); return root().screen() == c.follows; }));
        EXPECT_FALSE(settings->isVisible());
        EXPECT_TRUE(app->mainWindow()->isVisible());
    }
}

TEST_F(ShellTest, TheTeamDeletedScreenLeadsBackToOnboarding) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn("newcomer@brindlecot.test");
    ASSERT_TRUE(waitForPhase(AppStore::Phase::onboarding));
    store().setDeletedLastTeam(DeletedLastTeam{"Falcons", QString("Brindlecot Volleyball Club")});
    ASSERT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::teamDeleted; }));
    EXPECT_EQ(find<QLabel>(root().currentScreen(), "outcome-title")->text(), "Falcons is deleted");
    find<BCButton>(root().currentScreen(), "start-new-team")->click();
    EXPECT_TRUE(waitFor([&] { return root().screen() == RootView::Screen::onboarding; }));

    // A sign-out forgets it.
    store().setDeletedLastTeam(DeletedLastTeam{"Falcons", std::nullopt});
    store().resetToSignedOut();
    EXPECT_FALSE(store().deletedLastTeam());
}

TEST_F(ShellTest, ActivatingTheWindowRetriesTheMatchScoutsWaitingToBeSent) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    const auto library = store().matchScouts();
    ASSERT_TRUE(library);
    ASSERT_TRUE(waitFor([&] { return !library->retryRunning(); }));
    int retries = 0;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(library.get(), &MatchScoutLibrary::stateChanged, &context, [&] { retries += library->retryRequested() ? 1 : 0; });
    root().windowActivated();
    EXPECT_GE(retries, 1) << "an immediate retry was scheduled";
}

TEST_F(ShellTest, PicturesAreLoadedUnderTheAPIOriginsRule) {
    // Behind the development backend (on loopback), its plain-http picture links load.
    ASSERT_TRUE(app->images());
    EXPECT_EQ(BCImageLoader::shared(), app->images());
    EXPECT_TRUE(app->images()->fetches(QUrl("http://127.0.0.1:9/p.png")));
    EXPECT_TRUE(app->images()->fetches(QUrl("https://cdn.example.test/p.png")));
    app.reset();
    EXPECT_FALSE(BCImageLoader::shared());

    // Behind a real server, a plain-http link to this machine is refused.
    BrindlecotApp::Overrides overrides;
    overrides.tokenStorage = tokens;
    overrides.localVideoAccess = std::make_shared<MemoryLocalVideoAccess>();
    overrides.updater = std::make_unique<FakeUpdater>();
    overrides.appSupport = folder.path() + QStringLiteral("/real");
    overrides.sceneStorage = scene;
    BrindlecotApp real(BundleSettings::load(QMap<QString, QString>{{"BrindleAPIOrigin", "https://api.example.test"}}), std::move(overrides));
    ASSERT_TRUE(real.images());
    EXPECT_EQ(BCImageLoader::shared(), real.images());
    EXPECT_FALSE(real.images()->fetches(QUrl("http://127.0.0.1:9/p.png")));
    EXPECT_TRUE(real.images()->fetches(QUrl("https://cdn.example.test/p.png")));
}

TEST_F(ShellTest, ServerNotConfigured) {
    app.reset();
    BrindlecotApp::Overrides overrides;
    overrides.updater = std::make_unique<FakeUpdater>();
    QMap<QString, QString> environment{{"BrindleAPIOrigin", "HTTPS://example.test"}};
    BrindlecotApp bare(BundleSettings::load(environment), std::move(overrides));
    bare.show();
    EXPECT_FALSE(bare.store());
    EXPECT_FALSE(bare.rootView());
    auto* notice = find<QWidget>(bare.mainWindow(), "serverNotConfigured");
    QStringList texts;
    for (QLabel* label : notice->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Server not configured"));
    EXPECT_TRUE(texts.contains("Set BRINDLE_API_ORIGIN in the environment "
                              "(BRINDLE_API_ORIGIN=https://api.example.org ./scripts/run.sh), "
                              "or build with cmake -DBC_API_ORIGIN=https://api.example.org."));
    EXPECT_TRUE(bare.mainWindow()->findChild<QAction*>("checkForUpdates"));
    EXPECT_TRUE(bare.settingsWindow()->findChildren<QWidget*>().isEmpty());
}

} // namespace

// A click on a sidebar row takes the keyboard focus from the control that had it (a field in
// the section before), so Tab and the arrows go on from the row clicked.
TEST_F(ShellTest, AClickOnASidebarRowTakesTheKeyboardFocus) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(coach());
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready));
    DesktopRootView* main = mainView();
    ASSERT_TRUE(waitFor([&] { return main->shown() == DesktopSection::calendar; }));
    QWidget* window = main->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const char* name : {"macSidebar-roster", "macSidebar-calendar"}) {
        SCOPED_TRACE(name);
        // The focus somewhere in the section shown.
        QWidget* inSection = nullptr;
        for (QWidget* w : main->detailStack()->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()) {
                inSection = w;
                break;
            }
        ASSERT_TRUE(inSection);
        inSection->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(inSection->hasFocus());
        auto* row = find<QToolButton>(main->sidebar(), name);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        settle();
        EXPECT_EQ(QApplication::focusWidget(), row);
        EXPECT_TRUE(row->isChecked());
    }
}
