// The audit's refresh check against a small window: a sidebar with a search field beside a
// screen that shows a drill's name the server holds, in a label or in a list. A screen that
// reloads on F5 (at once or when the server answers) passes; one that registers no reload, or
// reloads what it had kept, is faulted with the old name; a screen that shows nothing the
// server holds, holds the name only inside a sentence, or shows a name the server's answer
// makes up whatever it holds is not checked, and listed as such. A part that loaded as the
// screen opened and is not loaded again on F5 is faulted, and so is a change that is no rename
// (a place claimed) that does not show after F5 or once the window is active again.
#include "ScreenAudit.h"

#include "design/BCRefresh.h"
#include "events/desktop/DesktopCalendarTable.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditRefresh : public ViewTest {};

// What the fake server holds: one drill's name, which its answer brings, or, where it makes
// the answer up, the name it was seeded with whatever it holds.
struct RefreshTestServer {
    QString drill = QStringLiteral("Line run");
    bool madeUp = false;
    screenaudit::ServerTexts texts() {
        return {[this] { return QStringList{drill, QStringLiteral("Serve and pass")}; },
                [this](const QString& from, const QString& to) {
                    if (drill == from)
                        drill = to;
                },
                [this] { return QStringList{QStringLiteral("{\"name\":\"%1\"}").arg(madeUp ? QStringLiteral("Line run") : drill)}; }};
    }
};

enum class Reload { atOnce, whenAnswered, none, keptCopy, showsNothing, inASentence, madeUp };
// Where the screen shows the name: a label, a list's row, or a row of a table drawn by one
// surface, scrolled out of view (its rows are read from its model, as a list's are).
enum class Shown { label, list, drawnTable };

