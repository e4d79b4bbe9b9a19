// The segmented pickers of the desktop screens, one table across them, against the development
// backend as a coach meets them: each is the kit's control with its title and options, one Tab
// stop on the option chosen, the arrows move the keyboard along the options and Space there does
// what a click does, and at an accessibility text size the options are a menu that the arrows
// choose from.
#include "club/desktop/DesktopClubHallTimesView.h"
#include "club/desktop/DesktopFinesView.h"
#include "design/BCEnvironment.h"
#include "design/BCSegmentedControl.h"
#include "events/desktop/DesktopEventModels.h"
#include "members/DesktopGuestsView.h"
#include "planner/desktop/TrainingGroupsInspector.h"
#include "playercards/desktop/DesktopPlayerCardSetup.h"
#include "playercards/desktop/DesktopPlayerCardsView.h"
#include "playercards/services/PlayerCardStore.h"
#include "support/Await.h"
#include "support/devbackend/DevBackendViewTest.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Runs one keyboard and mouse scenario over a table of screens. For each row an opener builds the
// screen on the signed-in store, waits for it to load and returns an Opened: the window to search
// and a callback that reads the choice from the screen's own state. The scenario compares that
// callback with the control after a key or click, so a control that only looks changed fails. The
// text size is shared by the whole application, so it is set anew for each row and put back at the
// end.
const QDateTime kSegmentedPickersNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);
// Limit for the openers' loading waits; the waits after a key or click use waitFor's default.
constexpr std::chrono::seconds kSegmentedPickersWait{20};

class SegmentedPickers : public devbackendtest::DevBackendViewTest {
protected:
    SegmentedPickers() : DevBackendViewTest(kSegmentedPickersNow) {}

    // A screen as a coach opens it: the widgets it needs kept alive, the window that holds the
    // control, and the option index the screen holds now (what a choice did).
    struct Opened {
        // Owns the screens. The callback below holds bare pointers to widgets that live no longer
        // than these, so it must not be called once this is cleared.
        std::vector<std::unique_ptr<QWidget>> kept;
        // Not owned here, and not always a kept widget: for the guest link it is the sheet that
        // the kept view presents.
        QWidget* window = nullptr;
        // Counts in the order of the labels in the test's table, from 0.
        std::function<int()> chosen;
    };

    // One screen holds two of the pickers; the flag says whether the page picker or the
    // inspector's is wanted.
    Opened playerCards(bool inspector) {
        Opened o;
        auto view = std::make_unique<DesktopPlayerCardsView>(*store);
        // Stays valid when the unique_ptr is moved into kept, since the move hands over ownership
        // and leaves the widget where it is.
        DesktopPlayerCardsView* v = view.get();
        v->resize(1400, 900);
        v->show();
        EXPECT_TRUE(waitFor(
            [&] {
                // Each poll first lets pending events run, or the replies that fill the models
                // would not be seen.
                settle();
                return v->setupPage() && v->cards()->settings() && v->testDays()->loaded() &&
                       v->results()->loaded();
            },
            kSegmentedPickersWait));
        o.window = v;
        if (!inspector) {
            // The enum's value serves as the option index, so its order has to match the labels,
            // Setup and then Results.
            o.chosen = [v] { return int(v->model().page); };
        } else {
            const QList<PlayerCards::Benchmark> benchmarks = v->cards()->benchmarks();
            EXPECT_FALSE(benchmarks.isEmpty()) << "the demo team has benchmarks";
            EXPECT_FALSE(v->setupPage()->inspectorPicker()->isVisibleTo(v)) << "no Benchmark chosen: the preview alone";
            // EXPECT does not end the function, so first() is guarded against an empty list.
            if (!benchmarks.isEmpty())
                v->setupPage()->select(benchmarks.first().id);
            EXPECT_TRUE(waitFor(
                [&] {
                    settle();
                    return v->setupPage()->inspectorPicker()->isVisible();
                },
                kSegmentedPickersWait))
                << "a coach's selected Benchmark offers its Targets";
            o.chosen = [v] { return int(v->setupPage()->model().inspector); };
        }
        o.kept.push_back(std::move(view));
        return o;
    }

