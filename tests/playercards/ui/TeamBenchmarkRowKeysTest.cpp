// The team's Benchmark rows by keys: each row takes the keyboard, the Menu key and Shift+F10
// open its menu placed at the row (not at its middle, nor at the pointer), and Return on a
// club row opens its values as a click does.
#include "support/devbackend/DevBackendViewTest.h"

#include "playercards/ui/TeamBenchmarksScreen.h"
#include "store/AppStore.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace team_benchmark_row_keys_test {

using devbackend::DemoWorld;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using PlayerCards::Benchmark;

const QDateTime kRowKeysNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
constexpr auto kRowKeysLong = std::chrono::seconds(10);

class TeamBenchmarkRowKeysTest : public devbackendtest::DevBackendViewTest {
protected:
    TeamBenchmarkRowKeysTest() : DevBackendViewTest(kRowKeysNow) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        signIn(QString::fromLatin1(DemoWorld::coachEmail));
        ASSERT_TRUE(store->activeTeam());
    }
    void TearDown() override {
        DevBackendViewTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

TEST_F(TeamBenchmarkRowKeysTest, TheMenuKeyAndShiftF10OpenTheRowsMenuAtTheRowAndReturnOpensAClubRow) {
    TeamBenchmarksScreen screen(*store);
    screen.resize(640, 1600);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(waitFor([&] { settle(); return screen.findChild<QWidget*>("team-benchmarks-own") &&
                                                 screen.findChild<QWidget*>("team-benchmarks-club"); }, kRowKeysLong));
    settle();
    // A row of the club's (inherited) Benchmarks and one of the team's own.
    QWidget* clubRow = nullptr;
    QWidget* ownRow = nullptr;
    // The rows are the widgets that hold the menu's items.
    for (QWidget* w : screen.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->actions().isEmpty())
            continue;
        if (screen.findChild<QWidget*>("team-benchmarks-club")->isAncestorOf(w) && !clubRow)
            clubRow = w;
        if (screen.findChild<QWidget*>("team-benchmarks-own")->isAncestorOf(w) && !ownRow)
            ownRow = w;
    }
    ASSERT_TRUE(clubRow);
    ASSERT_TRUE(ownRow);
    const struct {
        const char* name;
        QWidget* row;
        QString firstItem;
    } rows[] = {{"club row", clubRow, "Reset to Club Value"}, {"own row", ownRow, QString::fromUtf8("Archive…")}};
    for (const auto& r : rows) {
        for (const bool shiftF10 : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (shiftF10 ? ", Shift+F10" : ", Menu key"));
            screen.activateWindow();
            ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &screen; }));
            EXPECT_TRUE(r.row->focusPolicy() & Qt::TabFocus) << "the row takes the keyboard";
            r.row->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitFor([&] { return r.row->hasFocus(); }));
            QCursor::setPos(screen.mapToGlobal(QPoint(screen.width() - 4, 4)));
            // The menu as it opened, seen and closed wherever it runs (a menu that waits for
            // its answer runs before the key returns).
            struct {
                bool opened = false;
                QRect geometry;
                QString firstItem;
            } seen;
            QTimer look;
            look.setInterval(10);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (QMenu* menu = openMenu(); menu && menu->isVisible() && !seen.opened) {
                    seen = {true, menu->geometry(), menu->actions().isEmpty() ? QString() : menu->actions().first()->text()};
                    menu->close();
                }
            });
            look.start();
            if (shiftF10) {
                QTest::keyClick(r.row, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                // The Menu key as the window delivers it: to the focused row, at its middle.
                const QPoint middle = r.row->rect().center();
                QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, middle, r.row->mapToGlobal(middle));
                QApplication::sendEvent(r.row, &menuKey);
            }
            EXPECT_TRUE(waitFor([&] { return seen.opened; }));
            look.stop();
            settle();
            EXPECT_EQ(seen.firstItem, r.firstItem);
            const QRect row(r.row->mapToGlobal(QPoint(0, 0)), r.row->size());
            EXPECT_LE(std::abs(seen.geometry.top() - row.bottom()), 2) << seen.geometry.top() << " " << row.bottom();
            EXPECT_LE(std::abs(seen.geometry.left() - row.left()), 2);
        }
    }
    screen.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &screen; }));
    clubRow->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return clubRow->hasFocus(); }));
    QTest::keyClick(clubRow, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { settle(); return screen.overrideSheet() && screen.overrideSheet()->isVisible(); }))
        << "Return opens the club row's values";
}

} // namespace team_benchmark_row_keys_test