TEST_F(ScreenAuditRefresh, FaultsScreensThatStillShowTheOldTextAfterF5) {
    struct Case {
        const char* name;
        Reload reload;
        Shown where;
        bool faulted;
    };
    const Case cases[] = {
        {"reloads at once", Reload::atOnce, Shown::label, false},
        {"reloads when the server answers", Reload::whenAnswered, Shown::label, false},
        {"reloads its list", Reload::atOnce, Shown::list, false},
        {"reloads its drawn table", Reload::atOnce, Shown::drawnTable, false},
        {"no reload", Reload::none, Shown::label, true},
        {"no reload of its list", Reload::none, Shown::list, true},
        {"no reload of its drawn table", Reload::none, Shown::drawnTable, true},
        {"reloads what it kept", Reload::keptCopy, Shown::label, true},
        // Not taken: the screen's own words, a word of a sentence, a name the server makes up.
        {"shows nothing of the server's", Reload::showsNothing, Shown::label, false},
        {"the name as a word of a sentence", Reload::inASentence, Shown::label, false},
        {"a name the server makes up", Reload::madeUp, Shown::label, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshTestServer server;
        server.madeUp = c.reload == Reload::madeUp;
        auto window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        auto* search = new QLineEdit;
        search->setObjectName(QStringLiteral("sidebar-search"));
        row->addWidget(search);
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("drills"));
        auto* column = new QVBoxLayout(screen);
        column->addWidget(new QLabel(QStringLiteral("Drills")));
        QLabel* name = nullptr;
        QListWidget* list = nullptr;
        QStandardItemModel* rows = nullptr;
        if (c.where == Shown::list) {
            list = new QListWidget;
            list->setObjectName(QStringLiteral("drills-list"));
            list->addItem(server.drill);
            column->addWidget(list);
        } else if (c.where == Shown::drawnTable) {
            rows = new QStandardItemModel(30, 7, window.get());
            for (int r = 0; r < 30; ++r)
                for (int cell = 0; cell < 7; ++cell)
                    rows->setItem(r, cell, new QStandardItem(QStringLiteral("Warm-up %1").arg(r)));
            rows->item(25, 1)->setText(server.drill);
            auto* table = new DesktopCalendarTable;
            table->setObjectName(QStringLiteral("drills-table"));
            table->setModel(rows);
            table->setFixedHeight(200);
            column->addWidget(table);
        } else {
            name = new QLabel(c.reload == Reload::showsNothing  ? QStringLiteral("No drills yet")
                              : c.reload == Reload::inASentence ? QStringLiteral("Start with a line run")
                                                                : server.drill);
            name->setObjectName(QStringLiteral("drills-name"));
            column->addWidget(name);
        }
        row->addWidget(screen);
        const QString kept = server.drill;
        const auto show = [=](const QString& text) {
            if (list)
                list->item(0)->setText(text);
            else if (rows)
                rows->item(25, 1)->setText(text);
            else
                name->setText(text);
        };
        QPointer<QWidget> guard = screen;
        switch (c.reload) {
        case Reload::atOnce:
            BCRefresh::provide(screen, [&server, show] { show(server.drill); });
            break;
        case Reload::whenAnswered:
            BCRefresh::provide(screen, [&server, show, guard] {
                QTimer::singleShot(0, guard, [&server, show] { show(server.drill); });
            });
            break;
        case Reload::keptCopy:
            BCRefresh::provide(screen, [kept, show] { show(kept); });
            break;
        case Reload::none:
        case Reload::showsNothing:
        case Reload::inASentence:
        case Reload::madeUp:
            break;
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // F5 wherever the keyboard is: here in the sidebar's field, outside the screen.
        search->setFocus();
        testsupport::ui::settle();

        screenaudit::Auditor auditor;
        auditor.checkRefresh(window.get(), [screen] { return screen; }, QStringLiteral("test"),
                             QString::fromLatin1(c.name), server.texts(), std::chrono::seconds(1));
        QStringList faults;
        for (const screenaudit::Fault& f : auditor.faults)
            faults << f.line();
        if (c.faulted) {
            ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
            EXPECT_EQ(auditor.faults.first().check, Check::refresh);
            EXPECT_TRUE(faults.first().contains(QLatin1String("leaves \"Line run\" shown"))) << faults.first().toStdString();
            EXPECT_TRUE(faults.first().contains(QLatin1String("sidebar-search"))) << faults.first().toStdString();
        } else {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
        const bool taken = c.reload != Reload::showsNothing && c.reload != Reload::inASentence && c.reload != Reload::madeUp;
        EXPECT_EQ(auditor.showsNoServerText, taken ? QStringList() : QStringList{QString::fromLatin1(c.name)});
        // The server's text is put back after the check.
        EXPECT_EQ(server.drill, QStringLiteral("Line run"));
    }
}

} // namespace

namespace {

// A screen whose name reloads on F5 beside a part that loaded its own setting as the screen
// opened (it shows no name: a switch): the part is faulted unless F5 loads it again too, and a
// change that is no rename shows or is faulted after F5 and after the window is active again.
TEST_F(ScreenAuditRefresh, FaultsAPartThatLoadedOnceAndAChangeThatDoesNotShow) {
    struct Case {
        const char* name;
        bool partReloads;  // F5 loads the part's setting again
        bool onActivation; // the screen reads again when the window is active again
        bool movedOn = false; // the walk chose another item since the screen opened: F5 loads that one's part
    };
    const Case cases[] = {{"every part reloads", true, true},
                          {"a part loads once", false, false},
                          {"every part reloads, another item chosen since it opened", true, true, true},
                          {"a part loads once, another item chosen since it opened", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshTestServer server;
        QStringList requests;
        int claimed = 0;
        auto window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        auto* screen = new QWidget;
        auto* rows = new QVBoxLayout(screen);
        auto* name = new QLabel(server.drill);
        auto* open = new QLabel(QStringLiteral("2 not claimed yet"));
        rows->addWidget(name);
        rows->addWidget(open);
        auto* part = new QWidget;
        rows->addWidget(part);
        column->addWidget(screen);
        const auto load = [&] {
            requests << QStringLiteral("/api/mobile/drills");
            name->setText(server.drill);
            open->setText(QStringLiteral("%1 not claimed yet").arg(2 - claimed));
        };
        // As it opens: the screen's load and the part's, and one the window makes meanwhile on its
        // own (the team's events), which opening the screen again does not make.
        load();
        requests << QStringLiteral("/api/mobile/setting") << QStringLiteral("/api/mobile/events");
        // The item the part shows: the one the screen opened with, or another the walk chose.
        bool chosenSince = c.movedOn;
        BCRefresh::provide(screen, [&, partReloads = c.partReloads] {
            load();
            if (partReloads)
                requests << (chosenSince ? QStringLiteral("/api/mobile/setting/2") : QStringLiteral("/api/mobile/setting"));
        });
        QObject context;
        if (c.onActivation)
            QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &context, [&](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    load();
            });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const qsizetype stood = requests.size();
        screenaudit::ServerTexts texts = server.texts();
        texts.opened = [&] {
            QStringList loads;
            for (const QString& r : requests.first(stood))
                if (!loads.contains(r))
                    loads << r;
            return loads;
        };
        texts.taken = [&] { return requests.size(); };
        texts.loadsFrom = [&](qsizetype from) { return requests.mid(from); };
        texts.reopen = [&] {
            const qsizetype from = requests.size();
            chosenSince = false;
            load();
            requests << QStringLiteral("/api/mobile/setting");
            return from;
        };

        screenaudit::Auditor auditor;
        const auto area = [screen] { return screen; };
        auditor.checkRefresh(window.get(), area, QStringLiteral("test"), QString::fromLatin1(c.name), texts,
                             std::chrono::milliseconds(300));
        const screenaudit::ServerChange claim{QStringLiteral("a place claimed"), QStringLiteral("2 not claimed yet"),
                                              QStringLiteral("1 not claimed yet"), [&] { claimed = 1; },
                                              [&] { claimed = 0; }};
        for (const screenaudit::ReadAgain how : {screenaudit::ReadAgain::f5, screenaudit::ReadAgain::activation}) {
            load(); // as the server holds it before
            auditor.checkChangeShows(window.get(), area, QStringLiteral("test"), QString::fromLatin1(c.name), claim, how,
                                     std::chrono::milliseconds(300));
        }
        QStringList faults;
        for (const screenaudit::Fault& f : auditor.faults)
            faults << f.line();
        if (c.partReloads) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        } else {
            // The part, and the change when the window is active again; F5 shows the change.
            ASSERT_EQ(faults.size(), 2) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(faults[0].contains(QLatin1String("does not load again what the screen loaded as it opened "
                                                         "(/api/mobile/setting)")))
                << faults[0].toStdString();
            EXPECT_TRUE(faults[1].contains(QLatin1String("after a place claimed and the window active again, "
                                                         "\"1 not claimed yet\" does not show: \"2 not claimed yet\" still does")))
                << faults[1].toStdString();
        }
        EXPECT_EQ(claimed, 0) << "the change is undone";
    }
}

} // namespace