    Opened fines() {
        Opened o;
        auto view = std::make_unique<DesktopFinesView>(*store);
        DesktopFinesView* v = view.get();
        v->resize(1100, 700);
        v->show();
        EXPECT_TRUE(waitFor(
            [&] {
                settle();
                // Waits for the view's own state, since the choice is read from the same model.
                return v->model().content == DesktopFinesView::Content::loaded;
            },
            kSegmentedPickersWait));
        o.window = v;
        // Owed only is the option Open at 0; otherwise it is All at 1.
        o.chosen = [v] { return v->model().owedOnly ? 0 : 1; };
        o.kept.push_back(std::move(view));
        return o;
    }

    Opened hallTimes() {
        Opened o;
        auto view = std::make_unique<DesktopClubHallTimesView>(*store);
        DesktopClubHallTimesView* v = view.get();
        v->resize(1300, 800);
        v->show();
        // Loaded, with the plan's actions in the toolbar.
        EXPECT_TRUE(waitFor(
            [&] {
                settle();
                return store->hallTimes().has_value();
            },
            kSegmentedPickersWait));
        o.window = v;
        o.chosen = [v] { return v->period().isWeek() ? 0 : 1; };
        o.kept.push_back(std::move(view));
        return o;
    }

    Opened guestLink() {
        Opened o;
        auto view = std::make_unique<DesktopGuestsView>(*store);
        DesktopGuestsView* v = view.get();
        v->show();
        EXPECT_TRUE(waitFor(
            [&] {
                settle();
                return v->model().content == DesktopGuestsView::Content::loaded;
            },
            kSegmentedPickersWait));
        const QList<GuestPoolMember> pool = v->model().guests;
        EXPECT_FALSE(pool.isEmpty()) << "the demo team has guests";
        if (!pool.isEmpty())
            v->openLink(pool.first());
        auto* sheet = qobject_cast<DesktopGuestLinkSheet*>(v->presented().data());
        // ASSERT cannot be used in a function that returns a value. A missing sheet leaves window
        // and chosen empty, and the test's own assertion stops there.
        EXPECT_TRUE(sheet);
        if (sheet) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
            o.window = sheet;
            // Shared is the second option, Link to send.
            o.chosen = [sheet] { return sheet->shared() ? 1 : 0; };
        }
        o.kept.push_back(std::move(view));
        return o;
    }

    Opened groupSizes() {
        Opened o;
        // The trainings are read from the store's events, so these are loaded first.
        testsupport::await(store->loadEvents());
        const QList<Event> trainings = desktopevents::upcomingTrainings(store->events());
        EXPECT_FALSE(trainings.isEmpty()) << "the demo team trains";
        auto host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        // Stays null when there is no training; the wait and the callback below both check for
        // that.
        TrainingGroupsInspector* page = nullptr;
        if (!trainings.isEmpty()) {
            page = new TrainingGroupsInspector(*store, trainings.first().id, host.get());
            layout->addWidget(page);
        }
        host->resize(420, 900);
        host->show();
        EXPECT_TRUE(page && waitFor(
                                [&] {
                                    settle();
                                    return page->lineupIsReady();
                                },
                                kSegmentedPickersWait))
            << "the demo training has members going";
        o.window = host.get();
        // The size is a number of people: 2, 3 and 4 become options 0, 1 and 2. Without a page the
        // -1 fails the test's check that the choice is at least 0.
        o.chosen = [page] { return page ? int(page->draft().size) - 2 : -1; };
        o.kept.push_back(std::move(host));
        return o;
    }
};

// The keyboard's widget, and whether it is one of `control`'s.
bool segmentedPickerHasKeyboard(const BCSegmentedControl* control) {
    const QWidget* focus = QApplication::focusWidget();
    // The keyboard sits on a segment inside the control, hence the ancestor test; no focus or no
    // control counts as false.
    return focus && control && control->isAncestorOf(focus);
}

TEST_F(SegmentedPickers, EachIsTheKitsControlOneTabStopWalkedByTheArrowsAndAMenuAtLargeText) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    // A failed ASSERT returns from the middle of the loop; the guard resets the text size on that
    // way out too.
    const auto restore =
        qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    struct Place {
        const char* id;
        QString title;
        QStringList labels;
        std::function<Opened()> open;
    };
    // The openers are stored as functions, so each screen is built on its own turn, after the text
    // size is set.
    const Place places[] = {
        {"player-cards-page", "Page", {"Setup", "Results"}, [&] { return playerCards(false); }},
        {"player-card-inspector", "Inspector", {"Preview", "Targets"}, [&] { return playerCards(true); }},
        {"macFines-show", "Show", {"Open", "All"}, [&] { return fines(); }},
        {"hallTimes-view", "View", {"Week", "Season"}, [&] { return hallTimes(); }},
        {"macGuestLink-kind", "Kind", {"QR to scan now", "Link to send"}, [&] { return guestLink(); }},
        {"plannerTeamsGroupSize",
         "Maximum group size",
         {"Pairs", "Trios", "Quartets"},
         [&] { return groupSizes(); }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.id);
        // The row before ended at an accessibility size, and this one has to open with segments.
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        Opened opened = place.open();
        ASSERT_TRUE(opened.window && opened.chosen);
        QWidget* window = opened.window;
        // Focus and key events need an active window, so the keyboard checks wait for it.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The screen may make the control again for a choice: it is looked up afresh each time.
        const auto control = [&] {
            settle();
            return find<BCSegmentedControl>(window, QString::fromLatin1(place.id));
        };
        ASSERT_TRUE(control()->isVisible());
        EXPECT_EQ(control()->accessibleName(), place.title);
        QStringList labels;
        for (int i = 0; i < control()->segmentCount(); ++i)
            labels << control()->segment(i)->text();
        EXPECT_EQ(labels, place.labels);

        // One Tab stop, on the option chosen; Tab leaves the control and Shift+Tab comes back.
        const int first = opened.chosen();
        ASSERT_GE(first, 0);
        QList<int> stops;
        // Tests the Tab bit alone: a segment that takes focus by click only is not a stop.
        for (int i = 0; i < control()->segmentCount(); ++i)
            if (control()->segment(i)->focusPolicy() & Qt::TabFocus)
                stops << i;
        EXPECT_EQ(stops, QList<int>{first});
        control()->segment(first)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(segmentedPickerHasKeyboard(control())) << "Tab goes on past the control";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), control()->segment(first))
            << "Shift+Tab comes back to the choice";

        // An arrow moves the keyboard to the next option; Space there chooses it as a click does,
        // and the keyboard stays on the control.
        const bool last = first == control()->segmentCount() - 1;
        // Steps back from the last option and forward from any other: of three, choice 2 goes Left
        // to 1 and choice 0 goes Right to 1. The test thus never relies on wrapping round.
        const int next = last ? first - 1 : first + 1;
        QTest::keyClick(QApplication::focusWidget(), last ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), control()->segment(next));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(waitFor([&] {
            settle();
            return opened.chosen() == next;
        }));
        // Checked after the screen's state has changed, so the control and the screen have to
        // agree.
        EXPECT_EQ(control()->selectedIndex(), next);
        // Waited for, because a control made again gets the keyboard back only once the screen has
        // rebuilt it.
        EXPECT_TRUE(waitFor([&] {
            settle();
            return segmentedPickerHasKeyboard(control());
        })) << "the keyboard stays on the choice";
        // A click chooses the first again.
        QTest::mouseClick(control()->segment(first), Qt::LeftButton);
        // The menu part below starts from this option, so the screen has to be back on it first.
        EXPECT_TRUE(waitFor([&] {
            settle();
            return opened.chosen() == first;
        }));

        // At an accessibility text size, a menu picker with the same choice, which the arrows move.
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
        settle();
        ASSERT_TRUE(control()->isMenuLayout());
        QComboBox* menu = control()->menu();
        ASSERT_TRUE(menu && menu->isVisible());
        EXPECT_EQ(menu->accessibleName(), place.title);
        EXPECT_EQ(menu->currentIndex(), first);
        EXPECT_EQ(menu->itemText(next), place.labels.at(next));
        menu->setFocus(Qt::TabFocusReason);
        // The menu runs downwards, so Up and Down stand in for Left and Right and lead to the same
        // next option.
        QTest::keyClick(menu, last ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_TRUE(waitFor([&] {
            settle();
            return opened.chosen() == next;
        }));
        // Looked up again, as the choice may have replaced the menu held above.
        EXPECT_EQ(control()->menu()->currentIndex(), next);
        // Closes dialogs other than the window under test, so none is left to take the keyboard
        // from the next row.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && qobject_cast<QDialog*>(w))
                w->close();
        // A sheet is closed before its owner is destroyed by the clearing below.
        if (auto* sheet = qobject_cast<QDialog*>(window))
            sheet->close();
        // Destroys the screens; from here on neither window nor the callback may be used.
        opened.kept.clear();
        settle();
    }
}

} // namespace
